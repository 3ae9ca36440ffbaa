/*
 * Gives pop-up windows their native window, their closing rules and their modal loop. Construction
 * creates the native window and installs a handler on the event dispatcher, which turns a click
 * elsewhere or an application event into deactivate(). With kCloseOnDeactivate set, deactivate()
 * leads to close(), which runs once and clears the static pointer that runModal() waits on.
 * Timeouts reach the same close() through idle(), and showText() builds a note on top of these
 * parts without a loop.
 */
#include "framework/ui/views/UPopupWindow.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/views/UViewSupport.h"
#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32 kPopupBrush = 19, kNoteBrush = 12, kNoteFont = 6, kNoteColor = 13;
constexpr int32 kNoteStyle = 0x80;
// A click on a window of the menu kind never closes a pop-up.
constexpr int32 kMenuKind = 9;
constexpr uint32 kAppHidden = 107, kAppActiveWindowChanged = 111;

// Used twice: for the events the handler receives and for finding the opening click still in the
// queue.
const plat::EventTypes& watchedTypes() {
    static const plat::EventTypes types{{plat::kClassMouse, plat::kMouseDown},
                                        {plat::kClassApplication, plat::kAppDeactivated},
                                        {plat::kClassApplication, kAppHidden},
                                        {plat::kClassApplication, kAppActiveWindowChanged},
                                        {plat::kClassWindow, plat::kWindowEventDeactivated}};
    return types;
}

// False without a controller, so a loop ends instead of spinning with nothing to process events.
bool controllerPass() {
    UController* controller = UController::getController();
    return controller && controller->processEvents();
}

// Shared by every pop-up loop, the selectors' included.
UPopupWindow::LoopStep loopStep = controllerPass;

} // namespace

// These three own nothing. The destructor clears each one that still points to the window, so none
// is left dangling.
UPopupWindow* UPopupWindow::currentModal = nullptr;
UPopupWindow* UPopupWindow::exclusive = nullptr;
UPopupWindow* UPopupWindow::lastNote = nullptr;

UPopupWindow::UPopupWindow(const URect& rect, int32 styleBits, const char* title)
    : UWindow(rect.isEmpty() ? URect(50, 50, 100, 100) : rect, styleBits, title) {
    finishConstruction();
}

// The order matters: the bounds are read back from the native window, and the client rect is
// updated after them. Creation can fail without notice here, so code that goes on to wait for the
// window tests getNativeWindow() first.
void UPopupWindow::finishConstruction() {
    createNativeWindow();
    readNativeBounds();
    updateClientRect();
    setBackground(schemeOrStandard(this)->getBrush(kPopupBrush));
    if (UController* controller = UController::getController()) controller->showPopup(this);
}

// Repeats the cleanup of close() for a window destroyed without it. The handler captures this
// window and must not outlive it.
UPopupWindow::~UPopupWindow() {
    if (currentModal == this) currentModal = nullptr;
    if (exclusive == this) exclusive = nullptr;
    if (lastNote == this) lastNote = nullptr;
    setWantsIdle(false);
    removeDispatcherHandler();
}

// May be called repeatedly: 0 stands for no handler installed.
void UPopupWindow::removeDispatcherHandler() {
    if (dispatcherHandler) plat::dispatcherTarget().remove(dispatcherHandler);
    dispatcherHandler = 0;
}

bool UPopupWindow::createNativeWindow() {
    // An existing window is kept, so a second call installs no second handler.
    if (getNativeWindow()) return true;
    const bool resizable = (getStyle() & kResizable) != 0;
    if (!createNativeWindowOfClass(resizable ? plat::kWindowFloating : plat::kWindowPopup, attributesFromStyle()))
        return false;
    dispatcherHandler = plat::dispatcherTarget().install(
        watchedTypes(), [this](plat::HandlerCall&, plat::Event& event) { return handleDispatcherEvent(event); });
    // The click that opened the pop-up must not close it at once.
    if (plat::EventRef opening = plat::mainQueue().find(watchedTypes())) plat::mainQueue().remove(opening);
    return true;
}

int32 UPopupWindow::handleDispatcherEvent(plat::Event& event) {
    if (event.getClass() == plat::kClassApplication) {
        // The event is still reported as not handled, so the application's other handlers see it
        // too.
        deactivate();
        return plat::kEventNotHandled;
    }
    if (!event.is(plat::kClassMouse, plat::kMouseDown)) return plat::kEventNotHandled;
    plat::PointF where;
    if (!event.get(plat::kParamMouseLocation, where)) return plat::kEventNotHandled;
    plat::WindowRef found = nullptr;
    plat::findWindow(int32(where.x), int32(where.y), &found);
    const UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    const bool menuTracking = handler && handler->isMenuTracking();
    // Clicks in the pop-up itself, in a menu or while a menu is tracking belong to its use and
    // pass through unchanged.
    if (isNativeWindow(found) || menuTracking || (found && found->kind == kMenuKind)) return plat::kEventNotHandled;
    // Consumed: the click closes the pop-up and reaches nothing else.
    deactivate();
    return plat::kNoErr;
}

// A positive time arms the timeout, and each such call starts the count again; zero or less
// disarms it and stops the idle calls.
void UPopupWindow::setTimeout(int32 milliseconds) {
    if (milliseconds > 0) {
        setWantsIdle(true);
        setState(kTimeoutArmed, true);
        timeout = uint32(milliseconds);
        timeoutStart = UController::getTicks();
    } else {
        setState(kTimeoutArmed, false);
        setWantsIdle(false);
    }
}

void UPopupWindow::idle(const int32& now) {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks. It requires now to come from the same clock as getTicks().
    if ((getState() & kTimeoutArmed) && uint32(now) - timeoutStart >= timeout) {
        // Closing may delete the window, so the base class's idle is not called afterwards.
        close();
        return;
    }
    UWindow::idle(now);
}

// Without kCloseOnDeactivate the window merely deactivates and stays open; runModal() and
// showText() set the flag.
bool UPopupWindow::deactivate() {
    if (getState() & kCloseOnDeactivate) {
        close();
        return true;
    }
    return UWindow::deactivate();
}

void UPopupWindow::close() {
    // The flag is set before anything else, so a deactivation that arrives during the closing
    // cannot run it twice.
    if (popupClosed) return;
    popupClosed = true;
    // This is what lets the loop in runModal() end.
    if (currentModal == this) currentModal = nullptr;
    if (lastNote == this) lastNote = nullptr;
    setWantsIdle(false);
    removeDispatcherHandler();
    // Comes last because the base class drops the window's own reference, after which no member
    // may be touched.
    UWindow::close();
}

// Replaces the step for all pop-up loops; null brings back the controller's pass.
void UPopupWindow::setLoopStep(LoopStep step) {
    loopStep = step ? step : controllerPass;
}

bool UPopupWindow::runLoopStep() {
    return loopStep();
}

void UPopupWindow::runModal() {
    // Without a native window nothing could ever deactivate it.
    if (!getNativeWindow()) {
        close();
        return;
    }
    // Set before the loop, as its condition. From then on this pointer is compared and no member
    // is read, since the window may be deleted during a step.
    currentModal = this;
    setState(kCloseOnDeactivate, true);
    UController* controller = UController::getController();
    const bool wereSuspended = controller && controller->suspendMouseMoves(false);
    exclusive = this;
    while (currentModal == this)
        if (!runLoopStep()) break;
    if (currentModal == this) currentModal = nullptr;
    exclusive = nullptr;
    if (controller && wereSuspended) controller->suspendMouseMoves(true);
}

// Shows one note at a time and returns without waiting. The note closes itself on deactivation or
// timeout, so the returned pointer is good only until then.
UPopupWindow* UPopupWindow::showText(const char* text, int32 timeoutMs) {
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->closeWindowsOfClass("UPopupWindow");
    // Without a desktop the last note is the one that can be open.
    if (lastNote) lastNote->close();
    UScheme* scheme = schemeOrStandard(nullptr);
    auto* label = new ULabel(URect(0, 0, 10, 10), text, 0, ULabel::kAutoWidth);
    UFont font(scheme->getFont(kNoteFont));
    font.setColor(scheme->getColor(kNoteColor));
    label->setFont(font);
    // Read after the font is set, as the label's automatic width depends on it. The 5 added at
    // each side turn a label 100 wide into a note 110 wide.
    URect rect(label->getFrame());
    rect.left -= 5;
    rect.right += 5;
    // The label sits at the note's origin; the same rect is then moved to serve as the window's
    // screen position.
    rect.moveTo(UPoint(0, 0));
    label->setFrame(rect, false);
    // Centred on the main screen.
    const std::vector<plat::Display>& screens = plat::displays();
    if (!screens.empty()) {
        const plat::WinRect& s = screens.front().bounds;
        // The display's own origin is added, as it need not be 0,0. A note of 110 by 20 on a 1024
        // by 768 display at 0,0 lands at 457, 374.
        rect.moveTo(UPoint(s.left + (s.right - s.left - rect.getWidth()) / 2,
                           s.top + (s.bottom - s.top - rect.getHeight()) / 2));
    }
    auto* note = new UPopupWindow(rect, kNoteStyle, nullptr);
    note->setBackground(scheme->getBrush(kNoteBrush));
    note->addView(label);
    note->show();
    note->setState(kCloseOnDeactivate, true);
    // With zero or less no timeout is armed, and the note stays until something deactivates or
    // closes it.
    if (timeoutMs > 0) note->setTimeout(timeoutMs);
    lastNote = note;
    return note;
}
