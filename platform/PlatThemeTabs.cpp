#include "platform/PlatThemeTabs.h"

namespace plat {

namespace {

void fill(Context* c, double x, double y, double w, double h, std::uint32_t rgb) {
    c->setRGBFillColor(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
                       double(rgb & 0xFF) / 255.0, 1.0);
    c->fillRect({x, y, w, h});
}

} // namespace

void drawThemeTabPane(Context* context, const GRect& r, std::int32_t state, std::int32_t) {
    if (!context || r.width <= 0 || r.height <= 0) return;
    const bool active = state == 1;
    context->saveGState();
    fill(context, r.x, r.y, r.width, r.height, active ? 0x8C8C8Cu : 0xB4B4B4u);
    if (r.width > 2 && r.height > 2)
        fill(context, r.x + 1, r.y + 1, r.width - 2, r.height - 2, active ? 0xE6E6E6u : 0xEEEEEEu);
    context->restoreGState();
}

void drawThemeTab(Context* context, const GRect& r, const ThemeTabInfo& info) {
    if (!context || r.width <= 0 || r.height <= 0) return;
    const bool front = info.style == kTabFront || info.style == kTabFrontInactive;
    const bool active = info.style == kTabFront || info.style == kTabNonFront;
    const std::uint32_t edge = active ? 0x8C8C8Cu : 0xB4B4B4u;
    std::uint32_t face = front ? 0xFAFAFAu : 0xD2D2D2u;
    if (!active) face = front ? 0xF0F0F0u : 0xE2E2E2u;
    context->saveGState();
    fill(context, r.x, r.y, r.width, r.height, face);
    // The outer edge away from the pane, and the separators the adornment asks for.
    const bool north = info.direction == kTabNorth;
    fill(context, r.x, north ? r.y : r.y + r.height - 1, r.width, 1, edge);
    const bool firstEdge = info.position == kTabFirst || info.position == kTabOnly;
    const bool lastEdge = info.position == kTabLast || info.position == kTabOnly;
    if ((info.adornment & kTabLeadingSeparator) || firstEdge) fill(context, r.x, r.y, 1, r.height, edge);
    if ((info.adornment & kTabTrailingSeparator) || lastEdge) fill(context, r.x + r.width - 1, r.y, 1, r.height, edge);
    // The front tab opens into the pane: a band of the pane's colour at its inner edge.
    if (front && r.width > 2)
        fill(context, r.x + 1, north ? r.y + r.height - 1 : r.y, r.width - 2, 1, active ? 0xE6E6E6u : 0xEEEEEEu);
    context->restoreGState();
}

std::int32_t systemVersion() {
    return 0x1049;
}

} // namespace plat
