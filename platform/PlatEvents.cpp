/*
 * Passes events through chains of handlers, queues those that wait, fires timers and runs the
 * loops that tie these together. An event sent to the dispatcher runs through the dispatcher's own
 * handlers, then its destination or the application target, and climbs through parent targets
 * while nobody takes it. The loop alternates between firing due timers, dispatching queued events
 * and sleeping until the nearest deadline, an activity of the backend or a post. Queue and timer
 * list each have a mutex, which is released before timer functions and event handlers run, so
 * these may post, install and remove freely.
 */
#include "platform/PlatEvents.h"

#include "platform/PlatClock.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenus.h"
#include "platform/PlatModuleEnd.h"

#include <algorithm>
#include <atomic>

namespace plat {

// Stamped when constructed, not when posted or sent.
Event::Event(std::uint32_t eventClass, std::uint32_t kind) : type{eventClass, kind}, time(currentClock().now()) {}

// --- targets ---

namespace {

// One counter for all targets, so an id is unique across them. Relaxed order is enough, since
// nothing but the number itself is shared.
std::atomic<HandlerId> nextHandlerId{1};

// An empty list matches nothing; callers that take empty to mean any type test for that
// themselves.
bool matches(const EventTypes& types, EventType type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Not owned, and null while there is no window system; whoever sets it keeps the object alive
// until another is set.
std::atomic<EventBackend*> backend{nullptr};

// Sends to the event's destination, else to the application; what nobody took of the window
// system's goes back to it.
class DispatcherTarget : public EventTarget {
protected:
    // Reached after the dispatcher's own handlers have declined. The record's value is not used:
    // having the parameter at all marks an event that came from the window system.
    std::int32_t sendDefault(Event& event, bool propagate) override {
        EventTarget* destination = event.getDestination();
        const std::int32_t result = (destination ? *destination : applicationTarget()).send(event, propagate);
        std::int64_t record = 0;
        if (result == kEventNotHandled && event.get(kParamSystemKey, record))
            if (EventBackend* source = backend.load(std::memory_order_acquire)) source->eventNotTaken(event);
        return result;
    }
};

} // namespace

HandlerId EventTarget::install(EventTypes types, HandlerFunction function) {
    const HandlerId id = nextHandlerId.fetch_add(1, std::memory_order_relaxed);
    // The newest handler goes to the front and is asked first, so a later install can override an
    // earlier one.
    handlers.insert(handlers.begin(), std::make_shared<Handler>(Handler{id, std::move(types), std::move(function)}));
    return id;
}

// A send in progress walks its own copy of the chain, where erasing here has no effect; the
// removed flag makes it skip the handler. That copy's shared pointer also keeps a handler alive
// that removes itself while running.
bool EventTarget::remove(HandlerId id) {
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if ((*it)->id == id) {
            (*it)->removed = true;
            handlers.erase(it);
            return true;
        }
    return false;
}

// Handlers are shared with the chains being walked, so a change of types also counts for an event
// already under way. Types already present are not added twice.
bool EventTarget::addTypes(HandlerId id, const EventTypes& types) {
    for (auto& handler : handlers)
        if (handler->id == id) {
            for (EventType type : types)
                if (!matches(handler->types, type)) handler->types.push_back(type);
            return true;
        }
    return false;
}

bool EventTarget::removeTypes(HandlerId id, const EventTypes& types) {
    for (auto& handler : handlers)
        if (handler->id == id) {
            // A handler left without types stays installed under its id, and addTypes can revive
            // it.
            std::erase_if(handler->types, [&](EventType type) { return matches(types, type); });
            return true;
        }
    return false;
}

bool EventTarget::isInstalled(HandlerId id) const {
    return std::any_of(handlers.begin(), handlers.end(), [id](const auto& handler) { return handler->id == id; });
}

int EventTarget::countHandlers() const {
    return int(handlers.size());
}

bool EventTarget::handles(EventType type) const {
    return std::any_of(handlers.begin(), handlers.end(),
                       [type](const auto& handler) { return matches(handler->types, type); });
}

// A handler installed during the send is not in the copy and sees only later sends.
std::int32_t EventTarget::send(Event& event, bool propagate) {
    // A copy, so that handlers may install and remove while the event passes.
    const std::vector<std::shared_ptr<Handler>> chain = handlers;
    return callFrom(0, chain, event, propagate);
}

// Each handler is called with the index after its own, from which its callNext continues. In a
// chain of 3 the last handler gets 3, which leaves just sendDefault; 4, the size plus one, says
// that callNext was used.
std::int32_t EventTarget::callFrom(std::size_t index, const std::vector<std::shared_ptr<Handler>>& chain, Event& event,
                                   bool propagate) {
    for (; index < chain.size(); index++) {
        Handler& handler = *chain[index];
        if (handler.removed || !matches(handler.types, event.getType())) continue;
        HandlerCall call(*this, chain, index + 1, propagate);
        const std::int32_t result = handler.function(call, event);
        // Errors count as an answer too and end the chain like success does.
        if (result != kEventNotHandled) return result;
        // callNext already asked the rest of the chain.
        if (call.next == chain.size() + 1) return result;
    }
    return sendDefault(event, propagate);
}

// The parent runs its own whole chain and then its own sendDefault, so the event climbs one target
// at a time. Without propagate it stops here.
std::int32_t EventTarget::sendDefault(Event& event, bool propagate) {
    return propagate && parent ? parent->send(event, propagate) : kEventNotHandled;
}

std::int32_t HandlerCall::callNext(Event& event) {
    // The mark is set before the call, so a second callNext from the same handler returns
    // kEventNotHandled instead of running the rest again.
    const std::size_t from = next;
    next = chain.size() + 1;
    return from > chain.size() ? kEventNotHandled : target.callFrom(from, chain, event, propagate);
}

namespace {
// Not destroyed with the statics (handlers of other units' static objects may leave it at exit),
// freed at the module's end.
std::atomic<EventTarget*> application{nullptr};
} // namespace

EventTarget& applicationTarget() {
    return moduleSingleton(application);
}

EventTarget& dispatcherTarget() {
    static std::atomic<DispatcherTarget*> target{nullptr};
    return moduleSingleton(target);
}

// --- backend ---

void setBackend(EventBackend* source) {
    // Release pairs with the acquire loads, so a thread that sees the pointer also sees the
    // backend as it was set up before.
    backend.store(source, std::memory_order_release);
}

// May return well before the deadline: for a timer, a wake, or because idle() reported true.
// Callers therefore loop and check their own condition again. Without a backend there is no
// descriptor to watch, hence -1.
void waitForActivity(std::int64_t deadline) {
    deadline = std::min(deadline, nextTimerDue());
    EventBackend* source = backend.load(std::memory_order_acquire);
    if (source && source->idle()) return;
    if (currentClock().waitUntil(deadline, source ? source->fileDescriptor() : -1) && source) source->readEvents();
}

bool pollBackend() {
    EventBackend* source = backend.load(std::memory_order_acquire);
    return source && source->idle();
}

// --- queue ---

void EventQueue::post(EventRef event) {
    if (!event) return;
    {
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(std::move(event));
    }
    // Without this a receiver asleep in waitForActivity would notice the event only at its
    // deadline.
    currentClock().wake();
}

// Gives the oldest matching event; with remove false it stays queued and the caller shares it with
// the queue.
EventRef EventQueue::take(const EventTypes& types, bool remove) {
    EventRef found;
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto it = std::find_if(events.begin(), events.end(), [&](const EventRef& event) {
            return types.empty() || matches(types, event->getType());
        });
        if (it == events.end()) return nullptr;
        found = *it;
        if (remove) events.erase(it);
    }
    // Called after the lock is released, because the mutex is not recursive, and just for events
    // that really leave the queue.
    if (remove) noteEventTaken(*found);
    return found;
}

EventRef EventQueue::receive(const EventTypes& types, std::int64_t timeout, bool remove) {
    const std::int64_t start = currentClock().now();
    // kForever is kept apart because adding it to the current time could overflow. A negative
    // timeout counts as 0.
    const std::int64_t deadline =
        timeout >= Clock::kForever ? Clock::kForever : start + std::max<std::int64_t>(timeout, 0);
    // The order matters: timers first, so an event they post is found in the same pass, and the
    // queue before the deadline, so a timeout of 0 still returns an event that waits.
    for (;;) {
        fireDueTimers();
        if (EventRef event = take(types, remove)) return event;
        if (currentClock().now() >= deadline) return nullptr;
        waitForActivity(deadline);
    }
}

EventRef EventQueue::find(const EventTypes& types) const {
    std::lock_guard<std::mutex> guard(mutex);
    for (const EventRef& event : events)
        if (types.empty() || matches(types, event->getType())) return event;
    return nullptr;
}

bool EventQueue::remove(const EventRef& event) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto it = std::find(events.begin(), events.end(), event);
        if (it == events.end()) return false;
        events.erase(it);
    }
    noteEventTaken(*event);
    return true;
}

// Compares the pointer without following it. Null would drop the events that have no destination.
void EventQueue::removeFor(const EventTarget* target) {
    std::lock_guard<std::mutex> guard(mutex);
    std::erase_if(events, [target](const EventRef& event) { return event->getDestination() == target; });
}

int EventQueue::count() const {
    std::lock_guard<std::mutex> guard(mutex);
    return int(events.size());
}

void EventQueue::flush() {
    std::lock_guard<std::mutex> guard(mutex);
    events.clear();
}

// Changes the queued events in place, so anyone holding one of them from find sees the new point
// as well.
void EventQueue::relocateMouseEvents(PointF where) {
    std::lock_guard<std::mutex> guard(mutex);
    for (const EventRef& event : events)
        if (event->getClass() == kClassMouse && event->has(kParamMouseLocation)) event->set(kParamMouseLocation, where);
}

// Empty types remove nothing here, unlike in take and find, where they stand for any event.
void EventQueue::flush(const EventTypes& types) {
    std::lock_guard<std::mutex> guard(mutex);
    std::erase_if(events, [&](const EventRef& event) { return matches(types, event->getType()); });
}

// Takes out the first cancelling key alone, so two presses of Escape answer true twice; everything
// else stays queued in its order.
bool EventQueue::checkForUserCancel() {
    std::lock_guard<std::mutex> guard(mutex);
    auto it = std::find_if(events.begin(), events.end(), [](const EventRef& event) {
        std::int64_t modifiers = 0, character = 0;
        if (!event->is(kClassKeyboard, kRawKeyDown) || !event->get(kParamKeyCharCode, character)) return false;
        // Escape, or Command-period.
        if (character == 0x1B) return true;
        return event->get(kParamKeyModifiers, modifiers) && (modifiers & kModCommand) && character == '.';
    });
    if (it == events.end()) return false;
    events.erase(it);
    return true;
}

EventQueue& mainQueue() {
    static std::atomic<EventQueue*> queue{nullptr};
    return moduleSingleton(queue);
}

// --- timers ---

namespace {

struct Timer {
    TimerId id;
    std::int64_t due;
    // 0 for a timer that fires once.
    std::int64_t interval;
    // Shared so that fireDueTimers can call it unlocked even after the timer has left the list.
    std::shared_ptr<TimerFunction> function;
};

// Not destroyed with the statics, like the targets: timers of static objects may go at exit.
struct TimerList {
    std::mutex mutex;
    std::vector<Timer> timers;
    TimerId nextId = 1;
};
TimerList& timerList() {
    static std::atomic<TimerList*> list{nullptr};
    return moduleSingleton(list);
}

} // namespace

TimerId installTimer(std::int64_t firstDelay, std::int64_t interval, TimerFunction function) {
    std::lock_guard<std::mutex> guard(timerList().mutex);
    std::vector<Timer>& timers = timerList().timers;
    const TimerId id = timerList().nextId++;
    timers.push_back(Timer{id, currentClock().now() + std::max<std::int64_t>(firstDelay, 0),
                           std::max<std::int64_t>(interval, 0), std::make_shared<TimerFunction>(std::move(function))});
    return id;
}

// False also for a one-shot timer whose function is running, since it left the list before the
// call. A function already picked to fire still runs.
bool removeTimer(TimerId id) {
    std::lock_guard<std::mutex> guard(timerList().mutex);
    std::vector<Timer>& timers = timerList().timers;
    return std::erase_if(timers, [id](const Timer& timer) { return timer.id == id; }) != 0;
}

bool hasTimer(TimerId id) {
    std::lock_guard<std::mutex> guard(timerList().mutex);
    std::vector<Timer>& timers = timerList().timers;
    return std::any_of(timers.begin(), timers.end(), [id](const Timer& timer) { return timer.id == id; });
}

int countTimers() {
    std::lock_guard<std::mutex> guard(timerList().mutex);
    std::vector<Timer>& timers = timerList().timers;
    return int(timers.size());
}

// kForever without timers, which leaves the caller's deadline as it was.
std::int64_t nextTimerDue() {
    std::lock_guard<std::mutex> guard(timerList().mutex);
    std::vector<Timer>& timers = timerList().timers;
    std::int64_t due = Clock::kForever;
    for (const Timer& timer : timers)
        due = std::min(due, timer.due);
    return due;
}

// Fires one timer per round, the earliest due first, and searches the list anew each time because
// the function may have installed or removed timers.
bool fireDueTimers() {
    bool fired = false;
    for (;;) {
        const std::int64_t now = currentClock().now();
        TimerId id = 0;
        std::shared_ptr<TimerFunction> function;
        {
            std::lock_guard<std::mutex> guard(timerList().mutex);
            std::vector<Timer>& timers = timerList().timers;
            auto due = std::min_element(timers.begin(), timers.end(),
                                        [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (due == timers.end() || due->due > now) return fired;
            id = due->id;
            function = due->function;
            // Rescheduled before the call, so the function can remove its own timer. Due at 100
            // with interval 10, it is next due at 110 when now is 105, but at 251 when now is 250:
            // missed firings merge into one, and the next due time is always past now.
            if (due->interval == 0)
                timers.erase(due);
            else
                due->due = std::max(due->due + due->interval, now + 1);
        }
        fired = true;
        (*function)(id);
    }
}

// --- loops ---

namespace {
// How many runLoop calls are nested, and the level asked to quit, 0 for none. Neither is guarded,
// so loops are run and quit on one thread.
int depth = 0;
int quitDepth = 0;
} // namespace

std::int32_t runLoop(std::int64_t timeout, bool dispatch) {
    const std::int64_t deadline = timeout >= Clock::kForever ? Clock::kForever : currentClock().now() + timeout;
    const int level = ++depth;
    std::int32_t result = kEventLoopTimedOut;
    while (quitDepth < level) {
        fireDueTimers();
        // A timer may just have quit the loop; then no further event is dispatched.
        if (quitDepth >= level) break;
        // The queue is emptied before the deadline is looked at, so a timeout of 0 still
        // dispatches what waits. Without dispatch the events stay queued and just timers run.
        if (dispatch)
            if (EventRef event = mainQueue().receive({}, 0, true)) {
                dispatcherTarget().send(*event);
                continue;
            }
        if (currentClock().now() >= deadline) break;
        waitForActivity(deadline);
    }
    // Clearing the request lets the outer loop go on: quitting at depth 2 ends level 2, and level
    // 1 then finds 0.
    if (quitDepth >= level) {
        result = kNoErr;
        quitDepth = 0;
    }
    depth--;
    return result;
}

void quitLoop() {
    // Outside a loop this does nothing, so a later runLoop does not end at once.
    if (depth > 0) quitDepth = std::max(quitDepth, depth);
}

int loopDepth() {
    return depth;
}

// --- menu bar, windows, inter-application events ---

namespace {
MenuTracker menuTracker;
std::atomic<void*> front{nullptr};
} // namespace

bool isInMenuBar(int x, int y) {
    // A window system has no bar along the screen: each document window carries its strip.
    if (windowBackend()) return isOnMenuStrip(x, y);
    return y >= 0 && y < kMenuBarHeight;
}

void setMenuTracker(MenuTracker tracker) {
    menuTracker = std::move(tracker);
}

// Both events are sent directly, not queued, so handlers of the first have finished before
// tracking starts. Their results are ignored and cannot stop it.
void menuSelect(int x, int y) {
    Event begin(kClassMenu, kMenuBeginTracking);
    applicationTarget().send(begin);
    if (menuTracker)
        menuTracker(x, y);
    else
        trackMenuBar(x, y);
    Event end(kClassMenu, kMenuEndTracking);
    applicationTarget().send(end);
}

// Just an opaque pointer: neither owned nor followed here.
void setFrontWindow(void* window) {
    front.store(window, std::memory_order_release);
}

void* frontWindow() {
    return front.load(std::memory_order_acquire);
}

} // namespace plat
