/*
 * Checks how events travel from the queue through the dispatcher to handlers, and how timers,
 * nested loops, key layouts and button state behave along the way. Injected events wait in the
 * main queue and change the input state only when they are taken out. Most tests run on a fake
 * clock that moves while the queue waits, so exact times can be compared. The last one uses the
 * real clock and a pipe to check that a waiting queue wakes up for its backend. Queue, input state
 * and application target are shared by the process, so what a test adds there has to be removed
 * again.
 */
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

class PlatEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainQueue().flush();
        resetInput();
    }
    void TearDown() override {
        mainQueue().flush();
        // The list also holds timers that have already fired for the last time or removed
        // themselves, so removal must put up with ids that are gone.
        for (TimerId id : installed)
            removeTimer(id);
    }
    TimerId timer(std::int64_t delay, std::int64_t interval, TimerFunction function) {
        installed.push_back(installTimer(delay, interval, std::move(function)));
        return installed.back();
    }

    // Time starts at 1000 in each test, so a timer with a delay of 450 fires at 1450.
    ScopedFakeClock fake{1000};
    std::vector<TimerId> installed;
};

} // namespace

TEST_F(PlatEventsTest, HandlersRunNewestFirstAndMayAskTheRestOfTheChain) {
    EventTarget parent;
    EventTarget target(&parent);
    std::vector<std::string> log;
    const EventType keyDown{kClassKeyboard, kRawKeyDown};
    // The comma expression writes the log entry and then returns the status after it.
    parent.install({keyDown}, [&](HandlerCall&, Event&) { return log.push_back("parent"), kNoErr; });
    target.install({keyDown}, [&](HandlerCall&, Event&) { return log.push_back("old"), kEventNotHandled; });
    target.install({keyDown}, [&](HandlerCall& call, Event& event) {
        log.push_back("new");
        // Runs the rest of the chain at once, first the older handler, then the parent, and brings
        // back their result. That is why "after 0" is logged last, with the parent's kNoErr.
        const std::int32_t rest = call.callNext(event);
        log.push_back("after " + std::to_string(rest));
        return rest;
    });
    // Installed for another event type, so it must not appear in the log.
    target.install({{kClassMouse, kMouseDown}}, [&](HandlerCall&, Event&) { return log.push_back("mouse"), kNoErr; });

    Event event(kClassKeyboard, kRawKeyDown);
    EXPECT_EQ(target.send(event), kNoErr);
    EXPECT_EQ(log, (std::vector<std::string>{"new", "old", "parent", "after 0"}));

    log.clear();
    // With false the event stays at this target. The parent is not asked, and the chain ends as
    // not handled, which is -9874.
    EXPECT_EQ(target.send(event, false), kEventNotHandled);
    EXPECT_EQ(log, (std::vector<std::string>{"new", "old", "after -9874"}));
}

TEST_F(PlatEventsTest, AHandlerMayRemoveItselfWhileTheEventPasses) {
    EventTarget target;
    int calls = 0;
    HandlerId id = 0;
    // The id is captured by reference because it is known only after install has returned.
    id = target.install({{kClassMenu, kMenuOpening}}, [&](HandlerCall&, Event&) {
        calls++;
        target.remove(id);
        return kEventNotHandled;
    });
    Event event(kClassMenu, kMenuOpening);
    target.send(event);
    target.send(event);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target.countHandlers(), 0);
}

TEST_F(PlatEventsTest, TheDispatcherSendsToTheDestinationElseTheApplication) {
    EventTarget window(&applicationTarget());
    std::vector<std::string> log;
    const EventType up{kClassMouse, kMouseUp};
    const HandlerId app =
        applicationTarget().install({up}, [&](HandlerCall&, Event&) { return log.push_back("app"), kNoErr; });
    window.install({up}, [&](HandlerCall&, Event&) { return log.push_back("window"), kEventNotHandled; });
    // Without a destination the event goes to the application. With one it goes to the window,
    // which declines, and so on to the window's parent, the application again.
    Event event(kClassMouse, kMouseUp);
    dispatcherTarget().send(event);
    event.setDestination(&window);
    dispatcherTarget().send(event);
    // The application target outlives this test while the handler refers to the local log, so it
    // must be taken out here.
    applicationTarget().remove(app);
    EXPECT_EQ(log, (std::vector<std::string>{"app", "window", "app"}));
}

TEST_F(PlatEventsTest, ReceiveFiltersPeeksAndTimesOut) {
    EventRef moved = inject::mouseMoved(5, 6);
    EventRef key = inject::keyDown(0x00, 'a');
    EXPECT_EQ(mainQueue().count(), 2);

    // The filter passes over the older mouse move. The final false only looks, so the event stays
    // queued and the count remains 2.
    EXPECT_EQ(mainQueue().receive({{kClassKeyboard, kRawKeyDown}}, 0, false), key);
    EXPECT_EQ(mainQueue().count(), 2);
    EXPECT_FALSE(isKeyDown(0x00)) << "a look leaves the input state alone";
    EXPECT_EQ(mainQueue().receive({{kClassKeyboard, kRawKeyDown}}, 0, true), key);
    EXPECT_TRUE(isKeyDown(0x00));

    const std::int64_t before = fake.now();
    EXPECT_EQ(mainQueue().receive({{kClassKeyboard, kRawKeyUp}}, 250, true), nullptr);
    // An unanswered wait moves the fake clock by exactly its timeout.
    EXPECT_EQ(fake.now(), before + 250);
    // An empty filter accepts any event. Taking the move out is what updates the global mouse
    // position.
    EXPECT_EQ(mainQueue().receive({}, 0, true), moved);
    EXPECT_EQ(globalMouse().h, 5);
    EXPECT_EQ(globalMouse().v, 6);
    EXPECT_EQ(mainQueue().count(), 0);

    inject::keyDown(0x2F, '.', kModCommand);
    inject::keyDown(0x2F, '.');
    // Finds the period pressed with Command and removes it, so the second question gets no. The
    // plain period stays queued.
    EXPECT_TRUE(mainQueue().checkForUserCancel());
    EXPECT_FALSE(mainQueue().checkForUserCancel());
    EXPECT_EQ(mainQueue().count(), 1);
    mainQueue().flush({{kClassKeyboard, kRawKeyDown}});
    EXPECT_EQ(mainQueue().count(), 0);
}

TEST_F(PlatEventsTest, TimersFireWhileTheQueueWaits) {
    std::vector<std::int64_t> ticks;
    int once = 0;
    TimerId repeating = 0;
    // First fires after 100 and then every 100, so it ticks at 1100, 1200 and 1300 before it
    // removes itself. An interval of 0, as in the timers below, fires once.
    repeating = timer(100, 100, [&](TimerId id) {
        ticks.push_back(fake.now());
        if (ticks.size() == 3) removeTimer(id);
    });
    timer(0, 0, [&](TimerId) { once++; });
    // A timer that posts the event the wait is for.
    timer(450, 0, [](TimerId) { inject::keyUp(0x00, 'a'); });

    EventRef up = mainQueue().receive({{kClassKeyboard, kRawKeyUp}}, 1000, true);
    ASSERT_NE(up, nullptr);
    // The wait ends with the event posted at 1000 + 450, not at its limit of 2000.
    EXPECT_EQ(fake.now(), 1450);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1100, 1200, 1300}));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(hasTimer(repeating));
}

TEST_F(PlatEventsTest, NestedLoopsEndOneAtATime) {
    std::vector<std::string> log;
    EventTarget& app = applicationTarget();
    const HandlerId id = app.install({{kClassApplication, kAppQuit}}, [&](HandlerCall&, Event&) {
        log.push_back("quit at depth " + std::to_string(loopDepth()));
        quitLoop();
        return kNoErr;
    });
    timer(10, 0, [&](TimerId) {
        // Posted before the inner loop starts, so that loop, at depth 2, dispatches it. The quit
        // ends the inner loop with 0, while the outer one runs on until its 100 are over.
        inject::application(kAppQuit);
        log.push_back("inner " + std::to_string(runLoop(500, true)));
    });
    EXPECT_EQ(runLoop(100, false), kEventLoopTimedOut);
    EXPECT_EQ(log, (std::vector<std::string>{"quit at depth 2", "inner 0"}));
    EXPECT_EQ(loopDepth(), 0);
    app.remove(id);
}

TEST_F(PlatEventsTest, LayoutsGiveTheUnshiftedCharacterOfAKey) {
    struct Case {
        KeyboardLayout layout;
        std::uint32_t keyCode;
        bool found;
        std::uint32_t character;
    };
    // The codes belong to key positions, so 0x06 and 0x10 swap z and y between the two layouts. An
    // arrow key has no character, and without a layout no key has one.
    const Case cases[] = {
        {KeyboardLayout::US, 0x10, true, 'y'},        {KeyboardLayout::US, 0x06, true, 'z'},
        {KeyboardLayout::German, 0x06, true, 'y'},    {KeyboardLayout::German, 0x10, true, 'z'},
        {KeyboardLayout::German, 0x00, true, 'a'},    {KeyboardLayout::German, 0x27, true, 0x00E4},
        {KeyboardLayout::German, 0x1B, true, 0x00DF}, {KeyboardLayout::US, 0x7B, false, 0},
        {KeyboardLayout::None, 0x00, false, 0},
    };
    for (const Case& c : cases) {
        setKeyboardLayout(c.layout);
        std::uint32_t out = 0;
        EXPECT_EQ(translateKeyCode(c.keyCode, out), c.found) << c.keyCode;
        EXPECT_EQ(out, c.character) << c.keyCode;
    }
    // The layout is a setting of the whole process, so later tests need it put back.
    setKeyboardLayout(KeyboardLayout::US);
}

TEST_F(PlatEventsTest, ButtonsFollowThePressesTakenOut) {
    // The third argument is the button, and button n sets bit n - 1. Pressing 2 gives 2, adding 1
    // gives 3, and releasing 2 leaves 1, each step counting only once its event is received.
    inject::mouseDown(1, 1, 2);
    inject::mouseDown(1, 1, 1);
    inject::mouseUp(1, 1, 2);
    mainQueue().receive({}, 0, true);
    EXPECT_EQ(currentButtons(), 2u);
    mainQueue().receive({}, 0, true);
    EXPECT_EQ(currentButtons(), 3u);
    mainQueue().receive({}, 0, true);
    EXPECT_EQ(currentButtons(), 1u);
}

namespace {

// A window system over a pipe: a byte written means one key press arrived.
class PipeBackend : public EventBackend {
public:
    PipeBackend() { EXPECT_EQ(pipe(fds), 0); }
    ~PipeBackend() override {
        close(fds[0]);
        close(fds[1]);
    }
    int fileDescriptor() override { return fds[0]; }
    void readEvents() override {
        char byte = 0;
        // Takes one byte a call, because a further read on the empty pipe would block.
        if (read(fds[0], &byte, 1) == 1) inject::keyDown(0x00, byte);
    }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(PlatBackendTest, TheQueuesWaitWatchesTheBackend) {
    // Waiting on a descriptor happens in real time, so no fake clock may be in place.
    setClock(nullptr);
    mainQueue().flush();
    PipeBackend backend;
    setBackend(&backend);
    // Written before the wait, so the descriptor is readable from the start and the 5000 is only
    // an upper bound.
    ASSERT_EQ(write(backend.fds[1], "q", 1), 1);
    EventRef event = mainQueue().receive({{kClassKeyboard, kRawKeyDown}}, 5000, true);
    // The backend is a local object. It is detached before the assertion, which could leave the
    // function early with the queue still pointing at it.
    setBackend(nullptr);
    ASSERT_NE(event, nullptr);
    std::int64_t character = 0;
    EXPECT_TRUE(event->get(kParamKeyCharCode, character));
    EXPECT_EQ(character, 'q');
}
