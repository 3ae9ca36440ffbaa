/*
 * Tests the arrow box by scripted clicks on a controlled clock. boxOf binds a value to the
 * recorder and shows a box on it; a MouseScript then presses, holds and moves, each step advancing
 * the clock by its tick. changesSince turns what was recorded into pairs of elapsed time and
 * value, so a test states the exact repeat rhythm. The last tests use boxes with no bound value,
 * for the box's own range and for a reference image.
 */
#include "framework/ui/menus/UUpDownBox.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/values/UIntValue.h"

namespace {

class UUpDownBoxTest : public ControlFixture {
protected:
    // A box of that style on a bound value 0..max at the value, shown.
    UUpDownBox* boxOf(int32 style, int32 at, int32 max = 100, const URect& frame = URect(10, 10, 30, 40)) {
        auto* value = new UIntValue(0, max);
        value->setValue(at);
        // Bound after the starting value is set, so that value is not among the changes. Tests
        // read the tag 9 back as "changed 9".
        recorder.bind(value, 9);
        auto* box = new UUpDownBox(frame, style, value);
        value->release();
        showInWindow(box);
        return box;
    }
    // When each change came, in milliseconds after the click, with the value it brought.
    std::vector<std::pair<uint32, int32>> changesSince(uint32 start) const {
        std::vector<std::pair<uint32, int32>> out;
        // Unsigned subtraction gives the right distance even when the clock wraps between the two
        // times.
        for (const ControlRecorder::Change& c : recorder.changes)
            out.emplace_back(c.time - start, c.value);
        return out;
    }

    ControlRecorder recorder;
};

using Changes = std::vector<std::pair<uint32, int32>>;

TEST_F(UUpDownBoxTest, HoldingAnArrowStepsAtOnceAfter200MsThenEvery50AndPausesOffTheArrows) {
    UUpDownBox* box = boxOf(UUpDownBox::kUpDown, 50);
    const uint32 start = UController::getTicks();
    MouseScript script(box, clock);
    // 32 holds of 10 ms last 320 ms, enough for the repeats at 200, 250 and 300 but not for 350.
    script.tick(10).holdFor(32, 10);
    EXPECT_TRUE(script.click(UPoint(10, 5)));
    EXPECT_EQ(changesSince(start), (Changes{{0, 51}, {200, 52}, {250, 53}, {300, 54}}));
    // Off the arrows nothing steps; back on, the step that is due comes at once.
    recorder.clear();
    const uint32 again = UController::getTicks();
    MouseScript away(box, clock);
    // Steps 1 to 21 stay on the lower arrow, so 54 falls to 53 at 0 and to 52 at 200 ms. From 220
    // ms the mouse is outside at x 60 and the step due at 250 waits; step 43 returns at 430 ms and
    // brings 51.
    away.tick(10).moveTo(10, 25).holdFor(20, 10).moveTo(60, 25).holdFor(20, 10).moveTo(10, 25).hold();
    away.click(UPoint(10, 25));
    EXPECT_EQ(changesSince(again), (Changes{{0, 53}, {200, 52}, {430, 51}}));
}

TEST_F(UUpDownBoxTest, TheRepeatTimesHoldWhereTheTickClockWraps) {
    UUpDownBox* box = boxOf(UUpDownBox::kUpDown, 50);
    // 230 ms before the 32-bit millisecond clock starts again at 0.
    clock.set(int64(UINT32_MAX) + 1 - 230);
    const uint32 start = UController::getTicks();
    MouseScript script(box, clock);
    script.tick(10).holdFor(32, 10);
    script.click(UPoint(10, 5));
    // The repeat at 200 ms still falls before the wrap, the ones at 250 and 300 ms after it.
    EXPECT_EQ(changesSince(start), (Changes{{0, 51}, {200, 52}, {250, 53}, {300, 54}}));
    recorder.clear();
    UUpDownBox* single = boxOf(UUpDownBox::kUp | UUpDownBox::kRepeat, 0, 1, URect(40, 10, 60, 30));
    clock.set(int64(UINT32_MAX) + 1 - 310);
    const uint32 pressed = UController::getTicks();
    MouseScript held(single, clock);
    held.tick(10).holdFor(35, 10);
    held.click(UPoint(5, 5));
    // Each repeat is a release and a new press at the same time; the last 0 is the release of the
    // button at 350 ms.
    EXPECT_EQ(changesSince(pressed), (Changes{{0, 1}, {300, 0}, {300, 1}, {350, 0}, {350, 1}, {350, 0}}));
}

TEST_F(UUpDownBoxTest, TheRightHalfOfALeftRightBoxIncrementsTheLeftHalfDecrements) {
    UUpDownBox* box = boxOf(UUpDownBox::kLeftRight, 5, 100, URect(10, 10, 50, 26));
    MouseScript right(box, clock);
    right.click(UPoint(30, 8));
    EXPECT_EQ(box->getIntValue(), 6);
    MouseScript left(box, clock);
    left.click(UPoint(5, 8));
    EXPECT_EQ(box->getIntValue(), 5);
    // Points are local to the box, which is 40 wide: 0 to 19 is the left half, from 20 the right,
    // and 41 lies outside.
    EXPECT_EQ(box->halfAt(UPoint(19, 0)), -1);
    EXPECT_EQ(box->halfAt(UPoint(20, 0)), 1);
    EXPECT_EQ(box->halfAt(UPoint(41, 0)), 0);
}

TEST_F(UUpDownBoxTest, TheSingleFormIsAtItsMaximumExactlyWhilePressed) {
    UUpDownBox* box = boxOf(UUpDownBox::kUp, 0, 1);
    std::vector<int32> during;
    MouseScript script(box, clock);
    script.tick(100).hold().then([&] { during.push_back(box->getIntValue()); }).hold().then([&] {
        during.push_back(box->getIntValue());
    });
    EXPECT_TRUE(script.click(UPoint(5, 5)));
    EXPECT_EQ(during, (std::vector<int32>{1, 1}));
    EXPECT_EQ(box->getIntValue(), 0);
    EXPECT_EQ(recorder.entries("changed 9"), (std::vector<std::string>{"changed 9 1", "changed 9 0"}))
        << "without repeat one press";
}

TEST_F(UUpDownBoxTest, ARepeatingSingleBoxSendsAFreshPressEvery50MsAfter300) {
    UUpDownBox* box = boxOf(UUpDownBox::kDown | UUpDownBox::kRepeat, 0, 1);
    const uint32 start = UController::getTicks();
    MouseScript script(box, clock);
    script.tick(10).holdFor(40, 10);
    script.click(UPoint(5, 5));
    // 40 holds of 10 ms end at 400 ms, where the last repeat and the final release coincide.
    EXPECT_EQ(changesSince(start),
              (Changes{{0, 1}, {300, 0}, {300, 1}, {350, 0}, {350, 1}, {400, 0}, {400, 1}, {400, 0}}));
}

TEST_F(UUpDownBoxTest, TransparentBoxesStillStepAndStepsStopAtTheLimits) {
    UUpDownBox* box = boxOf(UUpDownBox::kUpDown | UUpDownBox::kTransparent, 99);
    MouseScript script(box, clock);
    script.tick(10).holdFor(30, 10);
    script.click(UPoint(5, 5));
    // The click takes 99 to 100 at once; the repeats at 200, 250 and 300 ms find the maximum and
    // record nothing.
    EXPECT_EQ(box->getIntValue(), 100);
    EXPECT_EQ(recorder.count("changed 9"), 1) << "an increment at the maximum does nothing";
    UUpDownBox* single = boxOf(UUpDownBox::kRight | UUpDownBox::kTransparent, 0, 1, URect(40, 10, 60, 30));
    MouseScript press(single, clock);
    press.hold();
    press.click(UPoint(5, 5));
    EXPECT_EQ(recorder.entries("changed 9").back(), "changed 9 0");
    // The recorder serves both boxes: one change from the first, then press and release of the
    // second.
    EXPECT_EQ(recorder.count("changed 9"), 3);
}

TEST_F(UUpDownBoxTest, WithoutAValueTheBoxStepsItsOwn) {
    UUpDownBox box(URect(0, 0, 20, 30), UUpDownBox::kUpDown, nullptr);
    EXPECT_EQ(box.getMax(), 100);
    box.increment();
    EXPECT_EQ(box.getIntValue(), 1);
    box.decrement();
    box.decrement();
    EXPECT_EQ(box.getIntValue(), 0);
    EXPECT_EQ(box.getArrowColor().getRGB(), 0u);
    UUpDownBox led(URect(0, 0, 20, 30), UUpDownBox::kUpDown | UUpDownBox::kLed, nullptr);
    EXPECT_EQ(led.getArrowColor().getRGB(), 0xFFFFFFu) << "standard colour 1 without the skin's";
}

TEST_F(UUpDownBoxTest, GoldenOfTheFormsAndLooks) {
    auto* root = new UView(URect(0, 0, 200, 60));
    const int32 styles[] = {UUpDownBox::kUpDown,
                            UUpDownBox::kLeftRight,
                            UUpDownBox::kUp,
                            UUpDownBox::kDown,
                            UUpDownBox::kLeft,
                            UUpDownBox::kRight,
                            UUpDownBox::kUpDown | UUpDownBox::kLed,
                            UUpDownBox::kUp | UUpDownBox::kLed};
    for (int32 i = 0; i < 8; ++i) {
        // Styles that share a bit with kLeftRight get a frame of 22 by 16, the others 18 by 24. At
        // 24 apart the frames never overlap.
        const bool wide = (styles[i] & UUpDownBox::kLeftRight) != 0;
        const URect frame(5 + i * 24, 5, 5 + i * 24 + (wide ? 22 : 18), wide ? 21 : 29);
        auto* box = new UUpDownBox(frame, styles[i], nullptr);
        // The LED look's double form takes its owner's background, dark here.
        if (styles[i] & UUpDownBox::kLed) box->setBrush(UBrush(UColor(0x203040u)));
        root->addView(box);
    }
    // Pressed: a single box whose value is on.
    auto* pressed = new UUpDownBox(URect(5, 34, 23, 56), UUpDownBox::kUp, nullptr);
    // 100 is the maximum of the box's own value, which a single box has exactly while pressed.
    pressed->setIntValue(100);
    root->addView(pressed);
    UDocWindow* window = showInWindow(root, URect(100, 100, 300, 160));
    EXPECT_TRUE(matchesGolden("up-down-boxes", window));
}

} // namespace
