/*
 * Runs the user interface's main loop: it takes a platform event, delivers the deferred changes
 * and messages that came of it, and runs a throttled idle step for timed work. Mouse and key input
 * is routed from here to windows and views, and modal windows, the progress window and the wait
 * cursor can hold it back. The focus, mouse, capture and cursor-owner pointers are not retained,
 * so views and menus have to be reported here when they are destroyed. Process set-up, quitting
 * and the opening of documents also pass through the controller.
 */
#include "framework/ui/application/UController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FScopedLock.h"
#include "framework/foundation/FTerminator.h"
#include "framework/foundation/FThread.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UPluginApplication.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UResource.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/values/UProgressDialog.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmString.h"
#include "platform/PlatCoreEvents.h"
#include "platform/PlatResources.h"
#include "platform/PlatClock.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatWindows.h"

#include <atomic>
#include <cstring>
#include <string>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

CM_IMPLEMENT_CLASS(UController, CmObject, 0)

UController* UController::instance = nullptr;
// Tick in milliseconds at which the next idle step is due. It is static, so a copy of the
// controller shares the same pace.
int32 UController::nextIdleTime = 0;
// Static as well: the limit on alerts for unknown exceptions holds across controllers and not per
// pass.
int32 UController::otherExceptionCount = 0;
// Paths that arrive before an application can open them. Whoever takes the list clears this
// pointer first, so a path that arrives during the opening starts a new list.
CmLinkedList* UController::pendingDocuments = nullptr;

namespace {

// The thread that made the latest controller; atomic, because isMainThread may be asked from any
// thread.
std::atomic<pthread_t> mainThread{};

void deliverDeferredChanges() {
    if (FDependencies* dependencies = FDependencies::instance) dependencies->deliverDeferredChanges(nullptr);
}

void dispatchMessages() {
    if (FMessenger* messenger = FMessenger::instance) messenger->dispatch();
}

// Both interfaces give the controller's interface part; no factory makes anything else.
FUnknown* createPlatformInterface() {
    UController* controller = UController::getController();
    // Goes through the IPlatform2 base, the same one queryInterface hands out for both interface
    // ids.
    return controller ? static_cast<IPlatform2*>(controller) : nullptr;
}

void registerPlatformInterface() {
    FHostClasses::registerClass(IPlatform::iid.getData(), createPlatformInterface);
}
void registerPlatform2Interface() {
    FHostClasses::registerClass(IPlatform2::iid.getData(), createPlatformInterface);
}

// Initialised for its side effect: both hooks are added during static initialisation, and the
// value itself means nothing.
const bool hooksAdded = [] {
    FHostClasses::addRegistrationHook(registerPlatformInterface);
    FHostClasses::addRegistrationHook(registerPlatform2Interface);
    return true;
}();

} // namespace

UController::UController(int32 mode) : mode(mode) {
    (void)hooksAdded;
    // Set before the rest of the set-up, so that code called from here on can find the controller.
    instance = this;
    mainThread.store(pthread_self(), std::memory_order_relaxed);
    idleLock = new FLock("UController idle");
    releaseLock = new FLock("UController release");
    UDesktop::setDesktop(new UDesktop);
    // An application reads its screens, and so opens the window system, from the start; a
    // plug-in only once its editor asks for them.
    if (mode != kPluginMode) {
        UDesktop::getDesktop()->updateScreenCount();
        UDesktop::getBounds();
    }
    // This fails when an application cannot install its event handlers. With quitFlag already set,
    // run skips its loop and goes straight to its clean-up.
    if (!platformInit()) {
        quitFlag = true;
        clearStartupHooks();
    }
    UColorSpace::setGlobal(new UColorSpace);
    releaseList.setOwnership(CmContainer::kOwning);
}

// The copy gets locks of its own and does not replace instance. Pointers such as menuBar and
// application are borrowed as they stand, without a new reference.
UController::UController(const UController& other)
    : CmObject(other), IPlatform2(), quitFlag(other.quitFlag), modalLoop(other.modalLoop), activeFlag(other.activeFlag),
      mouseMovesSuspended(other.mouseMovesSuspended), idleBusy(other.idleBusy),
      idleHandlersRunning(other.idleHandlersRunning), modifiers(other.modifiers), mode(other.mode),
      menuBar(other.menuBar), focusView(other.focusView), suspendedFocusView(other.suspendedFocusView),
      application(other.application), textEditFocus(other.textEditFocus), progressWindow(other.progressWindow),
      idleViews(other.idleViews), idleLock(new FLock("UController idle")), idleReceivers(other.idleReceivers),
      releaseLock(new FLock("UController release")), lastMousePosition(other.lastMousePosition),
      mouseView(other.mouseView), menusToUpdate(other.menusToUpdate), cursorOwner(other.cursorOwner),
      activeWindow(other.activeWindow), mouseButtons(other.mouseButtons), clickCount(other.clickCount),
      doubleClickState(other.doubleClickState), dragDelay(other.dragDelay), waitCursor(other.waitCursor),
      cursorShown(other.cursorShown), ownsProcessState(false) {
    // The release list and the cursor hold references: a copy must not release them twice.
    releaseList.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.idleHandlers.getCount(); i++)
        idleHandlers.add(const_cast<CmTArray<IIdleHandler*>&>(other.idleHandlers).at(i));
}

UController::~UController() {
    // Receivers are not retained: what views posted to the controller ("triggerMouseMove") goes
    // with it.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    releaseObject(cursor);
    cursor = nullptr;
    // A copy borrows the menu bar, the handlers, the desktop and the colour space of the
    // controller it was made from; only that one tears them down.
    if (ownsProcessState) {
        // Terminators run first, while the menu bar, the desktop, the colour space and instance
        // are still in place for them.
        FTerminator::runAll();
        if (menuBar) {
            menuBar->uninstall();
            menuBar->release();
            menuBar = nullptr;
        }
        uninstallEventHandlers();
        if (UDesktop* desktop = UDesktop::getDesktop()) {
            // The global pointer goes before the reference, so code that runs while the desktop is
            // destroyed finds none instead of one half gone. The colour space below follows the
            // same order.
            UDesktop::setDesktop(nullptr);
            desktop->decRef();
        }
        if (UColorSpace* space = UColorSpace::getGlobal()) {
            UColorSpace::setGlobal(nullptr);
            space->release();
        }
    }
    // Comes after the teardown, which may itself hand objects to releaseLater, and before
    // releaseLock is deleted, since emptying takes that lock.
    emptyReleaseList();
    delete idleLock;
    delete releaseLock;
    // A global pointer that outlives its object would be called by every view and timer still about.
    if (instance == this) instance = nullptr;
}

int32 UController::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IPlatform::iid == iid || IPlatform2::iid == iid) {
        *obj = static_cast<IPlatform2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

// Returns 1 for the two messages handled here and 0 for others. "Notification" is what
// postNotification sends; "triggerMouseMove" asks for a move at the pointer's present position.
int32 UController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Notification")) {
        // Without the attribute no alert appears, yet the message still counts as handled; a null
        // string gives an empty alert.
        if (message->hasAttribute("Text")) {
            const char* text = message->getString("Text");
            UAlert::inform(text ? text : "", nullptr, nullptr, nullptr, nullptr);
        }
        return 1;
    }
    if (message->hasName("triggerMouseMove")) {
        dispatchMoveAtMouse();
        return 1;
    }
    return 0;
}

// --- flags ---

bool UController::isQuitting() {
    return instance && instance->quitFlag;
}

bool UController::isActive() {
    return instance && instance->activeFlag;
}

bool UController::isMainThread() {
    return pthread_equal(pthread_self(), mainThread.load(std::memory_order_relaxed));
}

bool UController::userCancelled() {
    return plat::mainQueue().checkForUserCancel();
}

bool UController::isDoubleClick() {
    UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    return handler && handler->waitForDoubleClick() == 2;
}

bool UController::isMouseHeld() {
    UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    return handler && handler->waitForDrag();
}

bool UController::waitForKey(const UKeyCode& key) {
    UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    return handler && handler->waitForKeyUp(key);
}

bool UController::hasPendingEvents() const {
    UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    return handler && handler->hasPendingEvents();
}

// --- the loop ---

template <class Step> void UController::runGuarded(Step step) {
    try {
        // An exception drops the rest of the step but not the loop: the caller carries on after
        // runGuarded as usual.
        step();
    } catch (const FException& exception) {
        UAlert::inform(exception.getText(), nullptr, nullptr, nullptr, nullptr);
        // A step that suspended moves and then threw can no longer undo it. Left on, the flag
        // would make the mouse dispatchers swallow moves, presses and releases.
        mouseMovesSuspended = false;
    } catch (...) {
        // A program in an unknown state: warn, but not without end.
        if (otherExceptionCount < kMaxUnknownExceptionAlerts) {
            // Raised before the alert is shown, so an exception thrown while the alert is up
            // already meets the new count.
            otherExceptionCount++;
            UAlert::inform(UTranslator::translate(kUnknownExceptionText), nullptr, nullptr, nullptr, nullptr);
        }
        mouseMovesSuspended = false;
    }
}

namespace {

// What one pass delivers after its event: a change deferred before a message was posted arrives
// before it.
void deliverInPassOrder() {
    deliverDeferredChanges();
    dispatchMessages();
    // Messages may defer changes of their own; this second delivery brings them out in the same
    // pass.
    deliverDeferredChanges();
}

} // namespace

// One pass of the loop. The result is read outside the guard, so a quit request ends the caller's
// loop even when the step threw.
bool UController::processEvents() {
    runGuarded([this] {
        if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->dispatchNextEvent();
        deliverInPassOrder();
        // A menu leaves the list before it is updated, so one that dies or is queued again during
        // its update leaves no stale entry behind. Work queued meanwhile is still done in this
        // pass.
        while (!menusToUpdate.isEmpty())
            if (CmObject* menu = menusToUpdate.removeFirst()) {
                // updateMenuLater puts menus and the menu bar into the same list, so the type has
                // to be asked before the cast.
                if (menu->isKindOf("UMenuBar"))
                    static_cast<UMenuBar*>(menu)->performPendingUpdate();
                else
                    static_cast<UMenu*>(menu)->performPendingUpdate();
            }
        // Bars are tidied after the menu updates, so they are arranged from the updated menus.
        while (!barsToTidy.isEmpty())
            if (CmObject* bar = barsToTidy.removeFirst()) static_cast<UMenuBar*>(bar)->tidyNow();
    });
    return !quitFlag;
}

void UController::deliverPending() {
    const UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    // While the handler waits for an event nothing is delivered here: processEvents does it as
    // soon as dispatchNextEvent returns.
    if (handler && handler->isWaitingForEvent()) return;
    runGuarded(deliverInPassOrder);
}

bool UController::processPendingEvents() {
    // Only this path can report a quit. With no event waiting, the method delivers what is pending
    // and returns true whatever quitFlag says.
    if (hasPendingEvents()) return processEvents();
    dispatchMessages();
    deliverDeferredChanges();
    return true;
}

void UController::flushEvents() {
    if (flushBlocked) return;
    // Each waiting event gets a whole pass, so handlers run inside the caller and may change its
    // state. The loop does not stop for quitFlag. The delivery after it matters when no event was
    // waiting.
    while (hasPendingEvents())
        processEvents();
    dispatchMessages();
    deliverDeferredChanges();
}

void UController::run(UApplication* app) {
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->eventLoopStarted();
    application = app;
    if (application) application->started();
    if (menuBar) menuBar->install(nullptr);
    if (pendingDocuments) {
        CmLinkedList* documents = pendingDocuments;
        // Cleared before the documents are opened, because opening may run events that bring in
        // more paths.
        pendingDocuments = nullptr;
        documents->setOwnership(CmContainer::kOwning);
        if (application) application->openDocuments(documents);
        documents->release();
    }
    while (!quitFlag) {
        // Passes run until one reports quitFlag; what follows decides whether the program really
        // ends.
        while (processEvents()) {
        }
        if (quitConfirmation) continue;
        // A refusal clears the flag and tells the platform, and the outer loop starts taking
        // events again.
        if (application && !application->canQuit()) {
            quitFlag = false;
            plat::quitRefused();
            continue;
        }
        // Stays on while the windows close, so that windowClosed does not note a plane whose next
        // window would be activated only to be closed as well.
        quitConfirmation = true;
        UDesktop* desktop = UDesktop::getDesktop();
        // The windows have the last word: if closeAllForQuit returns false, quitFlag is false
        // again and the loop continues. Without a desktop there is nothing to ask and the program
        // ends.
        quitFlag = desktop ? desktop->closeAllForQuit() : true;
        quitConfirmation = false;
        // A window that kept its document open keeps the program running.
        if (!quitFlag) plat::quitRefused();
    }
    UToolTipCollection::getInstance().hideToolTip();
    // No idle step follows the loop, so objects handed over in the last passes are released here.
    emptyReleaseList();
    if (menuBar) menuBar->uninstall();
}

int32 UController::uninstallEventHandlers() {
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->removeApplicationHandlers();
    return 1;
}

// The list takes over the caller's reference: openDocumentsEvent passes a new path and does not
// release it. Null is ignored.
void UController::addPendingDocument(CmObject* path) {
    if (!path) return;
    if (!pendingDocuments) {
        pendingDocuments = new CmLinkedList;
        pendingDocuments->setOwnership(CmContainer::kOwning);
    }
    pendingDocuments->add(path);
}

// --- the idle step ---

bool UController::blockIdle(bool state) {
    // The old state is returned so that nested callers can put it back instead of simply switching
    // idle on again.
    const bool previous = idleBusy;
    idleBusy = state;
    return previous;
}

int32 UController::runIdle(bool passDelivers) {
    if (idleBusy) return 1;
    const int32 now = int32(getTicks());
    // Subtracted unsigned and read as signed, so the result holds when the tick counter wraps: a
    // due time of 4 and a present tick of 0xFFFFFFFE give 6.
    const int32 ahead = int32(uint32(nextIdleTime) - uint32(now));
    // A step that ran at 1000 sets the due time to 1010. A call at 1004 is 6 ahead and returns;
    // one at 1005 is 5 ahead and runs.
    if (ahead > 5) {
        // Far ahead: the clock jumped back or we slept; forget the due time.
        if (ahead > 10) nextIdleTime = 0;
        return 1;
    }
    // Counted from the start of this step and set before any work, so a slow step does not push
    // the next one back by its own length.
    nextIdleTime = int32(uint32(now) + 10);
    // What a receiver throws is shown like what a pass throws, and leaves the step usable.
    runGuarded([this, now] {
        if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->checkVolumes(now);
        if (!mouseMovesSuspended && !progressModalWindow && !waitCursor) dispatchIdleMouseMove();
        // Activates the window behind one that closed since the last step, now that the closing
        // has finished.
        activateClosedPlane();
        idleBusy = true;
        struct ClearBusy {
            bool& busy;
            // Runs also when a view or receiver throws. Without it idleBusy would stay on and each
            // later runIdle would return at its first line.
            ~ClearBusy() { busy = false; }
        } clearBusy{idleBusy};
        // A view may leave the list from its own idle call (a pop-up closing on its timeout).
        for (int32 i = 0; i < idleViews.getCount();) {
            CmObject* view = idleViews.at(i);
            if (view) static_cast<UView*>(view)->idle(now);
            // The index moves on only if the same view is still there. When B in A, B, C removes
            // itself, C slides to index 1 and is called next instead of being skipped.
            if (i < idleViews.getCount() && idleViews.at(i) == view) ++i;
        }
        callIdleReceiversAndHandlers(now);
        emptyReleaseList();
    });
    // A second guard, so that delivery and releases still happen when the first step threw.
    // idleBusy is off again here, which lets the progress window's events run idle work of their
    // own.
    runGuarded([this, passDelivers] {
        if (mode != kPluginMode) deliverSystemRequests();
        // A caller inside a pass gets its delivery from that pass, in its order. Others, such as
        // idle, have no pass to follow and are served here.
        if (!passDelivers) {
            dispatchMessages();
            deliverDeferredChanges();
        }
        emptyReleaseList();
        // Long work that calls idle keeps the progress window alive through this: one pass for its
        // events, then a look at the flag its cancel sets.
        if (progressWindow && instance) {
            instance->processEvents();
            if (progressCancelled) endProgress();
        }
    });
    return 1;
}

void UController::dispatchIdleMouseMove() {
    UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
    if (!handler) return;
    // Read without storing: the comparison with the last position is what finds the move.
    const UPoint where = handler->readMousePosition();
    if (where.x == lastMousePosition.x && where.y == lastMousePosition.y) return;
    dispatchMouseMove(where);
    // Stored after the dispatch: until then, views that ask for the last position still get the
    // one before the move.
    lastMousePosition = where;
}

void UController::callIdleReceiversAndHandlers(int32 now) {
    // Held through the calls: when another thread's removeIdleReceiver or removeIdleHandler
    // returns, the round is over and no call to that object is still running.
    FScopedLock guard(*idleLock);
    idleHandlersRunning = true;
    struct ClearRunning {
        bool& running;
        ~ClearRunning() { running = false; }
    } clearRunning{idleHandlersRunning};
    if (!idleReceivers.isEmpty()) {
        // One message serves the whole round, so all receivers see the same tick.
        FMessage message("Idle");
        message.setInt("CurrentTicks", now);
        for (int32 i = 0; i < idleReceivers.getCount(); i++)
            if (CmObject* receiver = idleReceivers.at(i)) receiver->notify(&message);
    }
    for (int32 i = 0; i < idleHandlers.getCount(); i++)
        if (IIdleHandler* handler = idleHandlers.at(i)) handler->onIdle();
}

void UController::emptyReleaseList() {
    // Released outside the lock: a destructor may hand over more objects, which wait for the
    // next round.
    for (;;) {
        CmLinkedList taken;
        {
            FScopedLock guard(*releaseLock);
            // The only way out: the list has to be found empty under the lock, so objects handed
            // over by destructors in the last round are released too.
            if (releaseList.isEmpty()) return;
            while (CmObject* object = releaseList.removeFirst())
                taken.add(object);
        }
        // Made owning only after the move, so that removeAll drops the references that came over
        // from releaseList.
        taken.setOwnership(CmContainer::kOwning);
        taken.removeAll();
    }
}

// Keeps the screen drawn during long work without taking input: only the modifier state and paint
// events are handled, and no messages are delivered.
bool UController::pumpEvents() {
    updateModifiers();
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->pumpPaintEvents();
    return true;
}

// For code that works outside the event loop: no pass will deliver afterwards, so runIdle is told
// to do it.
int32 UController::idle() {
    runIdle(false);
    updateModifiers();
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->pumpPaintEvents();
    return 1;
}

// --- receivers, handlers, deferred work ---

namespace {
std::function<void()>& trackingHook() {
    // A function's static is built at the first call, so the hook can be set during static
    // initialisation too.
    static std::function<void()> hook;
    return hook;
}
} // namespace

void UController::setTrackingHook(std::function<void()> hook) {
    trackingHook() = std::move(hook);
}

// One turn of a drag loop, for code that keeps the button's events to itself while the normal loop
// stands still.
bool UController::idleWhileTracking() {
    if (trackingHook()) trackingHook()();
    runIdle();
    // A window shown or uncovered during the drag (a pop-up slider, a closed menu) is drawn now,
    // not when the button is let go.
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->dispatchPendingPaint();
    // A short wait for the next event keeps the loop from spinning.
    pointerLeft = takeTrackedMouseEvents(10);
    return true;
}

// Waits at most the given time for the first tracked event and then takes those already queued
// without waiting. The result is true when one of the events taken was an exit of the pointer.
bool UController::takeTrackedMouseEvents(int64 wait) {
    if (!plat::windowBackend()) return false;
    static const plat::EventTypes kTracked = {{plat::kClassMouse, plat::kMouseMoved},
                                              {plat::kClassMouse, plat::kMouseDragged},
                                              {plat::kClassMouse, plat::kMouseUp},
                                              {plat::kClassMouse, plat::kMouseExited},
                                              {plat::kClassKeyboard, plat::kRawKeyModifiersChanged}};
    bool left = false;
    // The drag ends at the release: what the pointer did after it (a busy program finds both
    // waiting) is left for the event loop, so the drag's last position is the release's.
    for (plat::EventRef event = plat::mainQueue().receive(kTracked, wait, true); event;
         event = plat::mainQueue().receive(kTracked, 0, true)) {
        left = left || event->getKind() == plat::kMouseExited;
        if (event->is(plat::kClassMouse, plat::kMouseUp)) break;
    }
    // The position comes from the platform and not from the events, so it is set even when the
    // wait ran out with none.
    const plat::QDPoint mouse = plat::globalMouse();
    // Stored so that the next idle step does not take the drag's path for a plain move and
    // dispatch it.
    setLastMousePosition(UPoint(mouse.h, mouse.v));
    return left;
}

void UController::addIdleReceiver(CmObject* receiver) {
    FScopedLock guard(*idleLock);
    idleReceivers.add(receiver);
}

void UController::removeIdleReceiver(CmObject* receiver) {
    FScopedLock guard(*idleLock);
    idleReceivers.remove(receiver);
}

int32 UController::addIdleHandler(IIdleHandler* handler) {
    FScopedLock guard(*idleLock);
    idleHandlers.add(handler);
    return kResultOk;
}

int32 UController::removeIdleHandler(IIdleHandler* handler) {
    FScopedLock guard(*idleLock);
    // A handler that is not in the list is reported as an invalid argument; nothing changes.
    return idleHandlers.remove(handler) ? kResultOk : kInvalidArgument;
}

// Takes no lock, unlike the receivers and handlers, so it belongs on the thread that runs the idle
// step. A view may call it from its own idle.
void UController::setViewWantsIdle(UView* view, bool state) {
    if (state)
        idleViews.add(view);
    else
        idleViews.remove(view);
}

// Takes over the caller's reference and may be called from any thread, thanks to the lock. Useful
// for an object that must not die while one of its own methods runs.
void UController::releaseLater(CmObject* object) {
    if (!object) return;
    FScopedLock guard(*releaseLock);
    releaseList.add(object);
}

int32 UController::countReleaseList() const {
    FScopedLock guard(*releaseLock);
    return releaseList.getCount();
}

// Null stands for the menu bar. The pending flag keeps a menu from being queued twice: ten
// requests before the next pass cause one update.
void UController::updateMenuLater(UMenu* menu) {
    if (!menu) {
        if (!menuBar || menuBar->isUpdatePending()) return;
        menuBar->setUpdatePending(true);
        menusToUpdate.add(menuBar);
        return;
    }
    if (menu->isUpdatePending()) return;
    menu->setUpdatePending(true);
    menusToUpdate.add(menu);
}

void UController::tidyMenuBarLater(UMenuBar* bar) {
    // No pending flag exists for tidying, so the list itself is searched to keep each bar in it
    // once.
    if (bar && !barsToTidy.containsPointer(bar)) barsToTidy.add(bar);
}

// A bar can wait in both lists, and processEvents would call it after its end, so each list is
// cleared until no entry is left.
void UController::menuDestroyed(CmObject* menu) {
    while (menusToUpdate.removeElement(menu)) {
    }
    while (barsToTidy.removeElement(menu)) {
    }
}

// True when nothing holds the mouse or when the window itself does; a view inside the window that
// holds it counts as another holder.
bool UController::isWheelFreeFor(const UWindow* window) const {
    return !mouseCapture || mouseCapture == window;
}

// These pointers hold no reference, so a dying view has to be reported before its memory goes.
// They are only compared by address, and the view's own methods are not called.
void UController::viewDestroyed(UView* view) {
    if (mouseView == view) mouseView = nullptr;
    if (mouseCapture == view) mouseCapture = nullptr;
    // The cursor was chosen for this view, so it goes too, and the arrow shows until another view
    // sets one.
    if (cursorOwner == view) {
        cursorOwner = nullptr;
        releaseObject(cursor);
        cursor = nullptr;
        plat::setArrowCursor();
    }
    if (textEditFocus == view) textEditFocus = nullptr;
    if (progressModalWindow == view) progressModalWindow = nullptr;
    if (focusView == view) focusView = nullptr;
    if (suspendedFocusView == view) suspendedFocusView = nullptr;
    if (activeWindow == view) activeWindow = nullptr;
    idleViews.remove(view);
}

// --- timers and time ---

UTimer* UController::createTimer(CmObject* target, int32 id, uint32 interval) {
    return new UTimer(target, id, interval);
}

void UController::destroyTimer(UTimer* timer) {
    // Asked first, so that a pointer to a timer that has already gone is not released again.
    if (UTimer::isAlive(timer)) timer->release();
}

void UController::dispatchTimer(UTimer* timer) {
    if (!timer || !timer->getTarget()) return;
    FMessage message("Timer");
    // The timer travels in the message, so a target with several timers can tell which one fired.
    message.setObject("Timer", timer, 0);
    timer->getTarget()->notify(&message);
}

uint32 UController::getTicks() {
    return plat::tickMilliseconds();
}

void UController::sleep(int32 milliseconds) {
    FThread::sleep(milliseconds);
}

void UController::sleepUntil(int32 time) {
    // The unsigned difference survives a wrap of the counter: a time of 5 at tick 0xFFFFFFFB
    // leaves 10 milliseconds. A time already past gives zero or less and returns at once.
    const int32 remaining = int32(uint32(time) - getTicks());
    if (remaining > 0) sleep(remaining);
}

// --- windows and activation ---

UView* const UController::kDropFocus = reinterpret_cast<UView*>(-1);
// A marker address and no object: it may be compared, but not called or released.
UCursor* const UController::kCurrentCursor = reinterpret_cast<UCursor*>(-1);

namespace {

UDesktop* desktop() {
    return UDesktop::getDesktop();
}

void hideToolTip() {
    UToolTipCollection::getInstance().hideToolTip();
}

bool isPopupOrFullScreen(const UWindow* window) {
    return window && (window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow"));
}

} // namespace

// Takes over the caller's reference and releases that of the bar it replaces. Null removes the
// bar.
void UController::setMenuBar(UMenuBar* bar) {
    if (bar == menuBar) return;
    const bool hadOne = menuBar != nullptr;
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
    }
    menuBar = bar;
    // A first bar waits until run installs it; a replacement goes in at once, because run may
    // already have done its part.
    if (menuBar && hadOne) menuBar->install(nullptr);
}

void UController::deactivateFrontDocument() {
    if (!desktop()) return;
    if (UWindow* front = desktop()->getFrontDocumentWindow()) {
        front->setHighlighted(false);
        front->focusLost();
    }
}

int32 UController::showFrontWindow(UWindow* window, bool fullScreen) {
    if (!window || !desktop()) return 1;
    hideToolTip();
    // Has to come before addView: afterwards the new window may itself be the front one, and the
    // old one would keep its highlight and focus.
    if (desktop()->getFrontDocumentWindow() != window) deactivateFrontDocument();
    (fullScreen ? desktop()->getFullScreenPlane() : desktop()->getDocumentPlane())->addView(window);
    window->setHighlighted(true);
    return 1;
}

int32 UController::showDocumentWindow(UWindow* window) {
    return showFrontWindow(window, false);
}

int32 UController::showDialog(UWindow* dialog) {
    return showDocumentWindow(dialog);
}

int32 UController::showFullScreenWindow(UWindow* window) {
    return showFrontWindow(window, true);
}

// Panels, like pop-ups, have their own plane, so the front document window keeps its highlight and
// focus.
int32 UController::showPanel(UWindow* panel) {
    if (panel && desktop()) desktop()->getPanelPlane()->addView(panel);
    return 1;
}

int32 UController::showPopup(UWindow* popup) {
    if (popup && desktop()) desktop()->getPopupPlane()->addView(popup);
    return 1;
}

void UController::addDocumentWindow(UWindow* window) {
    if (!window) return;
    mouseCapture = nullptr;
    if (!desktop()) return;
    UWindowPlane* plane = desktop()->getDocumentPlane();
    // Checked so that a window already on the plane is not added a second time.
    if (!plane->containsWindow(window)) plane->addView(window);
    window->setHighlighted(true);
}

void UController::selectWindow(UWindow* window) {
    if (!window || !desktop() || window->isKindOf("UModalDialog")) return;
    // The focus and activation calls below run window code that may close the window; the
    // reference keeps it valid up to the last check.
    window->addRef();
    struct Hold {
        UWindow* window;
        ~Hold() { window->release(); }
    } hold{window};
    if (window->isMinimized()) window->setMinimized(false);
    auto* native = static_cast<plat::WindowRef>(window->getNativeWindow());
    // A panel competes only with other panels: the front document window is neither deactivated
    // nor loses its highlight.
    if (window->isKindOf("UPanel")) {
        UWindow* front = desktop()->getFrontPanel();
        if (front != window) {
            if (front) front->focusLost();
            plat::bringToFront(native);
            desktop()->getPanelPlane()->bringToFront(window);
        }
    } else if (window->isKindOf("UDocWindow") || window->isKindOf("UDialog")) {
        UWindow* front = desktop()->getFrontDocumentWindow();
        if (front != window) {
            if (front) {
                // The old front window is told before the new one, so the two are not active at
                // the same time.
                front->focusLost();
                front->deactivate();
                front->setHighlighted(false);
            }
            plat::selectWindow(native);
            desktop()->getDocumentPlane()->bringToFront(window);
            window->setHighlighted(true);
            window->activate();
        } else if (activeWindow != window) {
            // Already in front but not the active window: only the activation is missing, so the
            // order and the highlight are left alone.
            window->activate();
        }
    }
    // The calls above may have closed the window, and some styles refuse the focus when selected.
    if (!window->isClosed() && !(window->getStyle() & UWindow::kNoFocusOnSelect)) activateFocus(window);
}

void UController::setActiveWindow(UWindow* window, bool state) {
    if (isPopupOrFullScreen(window)) return;
    if (state) {
        activeWindow = window;
        activateFocus(window);
    } else if (!window || activeWindow == window) {
        // Only the active window can withdraw itself, so a late deactivation does not clear its
        // successor. Null clears whichever window is active.
        activeWindow = nullptr;
    }
}

// A modal loop makes the answer true for any window, even null. Otherwise a window is measured
// against the front of its own plane, so a panel and a document window can both be active.
bool UController::isWindowActive(UWindow* window) {
    if (modalLoop) return true;
    if (!window || !desktop()) return false;
    if (window->isKindOf("UPanel")) return desktop()->getFrontPanel() == window;
    if (window->isKindOf("UFullScreenWindow")) return desktop()->getFrontFullScreenWindow() == window;
    return desktop()->getFrontDocumentWindow() == window;
}

int32 UController::windowClosed(UWindow* window) {
    if (!window) return 1;
    // A capture must not outlive the window that holds it, whatever the planes say.
    if (mouseCapture && (mouseCapture == window || mouseCapture->isDescendantOf(window))) mouseCapture = nullptr;
    if (!desktop()) return 1;
    window->focusLost();
    UWindowPlane* plane = desktop()->getPlaneFor(window);
    // A window may sit on another plane than its kind suggests, as runModal puts whatever it is
    // given on the modal plane; then all planes are searched.
    if (!plane->containsWindow(window)) plane = desktop()->findPlaneOf(window);
    if (plane) plane->removeView(window);
    if (progressModalWindow == window) progressModalWindow = nullptr;
    if (!quitConfirmation) {
        // Only noted here: the next idle step activates the window behind, when this one has
        // finished closing. If several close before that, the last plane counts.
        closedPlane = plane;
        if (focusView && (focusView == window || focusView->isDescendantOf(window))) focusView = nullptr;
        if (mouseView && (mouseView == window || mouseView->isDescendantOf(window))) mouseView = nullptr;
    }
    if (activeWindow == window) activeWindow = nullptr;
    return 1;
}

void UController::activateClosedPlane() {
    UWindowPlane* plane = closedPlane;
    // Cleared before the activation, which may close another window and so note a plane of its
    // own.
    closedPlane = nullptr;
    if (!plane) return;
    if (UWindow* front = plane->getFrontWindow()) {
        front->setHighlighted(true);
        front->activate();
    }
}

void UController::setApplicationActive(bool state) {
    // A copy must not switch the program's state, and a repeated state would suspend or resume the
    // focus twice.
    if (instance != this) return;
    if (state == activeFlag) return;
    // The button may be let go over another program, whose events do not come here, so the view
    // gets its exit and release now.
    if (mouseView) {
        UView* view = mouseView;
        view->mouseExited(UPoint());
        view->mouseUp(UPoint());
    }
    activeFlag = state;
    // Panels hide with the application and come back with it.
    plat::setApplicationActive(state);
    if (application) application->setActive(state);
    if (state)
        resumeFocus();
    else
        suspendFocus();
}

// --- focus ---

void UController::setFocus(UView* view) {
    if (!view) return;
    // Tested before any use, as the marker is no object. The focus is simply forgotten, without
    // focusLost or drawing, and the text editor goes with it when it had the focus.
    if (view == kDropFocus) {
        if (textEditFocus && textEditFocus == focusView) textEditFocus = nullptr;
        focusView = nullptr;
        return;
    }
    UWindow* window = view->getWindow();
    if (!window) return;
    // The window remembers the view and activateFocus reads it back from there, so a window
    // selected later gives the focus to the same view.
    window->setFocusView(view);
    activateFocus(window);
}

void UController::activateFocus(UWindow* window) {
    if (!window) return;
    // A window may close while it is told; it stays until this is done.
    window->addRef();
    struct Hold {
        UWindow* window;
        ~Hold() { window->release(); }
    } hold{window};
    window->focusGained();
    if (window->isClosed()) return;
    // Read only after focusGained, which may have chosen another focus view.
    UView* view = window->getFocusView();
    UView* old = focusView;
    if (view) {
        if (view == old) return;
        if (old && old->canReceiveAttachEvents()) {
            // Cleared before the old view is told, so code that runs in its focusLost does not
            // find it as the focus any more.
            focusView = nullptr;
            if (!old->isDrawingSuspended()) old->drawFocus(false);
            old->focusLost();
        }
        focusView = view;
        view->focusGained();
        if (!view->isDrawingSuspended()) view->drawFocus(true);
    } else if (old) {
        // The window has no view for the focus, so the old one has to give it up; else keys would
        // still go to a view of another window.
        focusView = nullptr;
        if (old->canReceiveAttachEvents()) {
            old->drawFocus(false);
            old->focusLost();
        }
    }
}

void UController::suspendFocus() {
    UView* view = focusView;
    suspendedFocusView = view;
    if (!view) return;
    // The window forgets the view as well, so activating the window meanwhile does not bring the
    // focus back early. resumeFocus sets both again.
    if (UWindow* window = view->getWindow()) window->setFocusView(nullptr);
    focusView = nullptr;
    view->drawFocus(false);
    view->focusLost();
}

void UController::resumeFocus() {
    UView* view = suspendedFocusView;
    suspendedFocusView = nullptr;
    if (!view) return;
    focusView = view;
    // A hidden view is not told, yet it becomes the focus again and keeps its place in the window.
    if (view->isVisible()) view->focusGained();
    if (UWindow* window = view->getWindow()) window->setFocusView(view);
    view->drawFocus(true);
}

void UController::setTextEditFocus(UView* editor) {
    if (!editor) {
        // Null means the editor is going: the focus pointers that name it are dropped without
        // calling it, so resumeFocus cannot bring it back.
        CmObject* old = textEditFocus;
        if (old && focusView == old) focusView = nullptr;
        if (old && suspendedFocusView == old) suspendedFocusView = nullptr;
    }
    textEditFocus = editor;
}

void UController::endTextEdit(UWindow* window) {
    auto* editor = static_cast<UView*>(textEditFocus);
    if (!editor) return;
    // With a window given, only an editor in that window is ended; null ends it wherever it is.
    if (window && editor->getWindow() != window) return;
    textEditFocus = nullptr;
    editor->focusLost();
}

// --- modal state ---

bool UController::suspendMouseMoves(bool state) {
    const bool previous = mouseMovesSuspended;
    mouseMovesSuspended = state;
    // Only the change from suspended to free sends a move, since views missed what the pointer did
    // meanwhile. Calling with false when moves are already free sends none.
    if (previous && !state) dispatchMoveAtMouse();
    return previous;
}

void UController::dispatchMoveAtMouse() {
    UPoint where;
    getMousePosition(where);
    dispatchMouseMove(where);
}

void UController::reactivateFront() {
    if (!desktop()) return;
    if (UWindow* front = desktop()->getFrontDocumentWindow()) {
        front->setHighlighted(true);
        if (!isPopupOrFullScreen(front)) setActiveWindow(front, true);
    }
    if (UWindow* panel = desktop()->getFrontPanel()) panel->setHighlighted(true);
}

int32 UController::runModal(UWindow* window) {
    if (!window || !desktop()) return 1;
    // A suspension left on by the caller would keep the modal window from getting its mouse input.
    suspendMouseMoves(false);
    hideToolTip();
    deactivateFrontDocument();
    resetCursor();
    if (UWindow* panel = desktop()->getFrontPanel()) panel->setHighlighted(false);
    if (menuBar) menuBar->setModal(true);
    // Modal windows can nest, and stopModal of an inner one clears modalLoop, so the outer state
    // is kept here and put back after the loop.
    const bool outer = modalLoop;
    // The window may close itself inside the loop but is still used afterwards, up to the release
    // below.
    window->addRef();
    desktop()->getModalPlane()->addView(window);
    window->createNativeWindow();
    window->show();
    dispatchMoveAtMouse();
    // Set before the focus moves, so that isWindowActive already answers true for the window.
    modalLoop = true;
    activateFocus(window);
    if (IController* controller = window->getController()) {
        FMessage message("Window beginModal");
        message.setObject("UWindow", window, 0);
        controller->notify(&message);
    }
    // The loop ends with stopModal, or when the program quits.
    if (void* native = window->getNativeWindow())
        plat::runAppModalLoop(static_cast<plat::WindowRef>(native), [this] { return processEvents(); });
    hideToolTip();
    window->focusLost();
    desktop()->getModalPlane()->removeView(window);
    // After an inner dialog this is true again, and the menu bar stays in its modal state; only
    // the outermost one frees it.
    modalLoop = outer;
    if (!modalLoop && menuBar) menuBar->setModal(false);
    window->release();
    reactivateFront();
    return 1;
}

// Only ends the loop. Taking the window off its plane and waking the front window is left to
// runModal, which continues when the loop returns.
void UController::stopModal(UWindow* dialog) {
    if (!dialog) return;
    if (activeWindow == dialog) activeWindow = nullptr;
    modalLoop = false;
    plat::quitAppModalLoop(static_cast<plat::WindowRef>(dialog->getNativeWindow()));
}

int32 UController::beginProgressModal(UWindow* window) {
    if (window && desktop()) desktop()->getModalPlane()->addView(window);
    // Modal by this pointer alone, with no loop: mouse moves stop, clicks outside the window are
    // swallowed, and keys get no further than the focus, navigation and the front modal window.
    progressModalWindow = window;
    suspendMouseMoves(false);
    hideToolTip();
    resetCursor();
    if (!modalLoop && menuBar) menuBar->setModal(true);
    dispatchMoveAtMouse();
    return 1;
}

void UController::endProgressModal(UWindow* window) {
    // Goes first: while it is set, the move dispatched at the end would be swallowed.
    progressModalWindow = nullptr;
    if (window) {
        hideToolTip();
        window->focusLost();
    }
    if (!modalLoop && menuBar) menuBar->setModal(false);
    reactivateFront();
    if (window && desktop()) desktop()->getModalPlane()->removeView(window);
    dispatchMoveAtMouse();
}

int32 UController::beginProgress(const char* text) {
    // One progress window at a time: a second request gets 4, success gives 0.
    if (progressWindow) return 4;
    progressCancelled = false;
    const char* title = UTranslator::translate("Application Disabled");
    // The dialog gets the address of the flag that runIdle looks at after each pass, which is how
    // a cancel ends the progress.
    auto* dialog = new UProgressDialog(title, &progressCancelled, 4);
    dialog->setText(text ? text : title);
    dialog->show();
    progressWindow = dialog;
    return 0;
}

int32 UController::showProgressWindow(FUnknown* object) {
    if (progressWindow) return 4;
    CmObject* behind = object ? CmObject::fromUnknown(object) : nullptr;
    // Only a UWindow can serve; null or any other object gives 2.
    if (!behind || !behind->isKindOf("UWindow")) return 2;
    auto* window = static_cast<UWindow*>(behind);
    window->addRef();
    window->show();
    beginProgressModal(window);
    progressWindow = window;
    return 0;
}

int32 UController::endProgress() {
    CmObject* window = progressWindow;
    if (!window) return 4;
    // Cleared before closing, so a call that comes in while the window closes gets 4 and does not
    // close it twice.
    progressWindow = nullptr;
    if (window->isKindOf("UProgressDialog")) {
        // Closing releases the dialog.
        static_cast<UProgressDialog*>(window)->close();
        progressCancelled = false;
    } else {
        auto* progress = static_cast<UWindow*>(window);
        endProgressModal(progress);
        // close gives back the reference showProgressWindow took.
        progress->close();
    }
    return 0;
}

// --- cursors ---

bool UController::setCursor(UCursor* newCursor, UView* owner) {
    // The caller hands over one reference, and each way out either keeps it in cursor or drops it.
    // The marker is no object and must be left out.
    auto drop = [](UCursor* c) {
        if (c && c != kCurrentCursor) c->release();
    };
    // A cursor owned by the desktop wins over those of views, which count as set but are not
    // shown.
    if (newCursor && owner && desktop() && cursorOwner == desktop()) {
        drop(newCursor);
        return true;
    }
    if (waitCursor) {
        if (newCursor == kCurrentCursor) {
            // Switched off first, because setWaitCursor does nothing when the state is unchanged;
            // this way the watch is put up again.
            waitCursor = false;
            setWaitCursor(true);
        } else {
            drop(newCursor);
        }
        return true;
    }
    // The same cursor for the same owner is already held, so the second reference handed over is
    // surplus.
    if (newCursor == cursor && owner == cursorOwner && newCursor != kCurrentCursor) {
        drop(newCursor);
        return true;
    }
    if (!newCursor) {
        plat::setArrowCursor();
        releaseObject(cursor);
        cursor = nullptr;
        cursorOwner = owner;
        return true;
    }
    if (newCursor == kCurrentCursor) {
        if (!cursor || !cursor->showNow()) plat::setArrowCursor();
        return true;
    }
    if (!newCursor->isThemeCursor() && !newCursor->hasHandle()) {
        // Nobody keeps the reference handed over.
        newCursor->release();
        return false;
    }
    newCursor->showNow();
    // Released after the new one is shown. If the same cursor came with another owner, this drops
    // one of its two references and the other stays.
    releaseObject(cursor);
    cursor = newCursor;
    cursorOwner = owner;
    return true;
}

void UController::setWaitCursor(bool state) {
    if (state == waitCursor) return;
    waitCursor = state;
    constexpr uint32 kWatchTheme = 7;
    // The normal cursor stays in its member while the wait cursor shows, so it can return at the
    // end without its owner setting it again.
    if (state)
        plat::setThemeCursor(kWatchTheme);
    else if (!cursor || !cursor->showNow())
        plat::setArrowCursor();
}

void UController::showCursor(bool state) {
    cursorShown = state;
    if (state)
        plat::showCursor();
    else
        plat::hideCursor();
}

// --- input dispatch ---

void UController::trackToolTip(UWindow* window, const UPoint& where) {
    if (!showToolTips || !isWindowActive(window)) return;
    UPoint inWindow(where);
    UToolTipCollection::getInstance().mouseMoved(window, window->globalToLocal(inWindow));
}

// A view becomes the mouse view only by accepting the entry; a refusal lets the search go on.
bool UController::mouseViewEntered(UView* view, const UPoint& where) {
    if (!view->mouseEntered(where)) return false;
    mouseView = view;
    return true;
}

bool UController::dispatchMouseMove(const UPoint& where) {
    // While held back, a move counts as handled and changes nothing, so the mouse view stays as it
    // was.
    if (mouseMovesSuspended || waitCursor || progressModalWindow) return true;
    UDesktop* d = desktop();
    if (!d) return false;
    // A modal window gets the moves wherever the pointer is, so windows behind it do not react.
    UWindow* target = d->getFrontModalWindow();
    if (!target) target = d->findWindowAt(where);
    if (mouseView && mouseView->isVisible()) {
        UView* view = mouseView;
        UPoint local(where);
        view->globalToLocal(local);
        URect visible;
        // Measured against the visible part, so a view scrolled partly out of sight does not hold
        // the mouse there.
        const bool inside = view->getVisibleRect(visible) && visible.pointInside(local);
        if (inside && view->getWindow() == target) {
            trackToolTip(target, where);
            if (view->mouseMoved(local)) return true;
        } else {
            hideToolTip();
            // A view that refuses the exit but takes the move uses up this event. It stops being
            // the mouse view all the same, so the next move starts a new search.
            if (!view->mouseExited(local) && view->mouseMoved(local)) {
                if (cursorOwner == view) resetCursor();
                mouseView = nullptr;
                return true;
            }
            if (cursorOwner == view) resetCursor();
            mouseView = nullptr;
        }
    } else {
        mouseView = nullptr;
    }
    if (!target || target->isDisabled()) return false;
    // Reached when the view is still under the pointer but did not take the move: it remains the
    // mouse view and no search begins.
    if (mouseView && mouseView->getWindow() == target) return true;
    UPoint local(where);
    target->globalToLocal(local);
    trackToolTip(target, where);
    if (!mouseViewEntered(target, local)) {
        // The children drawn on top first; a child with children is searched alone.
        UView* container = target;
        UPoint p(local);
        bool accepted = false;
        for (bool descended = true; descended && !accepted;) {
            descended = false;
            // The last child is drawn on top, so the walk runs backwards and the topmost hit comes
            // first.
            for (UView* child = container->getLastChild(); child; child = container->getPreviousChild(child)) {
                if (!child->isShown() || child->isDisabled() || !child->getFrame().pointInside(p)) continue;
                UPoint inner(p);
                child->parentToLocal(inner);
                if (mouseViewEntered(child, inner)) {
                    accepted = true;
                } else if (child->countChildren() > 0) {
                    // The child refused, but one of its own children may accept: the search goes
                    // on inside it with the point in its coordinates.
                    container = child;
                    p = inner;
                    descended = true;
                }
                // Only the topmost child under the point counts; siblings it covers are not asked,
                // even when it refuses.
                break;
            }
        }
        if (!accepted) {
            // One less than the size each way: a window of 200 by 100 is tested up to 199 and 99
            // at most, so the cursor is left alone at the far edge.
            URect inner(0, 0, target->getWidth() - 1, target->getHeight() - 1);
            if (inner.pointInside(local)) resetCursor();
        }
    }
    return true;
}

bool UController::dispatchMouseDown(const UPoint& where) {
    // Stored even when the press is swallowed, so the idle step does not report the way to this
    // point as a move.
    lastMousePosition = where;
    if (mouseMovesSuspended) return true;
    hideToolTip();
    UDesktop* d = desktop();
    UWindow* window = d ? d->findWindowAt(where) : nullptr;
    if (!window) return true;
    UWindow* modal = d->getFrontModalWindow();
    // A press outside the modal or progress window is swallowed: it neither selects the window nor
    // reaches it.
    if ((modal && modal != window) || (progressModalWindow && progressModalWindow != window)) return true;
    // Selected first, so the window is in front and has its focus when it handles the press.
    if (!isWindowActive(window)) selectWindow(window);
    UPoint local(where);
    window->globalToLocal(local);
    return window->mouseDown(local);
}

bool UController::dispatchMouseUp(const UPoint& where) {
    if (mouseMovesSuspended) return true;
    UDesktop* d = desktop();
    UWindow* window = d ? d->findWindowAt(where) : nullptr;
    if (!window || (progressModalWindow && progressModalWindow != window)) return true;
    UPoint local(where);
    window->globalToLocal(local);
    return window->mouseUp(local);
}

namespace {

bool isBareModifier(const UKeyCode& key) {
    // Relies on the modifier keys having adjacent key codes from kShiftKey to kOptionKey; a key
    // that carries a character is no bare modifier.
    return key.character == 0 && key.virtualKey >= UKeyCode::kShiftKey && key.virtualKey <= UKeyCode::kOptionKey;
}

// The view under the mouse in the front document window and each parent up to the window.
template <class Call> bool offerUnderMouse(UController& controller, Call call) {
    UDesktop* d = UDesktop::getDesktop();
    UWindow* front = d ? d->getFrontDocumentWindow() : nullptr;
    if (!front) return false;
    UPoint where(controller.getLastMousePosition());
    front->globalToLocal(where);
    for (UView* view = front->findViewAt(where, true); view; view = view->getParent()) {
        if (call(view)) return true;
        if (view == front) break;
    }
    return false;
}

} // namespace

// The first taker ends the search: views under the mouse for a bare modifier, the focus,
// navigation, the front modal window, the front document window and its menu shortcuts, the
// full-screen window, the application, and then key commands.
bool UController::dispatchKeyDown(const UKeyCode& key) {
    auto down = [&key](UView* view) { return view && view->keyDown(key); };
    if (isBareModifier(key) && offerUnderMouse(*this, down)) return true;
    if (down(focusView)) return true;
    if (navigateKey(key)) return true;
    UDesktop* d = desktop();
    if (d && down(d->getFrontModalWindow())) return true;
    // The key is swallowed, so no document window, menu shortcut or command answers while progress
    // is shown.
    if (progressModalWindow) return true;
    // In a modal loop only the application is still asked; windows, shortcuts and commands behind
    // the dialog stay quiet.
    if (modalLoop) return application && application->handleKey(key);
    if (d) {
        if (UWindow* front = d->getFrontDocumentWindow()) {
            if (front->keyDown(key)) return true;
            if (UMenuBar* bar = front->getMenuBar(); bar && bar->performShortcut(key)) return true;
        }
        if (down(d->getFrontFullScreenWindow())) return true;
    }
    if (application && application->handleKey(key)) return true;
    // Key commands come last: a text field or list with the focus takes its typed keys first.
    return GCommandManager::global().performKey(key);
}

bool UController::dispatchKeyUp(const UKeyCode& key) {
    auto up = [&key](UView* view) { return view && view->keyUp(key); };
    if (isBareModifier(key) && offerUnderMouse(*this, up)) return true;
    if (up(focusView)) return true;
    UDesktop* d = desktop();
    // A release goes to fewer places than a press: shortcuts, navigation and commands act on the
    // press alone.
    return d && (up(d->getFrontModalWindow()) || up(d->getFrontDocumentWindow()));
}

bool UController::navigateKey(const UKeyCode& key) {
    enum : uint8 { kTab = 2, kLeft = 11, kUp = 12, kRight = 13, kDown = 14, kPageUp = 15, kPageDown = 16 };
    // Shift is allowed, since it turns Tab around; with any other modifier the key is left for
    // shortcuts and commands.
    if (key.modifiers & (UKeyCode::kOption | UKeyCode::kCommand | UKeyCode::kControl)) return false;
    const uint8 k = key.virtualKey;
    // Keys that lead out of a text field go to the editor's parent first, which may step to
    // another row or field itself before the focus moves.
    if (focusView && focusView == textEditFocus &&
        (k == kTab || k == kUp || k == kDown || k == kPageUp || k == kPageDown))
        if (UView* parent = focusView->getParent(); parent && parent->keyDown(key)) return true;
    if (k == kTab) return moveFocus(!(key.modifiers & UKeyCode::kShift), false);
    // Arrows move only among controls with the same parent, while Tab may travel through the whole
    // window.
    if (k == kLeft || k == kRight) return moveFocus(k == kRight, true);
    return false;
}

namespace {

// Depth first, descendants before the view itself; skip views up to and including after.
UView* searchFocus(UView* root, bool forward, bool includeRoot) {
    // In a window with a group of a and b followed by c, forward finds a and backward finds c, if
    // all three are focusable.
    for (UView* child = forward ? root->getFirstChild() : root->getLastChild(); child;
         child = forward ? root->getNextChild(child) : root->getPreviousChild(child))
        if (UView* found = searchFocus(child, forward, true)) return found;
    return includeRoot && root->isFocusable() ? root : nullptr;
}

// The views after (or before) current among its siblings in parent.
UView* searchSiblings(UView* parent, UView* current, bool forward) {
    // Starts beside current, so neither it nor its children can be found again here.
    for (UView* child = forward ? parent->getNextChild(current) : parent->getPreviousChild(current); child;
         child = forward ? parent->getNextChild(child) : parent->getPreviousChild(child))
        if (UView* found = searchFocus(child, forward, true)) return found;
    return nullptr;
}

} // namespace

bool UController::moveFocus(bool forward, bool controlsOnly) {
    UView* current = focusView;
    UDesktop* d = desktop();
    if (!current) {
        UWindow* window = d ? d->getFrontModalWindow() : nullptr;
        if (!window && d) window = d->getFrontDocumentWindow();
        if (!window || controlsOnly) return false;
        // With no focus yet, Tab picks the first view of the front window, or the last with Shift.
        // The key counts as used even when there is none.
        if (UView* found = searchFocus(window, forward, false)) setFocus(found);
        return true;
    }
    if (controlsOnly && !current->isKindOf("UControl")) return false;
    UView* found = nullptr;
    for (UView* ancestor = current->getParent(); ancestor && !found; ancestor = ancestor->getParent()) {
        IKeyboardNavigation* navigation = nullptr;
        if (ancestor->queryInterface(kKeyboardNavigationIID.getData(), reinterpret_cast<void**>(&navigation)) ==
                kResultOk &&
            navigation) {
            found = navigation->getNextFocusView(current, forward);
            navigation->release();
            // The nearest ancestor with this interface is the only one asked; if it names no view,
            // the search by tree order below takes over.
            if (!found) break;
            break;
        }
    }
    if (!found) {
        UView* from = current;
        // Looks beside the view, then beside its parent, and so on up to the window. For controls
        // it ends after the first level.
        for (UView* parent = current->getParent(); parent && !found; from = parent, parent = parent->getParent()) {
            found = searchSiblings(parent, from, forward);
            if (controlsOnly || parent->isKindOf("UWindow")) break;
        }
    }
    if (!found) {
        UView* root = controlsOnly ? current->getParent() : current->getWindow();
        // Nothing further on, so it wraps around: with a, b, c and the focus on c, going forward
        // finds a.
        if (root) found = searchFocus(root, forward, false);
        if (!found) return false;
    }
    // The wrap came back to the only candidate; false lets the key go on to the next receiver.
    if (found == current) return false;
    setFocus(found);
    return true;
}

// --- mouse and modifier queries ---

void UController::getMousePosition(UPoint& out) {
    // Reading also stores, so an idle step right after this finds no difference and sends no move.
    // Without a handler the last known position is given.
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance())
        lastMousePosition = handler->readMousePosition();
    out = lastMousePosition;
}

void UController::setMousePosition(const UPoint& where) {
    plat::warpPointer(where.x, where.y);
    // Stored along with the jump, so the idle step does not report it as a move of the user.
    lastMousePosition = where;
}

int32 UController::getButtonState() {
    const uint32 buttons = plat::currentButtons();
    // The platform's bits run left, right, middle, so they are mapped one by one: a state of 5 is
    // left and middle.
    return ((buttons & 1) ? kLeftButton : 0) | ((buttons & 4) ? kMiddleButton : 0) | ((buttons & 2) ? kRightButton : 0);
}

int32 UController::updateModifiers() {
    const uint32 keys = plat::currentModifiers();
    // Built anew each time, so a key let go since the last call drops out.
    modifiers = 0;
    if (keys & plat::kModCommand) modifiers |= UKeyCode::kCommand;
    if (keys & plat::kModShift) modifiers |= UKeyCode::kShift;
    if (keys & plat::kModOption) modifiers |= UKeyCode::kOption;
    if (keys & plat::kModControl) modifiers |= UKeyCode::kControl;
    return modifiers;
}

namespace {

struct ModifierName {
    int32 bit;
    const char* name;
};
// The order of the text form.
constexpr ModifierName kModifierNames[] = {{UKeyCode::kShift, "Shift"},
                                           {UKeyCode::kCommand, "Command"},
                                           {UKeyCode::kOption, "Option"},
                                           {UKeyCode::kControl, "Control"}};
// The words parseModifiers looks for.
constexpr ModifierName kModifierWords[] = {{UKeyCode::kShift, "Shift"},     {UKeyCode::kOption, "Alt"},
                                           {UKeyCode::kOption, "Option"},   {UKeyCode::kCommand, "Ctrl"},
                                           {UKeyCode::kCommand, "Command"}, {UKeyCode::kControl, "Meta"},
                                           {UKeyCode::kControl, "Control"}};

} // namespace

int32 UController::parseModifiers(const char* text) {
    if (!text) return 0;
    int32 bits = 0;
    // A plain, case-sensitive search for each word, wherever it stands: "Ctrl+Alt" gives kCommand
    // and kOption, and "Meta" gives kControl. Unknown words are ignored.
    for (const ModifierName& word : kModifierWords)
        if (std::strstr(text, word.name)) bits |= word.bit;
    return bits;
}

const char* UController::getModifierText(int32 bits) {
    // One buffer for all calls: the returned text holds until the next call, so a caller that
    // needs it longer has to copy it. The string is never deleted, so it still works while the
    // program ends.
    static std::string* text = new std::string;
    text->clear();
    for (const ModifierName& entry : kModifierNames) {
        if (!(bits & entry.bit)) continue;
        if (!text->empty()) *text += "+";
        *text += entry.name;
    }
    return text->c_str();
}

// --- system services ---

bool UController::nativeDialog = false;

namespace {

struct BaseFolders {
    FNPath contents{FPath::kFolder};
    FNPath preferences{FPath::kFolder};
    FNPath temporary{FPath::kFolder};
    FNPath reserved{FPath::kFolder};
    std::string bundleName;
    std::string companyName = "Morvantic";
};

std::atomic<BaseFolders*> folderState{nullptr};

BaseFolders& baseFolders() {
    // Kept apart from the controller, so the folder getters need no instance. Until platformInit
    // fills them in, the paths are as BaseFolders starts out.
    return plat::moduleSingleton(folderState);
}

void setFolder(FNPath& path, const std::string& folder) {
    // A folder the platform cannot name leaves the path as it was.
    if (!folder.empty()) path.setNativePath(folder.c_str());
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr uint32 kCoreClass = plat::fourCharCode("aevt");

} // namespace

bool UController::platformInit() {
    BaseFolders& folders = baseFolders();
    if (mode != kPluginMode) plat::setArrowCursor();
    // The preferences folder takes the application's name, made valid as a file name.
    if (UApplication* app = UApplication::getApplication(); app && app->getName()[0]) {
        FTypes::String name(app->getName());
        FNFileSystem::getNative().makeValidName(name, '_');
        // Has to come before the folder is asked for, because the answer depends on this name.
        plat::setApplicationName(name.str());
        setFolder(folders.preferences, plat::getSpecialFolder(plat::kPreferencesSpecialFolder, true));
    } else {
        setFolder(folders.preferences, plat::getBaseFolder(plat::kPreferencesFolder));
    }
    const std::string contents = plat::getBaseFolder(plat::kContentsFolder);
    setFolder(folders.contents, contents);
    // The bundle is the folder that holds Contents.
    const size_t slash = contents.find_last_of('/');
    // From "/Applications/Tool.app/Contents" the part before the last slash ends in "Tool.app". A
    // slash at position 0 would leave nothing, so it is excluded.
    if (slash != std::string::npos && slash > 0) folders.bundleName = lastComponent(contents.substr(0, slash));
    setFolder(folders.temporary, plat::getBaseFolder(plat::kTemporaryFolder));
    // The bundle's resource map becomes the file of resource lookups; a plug-in keeps the one it
    // has when its bundle has none.
    // A plug-in that waits on another program's dialog lets its host draw its windows meanwhile.
    if (mode == kPluginMode)
        plat::setWaitHook([] {
            // Looked up at each call and not captured, since the hook may outlast the application
            // object.
            if (UApplication* application = UApplication::getApplication())
                if (application->isKindOf(UPluginApplication::kClassName))
                    static_cast<UPluginApplication*>(application)->eventPumped();
        });
    const int16 resourceMap = plat::openResourceMap(plat::resourcesFolder());
    // An application takes the result even when it is negative, unlike a plug-in; only a positive
    // one is also made the current resource file.
    if (mode != kPluginMode || resourceMap >= 0) {
        UResource::setProgramResourceFile(resourceMap);
        if (resourceMap > 0) plat::useResourceFile(resourceMap);
    }
    // Worked out now that the bundle (its resources folder) is known; it stays for the process.
    ULanguage::get().getPreferredLanguage();
    if (mode != kPluginMode) {
        // The constructor turns this failure into quitFlag, so an application without its event
        // handlers does not enter its loop.
        if (installAppleEventHandlers() != 0) return false;
        plat::installQuitSignals();
    }
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->installApplicationHandlers();
    return true;
}

// The caller owns the returned path. Kinds 1 to 4 are the controller's own folders, later ones are
// passed to the platform; a kind out of range or a folder without a path gives null.
FNPath* UController::getFolder(int32 kind, bool) {
    BaseFolders& folders = baseFolders();
    switch (kind) {
    case 1:
        return new FNPath(folders.contents);
    case 2:
        return new FNPath(folders.reserved);
    case 3:
        return new FNPath(folders.temporary);
    case 4:
        return new FNPath(folders.preferences);
    default:
        break;
    }
    if (kind < plat::kUserFolder || kind > plat::kPicturesFolder) return nullptr;
    const std::string folder = plat::getSpecialFolder(kind, true);
    return folder.empty() ? nullptr : new FNPath(folder.c_str(), FPath::kFolder);
}

const FNPath& UController::getContentsPath() {
    return baseFolders().contents;
}
const FNPath& UController::getPreferencesPath() {
    return baseFolders().preferences;
}
const FNPath& UController::getTempPath() {
    return baseFolders().temporary;
}
const FNPath& UController::getReservedPath() {
    return baseFolders().reserved;
}
const char* UController::getBundleName() {
    return baseFolders().bundleName.c_str();
}
const char* UController::getApplicationName() const {
    return application ? application->getName() : "";
}
const char* UController::getCompanyName() {
    // Points into the stored string, so it holds only until the next setCompanyName.
    return baseFolders().companyName.c_str();
}
void UController::setCompanyName(const char* name) {
    baseFolders().companyName = name ? name : "";
}

bool UController::getUserName(std::string& out) {
    // The full name of the password entry, else the login name.
    if (const passwd* entry = ::getpwuid(::getuid())) {
        std::string gecos = entry->pw_gecos ? entry->pw_gecos : "";
        // Keeps the part before the first comma: "Full Name,Room 4" gives "Full Name". Without a
        // comma find returns npos and the whole text stays.
        gecos = gecos.substr(0, gecos.find(','));
        out = gecos.empty() ? (entry->pw_name ? entry->pw_name : "") : gecos;
        return !out.empty();
    }
    return false;
}

bool UController::getMachineName(std::string& out) {
    char name[256] = {};
    // One byte less than the zero-filled buffer is offered, so the name is terminated even if it
    // had to be cut.
    if (::gethostname(name, sizeof(name) - 1) != 0 || !name[0]) return false;
    out = name;
    return true;
}

// Posted and not called directly: the receiver is notified when messages are next dispatched, so
// no alert comes up inside the caller. Without a receiver or messenger the text is dropped.
void UController::postNotification(CmObject* receiver, const char* text) {
    FMessenger* messenger = FMessenger::instance;
    if (!receiver || !messenger) return;
    auto* message = new FMessage("Notification");
    message->setObject("Text", new CmString(text ? text : ""), 1);
    messenger->post(receiver, message);
}

int32 UController::installAppleEventHandlers() {
    struct Entry {
        uint32 id;
        plat::CoreEventHandler handler;
    };
    const Entry entries[] = {
        {plat::fourCharCode("pref"),
         [](const plat::CoreEvent&) {
             // Performed also when no menu item registered the command: the application answers it.
             GCommandManager::global().performCommand("File", "Preferences");
             return 0;
         }},
        {plat::fourCharCode("oapp"), [](const plat::CoreEvent&) { return 0; }},
        {plat::fourCharCode("odoc"),
         [this](const plat::CoreEvent& e) { return openDocumentsEvent(e.items, e.hasList, e.missingRequired); }},
        {plat::fourCharCode("pdoc"),
         [this](const plat::CoreEvent& e) { return openDocumentsEvent(e.items, e.hasList, e.missingRequired); }},
        {plat::fourCharCode("quit"), [this](const plat::CoreEvent&) { return quitEvent(); }},
        {plat::fourCharCode("cnfg"),
         [](const plat::CoreEvent&) {
             if (UDesktop* d = UDesktop::getDesktop()) {
                 d->screenChanged();
                 UDesktop::getBounds();
             }
             return 0;
         }},
    };
    // The first error ends the round and is returned; platformInit then reports failure.
    for (const Entry& entry : entries)
        if (const int32 error = plat::installCoreEventHandler(kCoreClass, entry.id, entry.handler)) return error;
    return 0;
}

int32 UController::openDocumentsEvent(const std::vector<std::string>& items, bool hasList, bool missingRequired) {
    // An event without its list, or with a required part left over, is passed back as not handled.
    if (!hasList || missingRequired) return plat::kErrEventNotHandled;
    // Up to the first item that cannot be read.
    for (const std::string& item : items) {
        if (item.empty()) break;
        addPendingDocument(new FNPath(item.c_str(), FPath::kFile));
    }
    // Opened at once when an application is running and no native dialog is up; otherwise the
    // paths stay in the list for run or the next event.
    if (!nativeDialog && application && pendingDocuments) {
        CmLinkedList* documents = pendingDocuments;
        pendingDocuments = nullptr;
        application->openDocuments(documents);
        documents->release();
    }
    return 0;
}

void UController::deliverSystemRequests() {
    // A quit signal and a display change arrive as the events the system would send, through
    // the application's event handlers like any other.
    plat::CoreEvent event;
    // One event record serves both requests, since they share the class and differ only in the id.
    event.eventClass = kCoreClass;
    if (plat::takeQuitRequest()) {
        event.eventID = plat::fourCharCode("quit");
        plat::applicationTarget().send(*plat::makeAppleEvent(event));
    }
    if (plat::takeScreenChange()) {
        event.eventID = plat::fourCharCode("cnfg");
        plat::applicationTarget().send(*plat::makeAppleEvent(event));
    }
}

// Only raises the flag: closing the windows is left to run, after its current pass. A refusal by
// the application is answered as cancelled by the user and leaves the flag alone.
int32 UController::quitEvent() {
    if (application && !application->canQuit()) {
        plat::quitRefused();
        return plat::kErrUserCanceled;
    }
    quitFlag = true;
    return 0;
}
