#include "platform/PlatThemeButtons.h"

#include "platform/PlatClock.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kFocusRing = 0x7DA7D9u;
constexpr double kFocusWidth = 3;

struct Look {
    std::uint32_t fill;
    std::uint32_t edge;
};

void setFill(Context* c, std::uint32_t rgb) {
    c->setRGBFillColor(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
                       double(rgb & 0xFF) / 255.0, 1.0);
}

void setStroke(Context* c, std::uint32_t rgb) {
    c->setRGBStrokeColor(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
                         double(rgb & 0xFF) / 255.0, 1.0);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double x = double((a >> shift) & 0xFF) * (1 - t) + double((b >> shift) & 0xFF) * t;
        out |= std::uint32_t(std::lround(x)) << shift;
    }
    return out;
}

void roundedRect(Context* c, const GRect& r, double radius) {
    radius = std::min({radius, r.width / 2, r.height / 2});
    c->beginPath();
    c->moveToPoint(r.x + radius, r.y);
    c->addArcToPoint(r.x + r.width, r.y, r.x + r.width, r.y + r.height, radius);
    c->addArcToPoint(r.x + r.width, r.y + r.height, r.x, r.y + r.height, radius);
    c->addArcToPoint(r.x, r.y + r.height, r.x, r.y, radius);
    c->addArcToPoint(r.x, r.y, r.x + r.width, r.y, radius);
    c->closePath();
}

void ellipse(Context* c, const GRect& r) {
    const double radius = std::min(r.width, r.height) / 2;
    c->beginPath();
    c->addArc(r.x + r.width / 2, r.y + r.height / 2, radius, 0, 2 * kPi, false);
    c->closePath();
}

// The shape of the button, filled, edged and, with focus, ringed.
void drawShape(Context* c, const GRect& r, bool round, double radius, const Look& look, bool focus) {
    const GRect edge{r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1};
    c->setShouldAntialias(true);
    if (focus) {
        const GRect ring{r.x - 1.5, r.y - 1.5, r.width + 3, r.height + 3};
        setStroke(c, kFocusRing);
        c->setLineWidth(kFocusWidth);
        round ? ellipse(c, ring) : roundedRect(c, ring, radius + 1.5);
        c->strokePath();
    }
    setFill(c, look.fill);
    round ? ellipse(c, edge) : roundedRect(c, edge, radius);
    c->fillPath();
    setStroke(c, look.edge);
    c->setLineWidth(1);
    round ? ellipse(c, edge) : roundedRect(c, edge, radius);
    c->strokePath();
}

// 0 at the start of each period, 1 at its middle.
double pulse(const ThemeAnimationTimes* times) {
    if (!times) return 0;
    const double elapsed = std::max(0.0, times->current - times->start);
    const double phase = std::fmod(elapsed, kThemePulsePeriod) / kThemePulsePeriod;
    return 0.5 - 0.5 * std::cos(2 * kPi * phase);
}

void drawPushButton(Context* c, const GRect& r, std::int32_t kind, const ThemeButtonDrawInfo& info,
                    const ThemeAnimationTimes* times) {
    Look look{0xF6F6F6u, 0x8C8C8Cu};
    if (info.state == kThemeStateInactive) {
        look = {0xF2F2F2u, 0xBEBEBEu};
    } else if (info.state == kThemeStatePressed) {
        look = {0x7EA2D6u, 0x35598Fu};
    } else if (info.adornment & kThemeAdornmentDefault) {
        look = {mix(0x9CBDEAu, 0xD2E2F7u, pulse(times)), 0x4A78BCu};
    }
    const double radius = kind == kThemePushButton ? 5 : 4;
    drawShape(c, r, false, radius, look, (info.adornment & kThemeAdornmentFocus) != 0);
}

void drawCheck(Context* c, const GRect& r, std::uint32_t rgb) {
    c->setShouldAntialias(true);
    setStroke(c, rgb);
    c->setLineWidth(2);
    c->beginPath();
    c->moveToPoint(r.x + r.width * 0.25, r.y + r.height * 0.52);
    c->addLineToPoint(r.x + r.width * 0.43, r.y + r.height * 0.72);
    c->addLineToPoint(r.x + r.width * 0.76, r.y + r.height * 0.28);
    c->strokePath();
}

void drawToggle(Context* c, const GRect& r, bool round, const ThemeButtonDrawInfo& info) {
    const bool on = info.value != kThemeButtonOff;
    Look look{0xFFFFFFu, 0x8C8C8Cu};
    std::uint32_t mark = 0xFFFFFFu;
    if (info.state == kThemeStateInactive) {
        look = on ? Look{0xD6D6D6u, 0xB4B4B4u} : Look{0xF4F4F4u, 0xC4C4C4u};
        mark = 0x8C8C8Cu;
    } else if (info.state == kThemeStatePressed) {
        look = on ? Look{0x2A5CB0u, 0x1E4688u} : Look{0xD0D0D0u, 0x6E6E6Eu};
    } else if (on) {
        look = {0x3875D7u, 0x2A5CB0u};
    }
    drawShape(c, r, round, 3, look, (info.adornment & kThemeAdornmentFocus) != 0);
    if (!on && info.value != kThemeButtonMixed) return;
    if (info.value == kThemeButtonMixed) {
        setFill(c, mark);
        c->fillRect({r.x + r.width * 0.25, r.y + r.height / 2 - 1, r.width * 0.5, 2});
    } else if (round) {
        setFill(c, mark);
        const double d = std::max(2.0, std::min(r.width, r.height) * 0.36);
        ellipse(c, {r.x + (r.width - d) / 2, r.y + (r.height - d) / 2, d, d});
        c->fillPath();
    } else {
        drawCheck(c, r, mark);
    }
}

} // namespace

void drawThemeButton(Context* context, const GRect& rect, std::int32_t kind, const ThemeButtonDrawInfo& info,
                     const ThemeAnimationTimes* times) {
    if (!context || rect.width <= 0 || rect.height <= 0) return;
    context->saveGState();
    switch (kind) {
    case kThemePushButton:
    case kThemePushButtonSmall:
    case kThemePushButtonMini:
        drawPushButton(context, rect, kind, info, times);
        break;
    case kThemeCheckBox:
        drawToggle(context, rect, false, info);
        break;
    case kThemeRadioButton:
        drawToggle(context, rect, true, info);
        break;
    default:
        break;
    }
    context->restoreGState();
}

GRect themeButtonBackgroundBounds(const GRect& rect, std::int32_t, const ThemeButtonDrawInfo& info) {
    if (!(info.adornment & kThemeAdornmentFocus)) return rect;
    return {rect.x - kFocusWidth, rect.y - kFocusWidth, rect.width + 2 * kFocusWidth, rect.height + 2 * kFocusWidth};
}

double absoluteTime() {
    return double(currentClock().now()) / 1000.0;
}

} // namespace plat
