/*
 * Checks how a group of items in a row or column works out its size limits, passes them to the
 * window, makes room for inserted items and lets splitters be dragged. The fixture loads a few
 * templates into the shared wizard, and items find their limits there by name, while their views
 * are made by hand with whatever size a test wants. Groups are filled first, then shown or laid
 * out, and the resulting frames are compared as text. The limits add up along the group's
 * direction, while across it the children are combined.
 */
#include "framework/ui/controls/UCustomGroupView.h"

#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UCustomView.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/UIWizard.h"

#include <string>

namespace {

// The cached standard cursor, without keeping a reference of the test's own.
UCursor* standardCursor(int32 n) {
    UCursor* cursor = UCursor::getCursor(n);
    cursor->release();
    return cursor;
}

// Names that are missing here, such as "Other" or "Tall", are used on purpose: with no template,
// such an item has just the size of its view to go by.
constexpr const char* kTemplates = "<skin><templates>"
                                   "<template name=\"Fixed\" size=\"0,0,100,40\"/>"
                                   "<template name=\"Sizable\" size=\"0,0,80,50\"/>"
                                   "<template name=\"Limited\" size=\"0,0,100,60\" sizelimit=\"40,30,*,*\"/>"
                                   "</templates></skin>";

// Writes left, top, right and bottom, with a star for an unbounded edge. Limits of at least 80 by
// 50 without a maximum read as "80,50,*,*".
std::string rect(const URect& r) {
    auto n = [](int32 v) { return v == UCustomGroupView::kUnbounded ? std::string("*") : std::to_string(v); };
    return n(r.left) + "," + n(r.top) + "," + n(r.right) + "," + n(r.bottom);
}

// Groups of items whose views are plain views of a given size, in a shown window.
class UCustomGroupViewTest : public ControlFixture {
protected:
    // The wizard is shared by the whole program, so the templates are loaded for each test and
    // taken out again in the destructor.
    UCustomGroupViewTest() {
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
    }
    // Gives up the creator's reference to the items that item() handed out; tests must not release
    // them themselves.
    ~UCustomGroupViewTest() override {
        for (UExtCustomSettingsItem* item : made)
            item->release();
        UIWizard::getInstance()->setDescription(nullptr);
    }
    // The view keeps the settings group it was given, so the local reference can go at once. The
    // caller gets the view and must release it or put it in a window.
    UCustomGroupView* group(bool vertical, bool separators = false) {
        auto* settingsGroup = new UCustomSettingsGroup("g", nullptr, vertical ? UCustomSettingsGroup::kVertical : 0);
        auto* view = new UCustomGroupView(settingsGroup, separators);
        settingsGroup->release();
        return view;
    }
    // An item of that template with a view of that size (attached as given).
    UExtCustomSettingsItem* item(const char* name, int32 w, int32 h, bool sizable = false, uint32 attach = 0) {
        // The view's size may differ from that of the template. "Sizable" is used with a view of
        // 120 by 90, though its template gives a minimum of 80 by 50.
        auto* made_ = new UExtCustomSettingsItem(name, name, sizable ? UCustomSettingsItem::kSizable : 0);
        made_->view = new UView(URect(0, 0, w, h));
        made_->view->setAttachment(int16(attach));
        made.push_back(made_);
        return made_;
    }
    // Lists the children's frames in child order, separated by spaces, so one string comparison
    // covers both order and layout.
    std::string frames(UView* parent) const {
        std::string out;
        for (UView* child = parent->getFirstChild(); child; child = parent->getNextChild(child))
            out += (out.empty() ? "" : " ") + rect(child->getFrame());
        return out;
    }
    std::vector<UExtCustomSettingsItem*> made;
};

// In the row the widths add up, 100 + 150 = 250, and the height is the smaller of 40 and 60. In
// the column the minimum heights add up, 50 + 40 = 90, while the width has the smaller minimum,
// 80, and the fixed item's 100 as its maximum.
TEST_F(UCustomGroupViewTest, LimitsOfItemsAndGroups) {
    // Without layout passes the children keep the sizes they are given.
    UCustomGroupView* row = group(false);
    row->setMode(0);
    row->addItem(item("Fixed", 100, 40));
    row->addItem(item("Other", 150, 60));
    URect limits;
    row->getLimits(limits);
    EXPECT_EQ(rect(limits), "250,40,250,40") << "the cross minimum is the smaller one, as declared";

    UCustomGroupView* alone = group(true);
    alone->setMode(0);
    alone->addItem(item("Sizable", 120, 90, true, UView::kAttachRight | UView::kAttachBottom));
    alone->getLimits(limits);
    EXPECT_EQ(rect(limits), "80,50,*,*");
    alone->addItem(item("Fixed", 100, 40));
    alone->getLimits(limits);
    EXPECT_EQ(rect(limits), "80,90,100,*") << "a fixed sibling caps the cross maximum";

    UCustomGroupView* limited = group(false);
    limited->addItem(item("Limited", 100, 60, true));
    limited->getLimits(limits);
    EXPECT_EQ(rect(limits), "40,30,*,*") << "the template's sizelimit";

    UCustomGroupView* empty = group(false);
    empty->getLimits(limits);
    EXPECT_EQ(rect(limits), "0,0,0,0");
    UCustomGroupView* nested = group(true);
    nested->addView(empty);
    nested->getLimits(limits);
    EXPECT_EQ(rect(limits), "0,0,0,0") << "children without limits do not constrain";
    // The empty group is not in this list because it is a child of the nested one and goes with
    // it.
    for (UView* v : {static_cast<UView*>(row), static_cast<UView*>(alone), static_cast<UView*>(limited),
                     static_cast<UView*>(nested)})
        v->release();
}

// The window's limits are the group's plus the margins around it. In a window of 200 by 100 the
// group leaves 10 and 70 at the sides and 5 above and below, which gives a minimum of 160 by 60.
TEST_F(UCustomGroupViewTest, TheWindowGetsTheLimitsAndTheZoomBox) {
    UCustomGroupView* column = group(true);
    column->addItem(item("Sizable", 120, 90, true, UView::kAttachRight | UView::kAttachBottom));
    UDocWindow* window = showInWindow(column, URect(100, 100, 300, 200));
    column->setFrame(URect(10, 5, 130, 95), false);
    column->updateSizeLimits();
    EXPECT_EQ(rect(window->getSizeLimits()), std::to_string(10 + 80 + 70) + "," + std::to_string(5 + 50 + 5) + ",*,*");
    // The zoom box goes with limits that are open in both directions. Once the fixed item caps the
    // width at 100, it has to disappear.
    EXPECT_TRUE(window->getStyle() & UWindow::kZoomBox);
    column->addItem(item("Fixed", 100, 40));
    column->updateSizeLimits();
    EXPECT_FALSE(window->getStyle() & UWindow::kZoomBox);
    FMessage message(UCustomGroupView::kUpdateSizeLimits);
    EXPECT_EQ(column->notify(&message), 1);
}

// Follows one column through an insertion and two removals. Its height goes from 100 to 160, stays
// there while a sizable item can take up the freed space, and then drops to 30.
TEST_F(UCustomGroupViewTest, InsertingAndRemovingMakesRoom) {
    UCustomGroupView* column = group(true);
    column->setFrame(URect(0, 0, 100, 100), false);
    UExtCustomSettingsItem* sizable = item("Sizable", 100, 70, true);
    UExtCustomSettingsItem* fixed = item("Fixed", 100, 30);
    column->addItem(sizable);
    column->addItem(fixed);
    showInWindow(column, URect(100, 100, 300, 300));
    // 60 more pixels than the group has free: the sizable item can give up only 20 (its template
    // is 50 high), so the group grows by the shortfall.
    UExtCustomSettingsItem* tall = item("Tall", 100, 60);
    column->insertItem(tall, 1);
    // 100 + 60 = 160: the sizable item keeps its 70 here, and the fixed one moves down from 70 to
    // 130.
    EXPECT_EQ(column->getFrame().getHeight(), 160);
    EXPECT_EQ(frames(column), "0,0,100,70 0,70,100,130 0,130,100,160");
    // A neighbour removed gives its height to the sizable item.
    column->removeItem(tall);
    // A removed item no longer refers to a view, so the caller must not use the old one.
    EXPECT_EQ(tall->view, nullptr);
    EXPECT_EQ(frames(column), "0,0,100,130 0,130,100,160");
    EXPECT_EQ(column->getItems().getCount(), 2);
    // Without a sizable item the group shrinks by the removed height.
    column->removeItem(sizable);
    EXPECT_EQ(column->getFrame().getHeight(), 30);
}

// A custom view grows by the change; its window grows with it only along an axis on which the
// custom view stretches with the window (attached to both edges at every level between them).
TEST_F(UCustomGroupViewTest, GrowingTheAncestorsStopsAtTheCustomView) {
    const struct {
        uint32 pageAttach, viewAttach;
        const char* window;
    } rows[] = {
        {0, 0, "300x200"},
        {UView::kAttachMask, UView::kAttachMask, "320x190"},
        {UView::kAttachLeft | UView::kAttachRight, UView::kAttachMask, "320x200"},
        {UView::kAttachMask, UView::kAttachTop, "300x200"},
    };
    // Each row asks for 20 more in width and 10 less in height. The first and last rows leave the
    // window alone, the second changes both axes, and the third, with a page attached left and
    // right, changes the width alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window);
        auto* page = new UView(URect(0, 0, 300, 200));
        page->setAttachment(int16(row.pageAttach));
        UDocWindow* window = showInWindow(page, URect(100, 100, 400, 300));
        auto* settings = new UExtCustomViewSettings("", "Extended");
        auto* custom = new UCustomView(settings, nullptr, URect(10, 10, 110, 60));
        custom->setAttachment(int16(row.viewAttach));
        page->addView(custom);
        UCustomGroupView::growAncestors(custom, 20, -10);
        // The right edge goes from 110 to 130 and the bottom from 60 to 50, whatever the
        // attachments. Where the window is resized too, its attached children stretch with it, and
        // that must not add the change a second time.
        EXPECT_EQ(custom->getFrame(), URect(10, 10, 130, 50)) << "grown once";
        EXPECT_EQ(std::to_string(window->getWidth()) + "x" + std::to_string(window->getHeight()), row.window);
    }
}

// The point 101 is near the edge between the two children at 100 and shows the splitter; 50 is
// inside the left child and clears the cursor.
TEST_F(UCustomGroupViewTest, SplittersShowTheirCursorsAndDragsStopAtTheMinimum) {
    UCustomGroupView* row = group(false, true);
    row->setFrame(URect(0, 0, 200, 60), false);
    UExtCustomSettingsItem* left = item("Limited", 100, 60, true);
    UExtCustomSettingsItem* right = item("Limited", 100, 60, true);
    row->addItem(left);
    row->addItem(right);
    showInWindow(row, URect(100, 100, 300, 160));
    row->relayout();
    ASSERT_EQ(frames(row), "0,0,100,60 100,0,200,60");
    UController* controller = UController::getController();
    EXPECT_TRUE(row->mouseMoved(UPoint(101, 30)));
    EXPECT_EQ(controller->getCursor(), standardCursor(UCustomGroupView::kHorizontalSplitterCursor));
    EXPECT_FALSE(row->mouseMoved(UPoint(50, 30)));
    EXPECT_EQ(controller->getCursor(), nullptr);
    {
        MouseScript script(row, clock);
        // Dragging to 190 would leave the right child 10 pixels. It keeps its minimum of 40
        // instead and reaches to 230, beyond the row's former width of 200.
        script.moveTo(140, 30).moveTo(190, 30);
        script.click(UPoint(100, 30));
    }
    EXPECT_EQ(frames(row), "0,0,190,60 190,0,230,60") << "the right child keeps its minimum width of 40";

    UCustomGroupView* column = group(true, true);
    column->setFrame(URect(0, 0, 100, 100), false);
    column->addItem(item("A", 100, 50));
    column->addItem(item("B", 100, 50));
    row->addView(column);
    // Set again because the row may have laid the column out when it was added. With this frame
    // the two items meet at y = 50, the point tested below.
    column->setFrame(URect(0, 0, 100, 100), false);
    column->relayout();
    EXPECT_TRUE(column->mouseMoved(UPoint(50, 50)));
    EXPECT_EQ(controller->getCursor(), standardCursor(UCustomGroupView::kVerticalSplitterCursor));
}

// A splitter needs exactly one child on either side. Where a third one is within reach the choice
// would be unclear, so none is offered and both results stay null.
TEST_F(UCustomGroupViewTest, ThreeChildrenAtACornerShowNoSplitter) {
    UCustomGroupView* row = group(false, true);
    row->setFrame(URect(0, 0, 150, 50), false);
    for (const char* name : {"A", "B", "C"})
        row->addItem(item(name, 50, 50));
    showInWindow(row, URect(100, 100, 300, 160));
    row->relayout();
    // Narrow children: the square around the point meets three of them.
    for (int32 p = 0; p < row->countChildren(); ++p) {
        // The children become 4 pixels wide: 0..4, 4..8 and 8..12. The point x = 6 is then 2
        // pixels from both neighbours of the middle one. This is done after relayout, which could
        // otherwise widen them again.
        URect f(p * 4, 0, p * 4 + 4, 50);
        row->getChild(p)->setFrame(f, false);
    }
    UView *before = nullptr, *after = nullptr;
    EXPECT_FALSE(row->findSplitter(UPoint(6, 20), before, after));
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(UController::getController()->getCursor(), nullptr);
}

} // namespace
