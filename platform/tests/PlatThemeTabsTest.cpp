#include "platform/PlatThemeTabs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws one tab into a 20 x 10 bitmap and answers the red level at the point.
struct TabCanvas {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(20 * 10 * 4, 0);
    uint8_t red(int x, int y) const { return pixels[size_t(y * 20 + x) * 4 + 1]; }
    void tab(const plat::ThemeTabInfo& info) {
        auto context = plat::Context::createBitmap(pixels.data(), 20, 10, 80, plat::AlphaInfo::kPremultipliedFirst);
        ASSERT_TRUE(context);
        plat::drawThemeTab(context.get(), {0, 0, 20, 10}, info);
    }
};

} // namespace

TEST(PlatThemeTabsTest, FrontTabsAreLighterAndEdgesFollowDirectionAndAdornment) {
    plat::ThemeTabInfo info;
    info.position = plat::kTabMiddle;
    TabCanvas back, front, inactive, south;
    back.tab(info);
    info.style = plat::kTabFront;
    info.adornment = plat::kTabLeadingSeparator | plat::kTabTrailingSeparator;
    front.tab(info);
    info.style = plat::kTabFrontInactive;
    inactive.tab(info);
    info.style = plat::kTabFront;
    info.direction = plat::kTabSouth;
    south.tab(info);

    EXPECT_GT(front.red(10, 5), back.red(10, 5));
    EXPECT_NE(inactive.red(0, 5), front.red(0, 5)) << "inactive edges are lighter";
    // North: the outer edge on top; the middle tab without separators has no side edges.
    EXPECT_LT(front.red(10, 0), front.red(10, 5));
    EXPECT_EQ(back.red(0, 5), back.red(10, 5));
    EXPECT_LT(front.red(0, 5), front.red(10, 5));
    EXPECT_LT(south.red(10, 9), south.red(10, 5));

    plat::drawThemeTab(nullptr, {0, 0, 20, 10}, info);
    plat::drawThemeTabPane(nullptr, {0, 0, 20, 10}, 1, plat::kTabNorth);
    EXPECT_EQ(plat::systemVersion(), 0x1049);
}
