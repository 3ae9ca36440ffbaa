/*
 * Checks how a slider turns mouse and key input into values, and values into a handle position.
 * Most tests show a slider on a recorded value, queue the mouse moves in a script and then click,
 * which plays the press, the moves and the release. The recorder keeps each change between a begin
 * and an end entry, and the tests compare the values in between. The frames are mostly chosen to
 * leave 100 or 200 pixels of travel, so pixels convert easily to values. The click mode is static
 * and shared by the sliders, so the fixture puts it back after each test.
 */
#include "framework/ui/menus/USlider.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UIntValue.h"

#include <cmath>

namespace {

class USliderTest : public ControlFixture {
protected:
    // Tests assign this static mode freely; without the reset the next test would start in the
    // mode of the last one.
    ~USliderTest() override { USlider::sliderMode = USlider::kModeJump; }

    // A slider in a window on a recorded value of that range (tag 7).
    USlider* shown(const URect& frame, int32 style, int32 min, int32 max, int32 at, int32* defaultValue = nullptr) {
        // A default value is optional, and a null pointer selects the plain value type. The
        // default is read here.
        UIntValue* value = defaultValue ? new UIntDefValue(min, max, *defaultValue) : new UIntValue(min, max);
        value->setValue(at);
        recorder.bind(value, 7);
        auto* slider = new USlider(frame, style, value);
        value->release();
        showInWindow(slider, URect(100, 100, 400, 300));
        // Clearing after the slider is shown means that the log begins with what the test itself
        // does.
        recorder.clear();
        return slider;
    }
    // The changes a drag sent, without the notifications of its edit bracket (the first and the
    // last).
    std::vector<ControlRecorder::Change> dragChanges() const {
        // With fewer than two entries the range below would start after its own end.
        if (recorder.changes.size() < 2) return {};
        return std::vector<ControlRecorder::Change>(recorder.changes.begin() + 1, recorder.changes.end() - 1);
    }
    std::vector<int32> changedValues() const {
        std::vector<int32> out;
        for (const auto& change : dragChanges())
            out.push_back(change.value);
        return out;
    }

    ControlRecorder recorder;
};

// One slider and the handle it should have: the frame size, the normalized value, the handle's
// rectangle and the pixels the handle can travel.
struct GeometryCase {
    const char* what;
    int32 style;
    int32 width, height;
    float v;
    bool reversedValue;
    URect expected;
    int32 track;
};

TEST_F(USliderTest, TheHandleOfAValue) {
    // The track is the length less the handle, 16 normally and 10 for small styles, and less the
    // ends. Vertical sliders have their minimum at the bottom: 0.25 of 100 puts the top at 75. Two
    // ramp buttons take 12 each, 134 - 24 - 10 = 100, and shift the handle to 12 + 75 = 87. A
    // border takes 2 at each end but does not shift the coordinates. A slider shorter than its
    // handle gets a track of 0, not a negative one.
    const GeometryCase cases[] = {
        {"vertical, 116 high, 16-pixel handle at 0.25", USlider::kVertical, 20, 116, 0.25f, false, URect(0, 75, 20, 91),
         100},
        {"a reversed value flips it", USlider::kVertical, 20, 116, 0.25f, true, URect(0, 25, 20, 41), 100},
        {"no-reverse keeps it", USlider::kVertical | USlider::kNoReverse, 20, 116, 0.25f, true, URect(0, 75, 20, 91),
         100},
        {"vertical-small-reversed: minimum at the top", USlider::kVerticalSmallReversed, 20, 110, 0.25f, false,
         URect(0, 25, 20, 35), 100},
        {"horizontal", USlider::kHorizontal, 116, 20, 0.25f, false, URect(25, 0, 41, 20), 100},
        {"horizontal-small-reversed: minimum at the right", USlider::kHorizontalSmallReversed, 110, 20, 0.25f, false,
         URect(75, 0, 85, 20), 100},
        {"ramp buttons", USlider::kVerticalSmall | USlider::kRamp, 20, 134, 0.25f, false, URect(0, 87, 20, 97), 100},
        {"border", USlider::kVertical | USlider::kBorder, 24, 120, 0.25f, false, URect(0, 75, 20, 91), 100},
        {"shorter than its handle", USlider::kVertical, 20, 10, 0.7f, false, URect(0, 0, 20, 16), 0},
        {"no size at all", USlider::kHorizontal, 0, 0, 1.f, false, URect(0, 0, 16, 0), 0},
    };
    for (const GeometryCase& c : cases) {
        auto* value = new UIntValue(0, 100);
        if (c.reversedValue) value->setStyle(4);
        USlider slider(URect(0, 0, c.width, c.height), c.style, value);
        value->release();
        URect handle;
        // Starts at a value no case expects, so a track that was never written would show up.
        int32 track = -1;
        slider.getHandleRect(handle, c.v, &track);
        EXPECT_EQ(handle, c.expected) << c.what;
        EXPECT_EQ(track, c.track) << c.what;
        // Every point has a defined value; a slider without a track keeps the base.
        const float at = slider.valueFromPoint(UPoint(3, 3), track, false, 0.4f, 8);
        EXPECT_FALSE(std::isnan(at)) << c.what;
        EXPECT_GE(at, 0.f);
        EXPECT_LE(at, 1.f);
        // Without travel there is nothing to divide by, and the base value passed in comes back.
        if (track == 0) {
            EXPECT_FLOAT_EQ(at, 0.4f) << c.what;
        }
    }
    // When both horizontal styles are set, the small handle of 10 wins.
    EXPECT_EQ(USlider(URect(0, 0, 100, 20), USlider::kHorizontal | USlider::kHorizontalSmall, nullptr).getHandleSize(),
              10);
    EXPECT_EQ(USlider(URect(0, 0, 100, 14), USlider::kHorizontal | USlider::kPopup, nullptr).getHandleSize(), 14);
    UVolumeSlider volume(URect(0, 0, 60, 16), nullptr);
    EXPECT_EQ(volume.getStyle(), 0x1098);
    UView* made = scheme->createControl(5, URect(0, 0, 20, 100), USlider::kVertical, nullptr, nullptr);
    ASSERT_TRUE(made);
    // Checked before the cast below, which tests nothing itself.
    EXPECT_TRUE(made->isTypeOf("USlider"));
    EXPECT_EQ(static_cast<USlider*>(made)->getStyle(), USlider::kVertical);
    made->release();
}

TEST_F(USliderTest, AJumpClickGrabsTheHandleBesideItsCentreAndDrags) {
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 0);
    MouseScript script(slider, clock);
    // Moves are queued before the click, because click() plays the whole gesture. Points are in
    // the slider's own coordinates, here and in the other tests.
    script.moveTo(70, 10);
    // The handle is 16 wide, so its left edge goes to 60 - 7 = 53, and the move of 10 takes it to
    // 63.
    EXPECT_TRUE(script.click(UPoint(60, 10)));
    // The handle's left edge lies h / 2 - 1 left of the click.
    EXPECT_EQ(changedValues(), (std::vector<int32>{53, 63}));
    EXPECT_EQ(recorder.entries("begin"), std::vector<std::string>{"begin 7"});
    EXPECT_EQ(recorder.entries("end"), std::vector<std::string>{"end 7"});
    // One bracket: begin and a notification first, end and a notification last.
    ASSERT_GE(recorder.log.size(), 4u);
    EXPECT_EQ(recorder.log[0], "begin 7");
    // The last entry is the notification that follows the end, so the end itself is the one before
    // it.
    EXPECT_EQ(recorder.log[recorder.log.size() - 2], "end 7");
}

TEST_F(USliderTest, ClickingTheHandleMovesNothingUntilTheMouseMoves) {
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 40);
    MouseScript script(slider, clock);
    // At 40 the handle covers 40 to 56, and the click at 45 grabs it 5 from its edge. Holding
    // sends nothing; at 55 the edge is at 50.
    script.hold().hold().moveTo(55, 10);
    script.click(UPoint(45, 10));
    EXPECT_EQ(slider->getIntValue(), 50);
    EXPECT_EQ(changedValues(), (std::vector<int32>{50}));
}

TEST_F(USliderTest, TouchModeNeedsTheHandleOrOption) {
    USlider::sliderMode = USlider::kModeTouch;
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 0);
    MouseScript script(slider, clock);
    EXPECT_TRUE(script.click(UPoint(60, 10)));
    EXPECT_EQ(slider->getIntValue(), 0);
    // A click beside the handle is consumed, but it does not even open an edit bracket.
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_TRUE(script.click(UPoint(60, 10), UKeyCode::kOption));
    EXPECT_EQ(slider->getIntValue(), 53);
    // The style's own mode wins over the global one.
    USlider* jumping = shown(URect(0, 30, 116, 50), USlider::kHorizontal | USlider::kJump, 0, 100, 0);
    MouseScript jump(jumping, clock);
    jump.click(UPoint(60, 10));
    EXPECT_EQ(jumping->getIntValue(), 53);
}

TEST_F(USliderTest, RelativeModeMovesByTheMouseWithoutAJump) {
    for (const int32 style : {int32(USlider::kHorizontal), int32(USlider::kVertical)}) {
        USlider::sliderMode = USlider::kModeRelative;
        const bool vertical = style == USlider::kVertical;
        USlider* slider =
            vertical ? shown(URect(0, 0, 20, 116), style, 0, 100, 0) : shown(URect(0, 0, 116, 20), style, 0, 100, 0);
        MouseScript script(slider, clock);
        if (vertical)
            script.hold().moveTo(10, 50);
        else
            script.hold().moveTo(70, 10);
        script.click(vertical ? UPoint(10, 60) : UPoint(60, 10));
        // The drag covers 10 of the 100 pixels in both directions, to the right or up, so one
        // change to 10 is expected wherever the click was.
        EXPECT_EQ(changedValues(), std::vector<int32>{10}) << "the click moves nothing";
        windows.back()->close();
        // Taken off the list as well, so the fixture is not left with a window already closed.
        windows.pop_back();
        recorder.clear();
    }
    // A relative click on the handle drags it from where it was grabbed.
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 40);
    MouseScript script(slider, clock);
    script.moveTo(50, 10);
    script.click(UPoint(45, 10));
    EXPECT_EQ(slider->getIntValue(), 45);
}

TEST_F(USliderTest, RampModeStepsAtTheClickAfterHalfASecondThenEveryFiftyMilliseconds) {
    USlider::sliderMode = USlider::kModeRamp;
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 0);
    MouseScript script(slider, clock);
    // 140 polls of 5 ms are 700 ms: time for the first step, the long wait and a few short ones.
    script.holdFor(140, 5);
    const uint32 start = UController::getTicks();
    script.click(UPoint(100, 10));
    const std::vector<ControlRecorder::Change> steps = dragChanges();
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0].value, 1) << "0.01 at once";
    // The first step carries the time of the press itself; it does not wait for a poll.
    EXPECT_EQ(steps[0].time, start);
    const uint32 first = steps[1].time - steps[0].time;
    EXPECT_GT(first, 500u);
    // The delay is noticed at the next poll, so a step can come up to 5 ms late.
    EXPECT_LE(first, 505u);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].value, int32(i) + 1);
        // The gap before the second step is the long one, checked above.
        if (i < 2) continue;
        const uint32 gap = steps[i].time - steps[i - 1].time;
        EXPECT_GT(gap, 50u) << i;
        EXPECT_LE(gap, 55u) << i;
    }

    // With Shift the step is a third of one percent.
    USlider* fine = shown(URect(0, 30, 116, 50), USlider::kHorizontal, 0, 300, 0);
    MouseScript shifted(fine, clock);
    // A third of one percent of 300 is 1, the smallest change an integer value can show; this is
    // why the range is 300 here.
    shifted.hold();
    shifted.click(UPoint(100, 10), UKeyCode::kShift);
    EXPECT_EQ(fine->getIntValue(), 1);
}

TEST_F(USliderTest, RampingStopsWhenTheHandleReachesTheMouse) {
    USlider::sliderMode = USlider::kModeRamp;
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 0);
    MouseScript script(slider, clock);
    // 400 polls of 10 ms, 4 seconds, are more than the 24 steps need, so it is the handle's
    // position that ends the ramp.
    script.holdFor(400, 10);
    script.click(UPoint(30, 10));
    // The handle's grab point (left + 7) passes the mouse at 30: the value stops at 24.
    EXPECT_EQ(slider->getIntValue(), 24);
    // Left of the handle it ramps down.
    USlider* down = shown(URect(0, 30, 116, 50), USlider::kHorizontal, 0, 100, 60);
    MouseScript back(down, clock);
    back.hold();
    back.click(UPoint(10, 10));
    EXPECT_EQ(down->getIntValue(), 59);
}

TEST_F(USliderTest, RampButtonsRampAndTheMiddleJumps) {
    USlider* slider = shown(URect(0, 0, 20, 134), USlider::kVerticalSmall | USlider::kRamp, 0, 100, 50);
    EXPECT_TRUE(slider->hasRampButtons());
    MouseScript script(slider, clock);
    script.hold();
    // The buttons take 12 pixels at each end, so 5 and 130 hit them and 100 falls between.
    script.click(UPoint(10, 5));
    EXPECT_EQ(slider->getIntValue(), 51) << "the top button ramps towards the maximum";
    script.click(UPoint(10, 130));
    EXPECT_EQ(slider->getIntValue(), 50) << "the bottom one towards the minimum";
    script.click(UPoint(10, 100));
    // At 17 the handle's top is 12 + 83 = 95, five pixels above the click.
    EXPECT_EQ(slider->getIntValue(), 17) << "the middle jumps";
}

TEST_F(USliderTest, AFineDragSlowsTenTimesWithoutAJumpAndFollowsTheMouseAgainAfter) {
    USlider* slider = shown(URect(0, 0, 216, 20), USlider::kHorizontal, 0, 1000, 0);
    MouseScript script(slider, clock);
    // The track is 200 pixels for 1000 units, 5 per pixel. The click gives 100 * 5 = 500 and the
    // first move 600. Under Shift, 20 pixels count as 2 and add 10 each time. Once Shift is
    // released the handle follows the mouse directly again: 168 - 7 = 161 pixels, 805.
    script.moveTo(127, 10).modifiers(UKeyCode::kShift).moveTo(147, 10).moveTo(167, 10).modifiers(0).moveTo(168, 10);
    script.click(UPoint(107, 10));
    const std::vector<int32> values = changedValues();
    EXPECT_EQ(values, (std::vector<int32>{500, 600, 610, 620, 805}));
}

TEST_F(USliderTest, ADragSnapsToTheDefaultItWouldJumpOver) {
    int32 defaultValue = 503;
    USlider* slider = shown(URect(0, 0, 216, 20), USlider::kHorizontal, 0, 1000, 0, &defaultValue);
    MouseScript script(slider, clock);
    // Pixel 100 stands for 500 and pixel 101 for 505, so no pixel gives 503 itself. Pixel 100
    // takes the default in its place, which keeps it reachable with the mouse.
    script.click(UPoint(107, 10));
    EXPECT_EQ(slider->getIntValue(), 503);
    USlider* other = shown(URect(0, 30, 216, 50), USlider::kHorizontal, 0, 1000, 0, &defaultValue);
    MouseScript beside(other, clock);
    beside.click(UPoint(108, 10));
    EXPECT_EQ(other->getIntValue(), 505) << "a pixel that does not jump over the default is followed";
}

TEST_F(USliderTest, MouseTransparentSlidersPassClicksBesideTheHandle) {
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal | USlider::kMouseTransparent, 0, 100, 0);
    MouseScript script(slider, clock);
    // An unhandled click can go on to whatever lies behind the slider; the later one at 5 hits the
    // handle, which covers 0 to 16.
    EXPECT_FALSE(script.click(UPoint(60, 10)));
    EXPECT_EQ(slider->getIntValue(), 0);
    EXPECT_TRUE(script.click(UPoint(5, 10)));
}

TEST_F(USliderTest, ADisabledSliderTakesClicksAndKeysAndDoesNothing) {
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 30);
    slider->enable(false);
    MouseScript script(slider, clock);
    // Both inputs report that they were handled, so a disabled slider does not let them through to
    // others.
    EXPECT_TRUE(script.click(UPoint(60, 10)));
    EXPECT_TRUE(slider->keyDown(UKeyCode(0, 10, 0)));
    EXPECT_EQ(slider->getIntValue(), 30);
    EXPECT_TRUE(recorder.log.empty());
    // The drawn value is updated by drawing, so a redraw has to come before the check.
    slider->redraw(URect(0, 0, 116, 20));
    EXPECT_EQ(slider->getDrawnValue(), -1.f) << "no handle is shown";
}

struct KeyCase {
    const char* what;
    UKeyCode key;
    int32 start;
    bool handled;
    int32 expected;
};

TEST_F(USliderTest, TheKeyTable) {
    // The range is 0..5 with a default of 2. Arrows move by one whole unit, although one percent
    // of this range would be far less. Home leads to the maximum and End to the minimum. A key
    // with a modifier is not handled and leaves the value alone.
    const KeyCase cases[] = {
        {"Space resets", UKeyCode(0, 7, 0), 4, true, 2},
        {"a typed space resets", UKeyCode(' ', 0, 0), 4, true, 2},
        {"End: the minimum", UKeyCode(0, 9, 0), 3, true, 0},
        {"Home: the maximum", UKeyCode(0, 10, 0), 3, true, 5},
        {"Up", UKeyCode(0, 12, 0), 3, true, 4},
        {"Right", UKeyCode(0, 13, 0), 3, true, 4},
        {"Left", UKeyCode(0, 11, 0), 3, true, 2},
        {"Down", UKeyCode(0, 14, 0), 3, true, 2},
        {"PgUp stops at the maximum", UKeyCode(0, 15, 0), 0, true, 5},
        {"PgDown stops at the minimum", UKeyCode(0, 16, 0), 5, true, 0},
        {"with a modifier", UKeyCode(0, 12, UKeyCode::kShift), 3, false, 3},
        {"another key", UKeyCode(0, 2, 0), 3, false, 3},
    };
    for (const KeyCase& c : cases) {
        // A new slider for each case, so no case starts from the value another one left.
        USlider slider(URect(0, 0, 100, 20), USlider::kHorizontal, c.start, 0, 5, 2);
        EXPECT_EQ(slider.keyDown(c.key), c.handled) << c.what;
        EXPECT_EQ(slider.getIntValue(), c.expected) << c.what;
    }
    USlider unfocused(URect(0, 0, 100, 20), USlider::kHorizontal, 3, 0, 5, 2);
    unfocused.setWantsFocus(false);
    EXPECT_FALSE(unfocused.keyDown(UKeyCode(0, 12, 0)));
    EXPECT_EQ(unfocused.getIntValue(), 3);
}

TEST_F(USliderTest, ModesOutsideTheTableJump) {
    // An unknown mode falls back to the jump: 60 - 7 = 53.
    USlider::sliderMode = 9;
    USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, 0, 100, 0);
    MouseScript script(slider, clock);
    script.click(UPoint(60, 10));
    EXPECT_EQ(slider->getIntValue(), 53);
}

TEST_F(USliderTest, EmptyRangesAndRangesAtTheIntLimitsGiveDefinedValues) {
    // The first range has no width to divide by; the second is wider than an int32 can hold, so
    // its width cannot be computed in that type.
    for (const auto& range : {std::pair<int32, int32>{5, 5}, std::pair<int32, int32>{INT32_MIN, INT32_MAX}}) {
        USlider* slider = shown(URect(0, 0, 116, 20), USlider::kHorizontal, range.first, range.second, range.first);
        MouseScript script(slider, clock);
        script.moveTo(116, 10).moveTo(-50, 10);
        // The last move ends far left of the slider, where the value is held at the minimum.
        script.click(UPoint(60, 10));
        EXPECT_EQ(slider->getIntValue(), range.first);
        EXPECT_FALSE(std::isnan(slider->getValue()->getNormalized()));
    }
    USlider* wide = shown(URect(0, 30, 116, 50), USlider::kHorizontal, INT32_MIN, INT32_MAX, 0);
    MouseScript script(wide, clock);
    script.moveTo(116, 10);
    script.click(UPoint(60, 10));
    // The top has to come back exactly. INT32_MAX as a float rounds up to 2147483648, which no
    // longer fits an int32.
    EXPECT_EQ(wide->getIntValue(), INT32_MAX);
}

TEST_F(USliderTest, RedrawsMoveTheDrawnHandle) {
    USlider* slider = shown(URect(10, 10, 126, 30), USlider::kHorizontal, 0, 100, 0);
    EXPECT_EQ(slider->getDrawnValue(), 0.f);
    slider->setIntValue(50);
    slider->redraw(URect(0, 0, 116, 20));
    EXPECT_FLOAT_EQ(slider->getDrawnValue(), 0.5f);
    Pixels p = snapshot(windows.back());
    // The handle now covers 50 to 66, centred on 58, and the slider starts at 10. The two points
    // compare its middle with a spot near the left end.
    EXPECT_NE(p.at(10 + 58, 20), p.at(10 + 5, 20)) << "the handle stands at the middle";
}

TEST_F(USliderTest, GoldenOfTheLooks) {
    // Fixed colours, set before the sliders are made, keep the picture independent of the scheme's
    // defaults.
    scheme->setNamedColor("valuebarback", UColor(0x404048u));
    scheme->setNamedColor("valuebar", UColor(0x4080E0u));
    scheme->setNamedColor("valuebarhandle", UColor(0xF0F0F0u));
    auto* root = new UView(URect(0, 0, 220, 140));
    auto add = [&](const URect& frame, int32 style, int32 at) {
        auto* value = new UIntValue(0, 100);
        value->setValue(at);
        root->addView(new USlider(frame, style, value));
        // The slider keeps the value it was given, so the creator's reference is dropped here.
        value->release();
    };
    add(URect(10, 10, 30, 126), USlider::kVertical, 25);
    add(URect(40, 10, 60, 130), USlider::kVerticalSmall | USlider::kRamp, 70);
    add(URect(70, 10, 200, 30), USlider::kHorizontal, 40);
    add(URect(70, 40, 200, 60), USlider::kHorizontalSmall | USlider::kRamp | USlider::kBorder, 60);
    add(URect(70, 70, 200, 84), USlider::kHorizontal | USlider::kPopup, 75);
    // The volume slider has no value at all and must still draw.
    root->addView(new UVolumeSlider(URect(70, 96, 160, 116), nullptr));
    UDocWindow* window = showInWindow(root, URect(100, 100, 320, 240));
    EXPECT_TRUE(matchesGolden("sliders", window));
}

} // namespace
