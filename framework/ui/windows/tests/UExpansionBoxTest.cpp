/*
 * Checks which sign an expansion box shows and whether it can be switched, first through its state
 * and then against a golden picture. The style decides if the sign follows the value or is fixed.
 */
#include "framework/ui/windows/UExpansionBox.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/values/UIntValue.h"

namespace {

class UExpansionBoxTest : public ControlFixture {};

} // namespace

TEST_F(UExpansionBoxTest, AFixedSignIgnoresTheValueAndDoesNotToggle) {
    // A fixed sign is paired with the value that would give the opposite one: kAlwaysMinus with 0
    // and kAlwaysPlus with 1. A box that still followed its value would fail.
    const struct {
        int32 style;
        int32 value;
        bool minus, toggles;
    } rows[] = {
        {UExpansionBox::kFilled, 0, false, true},
        {UExpansionBox::kFilled, 1, true, true},
        {UExpansionBox::kFilled | UExpansionBox::kAlwaysMinus, 0, true, false},
        {UExpansionBox::kFilled | UExpansionBox::kAlwaysPlus, 1, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        auto* value = new UIntValue(0, 1);
        value->setValue(row.value);
        UExpansionBox box(URect(0, 0, 9, 9), value, row.style, UExpansionBox::kSkinMode);
        value->release();
        EXPECT_EQ(box.showsMinus(), row.minus);
        // The style also affects the mode: a box with a fixed sign lacks kOnOff.
        EXPECT_EQ((box.getMode() & USwitchBase::kOnOff) != 0, row.toggles);
    }
    // Given no value, the box makes one ranging up to 1, so getValue can be used.
    UExpansionBox own(URect(0, 0, 9, 9), nullptr, UExpansionBox::kFilled, UExpansionBox::kSkinMode);
    EXPECT_EQ(own.getValue()->getMax(), 1) << "an own plain value";
    EXPECT_EQ(own.getBackColor(), UColor(1));
}

TEST_F(UExpansionBoxTest, GoldenOfTheSignsAndLooks) {
    auto* root = new UView(URect(0, 0, 120, 20));
    const struct {
        int32 style, value;
    } boxes[] = {{UExpansionBox::kFilled, 0},
                 {UExpansionBox::kFilled, 1},
                 {UExpansionBox::kFilled | UExpansionBox::kAlwaysMinus, 0},
                 {UExpansionBox::kFilled | UExpansionBox::kAlwaysPlus, 1},
                 {UExpansionBox::kTransparent, 1}};
    // Boxes stand 22 apart, so the last spans 88 to 108 within the 120 wide root. The 5 must match
    // the rows above.
    for (int32 i = 0; i < 5; ++i) {
        auto* value = new UIntValue(0, 1);
        value->setValue(boxes[i].value);
        // 20 wide: the 9 by 9 box is centred.
        root->addView(
            new UExpansionBox(URect(i * 22, 0, i * 22 + 20, 20), value, boxes[i].style, UExpansionBox::kSkinMode));
        value->release();
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 220, 120));
    EXPECT_TRUE(matchesGolden("expansion-boxes", window));
}
