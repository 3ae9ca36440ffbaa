#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/URect.h"
#include "platform/PlatThemeButtons.h"

class UDrawPort;

// The theme's buttons drawn through a draw port, and the theme's metrics and text colours as the
// controls read them.

// The rect (the port's coordinates) mapped through the port's transform onto its device.
void drawThemeButton(UDrawPort& port, const URect& rect, int32 kind, const plat::ThemeButtonDrawInfo& info,
                     const plat::ThemeAnimationTimes* times = nullptr);
// The theme metric, or the fallback when the theme has none.
int32 getThemeMetric(int32 index, int32 fallback);
// The theme text colour, or the standard colour of the fallback index when the theme has none.
UColor getThemeTextColor(int32 index, int32 fallback);
