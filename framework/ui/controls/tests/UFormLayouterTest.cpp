/*
 * Checks the arithmetic that lays out rows of controls in a form. A layouter keeps a current x and
 * y: placing an item returns its rectangle and moves x according to the alignment, while the row
 * calls move y and put x back to its start. Most tests use a bare area of 300 by 200 with spacing
 * 8 and row height 20, so each expected number can be worked out by hand. The last test gives the
 * layouter a container view, where sizes come from the scheme and the controls are added as
 * children.
 */
#include "framework/ui/controls/UFormLayouter.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/object/CmArray.h"
#include "framework/ui/controls/USeparator.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UFormLayouterTest : public ControlFixture {};

// A layouter over an area without a container: spacing and row height as set.
UFormLayouter areaLayouter(int16 alignment) {
    UFormLayouter layouter;
    layouter.setArea(URect(0, 0, 300, 200));
    layouter.setSpacing(8);
    layouter.setRowHeight(20);
    layouter.setAlignment(alignment);
    // This puts y at the top of the area plus the spacing, which is 8.
    layouter.topAlign();
    return layouter;
}

TEST_F(UFormLayouterTest, ItemsMoveAlongTheRowByAlignment) {
    UFormLayouter layouter = areaLayouter(UFormLayouter::kLeftToRight);
    URect rect;
    // The item runs from 8 to 108, and x moves on by the width and one spacing, to 116.
    layouter.placeItem(100, rect);
    EXPECT_EQ(rect, URect(8, 8, 108, 28));
    EXPECT_EQ(layouter.getX(), 116);
    layouter.setAlignment(UFormLayouter::kCentred);
    EXPECT_EQ(layouter.getX(), 150);
    // Half the width goes to each side of the centre: 150 - 20 = 130 and 150 + 20 = 170.
    layouter.placeItem(40, rect);
    EXPECT_EQ(rect, URect(130, 8, 170, 28));
    EXPECT_EQ(layouter.getX(), 150) << "centred items stay at the centre";
    layouter.setAlignment(UFormLayouter::kRightToLeft);
    EXPECT_EQ(layouter.getX(), 292);
    // Items now grow leftwards from 300 - 8 = 292. The next one ends at 242 - 8 = 234.
    layouter.placeItem(50, rect);
    EXPECT_EQ(rect, URect(242, 8, 292, 28));
    EXPECT_EQ(layouter.getX(), 234);
    // The rest is what lies between the left margin at 8 and the current x of 234.
    layouter.placeRest(rect);
    EXPECT_EQ(rect, URect(8, 8, 234, 28));
    // A row is the height plus the spacing, 28, so y goes from 8 to 36. Half a row up takes 14 off
    // again.
    layouter.rowDown();
    EXPECT_EQ(layouter.getY(), 36);
    EXPECT_EQ(layouter.getX(), 292) << "a new row puts x back";
    layouter.halfRowUp();
    EXPECT_EQ(layouter.getY(), 22);
}

TEST_F(UFormLayouterTest, RowsOfRectsByAlignment) {
    struct Case {
        int16 alignment;
        std::vector<int32> lefts;
    };
    // Three rectangles of 50 are placed. Distributed, the free 150 is split into four gaps of 37,
    // rounded down, so the lefts step by 87. Centred, the row is 150 + 2 * 8 = 166 wide and starts
    // at (300 - 166) / 2 = 67.
    for (const Case& c :
         {Case{UFormLayouter::kDistributed, {37, 124, 211}}, Case{UFormLayouter::kCentred, {67, 125, 183}},
          Case{UFormLayouter::kLeftToRight, {8, 66, 124}}}) {
        UFormLayouter layouter = areaLayouter(c.alignment);
        URect a, b, d;
        std::vector<URect*> rects = {&a, &b, &d};
        layouter.placeRow(50, rects);
        std::vector<int32> lefts;
        for (URect* rect : rects) {
            lefts.push_back(rect->left);
            EXPECT_EQ(rect->getWidth(), 50);
            EXPECT_EQ(rect->top, 8);
        }
        EXPECT_EQ(lefts, c.lefts) << c.alignment;
    }
}

TEST_F(UFormLayouterTest, BottomAlignKeepsTheBodyBetween) {
    UFormLayouter layouter = areaLayouter(UFormLayouter::kLeftToRight);
    URect body;
    EXPECT_EQ(layouter.bodyRect(body), 8);
    EXPECT_EQ(body, URect(8, 8, 292, 192));
    layouter.rowDown();
    // The row at the bottom starts at 172. The body now runs from 36, where the top rows ended, to
    // 172 - 8 = 164.
    layouter.bottomAlign(-1);
    EXPECT_EQ(layouter.getY(), 200 - 8 - 20);
    layouter.bodyRect(body);
    EXPECT_EQ(body, URect(8, 36, 292, 164));
    layouter.topAlign();
    EXPECT_EQ(layouter.getY(), 8);
}

TEST_F(UFormLayouterTest, AddsControlsToItsContainerAndEqualizesWidths) {
    auto* container = new UView(URect(0, 0, 300, 200));
    UFormLayouter layouter(container);
    const int32 spacing = scheme->getMetric(0);
    EXPECT_EQ(layouter.getSpacing(), spacing);
    EXPECT_EQ(layouter.getRowHeight(), scheme->getMetric(3));
    UView* label = layouter.addLabel(80, "Name", 0);
    ASSERT_TRUE(label && label->isKindOf("ULabel"));
    EXPECT_EQ(static_cast<ULabel*>(label)->getAlignment(), ULabel::kLeft);
    layouter.rowDown();
    UView* line = layouter.addSeparator();
    ASSERT_TRUE(line && line->isKindOf("USeparator"));
    // A separator takes the container's full width, without the side margins that items get.
    EXPECT_EQ(line->getFrame().getWidth(), 300);
    UView* first = layouter.addButton(60, "One", 0, 0);
    layouter.rowDown();
    UView* second = layouter.addButton(110, "Two", 0, 0);
    EXPECT_EQ(first->getFrame().getHeight(), scheme->getMetric(1));
    EXPECT_EQ(container->countChildren(), 4);

    CmArray buttons(0, 10);
    buttons.add(first);
    buttons.add(second);
    // With a minimum of 0 the widest button sets the width, so both become 110. The result is the
    // right edge after resizing.
    const int32 right = UFormLayouter::equalizeWidths(buttons.newIterator(), nullptr, 0);
    EXPECT_EQ(first->getFrame().getWidth(), 110);
    EXPECT_EQ(second->getFrame().getWidth(), 110);
    EXPECT_EQ(right, second->getFrame().right);
    // A minimum of 150 is larger than either button, so it sets the width this time.
    EXPECT_EQ(UFormLayouter::equalizeWidths(buttons.newIterator(), nullptr, 150), second->getFrame().left + 150);
    showInWindow(container, URect(100, 100, 400, 300));
    EXPECT_TRUE(matchesGolden("form-layouter", windows.back()));
}

} // namespace
