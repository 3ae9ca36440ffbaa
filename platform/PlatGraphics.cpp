/*
 * Draws paths, images and text into Cairo image surfaces, either over a copy of a caller's pixel
 * buffer or over a per-window backbuffer, and turns such pixels into PNG and back. A context pairs
 * Cairo's own save stack with a stack of states for colours, alpha and shadow; strokes, fills,
 * images and text go through paintWith, which adds alpha and shadow. Window drawing runs from
 * beginWindowContext to endWindowContext on a surface kept in a map by window pointer, and
 * composeWindowOutput lays the overlay windows over it. Drawings in a caller's buffer show up
 * there only after synchronize or the context's destruction. The trace hook, the table of optional
 * functions, the backbuffer map and the context counts are shared by the whole process.
 */
#include "platform/PlatGraphics.h"

#include "platform/PlatFonts.h"
#include "platform/PlatWindows.h"
#include "platform/PlatFolders.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace plat {

namespace {

// Largest side of a surface. It also keeps width * 4 at 131068 or less, so row sizes fit in 32
// bits once validSize has passed.
constexpr std::int32_t kMaxSide = 32767;

// The one hook of the process, made on first use; an empty hook means no tracing.
TraceHook& traceHook() {
    static TraceHook hook;
    return hook;
}

// Gives 0xAARRGGBB from bytes A,R,G,B on a machine of either byte order, which is the 32-bit value
// Cairo's ARGB32 format stores.
std::uint32_t readBigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Scales a colour by its alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
std::uint8_t premultiply(std::uint32_t c, std::uint32_t a) {
    return std::uint8_t((c * a + 127) / 255);
}

// Undoes premultiply as far as 8 bits allow: 100 at alpha 128 gives (25500 + 64) / 128 = 199,
// where the colour had been 200. The limit of 255 catches colours greater than their alpha, and
// alpha 0 gives 0 instead of a division by zero.
std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
    return a == 0 ? 0 : std::uint8_t(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

// A,R,G,B bytes of the given layout into a Cairo pixel.
std::uint32_t toCairoPixel(const std::uint8_t* p, AlphaInfo alpha) {
    if (alpha == AlphaInfo::kPremultipliedFirst) return readBigEndian(p);
    // The first byte is ignored here and the pixel becomes opaque, so its colours need no scaling.
    if (alpha == AlphaInfo::kNoneSkipFirst)
        return 0xFF000000u | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    const std::uint32_t a = p[0];
    return (a << 24) | (std::uint32_t(premultiply(p[1], a)) << 16) | (std::uint32_t(premultiply(p[2], a)) << 8) |
           premultiply(p[3], a);
}

// The way back from a Cairo pixel. Only kFirst divides the alpha out again; the other layouts take
// the premultiplied colours as they are, which for kNoneSkipFirst amounts to the pixel laid over
// black.
void fromCairoPixel(std::uint32_t v, std::uint8_t* p, AlphaInfo alpha) {
    const std::uint32_t a = v >> 24;
    if (alpha == AlphaInfo::kFirst) {
        p[0] = std::uint8_t(a);
        p[1] = unpremultiply((v >> 16) & 0xFF, a);
        p[2] = unpremultiply((v >> 8) & 0xFF, a);
        p[3] = unpremultiply(v & 0xFF, a);
        return;
    }
    p[0] = alpha == AlphaInfo::kNoneSkipFirst ? 0xFF : std::uint8_t(a);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Fills the whole surface from rows of 4-byte pixels. The caller must have checked the sizes: the
// surface's height times rowBytes is read with no further test. A key of three bytes R,G,B makes
// matching pixels fully transparent; it is compared with the bytes as given, before any
// premultiplying.
void copyIntoSurface(cairo_surface_t* surface, const std::uint8_t* bytes, std::int32_t rowBytes, AlphaInfo alpha,
                     const std::uint8_t* key) {
    // Cairo needs a flush before its pixel memory is touched directly, and the mark_dirty after
    // the loop so that it drops what it may have cached of the old pixels.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        // The two sides have row lengths of their own, so the row start is computed for both;
        // padding at the end of a row is skipped.
        const std::uint8_t* src = bytes + std::size_t(y) * std::size_t(rowBytes);
        auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x, src += 4) {
            const bool keyed = key && src[1] == key[0] && src[2] == key[1] && src[3] == key[2];
            dst[x] = keyed ? 0 : toCairoPixel(src, alpha);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The reverse of copyIntoSurface. The buffer must hold the surface's height in rows of rowBytes;
// bytes past the last pixel of a row are left alone.
void copyFromSurface(cairo_surface_t* surface, std::uint8_t* bytes, std::int32_t rowBytes, AlphaInfo alpha) {
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::uint8_t* dst = bytes + std::size_t(y) * std::size_t(rowBytes);
        for (int x = 0; x < w; ++x, dst += 4)
            fromCairoPixel(src[x], dst, alpha);
    }
}

// Cairo holds coordinates in 24.8 fixed point: far ones are brought near enough first, and
// values that are no number count as 0.
constexpr double kFarthest = 4194304;

// Limits a coordinate to kFarthest on either side; infinite values count as no number here and
// give 0, not the limit.
double near(double v) {
    return std::isfinite(v) ? std::clamp(v, -kFarthest, kFarthest) : 0.0;
}

// Limits a colour part or alpha to 0..1; the fallback stands in for NaN and infinity.
double unit(double v, double fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback;
}

// The rect from its clamped edges.
void addRectangle(cairo_t* cr, const GRect& r) {
    // Clamping the edges, not the width, keeps the far edge in place: x = -1e9 with width 1e9 +
    // 100 gives a left edge of -4194304 and still a right edge of 100.
    const double left = near(r.x);
    const double top = near(r.y);
    cairo_rectangle(cr, left, top, near(r.x + r.width) - left, near(r.y + r.height) - top);
}

bool validSize(std::int32_t width, std::int32_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// A surface holding a copy of the pixels; null for sizes refused or too few row bytes.
cairo_surface_t* surfaceOfPixels(const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                                 std::int32_t rowBytes, AlphaInfo alpha, const std::uint8_t* key) {
    // validSize must come before the row test, as it bounds width and so keeps width * 4 from
    // overflowing.
    if (!bytes || !validSize(width, height) || rowBytes < width * 4) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failed creation through an error surface, not through null, so the status
    // has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    copyIntoSurface(surface, bytes, rowBytes, alpha, key);
    return surface;
}

// Three box passes approximate a Gaussian of the blur radius on an alpha mask.
void blurMask(cairo_surface_t* mask, int radius) {
    // The mask must be in A8 format, one byte a pixel, as the passes step through single bytes. A
    // radius of 0 leaves it as it is.
    if (radius <= 0) return;
    cairo_surface_flush(mask);
    auto* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const int w = cairo_image_surface_get_width(mask);
    const int h = cairo_image_surface_get_height(mask);
    std::vector<std::uint8_t> line(std::size_t(std::max(w, h)));
    // One box pass along a line of count bytes that lie step apart: step 1 runs along a row, step
    // stride down a column. The line is copied first because the results overwrite the bytes that
    // later sums still need.
    auto pass = [&](int count, int step, std::uint8_t* start) {
        for (int i = 0; i < count; ++i)
            line[std::size_t(i)] = start[std::ptrdiff_t(i) * step];
        const int span = 2 * radius + 1;
        int sum = 0;
        // Bytes beyond the ends count as 0, so shapes fade out at the border of the mask.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < count) ? line[std::size_t(i)] : 0;
        for (int i = 0; i < count; ++i) {
            start[std::ptrdiff_t(i) * step] = std::uint8_t(sum / span);
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) sum -= line[std::size_t(out)];
            if (in < count) sum += line[std::size_t(in)];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(w, 1, data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x)
            pass(h, stride, data + x);
    }
    cairo_surface_mark_dirty(mask);
}

} // namespace

// An empty hook turns tracing off.
void setTraceHook(TraceHook hook) {
    traceHook() = std::move(hook);
}

// --- images ---

Image::Image(cairo_surface_t* surface, std::int32_t width, std::int32_t height)
    : imageSurface(surface), imageWidth(width), imageHeight(height) {}

// Gives up the reference to the surface that the image took over when it was made.
Image::~Image() {
    cairo_surface_destroy(imageSurface);
}

// Copies the pixels, so the caller may free them afterwards. Null comes back when surfaceOfPixels
// refuses the size, the row bytes or a null buffer.
Image* Image::create(std::int32_t width, std::int32_t height, std::int32_t rowBytes, AlphaInfo alpha,
                     const std::uint8_t* bytes, const std::uint8_t* key) {
    cairo_surface_t* surface = surfaceOfPixels(bytes, width, height, rowBytes, alpha, key);
    return surface ? new Image(surface, width, height) : nullptr;
}

// Gathers the rows from the source in a buffer and makes the image from that. A row with fewer or
// more bytes than rowBytes ends the reading, and no image is made.
Image* Image::createFromSource(std::int32_t width, std::int32_t height, std::int32_t rowBytes, AlphaInfo alpha,
                               const PixelSource& source, void* info) {
    Image* made = nullptr;
    if (source.getBytes && validSize(width, height) && rowBytes >= width * 4) {
        std::vector<std::uint8_t> bytes(std::size_t(rowBytes) * std::size_t(height));
        // Rewinding comes before the first row, so that a source already read from starts over.
        if (source.rewind) source.rewind(info);
        bool complete = true;
        for (std::int32_t y = 0; y < height && complete; ++y)
            complete = source.getBytes(info, bytes.data() + std::size_t(y) * std::size_t(rowBytes),
                                       std::size_t(rowBytes)) == std::size_t(rowBytes);
        if (complete) made = create(width, height, rowBytes, alpha, bytes.data());
    }
    // The info is released for refused sizes and incomplete rows as well as on success, so the
    // caller must not release it again.
    if (source.releaseInfo) source.releaseInfo(info);
    return made;
}

// Writes premultiplied A,R,G,B; the buffer needs rowBytes times the image's height, with rowBytes
// at least width * 4.
void Image::readPixels(std::uint8_t* out, std::int32_t rowBytes) const {
    copyFromSurface(imageSurface, out, rowBytes, AlphaInfo::kPremultipliedFirst);
}

// The object deletes itself with its last reference, so it must come from new and must not be
// touched after that call.
void Image::release() {
    if (--refCount == 0) delete this;
}

// --- contexts ---

struct Context::State {
    // The state kept beside Cairo's own: Cairo has one source colour for fill and stroke alike,
    // and no lasting alpha or shadow. Colours are R,G,B,A, not premultiplied, and start as opaque
    // black.
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
    double alpha = 1;
    bool shadow = false;
    // The offset is in pixels of the surface, whatever the CTM, and a positive shadowDy moves the
    // shadow up.
    double shadowDx = 0;
    double shadowDy = 0;
    double shadowBlur = 0;
    double shadowColor[4] = {0, 0, 0, 0};
};

// Takes over the caller's reference to the surface. The state stack starts with one entry and
// never becomes empty, which state() relies on.
Context::Context(cairo_surface_t* surface, std::uint8_t* bytes, std::int32_t rowBytes, AlphaInfo alpha)
    : target(surface), cr(cairo_create(surface)), surfaceWidth(cairo_image_surface_get_width(surface)),
      surfaceHeight(cairo_image_surface_get_height(surface)), bitmapBytes(bytes), bitmapRowBytes(rowBytes),
      bitmapAlpha(alpha), states(1) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
}

Context::~Context() {
    // The pixels have to be written back while the surface still exists, so a caller's buffer must
    // outlive its context.
    synchronize();
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

// The buffer's present pixels are loaded into the surface, so drawing goes on top of them.
std::unique_ptr<Context> Context::createBitmap(std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                                               std::int32_t rowBytes, AlphaInfo alpha) {
    cairo_surface_t* surface = surfaceOfPixels(bytes, width, height, rowBytes, alpha, nullptr);
    return surface ? std::unique_ptr<Context>(new Context(surface, bytes, rowBytes, alpha)) : nullptr;
}

std::unique_ptr<Context> Context::createForSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    // The context drops a reference when it ends, so it takes one of its own here and the caller
    // keeps theirs. With null bytes, synchronize does no more than flush.
    cairo_surface_reference(surface);
    return std::unique_ptr<Context>(new Context(surface, nullptr, 0, AlphaInfo::kPremultipliedFirst));
}

// The drawing methods call this before they clamp or refuse anything, so the hook sees the
// arguments as they were passed.
void Context::trace(const char* name, std::initializer_list<double> args) const {
    if (traceHook()) traceHook()(TraceCall{name, std::vector<double>(args)});
}

// The reference lasts only until the next saveGState or restoreGState, as the vector may move its
// entries.
Context::State& Context::state() {
    return states.back();
}

// Cairo's stack and ours must move together, or colours and shadow would come back at another
// depth than clip and CTM.
void Context::saveGState() {
    trace("saveGState");
    cairo_save(cr);
    states.push_back(states.back());
}

void Context::restoreGState() {
    trace("restoreGState");
    // The first entry is never popped. A restore without its save is ignored, since Cairo would go
    // into an error state and draw nothing more.
    if (states.size() < 2) return;
    cairo_restore(cr);
    states.pop_back();
}

// Converts the whole surface back into the caller's buffer in its own layout. The cost goes with
// the size of the surface, not with what was drawn.
void Context::synchronize() {
    cairo_surface_flush(target);
    if (bitmapBytes) copyFromSurface(target, bitmapBytes, bitmapRowBytes, bitmapAlpha);
}

void Context::translateCTM(double x, double y) {
    trace("translateCTM", {x, y});
    cairo_translate(cr, near(x), near(y));
}

void Context::scaleCTM(double x, double y) {
    trace("scaleCTM", {x, y});
    // A scale of 0 would leave no inverse, and Cairo would refuse every later call.
    if (x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y)) cairo_scale(cr, x, y);
}

void Context::setRGBFillColor(double r, double g, double b, double a) {
    trace("setRGBFillColor", {r, g, b, a});
    // A colour part that is no number becomes 0, an alpha becomes 1: (1.5, NaN, 0.5, NaN) is kept
    // as (1, 0, 0.5, 1).
    const double rgba[4] = {unit(r, 0), unit(g, 0), unit(b, 0), unit(a, 1)};
    std::copy_n(rgba, 4, state().fill);
}

void Context::setRGBStrokeColor(double r, double g, double b, double a) {
    trace("setRGBStrokeColor", {r, g, b, a});
    const double rgba[4] = {unit(r, 0), unit(g, 0), unit(b, 0), unit(a, 1)};
    std::copy_n(rgba, 4, state().stroke);
}

void Context::setLineWidth(double width) {
    trace("setLineWidth", {width});
    // A width that is no number becomes 1, and a negative one becomes 0.
    cairo_set_line_width(cr, std::isfinite(width) ? std::clamp(width, 0.0, kFarthest) : 1.0);
}

void Context::setShouldAntialias(bool on) {
    trace("setShouldAntialias", {on ? 1.0 : 0.0});
    cairo_set_antialias(cr, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

bool Context::shouldAntialias() const {
    return cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE;
}

void Context::setLineDash(double phase, const double* lengths, std::size_t count) {
    trace("setLineDash", {phase, double(count)});
    // Null lengths pass a count of 0, which gives solid lines again.
    cairo_set_dash(cr, lengths, lengths ? int(count) : 0, phase);
}

// A null colour turns the shadow off. The blur is held to 0..1000, which bounds the radius
// paintWith derives from it at 500.
void Context::setShadowWithColor(double dx, double dy, double blur, const float* rgba) {
    trace("setShadowWithColor", {dx, dy, blur, rgba ? 1.0 : 0.0});
    auto& s = state();
    s.shadow = rgba != nullptr;
    s.shadowDx = near(dx);
    s.shadowDy = near(dy);
    s.shadowBlur = std::isfinite(blur) ? std::clamp(blur, 0.0, 1000.0) : 0.0;
    for (int i = 0; i < 4; ++i)
        s.shadowColor[i] = rgba ? unit(rgba[i], 0) : 0.0;
}

void Context::setAlpha(double alpha) {
    trace("setAlpha", {alpha});
    state().alpha = unit(alpha, 1);
}

// Narrows the clip; only restoring a saved state widens it again. A negative width or height
// counts as 0 and so leaves nothing to draw in.
void Context::clipToRect(const GRect& rect) {
    trace("clipToRect", {rect.x, rect.y, rect.width, rect.height});
    // The path being built stays.
    cairo_path_t* path = cairo_copy_path(cr);
    // cairo_clip uses up the current path, so the copy is set aside first and put back afterwards.
    cairo_new_path(cr);
    addRectangle(cr, {rect.x, rect.y, std::max(0.0, rect.width), std::max(0.0, rect.height)});
    cairo_clip(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Makes the pixels transparent whatever the fill colour, alpha and shadow are. The path is not
// part of what cairo_save keeps, so a path being built is gone afterwards, unlike in clipToRect.
void Context::clearRect(const GRect& rect) {
    trace("clearRect", {rect.x, rect.y, rect.width, rect.height});
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    addRectangle(cr, rect);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The difference to white turns an opaque colour c into 255 - c, so 200 becomes 55 and a second
// call on the same rect brings 200 back.
void Context::invertRect(const GRect& rect) {
    trace("invertRect", {rect.x, rect.y, rect.width, rect.height});
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_new_path(cr);
    addRectangle(cr, rect);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Context::beginPath() {
    trace("beginPath");
    cairo_new_path(cr);
}

void Context::moveToPoint(double x, double y) {
    trace("moveToPoint", {x, y});
    cairo_move_to(cr, near(x), near(y));
}

void Context::addLineToPoint(double x, double y) {
    trace("addLineToPoint", {x, y});
    cairo_line_to(cr, near(x), near(y));
}

void Context::addRect(const GRect& rect) {
    trace("addRect", {rect.x, rect.y, rect.width, rect.height});
    addRectangle(cr, rect);
}

void Context::addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise) {
    trace("addArc", {x, y, radius, startAngle, endAngle, clockwise ? 1.0 : 0.0});
    // The platform model's clockwise is in its upward space: here it turns the other way.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    // A negative radius counts by its size, as Cairo would refuse it.
    const double r = std::isfinite(radius) ? std::clamp(std::abs(radius), 0.0, kFarthest) : 0.0;
    if (clockwise)
        cairo_arc_negative(cr, near(x), near(y), r, startAngle, endAngle);
    else
        cairo_arc(cr, near(x), near(y), r, startAngle, endAngle);
}

// Rounds the corner at (x1, y1). From (0,0) by the corner (10,0) towards (10,10) with radius 5,
// theta is 90 degrees and t is 5: a line runs to (5,0), then an arc about (5,5) ends at (10,5).
void Context::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    trace("addArcToPoint", {x1, y1, x2, y2, radius});
    x1 = near(x1);
    y1 = near(y1);
    x2 = near(x2);
    y2 = near(y2);
    if (!std::isfinite(radius)) radius = 0;
    // Without a current point the start falls on the corner itself, so la is 0 and the line_to
    // below merely sets the current point.
    double x0 = x1;
    double y0 = y1;
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
    // The arc touches both tangents: the line from the current point to (x1, y1) and from there on
    // to (x2, y2).
    const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0 || lb == 0 || radius <= 0) {
        cairo_line_to(cr, x1, y1);
        return;
    }
    const double cosTheta = (ax * bx + ay * by) / (la * lb);
    const double theta = std::acos(std::clamp(cosTheta, -1.0, 1.0));
    // An angle near 0 would divide by a tangent of 0, and one near 180 degrees leaves a bisector
    // without length; both get a plain line to the corner.
    if (theta < 1e-9 || std::abs(theta - M_PI) < 1e-9) {
        cairo_line_to(cr, x1, y1);
        return;
    }
    // t is the distance from the corner to the touching points along either line, and d the one
    // from the corner to the centre along the bisector.
    const double t = radius / std::tan(theta / 2);
    const double p0x = x1 + ax / la * t, p0y = y1 + ay / la * t;
    const double p1x = x1 + bx / lb * t, p1y = y1 + by / lb * t;
    const double bisx = ax / la + bx / lb, bisy = ay / la + by / lb;
    const double lbis = std::hypot(bisx, bisy);
    const double d = radius / std::sin(theta / 2);
    const double cx = x1 + bisx / lbis * d, cy = y1 + bisy / lbis * d;
    const double a0 = std::atan2(p0y - cy, p0x - cx);
    const double a1 = std::atan2(p1y - cy, p1x - cx);
    cairo_line_to(cr, p0x, p0y);
    // The sign of the cross product tells which way the corner turns and so which arc is the short
    // one. In the example it is -100, and the arc runs from -90 degrees up to 0.
    const double cross = ax * by - ay * bx;
    if (cross < 0)
        cairo_arc(cr, cx, cy, radius, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, radius, a0, a1);
}

void Context::closePath() {
    trace("closePath");
    cairo_close_path(cr);
}

void Context::applyFill() {
    const auto& s = state();
    cairo_set_source_rgba(cr, s.fill[0], s.fill[1], s.fill[2], s.fill[3]);
}

void Context::applyStroke() {
    const auto& s = state();
    cairo_set_source_rgba(cr, s.stroke[0], s.stroke[1], s.stroke[2], s.stroke[3]);
}

// Runs draw straight on the target when there is neither shadow nor alpha. Otherwise draw goes to
// a group, whose alpha shapes the shadow and which is then painted once with the state's alpha, so
// overlapping parts don't add up. Source, line width and fill rule must be set before the call, as
// the group takes them over. s refers into the state stack, so draw must not call saveGState or
// restoreGState.
void Context::paintWith(const std::function<void()>& draw) {
    const State& s = state();
    if (!s.shadow && s.alpha >= 1.0) {
        draw();
        return;
    }
    // The path is taken along into the group, so draw finds the same path there as in the direct
    // case.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_push_group(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    draw();
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_save(cr);
    // With the CTM out of the way, pixels of the group fall one to one on pixels of the target.
    // The clip stays in force for shadow and content.
    cairo_identity_matrix(cr);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    if (s.shadow) {
        cairo_matrix_t shifted;
        // A pattern matrix leads from the target back to the pattern, so the signs are reversed:
        // with dx 3 and dy 2 the pixel at (x, y) is taken from (x - 3, y + 2), and the shadow lies
        // 3 to the right and 2 up.
        cairo_matrix_init_translate(&shifted, -s.shadowDx, s.shadowDy);
        cairo_pattern_set_matrix(group, &shifted);
        cairo_set_source_rgba(cr, s.shadowColor[0], s.shadowColor[1], s.shadowColor[2], s.shadowColor[3] * s.alpha);
        // The box radius is half the blur, rounded: a blur of 5 gives 3, and one below 1 gives 0
        // and a sharp shadow.
        const int radius = int(std::lround(s.shadowBlur / 2));
        if (radius <= 0) {
            cairo_mask(cr, group);
        } else {
            // An A8 surface keeps the group's alpha alone, so the colours drawn have no influence
            // on the shadow.
            cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, surfaceWidth, surfaceHeight);
            cairo_t* m = cairo_create(mask);
            cairo_set_source(m, group);
            cairo_paint(m);
            cairo_destroy(m);
            blurMask(mask, radius);
            cairo_mask_surface(cr, mask, 0, 0);
            cairo_surface_destroy(mask);
        }
    }
    // The shift applied to the shadow only; the content goes back to its own place, over the
    // shadow.
    cairo_pattern_set_matrix(group, &identity);
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, s.alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(group);
    cairo_new_path(cr);
}

void Context::strokeCurrentPath() {
    applyStroke();
    // The path is preserved inside and dropped afterwards, so it is gone whichever way paintWith
    // went.
    paintWith([this] { cairo_stroke_preserve(cr); });
    cairo_new_path(cr);
}

void Context::fillCurrentPath(bool evenOdd) {
    applyFill();
    // The rule stays set in Cairo until the next call. Other fills and clips here use single
    // rectangles, which come out alike under both rules.
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    paintWith([this] { cairo_fill_preserve(cr); });
    cairo_new_path(cr);
}

void Context::strokePath() {
    trace("strokePath");
    strokeCurrentPath();
}

void Context::fillPath() {
    trace("fillPath");
    fillCurrentPath(false);
}

void Context::drawPath(PathMode mode) {
    trace("drawPath", {double(int(mode))});
    // Modes other than kStroke and kEOFill fill by the winding rule.
    if (mode == PathMode::kStroke)
        strokeCurrentPath();
    else
        fillCurrentPath(mode == PathMode::kEOFill);
}

void Context::strokeRect(const GRect& rect) {
    trace("strokeRect", {rect.x, rect.y, rect.width, rect.height});
    cairo_new_path(cr);
    addRectangle(cr, rect);
    strokeCurrentPath();
}

void Context::fillRect(const GRect& rect) {
    trace("fillRect", {rect.x, rect.y, rect.width, rect.height});
    cairo_new_path(cr);
    addRectangle(cr, rect);
    fillCurrentPath(false);
}

void Context::strokeLineSegments(const GPoint* points, std::size_t count) {
    trace("strokeLineSegments", {double(count)});
    cairo_new_path(cr);
    // Points go in pairs, and an odd last one is dropped: 5 points draw 2 segments. Writing i + 1
    // < count also holds for a count of 0, where count - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        cairo_move_to(cr, near(points[i].x), near(points[i].y));
        cairo_line_to(cr, near(points[i + 1].x), near(points[i + 1].y));
    }
    strokeCurrentPath();
}

void Context::drawImage(const GRect& rect, Image* image) {
    trace("drawImage", {rect.x, rect.y, rect.width, rect.height});
    const double width = near(rect.width);
    const double height = near(rect.height);
    // A side of 0 would give a scale without inverse. Negative sides pass and mirror the image.
    if (!image || width == 0 || height == 0) return;
    cairo_new_path(cr);
    paintWith([&] {
        cairo_save(cr);
        cairo_translate(cr, near(rect.x), near(rect.y));
        cairo_scale(cr, width / image->width(), height / image->height());
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        // Nearest sampling keeps enlarged pixels as sharp blocks: 16 pixels across a rect 32 wide
        // become blocks of 2.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, image->width(), image->height());
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

// Draws with its top-level colour argument, not the state's fill, though alpha and shadow still
// apply; rgba must point to four values when count is not 0. Bold, italic and the like are left to
// the fonts forEachRun hands out, and the underline is drawn here.
void Context::showText(std::int32_t fontId, double size, std::uint32_t style, const float* rgba,
                       const std::uint16_t* units, std::size_t count, double x, double y) {
    trace("showText", {double(count), x, y});
    if (count == 0) return;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
    cairo_move_to(cr, x, y);
    paintWith([&] {
        // cairo_show_text moves the current point to the end of what it drew, so runs in different
        // fonts follow each other without any measuring.
        cairo_move_to(cr, x, y);
        detail::forEachRun(fontId, size, style, shouldAntialias(), units, count, [&](void* font, const char* text) {
            cairo_set_scaled_font(cr, static_cast<cairo_scaled_font_t*>(font));
            cairo_show_text(cr, text);
        });
        if ((style & kFontUnderline) && cairo_has_current_point(cr)) {
            // The point reached after the last run is the end of the underline. At size 24 the
            // line starts 2 below the baseline and is 1.5 thick; at small sizes both are at least
            // 1.
            double endX = x, endY = y;
            cairo_get_current_point(cr, &endX, &endY);
            cairo_new_path(cr);
            cairo_rectangle(cr, x, y + std::max(1.0, size / 12), endX - x, std::max(1.0, size / 16));
            cairo_fill(cr);
        }
    });
    cairo_restore(cr);
    cairo_new_path(cr);
}

// --- optional functions ---

namespace {

void strokeSegments(Context* context, const GPoint* points, std::size_t count) {
    context->strokeLineSegments(points, count);
}

// Sets the fill colour for whatever brush is given, but returns true for brush 1 alone.
bool themeFill(Context* context, std::int32_t brush) {
    float rgba[4];
    themeBrushColor(brush, rgba);
    context->setRGBFillColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    return brush == 1;
}

} // namespace

namespace {
// Cuts the rect to the image and copies that part into a new image; null when nothing is left. For
// a 10 x 10 image and the rect (-2, 3.7, 6, 20) the edges become 0, 3, 4 and 10, so the result is
// 4 x 7.
Image* imageOfRect(Image* image, const GRect& rect) {
    if (!image) return nullptr;
    const std::int32_t left = std::int32_t(std::max(0.0, rect.x));
    const std::int32_t top = std::int32_t(std::max(0.0, rect.y));
    const std::int32_t right = std::int32_t(std::min(double(image->width()), rect.x + rect.width));
    const std::int32_t bottom = std::int32_t(std::min(double(image->height()), rect.y + rect.height));
    if (right <= left || bottom <= top) return nullptr;
    const std::int32_t rowBytes = image->width() * 4;
    std::vector<std::uint8_t> all(std::size_t(rowBytes) * std::size_t(image->height()));
    image->readPixels(all.data(), rowBytes);
    // The part is read in place: the pointer starts at its first pixel, and the full image's row
    // bytes lead create from one row to the next.
    const std::uint8_t* first = all.data() + std::size_t(top) * std::size_t(rowBytes) + std::size_t(left) * 4;
    return Image::create(right - left, bottom - top, rowBytes, AlphaInfo::kPremultipliedFirst, first);
}
} // namespace

// The table can be changed through the reference, and resetOptionalFunctions puts the built-in
// entries back.
OptionalFunctions& optionalFunctions() {
    static OptionalFunctions table{strokeSegments, themeFill, imageOfRect};
    return table;
}

void resetOptionalFunctions() {
    optionalFunctions() = OptionalFunctions{strokeSegments, themeFill, imageOfRect};
}

// Reads the table at the time of the call, so a pointer fetched earlier doesn't follow a later
// change, and an entry set to null looks like an unknown name. The caller must cast the result
// back to the exact function type.
void* lookupFunction(const char* bundle, const char* name) {
    if (!bundle || !name) return nullptr;
    const auto& table = optionalFunctions();
    if (std::strcmp(bundle, "com.apple.CoreGraphics") == 0 && std::strcmp(name, "CGContextStrokeLineSegments") == 0)
        return reinterpret_cast<void*>(table.strokeLineSegments);
    if (std::strcmp(bundle, "com.apple.HIToolbox") == 0 && std::strcmp(name, "HIThemeSetFill") == 0)
        return reinterpret_cast<void*>(table.themeSetFill);
    if (std::strcmp(bundle, "com.apple.CoreGraphics") == 0 && std::strcmp(name, "CGImageCreateWithImageInRect") == 0)
        return reinterpret_cast<void*>(table.imageInRect);
    return nullptr;
}

// Brushes other than 1 come out as opaque black.
void themeBrushColor(std::int32_t brush, float rgba[4]) {
    // The light grey of dialog backgrounds.
    const float grey = brush == 1 ? 232.f / 255.f : 0.f;
    rgba[0] = rgba[1] = rgba[2] = grey;
    rgba[3] = 1.f;
}

// --- window backbuffers ---

namespace {
// Holds one reference to the surface of each window. The key is the bare pointer, so an entry must
// be released with its window, or a later window at the same address would find it.
std::map<NativeWindow*, cairo_surface_t*>& backbuffers() {
    static std::map<NativeWindow*, cairo_surface_t*> map;
    return map;
}
} // namespace

// The surface belongs to the map; callers that keep it need a reference of their own. A window
// whose size has changed gets a new, transparent surface and the old pixels are not carried over.
// Empty bounds still give one pixel.
cairo_surface_t* windowBackbuffer(NativeWindow* window) {
    if (!window) return nullptr;
    const int w = std::clamp(window->bounds.right - window->bounds.left, 1, kMaxSide);
    const int h = std::clamp(window->bounds.bottom - window->bounds.top, 1, kMaxSide);
    auto& map = backbuffers();
    auto it = map.find(window);
    if (it != map.end()) {
        if (cairo_image_surface_get_width(it->second) == w && cairo_image_surface_get_height(it->second) == h)
            return it->second;
        cairo_surface_destroy(it->second);
        map.erase(it);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    map[window] = surface;
    return surface;
}

void releaseWindowBackbuffer(NativeWindow* window) {
    auto& map = backbuffers();
    auto it = map.find(window);
    if (it == map.end()) return;
    cairo_surface_destroy(it->second);
    map.erase(it);
}

namespace {
WindowContextCounts contextCounts;

// The backend shows the backbuffer; a context may draw anywhere in it, so it hears of the whole.
void notePixelsChanged(NativeWindow* window, const WinRect& rect) {
    if (WindowBackend* backend = windowBackend(); backend && window) backend->drawn(window, rect);
}
} // namespace

// The backend is told as the context begins, before anything is drawn, and endWindowContext sends
// no notice. A null window gives a null context, which isn't counted.
std::unique_ptr<Context> beginWindowContext(NativeWindow* window) {
    std::unique_ptr<Context> context = Context::createForSurface(windowBackbuffer(window));
    if (context) {
        ++contextCounts.begun;
        notePixelsChanged(window, {0, 0, context->width(), context->height()});
    }
    return context;
}

// Empties the caller's pointer, so a second call does nothing and isn't counted. A context
// destroyed in another way leaves the ended count behind the begun one.
void endWindowContext(std::unique_ptr<Context>& context) {
    if (!context) return;
    context->synchronize();
    context.reset();
    ++contextCounts.ended;
}

WindowContextCounts windowContextCounts() {
    return contextCounts;
}

// The caller must destroy the result in both cases. Without overlays it is the backbuffer itself
// with one more reference, so drawing into it would change the window.
cairo_surface_t* composeWindowOutput(NativeWindow* window) {
    cairo_surface_t* surface = windowBackbuffer(window);
    if (!surface) return nullptr;
    const std::vector<WindowRef> layers = overlayLayers(window);
    if (layers.empty()) return cairo_surface_reference(surface);
    cairo_surface_flush(surface);
    cairo_surface_t* output = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                         cairo_image_surface_get_height(surface));
    cairo_t* c = cairo_create(output);
    cairo_set_source_surface(c, surface, 0, 0);
    // The window's pixels replace those of the output, alpha included; the layers then blend over
    // them in the order of the list, later ones on top.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    for (WindowRef layer : layers) {
        cairo_surface_t* pixels = windowBackbuffer(layer);
        cairo_surface_flush(pixels);
        // Layers are placed by the difference of the bounds: a layer at left 130 over a window at
        // left 100 starts at x = 30.
        cairo_set_source_surface(c, pixels, layer->bounds.left - window->bounds.left,
                                 layer->bounds.top - window->bounds.top);
        cairo_paint_with_alpha(c, layer->alpha);
    }
    cairo_destroy(c);
    cairo_surface_flush(output);
    return output;
}

// Without a window the bytes stay empty and both sides are 0.
void readWindowOutput(NativeWindow* window, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                      std::int32_t& height) {
    bytes.clear();
    width = height = 0;
    cairo_surface_t* output = composeWindowOutput(window);
    if (!output) return;
    readSurfacePixels(output, bytes, width, height);
    cairo_surface_destroy(output);
}

void scrollWindowPixels(NativeWindow* window, const GRect& rect, std::int32_t dx, std::int32_t dy) {
    cairo_surface_t* surface = windowBackbuffer(window);
    if (!surface) return;
    // Source and destination overlap, so the pixels are moved out of a copy.
    cairo_surface_t* copy = cairo_surface_create_similar_image(
        surface, CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_t* t = cairo_create(surface);
    // The clip to rect drops what would move out of it, and the strip left behind keeps its old
    // pixels: for rows 0 to 99 with dy = -10, row 10 lands on row 0 and rows 90 to 99 stay as they
    // were, for the caller to redraw.
    cairo_rectangle(t, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(t);
    cairo_set_operator(t, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(t, copy, dx, dy);
    cairo_rectangle(t, rect.x + dx, rect.y + dy, rect.width, rect.height);
    cairo_fill(t);
    cairo_destroy(t);
    cairo_surface_destroy(copy);
    // Edges are rounded outwards, so that partly covered pixels are reported too.
    notePixelsChanged(window, {std::int32_t(std::floor(rect.x + dx)), std::int32_t(std::floor(rect.y + dy)),
                                     std::int32_t(std::ceil(rect.x + dx + rect.width)),
                                     std::int32_t(std::ceil(rect.y + dy + rect.height))});
}

// --- PNG ---

namespace {

// Unpremultiplied RGBA rows for the encoder; empty for sizes out of range.
std::vector<std::uint8_t> toRgba(const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                                 std::int32_t rowBytes) {
    std::vector<std::uint8_t> rgba;
    if (!bytes || !validSize(width, height) || rowBytes < width * 4) return rgba;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = bytes + std::size_t(y) * std::size_t(rowBytes);
        std::uint8_t* dst = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        // Turns A,R,G,B into R,G,B,A and divides the alpha out, since PNG stores colours that are
        // not premultiplied.
        for (std::int32_t x = 0; x < width; ++x, src += 4, dst += 4) {
            const std::uint32_t a = src[0];
            dst[0] = unpremultiply(src[1], a);
            dst[1] = unpremultiply(src[2], a);
            dst[2] = unpremultiply(src[3], a);
            dst[3] = std::uint8_t(a);
        }
    }
    return rgba;
}

} // namespace

// Expects premultiplied A,R,G,B pixels. The row stride of 0 passed to libpng means rows without
// padding, which is how toRgba lays them out.
bool writePng(const std::string& path, const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
              std::int32_t rowBytes) {
    const std::vector<std::uint8_t> rgba = toRgba(bytes, width, height, rowBytes);
    if (rgba.empty()) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool encodePng(const std::uint8_t* bytes, std::int32_t width, std::int32_t height, std::int32_t rowBytes,
               std::vector<std::uint8_t>& out) {
    // out is emptied first and again when writing fails, so it never holds half a file.
    out.clear();
    const std::vector<std::uint8_t> rgba = toRgba(bytes, width, height, rowBytes);
    if (rgba.empty()) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) != 0 && size > 0;
    if (ok) {
        out.resize(size);
        ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
        out.resize(ok ? size : 0);
    }
    png_image_free(&image);
    return ok;
}

bool readPng(const std::string& path, std::vector<std::uint8_t>& bytes, std::int32_t& width, std::int32_t& height) {
    if (!isFileToRead(path.c_str())) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePng(data.data(), data.size(), bytes, width, height);
}

// Gives premultiplied A,R,G,B in rows of width * 4 bytes. The outputs are set only once decoding
// has succeeded. The limit of 1 << 26 pixels equals 8192 x 8192, or 256 MiB at 4 bytes each.
bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& bytes, std::int32_t& width,
               std::int32_t& height) {
    if (!data || size == 0) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // Sizes beyond what a context takes are refused before any pixel memory is had.
    if (image.width == 0 || image.height == 0 || image.width > png_uint_32(kMaxSide) ||
        image.height > png_uint_32(kMaxSide) || std::uint64_t(image.width) * image.height > (1u << 26)) {
        png_image_free(&image);
        return false;
    }
    // Setting the format between the two read calls makes libpng convert whatever the file holds
    // to 8-bit RGBA. It must come before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = std::int32_t(image.width);
    height = std::int32_t(image.height);
    bytes.resize(rgba.size());
    // R,G,B,A of 200,100,0,128 becomes A,R,G,B of 128,100,50,0.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint32_t a = rgba[i + 3];
        bytes[i] = std::uint8_t(a);
        bytes[i + 1] = premultiply(rgba[i], a);
        bytes[i + 2] = premultiply(rgba[i + 1], a);
        bytes[i + 3] = premultiply(rgba[i + 2], a);
    }
    png_image_free(&image);
    return true;
}

// Replaces bytes with premultiplied A,R,G,B in rows of width * 4, without padding. The surface
// must be an image surface.
void readSurfacePixels(cairo_surface_t* surface, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                       std::int32_t& height) {
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    bytes.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    copyFromSurface(surface, bytes.data(), width * 4, AlphaInfo::kPremultipliedFirst);
}

} // namespace plat
