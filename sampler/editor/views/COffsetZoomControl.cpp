#include "sampler/editor/views/COffsetZoomControl.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr CColor kLight{224, 224, 224, 255}, kBlack{0, 0, 0, 255}, kShadow{128, 128, 128, 255},
    kDefaultFill{192, 192, 192, 255};

// Two edges, each its own line: a polyline of the context is a closed outline.
void line3(CDrawContext* context, CColor colour, UPoint a, UPoint b, UPoint c) {
    const UPoint first[2] = {a, b}, second[2] = {b, c};
    context->setFrameColor(colour);
    context->polyLine(first, 2);
    context->polyLine(second, 2);
}

CRect insetRect(const CRect& rect, int32 by) {
    return CRect(rect.left + by, rect.top + by, rect.right - by, rect.bottom - by);
}

} // namespace

void draw3DBox(CDrawContext* context, const CRect& r, bool pressed, const CColor* fill) {
    if (!context) return;
    const CColor inside = fill ? *fill : kDefaultFill;
    context->setFillColor(inside);
    context->fillRect(r);
    line3(context, pressed ? kBlack : kLight, UPoint(r.left, r.bottom - 1), UPoint(r.left, r.top),
          UPoint(r.right, r.top));
    line3(context, pressed ? kLight : kBlack, UPoint(r.right, r.top), UPoint(r.right, r.bottom),
          UPoint(r.left - 1, r.bottom));
    line3(context, inside, UPoint(r.left + 1, r.bottom - 2), UPoint(r.left + 1, r.top + 1),
          UPoint(r.right - 1, r.top + 1));
    line3(context, kShadow, UPoint(r.right - 1, r.top + 1), UPoint(r.right - 1, r.bottom - 1),
          UPoint(r.left, r.bottom - 1));
}

COffsetZoomControl::COffsetZoomControl(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background,
                                       CBitmap* grip, int32 style)
    : CControl(size, listener, tag, background), style(style), gripBitmap(grip) {
    if (gripBitmap) gripBitmap->addRef();
}

COffsetZoomControl::~COffsetZoomControl() {
    if (gripBitmap) gripBitmap->release();
}

void COffsetZoomControl::tell() {
    if (listener) listener->valueChanged(this);
}

void COffsetZoomControl::setOffset(float offset) {
    if (offset != value) {
        value = offset;
        setDirty(true);
    }
    tell();
}

void COffsetZoomControl::setZoom(float newZoom) {
    setZoomQuietly(newZoom);
    tell();
}

void COffsetZoomControl::setZoomQuietly(float newZoom) {
    if (newZoom == zoom) return;
    zoom = newZoom;
    setDirty(true);
}

int32 COffsetZoomControl::gripWidth() const {
    return gripBitmap ? gripBitmap->getWidth() : 60;
}

CRect COffsetZoomControl::getHandleRect() const {
    const float minWidth = gripBitmap ? 2.f * gripBitmap->getWidth() : 120.f;
    const float width = float(size.getWidth());
    const int32 handleWidth =
        int32(minWidth) + int32(std::trunc((width * maxHandleFraction - minWidth) * (1.f - zoom) + 0.5f));
    const int32 x = int32(std::trunc((width - float(handleWidth)) * value + 0.5f));
    return CRect(size.left + x, size.top, size.left + x + handleWidth, size.top + size.getHeight());
}

CRect COffsetZoomControl::getGripRect() const {
    const CRect handle = getHandleRect();
    const int32 width = gripWidth();
    const int32 left = handle.left + handle.getWidth() / 2 - width / 2;
    return CRect(left, handle.top, left + width, handle.bottom);
}

void COffsetZoomControl::draw(CDrawContext* context) {
    if (!context) return;
    if (background)
        background->draw(context, size, getBackOffset());
    else {
        context->setFillColor(kBlack);
        context->fillRect(size);
    }
    context->setFontColor(textColour);
    context->setFont(12);
    draw3DBox(context, insetRect(getHandleRect(), 1), false, &handleColour);
    CRect grip = getGripRect();
    if (gripBitmap) {
        grip = CRect(grip.left, grip.top, grip.left + gripBitmap->getWidth(), grip.top + gripBitmap->getHeight());
        gripBitmap->draw(context, grip);
    } else {
        const CRect box = insetRect(grip, 2);
        draw3DBox(context, box, false, &gripColour);
        context->drawString("Zoom", box);
    }
    setDirty(false);
    if (style & kNoPercentage) return;
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", double((1.f - zoom) * 100.f));
    context->drawString(text, CRect(grip.right, grip.top, grip.right + grip.getWidth(), grip.bottom));
}

void COffsetZoomControl::mouse(CDrawContext* context, UPoint& where) {
    if (!context) return;
    CRect handle = getHandleRect();
    const bool onGrip = getGripRect().pointInside(where);
    const int32 width = size.getWidth();
    if (!handle.pointInside(where) && width > 0) {
        value = float(where.x - size.left) / float(width);
        bounceValue();
        setDirty(true);
        tell();
        handle = getHandleRect();
    }
    const float grabOffset = value;
    const int32 travel = width - handle.getWidth();
    UPoint last = where;
    while (leftButtonHeld()) {
        UPoint at;
        context->getMouseLocation(at);
        const bool fine = (context->getMouseButtons() & CDrawContext::kShift) != 0;
        if (onGrip) {
            if (at.y != last.y) {
                const float step = (at.y < last.y ? -wheelStep : wheelStep) * (fine ? 0.1f : 1.f);
                const float next = std::clamp(zoom + step, 0.f, 1.f);
                if (next != zoom) {
                    zoom = next;
                    setDirty(true);
                    tell();
                }
            }
        } else if (at.x != last.x && travel > 0) {
            float next = grabOffset + float(at.x - where.x) / float(travel);
            if (fine) next = value + (next - value) / 10.f;
            next = std::clamp(next, 0.f, 1.f);
            if (next != value) {
                value = next;
                setDirty(true);
                tell();
            }
        }
        last = at;
        trackingStep(this);
    }
}

bool COffsetZoomControl::onWheel(CDrawContext* context, UPoint& where, float distance) {
    const bool fine = context && (context->getMouseButtons() & CDrawContext::kShift);
    const float step = (distance > 0.f ? wheelStep : -wheelStep) * (fine ? 0.1f : 1.f);
    const float next = std::clamp(zoom + step, 0.f, 1.f);
    if (next != zoom) {
        zoom = next;
        setDirty(true);
        tell();
    }
    return true;
}

CBitmapOffsetZoomControl::CBitmapOffsetZoomControl(const CRect& size, CControlListener* listener, int32 tag,
                                                   UBitmapCollection* collection)
    : COffsetZoomControl(size, listener, tag, nullptr, nullptr, kNoPercentage), bitmaps(collection) {
    if (bitmaps) bitmaps->addRef();
}

CBitmapOffsetZoomControl::~CBitmapOffsetZoomControl() {
    if (bitmaps) bitmaps->release();
}

bool CBitmapOffsetZoomControl::draw(const URect& updateRect) {
    if (!bitmaps) return COffsetZoomControl::draw(updateRect);
    UDrawPort port(this);
    const URect own(0, 0, getWidth(), getHeight());
    if (UBitmap* back = bitmaps->getAt(8)) {
        drawBitmapTiledHorizontally(port, back, own, updateRect);
    } else {
        port.setBrushColor(0);
        port.fillRect(own);
    }
    URect handle = getHandleRect();
    handle.offsetBy(-size.left, -size.top);
    if (UBitmap* body = bitmaps->getAt(9)) drawBitmapTiledHorizontally(port, body, handle, updateRect);
    if (UBitmap* cap = bitmaps->getAt(10)) port.drawBitmap(cap, UPoint(handle.left, handle.top), 4);
    if (UBitmap* cap = bitmaps->getAt(11)) port.drawBitmap(cap, UPoint(handle.right - cap->getWidth(), handle.top), 4);
    URect grip = getGripRect();
    grip.offsetBy(-size.left, -size.top);
    port.setBrush(UBrush(gripColour.toColor()));
    port.fillRect(grip);
    port.setPenColor(0);
    port.frameRect(grip);
    if (UScheme* scheme = UScheme::getCurrentScheme()) port.setFont(scheme->getFont(2));
    port.drawStringInRect("Zoom", grip, 1);
    setDirty(false);
    return true;
}
