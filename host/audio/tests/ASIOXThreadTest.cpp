#include "host/audio/ASIOSignal.h"
#include "host/audio/ASIOXThread.h"
#include "host/audio/HALAudioDevice.h"
#include "host/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace {

// Polls until the condition holds; false when it never does within a generous bound.
template <class Condition> bool eventually(Condition&& condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// An input device and its output companion, driven in the thread mode.
class ThreadModeTest : public NullAudioTest {
protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        plat::AudioDeviceDescription in;
        in.name = "T";
        in.maker = "M";
        in.frames = 256;
        // At 96 kHz the input latency is measured only after the periods these tests run.
        in.inputs.push_back(plat::streamOffering({96000}, {2}));
        input = plat::addAudioDevice(in);
        plat::AudioDeviceDescription out = stereoDevice("T", "M");
        out.outputs[0] = plat::streamOffering({96000}, {2});
        out.frames = 256;
        output = plat::addAudioDevice(out);
        ASSERT_EQ(openDriver("T (1)"), ASE_OK);
        ASSERT_EQ(driverState().deviceCount, 2);
        ASSERT_FALSE(driverState().ioProcMode);
        infos = {{ASIOTrue, 0, {}}, {ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
        ASSERT_EQ(ASIOCreateBuffers(infos.data(), 3, 256, &host.callbacks), ASE_OK);
        host.onSwitch = [this](long half) {
            std::fill_n(static_cast<float*>(infos[1].buffers[half]), 256, 0.5f);
            std::unique_lock<std::mutex> lock(holdLock);
            holdWait.wait(lock, [this] { return !held; });
        };
        ASSERT_EQ(ASIOStart(), ASE_OK);
    }
    void TearDown() override {
        release();
        NullAudioTest::TearDown();
    }

    // One period of both devices; the thread gets the buffer of the last.
    void period() {
        plat::stepAudioDevice(input);
        plat::stepAudioDevice(output);
    }
    // One period, then until the thread has taken it.
    void settledPeriod() {
        period();
        HALDriverState& state = driverState();
        ASSERT_TRUE(eventually([&] { return state.consumed.load() == state.produced.load(); }));
    }
    void hold() {
        std::lock_guard<std::mutex> lock(holdLock);
        held = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(holdLock);
            held = false;
        }
        holdWait.notify_all();
    }

    TestAsioHost host;
    AudioDeviceID input = 0, output = 0;
    std::vector<ASIOBufferInfo> infos;
    std::mutex holdLock;
    std::condition_variable holdWait;
    bool held = false;
};

TEST_F(ThreadModeTest, SkipsTheFirstBufferAndResyncsWithTheSecond) {
    settledPeriod();
    EXPECT_EQ(host.switches.load(), 0);
    EXPECT_EQ(host.count(kAsioResyncRequest), 0);
    settledPeriod();
    EXPECT_EQ(host.switches.load(), 1);
    EXPECT_EQ(host.count(kAsioResyncRequest), 1);
    settledPeriod();
    EXPECT_EQ(host.switches.load(), 2);
    EXPECT_EQ(host.count(kAsioResyncRequest), 1);
    // Two buffers of latency: a period plays what the host wrote two periods before.
    EXPECT_EQ(plat::lastAudioOutput(output, 0)[0], 0.0f);
    settledPeriod();
    EXPECT_EQ(plat::lastAudioOutput(output, 0)[0], 0.5f);
}

TEST_F(ThreadModeTest, AHeldThreadBacksOffWithSilenceThenResyncs) {
    settledPeriod();
    hold();
    period(); // the thread is now inside the host
    ASSERT_TRUE(eventually([&] { return host.switches.load() == 1; }));
    period(); // one pending beside the one in the host
    EXPECT_EQ(host.count(kAsioOverload), 0);
    period(); // two behind: overload
    EXPECT_EQ(host.count(kAsioOverload), 1);
    release();
    ASSERT_TRUE(eventually([&] { return driverState().consumed.load() == driverState().produced.load(); }));
    // The thread fell two behind: it boosted itself for 1.2 periods.
    EXPECT_GE(driverState().thread->boostsApplied(), 1);
    const int resyncs = host.count(kAsioResyncRequest);
    const int switches = host.switches.load();
    // 256 wake-ups skip the host: the one pending at the release and 255 more. The IOProc plays
    // silence while the counter is above 0: it looks before the thread counts the last one down.
    int skipped = 0, silent = 0;
    while (host.switches.load() == switches && skipped < 300) {
        settledPeriod();
        if (host.switches.load() == switches) {
            ++skipped;
            silent += plat::lastAudioOutput(output, 0)[0] == 0.0f;
        }
    }
    EXPECT_EQ(skipped, 255);
    EXPECT_EQ(silent, 254);
    EXPECT_EQ(host.count(kAsioResyncRequest), resyncs + 1);
    EXPECT_EQ(host.count(kAsioResetRequest), 0);
}

TEST_F(ThreadModeTest, RepeatedOverloadsGiveUpWithOneReset) {
    settledPeriod();
    hold();
    period();
    ASSERT_TRUE(eventually([&] { return host.switches.load() == 1; }));
    for (int i = 0; i < 16; ++i)
        period();
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
    EXPECT_TRUE(driverState().thread->isQuitting());
    release();
    EXPECT_EQ(ASIOStop(), ASE_OK);
}

TEST(ThreadPolicyTest, BoostsOnlyForPeriodsInsideTheWindow) {
    struct Case {
        std::int64_t frames;
        bool boosts;
    };
    for (const Case& c : std::vector<Case>{{256, true}, {512, false}, {2, false}}) {
        const std::int64_t period = c.frames * 1000000000 / 44100 * 12 / 10;
        const int before = plat::threadScheduleRequestCount();
        EXPECT_EQ(setThreadPolicy(pthread_self(), nullptr, period), c.boosts) << c.frames;
        EXPECT_EQ(plat::threadScheduleRequestCount(), before + (c.boosts ? 1 : 0));
        if (c.boosts) {
            EXPECT_EQ(plat::lastThreadScheduleRequest().schedule, (plat::ThreadSchedule{SCHED_FIFO, kBoostPriority}));
        }
    }
    ThreadPolicyRecord saved;
    saveThreadPolicy(pthread_self(), &saved, sizeof saved);
    EXPECT_TRUE(setThreadPolicy(pthread_self(), &saved, 0));
    EXPECT_GE(threadCpuTime(pthread_self()), 0);
}

TEST(ASIOSignalTest, WaitsForASignalOrItsDeadline) {
    ASIOSignal signal;
    EXPECT_FALSE(signal.wait(1000000));
    signal.signal();
    EXPECT_TRUE(signal.wait(1000000000));
    std::thread other([&] { signal.signal(); });
    EXPECT_TRUE(signal.wait(60L * 1000000000L));
    other.join();
    signal.signal();
    signal.reset();
    EXPECT_FALSE(signal.wait(0));
}

TEST(InputLatencyTest, MeasuresOnlyWhenTheTimesAllowIt) {
    // Two devices at 44100 Hz; set 1 of the output device about a second in. Each null device
    // stamps its periods from its own start, and the input device starts 5 ms after the output
    // device, as the driver's pause between the starts makes it (fixed here, so a loaded machine
    // cannot stretch it): with 256 frames its input time still lies before the output time; with
    // 64 frames (two periods 2.9 ms) it lies after it, and nothing is measured.
    struct Case {
        long frames;
        bool measured;
    };
    for (const Case& c : std::vector<Case>{{256, true}, {64, false}}) {
        HALDriverState& state = driverState();
        ASIOExit();
        plat::clearAudioDevices();
        plat::AudioDeviceDescription in;
        in.name = "L";
        in.maker = "M";
        in.frames = std::uint32_t(c.frames);
        in.inputs.push_back(plat::streamOffering({44100}, {2}));
        const AudioDeviceID first = plat::addAudioDevice(in);
        auto out = stereoDevice("L", "M");
        out.frames = std::uint32_t(c.frames);
        const AudioDeviceID last = plat::addAudioDevice(out);
        ASSERT_EQ(openDriver("L (1)"), ASE_OK);
        TestAsioHost host;
        ASIOBufferInfo infos[2] = {{ASIOTrue, 0, {}}, {ASIOFalse, 0, {}}};
        ASSERT_EQ(ASIOCreateBuffers(infos, 2, c.frames, &host.callbacks), ASE_OK);
        ASSERT_EQ(ASIOStart(), ASE_OK);
        const UInt64 outputStart = AudioGetCurrentHostTime();
        ASSERT_TRUE(plat::setAudioDeviceStartTime(last, outputStart));
        ASSERT_TRUE(plat::setAudioDeviceStartTime(first, outputStart + 5000000));
        const long periods = 2 * 44100 / c.frames;
        for (long i = 0; i < periods && state.measuredInputLatency.load() == 0; ++i) {
            plat::stepAudioDevice(first);
            plat::stepAudioDevice(last);
            eventually([&] { return state.consumed.load() == state.produced.load(); });
        }
        long inLatency = 0, outLatency = 0;
        ASSERT_EQ(ASIOGetLatencies(&inLatency, &outLatency), ASE_OK);
        if (c.measured) {
            EXPECT_GT(state.measuredInputLatency.load(), 0);
            EXPECT_LT(state.measuredInputLatency.load(), 4 * c.frames);
            EXPECT_EQ(host.count(kAsioResyncRequest), 2);
            EXPECT_EQ(inLatency, state.measuredInputLatency.load());
        } else {
            EXPECT_EQ(state.measuredInputLatency.load(), 0);
            EXPECT_EQ(host.count(kAsioResyncRequest), 1);
            EXPECT_EQ(inLatency, 2 * c.frames);
        }
        ASIOExit();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
    }
}

} // namespace
