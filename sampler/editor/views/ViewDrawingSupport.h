#pragma once

// Small drawing and tracking helpers the editor's custom views share.

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CControl.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>

// Views keep coordinates within this of the origin, so that far-off values draw nothing odd.
inline constexpr int32 kViewPixelLimit = 32000;

inline void drawLine(CDrawContext* context, int32 x1, int32 y1, int32 x2, int32 y2) {
    const UPoint points[2] = {UPoint(x1, y1), UPoint(x2, y2)};
    context->polyLine(points, 2);
}

inline void setAntialias(CDrawContext* context, bool on) {
    UDrawDevice* port = context->getPort();
    if (!port) return;
    UPen pen(port->getPen());
    pen.antialias = on;
    port->setPen(pen);
}

// The background bitmap over the rectangle, or without one a fill of the colour.
inline void fillBackground(CDrawContext* context, CBitmap* bitmap, const CRect& rect, CColor colour) {
    if (bitmap) {
        bitmap->draw(context, rect);
        return;
    }
    context->setFillColor(colour);
    context->fillRect(rect);
}

inline int32 stringWidth(CDrawContext* context, const char* text) {
    UDrawDevice* port = context->getPort();
    return port ? port->getStringWidth(text) : 0;
}

// Rounded to the nearest pixel and held within the pixel limit; NaN is 0.
inline int32 roundToPixel(double value) {
    if (!(value == value)) return 0;
    return int32(std::clamp(std::floor(value + 0.5), double(-kViewPixelLimit), double(kViewPixelLimit)));
}

// NaN is 0.
inline double clamp01(double value) {
    if (!(value >= 0.0)) return 0.0;
    return value > 1.0 ? 1.0 : value;
}

inline bool leftButtonHeld() {
    return (UController::getButtonState() & UController::kLeftButton) != 0;
}

// The buttons and modifier keys held now, as a context's bits: tracking loops read them live.
inline int32 heldMouseButtons() {
    UController* controller = UController::getController();
    return CDrawContext::buttonBits(UController::getButtonState(), controller ? controller->updateModifiers() : 0);
}

// One pass of a view's own tracking loop.
inline void trackingStep(CControl* control) {
    if (UController* controller = UController::getController()) controller->idleWhileTracking();
    control->doIdleStuff();
}
