#pragma once

#include <functional>

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTArray.h"
#include "framework/ui/application/IPlatform.h"
#include "framework/ui/drawing/UPoint.h"

#include <string>
#include <vector>

class FLock;
class FNPath;
class FMessage;
class IController;
class UApplication;
class UCursor;
class UDialog;
class UKeyCode;
class UModalDialog;
class UPanel;
class UPopupWindow;
class UProgressDialog;
class UWindowPlane;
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
    void setWaitCursor(bool state) override;
    bool isWaitCursor() override { return waitCursor; }
    bool isDoubleClick() override;
    bool isMouseHeld() override;
    void showCursor(bool state) override;
    void delay(int32 milliseconds) override { sleep(milliseconds); }
    int32 getTickCount() override { return int32(getTicks()); }
    int32 addIdleHandler(IIdleHandler* handler) override;
    int32 removeIdleHandler(IIdleHandler* handler) override;
    int32 beginProgress(const char* text) override;
    int32 showProgressWindow(FUnknown* window) override;
    int32 endProgress() override;
    // A modal loop runs or a progress-modal window is up.
    bool isModal() override { return modalLoop || progressModalWindow; }

    // --- the loop ---
    // The event loop until quitting, for a program of its own.
    void run(UApplication* application);
    // One pass: one event, deferred changes, messages, deferred changes, menu updates. What is
    // posted or deferred meanwhile waits for the pass's own delivery, even when timers fire
    // while it waits for the event. False once the quit flag is set. No exception leaves it.
    bool processEvents();
    // Deferred changes, posted messages, deferred changes again, as a pass delivers them; nothing
    // while a pass waits for its event, which delivers them right after.
    void deliverPending();
    bool processPendingEvents();
    void flushEvents();
    bool hasPendingEvents() const;
    void blockFlush(bool state) { flushBlocked = state; }
    void quit() { quitFlag = true; }
    // The idle step; 1. With passDelivers it leaves the messages and deferred changes to the
    // pass of the event loop whose wait it interrupts.
    int32 runIdle(bool passDelivers = false);
    // One event step inside a view's own mouse-tracking loop: the modifier keys read again and at
    // most one pending window or control event dispatched (then the host's idle call inside a
    // host); true.
    bool pumpEvents();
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
    // Queues the bar for the tidying of its separators in the next pass, once.
    void tidyMenuBarLater(UMenuBar* bar);
    // A menu or bar going away leaves the queues.
    void menuDestroyed(CmObject* menu);
    // Set while a menu pops up: the menus' opening update leaves the states the caller gave.
    bool isPopupRunning() const { return popupRunning; }
    void setPopupRunning(bool state) { popupRunning = state; }
    // Forgets a view that goes away.
    void viewDestroyed(UView* view);

    // --- timers and time ---
    // The caller owns the timer; interval in milliseconds.
    UTimer* createTimer(CmObject* target, int32 id, uint32 interval);
    // Drops one reference; a timer already deleted is ignored.
    void destroyTimer(UTimer* timer);
    // Sends "Timer" with the timer (borrowed) under "Timer" to the timer's target, directly;
    // the timer is not touched after the target's notify, which may release it.
    void dispatchTimer(UTimer* timer);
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
    void setApplication(UApplication* value) { application = value; }
    // Takes over the bar: the old one is uninstalled and released; the new one is installed
    // only when an old one was there (run installs the first).
    void setMenuBar(UMenuBar* bar);
    UWindow* getActiveWindow() const { return activeWindow; }
    CmObject* getTextEditFocus() const { return textEditFocus; }
    // Null also clears the focus and the suspended focus where they point at the old editor.
    void setTextEditFocus(UView* editor);
    // The editor with the text-edit focus (of that window, when given) loses it.
    void endTextEdit(UWindow* window);
    UView* getFocusView() const { return focusView; }
    UView* getFocus() const { return focusView; }
    UView* getMouseView() const { return mouseView; }
    // The view holding the mouse capture (not owned), null for none: while another view holds
    // it, a window's wheel goes nowhere. Cleared when the view goes or its window closes.
    UView* getMouseCapture() const { return mouseCapture; }
    void setMouseCapture(UView* view) { mouseCapture = view; }
    // Ends the capture only when that view holds it.
    void releaseMouseCapture(UView* view) {
        if (mouseCapture == view) mouseCapture = nullptr;
    }
    // No capture, or the window itself holds it.
    bool isWheelFreeFor(const UWindow* window) const;
    // Answers the previous state; clearing a set flag dispatches a move at the mouse.
    bool suspendMouseMoves(bool state);
    bool areMouseMovesSuspended() const { return mouseMovesSuspended; }
    bool isModalLoop() const { return modalLoop; }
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

    // --- windows and activation ---
    // Each answers 1.
    int32 showDocumentWindow(UWindow* window);
    int32 showDialog(UWindow* dialog);
    int32 showFullScreenWindow(UWindow* window);
    int32 showPanel(UWindow* panel);
    int32 showPopup(UWindow* popup);
    // A window living in someone else's (a plug-in's editor window): any mouse capture ends and
    // it joins the document windows, highlighted, so that keys and focus reach it as they reach
    // the program's own windows.
    void addDocumentWindow(UWindow* window);
    void selectWindow(UWindow* window);
    // True: the active window gets the focus; false: forgotten. Pop-ups and full-screen
    // windows are not recorded.
    void setActiveWindow(UWindow* window, bool state);
    bool isWindowActive(UWindow* window);
    // Takes the window out of its plane; the plane's next front window is activated by the
    // next idle step. 1.
    int32 windowClosed(UWindow* window);
    void setApplicationActive(bool state);

    // --- focus ---
    // The marker that drops the focus without telling anybody.
    static UView* const kDropFocus;
    void setFocus(UView* view);
    void activateFocus(UWindow* window);
    void suspendFocus();
    void resumeFocus();

    // --- modal state ---
    // Runs the application-modal loop of the window until stopModal; 1.
    int32 runModal(UWindow* window);
    void stopModal(UWindow* dialog);
    int32 beginProgressModal(UWindow* window);
    void endProgressModal(UWindow* window);
    UWindow* getProgressModalWindow() const { return progressModalWindow; }
    CmObject* getProgressWindow() const { return progressWindow; }
    void dialogClosed(UWindow* window) {}

    // --- cursors ---
    // The marker that shows the current cursor again.
    static UCursor* const kCurrentCursor;
    // Takes over the caller's reference; false when a handle cursor has no handle.
    bool setCursor(UCursor* cursor, UView* owner);
    // One step of a mouse-tracking loop of a view (a drag held while the button is down): the
    // idle work runs, then the mouse events the window system sent are taken (waiting a little
    // for the first), so that the button state and the mouse position follow what the user does,
    // the release included; the loop goes on while the button is held. Without a window system
    // the state is what tests set. A hook set by tests (moving the mouse, letting go of the
    // button) runs first.
    bool idleWhileTracking();
    static void setTrackingHook(std::function<void()> hook);
    // Whether the pointer left the window (or another program took it) in the last step.
    bool hasPointerLeft() const { return pointerLeft; }
    UCursor* getCursor() const { return cursor; }
    UView* getCursorOwner() const { return cursorOwner; }
    void resetCursor() { setCursor(nullptr, nullptr); }

    // --- input dispatch (global positions) ---
    virtual bool dispatchMouseMove(const UPoint& where);
    virtual bool dispatchMouseDown(const UPoint& where);
    virtual bool dispatchMouseUp(const UPoint& where);
    virtual bool dispatchKeyDown(const UKeyCode& key);
    virtual bool dispatchKeyUp(const UKeyCode& key);
    // Tab, Shift-Tab and the arrows move the focus; true when the key moved it or was taken.
    bool navigateKey(const UKeyCode& key);
    bool moveFocus(bool forward, bool controlsOnly);
    void setShowToolTips(bool state) { showToolTips = state; }
    bool getShowToolTips() const { return showToolTips; }
    void getMousePosition(UPoint& out);
    void setMousePosition(const UPoint& where);
    int32 getClickButtons() const { return mouseButtons; }
    static int32 getButtonState();
    // The application's modifier keys, none without an application.
    static int32 getCurrentModifiers() { return instance ? instance->getModifiers() : 0; }
    int32 updateModifiers();
    static int32 parseModifiers(const char* text);
    // Rewritten on each call.
    static const char* getModifierText(int32 bits);
    // The key record's release (the event layer's waitForKeyUp).
    bool waitForKey(const UKeyCode& key);

    // --- system services ---
    // Kind 0 null; 1 contents, 2 the fourth base folder, 3 temporary, 4 preferences; 5 to 9 the
    // user's home, music, documents, movies and pictures folders (created when missing); others
    // null. A new path the caller owns.
    FNPath* getFolder(int32 kind, bool flag = false);
    static const FNPath& getContentsPath();
    static const FNPath& getPreferencesPath();
    static const FNPath& getTempPath();
    static const FNPath& getReservedPath();
    static const char* getBundleName();
    const char* getApplicationName() const;
    static const char* getCompanyName();
    static void setCompanyName(const char* name);
    // True when the system answered.
    static bool getUserName(std::string& out);
    static bool getMachineName(std::string& out);
    // Posts "Notification" with "Text" to the receiver through the messenger.
    static void postNotification(CmObject* receiver, const char* text);
    // 'pref', 'oapp', 'odoc', 'pdoc', 'quit' and 'cnfg'; 0 or the first installation error.
    int32 installAppleEventHandlers();
    // The documents event: -1708 without a list or with a missing required parameter; else 0.
    int32 openDocumentsEvent(const std::vector<std::string>& items, bool hasList, bool missingRequired);
    // The quit event: 0 with the quit flag set, or -128 when the application refuses.
    int32 quitEvent();
    // Set by the file selector while a native file dialog runs.
    static void setNativeDialogRunning(bool state) { nativeDialog = state; }

    // Alerts shown in this process for exceptions that are no FException.
    static int32 getUnknownExceptionAlerts() { return otherExceptionCount; }
    // Paths (FNPath, taken over) to open once the event loop starts.
    static void addPendingDocument(CmObject* path);

protected:
    // Platform set-up; false makes the program end before its first pass.
    virtual bool platformInit();

private:
    // Runs a step, showing what it throws.
    template <class Step> void runGuarded(Step step);
    // The mouse events the window system sent during a tracking loop, taken out of the queue
    // (waiting up to wait ms for the first); true when the pointer left the window meanwhile.
    bool takeTrackedMouseEvents(int64 wait);
    void emptyReleaseList();
    void dispatchIdleMouseMove();
    void dispatchMoveAtMouse();
    // The front document window loses highlight and focus; the window enters its plane in front.
    int32 showFrontWindow(UWindow* window, bool fullScreen);
    // Un-highlights the front document window and takes its focus.
    void deactivateFrontDocument();
    // Highlights the front document window and panel, and activates the document.
    void reactivateFront();
    void activateClosedPlane();
    // Quit signals and display changes of a program of its own, as core events.
    void deliverSystemRequests();
    bool mouseViewEntered(UView* view, const UPoint& where);
    // With tooltips shown and the window active, the tooltip collection follows the mouse.
    void trackToolTip(UWindow* window, const UPoint& where);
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
    CmObject* progressWindow = nullptr;
    UWindow* progressModalWindow = nullptr;
    UWindowPlane* closedPlane = nullptr;
    bool showToolTips = true;
    CmLinkedList idleViews;
    FLock* idleLock = nullptr;
    CmArray idleReceivers{0, 10};
    FLock* releaseLock = nullptr;
    UPoint lastMousePosition;
    bool pointerLeft = false;
    UView* mouseView = nullptr;
    UView* mouseCapture = nullptr;
    CmLinkedList menusToUpdate;
    CmLinkedList barsToTidy;
    bool popupRunning = false;
    // The UCursor held, with its owner view.
    UCursor* cursor = nullptr;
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
    // False for a copy: it tears down none of the process-wide state.
    bool ownsProcessState = true;
    static int32 otherExceptionCount;
    static CmLinkedList* pendingDocuments;
    static bool nativeDialog;
};
