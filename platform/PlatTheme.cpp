#include "platform/PlatTheme.h"

#include <atomic>

namespace plat {

namespace {

struct Entry {
    std::int32_t number;
    std::uint32_t rgb;
};

constexpr Entry kBrushes[] = {{1, 0xE8E8E8},  {7, 0xE2E2E2},  {10, 0xFFFFFF}, {15, 0xECECEC}, {19, 0x7DA7D9},
                              {26, 0xFFFFFF}, {29, 0xF2F2F2}, {32, 0x6A6A6A}, {33, 0xFFFFFF}, {34, 0x9A9A9A},
                              {35, 0xFAFAFA}, {49, 0xE8E8E8}, {54, 0xF6F6F6}, {-3, 0x3875D7}};
constexpr Entry kTextColors[] = {{1, 0x000000}, {2, 0x7F7F7F}, {12, 0x000000}, {13, 0x7F7F7F}, {22, 0x000000}};
// Scroll bar width, tab height, check-box height, push-button height, small push-button height,
// check-box width and radio-button width.
constexpr Entry kMetrics[] = {{0, 15}, {10, 24}, {2, 14}, {19, 20}, {32, 16}, {35, 17}, {50, 14}, {52, 14}, {58, 12}};
constexpr std::uint32_t kHighlight = 0xB5D5FF;

std::atomic<bool> failing{false};

bool lookUp(const Entry* begin, const Entry* end, std::int32_t number, std::uint32_t& out) {
    if (failing.load(std::memory_order_relaxed)) return false;
    for (const Entry* e = begin; e != end; ++e)
        if (e->number == number) {
            out = e->rgb;
            return true;
        }
    return false;
}

ThemeRGB toRGB(std::uint32_t value) {
    return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

} // namespace

bool queryThemeBrush(std::int32_t brush, std::int32_t, bool, ThemeRGB& out) {
    std::uint32_t value = 0;
    if (!lookUp(std::begin(kBrushes), std::end(kBrushes), brush, value)) return false;
    out = toRGB(value);
    return true;
}

bool queryThemeTextColor(std::int32_t textColor, std::int32_t, bool, ThemeRGB& out) {
    std::uint32_t value = 0;
    if (!lookUp(std::begin(kTextColors), std::end(kTextColors), textColor, value)) return false;
    out = toRGB(value);
    return true;
}

bool queryThemeMetric(std::int32_t metric, std::int32_t& out) {
    std::uint32_t value = 0;
    if (!lookUp(std::begin(kMetrics), std::end(kMetrics), metric, value)) return false;
    out = std::int32_t(value);
    return true;
}

bool queryHighlightColor(ThemeRGB& out) {
    if (failing.load(std::memory_order_relaxed)) return false;
    out = toRGB(kHighlight);
    return true;
}

void setThemeQueriesFail(bool fail) {
    failing.store(fail, std::memory_order_relaxed);
}

void themeDisclosureTriangle(std::int32_t left, std::int32_t top, std::int32_t size, bool expanded,
                             ThemePoint (&corners)[3], ThemeRGB& color) {
    const std::int32_t span = size - 1, half = span / 2, inset = size / 4;
    if (expanded) {
        corners[0] = {left, top + inset};
        corners[1] = {left + span, top + inset};
        corners[2] = {left + half, top + inset + half};
    } else {
        corners[0] = {left + inset, top};
        corners[1] = {left + inset, top + span};
        corners[2] = {left + inset + half, top + half};
    }
    color = {0x5A, 0x5A, 0x5A};
}

} // namespace plat
