/*
 * Checks how views compute and change rectangles: what a frame change repaints, how children
 * follow a resized parent, how a view fits itself to its children, and how points and visible
 * areas pass through nested views. The expected values come from small frames that can be added up
 * by hand, so a changed rule shows as a shifted number. The probe views write callbacks into a
 * shared log and record old client rects and invalidated areas, which the tests clear before the
 * step under test. Frames are relative to the parent's client area, with right and bottom
 * exclusive.
 */
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Rects = std::vector<URect>;

class UViewGeometryTest : public ::testing::Test {
protected:
    // Stands before root because root is constructed with it, and members are built in the order
    // of declaration.
    Log log;
    ProbeView root{log, URect(0, 0, 200, 200), "root", true};
};

TEST_F(UViewGeometryTest, SetFrameInvalidatesWhatTheFramesDoNotShare) {
    auto* view = new ProbeView(log, URect(10, 10, 50, 30), "view");
    root.addView(view);
    root.invalidated.clear();

    EXPECT_TRUE(view->setFrame(URect(10, 10, 50, 30), true));
    EXPECT_TRUE(view->sizes.empty()) << "the same rect changes nothing";

    // The strips start one pixel inside the old edges: the old right of 50 gives 49 and the old
    // bottom of 30 gives 29, so the last old column and row are repainted too. The recorded size
    // is the client rect from before the change, 40 by 20, while getClientRect already answers 50
    // by 30.
    view->setFrame(URect(10, 10, 60, 40), true);
    EXPECT_EQ(root.invalidated, (Rects{URect(49, 10, 60, 40), URect(10, 29, 50, 40)}));
    EXPECT_EQ(view->sizes, (Rects{URect(0, 0, 40, 20)}));
    EXPECT_EQ(view->getClientRect(), URect(0, 0, 50, 30));

    // Shrinking back repaints the same strips.
    root.invalidated.clear();
    view->setFrame(URect(10, 10, 50, 30), true);
    EXPECT_EQ(root.invalidated, (Rects{URect(49, 10, 60, 40), URect(10, 29, 50, 40)}));

    root.invalidated.clear();
    log.clear();
    // Same size, new origin: both frames are invalidated whole, although they overlap from x 20 to
    // 50. The count of 3 is the growth, the shrink and this move; the call with an equal rect
    // added nothing.
    view->setFrame(URect(20, 10, 60, 30), true);
    EXPECT_EQ(root.invalidated, (Rects{URect(10, 10, 50, 30), URect(20, 10, 60, 30)}));
    EXPECT_EQ(view->sizes.size(), 3u) << "a move still reaches sizeChanged";
    EXPECT_EQ(log, (Log{"view client", "view moved"}));

    root.invalidated.clear();
    // False as the second argument changes the frame without asking the parent for a repaint.
    view->setFrame(URect(0, 0, 5, 5), false);
    EXPECT_TRUE(root.invalidated.empty());
}

// One row of the table: the attachment bits, the extra flags to switch on, and the child frame
// after the parent has grown.
struct AttachmentCase {
    int16 bits;
    uint32 flags;
    URect expected;
};

TEST_F(UViewGeometryTest, ChildrenFollowTheParentByAttachment) {
    // The parent grows from 100 by 100 to 130 by 120, so the deltas are 30 and 20. Attached on
    // both sides of an axis, the child stretches: right becomes 40 + 30 = 70. Attached to the far
    // side alone, it keeps its size and moves: left becomes 10 + 30 = 40. The near side or no bits
    // leave it in place. In the last row the relayout flag makes no difference to the frame.
    const AttachmentCase cases[] = {
        {UView::kAttachLeft | UView::kAttachRight, 0, URect(10, 10, 70, 40)},
        {UView::kAttachRight, 0, URect(40, 10, 70, 40)},
        {UView::kAttachLeft, 0, URect(10, 10, 40, 40)},
        {0, 0, URect(10, 10, 40, 40)},
        {UView::kAttachTop | UView::kAttachBottom, 0, URect(10, 10, 40, 60)},
        {UView::kAttachBottom | UView::kAttachRight, 0, URect(40, 30, 70, 60)},
        {UView::kAttachRight, UView::kRelayoutOnParentResize, URect(40, 10, 70, 40)},
    };
    for (const AttachmentCase& c : cases) {
        // A fresh pair per row, since the resize alters the child's frame. The parent never joins
        // a tree, so the test still owns its reference and has to release it.
        auto* parent = new ProbeView(log, URect(0, 0, 100, 100), "parent");
        auto* child = new ProbeView(log, URect(10, 10, 40, 40), "child");
        child->setAttachment(c.bits);
        child->setFlag(c.flags, true);
        parent->addView(child);
        parent->setFrame(URect(0, 0, 130, 120), false);
        EXPECT_EQ(child->getFrame(), c.expected) << c.bits;
        EXPECT_EQ(child->getAttachment(), uint32(c.bits));
        parent->release();
    }
}

TEST_F(UViewGeometryTest, RelayoutSuspensionAndHiddenChildren) {
    auto* parent = new ProbeView(log, URect(0, 0, 100, 100), "parent");
    auto* still = new ProbeView(log, URect(10, 10, 40, 40), "still");
    auto* hidden = new ProbeView(log, URect(10, 10, 40, 40), "hidden");
    still->setRelayoutOnParentResize(true);
    // The child is 30 by 30, so an inset of 2 gives the client rect (2, 2, 28, 28) that the
    // relayout is expected to report.
    still->setInset(2);
    hidden->setAttachment(UView::kAttachRight);
    hidden->hide();
    parent->addView(still);
    parent->addView(hidden);
    root.addView(parent);
    parent->invalidated.clear();

    ChangeRecorder dependent;
    parent->addDependent(&dependent);
    // The child that asked for relayout gets a size notification although its own frame stays as
    // it was. The hidden one follows its right attachment by 30, so it is already in the right
    // place when shown again.
    parent->setFrame(URect(0, 0, 130, 100), false);
    EXPECT_EQ(still->sizes, (Rects{URect(2, 2, 28, 28)})) << "its own client rect as the old one";
    EXPECT_EQ(hidden->getFrame(), URect(40, 10, 70, 40));
    EXPECT_TRUE(parent->invalidated.empty()) << "hidden children move without invalidation";
    EXPECT_EQ(dependent.messages, (std::vector<int32>{11}));

    // Suspension stops the work on the children but not the notice to dependents. Growing by
    // another 30 would have put the hidden child at x 70; it stays at 40, and the second message
    // still arrives.
    parent->setChildLayoutSuspended(true);
    parent->setFrame(URect(0, 0, 160, 100), false);
    EXPECT_EQ(hidden->getFrame(), URect(40, 10, 70, 40));
    EXPECT_EQ(still->sizes.size(), 1u);
    EXPECT_EQ(dependent.messages, (std::vector<int32>{11, 11}));
}

TEST_F(UViewGeometryTest, SizeToFitWithANegativeMarginKeepsThatSize) {
    auto* view = new ProbeView(log, URect(5, 5, 105, 105), "view");
    view->addView(new UView(URect(10, 10, 30, 40), nullptr));
    view->addView(new UView(URect(0, 50, 60, 70), nullptr));
    root.addView(view);
    // The children reach to x 60 and y 70. The height becomes 70 + 4 = 74, so bottom is 5 + 74 =
    // 79, while the negative margin keeps the width of 100. The next call does the reverse: right
    // is 5 + 60 + 2 = 67.
    view->sizeToFit(-1, 4);
    EXPECT_EQ(view->getFrame(), URect(5, 5, 105, 79));
    view->sizeToFit(2, -1);
    EXPECT_EQ(view->getFrame(), URect(5, 5, 67, 79));

    // The client inset counts: the frame keeps its border around the children.
    view->setInset(3);
    // The inset is added on both sides: 60 + 3 + 3 = 66 wide and 70 + 3 + 3 = 76 high, which from
    // the origin (5, 5) gives 71 and 81.
    view->sizeToFit(0, 0);
    EXPECT_EQ(view->getFrame(), URect(5, 5, 71, 81));

    // A child placed at the far end of the coordinates: the frame stops there instead of
    // wrapping round.
    view->addView(new UView(URect(0, 0, INT32_MAX - 10, INT32_MAX - 10), nullptr));
    view->sizeToFit(40, 40);
    EXPECT_EQ(view->getFrame().right, INT32_MAX);
    EXPECT_EQ(view->getFrame().bottom, INT32_MAX);
}

// A window at (100, 50) holding three nested levels, each with an inset client rect.
class NestedViews : public UViewGeometryTest {
protected:
    // Each level is handed to the one above it, so releasing the window in TearDown is enough and
    // the level pointers must not be released as well.
    void SetUp() override {
        window->addView(level1);
        level1->addView(level2);
        level2->addView(level3);
        level1->setInset(5);
        level2->setInset(2);
        level3->setInset(1);
    }
    void TearDown() override { window->release(); }

    RecordingWindow* window = new RecordingWindow(URect(100, 50, 400, 350), 0);
    ProbeView* level1 = new ProbeView(log, URect(10, 20, 110, 120), "1");
    ProbeView* level2 = new ProbeView(log, URect(3, 4, 53, 54), "2");
    ProbeView* level3 = new ProbeView(log, URect(7, 8, 27, 28), "3");
};

TEST_F(NestedViews, ConversionsAddTheOffsetsAndAreInverses) {
    UPoint p;
    // The sum of frame origins and insets: x is 10 + 5 + 3 + 2 + 7 + 1 = 28, y is 20 + 5 + 4 + 2 +
    // 8 + 1 = 40. The frame variants leave out the view's own inset of 1. Conversions change their
    // argument in place and return it, hence the reset of p before each further call.
    EXPECT_EQ(level3->localToWindow(p), UPoint(28, 40));
    EXPECT_EQ(level3->localToGlobal(p = UPoint()), UPoint(128, 90));
    EXPECT_EQ(level3->frameToWindow(p = UPoint()), UPoint(27, 39));
    EXPECT_EQ(level3->frameToGlobal(p = UPoint()), UPoint(127, 89));
    EXPECT_EQ(level3->parentToLocal(p = UPoint()), UPoint(-8, -9));
    EXPECT_EQ(level3->parentToFrame(p = UPoint()), UPoint(-7, -8));
    EXPECT_EQ(window->localToGlobal(p = UPoint(1, 2)), UPoint(101, 52));

    using Convert = UPoint& (UView::*)(UPoint&) const;
    const std::pair<Convert, Convert> pairs[] = {
        {&UView::localToParent, &UView::parentToLocal}, {&UView::frameToParent, &UView::parentToFrame},
        {&UView::localToWindow, &UView::windowToLocal}, {&UView::frameToWindow, &UView::windowToFrame},
        {&UView::localToGlobal, &UView::globalToLocal}, {&UView::frameToGlobal, &UView::globalToFrame},
    };
    for (const UView* view : {static_cast<UView*>(level1), static_cast<UView*>(level2), static_cast<UView*>(level3)})
        for (const auto& [there, back] : pairs)
            for (const UPoint& start : {UPoint(0, 0), UPoint(-3, 17), UPoint(500, -40)}) {
                UPoint q(start);
                (view->*there)(q);
                // Every conversion has to move the point here, otherwise a pair that does nothing
                // would pass as a pair of inverses.
                EXPECT_NE(q, start);
                EXPECT_EQ((view->*back)(q), start);
            }
}

TEST_F(NestedViews, VisibleRectsAreClippedByTheAncestors) {
    URect visible;
    EXPECT_TRUE(level3->getVisibleRect(visible));
    EXPECT_EQ(visible, URect(0, 0, 18, 18));

    // The client area of level2 is 50 - 2 - 2 = 46 wide. From x 40 that leaves 6 pixels of the
    // frame, and 5 of the client rect, which starts one pixel further in. At x 60 nothing is left
    // and both calls answer false.
    level3->setFrame(URect(40, 40, 60, 60), false);
    EXPECT_TRUE(level3->getVisibleRect(visible));
    EXPECT_EQ(visible, URect(0, 0, 5, 5));
    EXPECT_TRUE(level3->getVisibleFrame(visible));
    EXPECT_EQ(visible, URect(0, 0, 6, 6));

    level3->setFrame(URect(60, 60, 80, 80), false);
    EXPECT_FALSE(level3->getVisibleRect(visible));
    EXPECT_FALSE(level3->getVisibleFrame(visible));

    // Invalidation lands in the window clipped to the visible part.
    level2->setFrame(URect(3, 4, 53, 54), false);
    window->invalidated.clear();
    // The rect is first cut to the client area, 46 wide and 3 high, then moved by the offsets of
    // two levels: x 10 + 5 + 3 + 2 = 20 and y 20 + 5 + 4 + 2 = 31.
    EXPECT_TRUE(level2->invalidate(URect(-10, -10, 100, 3)));
    ASSERT_EQ(window->invalidated.size(), 1u);
    EXPECT_EQ(window->invalidated.back(), URect(20, 31, 66, 34));
}

TEST_F(UViewGeometryTest, RemovingAndInsertingShiftsTheColumn) {
    auto* a = new UView(URect(0, 0, 50, 20), "a");
    auto* b = new UView(URect(0, 25, 50, 45), "b");
    auto* c = new UView(URect(0, 50, 50, 70), "c");
    auto* beside = new UView(URect(60, 50, 100, 70), "beside");
    for (UView* v : {a, b, c, beside})
        root.addView(v);

    CmLinkedList below;
    // The answer is false although two views are collected, so it does not tell whether something
    // was found. The view beside the column is left out because its x range, 60 to 100, does not
    // meet 0 to 50.
    EXPECT_FALSE(root.collectViewsInDirection(a, below, UView::kVertical | UView::kForward));
    ASSERT_EQ(below.getCount(), 2);
    EXPECT_EQ(below.at(0), b);
    EXPECT_EQ(below.at(1), c);

    const int32 down = UView::kVertical | UView::kForward;
    // The view behind moves up by 25, the height of 20 plus the gap of 5, and so takes the top of
    // the removed one. Removal leaves b's reference with the test, which passes it back on
    // insertion.
    EXPECT_TRUE(root.removeViewAndShift(b, 0, down));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getFrame(), URect(0, 25, 50, 45));
    EXPECT_EQ(a->getFrame(), URect(0, 0, 50, 20));
    EXPECT_EQ(beside->getFrame(), URect(60, 50, 100, 70));

    // The gap of 5 is passed in and added to the height of 20, so c returns from 25 to 50.
    EXPECT_TRUE(root.insertViewAndShift(b, 5, down));
    EXPECT_EQ(b->getParent(), &root);
    EXPECT_EQ(c->getFrame(), URect(0, 50, 50, 70));

    // A sibling attached on both sides of the axis shrinks instead, and shields those behind it.
    auto* d = new UView(URect(0, 75, 50, 95), "d");
    root.addView(d);
    c->setAttachment(UView::kAttachTop | UView::kAttachBottom);
    c->setFrame(URect(0, 50, 50, 74), false);
    auto* e = new UView(URect(0, 25, 50, 35), "e");
    // The new view is 10 high. The first sibling moves down by 10, the second gives up 10 at its
    // top and keeps its bottom at 74, and so d has no need to move.
    EXPECT_TRUE(root.insertViewAndShift(e, 0, down));
    EXPECT_EQ(b->getFrame(), URect(0, 35, 50, 55));
    EXPECT_EQ(c->getFrame(), URect(0, 60, 50, 74));
    EXPECT_EQ(d->getFrame(), URect(0, 75, 50, 95));
}

} // namespace
