/*
 * Draws colour cells into a window and checks their pixels, clicks them and reads the messages
 * that reach the controller, builds them from skin text, and clicks an array of standard colours.
 * The fixture sets the dialog back colour, which the cell class holds as shared state, and resets
 * it afterwards. A value is bound to the fixture's controller and then given to a cell, which
 * reports its clicks through that controller. UColor takes an int as the number of a standard
 * colour and a uint32 as RGB, so the type of its argument matters.
 */
#include "framework/ui/windows/UColorCell.h"

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/USpecialValues.h"
#include "framework/ui/windows/UColorCellArray.h"

namespace {

constexpr uint32 kCellColor = 0xE04020, kDialogBack = 0x3366CC;

class UColorCellTest : public SkinBuildFixture {
protected:
    UColorCellTest() { UColorCell::dialogBackColor() = UColor(kDialogBack); }
    // The colour is shared by the whole class, so a test that loads another one, as the skin test
    // does, would otherwise pass it on to the next test.
    ~UColorCellTest() override { UColorCell::dialogBackColor() = UColor(0); }

    // Returns a borrowed pointer: after release() the binding in the controller is what keeps the
    // value alive, so callers must not release it again or use it once the controller has dropped
    // it.
    UColorValue* colorValue(uint32 rgb, int32 tag) {
        auto* value = new UColorValue;
        value->setColor(UColor(rgb));
        controller.bind(value, tag);
        value->release();
        return value;
    }
};

} // namespace

TEST_F(UColorCellTest, GoldenOfTheStylesAndTheirRings) {
    auto* root = new UView(URect(0, 0, 120, 24));
    const int32 styles[] = {0, UColorCell::kSelection, UColorCell::kSelection,
                            UColorCell::kSelection | UColorCell::kOutline, UColorCell::kBorder};
    UColorCell* cells[5] = {};
    for (int32 i = 0; i < 5; ++i) {
        cells[i] = new UColorCell(URect(2 + i * 24, 2, 22 + i * 24, 22), UColor(kCellColor), styles[i]);
        root->addView(cells[i]);
    }
    cells[2]->setSelected(true);
    UDocWindow* window = showInWindow(root, URect(100, 100, 220, 124));
    EXPECT_TRUE(matchesGolden("color-cells", window));
    const Pixels p = snapshot(window);
    // From the outside in, at each cell's left edge on its middle row.
    const uint32 grey = UColor(6).getRGB();
    // Cell 3, for example, starts at 2 + 3 * 24 = 74, so on row 12 the pixels at x = 74, 75, 76
    // and 77 must be the dialog back colour, black, grey and the cell colour.
    const struct {
        int32 cell;
        std::vector<uint32> ring;
    } rows[] = {
        {0, {kCellColor}},
        {1, {kDialogBack, grey, kCellColor}},
        {2, {0x000000, grey, kCellColor}},
        {3, {kDialogBack, 0x000000, grey, kCellColor}},
        {4, {UColor(9).getRGB(), UColor(11).getRGB(), kCellColor}},
    };
    for (const auto& row : rows) {
        const int32 x = 2 + row.cell * 24, y = 12;
        for (size_t k = 0; k < row.ring.size(); ++k)
            EXPECT_EQ(p.at(x + int32(k), y), row.ring[k]) << "cell " << row.cell << " ring " << k;
    }
}

namespace {

struct CountingCell : UColorCell {
    using UColorCell::UColorCell;
    bool redraw(const URect& rect) override {
        ++redraws;
        return UColorCell::redraw(rect);
    }
    int32 redraws = 0;
};

} // namespace

TEST_F(UColorCellTest, SelectingRedrawsOnlyOnAChange) {
    auto* cell =
        new CountingCell(URect(0, 0, 20, 20), UColor(kCellColor), UColorCell::kSelection | UColorCell::kOffscreen);
    UDocWindow* window = showInWindow(cell);
    cell->setSelected(true);
    EXPECT_EQ(cell->redraws, 1);
    cell->setSelected(true);
    EXPECT_EQ(cell->redraws, 1);
    EXPECT_EQ(snapshot(window).at(0, 10), 0u) << "the ring is black while selected";
}

TEST_F(UColorCellTest, ClicksTellTheControllerAndTheWheelIsConsumed) {
    UColorValue* value = colorValue(kCellColor, 3);
    auto* cell = new UColorCell(URect(10, 10, 30, 26), value, UColorCell::kDoubleClick | UColorCell::kClick);
    showInWindow(cell);
    FMessage* seen = nullptr;
    int64 dbl = -1;
    UPoint where;
    controller.onMessage = [&](FMessage* message) {
        seen = message;
        dbl = message->getInt("Dbl Click");
        // The point is copied out inside the handler, so the checks below do not depend on how
        // long the message lives.
        if (auto* point = dynamic_cast<UPoint*>(message->getObject("where"))) where = *point;
        EXPECT_EQ(message->getObject("ColorCell"), cell);
        return 1;
    };
    // The cell takes the click count from the global controller, not from an argument of
    // mouseDown, so it has to be set before the click.
    UController::getController()->setClickCount(2);
    EXPECT_TRUE(cell->mouseDown(UPoint(3, 3)));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(controller.messages, (std::vector<std::string>{"ColorCell Selected"}));
    EXPECT_EQ(dbl, 1);
    // The point comes from the cell's frame, not from the mouse: left 10 and bottom 26 are added
    // to the window's origin (100, 100), giving (110, 126).
    EXPECT_EQ(where, UPoint(100 + 10, 100 + 26)) << "the bottom-left corner on the screen";
    UController::getController()->setClickCount(1);
    cell->mouseDown(UPoint(3, 3));
    EXPECT_EQ(dbl, 0);

    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    EXPECT_EQ(cell->notify(&wheel), 1);
    EXPECT_EQ(cell->getColor().getRGB(), kCellColor);

    // A cell whose value has no controller sends nothing, and still takes the click.
    controller.clear();
    UColorCell lone(URect(0, 0, 10, 10), UColor(kCellColor), 0);
    EXPECT_TRUE(lone.mouseDown(UPoint(1, 1)));
    EXPECT_TRUE(controller.messages.empty());
    EXPECT_FALSE(lone.isPickable());
    auto* copy = static_cast<UColorCell*>(cell->clone());
    EXPECT_EQ(copy->getValue(), value) << "a clone shares the value with a reference of its own";
    copy->release();
}

TEST_F(UColorCellTest, SkinCellsTakeTheirValueAndStyleAndTheDialogBackColour) {
    colorValue(0x00FF00, 1);
    controller.bind(new UIntValue(0, 5), 2, "plain")->release();
    auto* green = new UColorValue;
    // Tag 1 was already given to another colour value, bound without a name, so the check on
    // getValue() below shows that the skin's name attribute picks the value.
    controller.bind(green, 1, "green");
    green->release();
    add("<skin><scheme><color name=\"dialogback\" value=\"#102030\"/></scheme><templates>"
        "<template name=\"Cells\" size=\"0,0,100,40\">"
        "<control class=\"colorcell\" name=\"green\" size=\"0,0,20,20\" style=\"dblclick outline\"/>"
        "<control class=\"colorcell\" name=\"plain\" size=\"20,0,20,20\"/>"
        "<control class=\"colorcell\" name=\"missing\" size=\"40,0,20,20\"/>"
        "</template></templates></skin>");
    UView* view = build("Cells");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->countChildren(), 1) << "no cell for a value that is not a colour value, nor for none";
    auto* cell = dynamic_cast<UColorCell*>(view->getChild(0));
    ASSERT_NE(cell, nullptr);
    // The skin asks for dblclick and outline; dblclick brings kClick with it.
    EXPECT_EQ(cell->getStyle(), UColorCell::kDoubleClick | UColorCell::kClick | UColorCell::kOutline);
    EXPECT_EQ(cell->getValue(), green);
    EXPECT_EQ(cell->getFrame(), URect(0, 0, 20, 20));

    UColorCell::loadDialogBackColor(wizard.peekDescription());
    EXPECT_EQ(UColorCell::dialogBackColor().getRGB(), 0x102030u);
}

TEST_F(UColorCellTest, ArrayClicksPickTheStandardColourUnderTheMouse) {
    auto* index = new UIntValue(0, 32);
    controller.bind(index, 3);
    index->release();
    // 330 wide: cells of 20.
    auto* array = new UColorCellArray(URect(0, 0, 330, 40), index);
    showInWindow(array);
    EXPECT_EQ(array->getCellWidth(), 20);
    EXPECT_EQ(array->countChildren(), 33);
    auto* cell16 = dynamic_cast<UColorCell*>(array->getChild(16)->getChild(0));
    ASSERT_NE(cell16, nullptr);
    EXPECT_EQ(array->getChild(16)->getFrame(), URect(0, 20, 20, 40));
    EXPECT_EQ(cell16->getColor().getRGB(), UColor(16).getRGB());
    // Each expected index is 16 * row + x / 20 in integer division: (329, 30) gives 16 + 16 = 32,
    // while (329, 5) gives 0 + 16 = 16, the entry that also opens the second row.
    const struct {
        UPoint at;
        int32 expected;
    } rows[] = {{UPoint(0, 30), 16}, {UPoint(329, 30), 32}, {UPoint(329, 5), 16}, {UPoint(45, 5), 2}};
    for (const auto& row : rows) {
        EXPECT_TRUE(array->mouseDown(row.at));
        EXPECT_EQ(index->getValue(), row.expected) << row.at.x << "," << row.at.y;
    }
    // Narrower than 17 pixels the cells have no width; a click gives its row's first entry.
    UColorCellArray narrow(URect(0, 0, 16, 40), index);
    EXPECT_EQ(narrow.getCellWidth(), 0);
    EXPECT_TRUE(narrow.mouseDown(UPoint(10, 30)));
    // The last click above left 2 in the shared index, so the 16 has to come from this click.
    EXPECT_EQ(index->getValue(), 16);
}
