#pragma once

#include "platform/PlatGraphics.h"

#include <cstdint>

namespace plat {

// The theme's tabs and tab panes, drawn flat: plain fills with one-pixel edges.

enum ThemeTabStyle : std::int32_t { kTabNonFront = 0, kTabNonFrontInactive = 2, kTabFront = 3, kTabFrontInactive = 4 };
enum ThemeTabDirection : std::int32_t { kTabNorth = 0, kTabSouth = 1 };
enum ThemeTabAdornment : std::int32_t { kTabLeadingSeparator = 8, kTabTrailingSeparator = 16 };
enum ThemeTabPosition : std::int32_t { kTabFirst = 0, kTabMiddle = 1, kTabLast = 2, kTabOnly = 3 };

struct ThemeTabInfo {
    std::int32_t style = kTabNonFront;
    std::int32_t direction = kTabNorth;
    std::int32_t adornment = 0;
    std::int32_t position = kTabOnly;
};

// The area behind the panes: state 1 active, 0 inactive.
void drawThemeTabPane(Context* context, const GRect& rect, std::int32_t state, std::int32_t direction);
void drawThemeTab(Context* context, const GRect& rect, const ThemeTabInfo& info);

// The system version the application reads at start (0x1049: tabs straddle the pane's edge).
std::int32_t systemVersion();

} // namespace plat
