/*
 * Checks that FX_LongDel runs its delay on a line of 4.01 s, for free times and for notes synced
 * to the tempo, by reading the delays and timing one echo.
 */
#include "sampler/dsp/FX_LongDel.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace effecttest;

TEST(FX_LongDelTest, RunsTheDelayOnALongerLine) {
    FX_LongDel fx;
    EXPECT_EQ(fx.getMaxTime(), 4.01f);
    EXPECT_EQ(nameOf(fx, 2), "Delay");
    // The time shown before the first rate is already that of the long line.
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(displayOf(fx, 2), "4.010 s");
    for (float rate : {kRate, 96000.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getLineLength(), int32(4.01f * rate)) << rate;
    }
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getLineLength(), 176841);
    // One less than the line's length: the longest delay must still fit inside it.
    EXPECT_EQ(fx.getLeftDelay(), 176840);
}

TEST(FX_LongDelTest, SyncedNotesHalveOnlyUntilTheyFitTheLongLine) {
    FX_LongDel fx;
    fx.setSampleRate(kRate);
    fx.setParameter(0, 1.0f);
    fx.setParameter(3, 0.0f);
    fx.setParameter(1, 1.0f);
    // "8/4" at 60 bpm is 352800 samples; one halving fits 4.01 s.
    fx.setTempo(60.0f, 60.0f / (60.0f * kRate));
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(fx.getLeftDelay(), 176400);
    EXPECT_EQ(fx.getRightDelay(), 176400);
    // Frame 176400 is the last one rendered, so the echo has to arrive exactly there, with near
    // silence before it.
    const Stereo out = impulseResponse(fx, 176401, 4096);
    EXPECT_NEAR(out.left[176400], 0.5f, 1e-6f);
    EXPECT_LT(peakOf(slice(out, 0, 176400)), 1e-5f);
}

} // namespace
