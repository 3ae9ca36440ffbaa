#include "framework/ui/controls/UCustomView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UCustomGroupView.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/menus/UMenu.h"

namespace {
constexpr int32 kRightButton = 4;
// Option and Command together turn a right click back into an ordinary one.
constexpr int32 kOptionCommand = 6;
constexpr int32 kColumnMode = 0x2, kRowMode = 0x1;
} // namespace

UCustomView::UCustomView(UCustomViewSettings* shown, IController* controller, const URect& frame)
    : UView(frame), settings(shown) {
    UViewLayouter::setMargins(0, 0, 0, 0);
    if (!settings) return;
    setMode((settings->getFlags() & UCustomViewSettings::kVertical) ? kColumnMode : kRowMode);
    settings->attachView(this, controller, this);
    setFlag(kOwnRightClick, !isExtended());
    state |= kRestorePending;
}

UCustomView::UCustomView(const UCustomView& other)
    : UView(other), UViewLayouter(other), settings(other.settings), state(other.state) {
    if (settings) settings->addRef();
}

UCustomView::~UCustomView() {
    if (!settings) return;
    if (settings->getView() == this) {
        settings->storeState();
        settings->attachView(nullptr, nullptr, nullptr);
    }
    settings->release();
}

bool UCustomView::isExtended() const {
    return settings && (settings->getFlags() & UCustomViewSettings::kExtended) != 0;
}

bool UCustomView::attached(UView* parent) {
    const bool result = UView::attached(parent);
    if (settings && (state & kRestorePending)) {
        state &= ~kRestorePending;
        settings->restoreState();
        settings->rebuild();
    }
    if (UView* first = getFirstChild(); first && first->isKindOf("UCustomGroupView"))
        static_cast<UCustomGroupView*>(first)->updateSizeLimits();
    return result;
}

bool UCustomView::setChildFrame(UView* child, const URect& frame, bool invalidate) {
    if (!UView::setChildFrame(child, frame, invalidate)) return false;
    // The view follows the child's new size: the child's attachments must not take that change
    // back into the child.
    const bool wasHeld = (getFlags() & kChildLayoutSuspended) != 0;
    setChildLayoutSuspended(true);
    layout(this);
    setChildLayoutSuspended(wasHeld);
    return true;
}

int32 UCustomView::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
        if (!menu || !isExtended() || (settings->getFlags() & UCustomViewSettings::kNoMenu)) return 0;
        menu->addItem(settings->buildItemMenu());
        return 2;
    }
    if (message->hasName("UExpandViewAware")) return 1;
    return 0;
}

bool UCustomView::mouseDown(const UPoint& where) {
    UController* controller = UController::getController();
    const bool rightClick = controller && controller->getClickButtons() == kRightButton &&
                            (controller->getModifiers() & kOptionCommand) != kOptionCommand;
    if (!settings || isExtended() || !rightClick) return UView::mouseDown(where);
    if (UView* child = findViewAt(where, true); child && child != this && (child->getFlags() & kOwnRightClick))
        if (UView::mouseDown(where)) return true;
    UPoint screen(where);
    localToGlobal(screen);
    CmArray nested(0, 10);
    collectViews("UCustomView", &nested, true);
    for (int32 i = 0; i < nested.getCount(); ++i) {
        auto* inner = static_cast<UCustomView*>(nested.at(i));
        if (inner == this || !inner->settings) continue;
        UPoint local(where);
        localToWindow(local);
        inner->windowToLocal(local);
        if (!inner->hitTest(local)) continue;
        inner->settings->popupItemMenu(screen);
        return true;
    }
    settings->popupItemMenu(screen);
    return true;
}
