#pragma once

#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <cstdint>

namespace plat {

class Context;

// The native scroll bar: a view of its own class with a range, a value, a view size and a size
// variant; it draws itself in the theme's look and tracks presses itself. A press reaches it as
// the control-track event (kParamMouseLocation in the view's coordinates); unless a handler of
// the view takes the event first, the class tracks the press: the pressed part is highlighted
// and the action runs at once and then while the button is held (arrows and the page area repeat
// after a delay; the thumb follows the mouse, the value set before the action runs).
constexpr const char* kScrollBarClassID = "plat.scrollbar";
constexpr std::uint32_t kParamControlPart = fourCC("cprt");
enum : std::int16_t {
    kPartNone = 0,
    kPartUpButton = 20,
    kPartDownButton = 21,
    kPartPageUp = 22,
    kPartPageDown = 23,
    kPartIndicator = 129
};
enum : std::int32_t { kControlSizeNormal = 0, kControlSizeSmall = 1 };
// The theme's scroll-bar width (theme metric 0) and the small variant's.
enum : std::int32_t { kScrollBarWidth = 15, kSmallScrollBarWidth = 11 };
// Repeats of a held arrow or page area: the first after this delay, then at the interval.
enum : std::int32_t { kScrollRepeatDelay = 300, kScrollRepeatInterval = 50 };

using ScrollBarAction = void (*)(NativeView* control, std::int16_t part);

// A vertical bar when the frame is taller than wide. Null when the class cannot make one.
NativeView* createScrollBar(const WinRect& frame, std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                            std::int32_t viewSize, bool liveTracking, ScrollBarAction action);
bool isScrollBar(const NativeView* view);

// Reading and setting, each bounded as the platform does: the value to the range, the maximum
// at least the minimum. A view that is no scroll bar reads 0.
std::int32_t getControlValue(const NativeView* view);
std::int32_t getControlMinimum(const NativeView* view);
std::int32_t getControlMaximum(const NativeView* view);
std::int32_t getControlViewSize(const NativeView* view);
void setControlValue(NativeView* view, std::int32_t value);
void setControlMinimum(NativeView* view, std::int32_t value);
void setControlMaximum(NativeView* view, std::int32_t value);
void setControlViewSize(NativeView* view, std::int32_t value);
std::int32_t getControlSize(const NativeView* view);
void setControlSize(NativeView* view, std::int32_t size);
std::int16_t getControlHilite(const NativeView* view);
bool isVerticalScrollBar(const NativeView* view);

// Properties by creator and tag, as bytes; reading fails for a missing one or another size.
bool setControlProperty(NativeView* view, std::uint32_t creator, std::uint32_t tag, const void* data, std::size_t size);
bool getControlProperty(const NativeView* view, std::uint32_t creator, std::uint32_t tag, void* out, std::size_t size);

// The part at a point of the view's coordinates, kPartNone outside the bar.
std::int16_t scrollBarPartAt(const NativeView* view, PointI where);
// The thumb in the view's coordinates; empty while nothing scrolls.
WinRect scrollBarThumb(const NativeView* view);
// Runs the press at the point until the button is up; the part pressed, or kPartNone.
std::int16_t trackScrollBar(NativeView* view, PointI where);
// The bar in its theme look, the context in the view's coordinates.
void drawScrollBar(const NativeView* view, Context& context);

} // namespace plat
