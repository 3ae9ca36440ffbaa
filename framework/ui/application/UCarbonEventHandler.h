#pragma once

#include "framework/ui/application/UMacPoint.h"
#include "platform/PlatEvents.h"

#include <memory>

class FLock;
namespace plat {
class VolumeWatcher;
}
class UKeyCode;
class UWindow;

// Where the platform's events enter the framework outside the windows: the application and
// dispatcher handlers, the event pumps of the controller's loop, the counted 0.04 s idle timer
// that drives the idle step (also inside native modal loops and hosts), mouse position, drag
// and double-click detection, and the translation of keyboard events into key records. One
// instance per loaded module.
class UCarbonEventHandler : public CmObject {
    CM_DECLARE_CLASS(UCarbonEventHandler, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UCarbonEventHandler)
public:
    // The idle timer's interval in milliseconds.
    enum : int32 { kIdleInterval = 40 };
    // Longest wait of the event pump, in milliseconds.
    enum : int32 { kPumpWait = 50 };

    // Becomes the module's event handler; the one before comes back when this one goes.
    UCarbonEventHandler();
    // Shares nothing with the other: no handlers, no timer, a lock of its own.
    UCarbonEventHandler(const UCarbonEventHandler& other);
    UCarbonEventHandler& operator=(const UCarbonEventHandler&) = delete;
    // Removes both handlers and the timer, whatever the use count: a module that goes away
    // must leave nothing behind that calls into it.
    ~UCarbonEventHandler() override;

    static UCarbonEventHandler* getInstance() { return global; }

    // The operations on the idle timer and the application handlers act on the module's
    // event handler; without one they do nothing.

    // --- idle timer ---
    // One more user of the idle timer; the first installs it.
    static void startIdleTimer();
    // One user less; the last removes the timer. A stop without a start changes nothing.
    static void stopIdleTimer();
    static int32 getIdleTimerUsers();
    static bool isIdleTimerRunning();
    bool isInIdleTimer() const { return insideIdleTimer; }

    // --- handlers and pumps ---
    // Installs the handlers once; a second call while installed does nothing.
    static void installApplicationHandlers();
    // Removes both handlers and stops the idle timer whatever its use count.
    static void removeApplicationHandlers();
    static bool areApplicationHandlersInstalled();
    // One event, waiting up to 50 ms; the first call starts the idle timer for good.
    void dispatchNextEvent();
    // A pass of the event loop waits for its event: the timers firing now leave posted messages
    // and deferred changes to the pass, which delivers them in its order as soon as the wait ends.
    bool isWaitingForEvent() const { return waitingForEvent; }
    // At most one waiting paint event; inside a host, then the host-idle call.
    void pumpPaintEvents();
    // One waiting paint event if any, without waiting, and the windows' drawing; input stays
    // queued. True when an event was dispatched.
    bool dispatchPendingPaint();
    bool hasPendingEvents() const;

    // --- volumes ---
    // At most once a second (now in ticks) while the handlers are installed: the volumes mounted
    // and unmounted since the last look are posted as volume events, which reach the native file
    // system's listeners as "VolMount" and "VolUnmount".
    void checkVolumes(int32 now);

    // --- mouse ---
    // The global mouse position, stored as the controller's last one; with a window in its
    // own coordinates.
    UPoint& getMousePosition(UPoint& out, UWindow* window);
    // The global mouse position only.
    UPoint readMousePosition() const;
    // Whether the pressed primary button becomes a drag: it moves past the drag delay, or is
    // held for it. A release the queue never sees ends the wait too.
    bool waitForDrag();
    // 2 when a second click follows in the double-click time.
    int32 waitForDoubleClick();
    void menuTrackingChanged(bool begins) { menuTracking = begins; }
    // A pop-up menu is being tracked: clicks then belong to the menu.
    bool isMenuTracking() const { return menuTracking; }

    // 1 Shift, 2 Option, 4 Command, 8 Control from the platform's modifier word.
    static int32 convertModifiers(uint32 platformModifiers);
    // 1 left, 2 middle, 4 right from a button number; a left press with Control is right.
    static int32 convertButton(int32 button, uint32 platformModifiers);

    // --- keyboard ---
    // Character and virtual key of a key whose character code is that byte; true when one of
    // them is not 0.
    static bool translateKey(char charCode, int32 keyCode, int32 keyboardType, int16& character, int16& virtualKey,
                             uint32 modifiers);
    // The key record of a raw key event's first character, as handleKeyEvent makes its first one;
    // the controller's modifiers are brought up to date on the way. False when it gives no key.
    static bool firstKeyRecord(const plat::Event& event, UKeyCode& out);
    // Sets result to noErr when the framework took the key event of that kind; a character outside
    // ASCII goes on in UTF-8, one key record per byte.
    void handleKeyEvent(plat::Event& event, uint32 kind, int32& result);
    // Waits until the key is released; true.
    bool waitForKeyUp(const UKeyCode& key);
    // Marked by a text control that has processed the event already.
    static bool hasTextMark(const plat::Event& event);

    // --- windows ---
    // Once the native window exists: the classic handler for a window without compositing,
    // then the platform's standard window handler (not for a window someone else owns, which
    // has its own).
    static void installWindowHandler(UWindow* window, bool standardHandler = true);
    // The mouse-dragged event of the classic handler, while a window is moved by its content.
    static void addDragEvents(UWindow* window);
    static void removeDragEvents(UWindow* window);
    // Set between the start and the end of a live resize of any window.
    static bool isLiveResizing() { return liveResizing; }
    // Shared by the classic handler and the root views.
    // The size limit asked (minimums at least 10), with the maximum capped to the desktop.
    static void answerSizeLimit(plat::Event& event, UWindow* window, bool minimum, bool capToDesktop);
    // A document window or dialog (with children, a child window too) becomes the front
    // document window, the one before losing its highlight, focus and activation.
    static void swapFrontDocumentWindow(UWindow* window, bool withChildWindows);
    // The event's previous bounds reported to sizeChanged, drawing suspended around it.
    static void reportSizeChange(plat::Event& event, UWindow* window);
    static void resizeStarted(UWindow* window);
    static void resizeCompleted(UWindow* window);

private:
    bool menuTracking = false;
    void addTimerUse();
    void dropTimerUse();
    void install();
    void remove();
    int32 handleApplicationEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleDispatcherEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleMouseEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleCommandEvent(plat::Event& event);
    int32 handleVolumeEvent(plat::Event& event);
    void idleTimerFired();
    static int32 handleWindowEvent(plat::HandlerCall& call, plat::Event& event, UWindow* window);
    static int32 handleWindowMouse(plat::HandlerCall& call, plat::Event& event, UWindow* window);

    static bool liveResizing;

    static UCarbonEventHandler* global;
    UCarbonEventHandler* previous = nullptr;

    plat::HandlerId applicationHandler = 0;
    plat::HandlerId dispatcherHandler = 0;
    plat::TimerId idleTimer = 0;
    int32 idleTimerUses = 0;
    FLock* lock;

    std::unique_ptr<plat::VolumeWatcher> volumeWatcher;
    int32 nextVolumeCheck = 0;
    bool insideIdleTimer = false;
    bool waitingForEvent = false;
    bool firstPump = true;
    int32 lastPaintPump = 0;
};
