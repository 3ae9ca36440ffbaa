/*
 * Checks how a scroll bar divides its length into arrows, track and thumb, how it keeps its value
 * inside its range, and how a held arrow repeats. The bars are created with record as their
 * action, which appends the reported part to the shared actions list. A test that counts actions
 * must therefore clear the list before it starts tracking.
 */
#include "platform/PlatScrollBar.h"

#include "platform/PlatClock.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

std::vector<std::int16_t> actions;

void record(NativeView*, std::int16_t part) {
    actions.push_back(part);
}

struct PartCase {
    const char* what;
    PointI where;
    std::int16_t part;
};

TEST(PlatScrollBarTest, PartsThumbAndBoundedSettings) {
    // 15 x 200: arrows of 15, a track of 170, a thumb of 170 * 100 / 1100 raised to 16.
    NativeView* bar = createScrollBar({0, 0, 15, 200}, 2000, 0, 1000, 100, true, &record);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(isScrollBar(bar));
    EXPECT_TRUE(isVerticalScrollBar(bar));
    EXPECT_EQ(getControlValue(bar), 1000) << "bounded to the range";
    setControlValue(bar, 0);
    const WinRect thumb = scrollBarThumb(bar);
    EXPECT_EQ(thumb.top, 15);
    EXPECT_EQ(thumb.bottom, 31);
    // Edges count as half open: the bar covers y from 0 to 199, so a point at 200 is already
    // outside it.
    const PartCase cases[] = {
        {"the up arrow", {7, 3}, kPartUpButton},      {"the thumb", {7, 20}, kPartIndicator},
        {"below the thumb", {7, 100}, kPartPageDown}, {"the down arrow", {7, 190}, kPartDownButton},
        {"beside the bar", {20, 100}, kPartNone},     {"below the bar", {7, 200}, kPartNone},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(scrollBarPartAt(bar, c.where), c.part) << c.what;
    // The same point that was below the thumb at value 0 now lies above it, so it pages the other
    // way.
    setControlValue(bar, 1000);
    EXPECT_EQ(scrollBarPartAt(bar, {7, 100}), kPartPageUp);

    // The minimum is 0, so a maximum of -5 is raised to 0, and the value of 1000 is pulled down
    // with it.
    setControlMaximum(bar, -5);
    EXPECT_EQ(getControlMaximum(bar), 0) << "never below the minimum";
    EXPECT_EQ(getControlValue(bar), 0);
    EXPECT_EQ(scrollBarThumb(bar).bottom, 0) << "nothing to scroll, no thumb";
    EXPECT_EQ(scrollBarPartAt(bar, {7, 100}), kPartNone);

    const std::uint32_t address = 0x1234;
    // A property is found by its pair of numbers and read back with the size it was stored with.
    // Asking for 8 bytes of a 4-byte property fails, and so does a pair that was not set.
    EXPECT_TRUE(setControlProperty(bar, 1, 2, &address, sizeof address));
    std::uint32_t back = 0;
    std::uint64_t wrongSize = 0;
    EXPECT_TRUE(getControlProperty(bar, 1, 2, &back, sizeof back));
    EXPECT_EQ(back, address);
    EXPECT_FALSE(getControlProperty(bar, 1, 2, &wrongSize, sizeof wrongSize));
    EXPECT_FALSE(getControlProperty(bar, 1, 3, &back, sizeof back));
    disposeView(bar);

    // Control calls accept a view that is no scroll bar and answer 0 or false.
    NativeView* plainView = createView();
    EXPECT_FALSE(isScrollBar(plainView));
    EXPECT_EQ(getControlValue(plainView), 0);
    EXPECT_FALSE(setControlProperty(plainView, 1, 2, &address, sizeof address));
    disposeView(plainView);
}

TEST(PlatScrollBarTest, AHeldArrowRepeatsAfterItsDelay) {
    ScopedFakeClock clock(5000);
    NativeView* bar = createScrollBar({0, 0, 200, 15}, 0, 0, 100, 10, true, &record);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(isVerticalScrollBar(bar));
    actions.clear();
    // Tracking does not return while the button is down, so the timer that releases it has to be
    // installed beforehand.
    setCurrentButtons(1);
    // The button goes up 420 ms after the press: the action at once, at 300, 350 and 400 ms.
    const TimerId release = installTimer(420, 0, [](TimerId) { setCurrentButtons(0); });
    setGlobalMouse(195, 7);
    EXPECT_EQ(trackScrollBar(bar, {195, 7}), kPartDownButton);
    removeTimer(release);
    // The next repeat would come at 450 ms, after the release at 420, which leaves four actions.
    EXPECT_EQ(actions, std::vector<std::int16_t>(4, kPartDownButton));
    EXPECT_EQ(getControlHilite(bar), kPartNone);
    EXPECT_EQ(trackScrollBar(bar, {195, 30}), kPartNone) << "a press beside the bar";
    disposeView(bar);
}

} // namespace
