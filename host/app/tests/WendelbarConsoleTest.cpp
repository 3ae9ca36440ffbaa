/*
 * Drives a console of level meters with channel names and blocks of samples, then checks the
 * meters and the view built on them. Naming the channels comes first, since that makes the meters.
 * setLevels then stores a peak for each channel, and a later refresh moves the meters towards
 * those peaks, so both calls are needed before a meter changes. The console can also be reached
 * through a static getCurrent, which gives null once it is released.
 */
#include "host/app/WendelbarConsole.h"

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UBarScale.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UFloatValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

void nameChannels(WendelbarConsole& console, std::initializer_list<const char*> names) {
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    for (const char* name : names)
        list.add(new CmString(name));
    console.setChannels(list);
}

// Takes the blocks by value so that their data can be passed as writable pointers. The first block
// gives the frame count for all, so at least one is needed and the others must be as long.
void feed(WendelbarConsole& console, std::vector<std::vector<float>> blocks) {
    std::vector<float*> buffers;
    for (auto& block : blocks)
        buffers.push_back(block.data());
    console.setLevels(0, buffers.data(), int32(blocks[0].size()), int32(blocks.size()));
}

TEST(WendelbarConsoleTest, ThePeakFollowsThePositiveHalfUpToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Negative samples count as silence, 1.5 is cut to 1, and a NaN is skipped whether it comes
    // before or after the real 0.4.
    struct Case {
        std::vector<float> samples;
        float peak;
    } cases[] = {{{-0.9f, -0.2f, -1.0f}, 0.0f}, {{0.1f, 1.5f, 0.2f}, 1.0f}, {{nan, 0.4f, nan}, 0.4f}, {{}, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WendelbarConsole::getPeak(c.samples.data(), int32(c.samples.size())), c.peak);
    EXPECT_EQ(WendelbarConsole::getPeak(nullptr, 8), 0.0f);
}

TEST(WendelbarConsoleTest, MetersJumpUpAndFallTwoHundredthsARefresh) {
    auto* console = new WendelbarConsole;
    EXPECT_EQ(WendelbarConsole::getCurrent(), console);
    nameChannels(*console, {"L", "R"});
    ASSERT_EQ(console->countMeters(), 2);

    console->getMeter(0)->setNormalized(0.5f);
    feed(*console, {{0.0f}, {0.0f}});
    console->refresh();
    EXPECT_NEAR(console->getMeter(0)->getNormalized(), 0.48f, 1e-4);
    // 0.48 is 24 steps of 0.02; the exact comparison below also shows that no rounding remainder
    // stays on the meter.
    for (int i = 0; i < 24; ++i)
        console->refresh();
    EXPECT_EQ(console->getMeter(0)->getNormalized(), 0.0f);

    // A rise goes straight to the peak. A fall stops at the peak if that is nearer than a full
    // step, so 0.5 ends at 0.49 and not at 0.48.
    struct Case {
        float shown, peak, after;
    } cases[] = {{0.3f, 0.8f, 0.8f}, {0.5f, 0.49f, 0.49f}, {0.2f, 0.00005f, 0.18f}};
    for (const Case& c : cases) {
        console->getMeter(0)->setNormalized(c.shown);
        feed(*console, {{c.peak}, {0.0f}});
        console->refresh();
        EXPECT_NEAR(console->getMeter(0)->getNormalized(), c.after, 1e-4) << c.shown << " " << c.peak;
    }

    // A level for channel 1 moves only meter 1; channels beyond the console's are dropped.
    console->getMeter(0)->setNormalized(0.0f);
    feed(*console, {{0.0f}, {0.6f}, {0.9f}});
    console->refresh();
    EXPECT_EQ(console->getMeter(0)->getNormalized(), 0.0f);
    EXPECT_NEAR(console->getMeter(1)->getNormalized(), 0.6f, 1e-4);

    // New channels: new meters; a kept channel keeps its peak.
    nameChannels(*console, {"A", "B", "C"});
    EXPECT_EQ(console->countMeters(), 3);
    EXPECT_STREQ(console->getChannelName(2), "C");
    // Peaks are kept by index, not by name: channel 1 was R and is now B. Channel 2 starts at 0,
    // although the last feed carried 0.9 for it.
    EXPECT_NEAR(console->getStoredPeak(1), 0.6f, 1e-6);
    EXPECT_EQ(console->getStoredPeak(2), 0.0f);
    console->setBlockDuration(256.0 / 44100.0);
    EXPECT_EQ(console->getBlockDuration(), 6);
    console->release();
    EXPECT_EQ(WendelbarConsole::getCurrent(), nullptr);
}

TEST(WendelbarConsoleTest, TheViewStandsTheMetersSideBySideWithTheirNames) {
    auto* console = new WendelbarConsole;
    nameChannels(*console, {"Out 0", "Out 1", "Out 2", "Out 3"});
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32 m = scheme ? scheme->getMetric(0) : 0;
    UBaseView* view = console->createView();
    ASSERT_EQ(view->countChildren(), 4);
    for (int32 i = 0; i < 4; ++i) {
        UView* bar = view->getChild(i);
        ASSERT_TRUE(bar->isKindOf("UBarScale"));
        // The scheme's metric is both margin and gap: with m = 8, bar 1 spans 32 to 48 across and
        // 8 to 128 down.
        EXPECT_EQ(bar->getFrame(), URect(m + i * (m + 16), m, m + i * (m + 16) + 16, m + 120)) << i;
        EXPECT_EQ(static_cast<UBarScale*>(bar)->getValue(), console->getMeter(i));
        FString tip;
        bar->getToolTip(tip, UPoint(1, 1));
        EXPECT_STREQ(tip.str(), console->getChannelName(i));
    }
    EXPECT_STREQ(WendelbarConsole::getTitle(), "VU Meters");
    view->release();
    console->release();
}

} // namespace
