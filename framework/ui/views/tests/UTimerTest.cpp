/*
 * Runs timers made by a controller against a fake clock and checks when they tick, whom they tell
 * and when they stop. plat::runLoop() moves the time on, the target records the Timer messages it
 * gets, and UTimer::isAlive() answers for pointers whose timer may already be deleted.
 */
#include "framework/ui/views/UTimer.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Records the timer of each "Timer" message and may act on it.
class TimerTarget : public CmObject {
public:
    int32 notify(FMessage* message) override {
        if (!message || !message->hasName("Timer")) return 0;
        auto* timer = static_cast<UTimer*>(message->getObject("Timer"));
        // Recorded before onTick runs, because that callback may release the timer; afterwards the
        // stored pointer serves for comparison.
        ticks.push_back(timer);
        if (onTick) onTick(timer);
        return 1;
    }
    std::vector<UTimer*> ticks;
    std::function<void(UTimer*)> onTick;
};

class UTimerTest : public ::testing::Test {
protected:
    UTimerTest() { plat::mainQueue().flush(); }
    ~UTimerTest() override { plat::mainQueue().flush(); }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    TimerTarget target;
};

TEST_F(UTimerTest, TicksEveryIntervalCarryingTheTimer) {
    UTimer* timer = controller.createTimer(&target, 3, 100);
    UTimer* other = controller.createTimer(&target, 4, 400);
    EXPECT_TRUE(timer->isInstalled());
    EXPECT_EQ(timer->getID(), 3);
    EXPECT_EQ(timer->getInterval(), 100u);
    plat::runLoop(1000, false);
    // 1000 / 100 gives ten ticks, the one at 1000 included; an interval of 400 fits twice, at 400
    // and 800.
    EXPECT_EQ(std::count(target.ticks.begin(), target.ticks.end(), timer), 10);
    EXPECT_EQ(std::count(target.ticks.begin(), target.ticks.end(), other), 2) << "each timer tells itself apart";
    UTimer::releaseTimer(timer);
    UTimer::releaseTimer(other);
    EXPECT_EQ(plat::countTimers(), 0);
}

TEST_F(UTimerTest, ReleasedInItsHandlerItStops) {
    UTimer* timer = controller.createTimer(&target, 0, 100);
    target.onTick = [](UTimer* ticked) { UTimer::releaseTimer(ticked); };
    plat::runLoop(1000, false);
    EXPECT_EQ(target.ticks.size(), 1u);
    EXPECT_FALSE(UTimer::isAlive(timer));
    EXPECT_EQ(plat::countTimers(), 0);
}

TEST_F(UTimerTest, ZeroTicksOnceAndANullTargetIsDropped) {
    UTimer* once = controller.createTimer(&target, 0, 0);
    // With an interval of 50 this timer could tick twenty times in the run and has nobody to tell;
    // it still stays installed until it is released.
    UTimer* silent = controller.createTimer(nullptr, 0, 50);
    plat::runLoop(1000, false);
    EXPECT_EQ(target.ticks, (std::vector<UTimer*>{once}));
    EXPECT_TRUE(silent->isInstalled());
    controller.dispatchTimer(nullptr);
    UTimer::releaseTimer(once);
    UTimer::releaseTimer(silent);
}

TEST_F(UTimerTest, ASecondReleaseOfADeletedTimerIsIgnored) {
    UTimer* timer = controller.createTimer(&target, 0, 100);
    // There are two references now: the first releaseTimer() drops one, the second deletes the
    // timer. The third call and destroyTimer() then get a dangling pointer and must do nothing
    // with it.
    timer->addRef();
    UTimer::releaseTimer(timer);
    EXPECT_TRUE(UTimer::isAlive(timer)) << "a reference is still held";
    UTimer::releaseTimer(timer);
    EXPECT_FALSE(UTimer::isAlive(timer));
    UTimer::releaseTimer(timer);
    controller.destroyTimer(timer);
    plat::runLoop(300, false);
    EXPECT_TRUE(target.ticks.empty());
}

TEST_F(UTimerTest, IdentityAndNoCopies) {
    UTimer timer(&target, 1, 10);
    EXPECT_STREQ(timer.getClassName(), "UTimer");
    EXPECT_TRUE(timer.isTypeOf("UTimer"));
    EXPECT_TRUE(timer.isKindOf("CmObject"));
    // isTypeOf() matches the exact class, while isKindOf() also accepts a base class.
    EXPECT_FALSE(timer.isTypeOf("CmObject"));
    EXPECT_EQ(timer.clone(), nullptr);
    FMessage message("Timer");
    EXPECT_EQ(timer.notify(&message), 0);
}

} // namespace
