/*
 * Turns drawing calls into operations on a platform context while leaving out state changes that
 * are already in force. A shape call first runs a prepare method, which applies the pending clip
 * and then sends the pen, brush or shadow values that differ from the recorded context state; it
 * gives false when the clip is empty. The shape method then checks context and mode itself and
 * draws, usually inside a pushed graphics state. The clip has to come first, because applying a
 * new one restores the base state and so discards colours, line width and shadow. Setters change
 * just the device's own fields until the next drawing.
 */
#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDeviceColor.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UShadow.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int32 kNoCompositing = 0x80000;
constexpr double kFullCircle = 6.2831855;
constexpr int32 kUnsetColorKind = -2;

// Written once by the start-up hook, read afterwards.
plat::StrokeLineSegmentsFunction strokeLineSegments = nullptr;
plat::ThemeSetFillFunction themeSetFill = nullptr;

// Runs at start-up, before drawing needs the optional function pointers; drawLines and
// fillThemeBackground test them for null and have another way to draw.
bool initDrawDevice() {
    // The measuring offscreen is made at the first measure: an instance that never draws text
    // loads no graphics library for it.
    UPhysicalDrawDevice::lookupOptionalFunctions();
    return true;
}

// Counterpart of the start-up hook: frees what text measuring made on first use.
bool terminateDrawDevice() {
    releaseTextMeasuring();
    return true;
}

FInitializer drawDeviceInitializer(initDrawDevice, "UDrawDevice", nullptr);
FTerminator drawDeviceTerminator(terminateDrawDevice, "UDrawDevice");

int32 clampToInt32(int64 value) {
    return int32(std::clamp<int64>(value, INT32_MIN, INT32_MAX));
}

// Platform colours, like every 8-bit read-out, take the high byte.
double component(uint16 value) {
    return double(value >> 8) / 255.0;
}

// Points of a half-pixel shape: (left, top, right - left - 1, bottom - top - 0.5).
plat::GRect narrowedRect(const FTypes::Rect& r) {
    // The subtraction is done in 64 bits so that extreme edges cannot overflow. For example (0, 0,
    // 21, 11) gives width 20 and height 10.5.
    return {double(r.left), double(r.top), double(int64(r.right) - r.left - 1), double(int64(r.bottom) - r.top) - 0.5};
}

// A rounded rectangle as four tangent arcs of the unit circle, scaled to the radii.
void addRoundedRect(plat::Context& context, const plat::GRect& r, double rx, double ry) {
    if (rx == 0 || ry == 0) {
        context.addRect(r);
        return;
    }
    // In the scaled space a radius of 1 stands for rx by ry. With width 20, height 10.5 and both
    // radii 5, the shape is 4 by 2.1 units. The path starts halfway along the right edge, and each
    // arc call also adds the straight piece leading to its corner.
    context.saveGState();
    context.translateCTM(r.x, r.y);
    context.scaleCTM(rx, ry);
    const double fw = r.width / rx;
    const double fh = r.height / ry;
    context.moveToPoint(fw, fh / 2);
    context.addArcToPoint(fw, fh, fw / 2, fh, 1);
    context.addArcToPoint(0, fh, 0, fh / 2, 1);
    context.addArcToPoint(0, 0, fw / 2, 0, 1);
    context.addArcToPoint(fw, 0, fw, fh / 2, 1);
    context.closePath();
    // Points are transformed as they are added and the path is not part of the saved state, so
    // popping the scale leaves the finished outline for the caller to fill.
    context.restoreGState();
}

} // namespace

// Records that nothing is known to be set on the context. The clip of 299999 each way differs from
// the device default of 30000, so the next applyClip with a default clip sees a difference and
// rebuilds the state from its base.
void UContextState::reset() {
    fillColor = UColor();
    fillColor.kind = kUnsetColorKind;
    strokeColor = UColor();
    strokeColor.kind = kUnsetColorKind;
    lineWidth = 0;
    antialias = false;
    shadow = nullptr;
    fillAlpha = 1.f;
    strokeAlpha = 1.f;
    clip = URect(-299999, -299999, 299999, 299999);
}

// The prepare methods use contextState without a null check, so it points at the device's own
// state from the start.
UPhysicalDrawDevice::UPhysicalDrawDevice() : contextState(&ownState) {}

// The shadow is a private copy made by setShadow, so the device gives it up here.
UPhysicalDrawDevice::~UPhysicalDrawDevice() {
    if (shadow) shadow->release();
}

// Looks the functions up by name at run time, so they are not needed for the program to load. A
// null result selects the fallback at the place of use.
void UPhysicalDrawDevice::lookupOptionalFunctions() {
    strokeLineSegments = reinterpret_cast<plat::StrokeLineSegmentsFunction>(
        plat::lookupFunction("com.apple.CoreGraphics", "CGContextStrokeLineSegments"));
    themeSetFill =
        reinterpret_cast<plat::ThemeSetFillFunction>(plat::lookupFunction("com.apple.HIToolbox", "HIThemeSetFill"));
}

// --- state ---

bool UPhysicalDrawDevice::applyClip() {
    // A context clip can only be narrowed, so a new clip needs the unclipped base state back. The
    // restore pops that state and the save pushes it again, which keeps the depth unchanged and
    // lets a single restoreState balance the initial save.
    if (clip != contextState->clip && context) {
        // The restore undoes colours, width, antialiasing and shadow, so their records must be
        // dropped too. This has to come before the new clip is recorded, because reset overwrites
        // the clip.
        contextState->reset();
        context->restoreGState();
        context->saveGState();
        context->clipToRect({double(clip.left), double(clip.top), double(int64(clip.right) - clip.left),
                             double(int64(clip.bottom) - clip.top)});
        contextState->clip = clip;
    }
    return !contextState->clip.isEmpty();
}

void UPhysicalDrawDevice::applyShadow() {
    // Compares by pointer, not by content: setShadow makes a new copy for each non-null value, so
    // even an equal shadow is sent again.
    if (!context || contextState->shadow == shadow) return;
    const UDeviceColor* color = shadow ? shadow->getCGColor() : nullptr;
    if (shadow && color) {
        const float rgba[4] = {color->getComponent(0), color->getComponent(1), color->getComponent(2),
                               color->getComponent(3)};
        // The vertical offset changes sign here; a shadow offset of (2, 3) is sent as (2, -3). A
        // shadow without a colour takes the other branch and is switched off.
        context->setShadowWithColor(shadow->getOffset().x, -double(shadow->getOffset().y), shadow->getBlurFactor(),
                                    rgba);
    } else {
        context->setShadowWithColor(0, 0, 0, nullptr);
    }
    contextState->shadow = shadow;
}

// Colour and alpha go out in one platform call, so a change in either sends both. The context must
// not be null; prepareFill and prepareErase check that first.
void UPhysicalDrawDevice::setFillColor(const UColor& color, float alpha) {
    if (contextState->fillColor == color && contextState->fillAlpha == alpha) return;
    context->setRGBFillColor(component(color.red), component(color.green), component(color.blue), alpha);
    contextState->fillColor = color;
    contextState->fillAlpha = alpha;
}

// True means the clip is not empty, not that a context exists. Without a context it still returns
// true, which is why the drawing methods test the context as well.
bool UPhysicalDrawDevice::prepareFill() {
    if (!applyClip()) return false;
    if (!context) return true;
    setFillColor(brush.color, brush.alpha);
    if (contextState->antialias != brush.antialias) {
        context->setShouldAntialias(brush.antialias);
        contextState->antialias = brush.antialias;
    }
    applyShadow();
    return true;
}

// Stroke colour and alpha are recorded apart from the fill pair, but antialiasing and shadow are
// shared with fills. Alternating a smooth brush with a plain pen therefore switches antialiasing
// at each change.
bool UPhysicalDrawDevice::prepareStroke() {
    if (!applyClip()) return false;
    if (!context) return true;
    if (!(contextState->strokeColor == pen.color) || contextState->strokeAlpha != pen.alpha) {
        context->setRGBStrokeColor(component(pen.color.red), component(pen.color.green), component(pen.color.blue),
                                   pen.alpha);
        contextState->strokeColor = pen.color;
        contextState->strokeAlpha = pen.alpha;
    }
    if (contextState->lineWidth != pen.width) {
        context->setLineWidth(pen.width);
        contextState->lineWidth = pen.width;
    }
    if (contextState->antialias != pen.antialias) {
        context->setShouldAntialias(pen.antialias);
        contextState->antialias = pen.antialias;
    }
    applyShadow();
    return true;
}

// Erasing uses the brush colour at full opacity, with no smoothing and no shadow, whatever the
// brush and device say. The changes are recorded, so the next prepareFill or prepareStroke puts
// back the settings it needs.
bool UPhysicalDrawDevice::prepareErase() {
    if (!applyClip()) return false;
    if (!context) return true;
    setFillColor(brush.color, 1.f);
    if (contextState->antialias) {
        context->setShouldAntialias(false);
        contextState->antialias = false;
    }
    if (contextState->shadow) {
        context->setShadowWithColor(0, 0, 0, nullptr);
        contextState->shadow = nullptr;
    }
    return true;
}

// Needs just the clip: pen, brush and shadow settings are not sent for bitmaps.
bool UPhysicalDrawDevice::prepareBitmap() {
    return applyClip();
}

// Returns the drawing tools and clip to their defaults and forgets the recorded context values, so
// the next drawing sends them again. The device's shadow and pen position are left alone.
void UPhysicalDrawDevice::reset() {
    brush = UBrush(1);
    brush.mode = UBrush::kFill;
    brush.pattern = 0;
    brush.setPatternBitmap(nullptr);
    pen = UPen(0);
    clip = URect(-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip);
    font.setFont(0, "");
    fontChanged = true;
    contextState->reset();
}

// A fresh platform context smooths by default while a reset record says false. Without this call
// the first unsmoothed drawing would find no difference, send nothing and come out smoothed. The
// setting must precede the save so that later restores bring it back.
void UPhysicalDrawDevice::saveBaseState() {
    if (!context) return;
    context->setShouldAntialias(contextState->antialias);
    context->saveGState();
}

void UPhysicalDrawDevice::saveState() {
    if (context) context->saveGState();
}

// Pops one saved state, so it must be paired with saveBaseState or saveState.
void UPhysicalDrawDevice::restoreState() {
    if (!context) return;
    context->restoreGState();
    context->synchronize();
}

// One bound serves both axes, so it is a coarse limit a little outside the clip. A clip of (10,
// 20, 100, 80) gives 5 here and 110 from maxCoordinate. The sum is made in 64 bits and clamped, so
// extreme clips do not wrap.
int32 UPhysicalDrawDevice::minCoordinate() {
    return clampToInt32(int64(std::min(clip.left, clip.top)) - 5);
}

int32 UPhysicalDrawDevice::maxCoordinate() {
    return clampToInt32(int64(std::max(clip.right, clip.bottom)) + 10);
}

// Stores the clip for the next prepare call. An inverted rect collapses to an empty one: left 10
// and right 5 become 5 and 5, and drawing then stops at applyClip.
void UPhysicalDrawDevice::setClipRect(const FTypes::Rect& rect) {
    clip = rect;
    if (clip.right < clip.left) clip.left = clip.right;
    if (clip.bottom < clip.top) clip.top = clip.bottom;
}

// Takes a copy, so the caller keeps ownership of its shadow; null removes the current one.
void UPhysicalDrawDevice::setShadow(const UShadow* value) {
    // The new copy exists before the old one goes, so it never has the recorded identity.
    UShadow* copy = value ? new UShadow(*value) : nullptr;
    if (shadow) shadow->release();
    shadow = copy;
}

// Also resets mode, pattern and width, but keeps the pen's alpha and antialiasing.
void UPhysicalDrawDevice::setPenColor(int standardIndex) {
    pen.color = UColor(standardIndex);
    pen.mode = UPen::kNormal;
    pen.pattern = 0;
    pen.width = 1;
}

// Replaces mode, pattern and pattern bitmap along with the colour; alpha and antialiasing stay.
// Returns the device so that calls can be chained.
UDrawDevice* UPhysicalDrawDevice::setBrushColor(int standardIndex) {
    brush.color = UColor(standardIndex);
    brush.mode = UBrush::kFill;
    brush.pattern = 1;
    brush.setPatternBitmap(nullptr);
    return this;
}

// --- lines ---

void UPhysicalDrawDevice::lineTo(const FTypes::Point& point) {
    const FTypes::Point target = point;
    if (prepareStroke()) {
        const int32 lo = minCoordinate();
        const int32 hi = maxCoordinate();
        FTypes::Point a = penPosition;
        FTypes::Point b = target;
        bool visible = true;
        // Straight lines are dropped when wholly outside the limits and otherwise cut to them.
        // With limits -5 and 110, a vertical line at x 20 from y -1000 to 50 is drawn from -5 to
        // 50.
        if (a.x == b.x) {
            visible = !(a.x < lo || a.x > hi || (a.y < lo && b.y < lo) || (a.y > hi && b.y > hi));
            a.y = std::clamp(a.y, lo, hi);
            b.y = std::clamp(b.y, lo, hi);
        } else if (a.y == b.y) {
            visible = !(a.y < lo || a.y > hi || (a.x < lo && b.x < lo) || (a.x > hi && b.x > hi));
            a.x = std::clamp(a.x, lo, hi);
            b.x = std::clamp(b.x, lo, hi);
        } else {
            visible = FTypes::Rect(0, 0, hi, hi).clipLine(a, b);
            // Slanted lines run from left to right, so a dotted one starts its pattern at the left
            // end whichever way it was requested.
            if (a.x > b.x) std::swap(a, b);
        }
        if (visible && context && pen.mode != UPen::kNoStroke) {
            context->saveGState();
            // Moves the line onto pixel centres. A line of width 1 at x 3 then covers 3 to 4, a
            // single column, instead of half of two columns.
            context->translateCTM(0.5, 0.5);
            if (pen.pattern != 0) {
                static constexpr double kDots[] = {0.5, 1.5};
                context->setLineDash(0, kDots, 2);
            }
            context->beginPath();
            context->moveToPoint(a.x, a.y);
            context->addLineToPoint(b.x, b.y);
            context->strokePath();
            context->restoreGState();
        }
    }
    // The pen moves even when nothing was drawn, so a following lineTo starts from the requested
    // point and not from a clamped one.
    penPosition = target;
}

// Takes x, y pairs, four numbers to a separate segment, and ignores the pen position. A count of
// 10 gives 2 segments and leaves the last two numbers unused.
void UPhysicalDrawDevice::drawLines(const int32* coordinates, int32 count) {
    if (!prepareStroke() || !context || pen.mode == UPen::kNoStroke || !coordinates || count < 4) return;
    const int32 hi = maxCoordinate();
    const int32 lo = clampToInt32(-int64(hi));
    // Whole segments only: an odd tail of coordinates has no partner.
    const int32 segments = count / 4;
    std::vector<plat::GPoint> points(size_t(segments) * 2);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {double(std::clamp(coordinates[2 * i], lo, hi)),
                     double(std::clamp(coordinates[2 * i + 1], lo, hi))};
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    if (strokeLineSegments) {
        // The count passed is the number of points, two for each segment.
        strokeLineSegments(context, points.data(), points.size());
    } else {
        context->beginPath();
        for (size_t i = 0; i < points.size(); i += 2) {
            context->moveToPoint(points[i].x, points[i].y);
            context->addLineToPoint(points[i + 1].x, points[i + 1].y);
        }
        context->strokePath();
    }
    context->restoreGState();
}

// --- rectangles and ellipses ---

void UPhysicalDrawDevice::eraseRect(const FTypes::Rect& rect) {
    if (!prepareErase() || !context) return;
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    context->fillRect({double(rect.left), double(rect.top), double(int64(rect.right) - rect.left),
                       double(int64(rect.bottom) - rect.top)});
    context->restoreGState();
}

void UPhysicalDrawDevice::frameRect(const FTypes::Rect& rect) {
    if (!prepareStroke() || !context || pen.mode == UPen::kNoStroke || rect.isEmpty()) return;
    const int32 left = std::max(rect.left, minCoordinate());
    const int32 right = std::min(rect.right, maxCoordinate());
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    // One less in width and height, so the stroke stays inside the rect: edges 0 and 10 are
    // stroked at 0.5 and 9.5, covering pixels 0 to 9.
    context->strokeRect(
        {double(left), double(rect.top), double(int64(right) - left - 1), double(int64(rect.bottom) - rect.top - 1)});
    context->restoreGState();
}

// No half-pixel shift here: a fill between whole coordinates already covers whole pixels.
void UPhysicalDrawDevice::fillRect(const FTypes::Rect& rect) {
    if (!prepareFill() || !context || brush.mode == UBrush::kNoFill || rect.isEmpty()) return;
    context->fillRect({double(rect.left), double(rect.top), double(int64(rect.right) - rect.left),
                       double(int64(rect.bottom) - rect.top)});
}

void UPhysicalDrawDevice::fillRoundRect(const FTypes::Rect& rect, int32 radius) {
    if (!prepareFill() || !context || brush.mode == UBrush::kNoFill || rect.isEmpty()) return;
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    context->beginPath();
    addRoundedRect(*context, narrowedRect(rect), radius, radius);
    context->fillPath();
    context->restoreGState();
}

void UPhysicalDrawDevice::blankRect(const FTypes::Rect& rect) {
    const UBrush saved = brush;
    brush = UBrush(0);
    brush.mode = UBrush::kNoFill;
    fillRect(rect);
    brush = saved;
}

namespace {
// The ellipse inscribed in the narrowed rect, built in a state of its own so that the stroke
// width is not scaled; false for a rect with no inside.
bool addEllipse(plat::Context& context, const FTypes::Rect& rect) {
    const plat::GRect r = narrowedRect(rect);
    // Returning before beginPath leaves no new path, so callers must skip painting on false. This
    // also keeps a zero scale off the context.
    if (r.width <= 0 || r.height <= 0) return false;
    context.saveGState();
    context.beginPath();
    // The origin moves to the centre and the unit circle is stretched to the half sizes. A rect of
    // (0, 0, 11, 11) gives centre (5, 5.25) and half sizes 5 and 5.25.
    context.translateCTM(r.x + r.width / 2, r.y + r.height / 2);
    context.scaleCTM(r.width / 2, r.height / 2);
    context.moveToPoint(1, 0);
    context.addArc(0, 0, 1, 0, kFullCircle, false);
    context.closePath();
    context.restoreGState();
    return true;
}
} // namespace

void UPhysicalDrawDevice::frameEllipse(const FTypes::Rect& rect) {
    if (!prepareStroke() || !context || pen.mode == UPen::kNoStroke) return;
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    if (addEllipse(*context, rect)) context->strokePath();
    context->restoreGState();
}

void UPhysicalDrawDevice::fillEllipse(const FTypes::Rect& rect) {
    if (!prepareFill() || !context || brush.mode == UBrush::kNoFill) return;
    context->saveGState();
    context->translateCTM(0.5, 0.5);
    if (addEllipse(*context, rect)) context->fillPath();
    context->restoreGState();
}

// --- polygons ---

namespace {
enum class Outline { kClosedStroke, kOpenStroke, kFill };

// Needs at least one point, since the first pair is read unchecked; the three callers ensure it by
// refusing a count below 2. The count is in coordinates, so 7 of them make 3 points.
void drawOutline(plat::Context& context, const UPolygon& polygon, Outline outline) {
    const int32* c = polygon.getCoordinates();
    const int32 points = polygon.getCount() / 2;
    context.saveGState();
    context.translateCTM(0.5, 0.5);
    context.beginPath();
    context.moveToPoint(c[0], c[1]);
    for (int32 i = 1; i < points; ++i)
        context.addLineToPoint(c[2 * i], c[2 * i + 1]);
    if (outline == Outline::kClosedStroke) context.addLineToPoint(c[0], c[1]);
    // An open stroke leaves the last point unconnected to the first, which is what separates
    // drawPolyline from framePolygon.
    if (outline != Outline::kOpenStroke) context.closePath();
    context.drawPath(outline == Outline::kFill ? plat::PathMode::kFill : plat::PathMode::kStroke);
    context.restoreGState();
}
} // namespace

void UPhysicalDrawDevice::framePolygon(const UPolygon& polygon) {
    if (!prepareStroke() || !context || pen.mode == UPen::kNoStroke || polygon.getCount() < 2) return;
    drawOutline(*context, polygon, Outline::kClosedStroke);
}

void UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon) {
    if (!prepareFill() || !context || brush.mode == UBrush::kNoFill || polygon.getCount() < 2) return;
    drawOutline(*context, polygon, Outline::kFill);
}

void UPhysicalDrawDevice::drawPolyline(const UPolygon& polygon) {
    if (!prepareStroke() || !context || pen.mode == UPen::kNoStroke || polygon.getCount() < 2) return;
    drawOutline(*context, polygon, Outline::kOpenStroke);
}

// --- bitmaps, paths, scrolling ---

void UPhysicalDrawDevice::drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode) {
    if (!bitmap) return;
    const int32 w = bitmap->getWidth();
    const int32 h = bitmap->getHeight();
    drawBitmapRect(bitmap, FTypes::Rect(0, 0, w, h), FTypes::Rect(point.x, point.y, point.x + w, point.y + h), mode);
}

bool UPhysicalDrawDevice::drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest,
                                         int16 mode) {
    // The clip is applied before the bitmap draws itself into this device. With a null bitmap the
    // result just says whether the clip leaves room to draw, whereas drawBitmapBlended gives
    // false.
    const bool ok = prepareBitmap();
    if (ok && bitmap) return bitmap->draw(this, URect(source), URect(dest), mode);
    return ok;
}

bool UPhysicalDrawDevice::drawBitmapBlended(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest,
                                            uint8 alpha, int16 mode) {
    // The pending clip is applied as for every other drawing.
    if (!prepareBitmap() || !bitmap) return false;
    return bitmap->drawBlended(this, URect(source), URect(dest), alpha, mode);
}

// With build set, the path object first adds itself to this device; otherwise the path already on
// the context is used. The path is added even when the pen mode then prevents the stroke.
void UPhysicalDrawDevice::strokePath(UPathObject* path, bool build) {
    if (build && path) path->addTo(this);
    if (prepareStroke() && context && pen.mode != UPen::kNoStroke) context->strokePath();
}

void UPhysicalDrawDevice::fillPath(UPathObject* path, bool build) {
    if (build && path) path->addTo(this);
    if (prepareFill() && context && brush.mode != UBrush::kNoFill) context->fillPath();
}

// Moves pixels already in the window and invalidates the uncovered part. Without a window it does
// nothing; when pixels cannot be moved, the whole rect is invalidated.
void UPhysicalDrawDevice::scrollRect(const FTypes::Rect& rect, const FTypes::Point& delta) {
    UWindow* window = owner ? owner->getWindow() : nullptr;
    if (!window) return;
    auto* native = static_cast<plat::NativeWindow*>(window->getNativeWindow());
    if (!native || (window->getStyle() & kNoCompositing)) {
        window->invalidate(URect(rect));
        return;
    }
    plat::scrollWindowPixels(native,
                             {double(rect.left), double(rect.top), double(rect.getWidth()), double(rect.getHeight())},
                             delta.x, delta.y);
    // What the move uncovered has no pixels yet: the next update paints only that strip.
    const URect r(rect);
    // A move by the full width or height or more leaves none of the old pixels in the rect, so all
    // of it must be painted.
    if (std::abs(delta.x) >= r.getWidth() || std::abs(delta.y) >= r.getHeight()) {
        window->invalidate(r);
        return;
    }
    // Strips lie on the side the content moved away from. For (0, 0, 100, 50) moved by (10, -5),
    // they are (0, 0, 10, 50) and (0, 45, 100, 50).
    if (delta.x > 0) window->invalidate(URect(r.left, r.top, r.left + delta.x, r.bottom));
    if (delta.x < 0) window->invalidate(URect(r.right + delta.x, r.top, r.right, r.bottom));
    if (delta.y > 0) window->invalidate(URect(r.left, r.top, r.right, r.top + delta.y));
    if (delta.y < 0) window->invalidate(URect(r.left, r.bottom + delta.y, r.right, r.bottom));
}

void fillThemeBackground(UPhysicalDrawDevice* device, const FTypes::Rect& rect) {
    plat::Context* context = device ? device->getContext() : nullptr;
    if (!context) return;
    const plat::GRect area{double(rect.left), double(rect.top), double(rect.getWidth()), double(rect.getHeight())};
    // The fill is set directly on the context, past the recorded state. The save and restore
    // around it keep the record true, so the next prepareFill does not rely on a colour that was
    // replaced here.
    context->saveGState();
    if (themeSetFill) {
        themeSetFill(context, 1);
    } else {
        // Without the theme call the background colour is asked for and the rect erased with it.
        float rgba[4];
        plat::themeBrushColor(1, rgba);
        context->setRGBFillColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    context->fillRect(area);
    context->restoreGState();
}
