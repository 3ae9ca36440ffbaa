/*
 * Covers the views that arrange their children: URowColumn in its linear, equal, flow, clip and
 * table modes, the rack of expandable sections, the expandable section itself and the slots view.
 * The tests add children of known size and read the resulting frames back. Adding, removing and
 * resizing through the container lay it out at once, while a change to the cell size or the mode
 * is followed by an explicit relayout(). Children belong to their container once added; a test
 * releases one itself after removeView() has handed it back.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmBitSet.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/views/URackView.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/USlotsView.h"
#include "framework/ui/windows/UExpandView.h"

#include "ViewTestSupport.h"

#include <set>

namespace {

// A box starts at the origin, so a position other than (0, 0) in a check was given by the
// layouter.
UView* box(int32 w, int32 h, const char* name = nullptr) {
    return new UView(URect(0, 0, w, h), name);
}

std::vector<int32> lefts(const UView& v) {
    std::vector<int32> out;
    for (int32 i = 0; i < v.countChildren(); i++)
        out.push_back(v.getChild(i)->getFrame().left);
    return out;
}

} // namespace

TEST(UViewLayouterLinear, MarginsSpacingAndCellSizePlaceChildrenAndFitTheContainer) {
    URowColumn row(URect(0, 0, 1, 1), UViewLayouter::kHorizontal);
    // The first two values are the margins on both sides, the last two the gaps between children.
    // The second box starts at 4 + 10 + 2 = 16. The container grows from 1 x 1 to 16 + 20 + 4 = 40
    // wide and 3 + 8 + 3 = 14 high.
    row.setMargins(4, 3, 2, 2);
    row.addView(box(10, 8));
    row.addView(box(20, 8));
    EXPECT_EQ(lefts(row), (std::vector<int32>{4, 16}));
    EXPECT_EQ(row.getChild(0)->getFrame().top, 3);
    EXPECT_EQ(row.getFrame(), URect(0, 0, 40, 14));

    // A cell size replaces the child's own width when the next position is worked out: 4 + 15 + 2
    // = 21. It is a plain field, so setting it moves nothing until relayout() runs.
    row.cellSize = 15;
    row.relayout();
    EXPECT_EQ(lefts(row), (std::vector<int32>{4, 21}));

    // An empty child is neither moved nor counted.
    auto* empty = new UView(URect(50, 50, 50, 50));
    // -1 turns the fixed cell size off again, so children advance by their own widths.
    row.cellSize = -1;
    row.insertViewAt(empty, 0);
    EXPECT_EQ(empty->getFrame(), URect(50, 50, 50, 50));
    EXPECT_EQ(row.getChild(1)->getFrame().left, 4);
}

TEST(UViewLayouterLinear, RowOfThreeEqualSizeAndChildResizeRelayout) {
    // In a row, equal size evens out the heights: with a top margin of 2 and the tallest box 9
    // high, the bottoms are all at 11. The widths stay 10, 20 and 30, as the left edges show.
    URowColumn row(URect(0, 0, 1, 1), UViewLayouter::kHorizontal | UViewLayouter::kEqualSize);
    row.setMargin(2, 2);
    row.addView(box(10, 5));
    UView* middle = box(20, 9);
    row.addView(middle);
    row.addView(box(30, 7));
    EXPECT_EQ(lefts(row), (std::vector<int32>{2, 14, 36}));
    for (int32 i = 0; i < 3; i++)
        EXPECT_EQ(row.getChild(i)->getFrame().bottom, 11) << i;

    // A child asking for a new size through its parent moves its siblings.
    row.setChildFrame(middle, URect(14, 2, 54, 11), true);
    // The middle box is now 40 wide, so the third starts at 14 + 40 + 2 = 56. The container
    // follows: 56 + 30 + 2 = 88.
    EXPECT_EQ(lefts(row), (std::vector<int32>{2, 14, 56}));
    EXPECT_EQ(row.getFrame().right, 88);
}

TEST(UViewLayouterLinear, NoChildrenAndNegativeMarginsAreHarmless) {
    URowColumn none(URect(5, 5, 25, 25), 0);
    none.relayout();
    // With nothing to measure, sizeToFit() leaves the frame alone instead of shrinking it to zero.
    none.sizeToFit(0, 0);
    EXPECT_EQ(none.getFrame(), URect(5, 5, 25, 25));

    URowColumn column(URect(0, 0, 1, 1), 0);
    // A negative margin starts the first child outside the container, and a negative gap lets the
    // children overlap: -3 + 10 - 1 = 6.
    column.setMargins(-3, -3, -1, -1);
    column.addView(box(10, 10));
    column.addView(box(10, 10));
    EXPECT_EQ(column.getChild(0)->getFrame().top, -3);
    EXPECT_EQ(column.getChild(1)->getFrame().top, 6);
}

TEST(UViewLayouterEqual, DivisionIntoThirds) {
    URowColumn row(URect(0, 0, 100, 20), UViewLayouter::kHorizontal | UViewLayouter::kEqualDivision);
    // The boxes' own 1 x 1 size is ignored. 100 doesn't divide by three, so the edges fall at 33
    // and 66 and the last child takes the extra pixel. Unlike the linear layout, the container
    // keeps its frame and the children adapt to it.
    for (int32 i = 0; i < 3; i++)
        row.addView(box(1, 1));
    EXPECT_EQ(row.getChild(0)->getFrame(), URect(0, 0, 33, 20));
    EXPECT_EQ(row.getChild(1)->getFrame(), URect(33, 0, 66, 20));
    EXPECT_EQ(row.getChild(2)->getFrame(), URect(66, 0, 100, 20));
    EXPECT_EQ(row.getFrame(), URect(0, 0, 100, 20));
    // A size change divides again.
    row.setFrame(URect(0, 0, 30, 20), false);
    EXPECT_EQ(row.getChild(2)->getFrame(), URect(20, 0, 30, 20));
}

TEST(UViewLayouterFlow, WrapsInBothModes) {
    // Rows: availW 50, children 20 x 10.
    URowColumn rows(URect(0, 0, 50, 100), UViewLayouter::kWordWrap);
    // Two boxes reach x = 40 and a third would end at 60, past the width of 50, so it starts the
    // next row at y = 10.
    for (int32 i = 0; i < 4; i++)
        rows.addView(box(20, 10));
    EXPECT_EQ(rows.getChild(1)->getFrame(), URect(20, 0, 40, 10));
    EXPECT_EQ(rows.getChild(2)->getFrame(), URect(0, 10, 20, 20));
    EXPECT_EQ(rows.getChild(3)->getFrame(), URect(20, 10, 40, 20));
    // Two rows need a height of 20, yet the flow leaves the container's frame as it was.
    EXPECT_EQ(rows.getFrame(), URect(0, 0, 50, 100));

    // Columns: a wrapping child goes to the top margin of the next column.
    URowColumn columns(URect(0, 0, 100, 40), UViewLayouter::kWordWrap | UViewLayouter::kHorizontal);
    // The first box covers y 2 to 14 and the second 16 to 28. The third would end at 42, past the
    // container's height of 40, so it opens a column at x = 2 + 20 + 2 = 24.
    columns.setMargin(2, 2);
    for (int32 i = 0; i < 3; i++)
        columns.addView(box(20, 12));
    EXPECT_EQ(columns.getChild(1)->getFrame(), URect(2, 16, 22, 28));
    EXPECT_EQ(columns.getChild(2)->getFrame(), URect(24, 2, 44, 14));

    // An empty child takes part in the flow.
    auto* empty = new UView(URect(70, 70, 70, 70));
    rows.insertViewAt(empty, 0);
    // The view came from (70, 70), so the flow has positioned it, whereas the linear layout leaves
    // an empty child where it was.
    EXPECT_EQ(empty->getFrame().left, 0);
    EXPECT_EQ(empty->getFrame().top, 0);

    // Height change of the column flow lays it out again; sizeToFit shows hidden children.
    columns.getChild(2)->hide();
    columns.sizeToFit(0, 0);
    EXPECT_TRUE(columns.getChild(2)->isShown());
    // The right edge of 46 takes in the second column, whose single box had been hidden. It has to
    // be shown and counted for this width to come out.
    EXPECT_EQ(columns.getFrame().right, 44 + 2);
}

TEST(UViewLayouterClip, HidesAChildAndShowsItAfterGrowing) {
    // The second box would cover x 20 to 40, past the width of 35, so it is hidden rather than
    // cut. The container doesn't grow to take it in. At a width of 45 it fits and comes back.
    URowColumn row(URect(0, 0, 35, 10), UViewLayouter::kHorizontal | UViewLayouter::kClip);
    row.addView(box(20, 10));
    row.addView(box(20, 10));
    EXPECT_TRUE(row.getChild(0)->isShown());
    EXPECT_FALSE(row.getChild(1)->isShown());
    EXPECT_EQ(row.getFrame(), URect(0, 0, 35, 10));
    row.setFrame(URect(0, 0, 45, 10), false);
    EXPECT_TRUE(row.getChild(1)->isShown());

    // The first child is hidden only with clipfirst.
    URowColumn narrow(URect(0, 0, 10, 10), UViewLayouter::kHorizontal | UViewLayouter::kClip);
    narrow.addView(box(20, 10));
    EXPECT_TRUE(narrow.getChild(0)->isShown());
    // The box is 20 wide in a container of 10. Until this flag is added, the first child stays
    // visible even though it doesn't fit.
    narrow.setMode(narrow.getMode() | UViewLayouter::kClipFirst);
    narrow.relayout();
    EXPECT_FALSE(narrow.getChild(0)->isShown());

    // A linear layout without clip does nothing on a size change.
    URowColumn plain(URect(0, 0, 1, 1), UViewLayouter::kHorizontal);
    plain.addView(box(20, 10));
    plain.setFrame(URect(0, 0, 5, 5), false);
    EXPECT_EQ(plain.getChild(0)->getFrame(), URect(0, 0, 20, 10));
}

TEST(UViewLayouterTable, ColumnsAlign) {
    // The rows are containers themselves, and the table evens out cell widths across them. Column
    // 0 gets max(10, 25) = 25 and column 1 gets max(30, 5) = 30. The third cell exists in row b
    // alone and keeps its width of 7.
    URowColumn table(URect(0, 0, 200, 100), UViewLayouter::kTable);
    auto* a = new URowColumn(URect(0, 0, 1, 1), UViewLayouter::kHorizontal);
    a->addView(box(10, 5));
    a->addView(box(30, 5));
    auto* b = new URowColumn(URect(0, 20, 1, 21), UViewLayouter::kHorizontal);
    b->addView(box(25, 5));
    b->addView(box(5, 5));
    b->addView(box(7, 5));
    table.addView(a);
    table.addView(b);
    // Sizes only, then each row lays itself out again as its children change.
    EXPECT_EQ(a->getChild(0)->getFrame().getWidth(), 25);
    EXPECT_EQ(b->getChild(1)->getFrame().getWidth(), 30);
    // The rows keep their cells' positions until they lay themselves out again.
    EXPECT_EQ(a->getChild(1)->getFrame().left, 10);
    // Both rows must run their own layout before the columns line up; then the second cell starts
    // at 25 in each of them.
    a->relayout();
    b->relayout();
    EXPECT_EQ(a->getChild(1)->getFrame().left, b->getChild(1)->getFrame().left);
    EXPECT_EQ(b->getChild(2)->getFrame().getWidth(), 7);
}

TEST(URowColumn, InsertPositionsAndRemoveRelayout) {
    URowColumn row(URect(0, 0, 1, 1), UViewLayouter::kHorizontal);
    UView* a = box(10, 5, "a");
    UView* b = box(10, 5, "b");
    row.addView(a);
    row.addView(b);
    UView* c = box(10, 5, "c");
    row.insertViewAt(c, 1);
    EXPECT_EQ(row.getChild(1), c);
    UView* d = box(10, 5, "d");
    // Index 3 equals the number of children at this point, so the view is appended.
    row.insertViewAt(d, 3);
    EXPECT_EQ(row.getLastChild(), d);
    UView* e = box(10, 5, "e");
    row.insertViewBefore(e, a);
    EXPECT_EQ(row.getFirstChild(), e);
    // The stranger is no child of the row. Inserting before it is not refused: the view goes to
    // the end.
    UView stranger(URect(0, 0, 1, 1));
    UView* f = box(10, 5, "f");
    row.insertViewBefore(f, &stranger);
    EXPECT_EQ(row.getLastChild(), f);
    // The order is now e, a, c, b, d, f, six boxes of 10 without gaps.
    EXPECT_EQ(lefts(row), (std::vector<int32>{0, 10, 20, 30, 40, 50}));
    ASSERT_TRUE(row.removeView(a));
    // removeView() leaves the reference with the caller, so the view has to be released here.
    a->release();
    EXPECT_EQ(lefts(row), (std::vector<int32>{0, 10, 20, 30, 40}));
    EXPECT_FALSE(row.insertViewAt(nullptr, 0));
    EXPECT_EQ(row.getClassName(), std::string("URowColumn"));
}

namespace {

// A section whose content is a plain view of the given height.
UExpandView* section(const char* key, int32 contentHeight = 40) {
    // The factory runs when the section is first opened, long after this function has returned, so
    // it captures the height by value.
    return new UExpandView(URect(0, 0, 100, 16), key, 0, 16, [contentHeight](UExpandView&, IController*) {
        return new UView(URect(0, 0, 100, contentHeight));
    });
}

// A closed section prints as a dash and an open one as its key, so a single string shows both
// order and state.
std::string openSections(const URackView& rack) {
    std::string out;
    for (int32 i = 0; i < rack.countSections(); i++)
        out += rack.getSection(i)->isExpanded() ? rack.getSection(i)->getKey().str() : "-";
    return out;
}

} // namespace

TEST(URackView, OpenNextAndPreviousWrapAndKeepOneOpen) {
    URackView rack(URect(0, 0, 100, 10));
    rack.addView(section("A"));
    rack.addView(section("B"));
    rack.addView(section("C"));
    EXPECT_TRUE(rack.areAllClosed());
    EXPECT_TRUE(rack.setSectionOpen("B", true, true));
    EXPECT_EQ(openSections(rack), "-B-");
    // The sections stack: B's content pushes C down.
    EXPECT_EQ(rack.getSection(2)->getFrame().top, 16 + 56);
    // From C the next step wraps to A, and from A the previous one wraps to C. The section that
    // was open is closed on the way.
    rack.openNext();
    EXPECT_EQ(openSections(rack), "--C");
    rack.openNext();
    EXPECT_EQ(openSections(rack), "A--");
    rack.openPrevious();
    EXPECT_EQ(openSections(rack), "--C");
    // With nothing open, openPrevious() starts from the last section and openNext() from the
    // first.
    rack.setAllOpen(false);
    rack.openPrevious();
    EXPECT_EQ(openSections(rack), "--C");
    rack.setAllOpen(false);
    rack.openNext();
    EXPECT_EQ(rack.getFirstOpenIndex(), 0);
    rack.openSection(rack.getSection(0), false);
    EXPECT_TRUE(rack.areAllClosed());
    // A null section is ignored and an unknown key answers false. The height of 48, three closed
    // headers of 16, confirms that neither opened anything.
    rack.openSection(nullptr, true);
    EXPECT_FALSE(rack.setSectionOpen("Z", true, false));
    EXPECT_FALSE(rack.isSectionOpen("Z"));
    EXPECT_EQ(rack.getFrame().getHeight(), 48);

    // Bit n stands for section n. Setting the sections as a group may leave several open, unlike
    // openNext() and openPrevious().
    CmBitSet bits(3);
    bits.setBit(0);
    bits.setBit(2);
    rack.setSectionsOpen(bits);
    EXPECT_EQ(openSections(rack), "A-C");
    int64 answer = 0;
    FMessage aware("UExpandViewAware");
    answer = rack.notify(&aware);
    EXPECT_EQ(answer, 1);
}

TEST(URackView, StatesAreStoredAndLoadedAndAMissingKeyCloses) {
    URackView rack(URect(0, 0, 100, 10));
    rack.addView(section("A"));
    rack.addView(section("B"));
    rack.setSectionOpen("A", true, false);
    FAttributes stored;
    ASSERT_TRUE(rack.storeAttributes(stored));
    EXPECT_EQ(stored.getInt("A"), 1);
    EXPECT_EQ(stored.getInt("B"), 0);

    // All sections are opened first, so that B being closed afterwards can be put down to its key
    // missing from the attributes.
    rack.setAllOpen(true);
    FAttributes onlyA;
    onlyA.setInt("A", 1);
    ASSERT_TRUE(rack.loadAttributes(onlyA));
    EXPECT_EQ(openSections(rack), "A-");
    // The cast selects the pointer overload, which answers false for null; the calls above use the
    // one taking a reference.
    EXPECT_FALSE(rack.storeAttributes(static_cast<FAttributes*>(nullptr)));
    EXPECT_FALSE(rack.loadAttributes(static_cast<FAttributes*>(nullptr)));
}

TEST(URackView, ASectionRemovedAsAChildLeavesTheList) {
    URackView rack(URect(0, 0, 100, 10));
    UExpandView* a = section("A");
    rack.addView(a);
    rack.addView(section("B"));
    // The section is removed through the general child call, not a call of the rack's own. Its
    // list must drop the section as well, or opening all sections below would reach a view already
    // released.
    ASSERT_TRUE(rack.removeView(a));
    a->release();
    EXPECT_EQ(rack.countSections(), 1);
    EXPECT_EQ(rack.findSection("A"), nullptr);
    rack.setAllOpen(true);
    EXPECT_TRUE(rack.isSectionOpen("B"));
}

TEST(UExpandView, ClosingWithoutControllerKeepsTheContentAndAFailedFactoryAnswersFalse) {
    int32 made = 0;
    // Counts the calls of the factory. The count is still 1 after closing and reopening, because
    // without a controller the content is detached on closing but kept for the next opening.
    UExpandView expand(URect(0, 0, 50, 10), "k", 0, 10, [&made](UExpandView&, IController*) {
        made++;
        return new UView(URect(0, 0, 50, 30));
    });
    EXPECT_TRUE(expand.setExpanded(true));
    EXPECT_EQ(expand.getFrame().getHeight(), 40);
    EXPECT_EQ(expand.getContentView()->getFrame().top, 10);
    // Opening an open section answers true and changes nothing.
    EXPECT_TRUE(expand.setExpanded(true));
    EXPECT_TRUE(expand.setExpanded(false));
    EXPECT_EQ(expand.getFrame().getHeight(), 10);
    EXPECT_EQ(expand.countChildren(), 0);
    EXPECT_TRUE(expand.setExpanded(true));
    EXPECT_EQ(made, 1);

    // A factory that returns null makes the opening fail, and the section must stay closed rather
    // than be open with no content.
    UExpandView failing(URect(0, 0, 50, 10), "f", 0, 10, [](UExpandView&, IController*) { return nullptr; });
    EXPECT_FALSE(failing.setExpanded(true));
    EXPECT_FALSE(failing.isExpanded());
}

namespace {

// A source whose answers the test can change between updates: used marks the filled slots, and
// refused holds the indexes for which no view is made. The index is not checked, so callers must
// stay below getSlotCount().
class Slots : public ISlotSource {
public:
    explicit Slots(int32 count) : used(size_t(count), false) {}
    int32 getSlotCount(int32) override { return int32(used.size()); }
    bool isSlotEmpty(int32 index, int32) override { return !used[size_t(index)]; }
    UView* createSlotView(int32 index, int32) override {
        if (refused.count(index)) return nullptr;
        // The view is named after its slot, so slotNames() spells out which slots are shown.
        return new UView(URect(0, 0, 60, 10), std::to_string(index).c_str());
    }
    std::vector<bool> used;
    std::set<int32> refused;
};

std::string slotNames(const UView& view) {
    std::string out;
    for (int32 i = 0; i < view.countChildren(); i++)
        out += view.getChild(i)->getName().str();
    return out;
}

} // namespace

TEST(USlotsView, ShowsUsedSlotsPlusOneEmptyAndFollowsUpdates) {
    Slots source(8);
    // The highest used slot is 3, so slots 0 to 3 appear, the empty ones between included, and
    // then slot 4 as the one empty slot after them.
    source.used[0] = source.used[3] = true;
    UView parent(URect(0, 0, 10, 10));
    auto* slots = new USlotsView(URect(0, 0, 60, 10), 7, &source);
    parent.addView(slots);
    EXPECT_EQ(slotNames(*slots), "01234");
    EXPECT_EQ(slots->getChild(4)->getFrame().top, 40);

    // With slot 6 filled, the view shows slots 0 to 7. Eight views of height 10 make 80, and the
    // parent is resized to match.
    source.used[6] = true;
    EXPECT_TRUE(slots->updateSlot(6));
    EXPECT_EQ(slotNames(*slots), "01234567");
    EXPECT_EQ(parent.getFrame(), URect(0, 0, 60, 80));

    source.used[6] = false;
    // The same update can arrive as a message carrying the index. The highest used slot is 3
    // again, so three views go and the parent shrinks to 50.
    FMessage update("Update Slot");
    update.setInt("Index", 6);
    EXPECT_EQ(slots->notify(&update), 1);
    EXPECT_EQ(slotNames(*slots), "01234");
    EXPECT_EQ(parent.getFrame(), URect(0, 0, 60, 50));

    // Valid indexes run from 0 to 7 here, and the values just outside both ends are refused.
    EXPECT_FALSE(slots->updateSlot(-1));
    EXPECT_FALSE(slots->updateSlot(8));
    EXPECT_EQ(slots->getClassName(), std::string("URowColumn"));

    // The last slot used adds no slot after it.
    source.used[7] = true;
    // Slot 7 is the last of eight, so there is no further slot to offer as the empty one.
    slots->updateSlot(7);
    EXPECT_EQ(slotNames(*slots), "01234567");
}

TEST(USlotsView, AllEmptyShowsSlotZeroAndNullViewsAreSkipped) {
    Slots empty(4);
    USlotsView one(URect(0, 0, 60, 10), 0, &empty);
    EXPECT_EQ(slotNames(one), "0");

    Slots refusing(4);
    refusing.used[1] = true;
    // Slot 1 is used, so slot 2 would be the empty one shown, but it gets no view and is left out.
    // Once it is used and allowed, slots 0 to 3 appear.
    refusing.refused = {2};
    USlotsView gaps(URect(0, 0, 60, 10), 0, &refusing);
    EXPECT_EQ(slotNames(gaps), "01");
    refusing.refused.clear();
    refusing.used[2] = true;
    EXPECT_TRUE(gaps.updateSlot(2));
    EXPECT_EQ(slotNames(gaps), "0123");

    // Without a source the view has no children, and updates answer false.
    USlotsView sourceless(URect(0, 0, 60, 10), 0, nullptr);
    EXPECT_EQ(sourceless.countChildren(), 0);
    EXPECT_FALSE(sourceless.updateSlot(0));
}

namespace {

// Counts the reset messages that name a parent object. Other messages are answered with 1 as well
// but not counted.
class ResetLog : public IController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    int32 notify(FMessage* message) override {
        if (message->hasName("Reset State") && message->getObject("Parent")) resets++;
        return 1;
    }
    int32 resets = 0;
};

} // namespace

TEST(UExpandView, ClosingWithAControllerResetsAndRemakesTheContentUnlessItIsKept) {
    for (int32 style : {0, int32(UExpandView::kKeepContent)}) {
        // Declared before the view, so the controller outlives it.
        ResetLog controller;
        int32 made = 0;
        UExpandView expand(URect(0, 0, 50, 10), "k", style, 10, [&made](UExpandView&, IController*) {
            made++;
            return new UView(URect(0, 0, 50, 30));
        });
        expand.setController(&controller);
        expand.setExpanded(true);
        expand.setExpanded(false);
        expand.setExpanded(true);
        // With style 0, closing sends one reset and drops the content, so reopening calls the
        // factory a second time. With the keep flag there is no reset and a single call.
        EXPECT_EQ(controller.resets, style ? 0 : 1) << style;
        EXPECT_EQ(made, style ? 1 : 2) << style;
    }
}
