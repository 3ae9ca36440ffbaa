#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <variant>
#include <vector>

namespace plat {

constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// Handler results.
enum : std::int32_t { kNoErr = 0, kEventNotHandled = -9874, kEventLoopTimedOut = -9875, kMenuItemNotFound = -5622 };

// Event classes and their kinds.
constexpr std::uint32_t kClassMouse = fourCC("mous");
constexpr std::uint32_t kClassKeyboard = fourCC("keyb");
constexpr std::uint32_t kClassApplication = fourCC("appl");
constexpr std::uint32_t kClassMenu = fourCC("menu");
constexpr std::uint32_t kClassCommand = fourCC("cmds");
constexpr std::uint32_t kClassVolume = fourCC("vol ");
constexpr std::uint32_t kClassAppleEvent = fourCC("eppc");
constexpr std::uint32_t kClassWindow = fourCC("wind");
constexpr std::uint32_t kClassControl = fourCC("cntl");

// kMouseExited: the pointer left one of the program's windows, or another program took it.
enum : std::uint32_t {
    kMouseDown = 1,
    kMouseUp = 2,
    kMouseMoved = 5,
    kMouseDragged = 6,
    kMouseExited = 9,
    kMouseWheel = 10
};
enum : std::uint32_t { kRawKeyDown = 1, kRawKeyRepeat = 2, kRawKeyUp = 3, kRawKeyModifiersChanged = 4 };
enum : std::uint32_t { kAppActivated = 1, kAppDeactivated = 2, kAppQuit = 3 };
enum : std::uint32_t { kMenuBeginTracking = 1, kMenuEndTracking = 2, kMenuOpening = 4, kMenuMatchKey = 7 };
enum : std::uint32_t { kCommandProcess = 1 };
enum : std::uint32_t { kVolumeMounted = 1, kVolumeUnmounted = 2 };
enum : std::uint32_t { kAppleEventReceived = 1 };
enum : std::uint32_t { kWindowUpdate = 1, kWindowDrawContent = 2 };
enum : std::uint32_t {
    kControlHitTest = 3,
    kControlDraw = 4,
    kControlGetClickActivation = 17,
    kControlTrack = 51,
    kControlGetPartRegion = 101,
    kControlBoundsChanged = 154,
    kControlInitialize = 1000
};

// Event parameters.
constexpr std::uint32_t kParamMouseLocation = fourCC("mloc");
constexpr std::uint32_t kParamKeyModifiers = fourCC("kmod");
constexpr std::uint32_t kParamMouseButton = fourCC("mbtn");
constexpr std::uint32_t kParamClickCount = fourCC("ccnt");
// The Unicode character a key types with its modifiers, 0 for none.
constexpr std::uint32_t kParamKeyCharCode = fourCC("kchr");
constexpr std::uint32_t kParamKeyCode = fourCC("kcod");
constexpr std::uint32_t kParamKeyboardType = fourCC("kbdt");
constexpr std::uint32_t kParamDirectObject = fourCC("----");
constexpr std::uint32_t kParamMenuContext = fourCC("mctx");
constexpr std::uint32_t kParamAttributes = fourCC("attr");
// The update region's bounds of a draw event (IntRect).
constexpr std::uint32_t kParamRgnHandle = fourCC("rgnh");
constexpr std::uint32_t kParamPreviousBounds = fourCC("prbd");
constexpr std::uint32_t kParamWindowPartCode = fourCC("wpar");
constexpr std::uint32_t kParamClickActivation = fourCC("clac");
// Size answers: a PointF of width and height.
constexpr std::uint32_t kParamDimensions = fourCC("mnds");
constexpr std::uint32_t kParamMouseWheelAxis = fourCC("mwax");
constexpr std::uint32_t kParamMouseWheelDelta = fourCC("mwdl");
// Set by a text control that has already processed a key event.
constexpr std::uint32_t kParamTextMark = fourCC("TXKB");
// The window system's own record of a key event, for its backend alone (see
// EventBackend::eventNotTaken).
constexpr std::uint32_t kParamSystemKey = fourCC("sysk");

// Carbon's modifier word.
enum : std::uint32_t {
    kModCommand = 0x100,
    kModShift = 0x200,
    kModCapsLock = 0x400,
    kModOption = 0x800,
    kModControl = 0x1000
};

// A command's attribute of one chosen from a menu.
enum : std::uint32_t { kCommandFromMenu = 0x1 };

struct EventType {
    std::uint32_t eventClass = 0;
    std::uint32_t kind = 0;
    bool operator==(const EventType&) const = default;
};
using EventTypes = std::vector<EventType>;

// A point in floating-point screen coordinates.
struct PointF {
    float x = 0;
    float y = 0;
};

// An integer rectangle (bounds parameters).
struct IntRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A menu command: attributes, the command's identifier and the identifier of its menu.
struct Command {
    std::uint32_t attributes = 0;
    std::uint32_t commandID = 0;
    std::int32_t menuID = 0;
};

class EventTarget;
struct CoreEvent;
// The high-level event an "Apple event received" event carries.
using CoreEventRef = std::shared_ptr<const CoreEvent>;

// One event: class, kind, the time it was made and typed parameters by name.
class Event {
public:
    using Value = std::variant<std::int64_t, PointF, Command, CoreEventRef, IntRect>;

    Event(std::uint32_t eventClass, std::uint32_t kind);

    std::uint32_t getClass() const { return type.eventClass; }
    std::uint32_t getKind() const { return type.kind; }
    EventType getType() const { return type; }
    std::int64_t getTime() const { return time; }
    bool is(std::uint32_t eventClass, std::uint32_t kind) const { return type == EventType{eventClass, kind}; }

    void set(std::uint32_t name, Value value) { parameters[name] = value; }
    void setInt(std::uint32_t name, std::int64_t value) { set(name, value); }
    bool has(std::uint32_t name) const { return parameters.count(name) != 0; }
    void remove(std::uint32_t name) { parameters.erase(name); }
    // False, out untouched, when the parameter is missing or of another type.
    template <class T> bool get(std::uint32_t name, T& out) const {
        auto found = parameters.find(name);
        if (found == parameters.end()) return false;
        if constexpr (std::is_same_v<T, PointF> || std::is_same_v<T, Command> || std::is_same_v<T, CoreEventRef> ||
                      std::is_same_v<T, IntRect>) {
            if (const T* value = std::get_if<T>(&found->second)) return out = *value, true;
        } else {
            if (const std::int64_t* value = std::get_if<std::int64_t>(&found->second)) return out = T(*value), true;
        }
        return false;
    }

    // The target the dispatcher sends the event to (a window, say); null: the application.
    EventTarget* getDestination() const { return destination; }
    void setDestination(EventTarget* target) { destination = target; }

private:
    EventType type;
    std::int64_t time;
    std::map<std::uint32_t, Value> parameters;
    EventTarget* destination = nullptr;
};
using EventRef = std::shared_ptr<Event>;

class HandlerCall;
using HandlerFunction = std::function<std::int32_t(HandlerCall& call, Event& event)>;
using HandlerId = std::uint64_t;

// Where handlers stand: a chain of handlers, newest first, each for a list of types. A handler
// passes an event on by answering kEventNotHandled or asks the rest of the chain first with
// callNext. What no handler takes goes on to the parent target.
class EventTarget {
public:
    explicit EventTarget(EventTarget* parent = nullptr) : parent(parent) {}
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;
    virtual ~EventTarget() = default;

    HandlerId install(EventTypes types, HandlerFunction function);
    // Safe inside a handler of the chain; false when unknown.
    bool remove(HandlerId id);
    bool addTypes(HandlerId id, const EventTypes& types);
    bool removeTypes(HandlerId id, const EventTypes& types);
    bool isInstalled(HandlerId id) const;
    int countHandlers() const;
    // Whether a handler of this target takes that type.
    bool handles(EventType type) const;

    // The chain's answer; with propagate, an event nobody took goes on to the parent.
    std::int32_t send(Event& event, bool propagate = true);

    EventTarget* getParent() const { return parent; }
    void setParent(EventTarget* target) { parent = target; }

protected:
    // What the target does with an event no handler took; the base passes it to the parent.
    virtual std::int32_t sendDefault(Event& event, bool propagate);

private:
    friend class HandlerCall;
    struct Handler {
        HandlerId id;
        EventTypes types;
        HandlerFunction function;
        bool removed = false;
    };
    std::int32_t callFrom(std::size_t index, const std::vector<std::shared_ptr<Handler>>& chain, Event& event,
                          bool propagate);

    EventTarget* parent;
    std::vector<std::shared_ptr<Handler>> handlers;
};

// A handler's view of the chain it was called from.
class HandlerCall {
public:
    // The answer of the handlers after this one (and the parent's).
    std::int32_t callNext(Event& event);

private:
    friend class EventTarget;
    HandlerCall(EventTarget& target, const std::vector<std::shared_ptr<EventTarget::Handler>>& chain, std::size_t next,
                bool propagate)
        : target(target), chain(chain), next(next), propagate(propagate) {}
    EventTarget& target;
    const std::vector<std::shared_ptr<EventTarget::Handler>>& chain;
    std::size_t next;
    bool propagate;
};

// The application's target, and the dispatcher's, whose default sends an event to its
// destination or to the application.
EventTarget& applicationTarget();
EventTarget& dispatcherTarget();

// A source of events outside the process (a window system): the queue's waits also watch its
// descriptor and let it read what arrived.
class EventBackend {
public:
    virtual ~EventBackend() = default;
    virtual int fileDescriptor() = 0;
    // Posts what arrived to the main queue.
    virtual void readEvents() = 0;
    // Once before each wait: brings the window system up to date and posts what it has read
    // already; true when it posted, so the wait is skipped.
    virtual bool idle() { return false; }
    // An event of the window system that no handler took (one carrying kParamSystemKey): the
    // backend may pass it on, as keys of a window inside another program's go to that program.
    virtual void eventNotTaken(Event&) {}
};
// Null: none (headless).
void setBackend(EventBackend* backend);

// The main thread's event queue. Any thread may post; receiving runs the due loop timers while
// it waits. Taking an event out of the queue brings the input state up to date with it.
class EventQueue {
public:
    void post(EventRef event);
    // An event of one of the types (any type for an empty list), waiting up to timeout
    // milliseconds (0: a look only; Clock::kForever); with remove it is taken out. Null on timeout.
    EventRef receive(const EventTypes& types, std::int64_t timeout, bool remove);
    // The first waiting event of one of the types without waiting; it stays in the queue.
    EventRef find(const EventTypes& types) const;
    bool remove(const EventRef& event);
    // Takes out every event sent to the target (one going away).
    void removeFor(const EventTarget* target);
    int count() const;
    // Every waiting event, or those of the types.
    void flush();
    void flush(const EventTypes& types);
    // Every waiting mouse event takes this location (screen coordinates): the pointer was moved
    // there after they happened.
    void relocateMouseEvents(PointF where);
    // Takes out a Command-period key press, which means the user cancels; whether there was one.
    bool checkForUserCancel();

private:
    EventRef take(const EventTypes& types, bool remove);
    mutable std::mutex mutex;
    std::vector<EventRef> events;
};
EventQueue& mainQueue();

// Loop timers: fire on the main thread while the queue waits or a loop runs. An interval of 0
// fires once; a timer may remove itself (or others) in its callback.
using TimerId = std::uint64_t;
using TimerFunction = std::function<void(TimerId)>;
TimerId installTimer(std::int64_t firstDelay, std::int64_t interval, TimerFunction function);
bool removeTimer(TimerId id);
bool hasTimer(TimerId id);
int countTimers();
// Runs every timer due now, earliest first; whether one ran.
bool fireDueTimers();
// The earliest due time, Clock::kForever when there is none.
std::int64_t nextTimerDue();

// Runs a (nested) loop for up to timeout milliseconds: fires the timers and, with dispatch,
// takes every event and sends it to the dispatcher. kNoErr when quitLoop ended it,
// kEventLoopTimedOut at the timeout.
std::int32_t runLoop(std::int64_t timeout, bool dispatch);
// Ends the innermost running loop.
void quitLoop();
int loopDepth();

// Waits until the deadline for the backend or a post, firing timers on the way.
void waitForActivity(std::int64_t deadline);
// One pass of the backend without waiting: the window system is brought up to date and what it
// sent is posted; whether it posted. False without a backend.
bool pollBackend();

// The menu bar along the top of the main screen headless; with a window system the menu strips
// along the top of the document windows (PlatMenus.h).
constexpr int kMenuBarHeight = 22;
bool isInMenuBar(int x, int y);
// Tracks the menu bar from a point: the application target hears begin and end of the
// tracking, and between them the tracker runs (a test's own, else trackMenuBar of PlatMenus.h,
// which takes the menu script's next choice headless). A chosen item arrives afterwards as a
// menu command event.
using MenuTracker = std::function<void(int x, int y)>;
void setMenuTracker(MenuTracker tracker);
void menuSelect(int x, int y);

// The native window in front (opaque), null when none.
void setFrontWindow(void* window);
void* frontWindow();

} // namespace plat
