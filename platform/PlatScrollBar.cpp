/*
 * Implements a scroll bar as a view class whose instance data holds the value, range and tracking
 * state. Positions are worked out from the view's frame on each call, and drawing, hit testing and
 * dragging share thumbSpan so that they agree on where the thumb is. A track event enters
 * trackScrollBar, which takes mouse events itself until the button is up and calls the bar's
 * action along the way. The range setters keep minimum <= value <= maximum, but they neither
 * redraw nor call the action.
 */
#include "platform/PlatScrollBar.h"

#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace plat {

namespace {

// Created by the class's construct handler and freed by its destruct handler. The view pointer is
// filled in by createScrollBar afterwards, and until then the handler declines track and draw
// events.
struct ScrollBarState {
    std::int32_t value = 0, minimum = 0, maximum = 0, viewSize = 0;
    std::int32_t size = kControlSizeNormal;
    std::int16_t hilite = kPartNone;
    bool liveTracking = true;
    ScrollBarAction action = nullptr;
    NativeView* view = nullptr;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> properties;
};

// The smallest thumb the theme draws.
constexpr std::int32_t kMinimumThumb = 16;

// The class check comes before the cast, so any other view, or null, gives null here and the
// public functions fall back to a default or do nothing.
ScrollBarState* stateOf(const NativeView* view) {
    if (!isScrollBar(view)) return nullptr;
    return static_cast<ScrollBarState*>(view->instance);
}

std::int32_t lengthOf(const NativeView* view) {
    const WinRect& f = view->frame;
    return isVerticalScrollBar(view) ? f.bottom - f.top : f.right - f.left;
}

std::int32_t thicknessOf(const NativeView* view) {
    const WinRect& f = view->frame;
    return isVerticalScrollBar(view) ? f.right - f.left : f.bottom - f.top;
}

// Each arrow is as long as the bar is thick, or half the bar when it is too short for both.
std::int32_t arrowLength(const NativeView* view) {
    // A bar 100 long and 15 thick gets arrows of 15; one only 20 long gets 10 and 10, which leaves
    // no track.
    return std::max(0, std::min(thicknessOf(view), lengthOf(view) / 2));
}

struct Span {
    std::int32_t start = 0, length = 0;
};

// The thumb along the bar; length 0 while nothing scrolls.
Span thumbSpan(const NativeView* view) {
    // Example: a bar 200 long and 16 thick, range 0 to 100, view size 100, value 50. The arrows
    // take 16 each, the track is 168, the thumb is 168 * 100 / 200 = 84 long and starts at 16 + 84
    // * 50 / 100 = 58.
    const ScrollBarState* s = stateOf(view);
    if (!s) return {};
    // Taken in 64 bits because the difference of two 32-bit limits can overflow.
    const std::int64_t range = std::int64_t(s->maximum) - s->minimum;
    const std::int32_t arrow = arrowLength(view), track = lengthOf(view) - 2 * arrow;
    if (range <= 0 || track <= 0) return {};
    // A negative view size counts as zero, which leads to the smallest thumb.
    const std::int64_t visible = std::max<std::int64_t>(0, s->viewSize);
    std::int32_t length = std::int32_t(std::int64_t(track) * visible / (visible + range));
    // The lower bound is itself limited to the track, since clamp needs ordered bounds on a track
    // shorter than the smallest thumb.
    length = std::clamp(length, std::min(kMinimumThumb, track), track);
    // A thumb as long as the track has nowhere to move and is reported as none.
    if (length >= track) return {};
    const std::int32_t start =
        arrow + std::int32_t((std::int64_t(track - length) * (std::int64_t(s->value) - s->minimum)) / range);
    return {start, length};
}

WinRect spanRect(const NativeView* view, std::int32_t start, std::int32_t length) {
    const std::int32_t thick = thicknessOf(view);
    if (isVerticalScrollBar(view)) return {0, start, thick, start + length};
    return {start, 0, start + length, thick};
}

void invalidate(NativeView* view) {
    setViewNeedsDisplay(view, {0, 0, view->frame.right - view->frame.left, view->frame.bottom - view->frame.top}, true);
}

// The mouse in the view's coordinates, from the global position.
PointI mouseInView(const NativeView* view) {
    // The position is read afresh instead of from an event, so a drag uses the latest place even
    // after several moves were merged.
    const QDPoint global = globalMouse();
    PointI p{global.h, global.v};
    if (view->window) {
        p.x -= view->window->bounds.left;
        p.y -= view->window->bounds.top;
    }
    return contentToView(view, p);
}

std::int32_t along(const NativeView* view, PointI p) {
    return isVerticalScrollBar(view) ? p.y : p.x;
}

// Waits for the next mouse event or the time, taking the events; false once the button is up.
bool waitWhileHeld(std::int64_t milliseconds) {
    // Only the lowest button bit counts as held, and a button already up ends the wait at once.
    if (!(currentButtons() & 1)) return false;
    static const EventTypes kMouse = {
        {kClassMouse, kMouseUp}, {kClassMouse, kMouseDragged}, {kClassMouse, kMouseMoved}};
    // The deadline is fixed at the start. Moves that arrive earlier are taken and the wait goes on
    // with the time left, so mouse motion does not speed up the repeat and a burst of moves
    // becomes one drag step.
    const std::int64_t deadline = currentClock().now() + milliseconds;
    for (;;) {
        const std::int64_t left = deadline - currentClock().now();
        // The deadline may have passed by now, so the time left is kept from going negative.
        EventRef event = mainQueue().receive(kMouse, std::max<std::int64_t>(0, left), true);
        // The release is taken off the queue here, so the button state is cleared here too; the
        // next test then ends the wait.
        if (event && event->is(kClassMouse, kMouseUp)) setCurrentButtons(0);
        if (!(currentButtons() & 1)) return false;
        if (!event || currentClock().now() >= deadline) return true;
    }
}

void runAction(NativeView* view, std::int16_t part) {
    if (ScrollBarState* s = stateOf(view))
        if (s->action) s->action(view, part);
}

ViewClass* scrollBarClass() {
    // The static local registers the class once, on first use, and keeps the result for later
    // calls.
    static ViewClass* made = [] {
        const EventTypes types = {{kClassObject, kObjectConstruct},
                                  {kClassObject, kObjectDestruct},
                                  {kClassControl, kControlTrack},
                                  {kClassControl, kControlDraw},
                                  {kClassControl, kControlGetClickActivation}};
        return registerViewClass(
            kScrollBarClassID, kBaseViewClassID, types, [](HandlerCall&, Event& event, void* instance) -> std::int32_t {
                if (event.is(kClassObject, kObjectConstruct)) {
                    // The new state travels back to the view system as an integer parameter; later
                    // events bring it in as the instance.
                    event.setInt(kParamObjectInstance,
                                 std::int64_t(reinterpret_cast<std::intptr_t>(new ScrollBarState)));
                    return kNoErr;
                }
                if (event.is(kClassObject, kObjectDestruct)) {
                    delete static_cast<ScrollBarState*>(instance);
                    return kNoErr;
                }
                NativeView* view = instance ? static_cast<ScrollBarState*>(instance)->view : nullptr;
                if (!view) return kEventNotHandled;
                if (event.is(kClassControl, kControlTrack)) {
                    PointF where;
                    if (!event.get(kParamMouseLocation, where)) return kEventNotHandled;
                    // The whole press is handled inside this call, which returns only when
                    // tracking ends; the part is then stored in the event for its sender.
                    const std::int16_t part = trackScrollBar(view, {std::int32_t(where.x), std::int32_t(where.y)});
                    event.setInt(kParamControlPart, part);
                    return kNoErr;
                }
                if (event.is(kClassControl, kControlDraw)) {
                    std::unique_ptr<Context> context = beginWindowContext(view->window);
                    if (!context) return kNoErr;
                    // The content origin seen from the view, negated, is the view's place in the
                    // window. Moving there lets drawScrollBar work from 0, 0.
                    const PointI origin = contentToView(view, {0, 0});
                    context->translateCTM(-origin.x, -origin.y);
                    drawScrollBar(view, *context);
                    endWindowContext(context);
                    return kNoErr;
                }
                return kEventNotHandled;
            });
    }();
    return made;
}

} // namespace

NativeView* createScrollBar(const WinRect& frame, std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                            std::int32_t viewSize, bool liveTracking, ScrollBarAction action) {
    if (!scrollBarClass()) return nullptr;
    Event init(kClassObject, kObjectInitialize);
    NativeView* view = nullptr;
    if (createViewObject(kScrollBarClassID, init, view) != kNoErr || !view) return nullptr;
    // The frame also decides the orientation, so it must be set before any geometry is asked for.
    view->frame = frame;
    auto* s = static_cast<ScrollBarState*>(view->instance);
    // From here on the class handler answers track and draw events for this view.
    s->view = view;
    s->minimum = minimum;
    // Limits in the wrong order collapse to the minimum: 10 and 5 become 10 and 10. This must come
    // before the clamp below, which needs ordered bounds.
    s->maximum = std::max(minimum, maximum);
    s->value = std::clamp(value, s->minimum, s->maximum);
    s->viewSize = viewSize;
    s->liveTracking = liveTracking;
    s->action = action;
    return view;
}

bool isScrollBar(const NativeView* view) {
    // The class pointer is tested on its own first, so a view without a class cannot match a
    // lookup that finds nothing.
    return view && view->instance && view->viewClass && view->viewClass == findViewClass(kScrollBarClassID);
}

bool isVerticalScrollBar(const NativeView* view) {
    // A square bar counts as horizontal. Nothing stores the orientation, so resizing the frame can
    // change it.
    return view && (view->frame.bottom - view->frame.top) > (view->frame.right - view->frame.left);
}

std::int32_t getControlValue(const NativeView* view) {
    const ScrollBarState* s = stateOf(view);
    return s ? s->value : 0;
}
std::int32_t getControlMinimum(const NativeView* view) {
    const ScrollBarState* s = stateOf(view);
    return s ? s->minimum : 0;
}
std::int32_t getControlMaximum(const NativeView* view) {
    const ScrollBarState* s = stateOf(view);
    return s ? s->maximum : 0;
}
std::int32_t getControlViewSize(const NativeView* view) {
    const ScrollBarState* s = stateOf(view);
    return s ? s->viewSize : 0;
}

void setControlValue(NativeView* view, std::int32_t value) {
    if (ScrollBarState* s = stateOf(view)) s->value = std::clamp(value, s->minimum, s->maximum);
}
void setControlMinimum(NativeView* view, std::int32_t value) {
    if (ScrollBarState* s = stateOf(view)) {
        // The new minimum wins over the old maximum: with range 0 to 10 and value 5, a minimum of
        // 20 gives 20 to 20 and value 20.
        s->minimum = value;
        s->maximum = std::max(s->maximum, value);
        s->value = std::clamp(s->value, s->minimum, s->maximum);
    }
}
void setControlMaximum(NativeView* view, std::int32_t value) {
    if (ScrollBarState* s = stateOf(view)) {
        // Here the minimum stands and a lower maximum is raised to it, the opposite of
        // setControlMinimum, where the maximum gives way.
        s->maximum = std::max(s->minimum, value);
        s->value = std::clamp(s->value, s->minimum, s->maximum);
    }
}
void setControlViewSize(NativeView* view, std::int32_t value) {
    if (ScrollBarState* s = stateOf(view)) s->viewSize = value;
}
std::int32_t getControlSize(const NativeView* view) {
    const ScrollBarState* s = stateOf(view);
    return s ? s->size : std::int32_t(kControlSizeNormal);
}
void setControlSize(NativeView* view, std::int32_t size) {
    if (ScrollBarState* s = stateOf(view)) s->size = size;
}
std::int16_t getControlHilite(const NativeView* view) {
    // Holds the pressed part while trackScrollBar runs and kPartNone otherwise, so an action can
    // ask which part is down.
    const ScrollBarState* s = stateOf(view);
    return s ? s->hilite : std::int16_t(kPartNone);
}

bool setControlProperty(NativeView* view, std::uint32_t creator, std::uint32_t tag, const void* data,
                        std::size_t size) {
    ScrollBarState* s = stateOf(view);
    // Null data is accepted only with size 0, which stores an empty property.
    if (!s || (!data && size)) return false;
    auto& bytes = s->properties[{creator, tag}];
    bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return true;
}

bool getControlProperty(const NativeView* view, std::uint32_t creator, std::uint32_t tag, void* out, std::size_t size) {
    const ScrollBarState* s = stateOf(view);
    if (!s) return false;
    const auto found = s->properties.find({creator, tag});
    // The size must match exactly: 4 stored bytes asked for as 8 fail, and the output is left
    // untouched.
    if (found == s->properties.end() || found->second.size() != size) return false;
    std::memcpy(out, found->second.data(), size);
    return true;
}

WinRect scrollBarThumb(const NativeView* view) {
    const Span thumb = thumbSpan(view);
    if (thumb.length <= 0) return {};
    return spanRect(view, thumb.start, thumb.length);
}

std::int16_t scrollBarPartAt(const NativeView* view, PointI where) {
    if (!stateOf(view)) return kPartNone;
    const std::int32_t length = lengthOf(view), thick = thicknessOf(view);
    const std::int32_t across = isVerticalScrollBar(view) ? where.x : where.y, at = along(view, where);
    // The far edges are outside: a bar 16 thick accepts 0 to 15 across.
    if (across < 0 || across >= thick || at < 0 || at >= length) return kPartNone;
    const std::int32_t arrow = arrowLength(view);
    // With the 200-long bar whose thumb covers 58 to 141, positions 0 to 15 are the up arrow, 16
    // to 57 page up, 142 to 183 page down and 184 to 199 the down arrow.
    if (at < arrow) return kPartUpButton;
    if (at >= length - arrow) return kPartDownButton;
    const Span thumb = thumbSpan(view);
    // Without a thumb the track is dead, but the arrows above have already been answered and still
    // work.
    if (thumb.length <= 0) return kPartNone;
    if (at < thumb.start) return kPartPageUp;
    if (at >= thumb.start + thumb.length) return kPartPageDown;
    return kPartIndicator;
}

std::int16_t trackScrollBar(NativeView* view, PointI where) {
    ScrollBarState* s = stateOf(view);
    const std::int16_t part = scrollBarPartAt(view, where);
    if (!s || part == kPartNone) return kPartNone;
    // Set before the redraw request so that the part is drawn pressed.
    s->hilite = part;
    invalidate(view);
    if (part == kPartIndicator) {
        // The distance from the thumb's start to the press keeps the same point of the thumb under
        // the mouse: a press at 70 on a thumb starting at 58 gives 12.
        const std::int32_t grab = along(view, where) - thumbSpan(view).start;
        while (waitWhileHeld(20)) {
            // State and geometry are fetched again in each step because the action may have
            // changed the range or the frame. The view itself must outlive the tracking.
            s = stateOf(view);
            const Span thumb = thumbSpan(view);
            const std::int32_t arrow = arrowLength(view), track = lengthOf(view) - 2 * arrow;
            if (!s || thumb.length <= 0 || track <= thumb.length) break;
            const std::int64_t range = std::int64_t(s->maximum) - s->minimum;
            // Reverses the placement in thumbSpan. With grab 12 and arrow 16, the mouse at 91
            // gives an offset of 63, and 63 * 100 / (168 - 84) is value 75. Positions beyond the
            // track are clamped to the limits.
            const double offset = double(along(view, mouseInView(view)) - grab - arrow);
            const std::int32_t next =
                std::clamp(std::int32_t(std::lround(s->minimum + offset * double(range) / (track - thumb.length))),
                           s->minimum, s->maximum);
            // A step that leaves the value as it was causes neither a redraw nor an action call.
            if (next == s->value) continue;
            s->value = next;
            invalidate(view);
            // Without live tracking the value and the thumb still follow the mouse, but the action
            // is not called for a drag; the caller learns of it from the returned part.
            if (s->liveTracking) runAction(view, kPartIndicator);
        }
    } else {
        // Arrow and page presses do not change the value here; that is left to the action. It runs
        // once at the press, then after the longer first delay, then at the repeat interval.
        runAction(view, part);
        std::int64_t wait = kScrollRepeatDelay;
        // Leaving the pressed part only pauses the repeat; coming back to it while the button is
        // held resumes it.
        while (waitWhileHeld(wait)) {
            wait = kScrollRepeatInterval;
            // A page press stops once the thumb has reached the mouse.
            if (scrollBarPartAt(view, mouseInView(view)) == part) runAction(view, part);
        }
    }
    // Looked up again because actions have run since the last fetch.
    if ((s = stateOf(view))) {
        s->hilite = kPartNone;
        invalidate(view);
    }
    // The part pressed first is returned, even when the button was released elsewhere.
    return part;
}

void drawScrollBar(const NativeView* view, Context& context) {
    const ScrollBarState* s = stateOf(view);
    if (!s) return;
    const bool vertical = isVerticalScrollBar(view);
    const double length = lengthOf(view), thick = thicknessOf(view), arrow = arrowLength(view);
    // Turns a stretch along the bar into a rectangle across its full thickness, so most of the
    // drawing needs no case for the orientation.
    auto rect = [&](double start, double size) -> GRect {
        return vertical ? GRect{0, start, thick, size} : GRect{start, 0, size, thick};
    };
    context.saveGState();
    context.setRGBFillColor(0.93, 0.93, 0.93, 1);
    context.fillRect(rect(0, length));
    context.setRGBStrokeColor(0.72, 0.72, 0.72, 1);
    context.setLineWidth(1);
    // The half-unit inset centres the one-unit line inside the edge, so that none of it falls
    // outside the bar.
    context.strokeRect(vertical ? GRect{0.5, 0.5, thick - 1, length - 1} : GRect{0.5, 0.5, length - 1, thick - 1});
    // The arrows: a pressed one darker, each with a triangle pointing outwards.
    for (int i = 0; i < 2 && arrow > 0; ++i) {
        const double start = i == 0 ? 0 : length - arrow;
        const bool pressed = s->hilite == (i == 0 ? kPartUpButton : kPartDownButton);
        const double shade = pressed ? 0.62 : 0.86;
        context.setRGBFillColor(shade, shade, shade, 1);
        const GRect box = rect(start + 1, arrow - 2);
        context.fillRect(vertical ? GRect{1, box.y, thick - 2, box.height} : GRect{box.x, 1, box.width, thick - 2});
        // c is the middle across the bar, m the middle along the arrow, and r half the triangle's
        // size, at least 2. For an arrow of 16 on a bar 16 thick, r is 4 and the first triangle
        // runs from tip 4 to base 12.
        const double c = thick / 2, m = start + arrow / 2, r = std::max(2.0, std::min(thick, arrow) / 4);
        const double tip = i == 0 ? m - r : m + r, base = i == 0 ? m + r : m - r;
        context.setRGBFillColor(0.25, 0.25, 0.25, 1);
        context.beginPath();
        if (vertical) {
            context.moveToPoint(c, tip);
            context.addLineToPoint(c - r, base);
            context.addLineToPoint(c + r, base);
        } else {
            context.moveToPoint(tip, c);
            context.addLineToPoint(base, c - r);
            context.addLineToPoint(base, c + r);
        }
        context.closePath();
        context.fillPath();
    }
    const Span thumb = thumbSpan(view);
    // An inactive view keeps its arrows and track but shows no thumb.
    if (thumb.length > 0 && view->active) {
        const double shade = s->hilite == kPartIndicator ? 0.38 : 0.52;
        context.setRGBFillColor(shade, shade, shade, 1);
        // The small size leaves less margin beside the thumb, as its bar has less thickness to
        // spare.
        const double inset = s->size == kControlSizeSmall ? 2 : 3;
        const GRect t = rect(thumb.start + 1, thumb.length - 2);
        const GRect body =
            vertical ? GRect{inset, t.y, thick - 2 * inset, t.height} : GRect{t.x, inset, t.width, thick - 2 * inset};
        // Half the shorter side as radius makes the ends full half circles.
        const double radius = std::min(body.width, body.height) / 2;
        context.beginPath();
        // The path starts just past the first corner, since each arc call also draws the straight
        // edge leading to its corner; the fourth arc ends back at this point.
        context.moveToPoint(body.x + radius, body.y);
        context.addArcToPoint(body.x + body.width, body.y, body.x + body.width, body.y + body.height, radius);
        context.addArcToPoint(body.x + body.width, body.y + body.height, body.x, body.y + body.height, radius);
        context.addArcToPoint(body.x, body.y + body.height, body.x, body.y, radius);
        context.addArcToPoint(body.x, body.y, body.x + body.width, body.y, radius);
        context.closePath();
        context.fillPath();
    }
    context.restoreGState();
}

} // namespace plat
