// korvel-skin-images: draws the default skin's bitmaps into a folder ("korvel-skin-images
// <images folder>"). Every picture of the default skin is made here from shapes and gradients,
// so the artwork is the project's own and can be redrawn whenever the look changes.
#include "platform/PlatGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1, and r, g and b stay unscaled by a until Canvas::save writes the bytes.
struct Rgba {
    double r, g, b, a;
};

// hex is 0xRRGGBB and carries no alpha, which comes from the second argument alone. 0xE08A2C gives
// 224/255, 138/255 and 44/255, about 0.88, 0.54 and 0.17.
Rgba rgb(std::uint32_t hex, double alpha = 1.0) {
    return {double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0, double(hex & 0xFF) / 255.0, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    // The clamp matters for disc, whose soft rim reaches half a pixel past the radius and so asks
    // for t above 1; unclamped, the rim would overshoot the edge colour.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A picture of straight (not premultiplied) colours, composited with "over".
class Canvas {
public:
    Canvas(int width, int height)
        : width(width), height(height), pixels(std::size_t(width * height), Rgba{0, 0, 0, 0}) {}

    void blend(int x, int y, const Rgba& c, double coverage = 1.0) {
        // Coordinates outside are dropped here, so limits given to paint may exceed the canvas
        // without a bad index.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        Rgba& d = pixels[std::size_t(y * width + x)];
        const double a = std::clamp(c.a * coverage, 0.0, 1.0);
        // Channels are weighted by alpha, summed and divided by the resulting alpha. Half-covered
        // red on an empty pixel has a = 0.5 and out = 0.5, so red stays 1 * 0.5 / 0.5 = 1 and the
        // softness sits in alpha; on opaque black out is 1 and red becomes 0.5.
        const double out = a + d.a * (1 - a);
        // With source and target both transparent, the divisions below would be 0 / 0.
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        // Stored last, because the three channel lines above still need the old alpha.
        d.a = out;
    }
    // Every pixel whose centre the shape covers, with its colour; coverage 0..1 from the shape.
    void paint(const std::function<double(double, double)>& coverage, const std::function<Rgba(double, double)>& colour,
               int left = 0, int top = 0, int right = -1, int bottom = -1) {
        // A negative limit stands for the canvas edge; right and bottom are exclusive.
        if (right < 0) right = width;
        if (bottom < 0) bottom = height;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                // Sampling at the centre lets a shape with whole-number edges cover whole pixels:
                // a rectangle from 2 to 12 takes the centres 2.5 to 11.5, ten columns.
                const double px = x + 0.5, py = y + 0.5;
                const double c = coverage(px, py);
                if (c > 0) blend(x, y, colour(px, py), c);
            }
    }
    void fill(const Rgba& c) {
        // This goes through blend like the other shapes, so a translucent colour would tint what
        // is there rather than replace it.
        paint([](double, double) { return 1.0; }, [c](double, double) { return c; });
    }
    // A rounded rectangle with a vertical gradient from top to bottom colour.
    void roundRect(double l, double t, double r, double b, double radius, const Rgba& top, const Rgba& bottom) {
        // The gradient spans the whole rectangle, even where part of it lies off the canvas. Its
        // divisor is at least 1, so a rectangle without height cannot divide by zero.
        paint([=](double x, double y) { return roundCoverage(x, y, l, t, r, b, radius); },
              [=](double, double y) { return mix(top, bottom, (y - t) / std::max(1.0, b - t)); });
    }
    void frame(double l, double t, double r, double b, double radius, const Rgba& c, double w = 1.0) {
        paint(
            [=](double x, double y) {
                // The ring is the outer shape minus the same shape inset by w, its radius reduced
                // by w so that both arcs share a centre. On the left side of folder's body (edge
                // 1, radius 1.5) the centre x = 1.5 gets 1 - 0 and x = 2.5 gets 1 - 1, which
                // leaves one column.
                return std::max(0.0, roundCoverage(x, y, l, t, r, b, radius) -
                                         roundCoverage(x, y, l + w, t + w, r - w, b - w, std::max(0.0, radius - w)));
            },
            [c](double, double) { return c; });
    }
    // A disc with a radial gradient from the centre colour to the edge colour.
    void disc(double cx, double cy, double radius, const Rgba& centre, const Rgba& edge) {
        // Coverage falls from 1 at radius - 0.5 to 0 at radius + 0.5, a soft rim one pixel wide.
        // The radius must be above 0, since the gradient divides by it.
        paint([=](double x, double y) { return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5, 0.0, 1.0); },
              [=](double x, double y) { return mix(centre, edge, std::hypot(x - cx, y - cy) / radius); });
    }
    // A glow: alpha falls off smoothly from the centre to the radius.
    void glow(double cx, double cy, double radius, const Rgba& c) {
        paint(
            [=](double x, double y) {
                const double d = std::hypot(x - cx, y - cy) / radius;
                // Squaring flattens the fall-off towards the rim, so no edge shows; halfway out
                // the coverage is 0.5 * 0.5 = 0.25. blend multiplies this by the colour's own
                // alpha.
                return d >= 1 ? 0.0 : (1 - d) * (1 - d);
            },
            [c](double, double) { return c; });
    }
    // A filled triangle.
    void triangle(double x0, double y0, double x1, double y1, double x2, double y2, const Rgba& c) {
        paint(
            [=](double x, double y) {
                auto edge = [&](double ax, double ay, double bx, double by) {
                    // The sign of this cross product tells on which side of the line from a to b
                    // the point lies; 0 is on the line.
                    return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                };
                const double e0 = edge(x0, y0, x1, y1), e1 = edge(x1, y1, x2, y2), e2 = edge(x2, y2, x0, y0);
                // A point is inside when the three signs agree. Accepting both signs lets callers
                // list the corners in either direction. Coverage is 0 or 1, so triangle edges are
                // not softened.
                return ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) ? 1.0 : 0.0;
            },
            [c](double, double) { return c; });
    }
    void line(double x0, double y0, double x1, double y1, double w, const Rgba& c) {
        paint(
            [=](double x, double y) {
                // The floor on the squared length keeps a line whose ends coincide from dividing
                // by zero; it comes out as a dot of width w.
                const double dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-9, dx * dx + dy * dy);
                // t places the nearest point along the segment. Clamping it to the ends is what
                // gives the line round caps.
                const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0);
                const double d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
                // A line of width 1 running through pixel centres has d = 0 there and d = 1 beside
                // it, giving coverage 1 and 0. On a pixel boundary d is 0.5 on both sides and two
                // rows or columns get half each, which is why callers add 0.5 where they want a
                // sharp line.
                return std::clamp(w / 2 - d + 0.5, 0.0, 1.0);
            },
            [c](double, double) { return c; });
    }

    // Turns the straight colours into premultiplied bytes in the order alpha, red, green, blue,
    // and passes on writePng's result.
    bool save(const std::string& path) const {
        std::vector<std::uint8_t> bytes(std::size_t(width * height * 4));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const Rgba& p = pixels[i];
            // Rounds to nearest: white at alpha 0.5 gives 127.5, so all four bytes become 128. The
            // clamp keeps the result within a byte.
            const auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            bytes[i * 4] = byte(p.a);
            bytes[i * 4 + 1] = byte(p.r * p.a);
            bytes[i * 4 + 2] = byte(p.g * p.a);
            bytes[i * 4 + 3] = byte(p.b * p.a);
        }
        return plat::writePng(path, bytes.data(), width, height, width * 4);
    }

    // Readable by the draw functions, so that arrow can lay itself out by the canvas size; const
    // because the pixel store is sized once, in the constructor.
    const int width, height;

private:
    static double roundCoverage(double x, double y, double l, double t, double r, double b, double radius) {
        // The box is cut before any softening, so straight edges on whole pixels stay sharp and
        // the blur is left to the corner arcs.
        if (x < l || x > r || y < t || y > b) return 0.0;
        // Square corners still cover their pixels whole.
        radius = std::max(radius, 0.5);
        // (cx, cy) is the nearest point of the rectangle shrunk by radius. With radius 2 and a
        // corner at (0, 0), the centre (0.5, 0.5) has d = 2.12 and coverage 0.38, while (0.5, 5.5)
        // on a tall side has d = 1.5 and coverage 1. std::clamp needs its low bound not above its
        // high one, so both sides must be at least twice the radius, and at least 1.
        const double cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
        const double d = std::hypot(x - cx, y - cy);
        return std::clamp(radius - d + 0.5, 0.0, 1.0);
    }

    // Stored row by row from the top; blend and save both rely on this order.
    std::vector<Rgba> pixels;
};

const Rgba kInk = rgb(0x20262E);
const Rgba kPanel = rgb(0x3A4452);
const Rgba kPanelLight = rgb(0x5C6B7E);
const Rgba kAccent = rgb(0xE08A2C);
const Rgba kAccentLight = rgb(0xF6C27A);
const Rgba kBlue = rgb(0x3F8FD2);
const Rgba kWhite = rgb(0xFFFFFF);
constexpr int kKeyboardHeight = 60, kBlackKeyHeight = 38;
// Where the black keys of an octave begin, in 280ths of the octave's width.
constexpr int kBlackKeyStarts[5] = {26, 66, 146, 186, 226};

// The folder shape of the file icons, in the colour given.
void folder(Canvas& c, const Rgba& body) {
    // The tab goes first: it reaches down to y = 6 and the body, starting at y = 5, covers its
    // last row, so the two join without a gap.
    c.roundRect(1, 3, 8, 6, 1, mix(body, kWhite, 0.3), body);
    c.roundRect(1, 5, 15, 14, 1.5, mix(body, kWhite, 0.25), mix(body, kInk, 0.25));
    c.frame(1, 5, 15, 14, 1.5, mix(body, kInk, 0.5));
}

// A sheet of paper with a folded corner and a coloured band, the base of the file icons.
void sheet(Canvas& c, const Rgba& band) {
    c.roundRect(3, 1, 13, 15, 1, kWhite, rgb(0xDDE2E8));
    c.frame(3, 1, 13, 15, 1, rgb(0x7A8594));
    // Drawn after the frame, so that the grey corner covers the outline there.
    c.triangle(10, 1, 13, 1, 13, 4, rgb(0xB0B8C4));
    c.roundRect(4, 10, 12, 14, 0.5, band, mix(band, kInk, 0.3));
}

void waveform(Canvas& c, double l, double t, double r, double b, const Rgba& colour, double cycles) {
    // The 1 taken off keeps the wave clear of the box: t = 4 and b = 36 give mid 20 and amp 15.
    const double mid = (t + b) / 2, amp = (b - t) / 2 - 1;
    c.paint(
        [=](double x, double y) {
            if (x < l || x > r) return 0.0;
            const double u = (x - l) / (r - l);
            // The first factor brings the wave to zero at both ends; the second stays between 0.1
            // and 1 and makes it swell unevenly.
            const double envelope = std::sin(u * M_PI) * (0.55 + 0.45 * std::sin(u * 7.0));
            // The absolute value folds a cycle into two humps, mirrored about mid, so 40 cycles
            // show as 80 humps.
            const double a = amp * std::fabs(envelope * std::sin(u * cycles * 2 * M_PI));
            // The extra 0.5 keeps the centre line unbroken where a is 0: with mid on a whole
            // number, the rows on either side have their centres exactly 0.5 away.
            return std::fabs(y - mid) <= a + 0.5 ? 1.0 : 0.0;
        },
        [colour](double, double) { return colour; });
}

// name is the file name without its extension. main makes a canvas of this size, calls draw once
// on it and saves it. draw runs after images() has returned, so its lambda must hold what it needs
// by copy.
struct Image {
    std::string name;
    int width, height;
    std::function<void(Canvas&)> draw;
};

// The scroll bar's frames: arrows with their pressed half, track, thumb body and caps, first for
// a vertical bar, then a horizontal one, then the track caps of each.
void arrow(Canvas& c, bool vertical, bool firstArrow) {
    const int w = c.width, h = c.height;
    // The halves share one bitmap: a 14 x 28 vertical arrow has half 0 in rows 0 to 13 and half 1
    // in rows 14 to 27, while a horizontal one has them side by side.
    for (int half = 0; half < 2; ++half) {
        const double l = vertical ? 0 : half * w / 2.0, t = vertical ? half * h / 2.0 : 0;
        const double r = vertical ? w : l + w / 2.0, b = vertical ? t + h / 2.0 : h;
        c.roundRect(l, t, r, b, 2, half ? kPanel : kPanelLight, half ? kInk : kPanel);
        // With s = 3.5 the triangle is 7 across and 6 deep, because its base sits 1 nearer the
        // centre than its tip.
        const double cx = (l + r) / 2, cy = (t + b) / 2, s = 3.5;
        const Rgba tip = half ? kAccent : kAccentLight;
        if (vertical && firstArrow) c.triangle(cx, cy - s, cx - s, cy + s - 1, cx + s, cy + s - 1, tip);
        if (vertical && !firstArrow) c.triangle(cx, cy + s, cx - s, cy - s + 1, cx + s, cy - s + 1, tip);
        if (!vertical && firstArrow) c.triangle(cx - s, cy, cx + s - 1, cy - s, cx + s - 1, cy + s, tip);
        if (!vertical && !firstArrow) c.triangle(cx + s, cy, cx - s + 1, cy - s, cx - s + 1, cy + s, tip);
    }
}

// Names must differ, since they become paths in a single folder.
std::vector<Image> images() {
    std::vector<Image> list;
    // The scroll bar collection.
    list.push_back({"scroll-v-up", 14, 28, [](Canvas& c) { arrow(c, true, true); }});
    list.push_back({"scroll-v-down", 14, 28, [](Canvas& c) { arrow(c, true, false); }});
    list.push_back({"scroll-v-track", 14, 16, [](Canvas& c) { c.roundRect(0, 0, 14, 16, 0, kInk, rgb(0x2A323C)); }});
    // One flat colour, so copies placed end to end show no seam. The two columns on either side
    // stay transparent, as in the caps.
    list.push_back({"scroll-v-thumb", 14, 8, [](Canvas& c) { c.roundRect(2, 0, 12, 8, 0, kPanelLight, kPanelLight); }});
    // The rectangle is twice the canvas height, so its rounded top half shows and the rest is cut
    // off. A rectangle 4 high could not take a radius of 4.
    list.push_back(
        {"scroll-v-thumbtop", 14, 4, [](Canvas& c) { c.roundRect(2, 0, 12, 8, 4, kAccentLight, kPanelLight); }});
    // Starting at -4 leaves the lower half of the same shape on the canvas; its first visible row
    // is already 4.5 / 8 of the way down the gradient.
    list.push_back(
        {"scroll-v-thumbbottom", 14, 4, [](Canvas& c) { c.roundRect(2, -4, 12, 4, 4, kPanelLight, kPanel); }});
    list.push_back({"scroll-h-left", 28, 14, [](Canvas& c) { arrow(c, false, true); }});
    list.push_back({"scroll-h-right", 28, 14, [](Canvas& c) { arrow(c, false, false); }});
    list.push_back({"scroll-h-track", 16, 14, [](Canvas& c) { c.roundRect(0, 0, 16, 14, 0, kInk, rgb(0x2A323C)); }});
    list.push_back({"scroll-h-thumb", 8, 14, [](Canvas& c) { c.roundRect(0, 2, 8, 12, 0, kPanelLight, kPanel); }});
    list.push_back({"scroll-h-thumbleft", 4, 14, [](Canvas& c) { c.roundRect(0, 2, 8, 12, 4, kAccentLight, kPanel); }});
    list.push_back(
        {"scroll-h-thumbright", 4, 14, [](Canvas& c) { c.roundRect(-4, 2, 4, 12, 4, kPanelLight, kPanel); }});
    list.push_back({"scroll-v-trackstart", 14, 3, [](Canvas& c) { c.fill(kInk); }});
    list.push_back({"scroll-v-trackend", 14, 3, [](Canvas& c) { c.fill(kInk); }});
    list.push_back({"scroll-h-trackstart", 3, 14, [](Canvas& c) { c.fill(kInk); }});
    list.push_back({"scroll-h-trackend", 3, 14, [](Canvas& c) { c.fill(kInk); }});

    // The track ball: its background and the two glows of the select-edit modes.
    list.push_back({"trackball-back", 60, 60, [](Canvas& c) {
                        c.disc(30, 30, 29, rgb(0x7A2020), rgb(0x2A0808));
                        // At x = 30 the line lies between two columns, so both get half coverage
                        // and an alpha of 0.25 * 0.5 = 0.125. The horizontal line spreads over two
                        // rows alike.
                        c.line(30, 4, 30, 56, 1, rgb(0xFFFFFF, 0.25));
                        c.line(4, 30, 56, 30, 1, rgb(0xFFFFFF, 0.25));
                    }});
    list.push_back({"trackball-glow", 24, 24, [](Canvas& c) {
                        // The glow goes under the disc, which would otherwise be tinted by it.
                        c.glow(12, 12, 12, rgb(0x8FD0FF));
                        c.disc(12, 12, 4, kWhite, rgb(0x8FD0FF));
                    }});
    list.push_back({"trackball-glow2", 24, 24, [](Canvas& c) {
                        c.glow(12, 12, 12, kAccentLight);
                        c.disc(12, 12, 4, kWhite, kAccent);
                    }});

    // Wave views: the overview strip's background and the time scale's ticks.
    list.push_back({"wave-overview", 256, 40, [](Canvas& c) {
                        c.roundRect(0, 0, 256, 40, 0, rgb(0x1A2230), rgb(0x0E141C));
                        waveform(c, 2, 4, 254, 36, rgb(0x3F8FD2, 0.8), 40);
                    }});
    list.push_back({"wave-xscale", 256, 16, [](Canvas& c) {
                        c.fill(rgb(0x2A323C));
                        // A tick falls every 8 pixels, and every fourth starts at y = 4 instead of
                        // 10. As 256 is a multiple of 32, the pattern carries on unbroken when the
                        // image is repeated.
                        for (int x = 0; x < 256; x += 8)
                            c.line(x + 0.5, x % 32 == 0 ? 4 : 10, x + 0.5, 16, 1, rgb(0xC8D0DA));
                    }});

    // The progress bar: the empty track above, the filled bar below.
    list.push_back({"progress-bar", 200, 24, [](Canvas& c) {
                        c.roundRect(0, 0, 200, 12, 3, kInk, kPanel);
                        c.frame(0, 0, 200, 12, 3, rgb(0x101418));
                        c.roundRect(0, 12, 200, 24, 3, kAccentLight, kAccent);
                    }});

    // The about box: a dark field with the instrument's sign, a stylised key bed.
    list.push_back({"about", 500, 300, [](Canvas& c) {
                        c.roundRect(0, 0, 500, 300, 0, rgb(0x2E3A4A), rgb(0x10161E));
                        c.glow(250, 110, 220, rgb(0xE08A2C, 0.35));
                        waveform(c, 40, 60, 460, 160, rgb(0xF6C27A, 0.85), 22);
                        // 21 white keys make three octaves. They are 19 wide at a step of 20, so a
                        // one-pixel gap of background separates them.
                        for (int k = 0; k < 21; ++k)
                            c.roundRect(40 + k * 20, 190, 40 + k * 20 + 19, 250, 2, kWhite, rgb(0xC8CED6));
                        // The white keys of an octave that have a black key on their right; 2 and
                        // 6 have none. The black keys are drawn after the white ones because they
                        // overlap them.
                        const int black[] = {0, 1, 3, 4, 5};
                        for (int octave = 0; octave < 3; ++octave)
                            for (int b : black) {
                                // 13 into the white key, a black key 12 wide straddles the gap:
                                // the first runs from 53 to 65, over the gap at 59.
                                const double x = 40 + (octave * 7 + b) * 20 + 13;
                                c.roundRect(x, 190, x + 12, 228, 1.5, kInk, rgb(0x404850));
                            }
                    }});

    // Icons of the browser and lists, 16 x 16.
    list.push_back({"folder", 16, 16, [](Canvas& c) { folder(c, rgb(0xE0B040)); }});
    const std::uint32_t folderColours[5] = {0xD05050, 0x50A050, 0x5070D0, 0xA060C0, 0x40A0A0};
    for (int i = 0; i < 5; ++i) {
        // Copied into the lambda, because the array is gone by the time main calls draw.
        const std::uint32_t colour = folderColours[i];
        list.push_back({"folder" + std::to_string(i + 1), 16, 16, [colour](Canvas& c) { folder(c, rgb(colour)); }});
    }
    list.push_back({"disc-drive", 16, 16, [](Canvas& c) {
                        c.disc(8, 8, 7, rgb(0xF0F4F8), rgb(0x9AA4B0));
                        c.disc(8, 8, 2, kInk, kInk);
                        // Drawn last, as a highlight lying over the upper left of the disc.
                        c.glow(5, 5, 5, rgb(0xFFFFFF, 0.7));
                    }});
    list.push_back({"favorite", 16, 16, [](Canvas& c) {
                        for (int i = 0; i < 5; ++i) {
                            // a0 and a1 are neighbouring star points, 72 degrees apart. y grows
                            // downwards, so -M_PI / 2 puts the first point at the top, at (8, 1).
                            // Two triangles per step meet at the notch halfway between, at radius
                            // 3, and their two colours give the star its facets.
                            const double a0 = -M_PI / 2 + i * 2 * M_PI / 5, a1 = a0 + 2 * M_PI / 5;
                            c.triangle(8, 8.5, 8 + 7.5 * std::cos(a0), 8.5 + 7.5 * std::sin(a0),
                                       8 + 3 * std::cos((a0 + a1) / 2), 8.5 + 3 * std::sin((a0 + a1) / 2), kAccent);
                            c.triangle(8, 8.5, 8 + 7.5 * std::cos(a1), 8.5 + 7.5 * std::sin(a1),
                                       8 + 3 * std::cos((a0 + a1) / 2), 8.5 + 3 * std::sin((a0 + a1) / 2),
                                       kAccentLight);
                        }
                    }});
    list.push_back({"program", 16, 16, [](Canvas& c) {
                        c.roundRect(1, 3, 15, 13, 1.5, kPanelLight, kPanel);
                        // The keys are 1.8 wide at a step of 2.4, so the last runs from 12.1 to
                        // 13.9, inside the body's right edge at 15.
                        for (int k = 0; k < 5; ++k)
                            c.roundRect(2.5 + k * 2.4, 7, 4.3 + k * 2.4, 12, 0.4, kWhite, kWhite);
                    }});
    list.push_back({"sample", 16, 16, [](Canvas& c) {
                        c.roundRect(1, 2, 15, 14, 1.5, rgb(0x1A2230), rgb(0x0E141C));
                        waveform(c, 2, 3, 14, 13, kBlue, 3);
                    }});
    list.push_back({"content", 16, 16, [](Canvas& c) {
                        c.roundRect(2, 2, 14, 14, 2, kAccentLight, kAccent);
                        c.frame(2, 2, 14, 14, 2, mix(kAccent, kInk, 0.5));
                        // At a whole y a width of 1.5 gives the rows on both sides a coverage of
                        // 0.75 - 0.5 + 0.5 = 0.75.
                        c.line(5, 6, 11, 6, 1.5, kInk);
                        c.line(5, 9, 11, 9, 1.5, kInk);
                        c.line(5, 12, 9, 12, 1.5, kInk);
                    }});
    list.push_back({"category", 16, 16, [](Canvas& c) {
                        c.roundRect(1, 1, 7, 7, 1, kBlue, kBlue);
                        c.roundRect(9, 1, 15, 7, 1, kAccent, kAccent);
                        c.roundRect(1, 9, 7, 15, 1, kAccent, kAccent);
                        c.roundRect(9, 9, 15, 15, 1, kBlue, kBlue);
                    }});
    list.push_back({"file-fxp", 16, 16, [](Canvas& c) { sheet(c, kBlue); }});
    list.push_back({"file-fxb", 16, 16, [](Canvas& c) { sheet(c, rgb(0x50A050)); }});
    list.push_back({"file-ksb", 16, 16, [](Canvas& c) { sheet(c, kAccent); }});
    list.push_back({"file-ksb-broken", 16, 16, [](Canvas& c) {
                        sheet(c, kAccent);
                        c.line(4, 4, 12, 12, 2, rgb(0xD02020));
                        c.line(12, 4, 4, 12, 2, rgb(0xD02020));
                    }});
    const std::uint32_t formatColours[4] = {0x8060C0, 0x6080C0, 0x40A0C0, 0xC06080};
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t colour = formatColours[i];
        list.push_back({"format" + std::to_string(i + 1), 16, 16, [colour](Canvas& c) {
                            sheet(c, rgb(colour));
                            // The disc ends at about y = 8.5, clear of the band that sheet starts
                            // at 10.
                            c.disc(8, 6, 2.5, rgb(colour), mix(rgb(colour), kInk, 0.4));
                        }});
    }
    // The preset browser's entries and the port dialog's tracks.
    list.push_back({"preset-normal", 16, 16, [](Canvas& c) { c.disc(8, 8, 5, kPanelLight, kPanel); }});
    list.push_back({"preset-select", 16, 16, [](Canvas& c) { c.disc(8, 8, 5, kAccentLight, kAccent); }});
    list.push_back({"track-audio", 16, 16, [](Canvas& c) {
                        c.roundRect(1, 1, 15, 15, 2, kPanelLight, kPanel);
                        waveform(c, 2, 3, 14, 13, kAccentLight, 2);
                    }});
    list.push_back({"track-midi", 16, 16, [](Canvas& c) {
                        c.roundRect(1, 1, 15, 15, 2, kPanelLight, kPanel);
                        c.disc(8, 8, 5, kBlue, mix(kBlue, kInk, 0.4));
                        // The angles run from 180 to 360 degrees, which with y growing downwards
                        // is the upper half: the dots go from (5, 8) over (8, 5) to (11, 8).
                        for (int i = 0; i < 5; ++i)
                            c.disc(8 + 3 * std::cos(M_PI * (1 + i / 4.0)), 8 + 3 * std::sin(M_PI * (1 + i / 4.0)), 0.9,
                                   kWhite, kWhite);
                    }});
    // The on-screen keyboard: one octave of keys for each of the three zoom sets (an octave 70,
    // 140 or 280 pixels wide), and the pressed white key's lower part and the pressed black key.
    const char* sets[3] = {"small", "medium", "large"};
    for (int set = 0; set < 3; ++set) {
        // The sets come out as 70, 140 and 280 wide, with white keys of 10, 20 and 40 and black
        // keys of 7, 14 and 28. These widths are KeyPitch's 280 units at its stepped scales 0.25,
        // 0.5 and 1, so the two must change together.
        const int width = 70 << set, white = width / 7, blackWidth = std::max(4, (28 * width) / 280);
        const std::string suffix = sets[set];
        list.push_back({"keyboard-octave-" + suffix, width, kKeyboardHeight, [=](Canvas& c) {
                            c.roundRect(0, 0, width, kKeyboardHeight, 0, rgb(0xF8F8F8), rgb(0xE4E4E4));
                            // A separator fills the first column of its key. The right edge gets
                            // none, because a following octave brings its own at column 0.
                            for (int key = 0; key < 7; ++key)
                                c.line(key * white + 0.5, 0, key * white + 0.5, kKeyboardHeight, 1, rgb(0x8A8A8A));
                            c.line(0, kKeyboardHeight - 0.5, width, kKeyboardHeight - 0.5, 1, rgb(0x8A8A8A));
                            for (int start : kBlackKeyStarts) {
                                // The starts match the black keys in KeyPitch's piano layout.
                                // Dividing by 280.0 keeps the fraction: in the small set 26 gives
                                // 6.5, so that key runs from 6.5 to 13.5 and its two outer columns
                                // are half covered.
                                const double left = start * width / 280.0;
                                c.roundRect(left, 0, left + blackWidth, kBlackKeyHeight, 1, rgb(0x3A3A3A),
                                            rgb(0x101010));
                                // A lighter strip near the key's lower end, kept 1 pixel inside
                                // its edges.
                                c.roundRect(left + 1, kBlackKeyHeight - 4, left + blackWidth - 1, kBlackKeyHeight - 1,
                                            1, rgb(0x4A4A4A), rgb(0x2A2A2A));
                            }
                        }});
        // One pixel narrower than the key, which leaves room for the separator column.
        list.push_back({"keyboard-white-down-" + suffix, white - 1, 20,
                        [](Canvas& c) { c.roundRect(0, 0, c.width, 20, 0, rgb(0xB4D2EE), rgb(0x7CA4CC)); }});
        // The width and height match the black keys drawn in the octave above, so that this
        // picture can cover one.
        list.push_back({"keyboard-black-down-" + suffix, blackWidth, kBlackKeyHeight, [=](Canvas& c) {
                            c.roundRect(0, 0, blackWidth, kBlackKeyHeight, 1, rgb(0x6A8EC4), rgb(0x34507A));
                        }});
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    // Help that was asked for goes to stdout with status 0; a wrong argument count goes to stderr
    // with status 2.
    if (help || argc != 2) {
        std::fputs("usage: korvel-skin-images <images folder>\n"
                   "  draws the default skin's bitmaps as PNG files into the folder\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const std::string folder = argv[1];
    // The loop keeps the returned list alive until it ends, so the references to image and name
    // stay valid.
    for (const Image& image : images()) {
        const std::string& name = image.name;
        Canvas canvas(image.width, image.height);
        image.draw(canvas);
        const std::string path = folder + "/" + name + ".png";
        // The first failure ends the run with status 1; pictures already written stay in the
        // folder.
        if (!canvas.save(path)) {
            std::fprintf(stderr, "korvel-skin-images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
