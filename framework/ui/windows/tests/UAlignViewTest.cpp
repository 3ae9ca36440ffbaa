/*
 * Checks how an align view places its children when they are added, when the view is resized and
 * when a child takes another frame. With the alignment flags the first child moves and keeps its
 * size; in the adjust modes the second child is sized from the first child and the view.
 */
#include "framework/ui/windows/UAlignView.h"

#include "framework/ui/views/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

TEST(UAlignView, TheFirstChildIsPlacedByTheFlagsAfterEveryChange) {
    const struct {
        int32 flags;
        URect expected;
    } rows[] = {
        {UAlignView::kHCenter | UAlignView::kVCenter, URect(40, 20, 60, 30)},
        {UAlignView::kRight | UAlignView::kBottom, URect(80, 40, 100, 50)},
        {UAlignView::kRight, URect(80, 3, 100, 13)},
        {UAlignView::kHCenter | UAlignView::kBottom, URect(40, 40, 60, 50)},
        {0, URect(5, 3, 25, 13)},
    };
    // The child is 20 x 10 in a view of 100 x 50, so centring gives left (100 - 20) / 2 = 40 and
    // top (50 - 10) / 2 = 20. An axis without a flag keeps the child's own coordinate, as top 3
    // does in the third row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        UAlignView view(URect(0, 0, 100, 50), row.flags);
        auto* child = new UView(URect(5, 3, 25, 13));
        view.addView(child);
        EXPECT_EQ(child->getFrame(), row.expected);
    }
    // Centred both ways (the skin's default) it stays centred as the view resizes and as the
    // child takes another size.
    UAlignView view(URect(0, 0, 100, 50), 0x3);
    auto* child = new UView(URect(0, 0, 20, 10));
    view.addView(child);
    // (201 - 20) / 2 = 90.5 and (81 - 10) / 2 = 35.5, cut to 90 and 35.
    view.setFrame(URect(0, 0, 201, 81), false);
    EXPECT_EQ(child->getFrame(), URect(90, 35, 110, 45)) << "halves truncate";
    // The requested origin (0, 0) is overridden: (201 - 41) / 2 = 80 and (81 - 21) / 2 = 30.
    view.setChildFrame(child, URect(0, 0, 41, 21), false);
    EXPECT_EQ(child->getFrame(), URect(80, 30, 121, 51));
    // A view without children has to accept both calls and do nothing.
    UAlignView empty(URect(0, 0, 10, 10), 0x3);
    empty.align();
    empty.setFrame(URect(0, 0, 20, 20), false);
}

TEST(UAlignView, AdjustModeNeedsExactlyTwoChildren) {
    UAlignView view(URect(0, 0, 100, 50), UAlignView::kHAdjust);
    EXPECT_TRUE(view.isAdjusting());
    auto* first = new UView(URect(0, 0, 30, 12));
    auto* second = new UView(URect(40, 20, 45, 25));
    view.addView(first);
    view.addView(second);
    EXPECT_EQ(second->getFrame(), URect(0, 0, 30, 50)) << "the first's width, the view's height";
    auto* third = new UView(URect(1, 1, 2, 2));
    view.addView(third);
    third->setFrame(URect(1, 1, 3, 3), false);
    // Widening the first child to 60 would show in the second one if adjusting still took place.
    first->setFrame(URect(0, 0, 60, 12), false);
    view.align();
    EXPECT_EQ(second->getFrame(), URect(0, 0, 30, 50)) << "three children: nothing is adjusted";
    EXPECT_EQ(third->getFrame(), URect(1, 1, 3, 3));

    UAlignView vertical(URect(0, 0, 100, 50), UAlignView::kVAdjust);
    vertical.addView(new UView(URect(0, 0, 30, 12)));
    auto* follower = new UView(URect(0, 0, 1, 1));
    vertical.addView(follower);
    // The axes swap here: the view's width of 100 and the first child's height of 12.
    EXPECT_EQ(follower->getFrame(), URect(0, 0, 100, 12));
}
