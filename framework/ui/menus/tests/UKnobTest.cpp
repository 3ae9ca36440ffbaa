/*
 * Drives knobs with scripted mouse gestures and checks the values they send, the geometry between
 * points and values, and the drawing of bitmap and film-strip knobs. A gesture is scripted first
 * and then run by the click, while a recorder bound to the value collects what was sent. The kind
 * of drag depends on a process-wide knob mode together with the style and the click's modifiers,
 * so the mode must be set before clicking. Points are given in the knob's own coordinates, with
 * the centre at (50, 50) for the 101-pixel knobs.
 */
#include "framework/ui/menus/UKnob.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <cmath>
#include <functional>

namespace {

class UKnobTest : public ControlFixture {
protected:
    // knobMode is static and outlives a test; without this a linear mode set in one test would
    // change the drags of the next.
    ~UKnobTest() override { UKnob::knobMode = UKnob::kCircular; }

    // A knob 101 pixels wide (radius 50) in a window, on a recorded value 0..1000.
    UKnob* shown(int16 style, int32 at, int32 min = 0, int32 max = 1000) {
        auto* value = new UIntValue(min, max);
        value->setValue(at);
        recorder.bind(value, 5);
        auto* knob = new UKnob(URect(10, 10, 111, 111), style, value);
        value->release();
        showInWindow(knob, URect(100, 100, 300, 300));
        // Drops whatever building and showing the knob recorded, since sent() takes the first and
        // last entries for the drag's bracket.
        recorder.clear();
        return knob;
    }
    // What a drag sent, without its edit bracket's notifications.
    std::vector<int32> sent() const {
        std::vector<int32> out;
        // Written as i + 1 < size() because size() - 1 would wrap on an empty record; fewer than
        // three entries give an empty result.
        for (size_t i = 1; i + 1 < recorder.changes.size(); ++i)
            out.push_back(recorder.changes[i].value);
        return out;
    }

    ControlRecorder recorder;
};

struct PointCase {
    const char* what;
    UPoint point;
    bool alphaDial;
    float expected;
};

TEST_F(UKnobTest, ThePointToValueTable) {
    const PointCase cases[] = {
        {"the centre counts as nine o'clock", UPoint(50, 50), false, 1.f / 6},
        {"the centre with alphaDial", UPoint(50, 50), true, 0.25f},
        {"twelve o'clock", UPoint(50, 0), false, 0.5f},
        {"three o'clock", UPoint(100, 50), false, 5.f / 6},
        {"the gap's left half", UPoint(40, 95), false, 0.f},
        {"the gap's right half", UPoint(60, 95), false, 1.f},
        {"alphaDial just right of six", UPoint(51, 100), true, 0.9968f},
        {"alphaDial just left of six", UPoint(49, 100), true, 0.0032f},
    };
    // The ordinary scale runs clockwise over 270 degrees and leaves a 90 degree gap at the bottom:
    // nine o'clock is 45 / 270 = 1/6 and three o'clock 225 / 270 = 5/6. alphaDial uses the full
    // circle from six o'clock, so nine is 90 / 360 = 0.25, and one pixel beside six is atan(1 /
    // 50) = 1.15 degrees, or 0.0032.
    for (const PointCase& c : cases) {
        UKnob knob(URect(0, 0, 101, 101), c.alphaDial ? UKnob::kAlphaDial : 0, 0, 0, 100);
        EXPECT_NEAR(knob.valueOfPoint(c.point), c.expected, 1e-3) << c.what;
    }
    UKnob knob(URect(0, 0, 101, 101), 0, 0, 0, 100);
    EXPECT_EQ(knob.getRadius(), 50);
    // The scale's ends lie 45 degrees off six o'clock: 50 - 50 * 0.707 = 14.6 and 50 + 50 * 0.707
    // = 85.4, rounded.
    EXPECT_EQ(knob.positionOf(0.f), UPoint(15, 85));
    EXPECT_EQ(knob.positionOf(0.5f), UPoint(50, 0));
    EXPECT_EQ(knob.positionOf(1.f), UPoint(85, 85));
    EXPECT_TRUE(knob.hitTest(UPoint(50, 1)));
    EXPECT_FALSE(knob.hitTest(UPoint(2, 2))) << "the corner lies outside the circle";
}

TEST_F(UKnobTest, AClockwiseDragThroughTheGapPinsTheEndItCameFrom) {
    UKnob* knob = shown(0, 500);
    MouseScript script(knob, clock);
    script.hold().moveTo(70, 95).moveTo(30, 95).moveTo(0, 60).hold().moveTo(60, 0);
    script.click(UPoint(100, 60));
    const std::vector<int32> values = sent();
    // Five points are visited but three values sent: (30, 95) lies in the gap's left half and (0,
    // 60) at about 0.125, yet the value stays pinned at 1, so nothing changes there.
    ASSERT_EQ(values.size(), 3u);
    // (100, 60) lies 11.3 degrees past three o'clock: (225 + 11.3) / 270 = 0.875. The last point,
    // (60, 0), is as far past twelve: (135 + 11.3) / 270 = 0.542.
    EXPECT_NEAR(values[0], 875, 2) << "the click sets its point";
    EXPECT_EQ(values[1], 1000) << "the gap's right half";
    EXPECT_NEAR(values[2], 542, 2) << "back within half a turn of 1: the mouse is followed again";
    EXPECT_EQ(recorder.entries("begin"), std::vector<std::string>{"begin 5"});
    EXPECT_EQ(recorder.entries("end"), std::vector<std::string>{"end 5"});
}

TEST_F(UKnobTest, AnAlphaDialWrapsAcrossSixOClock) {
    UKnob* knob = shown(UKnob::kAlphaDial, 500);
    MouseScript script(knob, clock);
    script.hold().moveTo(45, 99);
    script.click(UPoint(55, 99));
    const std::vector<int32> values = sent();
    ASSERT_EQ(values.size(), 2u);
    // (55, 99) is 5.8 degrees short of six o'clock, so 1 - 5.8 / 360 = 0.984, and (45, 99) mirrors
    // it at 0.016. Without a gap nothing pins the value.
    EXPECT_GT(values[0], 980);
    EXPECT_LT(values[1], 20) << "from 1 to 0 at once";
}

TEST_F(UKnobTest, LinearDragsSpan200PixelsAnd350WithShiftWhichDoesNotJumpMidDrag) {
    UKnob::knobMode = UKnob::kLinear;
    UKnob* knob = shown(0, 0);
    MouseScript script(knob, clock);
    script.hold().moveBy(0, -100).moveBy(100, 0);
    script.click(UPoint(50, 50));
    // Up and right both add: 100 / 200 of the range gives 500, and 100 more pixels to the right
    // give 1000.
    EXPECT_EQ(sent(), (std::vector<int32>{500, 1000}));

    knob->setIntValue(0);
    recorder.clear();
    MouseScript fine(knob, clock);
    fine.hold().moveBy(0, -175);
    fine.click(UPoint(50, 50), UKeyCode::kShift);
    EXPECT_EQ(knob->getIntValue(), 500);

    knob->setIntValue(0);
    recorder.clear();
    MouseScript mid(knob, clock);
    // Pressing and releasing Shift re-anchors the drag where the mouse is.
    mid.hold()
        .moveBy(0, -100)
        .modifiers(UKeyCode::kShift)
        .moveBy(0, -35)
        .moveBy(0, -35)
        .modifiers(0)
        .moveBy(0, -20)
        .moveBy(0, -20);
    mid.click(UPoint(50, 50));
    // The first move after each change of Shift only sets the new anchor and sends nothing. So 100
    // / 200 gives 500, the second 35 / 350 adds 100 and the second 20 / 200 adds another 100.
    EXPECT_EQ(sent(), (std::vector<int32>{500, 600, 700}));
    // Far past the end the value stays at it.
    MouseScript far(knob, clock);
    far.hold().moveBy(0, -1000);
    far.click(UPoint(50, 50));
    EXPECT_EQ(knob->getIntValue(), 1000);
}

struct ModeCase {
    const char* what;
    int16 knobMode;
    int32 modifiers;
    int16 style;
    // The value after the click and a move of 20 pixels up; -1: the pop-up slider opened.
    int32 expected;
};

TEST_F(UKnobTest, TheKnobModeAndTheModifiersOfTheClickChooseTheDrag) {
    // Clicked at three o'clock on 500, then moved 20 pixels up: circular follows the point (753);
    // relative turns the handle from where it was by the mouse's turn (416); linear adds 20
    // pixels (600, fine 557); alphaDial's circle gives 689.
    const ModeCase cases[] = {
        {"circular", UKnob::kCircular, 0, 0, 753},
        {"circular, Shift: relative", UKnob::kCircular, UKeyCode::kShift, 0, 416},
        {"relative", UKnob::kRelativeCircular, 0, 0, 416},
        {"relative, Shift: circular", UKnob::kRelativeCircular, UKeyCode::kShift, 0, 753},
        {"linear", UKnob::kLinear, 0, 0, 600},
        {"linear, Shift: fine", UKnob::kLinear, UKeyCode::kShift, 0, 557},
        {"circular, Option-Shift: fine linear", UKnob::kCircular, UKeyCode::kOption | UKeyCode::kShift, 0, 557},
        {"linear, Option-Shift: circular", UKnob::kLinear, UKeyCode::kOption | UKeyCode::kShift, 0, 753},
        {"linear, Option-Command: circular", UKnob::kLinear, UKeyCode::kOption | UKeyCode::kCommand, 0, 753},
        {"Option alone: the pop-up slider", UKnob::kLinear, UKeyCode::kOption, 0, -1},
        {"the popup-slider style", UKnob::kCircular, 0, UKnob::kPopupSlider, -1},
        {"alphaDial is never linear", UKnob::kLinear, 0, UKnob::kAlphaDial, 689},
        {"an unknown mode is circular", 7, 0, 0, 753},
        {"a negative mode is circular", -1, 0, 0, 753},
    };
    // Circular: (100, 30) is atan(20 / 50) = 21.8 degrees above three o'clock, so (225 - 21.8) /
    // 270 = 0.753. alphaDial measures from six: (270 - 21.8) / 360 = 0.689. Linear adds 20 / 200 =
    // 0.1 to the 0.5, fine 20 / 350 = 0.057.
    for (const ModeCase& c : cases) {
        UKnob::knobMode = c.knobMode;
        UKnob* knob = shown(c.style, 500);
        bool popped = false;
        MouseScript script(knob, clock);
        // The pop-up is looked for in mid-gesture, because click returns only when the gesture is
        // over and the slider may be gone by then.
        script.hold().then([&] { popped = popped || UPopupSlider::getCurrent(); }).moveBy(0, -20).hold();
        EXPECT_TRUE(script.click(UPoint(100, 50), c.modifiers)) << c.what;
        if (c.expected < 0) {
            EXPECT_TRUE(popped) << c.what;
        } else {
            EXPECT_FALSE(popped) << c.what;
            EXPECT_NEAR(knob->getIntValue(), c.expected, 3) << c.what;
        }
        // shown() opened a window for this case; closing and dropping it keeps one case's knob out
        // of the next.
        windows.back()->close();
        windows.pop_back();
    }
}

TEST_F(UKnobTest, TheResetClickReturnsToTheDefaultWithoutADrag) {
    auto* value = new UIntDefValue(0, 1000, 200);
    value->setValue(700);
    recorder.bind(value, 5);
    auto* knob = new UKnob(URect(10, 10, 111, 111), 0, value);
    value->release();
    showInWindow(knob);
    recorder.clear();
    MouseScript script(knob, clock);
    script.hold().moveTo(0, 50);
    script.click(UPoint(100, 50), UKeyCode::kCommand);
    EXPECT_EQ(knob->getIntValue(), 200);
    // Neither a bracket nor any effect of the scripted move to (0, 50): a drag would have begun an
    // edit and carried the value off 200.
    EXPECT_EQ(recorder.count("begin"), 0);
    script.click(UPoint(100, 50), UKeyCode::kCommand | UKeyCode::kShift);
    EXPECT_NE(knob->getIntValue(), 200) << "Command-Shift drags";
}

TEST_F(UKnobTest, EmptyRangesTinyKnobsAndStripsOfNoFrames) {
    // An empty range: every drag leaves the only value, and a turning handle turns by 0.
    auto* handle = new UDIBitmap(UPoint(20, 20), 32);
    auto* background = new UDIBitmap(UPoint(40, 40), 32);
    auto* empty = new UIntValue(7, 7);
    empty->setValue(7);
    auto* turning = new UBitmapKnob(URect(0, 0, 40, 40), UKnob::kRotateHandle, empty, handle, background, UPoint());
    empty->release();
    auto* tiny = new UKnob(URect(50, 0, 50, 0), 0, 3, 0, 10);
    auto* noHandle = new UBitmapKnob(URect(60, 0, 100, 40), 0, 3, 0, 10, nullptr, background, UPoint());
    auto* strip = new UFilmStrip(background, 0);
    auto* stripKnob = new UAnimatedKnob(URect(110, 0, 150, 40), 0, nullptr, strip);
    auto* root = new UView(URect(0, 0, 160, 50));
    for (UView* view : {static_cast<UView*>(turning), static_cast<UView*>(tiny), static_cast<UView*>(noHandle),
                        static_cast<UView*>(stripKnob)})
        root->addView(view);
    UDocWindow* window = showInWindow(root);
    // The picture is not looked at; taking it sends the empty range, the empty rectangle and the
    // strip without frames through drawing once.
    snapshot(window);
    EXPECT_EQ(turning->getHandlePosition(), turning->positionOf(0.f));
    EXPECT_EQ(noHandle->getRadius(), 20);
    EXPECT_EQ(noHandle->getHandlePosition(), noHandle->positionOf(0.3f)) << "the line pointer";
    for (UKnob* knob : {static_cast<UKnob*>(turning), tiny}) {
        MouseScript script(knob, clock);
        script.hold().moveBy(5, -5).moveBy(-30, 30);
        script.click(UPoint(0, 0));
        // A division by the empty range's zero span or by the tiny knob's zero radius could show
        // up here as NaN, which plain clamping comparisons may let through.
        EXPECT_FALSE(std::isnan(knob->getValue()->getNormalized()));
    }
    EXPECT_EQ(turning->getIntValue(), 7);
    // A range at the int limits turns to its ends.
    auto* wide = new UIntValue(INT32_MIN, INT32_MAX);
    wide->setValue(0);
    UKnob::knobMode = UKnob::kLinear;
    UKnob widest(URect(0, 0, 40, 40), 0, wide);
    wide->release();
    MouseScript up(&widest, clock);
    // From the middle 100 pixels reach the top end, and from there 200 reach the other, so both
    // drags overshoot. The span of 2^32 - 1 does not fit an int32 and INT32_MAX has no exact
    // float, yet the ends must be hit exactly.
    up.hold().moveBy(0, -500);
    up.click(UPoint(20, 20));
    EXPECT_EQ(widest.getIntValue(), INT32_MAX);
    MouseScript down(&widest, clock);
    down.hold().moveBy(0, 1000);
    down.click(UPoint(20, 20));
    EXPECT_EQ(widest.getIntValue(), INT32_MIN);
    EXPECT_EQ(strip->frameOf(0.5f), 0) << "no frames count as one";
    EXPECT_EQ(strip->getFrameRect(0), URect(0, 0, background->getWidth(), background->getHeight()));
    auto* uneven = new UFilmStrip(background, 3);
    // 40 / 3 is cut to 13, so three frames cover rows 0..38 and row 39 belongs to none.
    EXPECT_EQ(uneven->getFrameHeight(), 13);
    EXPECT_EQ(uneven->getFrameRect(2), URect(0, 26, 40, 39));
    EXPECT_EQ(uneven->frameOf(std::nanf("")), 0);
    EXPECT_EQ(uneven->frameOf(2.f), 2);
    // The frame is the value times (frames - 1), rounded: 0.74 * 2 = 1.48 gives 1 and 0.75 * 2 =
    // 1.5 gives 2. A value above 1 stays at the last frame.
    EXPECT_EQ(uneven->frameOf(0.74f), 1);
    EXPECT_EQ(uneven->frameOf(0.75f), 2);
    uneven->release();
    strip->release();
    handle->release();
    background->release();
}

TEST_F(UKnobTest, GoldenOfBitmapAndFilmStripKnobs) {
    UDIBitmap* background = paintBitmap(40, 40, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0xE8E8E8u)));
        port.fillRect(URect(0, 0, 40, 40));
        port.setBrush(UBrush(UColor(0x505060u)));
        port.fillEllipse(URect(2, 2, 38, 38));
    });
    UDIBitmap* dot = paintBitmap(8, 8, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0xFFFFFFu)));
        port.fillRect(URect(0, 0, 8, 8));
        port.setBrush(UBrush(UColor(0xF08020u)));
        port.fillEllipse(URect(0, 0, 8, 8));
    });
    // The mark is painted at twelve o'clock, from near the top edge down to the middle at (20,
    // 20), so that turning the whole picture makes it point along the scale.
    UDIBitmap* pointer = paintBitmap(40, 40, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0xFFFFFFu)));
        port.fillRect(URect(0, 0, 40, 40));
        port.setBrush(UBrush(UColor(0xF08020u)));
        port.fillRect(URect(18, 4, 22, 20));
    });
    UDIBitmap* frames = paintBitmap(40, 200, [](UDrawPort& port) {
        for (int32 i = 0; i < 5; ++i) {
            port.setBrush(UBrush(UColor(0x303040u)));
            port.fillRect(URect(0, i * 40, 40, i * 40 + 40));
            port.setBrush(UBrush(UColor(0x40C060u)));
            // Frame i holds a bar 8 * i high that ends at its row 36: frame 2 fills rows 100..115
            // and frame 0 has an empty rectangle. With five frames the values 0, 0.5 and 1 show
            // frames 0, 2 and 4.
            port.fillRect(URect(4, i * 40 + 36 - i * 8, 36, i * 40 + 36));
        }
    });
    auto* strip = new UFilmStrip(frames, 5);
    auto* root = new UView(URect(0, 0, 170, 200));
    const float values[] = {0.f, 0.5f, 1.f};
    for (int32 column = 0; column < 3; ++column) {
        const int32 x = 10 + column * 50;
        // Each call makes a separate value, whose creating reference is released at the end of the
        // column, once the knobs are built.
        auto value = [&] {
            auto* v = new UIntValue(0, 100);
            v->setValue(int32(values[column] * 100));
            return v;
        };
        UIntValue* moved = value();
        root->addView(new UBitmapKnob(URect(x, 10, x + 40, 50), 0, moved, dot, background, UPoint()));
        UIntValue* rotated = value();
        root->addView(
            new UBitmapKnob(URect(x, 60, x + 40, 100), UKnob::kRotateHandle, rotated, pointer, background, UPoint()));
        UIntValue* animated = value();
        root->addView(new UAnimatedKnob(URect(x, 110, x + 40, 150), 0, animated, strip));
        for (UValue* v : {static_cast<UValue*>(moved), static_cast<UValue*>(rotated), static_cast<UValue*>(animated)})
            v->release();
    }
    auto* plain = new UKnob(URect(10, 155, 50, 195), 0, 30, 0, 100);
    root->addView(plain);
    root->addView(
        new UBitmapKnob(URect(60, 155, 100, 195), UKnob::kShowValue, 70, 0, 100, nullptr, background, UPoint()));
    UDocWindow* window = showInWindow(root, URect(100, 100, 270, 300));
    EXPECT_TRUE(matchesGolden("bitmap-knobs", window));
    strip->release();
    for (UBitmap* b : {static_cast<UBitmap*>(background), static_cast<UBitmap*>(dot), static_cast<UBitmap*>(pointer),
                       static_cast<UBitmap*>(frames)})
        b->release();
}

} // namespace
