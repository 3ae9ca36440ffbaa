#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTArray.h"
#include "framework/ui/application/IPlatform.h"
#include "framework/ui/drawing/UPoint.h"

class FLock;
class FMessage;
class UApplication;
class UKeyCode;
class UMenu;
class UMenuBar;
class UTimer;
class UView;
class UWindow;

// The platform controller, one per process: runs the event loop and the idle step that drives
// idle views, idle receivers ("Idle"), idle handlers, the release list, posted messages and
// deferred changes; turns timer ticks into "Timer" messages; measures time; holds the quit
// flag and the input state the event layer reads. Components reach it through IPlatform2.
class UController : public CmObject, public IPlatform2 {
    CM_DECLARE_CLASS(UController, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UController)
public:
    enum : int32 { kPluginMode = 3 };
    enum : int32 { kMaxUnknownExceptionAlerts = 5 };
    // Mouse-button bits.
    enum : int32 { kLeftButton = 1, kMiddleButton = 2, kRightButton = 4 };
    static constexpr const char* kUnknownExceptionText =
        "Unknown exception. You should save your work and relaunch the program.";

    // Mode 3: inside a host as a plug-in; any other: a program of its own. Becomes the global
    // controller; the calling thread becomes the main thread.
    explicit UController(int32 mode = 0);
    // Its own locks; the lists copied element by element.
    UController(const UController& other);
    UController& operator=(const UController&) = delete;
    ~UController() override;

    // The global controller, null while there is none.
    static UController* instance;
    static UController* getController() { return instance; }

    // --- FUnknown: both interfaces answer with the IPlatform2 part; counts nothing ---
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    // Handles "Notification" and "triggerMouseMove" once windows exist; 0 for others.
    int32 notify(FMessage* message) override;

    // --- the operations in slot order (also those of IPlatform2) ---
    bool isQuitting() override;
    bool isActive() override;
    bool isMainThread() override;
    // runIdle, then the modifiers from the keyboard, then one paint slice of the event loop; 1.
    int32 idle() override;
    int32 getModifiers() override { return modifiers; }
    bool userCancelled() override;
    void setWaitCursor(bool state) override { waitCursor = state; }
    bool isWaitCursor() override { return waitCursor; }
    bool isDoubleClick() override;
    bool isMouseHeld() override;
    void showCursor(bool state) override { cursorShown = state; }
    void delay(int32 milliseconds) override { sleep(milliseconds); }
    int32 getTickCount() override { return int32(getTicks()); }
    int32 addIdleHandler(IIdleHandler* handler) override;
    int32 removeIdleHandler(IIdleHandler* handler) override;
    // The progress window is the window layer's; here only the state the idle step reads.
    void beginProgress(const char* text) override { progressUp = true, progressCancelled = false; }
    void showProgressWindow(FUnknown* window) override { progressUp = window != nullptr; }
    void endProgress() override { progressUp = false; }
    bool isModal() override { return modalLoop; }

    // --- the loop ---
    // The event loop until quitting, for a program of its own.
    void run(UApplication* application);
    // One pass: one event, deferred changes, messages, deferred changes, menu updates. False
    // once the quit flag is set. No exception leaves it.
    bool processEvents();
    bool processPendingEvents();
    void flushEvents();
    bool hasPendingEvents() const;
    void blockFlush(bool state) { flushBlocked = state; }
    void quit() { quitFlag = true; }
    // The idle step; the argument is not used; 1.
    int32 runIdle(bool fromTimer = false);
    // Answers the previous value.
    bool blockIdle(bool state);
    void setModifiers(int32 bits) { modifiers = bits; }
    void setModifierBits(int32 bits, bool state) { modifiers = state ? (modifiers | bits) : (modifiers & ~bits); }
    void startedHook() {}
    // Removes the event handlers and the controller's use of the idle timer; 1.
    int32 uninstallEventHandlers();

    // --- idle receivers, handlers and deferred work ---
    // Any thread; a receiver may stand twice.
    void addIdleReceiver(CmObject* receiver);
    void removeIdleReceiver(CmObject* receiver);
    // Main thread.
    void setViewWantsIdle(UView* view, bool state);
    // Any thread: the object (with the caller's reference) is released by the next idle step.
    void releaseLater(CmObject* object);
    // Queues the menu (null: the menu bar) for an update in the next pass, once.
    void updateMenuLater(UMenu* menu);
    // Forgets a view that goes away.
    void viewDestroyed(UView* view);

    // --- timers and time ---
    // The caller owns the timer.
    UTimer* createTimer(CmObject* target, int32 id, int32 interval);
    void destroyTimer(UTimer* timer);
    // Sends "Timer" with the timer under "Timer" to the timer's target.
    void timerFired(UTimer* timer);
    // Milliseconds since the process started, in steps of 1/60 s; 32 bits that wrap, so compare
    // differences in unsigned arithmetic. Any thread.
    static uint32 getTicks();
    static void sleep(int32 milliseconds);
    static void sleepUntil(int32 time);
    void allowSystemSleep(bool state) { keepAwake = !state; }
    bool isKeepingAwake() const { return keepAwake; }
    // The due time of the next idle step; the plug-in editor skips its work while it is more
    // than 5 ms away.
    static int32 getNextIdleTime() { return nextIdleTime; }
    static void setNextIdleTime(int32 time) { nextIdleTime = time; }

    // --- state of the window, focus and input layers ---
    int32 getMode() const { return mode; }
    UApplication* getApplication() const { return application; }
    UMenuBar* getMenuBar() const { return menuBar; }
    // Neither releases the old bar nor retains the new one.
    void setMenuBar(UMenuBar* bar) { menuBar = bar; }
    UWindow* getActiveWindow() const { return activeWindow; }
    void setActiveWindow(UWindow* window) { activeWindow = window; }
    CmObject* getTextEditFocus() const { return textEditFocus; }
    void setTextEditFocus(CmObject* focus) { textEditFocus = focus; }
    UView* getFocusView() const { return focusView; }
    void setFocusView(UView* view) { focusView = view; }
    UView* getMouseView() const { return mouseView; }
    void setMouseView(UView* view) { mouseView = view; }
    // Answers the previous state.
    bool suspendMouseMoves(bool state) {
        const bool previous = mouseMovesSuspended;
        mouseMovesSuspended = state;
        return previous;
    }
    bool areMouseMovesSuspended() const { return mouseMovesSuspended; }
    void setApplicationActive(bool state) { activeFlag = state; }
    void setModal(bool state) { modalLoop = state; }
    void setProgressCancelled(bool state) { progressCancelled = state; }
    const UPoint& getLastMousePosition() const { return lastMousePosition; }
    void setLastMousePosition(const FTypes::Point& p) { lastMousePosition = p; }
    // Input state the event layer writes.
    int32 getMouseButtons() const { return mouseButtons; }
    void setMouseButtons(int32 bits) { mouseButtons = bits; }
    int32 getClickCount() const { return clickCount; }
    void setClickCount(int32 count) { clickCount = count; }
    int32 getDoubleClickState() const { return doubleClickState; }
    void setDoubleClickState(int32 state) { doubleClickState = state; }
    int32 getDragDelay() const { return dragDelay; }
    void setDragDelay(int32 milliseconds) { dragDelay = milliseconds; }
    // Set while the idle step calls the idle receivers and handlers.
    bool isDeliveringIdle() const { return idleHandlersRunning; }
    int32 countIdleReceivers() const { return idleReceivers.getCount(); }
    int32 countIdleViews() const { return idleViews.getCount(); }
    int32 countReleaseList() const;

    // --- input dispatch, filled in by the input layer; here nobody takes the input ---
    virtual bool dispatchMouseMove(const UPoint& where) { return false; }
    virtual bool dispatchMouseUp(const UPoint& where) { return false; }
    virtual bool dispatchKeyDown(const UKeyCode& key) { return false; }
    virtual bool dispatchKeyUp(const UKeyCode& key) { return false; }
    // The key record's release (the event layer's waitForKeyUp).
    bool waitForKey(const UKeyCode& key);

    // Alerts shown in this process for exceptions that are no FException.
    static int32 getUnknownExceptionAlerts() { return otherExceptionCount; }
    // Paths (FNPath, taken over) to open once the event loop starts.
    static void addPendingDocument(CmObject* path);
    void setProgressWindow(UWindow* window) { progressWindow = window; }

protected:
    // Platform set-up; false makes the program end before its first pass.
    virtual bool platformInit();

private:
    // Runs a step, showing what it throws.
    template <class Step> void runGuarded(Step step);
    void emptyReleaseList();
    void dispatchIdleMouseMove();
    void callIdleReceiversAndHandlers(int32 now);

    static int32 nextIdleTime;

    bool quitFlag = false;
    bool modalLoop = false;
    bool activeFlag = true;
    bool mouseMovesSuspended = false;
    bool idleBusy = false;
    bool idleHandlersRunning = false;
    int32 modifiers = 0;
    int32 mode = 0;
    UMenuBar* menuBar = nullptr;
    UView* focusView = nullptr;
    UView* suspendedFocusView = nullptr;
    UApplication* application = nullptr;
    CmObject* textEditFocus = nullptr;
    UWindow* progressWindow = nullptr;
    CmLinkedList idleViews;
    FLock* idleLock = nullptr;
    CmArray idleReceivers{0, 10};
    FLock* releaseLock = nullptr;
    UPoint lastMousePosition;
    UView* mouseView = nullptr;
    CmLinkedList menusToUpdate;
    // The UCursor held, with its owner view.
    CmObject* cursor = nullptr;
    UView* cursorOwner = nullptr;
    UWindow* activeWindow = nullptr;
    CmLinkedList releaseList;
    CmTArray<IIdleHandler*> idleHandlers{0, 10};

    // Input state of the event layer.
    int32 mouseButtons = 0;
    int32 clickCount = 0;
    int32 doubleClickState = -1;
    int32 dragDelay = 200;

    bool waitCursor = false;
    bool cursorShown = true;
    bool keepAwake = false;
    bool flushBlocked = false;
    bool progressUp = false;
    bool progressCancelled = false;
    bool quitConfirmation = false;
    static int32 otherExceptionCount;
    static CmLinkedList* pendingDocuments;
};
