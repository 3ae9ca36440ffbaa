/*
 * Builds the about box from the skin's template or, failing that, from a bitmap and a label, and
 * serves as the controller through which named values are looked up. The constructor fills the
 * value container before it asks for the template, so the text and switch exist by the time views
 * are created. Later changes of the switch arrive in update(), which acts on the tickers under the
 * template root; close() clears that root first.
 */
#include "sampler/editor/VstAboutDialog.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UBaseView.h"

#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UScrollDisplay.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UStringValue.h"

namespace {

// The version line lies in this band above the bottom edge.
constexpr int32 kLabelTop = 28, kLabelBottom = 18;

} // namespace

VstAboutDialog::VstAboutDialog(const char* version, const char* credits, UBitmap* bitmap)
    // Frameless, yet named: window lists and the window manager show it as the about box.
    : UModalDialog(URect(0, 0, kWidth, kHeight), kStyle, UTranslator::translate("About")) {
    // A null version becomes empty text here, since building a std::string from a null pointer is
    // undefined.
    if (!version) version = "";
    std::string thanks(version);
    // No separator is added between the parts: "1.0" and " Thanks" give 30 blanks, then "1.0
    // Thanks". With null or empty credits the text is the bare version, without blanks.
    if (credits && *credits) thanks = std::string(size_t(kLeadingBlanks), ' ') + version + credits;
    static_cast<UStringValue*>(values.addStringValue(nullptr, 0, "version"))->setText(version);
    static_cast<UStringValue*>(values.addStringValue(nullptr, 0, "thanks"))->setText(thanks.c_str());
    scrollSwitch = values.addBoolValue(nullptr, 0, "scroll");
    // Set before the dialog registers as a dependent, so this initial value does not call
    // update().
    scrollSwitch->setValue(1);
    scrollSwitch->addDependent(this);

    if (UView* content = UIWizard::getInstance()->createView("about", this)) {
        fromTemplate = true;
        URect frame(0, 0, content->getFrame().getWidth(), content->getFrame().getHeight());
        setFrame(frame, true);
        content->setFrame(frame, false);
        addView(content);
        templateRoot = content;
        // The bitmap argument goes unused on this path; on the fallback path templateRoot stays
        // null, which makes update() ignore the switch.
        return;
    }
    URect frame(0, 0, kWidth, kHeight);
    if (!bitmap) bitmap = UIWizard::getInstance()->getDescription().getBitmap("bmAbout", false);
    if (bitmap) {
        bitmap->getBounds(frame);
        addView(new UImage(frame, bitmap));
    }
    setFrame(frame, true);
    // With a frame 300 high the band runs from 272 to 282.
    auto* label =
        new ULabel(URect(0, frame.getHeight() - kLabelTop, frame.getWidth(), frame.getHeight() - kLabelBottom), version,
                   0, ULabel::kAutoWidth);
    UFont font(getScheme() ? getScheme()->getFont(1) : UFont());
    font.setColor(UColor(1));
    label->setFont(font);
    label->sizeToFit();
    addView(label);
}

VstAboutDialog::~VstAboutDialog() {
    // The container destroys the switch only after this body, so the pointer is still valid here.
    scrollSwitch->removeDependent(this);
}

void VstAboutDialog::update(CmObject* sender, int32 message) {
    if (sender != scrollSwitch || message != kChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    if (!templateRoot) return;
    CmArray tickers;
    templateRoot->collectViews("UScrollDisplay", &tickers, true);
    const bool on = scrollSwitch->getValue() != 0;
    for (int32 i = 0; i < tickers.getCount(); i++) {
        auto* ticker = static_cast<UScrollDisplay*>(tickers.at(i));
        ticker->setRunning(on);
        // Stopped, the credits read from their start.
        if (!on)
            if (UScrollValue* position = ticker->getScrollView()->getHorizontalValue()) position->setValue(0);
    }
}

CmObject* VstAboutDialog::getValue(const char* name) {
    return name ? values.getValue(name) : nullptr;
}

void VstAboutDialog::close() {
    if (auto* root = dynamic_cast<UBaseView*>(templateRoot)) root->setController(nullptr);
    // Cleared before the base class closes, so a later switch change finds no root to search.
    templateRoot = nullptr;
    UModalDialog::close();
}

bool VstAboutDialog::mouseDown(const UPoint& where) {
    if (!UView::mouseDown(where)) close();
    return true;
}
