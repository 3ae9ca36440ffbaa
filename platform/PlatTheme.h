#pragma once

#include <cstdint>

namespace plat {

// The appearance of the machine's theme as a fixed table: brush and text colours, metrics and
// the highlight colour, numbered as the platform numbers them. Every query can be made to fail,
// for tests of the callers' fallbacks.

struct ThemeRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// False for a brush the table does not have.
bool queryThemeBrush(std::int32_t brush, std::int32_t depth, bool colorDevice, ThemeRGB& out);
bool queryThemeTextColor(std::int32_t textColor, std::int32_t depth, bool colorDevice, ThemeRGB& out);
bool queryThemeMetric(std::int32_t metric, std::int32_t& out);
// The colour of selected text and rows.
bool queryHighlightColor(ThemeRGB& out);

// The theme's disclosure triangle, drawn flat in a square box of the given size at (left, top):
// its three corners, pointing right when collapsed and down when expanded, and its colour.
struct ThemePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
void themeDisclosureTriangle(std::int32_t left, std::int32_t top, std::int32_t size, bool expanded,
                             ThemePoint (&corners)[3], ThemeRGB& color);
// While set, every query fails.
void setThemeQueriesFail(bool fail);

} // namespace plat
