/*
 * Shows the tooltip of the view under the mouse, with the control's value in brackets, and falls
 * back to a text kept from the page. A hover passes the window check in viewHovered() and then
 * goes to the base class. After "releaseView" the next accepted hover saves the line's current
 * text as that fallback, before the base handles the hover. The owner window is only watched, so
 * its pointer is dropped when it is destroyed.
 */
#include "sampler/editor/VsToolTipDisplay.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"

#include <string>

void VsToolTipDisplay::updateToolTip(const UPoint& inView) {
    UValue* value = view && view->isKindOf("UControl") ? static_cast<UControl*>(view)->getValue() : nullptr;
    if (value && !value->isTypeOf("UValue")) {
        FTypes::String valueText;
        value->toString(valueText);
        if (valueText.str() && *valueText.str()) {
            FString tip;
            view->getToolTip(tip, inView);
            std::string text = tip.str() ? tip.str() : "";
            // A tip "Cutoff" with the value text "50%" reads "Cutoff [50%]"; for a menu value it
            // stays "Cutoff".
            if (!value->isTypeOf("UMenuValue")) text += std::string(" [") + valueText.str() + "]";
            tipValue->fromString(text.c_str());
            return;
        }
    }
    FString tip;
    if (view) view->getToolTip(tip, inView);
    tipValue->fromString(tip.str() && *tip.str() ? tip.str() : pageText.c_str());
}

std::string VsToolTipDisplay::tipText() const {
    FTypes::String text;
    if (tipValue) tipValue->toString(text);
    return text.str() ? text.str() : "";
}

VsToolTipDisplay::~VsToolTipDisplay() {
    setOwnerWindow(nullptr);
}

void VsToolTipDisplay::setOwnerWindow(UWindow* window) {
    // The same window again must not be registered a second time.
    if (window == ownerWindow) return;
    if (ownerWindow) ownerWindow->removeDependent(this);
    ownerWindow = window;
    if (ownerWindow) ownerWindow->addDependent(this);
}

void VsToolTipDisplay::viewHovered(UView* root, const UPoint& where, UView* hovered) {
    // Leaving here also keeps a pending page text pending, so a hover in another window cannot use
    // it up.
    if (ownerWindow && hovered && hovered->getWindow() != ownerWindow) return;
    if (pageTextPending) {
        pageText = tipText();
        pageTextPending = false;
    }
    UToolTipDisplay::viewHovered(root, where, hovered);
}

int32 VsToolTipDisplay::notify(FMessage* message) {
    if (message && message->hasName("setWindow")) {
        CmObject* window = message->getObject("Window");
        // Anything but a UWindow clears the owner, and hovers from every window are accepted
        // again.
        setOwnerWindow(window && window->isKindOf("UWindow") ? static_cast<UWindow*>(window) : nullptr);
        return 1;
    }
    // A page shows a text of its own: the line stops following the view under the mouse.
    if (message && message->hasName("releaseView")) {
        clearView();
        pageText.clear();
        pageTextPending = true;
        return 1;
    }
    return UToolTipDisplay::notify(message);
}

void VsToolTipDisplay::update(CmObject* sender, int32 message) {
    if (sender && sender == ownerWindow && message == kDestroyed) {
        // The pair goes too: a later window at the same address must not call this one.
        setOwnerWindow(nullptr);
        return;
    }
    UToolTipDisplay::update(sender, message);
}
