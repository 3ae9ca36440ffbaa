/*
 * Drives value boxes and their rational and segmented relatives with scripted mouse presses, key
 * codes and wheel messages, then checks the resulting value, the change times, the layout and the
 * preference link. A value is typically created with a range, handed to a box and released, so
 * that from then on the box keeps it alive. A mouse script collects its steps first, and click()
 * plays them while the button is down and the test clock advances, which makes repeat delays
 * exact. Mouse mode and slider mode are statics shared between boxes, so the fixture resets them
 * after a test.
 */
#include "framework/ui/menus/UValueBox.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/menus/URationalValueBox.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UUpDownBox.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/URationalValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "platform/PlatEditField.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

using Changes = std::vector<std::pair<uint32, int32>>;

// The usual chain is bound(), boxOf(), then a MouseScript, and at the end a comparison of
// changesSince() with a list of {milliseconds, value} pairs.
class UValueBoxTest : public ControlFixture {
protected:
    // Both modes are static, so a test that switched one would otherwise change how boxes behave
    // in the tests that run after it.
    ~UValueBoxTest() override {
        UValueBox::setMouseMode(UValueBox::kModeTextInput);
        USlider::sliderMode = USlider::kModeJump;
    }
    // The start value is set before the recorder is bound, so it does not show up as a recorded
    // change. The caller gets the creator's reference and must release it; boxOf() does so.
    UIntValue* bound(int32 min, int32 max, int32 at, int32 tag = 5) {
        auto* value = new UIntValue(min, max);
        value->setValue(at);
        recorder.bind(value, tag);
        return value;
    }
    // A shown box 60 wide (with its arrows) on a bound value.
    UValueBox* boxOf(UIntValue* value, int32 style = 0, const URect& frame = URect(10, 10, 70, 30)) {
        // The box must exist before the release: its reference is what keeps the value alive
        // afterwards. The default frame is 60 by 20 with its corner at (10, 10), which is why
        // window points in the tests add 10 to box points.
        auto* box = new UValueBox(frame, style, value, nullptr);
        value->release();
        showInWindow(box);
        return box;
    }
    // Times are unsigned differences, so they stay right when the 32-bit clock wraps: a start of
    // 4294967290 and a change at 10 give 16.
    Changes changesSince(uint32 start) const {
        Changes out;
        for (const ControlRecorder::Change& c : recorder.changes)
            out.emplace_back(c.time - start, c.value);
        return out;
    }
    // Where the pop-up stood while the script ran: its frame and whether it was vertical.
    struct Popped {
        bool open = false;
        URect frame;
        bool vertical = false;
    };
    // The step keeps a reference to seen, so that object has to outlive the script's click. When
    // no pop-up is current the defaults stay, so open == false means none was seen and the frame
    // tells nothing.
    MouseScript& watchPopup(MouseScript& script, Popped& seen) {
        return script.hold().then([&seen] {
            if (UPopupSlider* pop = UPopupSlider::getCurrent()) {
                seen.open = true;
                seen.frame = pop->getFrame();
                seen.vertical = (pop->getFlags() & UPopupSlider::kVertical) != 0;
            }
        });
    }
    // The point is taken by value because frameToGlobal() converts it in place; the caller's point
    // stays as it was.
    static UPoint globalOfFrame(UView* view, UPoint p) {
        view->frameToGlobal(p);
        return p;
    }

    // Keeps time and value of the changes and counts notifications by text, such as "changed 5",
    // where the 5 is the tag given to bind() and not the value.
    ControlRecorder recorder;
};

// A range 1000 wide steps by 10, so 500 goes to 510 and two steps down to 480. The border lies at
// a width of 150: there 1 % is 1.5 and the step comes out as 2, while 149 still moves by single
// units. Results are limited to the range, so 995 + 10 ends at 1000.
TEST_F(UValueBoxTest, AStepIsOnePercentOfAWideRangeAndOneUnitOfANarrowOne) {
    // n is a signed count of steps, negative for down. INT32_MAX steps from 5 must end at the
    // maximum of 10, which fails if the sum is formed in 32 bits before it is limited.
    const struct {
        const char* what;
        int32 min, max, start, n;
        bool unitSteps;
        int32 expected;
    } cases[] = {
        {"0..1000: 1 %", 0, 1000, 500, 1, false, 510},
        {"0..1000 down", 0, 1000, 500, -2, false, 480},
        {"0..1000 with unit steps", 0, 1000, 500, 1, true, 501},
        {"0..149: a unit", 0, 149, 10, 1, false, 11},
        {"0..149: three units", 0, 149, 10, -3, false, 7},
        {"0..150 is wide", 0, 150, 0, 1, false, 2},
        {"limited at the top", 0, 1000, 995, 1, false, 1000},
        {"an empty range", 4, 4, 4, 1, false, 4},
        {"a huge count on a narrow range", 0, 10, 5, INT32_MAX, false, 10},
        {"the whole int range", INT32_MIN, INT32_MAX, 0, 1, false, int32(42949672)},
    };
    for (const auto& c : cases) {
        auto* value = new UIntValue(c.min, c.max);
        value->setValue(c.start);
        value->setUnitSteps(c.unitSteps);
        UValueBox box(URect(0, 0, 60, 20), 0, value, nullptr);
        value->release();
        box.step(c.n);
        // One percent of the whole int range is about 42949672.95, so that case alone gets a
        // tolerance of 300; the others must match exactly.
        EXPECT_NEAR(double(box.getIntValue()), double(c.expected), c.min == INT32_MIN ? 300.0 : 0.0) << c.what;
    }
}

// The range 0..100 is narrow, so a plain step is 1, and the page keys move by 10: 95 is cut off at
// 100, then page down gives 90. Codes 12 and 14 step up and down by one, as do Command-plus and
// Command-minus. A true result means that the box consumed the key.
TEST_F(UValueBoxTest, KeysStepAndPageUpEndsAtTheMaximum) {
    UValueBox* box = boxOf(bound(0, 100, 95));
    EXPECT_TRUE(box->keyDown(UKeyCode(0, 15, 0)));
    EXPECT_EQ(box->getIntValue(), 100) << "PgUp 5 below the maximum";
    EXPECT_TRUE(box->keyDown(UKeyCode(0, 16, 0)));
    EXPECT_EQ(box->getIntValue(), 90);
    EXPECT_TRUE(box->keyDown(UKeyCode(0, 12, 0)));
    EXPECT_EQ(box->getIntValue(), 91);
    EXPECT_TRUE(box->keyDown(UKeyCode(0, 14, 0)));
    EXPECT_EQ(box->getIntValue(), 90);
    EXPECT_TRUE(box->keyDown(UKeyCode('+', 0, UKeyCode::kCommand)));
    EXPECT_EQ(box->getIntValue(), 91);
    EXPECT_TRUE(box->keyDown(UKeyCode('-', 0, UKeyCode::kCommand)));
    EXPECT_EQ(box->getIntValue(), 90);
    EXPECT_FALSE(box->keyDown(UKeyCode('x', 0, UKeyCode::kCommand))) << "other keys are the edit's";
    // The wheel steps by the range; the horizontal axis and a disabled value pass it on.
    FMessage wheel("Wheel");
    // Distance acts as a direction here: 1 steps up from 90 to 91, and 0 goes back to 90. A result
    // of 1 means handled, 0 means passed on.
    wheel.setInt("Distance", 1);
    wheel.setInt("Axis", 1);
    EXPECT_EQ(box->notify(&wheel), 1);
    EXPECT_EQ(box->getIntValue(), 91);
    wheel.setInt("Distance", 0);
    EXPECT_EQ(box->notify(&wheel), 1);
    EXPECT_EQ(box->getIntValue(), 90) << "a distance of 0 steps down";
    wheel.setInt("Axis", 2);
    EXPECT_EQ(box->notify(&wheel), 0);
    // The axis goes back to the accepted one first, so that the 0 returned next can only come from
    // the disabled box.
    wheel.setInt("Axis", 1);
    box->enable(false);
    EXPECT_EQ(box->notify(&wheel), 0);
}

// The first step comes with the press, the second 200 ms later, the rest at 50 ms intervals.
TEST_F(UValueBoxTest, TheArrowsRepeatAfter200MsThenEvery50) {
    UValueBox* box = boxOf(bound(0, 100, 50));
    ASSERT_EQ(box->getClientRect().right, 47) << "13 pixels for the arrows";
    UWindow* window = box->getWindow();
    // The arrows lie outside the client rect: the window's click reaches them as such. The box's
    // frame starts at (10, 10) of the window.
    std::vector<int32> states;
    const uint32 start = UController::getTicks();
    MouseScript up(window, clock);
    // 32 passes of 10 ms hold the arrow for about 320 ms, which covers the steps at 0, 200, 250
    // and 300 but not the one at 350. The state is read once while the button is down.
    up.tick(10).then([&] { states.push_back(box->getArrowState()); }).holdFor(32, 10);
    // x = 52 in the box lies right of the client edge at 47, so it hits the arrows. In a box 20
    // high, y = 4 is the upper arrow and y = 15 the lower.
    EXPECT_TRUE(up.click(UPoint(10 + 52, 10 + 4)));
    EXPECT_EQ(changesSince(start), (Changes{{0, 51}, {200, 52}, {250, 53}, {300, 54}}));
    EXPECT_EQ(states, std::vector<int32>{UValueBox::kUpPressed});
    EXPECT_EQ(box->getArrowState(), UValueBox::kArrowsUp) << "unpressed after the release";
    recorder.clear();
    const uint32 again = UController::getTicks();
    MouseScript down(window, clock);
    // About 220 ms are enough for the steps at 0 and 200 only, so the value goes from 54 to 53 and
    // 52.
    down.tick(10).holdFor(22, 10);
    down.click(UPoint(10 + 52, 10 + 15));
    EXPECT_EQ(changesSince(again), (Changes{{0, 53}, {200, 52}}));
}

// The delays shrink from 300 to 100 to 30 ms. A hold of about 470 ms therefore gives five steps,
// the last at 460, and the next one would be due at 490.
TEST_F(UValueBoxTest, InMouseModeOneTheLeftButtonStepsDownAtOnceThenAfter300100AndEvery30) {
    UValueBox::setMouseMode(UValueBox::kModeClickSteps);
    UValueBox* box = boxOf(bound(0, 100, 50));
    EXPECT_FALSE(box->wantsFocus()) << "no text input in this mode";
    // The click first waits to see whether a second one follows: the steps count from the end of
    // that wait.
    MouseScript left(box, clock);
    left.tick(10).holdFor(47, 10);
    EXPECT_TRUE(left.click(UPoint(10, 5)));
    // Reading front() of an empty list is undefined, so the test has to stop here when nothing was
    // recorded.
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(changesSince(recorder.changes.front().time),
              (Changes{{0, 49}, {300, 48}, {400, 47}, {430, 46}, {460, 45}}));
    // The same times where the 32-bit millisecond clock starts again at 0.
    recorder.clear();
    // Puts the clock 900 ms before 2^32. Repeat timing that compares absolute times instead of
    // unsigned differences would go wrong across that point. The value carries on from 45, so the
    // first step gives 44.
    clock.set(int64(UINT32_MAX) + 1 - 900);
    MouseScript wrapping(box, clock);
    wrapping.tick(10).holdFor(47, 10);
    wrapping.click(UPoint(10, 5));
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(changesSince(recorder.changes.front().time),
              (Changes{{0, 44}, {300, 43}, {400, 42}, {430, 41}, {460, 40}}));
    recorder.clear();
    MouseScript right(box, clock);
    right.click(UPoint(10, 5), 0, UController::kRightButton);
    EXPECT_EQ(box->getIntValue(), 41) << "the right button steps up";
    MouseScript control(box, clock);
    control.click(UPoint(10, 5), UKeyCode::kControl);
    EXPECT_EQ(box->getIntValue(), 42) << "a Control-click counts as right";
}

// Three pixels make a step, with an extra one at the first pixel so that a drag responds at once.
// Upward movement, which is negative y, raises the value.
TEST_F(UValueBoxTest, AModeTwoDragStepsAtTheFirstPixelTheThirdAndThenEveryThird) {
    UValueBox::setMouseMode(UValueBox::kModeDragSteps);
    UValueBox* box = boxOf(bound(0, 100, 50));
    std::vector<int32> seen;
    MouseScript up(box, clock);
    for (int32 pass = 0; pass < 9; ++pass)
        up.moveBy(0, -1).then([&] { seen.push_back(box->getIntValue()); });
    // An observer sees the value before its own move takes effect, so one more pass is needed to
    // read the result of the ninth pixel.
    up.hold().then([&] { seen.push_back(box->getIntValue()); });
    EXPECT_TRUE(up.click(UPoint(10, 5)));
    // The value before each move and after the last: up at the first, the third, the sixth and
    // the ninth pixel.
    EXPECT_EQ(seen, (std::vector<int32>{50, 51, 51, 52, 52, 52, 53, 53, 53, 54}));
    // A remainder of upward movement delays the first downward step until the sum reaches -3.
    seen.clear();
    // Starts at 54. Five pixels up leave a sum of 2 after the step at the third, and five pixels
    // down bring it to 2 - 5 = -3, which is the one step down to 55.
    MouseScript mixed(box, clock);
    mixed.moveBy(0, -1).moveBy(0, -1).moveBy(0, -1).moveBy(0, -1).moveBy(0, -1);
    for (int32 pass = 0; pass < 5; ++pass)
        mixed.moveBy(0, 1).then([&] { seen.push_back(box->getIntValue()); });
    mixed.hold().then([&] { seen.push_back(box->getIntValue()); });
    mixed.click(UPoint(10, 5));
    // Up 55 at the first pixel and 56 at the third, two pixels left over: down only at the fifth.
    EXPECT_EQ(seen, (std::vector<int32>{56, 56, 56, 56, 56, 55}));
    // Moves of any size neither overflow the sum nor step past the range.
    MouseScript far(box, clock);
    // 60000 pixels amount to 20000 steps, far beyond the 100 units of the range, so the value is
    // driven to an end by these moves. The last one goes down, hence 0.
    far.moveBy(0, 30000).moveBy(0, -60000).moveBy(0, 60000);
    far.click(UPoint(10, 5));
    EXPECT_EQ(box->getIntValue(), 0);
    // A right click in mode 2 starts text input.
    MouseScript right(box, clock);
    right.click(UPoint(10, 5), 0, UController::kRightButton);
    EXPECT_TRUE(box->isEditing());
}

// The press is handed over directly with a click count of 2, so there is no wait for a second
// click. The value must still be 50, since a step taken before the edit opens would change the
// number being edited.
TEST_F(UValueBoxTest, InTheSteppingModesADoubleClickOpensTheEditWithoutAStep) {
    for (const int32 mode : {UValueBox::kModeClickSteps, UValueBox::kModeDragSteps}) {
        UValueBox::setMouseMode(mode);
        // The mode shifts the frame down, to y = 40 for mode 1 and y = 70 for mode 2, so the two
        // boxes do not overlap.
        UValueBox* box = boxOf(bound(0, 100, 50), 0, URect(10, 10 + 30 * mode, 70, 30 + 30 * mode));
        controller.setMouseButtons(UController::kLeftButton);
        controller.setClickCount(2);
        EXPECT_TRUE(box->mouseDown(UPoint(10, 5))) << mode;
        EXPECT_TRUE(box->isEditing()) << mode;
        EXPECT_EQ(box->getIntValue(), 50) << mode;
    }
}

// The pointer's height relative to the press decides the direction, and the button repeats on each
// pass without a delay.
TEST_F(UValueBoxTest, TheMiddleButtonStepsTowardsThePointerAtEveryPass) {
    UValueBox* box = boxOf(bound(0, 100, 50));
    MouseScript script(box, clock);
    // The press and these six steps make seven passes: three up, then four down, because the move
    // back to the starting height keeps the last direction. That gives 50 + 3 - 4 = 49.
    script.moveBy(0, -5).hold().moveBy(0, 10).hold().moveBy(0, -5).hold();
    script.click(UPoint(10, 5), 0, UController::kMiddleButton);
    // Pass by pass: up (the first pass), up, up, down, down, down (level: the last direction).
    EXPECT_EQ(box->getIntValue(), 50 + 3 - 4);
    MouseScript shifted(box, clock);
    shifted.modifiers(UKeyCode::kShift).moveBy(0, -5).hold();
    // The script runs only in click(), so this still reads 49. The press itself adds 1 and the two
    // following passes add 2 each, which makes 54.
    const int32 before = box->getIntValue();
    shifted.click(UPoint(10, 5), 0, UController::kMiddleButton);
    EXPECT_EQ(box->getIntValue(), before + 1 + 2 + 2) << "twice a pass with Shift";
}

// The side slider is vertical, starts 10 pixels right of the client rect and is centred on its
// height. The one below is horizontal, centred on the client width, with its top 5 pixels under
// the client bottom.
TEST_F(UValueBoxTest, OptionClickAndThePopupStylesOpenThePopupSliderAtTheirPoints) {
    UValueBox* plain = boxOf(bound(0, 100, 50));
    const URect client = plain->getClientRect();
    Popped right;
    MouseScript option(plain, clock);
    watchPopup(option, right);
    option.click(UPoint(10, 5), UKeyCode::kOption);
    // Stops the test when there was no pop-up, as its frame would then be a default one and the
    // position checks meaningless.
    ASSERT_TRUE(right.open);
    EXPECT_TRUE(right.vertical);
    // Built in the box's frame coordinates and then converted, because the pop-up's frame is
    // compared in global ones. Both sides halve with integer division, so odd heights round alike.
    const UPoint besides = globalOfFrame(plain, UPoint(client.right + 10, client.top + client.getHeight() / 2));
    EXPECT_EQ(right.frame.left, besides.x);
    EXPECT_EQ(right.frame.top + right.frame.getHeight() / 2, besides.y);

    // With a pop-up style a plain click opens the slider, so the box has no text input to take the
    // focus for.
    UValueBox* below = boxOf(bound(0, 100, 50), UValueBox::kPopupSlider, URect(10, 40, 70, 60));
    EXPECT_FALSE(below->wantsFocus());
    Popped under;
    MouseScript plainClick(below, clock);
    watchPopup(plainClick, under);
    plainClick.click(UPoint(10, 5));
    ASSERT_TRUE(under.open);
    EXPECT_FALSE(under.vertical);
    const URect c = below->getClientRect();
    const UPoint point = globalOfFrame(below, UPoint(c.left + c.getWidth() / 2, c.bottom + 5));
    EXPECT_EQ(under.frame.left + under.frame.getWidth() / 2, point.x);
    EXPECT_EQ(under.frame.top, point.y);

    UValueBox* side = boxOf(bound(0, 100, 50), UValueBox::kPopupVerticalSlider, URect(10, 70, 70, 90));
    Popped vertical;
    MouseScript sideClick(side, clock);
    watchPopup(sideClick, vertical);
    sideClick.click(UPoint(10, 5));
    EXPECT_TRUE(vertical.open && vertical.vertical);
    // "no-slider" keeps Option-clicks from it.
    UValueBox* none = boxOf(bound(0, 100, 50), UValueBox::kNoSlider, URect(10, 100, 70, 120));
    Popped nothing;
    MouseScript noSlider(none, clock);
    watchPopup(noSlider, nothing);
    noSlider.click(UPoint(10, 5), UKeyCode::kOption);
    EXPECT_FALSE(nothing.open);
}

// Touch mode demands that the handle itself is hit, while jump mode accepts the whole bar. The
// value is 0, which puts the handle at the left end and leaves the rest of the strip free for a
// miss.
TEST_F(UValueBoxTest, InTouchModeAClickOnTheBarBesideTheHandleDoesNothing) {
    UValueBox* box = boxOf(bound(0, 100, 0), UValueBox::kValueBar, URect(10, 10, 110, 30));
    UWindow* window = box->getWindow();
    const URect strip = box->barStrip();
    ASSERT_FALSE(strip.isEmpty());
    const URect handle = box->barHandle(strip);
    EXPECT_EQ(handle.left, strip.left) << "the handle of 0 at the strip's start";
    // A click on the bar does not take the focus, one above it does.
    UPoint onBar(strip.left + 5, strip.top), above(strip.left + 5, box->getClientRect().top + 2);
    box->frameToGlobal(onBar);
    box->frameToGlobal(above);
    // wantsFocus() takes no point and goes by the controller's last mouse position, so that has to
    // be set before each call.
    UController::getController()->setLastMousePosition(onBar);
    EXPECT_FALSE(box->wantsFocus());
    UController::getController()->setLastMousePosition(above);
    EXPECT_TRUE(box->wantsFocus());
    // Window points of the bar: the box's frame starts at (10, 10).
    const UPoint beside(10 + strip.left + 40, 10 + strip.top), onHandle(10 + handle.left + 1, 10 + strip.top);
    USlider::sliderMode = USlider::kModeTouch;
    Popped besideSeen, handleSeen, jumpSeen;
    MouseScript besideClick(window, clock);
    watchPopup(besideClick, besideSeen);
    besideClick.click(beside);
    EXPECT_FALSE(besideSeen.open);
    MouseScript handleClick(window, clock);
    watchPopup(handleClick, handleSeen);
    handleClick.click(onHandle);
    EXPECT_TRUE(handleSeen.open && !handleSeen.vertical) << "the handle opens it below the box";
    // In the other modes anywhere on the bar opens it.
    USlider::sliderMode = USlider::kModeJump;
    MouseScript jumpClick(window, clock);
    watchPopup(jumpClick, jumpSeen);
    jumpClick.click(beside);
    EXPECT_TRUE(jumpSeen.open);
}

// A left click only opens the edit. The number reaches the value when the closing key is handled,
// which also ends the edit.
TEST_F(UValueBoxTest, TextInputInModeZeroTypesTheNumber) {
    UValueBox* box = boxOf(bound(0, 100, 5));
    MouseScript rightClick(box, clock);
    EXPECT_FALSE(rightClick.click(UPoint(10, 5), 0, UController::kRightButton)) << "mode 0 leaves right clicks";
    MouseScript click(box, clock);
    EXPECT_TRUE(click.click(UPoint(10, 5)));
    ASSERT_TRUE(box->isEditing());
    // Writes straight into the platform's field, as typing would, so the value is still 5 until
    // the key below commits the text.
    plat::setEditFieldText(box->getCell().getField(), "42");
    EXPECT_TRUE(box->keyDown(UKeyCode(0, 4, 0)));
    EXPECT_EQ(box->getIntValue(), 42);
    // One notification with tag 5 for the whole entry: the digits do not cause changes of their
    // own.
    EXPECT_EQ(recorder.count("changed 5"), 1);
    EXPECT_FALSE(box->isEditing());
}

// The arrows take 13 pixels of the width, or 7 in the LED style, so 60 leaves 47 or 53. Without
// arrows the full 60 remain, and the value bar takes its room from the height instead.
TEST_F(UValueBoxTest, TheGeometryLeavesRoomForArrowsBarAndTitle) {
    const int32 border = scheme->getMetric(5);
    UValueBox plain(URect(0, 0, 60, 20), 0, 5, 0, 10, nullptr);
    EXPECT_EQ(plain.getClientRect(), URect(0, 0, 47, 20));
    EXPECT_EQ(plain.getMax(), 10);
    EXPECT_EQ(plain.getIntValue(), 5);
    // A box built from numbers creates its value and must hold the only reference; a second one
    // would leak it.
    EXPECT_EQ(plain.getValue()->getRefCount(), 1) << "its own value";
    UValueBox led(URect(0, 0, 60, 20), UTextDisplay::kLed, nullptr, nullptr);
    EXPECT_EQ(led.getClientRect().right, 53);
    EXPECT_EQ(led.getMax(), 100);
    UValueBox bare(URect(0, 0, 60, 20), UValueBox::kNoUpDown | UValueBox::kValueBar, nullptr, nullptr);
    EXPECT_EQ(bare.getClientRect(), URect(0, 2, 60, 16));
    UValueBox titled(URect(0, 0, 300, 20), UTextDisplay::kBorder, nullptr, "Gain");
    // The title is measured with the scheme's own font, so the expected width follows the font in
    // use. The other parts are a gap of 4, two borders and the 13 for the arrows.
    const int32 expected =
        titled.getClientRect().getWidth() + measureStringWidth(scheme->getFont(1), "Gain") + 4 + 2 * border + 13;
    EXPECT_EQ(titled.getFrame().getWidth(), expected);
    UValueBox barred(URect(0, 0, 300, 20), UValueBox::kValueBar, nullptr, "Gain");
    EXPECT_EQ(barred.getFrame().getHeight(), 27) << "the bar's strip below";
    // The right click belongs to the box.
    EXPECT_TRUE(plain.getFlags() & UView::kOwnRightClick);
}

// The bilinear rows use 80 and 20, one on either side of the middle of 0..100, so the picture
// shows the bar in both directions.
TEST_F(UValueBoxTest, GoldenOfArrowsBordersAndValueBars) {
    // The bar's three parts in colours of their own, so the handle and the bar show.
    scheme->setNamedColor("valuebarback", UColor(0xB0B0B0u));
    scheme->setNamedColor("valuebar", UColor(0x3070D0u));
    scheme->setNamedColor("valuebarhandle", UColor(0x202020u));
    auto* root = new UView(URect(0, 0, 240, 130));
    const struct {
        int32 style;
        int32 at;
        const char* title;
    } rows[] = {{0, 42, nullptr},
                {UTextDisplay::kBorder, 73, "Level"},
                {UValueBox::kValueBar, 30, nullptr},
                {UValueBox::kValueBar | UValueBox::kBilinear, 80, nullptr},
                {UValueBox::kValueBar | UValueBox::kBilinear, 20, nullptr}};
    int32 y = 5;
    for (const auto& row : rows) {
        auto* value = new UIntValue(0, 100);
        value->setValue(row.at);
        auto* box = new UValueBox(URect(5, y, 125, y + 20), row.style, value, row.title, 80);
        value->release();
        root->addView(box);
        // A box with a bar can end up taller than the 20 asked for, so the next row starts from
        // the height it really has, plus 4.
        y += box->getFrame().getHeight() + 4;
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 340, 230));
    EXPECT_TRUE(matchesGolden("value-boxes", window));
}

// The two arrow boxes are 10 wide at either end, with the edit field between them. For a width of
// 100 the edit spans 9 to 91, the numerator's box 0 to 10 and the denominator's 91 to 101, one
// pixel past the edge.
TEST_F(UValueBoxTest, ARationalBoxLaysOutItsChildrenAndKeepsTheDenominatorAboveZero) {
    auto* fraction = new URationalValue;
    fraction->set(3, 4);
    recorder.bind(fraction, 11);
    auto* box = new URationalValueBox(URect(10, 10, 110, 30), 0, nullptr, fraction);
    fraction->release();
    ASSERT_NE(box->getEditField(), nullptr);
    const int32 w = box->getWidth(), h = box->getHeight();
    EXPECT_EQ(box->getEditField()->getFrame(), URect(9, 0, w - 9, h));
    EXPECT_EQ(box->getDenominatorBox()->getFrame(), URect(w - 9, 0, w + 1, h + 1));
    EXPECT_EQ(box->getNumeratorBox()->getFrame(), URect(0, 0, 10, h + 1));
    EXPECT_EQ(box->getChild(0), box->getDenominatorBox());
    EXPECT_EQ(box->getChild(1), box->getNumeratorBox());
    EXPECT_EQ(box->getChild(2), box->getEditField());
    EXPECT_EQ(box->getNumeratorBox()->getIntValue(), 3);
    EXPECT_EQ(box->getDenominatorBox()->getIntValue(), 4);
    EXPECT_EQ(box->getDenominatorBox()->getMin(), 1);
    EXPECT_EQ(box->getDenominatorBox()->getMax(), 10000);
    EXPECT_TRUE(box->getNumeratorBox()->getValue()->hasUnitSteps());
    showInWindow(box);
    // The denominator's down arrow stops at 1.
    UUpDownBox* denominator = box->getDenominatorBox();
    MouseScript down(denominator, clock);
    // About 600 ms is far longer than the three steps from 4 to 1 need, so the lower limit is
    // really pressed against.
    down.tick(10).holdFor(60, 10);
    down.click(UPoint(5, h - 2));
    EXPECT_EQ(fraction->getDenominator(), 1);
    EXPECT_EQ(denominator->getIntValue(), 1);
    MouseScript up(box->getNumeratorBox(), clock);
    up.click(UPoint(5, 1));
    EXPECT_EQ(fraction->getNumerator(), 4);
    // Three changes of the denominator and one of the numerator. Holding the arrow on at 1 must
    // not notify again, or the count would be higher.
    EXPECT_EQ(recorder.count("changed 11"), 4) << "4/3, 4/2, 4/1 ... then 5/1";
    // The fraction's own changes reach the boxes, also through a proxy.
    fraction->set(7, 8);
    // The boxes learn of set() through deferred notifications, so these must be delivered before
    // the numerator's box can show 7.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(box->getNumeratorBox()->getIntValue(), 7);
    auto* proxy = new UValueProxy(fraction);
    URationalValueBox proxied(URect(0, 0, 100, 20), UTextDisplay::kLed, nullptr, proxy);
    proxy->release();
    // The box looks through the proxy and returns the fraction itself.
    EXPECT_EQ(proxied.getRationalValue(), fraction);
    EXPECT_EQ(proxied.getEditField()->getFrame(), URect(7, 0, proxied.getWidth() - 7, proxied.getHeight()));
    // Without a value it makes a fraction of its own; a denominator 0 becomes 1.
    URationalValueBox own(URect(0, 0, 100, 20), 0, nullptr, nullptr);
    ASSERT_NE(own.getRationalValue(), nullptr);
    own.getRationalValue()->set(5, 0);
    EXPECT_EQ(own.getRationalValue()->getDenominator(), 1);
}

// What the preference manager was handed.
struct Handed {
    std::string folder, title;
    UStringListValue* value = nullptr;
};
// At namespace scope, so that the sink's lambda can fill it without a capture.
Handed handed;

// Order matters: the first call needs to find no sink, and the default of 2 has to be stored
// before the second, because registering reads the mode from there.
TEST_F(UValueBoxTest, TheMouseModePreferenceAndTheModeFollowEachOther) {
    EXPECT_EQ(UValueBox::registerMouseModePreference(), nullptr) << "no preference manager";
    UValueBox::setPreferenceSink([](const char* folder, const char* title, UStringListValue* value) {
        handed = {folder, title, value};
    });
    FDefaultPool::getGlobal()->setInt(UValueBox::kPreferenceSection, UValueBox::kPreferenceKey, 2);
    UStringListValue* value = UValueBox::registerMouseModePreference();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(handed.value, value);
    EXPECT_EQ(handed.folder, "Editing/Controls");
    EXPECT_EQ(handed.title, "Value Box/Time Control Mode");
    EXPECT_EQ(value->getTag(), 123);
    EXPECT_EQ(value->getCount(), 3);
    EXPECT_STREQ(value->getStringAt(1), "Increment/Decrement on Left/Right-Click");
    EXPECT_EQ(UValueBox::getMouseMode(), 2) << "read from the defaults";
    // Works at once in both directions, without delivering deferred changes: the value sets the
    // mode and stores the default, and setMouseMode() sets the value.
    value->setValue(1);
    EXPECT_EQ(UValueBox::getMouseMode(), 1);
    int32 stored = -1;
    EXPECT_TRUE(FDefaultPool::getGlobal()->getInt(UValueBox::kPreferenceSection, UValueBox::kPreferenceKey, stored));
    EXPECT_EQ(stored, 1);
    UValueBox::setMouseMode(0);
    EXPECT_EQ(value->getValue(), 0);
    UValueBox::setMouseMode(7);
    // An invalid mode is ignored, not limited; limiting 7 would have given 2.
    EXPECT_EQ(UValueBox::getMouseMode(), 0) << "outside 0..2";
    UValueBox::setPreferenceSink(nullptr);
}

// The mode's link to the preference's value is a static: it leaves the value when the process ends,
// or when the value goes first, and then neither it nor the mode reaches the gone value; a value
// registered afterwards is followed again. In a fresh process, which ends inside the test.
TEST_F(UValueBoxTest, TheMouseModeLinkLeavesItsValueWhenEitherGoes) {
    // The threadsafe style starts the test program again for the child, so the link is created
    // there for the first time, whatever earlier tests did with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool valueFirst : {false, true}) {
        SCOPED_TRACE(valueFirst ? "the value goes first" : "the process ends first");
        // The child has to finish through std::exit, which destroys statics and so runs the link's
        // end. The parent then wants exit code 0 and no report naming the link on stderr.
        EXPECT_EXIT(
            {
                FDependencies::checkGoneDependents([](const CmObject*, const char* dependent, const char* object) {
                    std::fprintf(stderr, "gone: %s on %s\n", dependent, object);
                });
                UValueBox::setPreferenceSink([](const char*, const char*, UStringListValue*) {});
                UStringListValue* value = UValueBox::registerMouseModePreference();
                bool ok = value != nullptr;
                if (ok && valueFirst) {
                    // Ends the value while the link still exists. The mode change that follows
                    // must not reach it, and the second registration must start at 1 and then
                    // carry 2 back to the mode.
                    value->release();
                    UValueBox::setMouseMode(1);
                    UStringListValue* again = UValueBox::registerMouseModePreference();
                    ok = again && again->getValue() == UValueBox::getMouseMode();
                    if (ok) again->setValue(2);
                    ok = ok && UValueBox::getMouseMode() == 2;
                }
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("MouseModeLink")));
    }
}

// The text is there right after construction, before the box is shown. A plain letter returns true
// although nothing is edited, so it does not travel on to other views.
TEST_F(UValueBoxTest, ASegmentedBoxKeepsItsValuesTextAndSwallowsKeys) {
    auto* value = new UIntValue(0, 100);
    value->setValue(12);
    auto* box = new USegmentedValueBox(URect(10, 10, 210, 30), 0, "Bars", value);
    value->release();
    EXPECT_STREQ(box->getValueText().str(), "12");
    EXPECT_EQ(box->getDisplayWidth(), 100);
    EXPECT_TRUE(box->keyDown(UKeyCode('a', 0, 0)));
    showInWindow(box);
    value->setValue(13);
    // The text follows the value only when the deferred change arrives; before this call it may
    // still read "12".
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_STREQ(box->getValueText().str(), "13");
}

} // namespace
