/*
 * Builds a panel of buttons from the studio's list of device windows and turns each press back
 * into an index into that list. The constructor does all the work in one run: make the buttons,
 * fit the panel around them, create the native window, then place and show it. Afterwards update
 * receives the buttons' messages, and the tag alone tells which window is meant.
 */
#include "host/devices/studio/PPanelStrip.h"

#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UFormLayouter.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/URowColumn.h"
#include "host/devices/studio/PStudio.h"
#include "host/devices/studio/PStudioSetup.h"

#include <algorithm>

namespace {
constexpr int32 kStripStyle = 0x20D2, kRowColumnFlags = 2, kSpacing = 2, kFrameStyle = 2, kBelowTop = 100,
                kButtonHeightMetric = 1;

// The program's one factory that brings the strip back with a workspace.
PPanelStripFactory* stripFactory = nullptr;
// Creates the factory once; a repeated call keeps the existing one. dropStripFactory clears the
// pointer as well, so a later call would start afresh.
bool makeStripFactory() {
    if (!stripFactory) stripFactory = new PPanelStripFactory;
    return true;
}
bool dropStripFactory() {
    releaseAndClear(stripFactory);
    return true;
}
FInitializer stripFactoryInitializer(makeStripFactory, "PPanelStripFactory", nullptr);
FTerminator stripFactoryTerminator(dropStripFactory, "PPanelStripFactory");
} // namespace

PPanelStrip::PPanelStrip() : UPanel(URect(0, 400, 100, 800), kStripStyle, UTranslator::translate("Devices")) {
    auto* buttons = new URowColumn(URect(0, 0, 10, 10), kRowColumnFlags);
    buttons->setMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    PStudio* studio = PStudio::getStudio();
    // Without a studio the count is 0, so the loop that uses the pointer never runs.
    const int32 count = studio ? studio->countDeviceWindows() : 0;
    // Small buttons: their titles are drawn in the size they are measured in.
    UScheme* scheme = UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getSystemScheme();
    // A metric of 20 gives 18, while a metric of 13 gives 12, the lower bound.
    const int32 buttonHeight = std::max(12, scheme->getMetric(kButtonHeightMetric) - 2);
    for (int32 i = 0; i < count; ++i) {
        FString name;
        studio->getDeviceWindowName(i, name);
        auto* button = new UTextButton(URect(0, 0, 10, buttonHeight), 0, nullptr, UTranslator::translate(name.str()));
        button->sizeToFit(0, 0);
        button->setController(this, kFirstTag + i);
        buttons->addView(button);
    }
    // Runs after all titles are measured, so the widest one can set the common width, and before
    // the column is fitted around the buttons.
    UFormLayouter::equalizeWidths(buttons->newChildIterator(), nullptr, 0);
    buttons->sizeToFit(kSpacing, kSpacing);
    const URect area(0, 0, buttons->getFrame().getWidth(), buttons->getFrame().getHeight());
    addView(new UFrame(area, kFrameStyle));
    addView(buttons);
    // As small as its buttons, below the windows' usual minimum; sized before its native window
    // is made, which takes the size.
    setSizeLimits(URect(1, 1, 0, 0));
    setSize(UPoint(area.getWidth(), area.getHeight()));
    createNativeWindow();
    const URect& desktop = UDesktop::getBounds();
    // Places the strip against the right edge: with a desktop right of 1920 and a width of 90, x
    // becomes 1830.
    setPosition(UPoint(desktop.right - area.getWidth(), desktop.top + kBelowTop));
    if (UController* controller = UController::getController()) controller->showPanel(this);
    show();
    attachToDesktop();
}

void PPanelStrip::update(CmObject* sender, int32 message) {
    if (sender && sender->isKindOf("UValue")) {
        const int32 tag = static_cast<UValue*>(sender)->getTag();
        // Tags start at kFirstTag, so tag 1002 toggles window 2. A value with a lower tag is
        // swallowed without effect.
        if (tag > 999) {
            if (PStudio* studio = PStudio::getStudio()) studio->toggleDeviceWindow(tag - kFirstTag);
        }
        return;
    }
    UPanel::update(sender, message);
}

void PPanelStrip::close() {
    // Sent before the base class closes the panel, so listeners hear of it while the strip is
    // still whole.
    changed(kDestroyed);
    UPanel::close();
}
