/*
 * Lays a native window over a view and keeps it there. show joins the covered window's group
 * through joinOwnerWindow or, while the view is in no window, waits as an idle receiver and tries
 * again from notify. Changes of the owner's size and scroll values arrive in update, which has
 * updateGeometry move the overlay at once and again from a posted message. Overlays of one window
 * share a single group, counted on the window; each holds its own reference to it, and
 * leaveOwnerWindow restores the old group when the last one goes.
 */
#include "framework/ui/views/UTransparentWindow.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

namespace {

constexpr const char* kSizeCheck = "TransparentWindow needs size check";
constexpr uint32 kOverlayGroupAttributes = plat::kGroupSelectAsLayer | plat::kGroupMoveTogether |
                                           plat::kGroupLayerTogether | plat::kGroupSharedActivation |
                                           plat::kGroupHideOnCollapse;

plat::WindowRef native(void* window) {
    return static_cast<plat::WindowRef>(window);
}

plat::WinRect toNative(const FTypes::Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The window may have lost or replaced its native window since the join; the stored pointer is
// used only while the two still agree.
bool hasNativeWindow(UWindow* window, void* expected) {
    return window && expected && window->getNativeWindow() == expected;
}

} // namespace

UTransparentWindow::UTransparentWindow(const URect& rect, int32 styleBits, int32 mode)
    : UWindow(rect, styleBits, nullptr), overlayMode(mode) {
    // Called in a constructor, this runs UTransparentWindow's version even for an object of a
    // derived class.
    createNativeWindow();
}

UTransparentWindow::UTransparentWindow(UView* view, int32 styleBits)
    : UWindow(view ? URect(view->getClientRect()) : URect(), styleBits, nullptr), ownerView(view), overlayMode(1) {
    if (view) {
        UPoint origin;
        URect visible;
        if (!view->isKindOf("UWindow") && view->getVisibleRect(visible)) origin = UPoint(visible.left, visible.top);
        view->localToGlobal(origin);
        frame.offset(origin);
        URect visibleFrame;
        view->getVisibleFrame(visibleFrame);
        frame.right = frame.left + visibleFrame.getWidth();
        frame.bottom = frame.top + visibleFrame.getHeight();
        updateClientRect();
    }
    createNativeWindow();
}

UTransparentWindow::~UTransparentWindow() {
    // A size check still queued would otherwise reach a deleted window.
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
    if (idleRegistered)
        if (UController* app = UController::getController()) app->removeIdleReceiver(this);
    disposeNativeWindow();
    stopDepending();
    leaveOwnerWindow();
    // Still set when, for example, other overlays go on using the group; this gives back the
    // reference of this overlay alone.
    if (group) plat::releaseWindowGroup(group);
    group = 0;
}

void UTransparentWindow::stopDepending() {
    scrolling.stop();
    if (scrollView) scrollView->removeDependent(this);
    if (ownerView) ownerView->removeDependent(this);
    // An overlay over a whole window has one object as owner and joined window; it was registered
    // there once and is removed once.
    if (joinedWindow && joinedWindow != ownerView) joinedWindow->removeDependent(this);
    scrollView = nullptr;
}

// Gives the covered window back its old group when the last of its overlays goes.
void UTransparentWindow::leaveOwnerWindow() {
    if (!joinedWindow) return;
    UWindow* window = joinedWindow;
    joinedWindow = nullptr;
    const bool stillNative = hasNativeWindow(window, joinedNative);
    // The handler captures this and must come off before the overlay is destroyed.
    if (shownHandler && stillNative) plat::windowTarget(native(joinedNative))->remove(shownHandler);
    shownHandler = 0;
    if (!group || window->getOverlayGroup() != group) return;
    const int32 count = window->getOverlayCount() - 1;
    window->setOverlayCount(count < 0 ? 0 : count);
    // With three overlays the count falls to 2 and the covered window stays in the group; at 0 it
    // returns to the parent group that joinOwnerWindow recorded.
    if (count > 0) return;
    const int32 parent = plat::windowGroupParent(group);
    if (stillNative && parent) plat::setWindowGroup(native(joinedNative), parent);
    plat::releaseWindowGroup(group);
    window->setOverlayGroup(0);
    group = 0;
}

bool UTransparentWindow::createNativeWindow() {
    if (getNativeWindow()) return true;
    group = 0;
    const uint32 attributes = overlayMode == 1
                                  ? plat::kAttrIgnoreClicks | plat::kAttrNoActivates | plat::kAttrDoesNotCycle
                                  : plat::kAttrAsyncDrag | plat::kAttrCompositing;
    plat::WindowRef window = plat::createWindow(plat::kWindowOverlay, attributes, toNative(frame));
    if (!window) return false;
    setNativeWindow(window);
    readNativeBounds();
    updateClientRect();
    // A mode 1 window ignores clicks and gets no handler of its own.
    if (overlayMode != 1) UCarbonEventHandler::installWindowHandler(this);
    return true;
}

bool UTransparentWindow::joinOwnerWindow() {
    if (group) return true;
    UWindow* window = ownerView ? ownerView->getWindow() : nullptr;
    if (!window || !window->getNativeWindow()) return false;
    plat::WindowRef covered = native(window->getNativeWindow());
    ownerView->addDependent(this);
    if (window != ownerView) window->addDependent(this);
    if ((scrollView = scrolling.start(ownerView, this))) scrollView->addDependent(this);
    joinedWindow = window;
    joinedNative = covered;
    plat::WindowRef own = native(getNativeWindow());
    if (own) plat::setWindowActivationScope(own, plat::kActivationNone);
    if (window->getOverlayGroup()) {
        // A second overlay takes the first one's group; its own reference keeps the group until it
        // too has left.
        group = window->getOverlayGroup();
        plat::retainWindowGroup(group);
    } else {
        group = plat::createWindowGroup(kOverlayGroupAttributes);
        // The covered window's present group becomes the parent before the window moves into the
        // new one. leaveOwnerWindow reads it back from there, so the order matters.
        plat::setWindowGroupParent(group, plat::getWindowGroup(covered));
        plat::setWindowGroup(covered, group);
        window->setOverlayGroup(group);
    }
    if (own) plat::setWindowGroup(own, group);
    window->setOverlayCount(window->getOverlayCount() + 1);
    const plat::EventTypes types{{plat::kClassWindow, plat::kWindowEventHidden},
                                 {plat::kClassWindow, plat::kWindowEventShown}};
    // isShown keeps an overlay that was hidden by itself from coming up with the covered window.
    // The event is returned as not handled so that other handlers still see it.
    shownHandler = plat::windowTarget(covered)->install(types, [this](plat::HandlerCall&, plat::Event& event) {
        if (plat::WindowRef self = native(getNativeWindow()))
            plat::showWindow(self, event.getKind() == plat::kWindowEventShown && isShown());
        return std::int32_t(plat::kEventNotHandled);
    });
    if (own) {
        // Laid over the window: it stacks in front of it and hides while it is hidden.
        if (!covered->visible) plat::showWindow(own, false);
        if (own->visible) plat::bringToFront(covered);
    }
    return true;
}

bool UTransparentWindow::show() {
    if (overlayMode == 0 || !getNativeWindow()) return UWindow::show();
    if (ownerView && !joinOwnerWindow() && !idleRegistered) {
        if (UController* app = UController::getController()) {
            app->addIdleReceiver(this);
            idleRegistered = true;
        }
    }
    // UWindow::show is bypassed. On the second call, from notify, the view already counts as shown
    // and just the native steps below are repeated.
    UView::show();
    plat::WindowRef own = native(getNativeWindow());
    const bool coveredHidden = hasNativeWindow(joinedWindow, joinedNative) && !native(joinedNative)->visible;
    if (!coveredHidden) plat::showWindow(own, true);
    if (joinedNative && hasNativeWindow(joinedWindow, joinedNative)) plat::bringToFront(native(joinedNative));
    return true;
}

int32 UTransparentWindow::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Idle")) {
        if (joinOwnerWindow() && idleRegistered) {
            if (UController* app = UController::getController()) app->removeIdleReceiver(this);
            idleRegistered = false;
            if (isShown()) show();
        }
        return 1;
    }
    if (message->hasName(kSizeCheck)) {
        updateGeometry(true);
        return 1;
    }
    return 0;
}

void UTransparentWindow::update(CmObject* sender, int32 message) {
    if (message == 2) {
        if (sender && sender == scrollView) scrollView = nullptr;
        // The covered view or window goes away: nothing of it may be reached any more.
        if (sender == ownerView || sender == joinedWindow) {
            stopDepending();
            if (sender == joinedWindow) {
                joinedWindow->removeDependent(this);
                joinedWindow = nullptr;
                joinedNative = nullptr;
                // The handler is dropped without a remove call, because the window it was
                // installed on is going too.
                shownHandler = 0;
            }
            if (sender == ownerView) {
                leaveOwnerWindow();
                ownerView = nullptr;
            }
        }
        return;
    }
    // A scroll moves the owner without a size change; the posted check runs after every
    // dependent of the value, the scroll view among them, has seen the change.
    const bool scrolled = message == 1 && scrolling.isWatched(sender);
    if ((message != 11 && !scrolled) || !ownerView) return;
    if (FMessenger* messenger = FMessenger::instance)
        messenger->post(static_cast<CmObject*>(this), new FMessage(kSizeCheck));
    updateGeometry(true);
}

void UTransparentWindow::updateGeometry(bool moveGroupApart) {
    if (!ownerView) return;
    URect target;
    // The visible frame is in the owner's frame coordinates and is then moved to the screen: an
    // owner at 300, 200 sized 100 by 50 with its left 20 cut off gives 320, 200 to 400, 250.
    ownerView->getVisibleFrame(target);
    UPoint origin;
    ownerView->frameToGlobal(origin);
    target.offset(origin);
    // update calls for this twice per change, and the second call ends here unless the owner has
    // moved in between.
    if (target == frame) return;
    const bool apart = group && moveGroupApart;
    // Without the move-together bit the covered window stays put while the overlay moves. The bit
    // is set again at the end, so no return may come in between.
    if (apart) plat::changeWindowGroupAttributes(group, 0, plat::kGroupMoveTogether);
    const URect oldClient = clientRect;
    frame = target;
    if (plat::WindowRef own = native(getNativeWindow())) plat::setWindowBounds(own, toNative(target));
    updateClientRect();
    sizeChanged(oldClient);
    if (apart) plat::changeWindowGroupAttributes(group, plat::kGroupMoveTogether, 0);
}

bool UTransparentWindow::drawBackground(const URect& rect) {
    UDrawPort port(this);
    clearRect(&port, rect);
    return true;
}

bool UTransparentWindow::invalidate(const URect& rect) {
    if (overlayMode == 0) return UWindow::invalidate(rect);
    if (!getNativeWindow()) return false;
    // The modes other than 0 mark the native window directly and hand the rect on as it comes.
    plat::invalWindowRect(native(getNativeWindow()), toNative(rect));
    return true;
}

bool UTransparentWindow::validate(const URect& rect) {
    if (overlayMode == 0) return UWindow::validate(rect);
    if (!getNativeWindow()) return false;
    plat::validWindowRect(native(getNativeWindow()), toNative(rect));
    return true;
}
