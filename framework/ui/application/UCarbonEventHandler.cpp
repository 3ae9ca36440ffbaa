/*
 * Connects the platform's event system to the framework's controller. The pumps take events from
 * the main queue and send them to the dispatcher target; the handlers set up by install then turn
 * them into controller, desktop and menu bar calls, answering kNoErr for what was taken and
 * kEventNotHandled for what others may still have. Static calls go through the global instance and
 * do nothing without one. A counted timer drives the idle step, and waitingForEvent tells that
 * step whether it interrupted the wait of a pass. The blocking waits for drags, double clicks and
 * key releases read the queue themselves.
 */
#include "framework/ui/application/UCarbonEventHandler.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FScopedLock.h"
#include "framework/foundation/FUtf8.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UPluginApplication.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatCoreEvents.h"
#include "framework/ui/menus/UMenuBar.h"
#include "platform/PlatMenus.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatInput.h"
#include "platform/PlatVolumeWatch.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cctype>

using namespace plat;

CM_IMPLEMENT_CLASS(UCarbonEventHandler, CmObject, 0)

UCarbonEventHandler* UCarbonEventHandler::global = nullptr;

namespace {

// The module's event handler, from load to unload.
UCarbonEventHandler moduleHandler;

// Only kinds listed here arrive at handleApplicationEvent, so a new case there needs its row in
// this table.
const EventTypes kApplicationTypes = {
    {kClassMenu, kMenuOpening},     {kClassApplication, kAppActivated}, {kClassApplication, kAppDeactivated},
    {kClassApplication, kAppQuit},  {kClassMenu, kMenuBeginTracking},   {kClassMenu, kMenuEndTracking},
    {kClassMenu, kMenuMatchKey},    {kClassMouse, kMouseDown},          {kClassMouse, kMouseUp},
    {kClassMouse, kMouseMoved},     {kClassMouse, kMouseDragged},       {kClassCommand, kCommandProcess},
    {kClassVolume, kVolumeMounted}, {kClassVolume, kVolumeUnmounted},   {kClassAppleEvent, kAppleEventReceived},
};
// The reduced set for running inside a host: drags and volume changes, without menus, commands,
// activation or Apple events.
const EventTypes kPluginTypes = {
    {kClassMouse, kMouseDragged}, {kClassVolume, kVolumeMounted}, {kClassVolume, kVolumeUnmounted}};
// Installed on the dispatcher target, apart from the application's types, and only outside plug-in
// mode.
const EventTypes kKeyTypes = {{kClassKeyboard, kRawKeyDown},
                              {kClassKeyboard, kRawKeyRepeat},
                              {kClassKeyboard, kRawKeyUp},
                              {kClassKeyboard, kRawKeyModifiersChanged}};
// What pumpPaintEvents and dispatchPendingPaint take from the queue; input stays there for a later
// pass.
const EventTypes kPaintTypes = {
    {kClassWindow, kWindowUpdate}, {kClassWindow, kWindowDrawContent}, {kClassControl, kControlDraw}};

// Platform key codes of the special keys and their virtual keys; the first match wins.
struct KeyRow {
    uint8 keyCode;
    uint8 virtualKey;
};
// A code found here settles the key by itself: 0x24 gives virtual key 4 and no character, whatever
// text the event carries.
constexpr KeyRow kKeyTable[] = {
    {0x33, 1},  {0x30, 2},  {0x24, 4},  {0x71, 5},  {0x35, 6},  {0x31, 7},  {0x77, 9},  {0x73, 10},
    {0x7B, 11}, {0x7E, 12}, {0x7C, 13}, {0x7D, 14}, {0x74, 15}, {0x79, 16}, {0x69, 18}, {0x4C, 19},
    {0x72, 23}, {0x75, 22}, {0x52, 24}, {0x53, 25}, {0x54, 26}, {0x55, 27}, {0x56, 28}, {0x57, 29},
    {0x58, 30}, {0x59, 31}, {0x5B, 32}, {0x5C, 33}, {0x43, 34}, {0x45, 35}, {0x4E, 37}, {0x41, 38},
    {0x4B, 39}, {0x7A, 40}, {0x78, 41}, {0x63, 42}, {0x76, 43}, {0x60, 44}, {0x61, 45}, {0x62, 46},
    {0x64, 47}, {0x65, 48}, {0x6D, 49}, {0x67, 50}, {0x6F, 51}, {0x47, 52}, {0x51, 57},
};
// Adding or dropping a row means changing this count too.
static_assert(sizeof(kKeyTable) / sizeof(kKeyTable[0]) == 47);

// Virtual keys of the bare modifier keys.
enum : uint8 { kShiftKey = 54, kCommandKey = 55, kOptionKey = 56 };

// Letters and digits carry their upper-case character plus this.
constexpr int16 kCharacterKeyBase = 80;

// Bound of the waits for a key release, in milliseconds, and the slice after which the live
// key state is looked at.
constexpr std::int64_t kMaxKeyWait = 30000;
constexpr std::int64_t kKeyWaitSlice = 100;

// Dead-key state between translations (unused by the layouts here, kept for the call's shape).
uint32 deadKeyState = 0;

int32 dragElapsed(std::int64_t start) {
    return int32(currentClock().now() - start);
}

// The UTF-8 bytes of the Unicode character a key event carries; 0 for a code that is none.
int32 characterBytes(int64 character, char (&out)[4]) {
    return character >= 0 && character <= 0x10FFFF ? FUtf8::encode(uint32(character), out) : 0;
}

} // namespace

// Instances form a chain: the newest answers the static calls, and its destructor hands them back
// to the one before.
UCarbonEventHandler::UCarbonEventHandler() : previous(global), lock(new FLock("UCarbonEventHandler")) {
    global = this;
}

// A copy does not become the global instance. It makes its own lock, since each destructor deletes
// one.
UCarbonEventHandler::UCarbonEventHandler(const UCarbonEventHandler& other)
    : CmObject(other), lock(new FLock("UCarbonEventHandler")) {}

UCarbonEventHandler::~UCarbonEventHandler() {
    // Has to come before the lock is deleted, because remove takes it.
    remove();
    if (global == this) global = previous;
    delete lock;
}

// --- idle timer ---

void UCarbonEventHandler::startIdleTimer() {
    // Each start needs its own stop: the timer runs until the last user has gone, so two starts
    // and one stop leave it running.
    if (global) global->addTimerUse();
}

void UCarbonEventHandler::stopIdleTimer() {
    if (global) global->dropTimerUse();
}

int32 UCarbonEventHandler::getIdleTimerUsers() {
    return global ? global->idleTimerUses : 0;
}

bool UCarbonEventHandler::isIdleTimerRunning() {
    return global && global->idleTimer != 0;
}

void UCarbonEventHandler::addTimerUse() {
    FScopedLock guard(*lock);
    if (idleTimerUses++ == 0)
        idleTimer = installTimer(kIdleInterval, kIdleInterval, [this](TimerId) { idleTimerFired(); });
}

void UCarbonEventHandler::dropTimerUse() {
    FScopedLock guard(*lock);
    // Unpaired stops would leave the count below 0 and the next start without a timer.
    if (idleTimerUses <= 0) return;
    if (--idleTimerUses == 0) {
        removeTimer(idleTimer);
        idleTimer = 0;
    }
}

void UCarbonEventHandler::idleTimerFired() {
    UController* controller = UController::getController();
    if (!controller) return;
    // Marks the time during which the idle step runs; cleared again once runIdle is back.
    insideIdleTimer = true;
    // What the idle step runs is no longer the pass's wait: loops it opens deliver as usual.
    const bool passWaits = waitingForEvent;
    waitingForEvent = false;
    // True when the timer fired while dispatchNextEvent was waiting in the queue, false when it
    // fired inside a handler or another loop.
    controller->runIdle(passWaits);
    waitingForEvent = passWaits;
    insideIdleTimer = false;
    // Brings what the idle step drew to the screen.
    UScreen::flushScreens();
}

// --- handlers ---

void UCarbonEventHandler::installApplicationHandlers() {
    if (global) global->install();
}

void UCarbonEventHandler::removeApplicationHandlers() {
    if (global) global->remove();
}

bool UCarbonEventHandler::areApplicationHandlersInstalled() {
    return global && global->applicationHandler != 0;
}

void UCarbonEventHandler::install() {
    // A second call while the handlers are in place does nothing; after remove they can be
    // installed again.
    if (applicationHandler) return;
    UController* controller = UController::getController();
    auto application = [this](HandlerCall& call, Event& event) { return handleApplicationEvent(call, event); };
    // Without a controller the reduced plug-in set is installed, just as in plug-in mode, and no
    // key handler.
    if (controller && controller->getMode() != UController::kPluginMode) {
        applicationHandler = applicationTarget().install(kApplicationTypes, application);
        dispatcherHandler = dispatcherTarget().install(
            kKeyTypes, [this](HandlerCall& call, Event& event) { return handleDispatcherEvent(call, event); });
    } else {
        applicationHandler = applicationTarget().install(kPluginTypes, application);
    }
    if (!volumeWatcher) {
        volumeWatcher = std::make_unique<VolumeWatcher>();
        // The first idle step looks at once, whatever the clock read before.
        nextVolumeCheck = int32(UController::getTicks());
    }
}

void UCarbonEventHandler::checkVolumes(int32 now) {
    constexpr int32 kVolumeCheckTicks = 60;
    // The difference is taken unsigned and then read as signed, so the test also holds when the
    // tick counter wraps. With the next check at 1000, a call at 990 gives -10 and returns; one at
    // 1005 checks and sets the next to 1065.
    if (!volumeWatcher || int32(uint32(now) - uint32(nextVolumeCheck)) < 0) return;
    nextVolumeCheck = int32(uint32(now) + kVolumeCheckTicks);
    volumeWatcher->check();
}

void UCarbonEventHandler::remove() {
    if (applicationHandler) applicationTarget().remove(applicationHandler);
    if (dispatcherHandler) dispatcherTarget().remove(dispatcherHandler);
    // Cleared so that install starts afresh and a second remove finds nothing to take out.
    applicationHandler = dispatcherHandler = 0;
    volumeWatcher.reset();
    FScopedLock guard(*lock);
    if (idleTimerUses != 0) {
        // Ends the timer however many users are left: a count of 3 becomes 1, and dropTimerUse
        // brings it to 0 and removes the timer. Stops that come later find 0 and are ignored.
        // dropTimerUse takes the same lock, so this relies on a thread being able to enter it
        // twice.
        idleTimerUses = 1;
        dropTimerUse();
    }
}

int32 UCarbonEventHandler::handleApplicationEvent(HandlerCall& call, Event& event) {
    UController* controller = UController::getController();
    UDesktop* desktop = UDesktop::getDesktop();
    switch (event.getClass()) {
    case kClassApplication:
        if (!controller) break;
        if (event.getKind() == kAppActivated) {
            // The desktop hears of an activation first and of a deactivation last, so the
            // controller's two calls lie inside it both ways.
            if (desktop) desktop->applicationActivated(true);
            controller->suspendMouseMoves(false);
            controller->setApplicationActive(true);
        } else if (event.getKind() == kAppDeactivated) {
            controller->suspendMouseMoves(true);
            UToolTipCollection::getInstance().hideToolTip();
            controller->setApplicationActive(false);
            if (desktop) desktop->applicationActivated(false);
        } else if (event.getKind() == kAppQuit) {
            UApplication* application = controller->getApplication();
            // The application may refuse to quit; without one there is nobody to ask.
            if (!application || application->canQuit()) controller->quit();
        }
        // Activation and quit events end as not handled, so other handlers still see them.
        break;
    case kClassMenu:
        if (event.getKind() == kMenuBeginTracking) {
            UToolTipCollection::getInstance().hideToolTip();
            // Keeps the idle step running while a menu is open; the end of tracking gives this use
            // back.
            startIdleTimer();
        } else if (event.getKind() == kMenuEndTracking) {
            stopIdleTimer();
        } else if (event.getKind() == kMenuMatchKey) {
            // Shortcuts are the framework's own: no menu takes a key equivalent.
            return kMenuItemNotFound;
        }
        break;
    case kClassMouse:
        return handleMouseEvent(call, event);
    case kClassCommand:
        return handleCommandEvent(event);
    case kClassVolume:
        return handleVolumeEvent(event);
    case kClassAppleEvent:
        return processAppleEvent(event) ? kNoErr : kEventNotHandled;
    }
    return kEventNotHandled;
}

int32 UCarbonEventHandler::handleMouseEvent(HandlerCall& call, Event& event) {
    UController* controller = UController::getController();
    PointF location;
    // An event without a position, or one arriving before there is a controller, is left to
    // others.
    if (!controller || !event.get(kParamMouseLocation, location)) return kEventNotHandled;
    uint32 modifiers = 0;
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);
    if (hasModifiers) controller->setModifiers(convertModifiers(modifiers));
    int32 button = 0;
    // Needs the modifiers because Control turns button 1 into the right button; an event that
    // carries none is judged by the keys held now.
    if (event.get(kParamMouseButton, button))
        controller->setMouseButtons(convertButton(button, hasModifiers ? modifiers : currentModifiers()));
    const UMacPoint where(location);
    // Stored before any dispatch, so handlers that ask the controller already get this position.
    controller->setLastMousePosition(where);

    switch (event.getKind()) {
    case kMouseDown:
        // A press in the menu bar opens the menus and goes no further down the handler chain.
        if (isInMenuBar(where.x, where.y)) {
            UToolTipCollection::getInstance().hideToolTip();
            menuSelect(where.x, where.y);
            return kNoErr;
        }
        return call.callNext(event);
    case kMouseUp:
        // The next handler has the first say about a release; the controller gets it only when
        // that one did not take it.
        if (call.callNext(event) == kNoErr) return kNoErr;
        return controller->dispatchMouseUp(where) ? kNoErr : kEventNotHandled;
    default:
        // Moves and drags both end here.
        return controller->dispatchMouseMove(where) ? kNoErr : kEventNotHandled;
    }
}

int32 UCarbonEventHandler::handleCommandEvent(Event& event) {
    Command command;
    // Only commands chosen from a menu count; others with the same event kind pass on.
    if (!event.has(kParamMenuContext) || !event.get(kParamDirectObject, command) ||
        !(command.attributes & kCommandFromMenu))
        return kEventNotHandled;
    UController* controller = UController::getController();
    UMenuBar* menuBar = controller ? controller->getMenuBar() : nullptr;
    // Where the controller has no common menu bar, that of the front document window answers.
    if (!menuBar)
        if (UDesktop* desktop = UDesktop::getDesktop())
            if (UWindow* window = desktop->getFrontDocumentWindow()) menuBar = window->getMenuBar();
    if (menuBar && menuBar->handleCommand(command.menuID, int32(command.commandID))) return kNoErr;
    // The system's About command, where the bar's About item moved to the application menu.
    if (command.commandID == kCommandAbout)
        if (UApplication* application = UApplication::getApplication()) {
            application->showAbout(false);
            return kNoErr;
        }
    return kEventNotHandled;
}

// Tells the file system about volumes coming and going and counts as handled in either case. The
// root folder is looked up before the unmounted volume's number is given up, since the lookup
// needs that number.
int32 UCarbonEventHandler::handleVolumeEvent(Event& event) {
    int32 refNum = 0;
    FNPath* root = nullptr;
    std::string folder;
    // A volume whose root cannot be found is reported without a path.
    if (event.get(kParamDirectObject, refNum) && getVolumeRoot(refNum, folder))
        root = new FNPath(folder.c_str(), FPath::kFolder);
    // A volume gone keeps its number only until it has been told.
    if (event.getKind() == kVolumeUnmounted) unmountVolume(refNum);
    FNFileSystem::getNative().notifyVolumeChange(event.getKind() == kVolumeMounted ? "VolMount" : "VolUnmount", root);
    return kNoErr;
}

int32 UCarbonEventHandler::handleDispatcherEvent(HandlerCall& call, Event& event) {
    // The other handlers go first, and whatever answer they give stands; only an unhandled key is
    // offered to the framework.
    const int32 next = call.callNext(event);
    if (next != kEventNotHandled) return next;
    // A text control has processed it already.
    if (hasTextMark(event)) return kEventNotHandled;
    UDesktop* desktop = UDesktop::getDesktop();
    if (!UController::getController() || !desktop) return kEventNotHandled;
    // A window of someone else's (a host, a native dialog) keeps its keys.
    void* front = frontWindow();
    if (front && !desktop->findWindowByNativeWindow(front)) return kEventNotHandled;
    // Stays unhandled unless the controller takes a key, so unused keys remain free for others.
    int32 result = kEventNotHandled;
    handleKeyEvent(event, event.getKind(), result);
    return result;
}

// --- pumps ---

void UCarbonEventHandler::dispatchNextEvent() {
    // The first pass starts an idle timer use that lasts for the program's run; no stop here
    // matches it, and remove ends it.
    if (firstPump) {
        firstPump = false;
        startIdleTimer();
    }
    // Only the wait is the pass's: the event's handlers may run passes and loops of their own.
    struct Restore {
        // Puts the former value back on leaving, also through an exception: a pass run from within
        // another must not change what the outer one had.
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{waitingForEvent, waitingForEvent};
    // What the windows marked since the last pass is drawn before the pass waits, as the
    // system's event loop draws compositing windows: nothing else draws a program's windows.
    updateWindows();
    // Set only around the wait, because the idle timer can fire inside receive and reads the flag
    // there.
    waitingForEvent = true;
    EventRef event = mainQueue().receive({}, kPumpWait, true);
    waitingForEvent = false;
    if (event) dispatcherTarget().send(*event);
}

void UCarbonEventHandler::pumpPaintEvents() {
    const uint32 now = UController::getTicks();
    // Waits up to 10 only when the last pass is less than 10 ticks old, which keeps a tight loop
    // from spinning. With the last pass at 1000, a call at 1004 waits and one at 1025 does not.
    const std::int64_t wait = now - uint32(lastPaintPump) < 10 ? 10 : 0;
    if (EventRef event = mainQueue().receive(kPaintTypes, wait, true)) dispatcherTarget().send(*event);
    // The platform draws what the windows marked since the last pass.
    updateWindows();
    lastPaintPump = int32(UController::getTicks());
    UController* controller = UController::getController();
    if (controller && controller->getMode() == UController::kPluginMode)
        if (UApplication* application = UApplication::getApplication())
            if (application->isKindOf(UPluginApplication::kClassName))
                static_cast<UPluginApplication*>(application)->eventPumped();
}

// The variant without a wait. Marked windows are drawn even when no event was queued, but the
// answer tells only whether there was one.
bool UCarbonEventHandler::dispatchPendingPaint() {
    EventRef event = mainQueue().receive(kPaintTypes, 0, true);
    if (event) dispatcherTarget().send(*event);
    updateWindows();
    return event != nullptr;
}

bool UCarbonEventHandler::hasPendingEvents() const {
    return mainQueue().count() != 0;
}

// --- mouse ---

UPoint UCarbonEventHandler::readMousePosition() const {
    return UMacPoint(globalMouse());
}

UPoint& UCarbonEventHandler::getMousePosition(UPoint& out, UWindow* window) {
    out = readMousePosition();
    // The controller gets the screen position, so this comes before the window's origin is taken
    // off.
    if (UController* controller = UController::getController()) controller->setLastMousePosition(out);
    // A window's own coordinates are the screen's less the window's origin.
    if (window) {
        // With the pointer at 500, 300 and the window at 400, 250 the result is 100, 50.
        out.x -= window->getFrame().left;
        out.y -= window->getFrame().top;
    }
    return out;
}

// Tells a drag from a click while the button is held. Events are looked at without being taken, so
// the release or press that ends the wait stays queued for normal handling. With a delay of 300, a
// drag event at 100 is dropped and the wait goes on for 200 more; if nothing else comes, a button
// still down makes it a drag.
bool UCarbonEventHandler::waitForDrag() {
    const std::int64_t start = currentClock().now();
    // The lowest bit is the primary button; with it already up there is nothing to wait for.
    if (!(currentButtons() & 1)) return false;
    UController* controller = UController::getController();
    const int32 delay = controller ? controller->getDragDelay() : 0;
    const EventTypes types = {{kClassMouse, kMouseUp}, {kClassMouse, kMouseDown}, {kClassMouse, kMouseDragged}};
    for (;;) {
        const std::int64_t remaining = delay - dragElapsed(start);
        EventRef event = mainQueue().receive(types, remaining > 0 ? remaining : 0, false);
        // Held for the rest of the delay; a release the queue never saw ends it too.
        if (!event) return (currentButtons() & 1) != 0;
        if (!event->is(kClassMouse, kMouseDragged)) return false;
        // Without a delay the first drag event decides; otherwise only one later than the delay
        // does.
        if (delay <= 0 || dragElapsed(start) > delay) return true;
        // An early drag event has to leave the queue, or receive would return the same one again
        // at once.
        mainQueue().remove(event);
    }
}

int32 UCarbonEventHandler::waitForDoubleClick() {
    UController* controller = UController::getController();
    if (!controller) return 1;
    // A count other than 1 has been settled already and is given back without waiting.
    if (controller->getClickCount() != 1) return controller->getClickCount();
    // Ticks of a sixtieth of a second become milliseconds: 30 ticks give 500. The limit holds for
    // the release and the second press separately, so the whole wait can take twice as long.
    const std::int64_t limit = std::int64_t(doubleClickTicks()) * 1000 / 60;
    EventRef first = mainQueue().receive({{kClassMouse, kMouseUp}, {kClassMouse, kMouseDragged}}, limit, false);
    if (!first || !first->is(kClassMouse, kMouseUp)) return 1;
    // A pointer move before the second press ends the wait as a single click.
    EventRef second = mainQueue().receive({{kClassMouse, kMouseDown}, {kClassMouse, kMouseMoved}}, limit, false);
    int32 button = 0;
    if (!second || !second->is(kClassMouse, kMouseDown) || !second->get(kParamMouseButton, button) || button != 1)
        return 1;
    controller->setClickCount(2);
    // The second press is used up here, so it does not arrive again as a click of its own.
    mainQueue().remove(second);
    return 2;
}

// Platform bits without a counterpart in UKeyCode are dropped.
int32 UCarbonEventHandler::convertModifiers(uint32 platformModifiers) {
    int32 bits = 0;
    if (platformModifiers & kModShift) bits |= UKeyCode::kShift;
    if (platformModifiers & kModOption) bits |= UKeyCode::kOption;
    if (platformModifiers & kModCommand) bits |= UKeyCode::kCommand;
    if (platformModifiers & kModControl) bits |= UKeyCode::kControl;
    return bits;
}

// Control with button 1 stands for the right button; an unknown button gives 0, no button.
int32 UCarbonEventHandler::convertButton(int32 button, uint32 platformModifiers) {
    switch (button) {
    case 1:
        return (platformModifiers & kModControl) ? UController::kRightButton : UController::kLeftButton;
    case 2:
        return UController::kRightButton;
    case 3:
        return UController::kMiddleButton;
    default:
        return 0;
    }
}

// --- keyboard ---

bool UCarbonEventHandler::translateKey(char charCode, int32 keyCode, int32, int16& character, int16& virtualKey,
                                       uint32) {
    character = 0;
    virtualKey = 0;
    for (const KeyRow& row : kKeyTable)
        if (row.keyCode == keyCode) {
            virtualKey = row.virtualKey;
            return true;
        }
    // Bytes from 0x80 up become negative here, 0xC3 for example -61; callers mask with 0xFF and
    // get the byte back.
    character = int16(static_cast<signed char>(charCode));
    // Control characters stand for their letter.
    if (character >= 1 && character <= 26) character = int16(character + 0x60);
    // A negative key code means the event named no key, and the character itself has to do.
    char base = charCode;
    if (keyCode >= 0) {
        uint32 unshifted = 0;
        // Only an unshifted letter or digit names the key.
        if (translateKeyCode(uint32(keyCode), unshifted)) base = unshifted < 0x80 ? char(unshifted) : 0;
    }
    (void)deadKeyState;
    // Both cases of a letter share one virtual key.
    if (base >= 'a' && base <= 'z') base = char(base - 'a' + 'A');
    // 'A' (65) gives 145 and '1' (49) gives 129. Shift with the 1 key carries '!', but the
    // unshifted '1' still yields 129. The largest value, 170 for 'Z', fits the eight bits callers
    // keep.
    if ((base >= '0' && base <= '9') || (base >= 'A' && base <= 'Z')) virtualKey = int16(base + kCharacterKeyBase);
    return character != 0 || virtualKey != 0;
}

bool UCarbonEventHandler::hasTextMark(const Event& event) {
    bool marked = false;
    return event.get(kParamTextMark, marked) && marked;
}

// Builds the first record handleKeyEvent would dispatch, without dispatching it: only the first
// UTF-8 byte of the character is in it. On false the output is untouched, though the controller's
// modifiers are already up to date.
bool UCarbonEventHandler::firstKeyRecord(const Event& event, UKeyCode& out) {
    int32 keyCode = -1, keyboardType = 0;
    int64 charCode = 0;
    uint32 modifiers = 0;
    event.get(kParamKeyCode, keyCode);
    event.get(kParamKeyCharCode, charCode);
    event.get(kParamKeyboardType, keyboardType);
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);
    UController* controller = UController::getController();
    if (controller && hasModifiers) controller->setModifiers(convertModifiers(modifiers));
    char bytes[4] = {};
    if (charCode >= 0 && charCode <= 0x10FFFF) FUtf8::encode(uint32(charCode), bytes);
    int16 character = 0, virtualKey = 0;
    if (!translateKey(bytes[0], keyCode, keyboardType, character, virtualKey, modifiers)) return false;
    const auto held = uint8(controller ? controller->getModifiers() : convertModifiers(modifiers));
    out = UKeyCode(char(character & 0xFF), uint8(virtualKey & 0xFF), held);
    return true;
}

void UCarbonEventHandler::handleKeyEvent(Event& event, uint32 kind, int32& result) {
    UController* controller = UController::getController();
    if (!controller) return;
    int32 keyboardType = 0, keyCode = -1;
    int64 charCode = 0;
    uint32 modifiers = 0;
    event.get(kParamKeyboardType, keyboardType);
    event.get(kParamKeyCharCode, charCode);
    event.get(kParamKeyCode, keyCode);
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);

    switch (kind) {
    case kRawKeyDown:
    case kRawKeyRepeat:
    case kRawKeyUp: {
        if (hasModifiers) controller->setModifiers(convertModifiers(modifiers));
        // The text inside the program is UTF-8: the first byte goes with the key's virtual key,
        // the others as records of their own.
        char bytes[4] = {};
        // A key without a valid character still sends one record, for its virtual key.
        const int32 count = std::max<int32>(characterBytes(charCode, bytes), 1);
        int16 character, virtualKey;
        if (!translateKey(bytes[0], keyCode, keyboardType, character, virtualKey, modifiers)) return;
        // Read from the controller, so an event without modifiers uses the last known ones.
        const auto held = uint8(controller->getModifiers());
        for (int32 i = 0; i < count; ++i) {
            // U+00E9 is sent as two records: 0xC3 with the virtual key, then 0xA9 with virtual key
            // 0. Each byte is dispatched even if the one before was taken, since the text would
            // otherwise break off within a character.
            const UKeyCode key(i == 0 ? char(character & 0xFF) : bytes[i], i == 0 ? uint8(virtualKey & 0xFF) : 0, held);
            const bool taken = kind == kRawKeyUp ? controller->dispatchKeyUp(key) : controller->dispatchKeyDown(key);
            if (taken) result = kNoErr;
        }
        return;
    }
    case kRawKeyModifiersChanged: {
        if (!hasModifiers) return;
        // Has to be read before setModifiers overwrites it, as the change is found by comparing
        // the two.
        const int32 previous = controller->getModifiers();
        const int32 now = convertModifiers(modifiers);
        controller->setModifiers(now);
        // Control has no row: a change of it updates the controller's modifiers but sends no key.
        static constexpr struct {
            int32 bit;
            uint8 virtualKey;
        } kModifierKeys[] = {
            {UKeyCode::kShift, kShiftKey}, {UKeyCode::kOption, kOptionKey}, {UKeyCode::kCommand, kCommandKey}};
        for (const auto& modifier : kModifierKeys) {
            // Only changed bits send a key: going from Shift to Shift and Command leaves just the
            // Command bit, which is now set, so a key down with kCommandKey follows.
            if ((previous ^ now) & modifier.bit) {
                const UKeyCode key(0, modifier.virtualKey, uint8(now));
                const bool taken =
                    (now & modifier.bit) ? controller->dispatchKeyDown(key) : controller->dispatchKeyUp(key);
                if (taken) result = kNoErr;
            }
        }
        return;
    }
    default:
        return;
    }
}

bool UCarbonEventHandler::waitForKeyUp(const UKeyCode& key) {
    // Idle work goes on during the wait; every way out of the loop is a break or the time limit,
    // so the stop below is reached.
    startIdleTimer();
    const std::int64_t start = currentClock().now();
    const EventTypes types = {{kClassKeyboard, kRawKeyUp}, {kClassKeyboard, kRawKeyRepeat}};
    while (currentClock().now() - start < kMaxKeyWait) {
        // Returns at least once per slice, so a missed release is noticed without waiting out the
        // full limit.
        EventRef event = mainQueue().receive(types, kKeyWaitSlice, true);
        if (!event) {
            // A release the queue never saw: every key is up.
            if (!isAnyKeyDown()) break;
            continue;
        }
        if (event->is(kClassKeyboard, kRawKeyRepeat)) {
            // Repeats of the held key pile up during the wait and are thrown away together.
            mainQueue().flush({{kClassKeyboard, kRawKeyRepeat}});
            continue;
        }
        int32 keyCode = -1;
        int64 charCode = 0;
        event->get(kParamKeyCode, keyCode);
        event->get(kParamKeyCharCode, charCode);
        char bytes[4] = {};
        characterBytes(charCode, bytes);
        int16 character, virtualKey;
        // A release that cannot be translated cannot be compared either, so it ends the wait.
        if (!translateKey(bytes[0], keyCode, 0, character, virtualKey, 0)) break;
        // Keys without a character are told apart by their virtual keys.
        if (virtualKey != 0 && key.virtualKey != 0) {
            // The release of another key does not count; the wait goes on.
            if (uint8(virtualKey) == key.virtualKey) break;
            continue;
        }
        // Case is ignored, as Shift may be let go first: a key pressed as 'A' can be released as
        // 'a'.
        if (std::toupper(uint8(character)) == std::toupper(uint8(key.character))) break;
    }
    stopIdleTimer();
    // The answer is the same after a release and after the time limit, so callers cannot tell the
    // two apart.
    return true;
}
