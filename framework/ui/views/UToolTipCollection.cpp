/*
 * Turns mouse moves and idle ticks into help tags. mouseMoved picks the view under the mouse,
 * notes the time in the shared hover variables and joins the controller's idle receivers; notify
 * then compares the clock with that time, checks that the mouse still lies on the view and has
 * showTag put the tag up. The state goes from idle to waiting to settled, and endTag takes it back
 * to idle from either. Being an idle receiver goes with the waiting state, so code that changes
 * the state must call setWaiting as well.
 */
#include "framework/ui/views/UToolTipCollection.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatHelpTags.h"

#include <algorithm>

namespace {

// Shared by all windows: the view the mouse rests on and since when.
UView* hoverView = nullptr;
int32 hoverDelay = UToolTipCollection::kDelay;
uint32 hoverStart = 0;

// The help tag takes 16-bit coordinates, and a plain cast would wrap: 40000 would become -25536,
// while clamping gives 32767.
int16 toInt16(int32 v) {
    return int16(std::clamp(v, int32(INT16_MIN), int32(INT16_MAX)));
}

// The process's collection while it exists: views that static objects hold may go after it.
UToolTipCollection* liveInstance = nullptr;

} // namespace

UToolTipCollection::UToolTipCollection(const UToolTipCollection& other)
    : CmObject(other), tagView(other.tagView), state(other.state), options(other.options), displays(other.displays) {}

UToolTipCollection::~UToolTipCollection() {
    if (liveInstance == this) liveInstance = nullptr;
    if (state == kWaiting)
        if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
}

UToolTipCollection& UToolTipCollection::getInstance() {
    static UToolTipCollection instance;
    liveInstance = &instance;
    return instance;
}

void UToolTipCollection::forgetView(UView* view) {
    if (liveInstance) liveInstance->viewRemoved(view);
}

UView* UToolTipCollection::getHoverView() {
    return hoverView;
}

UView* UToolTipCollection::findToolTipView(UView* root, const UPoint& where) {
    if (!root) return nullptr;
    CmArray views(0, 10);
    // collectViewsAt lists a parent before its children and lower siblings before upper ones, so
    // reading from the end meets the innermost, topmost view first: for root, A, A1 the order is
    // A1, A, root.
    root->collectViewsAt(where, &views, true);
    for (int32 i = views.getCount() - 1; i >= 0; i--) {
        auto* view = static_cast<UView*>(views.at(i));
        if (view && view->hasToolTip()) return view;
    }
    return nullptr;
}

void UToolTipCollection::getToolTipText(UView* view, const UPoint& inWindow, FString& out) {
    out = "";
    if (!view) return;
    UPoint local(inWindow);
    view->getToolTip(out, view->windowToLocal(local));
}

void UToolTipCollection::setWaiting(bool waiting) {
    UController* controller = UController::getController();
    if (!controller) return;
    if (waiting)
        controller->addIdleReceiver(this);
    else
        controller->removeIdleReceiver(this);
}

void UToolTipCollection::endTag() {
    if (state == kWaiting) setWaiting(false);
    plat::hideHelpTag();
    state = kIdle;
    tagView = nullptr;
}

bool UToolTipCollection::hideToolTip() {
    hides++;
    if (state != kIdle) endTag();
    return true;
}

bool UToolTipCollection::mouseMoved(UView* window, const UPoint& where) {
    UView* view = findToolTipView(window, where);
    if (!view) {
        if (state != kIdle) endTag();
        return true;
    }
    UController* controller = UController::getController();
    if (controller && controller->getTextEditFocus() == view) return true;
    if (state == kSettled) {
        // Once settled, moves within the same view change nothing, so the tag stays up and its
        // delay does not start again.
        if (view == hoverView) return true;
        endTag();
    }
    // Further moves while waiting land here again and restart the delay, so the tag needs a mouse
    // at rest and not just one that stays in the view.
    hoverDelay = kDelay;
    hoverView = view;
    hoverStart = UController::getTicks();
    if (state != kWaiting && (options & kShowHelpTags)) {
        setWaiting(true);
        state = kWaiting;
    }
    if (options & kNotifyDisplays)
        for (int32 i = 0; i < displays.getCount(); i++)
            displays.at(i)->viewHovered(window, where, view);
    return true;
}

void UToolTipCollection::viewRemoved(UView* view) {
    viewsRemoved++;
    lastRemoved = view;
    if (view == hoverView) hoverView = nullptr;
    // tagView is null while waiting, so when the hover view goes away the wait runs on; notify
    // then finds no hover view and goes idle.
    if (view == tagView && state != kIdle) endTag();
}

void UToolTipCollection::showTag(UView* view, const UPoint& mouse) {
    FString text;
    UPoint local(mouse);
    view->getToolTip(text, view->globalToLocal(local));
    if (text.isEmpty() || UController::getButtonState() != 0) return;
    URect hot;
    view->getVisibleRect(hot);
    UPoint origin;
    view->localToGlobal(origin);
    hot.offset(origin);
    plat::HelpTagContent content;
    content.top = toInt16(hot.top);
    content.left = toInt16(hot.left);
    content.bottom = toInt16(hot.bottom);
    content.right = toInt16(hot.right);
    content.text = text.str();
    plat::displayHelpTag(content);
}

int32 UToolTipCollection::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return 0;
    if (state != kWaiting) return 1;
    // The tick clock wraps: the difference is taken unsigned.
    if (int32(UController::getTicks() - hoverStart) <= hoverDelay) return 1;
    // Reached from 601 ms on, as a difference of exactly 600 still waits. With a start of
    // 0xFFFFFF00 and a clock of 0x200 the unsigned difference is 768, which passes.
    setWaiting(false);
    if (tagView) plat::hideHelpTag();
    state = kIdle;
    tagView = nullptr;
    if (!(options & kShowHelpTags)) return 1;
    UController* controller = UController::getController();
    UDesktop* desktop = UDesktop::getDesktop();
    if (!controller || !desktop) return 1;
    UPoint mouse;
    controller->getMousePosition(mouse);
    UWindow* window = desktop->findWindowAt(mouse);
    if (!window || !hoverView || hoverView->getWindow() != window) return 1;
    UPoint local(mouse);
    if (!hoverView->isVisible() || !hoverView->hitTest(hoverView->globalToLocal(local))) {
        hoverView = nullptr;
        return 1;
    }
    showTag(hoverView, mouse);
    // Settled is entered even when showTag put nothing up for want of text, so the same view is
    // not asked again until the state has been reset.
    state = kSettled;
    tagView = hoverView;
    return 1;
}

void UToolTipCollection::updateDisplays(UView* root) {
    if (!root || displays.getCount() == 0) return;
    UPoint where;
    if (UController* controller = UController::getController()) controller->getMousePosition(where);
    root->globalToLocal(where);
    UView* view = findToolTipView(root, where);
    if (!view) return;
    for (int32 i = 0; i < displays.getCount(); i++)
        displays.at(i)->viewHovered(root, where, view);
}

void UToolTipCollection::addDisplay(IToolTipDisplay* display) {
    if (display) displays.add(display);
}

void UToolTipCollection::removeDisplay(IToolTipDisplay* display) {
    int32 index = 0;
    for (; index < displays.getCount(); index++)
        if (displays.at(index) == display) break;
    // An unknown display leaves index at the count and nothing is removed; one added twice loses
    // its first entry.
    if (index < displays.getCount()) displays.removeAt(index);
}
