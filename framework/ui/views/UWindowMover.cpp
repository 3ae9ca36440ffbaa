/*
 * Moves and resizes windows by dragging their content, in two different ways. A move is spread
 * over events: beginMove stores the grab offset and sets kMoving, moveTo places the window from
 * that offset, and endMove takes the drag events off again. A resize is a loop inside trackResize
 * that, once begun, runs until the button is up, the user cancels or the window closes. mouseDown
 * tries the resize first and falls back to the move.
 */
#include "framework/ui/views/UWindowMover.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"

#include <algorithm>

bool UWindowMover::canResize(UWindow* window, const UPoint&) {
    if (!window) return false;
    if (auto* native = static_cast<plat::WindowRef>(window->getNativeWindow()); native && plat::growBoxView(native))
        return false;
    // Both bits must be set, hence the comparison with the whole mask: a resizable window that has
    // a title bar is turned down.
    constexpr int32 kNeeded = UWindow::kResizable | UWindow::kNoTitleBar;
    if ((window->getStyle() & kNeeded) != kNeeded) return false;
    return !window->isMaximized();
}

void UWindowMover::getResizeEdges(UWindow* window, const UPoint& local, int32& dx, int32& dy) const {
    constexpr int32 kMargin = 5;
    const URect& frame = window->getFrame();
    // In a frame 200 wide, x = 4 gives -1 and x = 196 gives 1, while 5 and 195 still count as
    // inside. Both axes can be set at once, which makes a corner.
    dx = local.x < kMargin ? -1 : local.x > frame.getWidth() - kMargin ? 1 : 0;
    dy = local.y < kMargin ? -1 : local.y > frame.getHeight() - kMargin ? 1 : 0;
}

bool UWindowMover::mouseDown(UWindow* window, const UPoint& where) {
    UController* controller = UController::getController();
    if (!window || !controller || controller->getClickButtons() != UController::kLeftButton) return false;
    if (canResize(window, where)) {
        UPoint mouse;
        // The edge test uses the current mouse position, converted to window coordinates, not the
        // point of the click.
        controller->getMousePosition(mouse);
        window->globalToLocal(mouse);
        int32 dx = 0, dy = 0;
        getResizeEdges(window, mouse, dx, dy);
        // Away from the edges trackResize answers false without tracking, and the click can still
        // become a move.
        if (trackResize(window, dx, dy)) return true;
    }
    if (!(window->getStyle() & UWindow::kClientMovable)) return false;
    beginMove(window);
    return true;
}

void UWindowMover::beginMove(UWindow* window) {
    UController* controller = UController::getController();
    if (!window || !controller || !(state & kEnabled)) return;
    const UPoint& mouse = controller->getLastMousePosition();
    UPoint position;
    window->getPosition(position);
    state |= kMoving;
    // The offset usually is negative: a window at x = 100 grabbed at 130 stores -30, and with the
    // mouse at 200 moveTo puts it at 170.
    moveOffset = UPoint(position.x - mouse.x, position.y - mouse.y);
    // kMoving is already set here, as moveTo does nothing without it. endMove undoes this
    // registration.
    UCarbonEventHandler::addDragEvents(window);
    moveTo(window, mouse);
}

void UWindowMover::moveTo(UWindow* window, const UPoint&) {
    UController* controller = UController::getController();
    if (!window || !controller || !(state & kMoving)) return;
    UPoint mouse;
    controller->getMousePosition(mouse);
    // The grab point stays on the desktop; the window may reach past it.
    const URect& bounds = UDesktop::getBounds();
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    mouse.x = std::clamp(mouse.x, bounds.left, std::max(bounds.left, bounds.right));
    mouse.y = std::clamp(mouse.y, bounds.top, std::max(bounds.top, bounds.bottom));
    // The flag is shared by all windows, so it is raised just for this one call and then put back
    // to its former value, not simply to false.
    const bool previous = UWindow::positionUnclamped;
    UWindow::positionUnclamped = true;
    window->setPosition(UPoint(mouse.x + moveOffset.x, mouse.y + moveOffset.y));
    UWindow::positionUnclamped = previous;
}

void UWindowMover::endMove(UWindow* window) {
    // A second call returns here, so the drag events are removed once per move.
    if (!(state & kMoving)) return;
    state &= ~kMoving;
    UCarbonEventHandler::removeDragEvents(window);
}

bool UWindowMover::trackResize(UWindow* window, int32 dx, int32 dy) {
    UController* controller = UController::getController();
    if ((dx == 0 && dy == 0) || !window || !controller) return false;
    // Handlers run while tracking may close the window. The extra reference keeps the object alive
    // for isClosed and the calls after the loop; Hold gives it back on leaving the function.
    window->addRef();
    struct Hold {
        UWindow* window;
        ~Hold() { window->release(); }
    } hold{window};
    const URect start = window->getFrame();
    URect working = start;
    // The rectangle serves as two ranges: left to right is the least and greatest width, top to
    // bottom the least and greatest height.
    const URect limits = window->getSizeLimits();
    UPoint origin, last;
    controller->getMousePosition(origin);
    last = origin;
    window->notifySizeStart();
    while (UController::getButtonState() != 0 && !window->isClosed()) {
        if (controller->userCancelled()) {
            window->setFrame(start, true);
            break;
        }
        UPoint mouse;
        controller->getMousePosition(mouse);
        if (mouse == last) {
            controller->idleWhileTracking();
            continue;
        }
        // Distances count from the press, not from the last step, so movement beyond a size limit
        // is not lost when the mouse comes back.
        const int32 moveX = mouse.x - origin.x, moveY = mouse.y - origin.y;
        if (dx < 0) working.left = start.left + moveX;
        if (dx > 0) working.right = start.right + moveX;
        if (dy < 0) working.top = start.top + moveY;
        if (dy > 0) working.bottom = start.bottom + moveY;
        const int32 width = std::clamp(working.getWidth(), limits.left, std::max(limits.left, limits.right));
        // The edge opposite the dragged one stays put. With edges 100 and 300, a left edge dragged
        // by 150 leaves a width of 50; a minimum of 80 then sets left to 300 - 80 = 220.
        if (dx < 0)
            working.left = working.right - width;
        else
            working.right = working.left + width;
        const int32 height = std::clamp(working.getHeight(), limits.top, std::max(limits.top, limits.bottom));
        if (dy < 0)
            working.top = working.bottom - height;
        else
            working.bottom = working.top + height;
        // The idle step belongs inside this pair as well. An exit between the two calls would
        // leave screen updates off.
        plat::disableScreenUpdates();
        window->setFrame(working, true);
        last = mouse;
        controller->idleWhileTracking();
        plat::enableScreenUpdates();
    }
    window->notifySizeEnd();
    window->setCursor(nullptr);
    return true;
}

bool UWindowMover::disable() {
    const bool previous = (state & kEnabled) != 0;
    // Only beginMove is held back by this bit; a move already in progress keeps following the
    // mouse, since moveTo looks at kMoving alone.
    state &= ~kEnabled;
    return previous;
}

bool UWindowMover::enable() {
    const bool previous = (state & kEnabled) != 0;
    state |= kEnabled;
    return previous;
}

USizeHandle::USizeHandle(const URect& frame, int32 dx, int32 dy) : UView(frame), horizontal(dx), vertical(dy) {}

bool USizeHandle::mouseDown(const UPoint&) {
    // This goes straight to trackResize, so neither the window's style nor its maximized state is
    // asked about as in canResize.
    if (UWindowMover* mover = UWindow::windowMover) mover->trackResize(getWindow(), horizontal, vertical);
    return true;
}

bool USizeHandle::mouseEntered(const UPoint&) {
    return UWindow::windowMover != nullptr;
}
