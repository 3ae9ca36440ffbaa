/*
 * Checks how text buttons pick their kind, react to keys and scripted clicks, pulse as default
 * buttons, size themselves to their titles and repaint after a move. A press shows up as entries
 * in a recorder bound to the value, while drawing is judged by comparing areas of window
 * snapshots. The pulse test steps the clock by hand and sends the timer message itself, and the
 * last test compares a grid of buttons with a stored image.
 */
#include "framework/ui/menus/UTextButton.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UTimer.h"

namespace {

const UKeyCode kReturn(0, 4, 0), kEnter(0, 19, 0);

class UTextButtonTest : public ControlFixture {
protected:
    // The pixels of one area of a snapshot.
    static std::vector<uint32> area(const Pixels& p, const URect& r) {
        // Goes row by row with right and bottom excluded: (16, 20, 22, 26) gives 36 pixels. Two
        // areas can be equal only when they hold the same number of pixels.
        std::vector<uint32> out;
        for (int32 y = r.top; y < r.bottom; ++y)
            for (int32 x = r.left; x < r.right; ++x)
                out.push_back(p.at(x, y));
        return out;
    }
};

TEST_F(UTextButtonTest, TheKindFollowsTheButtonHeightAgainstTheThemeMetrics) {
    UTextButton first(URect(0, 0, 80, 26), 0, nullptr, "OK");
    EXPECT_EQ(UTextButton::getPushButtonHeight(), 20);
    EXPECT_EQ(UTextButton::getSmallPushButtonHeight(), 17);
    // From 20 up the kind is 0, from 17 to 19 it is 26, and below 17 it is 27; both limits are
    // tried together with the height just under them.
    const struct { int32 height, kind; } cases[] = {{30, 0}, {20, 0}, {19, 26}, {17, 26}, {16, 27}, {8, 27}};
    for (const auto& c : cases)
        EXPECT_EQ(UTextButton::kindForHeight(c.height), c.kind) << c.height;
}

TEST_F(UTextButtonTest, ReturnPressesEnterDoesNotAndAReleaseOutsideDoesNot) {
    ControlRecorder recorder;
    auto* value = new UIntValue(0, 1);
    recorder.bind(value, 3);
    auto* button = new UTextButton(URect(10, 10, 90, 36), 0, value, "OK");
    value->release();
    showInWindow(button);
    EXPECT_FALSE(button->keyDown(kEnter));
    EXPECT_EQ(recorder.count("changed 3"), 0);
    EXPECT_TRUE(button->keyDown(kReturn));
    EXPECT_EQ(recorder.entries("changed 3"), std::vector<std::string>{"changed 3 1"});
    // The key press left the value at 1. It goes back before the log is cleared, so this change is
    // not counted below.
    value->setValue(0);
    recorder.clear();

    std::vector<bool> pressed;
    MouseScript outside(button, clock);
    // Right after the move the highlight is still there, as the button has not yet handled the new
    // position; after the next hold it has.
    outside.moveTo(200, 10).then([&] { pressed.push_back(button->isHighlighted()); });
    outside.hold().then([&] { pressed.push_back(button->isHighlighted()); });
    EXPECT_TRUE(outside.click(UPoint(20, 10)));
    EXPECT_EQ(pressed, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(recorder.count("changed 3"), 0) << "released outside";

    MouseScript inside(button, clock);
    inside.moveTo(200, 10).moveTo(30, 12);
    EXPECT_TRUE(inside.click(UPoint(20, 10)));
    EXPECT_EQ(recorder.entries("changed 3"), std::vector<std::string>{"changed 3 1"}) << "back over it";

    // A disabled button still takes the click, without sending anything, but refuses the key.
    button->enable(false);
    recorder.clear();
    MouseScript disabled(button, clock);
    EXPECT_TRUE(disabled.click(UPoint(20, 10)));
    EXPECT_FALSE(button->keyDown(kReturn));
    EXPECT_EQ(recorder.count("changed 3"), 0);
}

TEST_F(UTextButtonTest, ADefaultButtonPulsesFromItsAttachTimeAndLosesTheAdornmentWhenPressed) {
    auto* pulsing = new UTextButton(URect(10, 10, 100, 36), 0, nullptr, "Default");
    pulsing->setDefault(true);
    auto* plain = new UTextButton(URect(110, 10, 200, 36), 0, nullptr, "Default");
    auto* root = new UView(URect(0, 0, 210, 50));
    root->addView(pulsing);
    root->addView(plain);
    EXPECT_EQ(pulsing->getTimer(), nullptr);
    UDocWindow* window = showInWindow(root, URect(100, 100, 310, 150));
    ASSERT_NE(pulsing->getTimer(), nullptr) << "the timer starts with the attachment";
    EXPECT_EQ(pulsing->getAttachTime(), 100.0);
    const URect face(16, 20, 22, 26);
    const Pixels first = snapshot(window);
    // 700 moves the pulse to another phase, and the further 800 below completes a period of 1500,
    // so the third area must match the first.
    clock.advance(700);
    FMessage timer("Timer");
    EXPECT_EQ(pulsing->notify(&timer), 1);
    EXPECT_EQ(plain->notify(&timer), 0) << "only a default button redraws on its timer";
    const Pixels later = snapshot(window);
    EXPECT_NE(area(first, face), area(later, face)) << "another phase of the pulse";
    clock.advance(800);
    EXPECT_EQ(area(first, face), area(snapshot(window), face)) << "a whole period later the same phase";
    // Pressed, the default button looks as any pressed button.
    pulsing->setFlag(UView::kHighlighted, true);
    plain->setFlag(UView::kHighlighted, true);
    const Pixels pressed = snapshot(window);
    // The areas lie 100 apart, like the buttons, and are inset by 3 pixels, which leaves the outer
    // edge out of the comparison.
    EXPECT_EQ(area(pressed, URect(13, 13, 97, 33)), area(pressed, URect(113, 13, 197, 33)));
    pulsing->setFlag(UView::kHighlighted, false);
    plain->setFlag(UView::kHighlighted, false);
    FMessage wheel("Wheel");
    EXPECT_EQ(pulsing->notify(&wheel), 0);
    // The timer goes with the removal.
    root->removeView(pulsing);
    EXPECT_EQ(pulsing->getTimer(), nullptr);
    // After the removal the reference is the test's to release.
    pulsing->release();
}

TEST_F(UTextButtonTest, SizeToFitNeverShrinksAndKeepsTheAttachedEdge) {
    // The new width is the title plus 28. Attached left, the left edge stays; attached right, the
    // right one. With both, the growth spreads around the centre, 120: a width of 131 would give
    // 55 to 186, the odd pixel going right.
    const int32 needed = measureStringWidth(scheme->getFont(0), "A rather long title") + 28;
    const struct {
        int16 attachment;
        URect expected;
    } cases[] = {
        {int16(UView::kAttachLeft), URect(100, 0, 100 + needed, 20)},
        {int16(UView::kAttachRight), URect(140 - needed, 0, 140, 20)},
        {int16(UView::kAttachLeft | UView::kAttachRight), URect(120 - needed / 2, 0, 120 - needed / 2 + needed, 20)},
    };
    for (const auto& c : cases) {
        UTextButton button(URect(100, 0, 140, 20), 0, nullptr, "A rather long title");
        button.setAttachment(c.attachment);
        button.sizeToFit();
        EXPECT_EQ(button.getFrame(), c.expected) << c.attachment;
    }
    UTextButton wide(URect(0, 0, 400, 20), 0, nullptr, "OK");
    wide.sizeToFit();
    EXPECT_EQ(wide.getFrame(), URect(0, 0, 400, 20)) << "never narrower";
    UTextButton untitled(URect(0, 0, 10, 20), 0, nullptr, nullptr);
    untitled.sizeToFit();
    EXPECT_EQ(untitled.getFrame(), URect(0, 0, 10, 20));
}

TEST_F(UTextButtonTest, AMovedButtonRepaintsItsOldOutlineFocusRingIncluded) {
    auto* button = new UTextButton(URect(20, 20, 100, 46), 0, nullptr, "Move");
    UDocWindow* window = showInWindow(button);
    controller.setFocus(button);
    // Paints the button and its focus ring at the old place, so that the move has something to
    // erase.
    snapshot(window);
    button->setFrame(URect(20, 60, 100, 86), true);
    // Only what the move invalidated is painted: where the ring was, the background is back.
    plat::updateWindows();
    window->update(true);
    Pixels p;
    plat::readSurfacePixels(plat::windowBackbuffer(native(window)), p.bytes, p.width, p.height);
    // Row 21 lies just inside the old top edge at 20, across the full old width.
    for (int32 x = 20; x < 100; ++x)
        EXPECT_EQ(p.at(x, 21), 0xE8E8E8u) << x;
}

TEST_F(UTextButtonTest, GoldenOfKindsStatesAndAdornments) {
    auto* root = new UView(URect(0, 0, 330, 110));
    const int32 heights[] = {28, 22, 19};
    const char* titles[] = {"Normal", "Pressed", "Inactive", "Default"};
    for (int32 row = 0; row < 3; ++row) {
        for (int32 column = 0; column < 4; ++column) {
            // The row sets the height and the column the state. Tops fall at 5, 39 and 73, and
            // columns are 80 apart for buttons 75 wide, so neighbours stay clear of each other.
            const int32 top = 5 + row * 34;
            auto* button = new UTextButton(URect(5 + column * 80, top, 80 + column * 80, top + heights[row]), 0,
                                           nullptr, titles[column]);
            if (column == 1) button->setFlag(UView::kHighlighted, true);
            if (column == 2) button->enable(false);
            if (column == 3) button->setDefault(true);
            root->addView(button);
        }
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 430, 210));
    controller.setFocus(root->getChild(0));
    EXPECT_TRUE(matchesGolden("text-buttons", window));
}

} // namespace
