/*
 * Runs a timer through start(), load() and stop() and checks the measurement count, the peak and
 * the defaults that init() restores. Real durations vary from run to run, so loads and averages
 * are checked for their sign only.
 */
#include "sampler/files/ProcessTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessTimerTest, CountsMeasurementsAndKeepsThePeak) {
    ProcessTimer timer;
    int32 count = -1;
    EXPECT_EQ(timer.average(&count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(timer.blockSize, 1024);
    EXPECT_EQ(timer.sampleRate, 44100.0);

    timer.start(512);
    EXPECT_EQ(timer.blockSize, 512);
    const double load = timer.load();
    EXPECT_GE(load, 0);
    EXPECT_EQ(timer.peakLoad, load);
    timer.stop();
    // The load() call above is no measurement: two start/stop pairs give a count of 2.
    timer.start(512);
    timer.stop();
    EXPECT_GE(timer.average(&count), 0);
    EXPECT_EQ(count, 2);

    // A start that lies a second or more back gives no load and leaves the peak.
    timer.peakLoad = 0.5;
    timer.startTime -= 2e9;
    EXPECT_EQ(timer.load(), 0);
    EXPECT_EQ(timer.peakLoad, 0.5);

    timer.start(0);
    EXPECT_EQ(timer.load(), 0);

    timer.init();
    EXPECT_EQ(timer.count, 0);
    EXPECT_EQ(timer.peakLoad, 0);
    EXPECT_EQ(timer.blockSize, 1024);
    EXPECT_EQ(timer.average(nullptr), 0);
}

} // namespace
