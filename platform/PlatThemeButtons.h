#pragma once

#include "platform/PlatGraphics.h"

#include <cstdint>

namespace plat {

// The theme's push buttons, check boxes and radio buttons, drawn flat: plain fills and one-pixel
// edges, the focus as a ring around the button and the default push button as a fill that pulses
// with the time since its animation started.

enum ThemeButtonKind : std::int32_t {
    kThemePushButton = 0,
    kThemeCheckBox = 1,
    kThemeRadioButton = 2,
    kThemePushButtonSmall = 26,
    kThemePushButtonMini = 27
};
enum ThemeDrawState : std::int32_t { kThemeStateInactive = 0, kThemeStateActive = 1, kThemeStatePressed = 2 };
enum ThemeButtonValue : std::int32_t { kThemeButtonOff = 0, kThemeButtonOn = 1, kThemeButtonMixed = 2 };
enum : std::uint32_t { kThemeAdornmentNone = 0, kThemeAdornmentDefault = 1, kThemeAdornmentFocus = 4 };

struct ThemeButtonDrawInfo {
    std::int32_t state = kThemeStateActive;
    std::int32_t value = kThemeButtonOff;
    std::uint32_t adornment = kThemeAdornmentNone;
};
// The times (seconds) of the default button's pulse: when it began and now.
struct ThemeAnimationTimes {
    double start = 0;
    double current = 0;
};

// The pulse of a default push button lasts this long, in seconds.
constexpr double kThemePulsePeriod = 1.5;

// Draws the button of that kind in the rect (context coordinates); kinds the theme does not know
// draw nothing. The times matter only to a default push button; none gives its resting look.
void drawThemeButton(Context* context, const GRect& rect, std::int32_t kind, const ThemeButtonDrawInfo& info,
                     const ThemeAnimationTimes* times = nullptr);
// Everything the button of that rect paints: the rect itself and the focus ring around it.
GRect themeButtonBackgroundBounds(const GRect& rect, std::int32_t kind, const ThemeButtonDrawInfo& info);

// Seconds of the platform's absolute time, as the theme's animations count them: the UI clock's.
double absoluteTime();

} // namespace plat
