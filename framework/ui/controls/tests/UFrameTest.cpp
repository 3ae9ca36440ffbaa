/*
 * Checks how a frame's style and title decide its client area, its handling of clicks and its
 * background. The geometry tests use frames that are not in any window, while the others build a
 * small view tree, show it and read pixels or click counts. The client rectangle is worked out
 * from the style and the current title, so renaming a frame moves it.
 */
#include "framework/ui/controls/UFrame.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/drawing/UTextMeasure.h"

namespace {

class UFrameTest : public ControlFixture {};

// A view that counts the clicks it gets.
class ClickCounter : public UView {
public:
    using UView::UView;
    bool mouseDown(const UPoint&) override {
        // Returning true reports the click as handled, and the counter tells which view received
        // it.
        ++clicks;
        return true;
    }
    int32 clicks = 0;
};

TEST_F(UFrameTest, TheClientRectTable) {
    URect bounds;
    measureStringBounds(scheme->getFont(1), "Title", bounds);
    // The title height is measured with the scheme's font, so the table holds whatever that font's
    // size is.
    const int32 t = bounds.getHeight();
    ASSERT_GT(t, 0);
    // A titled group or dialog frame starts its client area 4 below the title's height and is
    // inset by 2 elsewhere. Solid and outlined rectangles use the full area, and the other styles
    // are inset by 2 on each side, title or not.
    struct Case {
        const char* style;
        const char* title;
        URect client;
    } const cases[] = {
        {"groupframe", "Title", URect(2, t + 4, 198, 98)}, {"dialogframe", "Title", URect(2, t + 4, 198, 98)},
        {"groupframe", "", URect(2, 2, 198, 98)},          {"solidrect", "Title", URect(0, 0, 200, 100)},
        {"framerect", nullptr, URect(0, 0, 200, 100)},     {"separator", "Title", URect(2, 2, 198, 98)},
        {"mousedowntrue", nullptr, URect(2, 2, 198, 98)},  {"no keyword", nullptr, URect(2, 2, 198, 98)},
    };
    for (const Case& c : cases) {
        UFrame frame(URect(0, 0, 200, 100), UFrame::parseStyle(c.style), c.title);
        EXPECT_EQ(frame.getClientRect(), c.client) << c.style;
    }
    UFrame renamed(URect(0, 0, 200, 100), UFrame::kGroupFrame, "Title");
    renamed.setName("");
    EXPECT_EQ(renamed.getClientRect(), URect(2, 2, 198, 98)) << "the title changes the client rect";

    // 96 x 40 made 100 x 50: the frame grows by 4 x 10.
    UFrame sized(URect(10, 10, 110, 54), UFrame::kGroupFrame, "");
    ASSERT_EQ(sized.getClientRect().getWidth(), 96);
    ASSERT_EQ(sized.getClientRect().getHeight(), 40);
    // The top left corner stays at (10, 10). The borders take 4 in each direction, so the new
    // frame is 104 by 54 and ends at (114, 64).
    sized.setClientSize(URect(0, 0, 100, 50), false);
    EXPECT_EQ(sized.getFrame(), URect(10, 10, 114, 64));
}

TEST_F(UFrameTest, MouseDownTrueSwallowsClicksAndInvisiblePassesThem) {
    auto* root = new UView(URect(0, 0, 200, 100));
    auto* behind = new ClickCounter(URect(0, 0, 200, 100));
    root->addView(behind);
    auto* swallowing = new UFrame(URect(0, 0, 100, 100), UFrame::kMouseDownTrue);
    // This frame is added after the counter and covers its left half, so it is offered the click
    // first.
    root->addView(swallowing);
    auto* invisible = new UFrame(URect(100, 0, 200, 100), UFrame::kInvisible);
    auto* inside = new ClickCounter(URect(0, 0, 96, 96));
    invisible->addView(inside);
    root->addView(invisible);
    UDocWindow* window = showInWindow(root);
    // The call returns true although the counter stays at 0: the frame itself took the click.
    EXPECT_TRUE(root->mouseDown(UPoint(50, 50)));
    EXPECT_EQ(behind->clicks, 0) << "the click ends at the frame";
    EXPECT_TRUE(root->mouseDown(UPoint(150, 50)));
    EXPECT_EQ(inside->clicks, 1) << "an invisible frame hands it to its children";
    EXPECT_EQ(snapshot(window).at(50, 50), 0xE8E8E8u) << "neither draws anything";
    EXPECT_EQ(snapshot(window).at(150, 50), 0xE8E8E8u);
}

TEST_F(UFrameTest, BackgroundsAndTheTitledGolden) {
    auto* root = new UView(URect(0, 0, 220, 140));
    auto* group = new UFrame(URect(10, 10, 210, 70), UFrame::kGroupFrame, "Presets");
    auto* solid = new UFrame(URect(10, 80, 100, 130), UFrame::kSolidRect);
    solid->setBrush(UBrush(UColor(0x4070B0u)));
    auto* child = new UView(URect(5, 5, 20, 20));
    solid->addView(child);
    auto* outline = new UFrame(URect(110, 80, 210, 130), UFrame::kFrameRect);
    outline->setBrush(UBrush(UColor(0xB03030u)));
    root->addView(group);
    root->addView(solid);
    root->addView(outline);
    UDocWindow* window = showInWindow(root, URect(100, 100, 320, 240));
    EXPECT_EQ(child->getBackground().color, UColor(0x4070B0u)) << "children of a solid rect see its brush";
    // The addresses are compared, so the group must hand out its parent's background object and
    // not an equal copy.
    EXPECT_EQ(&group->getBackground(), &root->getBackground()) << "a scheme element shows its parent's";
    const Pixels p = snapshot(window);
    // The point (50, 120) is inside the solid frame and clear of its child. The point (110, 80) is
    // the outline's corner, and (150, 100) is well within the outline.
    EXPECT_EQ(p.at(50, 120), 0x4070B0u);
    EXPECT_EQ(p.at(110, 80), 0xB03030u);
    EXPECT_EQ(p.at(150, 100), 0xE8E8E8u) << "a frame rect is not filled";
    EXPECT_TRUE(matchesGolden("frames", window));
}

} // namespace
