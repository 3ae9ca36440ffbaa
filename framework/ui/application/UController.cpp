#include "framework/ui/application/UController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FScopedLock.h"
#include "framework/foundation/FTerminator.h"
#include "framework/foundation/FThread.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"

#include <atomic>
#include <pthread.h>

CM_IMPLEMENT_CLASS(UController, CmObject, 0)

UController* UController::instance = nullptr;
int32 UController::nextIdleTime = 0;
int32 UController::otherExceptionCount = 0;
CmLinkedList* UController::pendingDocuments = nullptr;

namespace {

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
    return controller ? static_cast<IPlatform2*>(controller) : nullptr;
}

void registerPlatformInterface() {
    FHostClasses::registerClass(IPlatform::iid.getData(), createPlatformInterface);
}
void registerPlatform2Interface() {
    FHostClasses::registerClass(IPlatform2::iid.getData(), createPlatformInterface);
}

const bool hooksAdded = [] {
    FHostClasses::addRegistrationHook(registerPlatformInterface);
    FHostClasses::addRegistrationHook(registerPlatform2Interface);
    return true;
}();

} // namespace

UController::UController(int32 mode) : mode(mode) {
    (void)hooksAdded;
    instance = this;
    mainThread.store(pthread_self(), std::memory_order_relaxed);
    idleLock = new FLock("UController idle");
    releaseLock = new FLock("UController release");
    UDesktop::setDesktop(new UDesktop);
    if (!platformInit()) {
        quitFlag = true;
        FPreInitializer::clearList();
        FInitializer::clearList();
        FPostInitializer::clearList();
        FTerminator::clearList();
    }
    UColorSpace::setGlobal(new UColorSpace);
    releaseList.setOwnership(CmContainer::kOwning);
}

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
      cursorShown(other.cursorShown) {
    // The release list and the cursor hold references: a copy must not release them twice.
    releaseList.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.idleHandlers.getCount(); i++)
        idleHandlers.add(const_cast<CmTArray<IIdleHandler*>&>(other.idleHandlers).at(i));
}

UController::~UController() {
    releaseObject(cursor);
    cursor = nullptr;
    FTerminator::runAll();
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
        menuBar = nullptr;
    }
    uninstallEventHandlers();
    if (UDesktop* desktop = UDesktop::getDesktop()) {
        UDesktop::setDesktop(nullptr);
        desktop->release();
    }
    if (UColorSpace* space = UColorSpace::getGlobal()) {
        UColorSpace::setGlobal(nullptr);
        space->release();
    }
    emptyReleaseList();
    delete idleLock;
    delete releaseLock;
    // A global pointer that outlives its object would be called by every view and timer still about.
    if (instance == this) instance = nullptr;
}

bool UController::platformInit() {
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->installApplicationHandlers();
    return true;
}

int32 UController::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IPlatform::iid == iid || IPlatform2::iid == iid) {
        *obj = static_cast<IPlatform2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

int32 UController::notify(FMessage* message) {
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
        step();
    } catch (const FException& exception) {
        UAlert::inform(exception.getText(), nullptr, nullptr, nullptr, nullptr);
        mouseMovesSuspended = false;
    } catch (...) {
        // A program in an unknown state: warn, but not without end.
        if (otherExceptionCount < kMaxUnknownExceptionAlerts) {
            otherExceptionCount++;
            UAlert::inform(UTranslator::translate(kUnknownExceptionText), nullptr, nullptr, nullptr, nullptr);
        }
        mouseMovesSuspended = false;
    }
}

bool UController::processEvents() {
    runGuarded([this] {
        if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->dispatchNextEvent();
        deliverDeferredChanges();
        dispatchMessages();
        deliverDeferredChanges();
        while (!menusToUpdate.isEmpty())
            if (CmObject* menu = menusToUpdate.removeFirst()) static_cast<UMenu*>(menu)->performPendingUpdate();
    });
    return !quitFlag;
}

bool UController::processPendingEvents() {
    if (hasPendingEvents()) return processEvents();
    dispatchMessages();
    deliverDeferredChanges();
    return true;
}

void UController::flushEvents() {
    if (flushBlocked) return;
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
        pendingDocuments = nullptr;
        documents->setOwnership(CmContainer::kOwning);
        if (application) application->openDocuments(documents);
        documents->release();
    }
    while (!quitFlag) {
        while (processEvents()) {
        }
        if (quitConfirmation) continue;
        if (application && !application->canQuit()) {
            quitFlag = false;
            continue;
        }
        quitConfirmation = true;
        UDesktop* desktop = UDesktop::getDesktop();
        quitFlag = desktop ? desktop->closeAll() : true;
        quitConfirmation = false;
    }
    UToolTipCollection::getInstance().hideToolTip();
    emptyReleaseList();
    if (menuBar) menuBar->uninstall();
}

int32 UController::uninstallEventHandlers() {
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->removeApplicationHandlers();
    return 1;
}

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
    const bool previous = idleBusy;
    idleBusy = state;
    return previous;
}

int32 UController::runIdle(bool) {
    if (idleBusy) return 1;
    const int32 now = int32(getTicks());
    const int32 ahead = int32(uint32(nextIdleTime) - uint32(now));
    if (ahead > 5) {
        // Far ahead: the clock jumped back or we slept; forget the due time.
        if (ahead > 10) nextIdleTime = 0;
        return 1;
    }
    nextIdleTime = int32(uint32(now) + 10);
    // What a receiver throws is shown like what a pass throws, and leaves the step usable.
    runGuarded([this, now] {
        if (!mouseMovesSuspended && !progressWindow && !waitCursor) dispatchIdleMouseMove();
        idleBusy = true;
        struct ClearBusy {
            bool& busy;
            ~ClearBusy() { busy = false; }
        } clearBusy{idleBusy};
        for (int32 i = 0; i < idleViews.getCount(); i++)
            if (CmObject* view = idleViews.at(i)) static_cast<UView*>(view)->idle(now);
        callIdleReceiversAndHandlers(now);
        emptyReleaseList();
    });
    runGuarded([this] {
        dispatchMessages();
        deliverDeferredChanges();
        emptyReleaseList();
        if (progressUp && instance) {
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
    lastMousePosition = where;
}

void UController::callIdleReceiversAndHandlers(int32 now) {
    FScopedLock guard(*idleLock);
    idleHandlersRunning = true;
    struct ClearRunning {
        bool& running;
        ~ClearRunning() { running = false; }
    } clearRunning{idleHandlersRunning};
    if (!idleReceivers.isEmpty()) {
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
            if (releaseList.isEmpty()) return;
            while (CmObject* object = releaseList.removeFirst())
                taken.add(object);
        }
        taken.setOwnership(CmContainer::kOwning);
        taken.removeAll();
    }
}

int32 UController::idle() {
    runIdle(false);
    const uint32 keys = plat::currentModifiers();
    modifiers = 0;
    if (keys & plat::kModCommand) modifiers |= 4;
    if (keys & plat::kModShift) modifiers |= 1;
    if (keys & plat::kModOption) modifiers |= 2;
    if (keys & plat::kModControl) modifiers |= 8;
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) handler->pumpPaintEvents();
    return 1;
}

// --- receivers, handlers, deferred work ---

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
    return idleHandlers.remove(handler) ? kResultOk : kInvalidArgument;
}

void UController::setViewWantsIdle(UView* view, bool state) {
    if (state)
        idleViews.add(view);
    else
        idleViews.remove(view);
}

void UController::releaseLater(CmObject* object) {
    if (!object) return;
    FScopedLock guard(*releaseLock);
    releaseList.add(object);
}

int32 UController::countReleaseList() const {
    FScopedLock guard(*releaseLock);
    return releaseList.getCount();
}

void UController::updateMenuLater(UMenu* menu) {
    if (!menu) menu = menuBar;
    if (!menu || menu->isUpdatePending()) return;
    menu->setUpdatePending(true);
    menusToUpdate.add(menu);
}

void UController::viewDestroyed(UView* view) {
    if (mouseView == view) mouseView = nullptr;
    if (cursorOwner == view) {
        cursorOwner = nullptr;
        releaseObject(cursor);
        cursor = nullptr;
    }
    if (focusView == view) focusView = nullptr;
    if (suspendedFocusView == view) suspendedFocusView = nullptr;
    if (activeWindow == view) activeWindow = nullptr;
    idleViews.remove(view);
}

// --- timers and time ---

UTimer* UController::createTimer(CmObject* target, int32 id, int32 interval) {
    return new UTimer(target, id, interval);
}

void UController::destroyTimer(UTimer* timer) {
    releaseObject(timer);
}

void UController::timerFired(UTimer* timer) {
    if (!timer || !timer->getTarget()) return;
    FMessage message("Timer");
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
    const int32 remaining = int32(uint32(time) - getTicks());
    if (remaining > 0) sleep(remaining);
}
