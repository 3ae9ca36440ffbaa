/*
 * Draws a bar control through a callback that logs the part and rectangle it is handed, then
 * compares that log with geometry worked out by hand. The callback also paints flat colours, so
 * that a window snapshot can confirm the same split in pixels. The log is one list at namespace
 * scope, and the fixture's draw helper empties it before a drawing.
 */
#include "framework/ui/controls/UBarScale.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UFloatValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Piece {
    int32 part;
    URect rect;
};
std::vector<Piece> drawn;

// The background is logged but left unpainted. The filled part gets another brush than the rest,
// which is what lets the snapshot find the split.
int32 record(int32 part, UBarScale*, UDrawPort* port, URect* rect) {
    drawn.push_back({part, *rect});
    if (part != UBarScale::kBarPartBackground) {
        port->setBrushColor(part == UBarScale::kBarPartFilled ? 15 : 0);
        port->fillRect(*rect);
    }
    return 0;
}

class UBarScaleTest : public ControlFixture {
protected:
    ~UBarScaleTest() override {
        level->release();
        marker->release();
    }
    // Returns a copy of the log, so a later drawing cannot alter pieces already taken. The 1 x 1
    // update rect does not cut the rectangles handed to the callback.
    std::vector<Piece> draw(UBarScale& bar) {
        drawn.clear();
        bar.draw(URect(0, 0, 1, 1));
        return drawn;
    }
    UFloatValue* level = new UFloatValue(0.f, 1.f);
    UFloatValue* marker = new UFloatValue(0.f, 1.f);
};

TEST_F(UBarScaleTest, TheValueSplitsTheBarAndTheMarkerIsALineTwoPixelsThick) {
    auto* bar = new UBarScale(URect(0, 0, 16, 120), UBarScale::kBarVertical, record, level, nullptr);
    auto* root = new UView(URect(0, 0, 40, 140));
    root->addView(bar);
    UDocWindow* window = showInWindow(root, URect(100, 100, 140, 240));

    level->setNormalized(0.5f);
    std::vector<Piece> pieces = draw(*bar);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].part, UBarScale::kBarPartFilled);
    // y grows downwards, so half of 120 fills from 60 to the bottom.
    EXPECT_EQ(pieces[0].rect, URect(0, 60, 16, 120));
    EXPECT_EQ(pieces[1].part, UBarScale::kBarPartEmpty);
    EXPECT_EQ(pieces[1].rect, URect(0, 0, 16, 60));
    const auto pixels = snapshot(window);
    EXPECT_NE(pixels.at(8, 59), pixels.at(8, 60));
    EXPECT_EQ(pixels.at(8, 60), pixels.at(8, 119));
    EXPECT_EQ(pixels.at(8, 0), pixels.at(8, 59));

    for (const auto& [v, part] :
         {std::pair{0.f, UBarScale::kBarPartEmpty}, std::pair{1.f, UBarScale::kBarPartFilled}}) {
        level->setNormalized(v);
        pieces = draw(*bar);
        ASSERT_EQ(pieces.size(), 1u) << v;
        EXPECT_EQ(pieces[0].part, part) << v;
    }

    bar->setMarkerValue(marker);
    marker->setNormalized(0.75f);
    pieces = draw(*bar);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].part, UBarScale::kBarPartFilled);
    // The level is still 1 from the loop, so piece 0 is the full bar. The marker's line starts at
    // 120 * (1 - 0.75) = 30.
    EXPECT_EQ(pieces[1].rect, URect(0, 30, 16, 32));
    marker->setNormalized(0.f);
    // At 0 the line would start at 120, past the bar's end, so no marker piece is reported.
    EXPECT_EQ(draw(*bar).size(), 1u);

    // Horizontal: the bar grows from the left; the marker line ends at its point.
    UBarScale across(URect(0, 0, 100, 10), 0, record, level, marker);
    level->setNormalized(0.25f);
    marker->setNormalized(0.5f);
    pieces = draw(across);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].rect, URect(0, 0, 25, 10));
    EXPECT_EQ(pieces[1].rect, URect(25, 0, 100, 10));
    EXPECT_EQ(pieces[2].rect, URect(48, 0, 50, 10));
}

TEST_F(UBarScaleTest, TheWheelAndTheDesktopLeaveABarAlone) {
    UBarScale bar(URect(0, 0, 16, 120), UBarScale::kBarVertical, record, level, marker);
    level->setNormalized(0.5f);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 3);
    EXPECT_EQ(bar.notify(&wheel), 1);
    EXPECT_FLOAT_EQ(level->getNormalized(), 0.5f);
    EXPECT_FALSE(bar.isPickable());
    EXPECT_TRUE(bar.isKindOf("UControl"));

    // A copy follows the same marker; a marker that goes away is forgotten.
    UBarScale copy(bar);
    EXPECT_EQ(copy.getMarkerValue(), marker);
    auto* passing = new UFloatValue(0.f, 1.f);
    copy.setMarkerValue(passing);
    passing->release();
    // The copy reports null, not a stale pointer, once the test drops its reference.
    EXPECT_EQ(copy.getMarkerValue(), nullptr);

    UBarScale blank;
    EXPECT_TRUE(blank.draw(URect(0, 0, 1, 1)));
}

} // namespace
