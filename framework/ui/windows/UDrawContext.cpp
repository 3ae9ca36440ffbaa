/*
 * Translates the drawing calls of the IDrawContext interface into operations on one UDrawPort. The
 * context keeps no drawing state of its own: pen, brush, font and clip live in the port, so a
 * setter affects the shapes drawn after it. Pointer arguments are checked before use, and a call
 * with a missing one draws nothing. Objects passed as interfaces are first resolved to the
 * framework's own classes, because the port works with those.
 */
#include "framework/ui/windows/UDrawContext.h"

#include "framework/files/FTypesRect.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/windows/UHostPolygon.h"

namespace {

enum : int32 { kFrame = 0, kFill = 1, kFillAndFrame = 2 };

// Keeps the low 24 bits, so -1 becomes 0xFFFFFF and anything in the top byte is ignored. Opacity
// is passed separately as alpha.
UColor colorOf(int32 rgb) {
    return UColor(uint32(rgb) & 0xFFFFFFu);
}

// Mode 1 fills, 2 fills and then frames, 0 frames; the rest draws nothing.
template <class Fill, class Frame> void byMode(int32 mode, Fill fill, Frame frame) {
    // The fill has to come first, or it would paint over the frame.
    if (mode == kFill || mode == kFillAndFrame) fill();
    if (mode == kFrame || mode == kFillAndFrame) frame();
}

} // namespace

int32 UDrawContext::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IDrawContext)
    return CmObject::queryInterface(iid, obj);
}

// Answers null for a null or foreign object and for one of another class, so callers need just one
// test. No reference is added for the caller.
UBitmap* UDrawContext::bitmapOf(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    return object && object->isKindOf("UBitmap") ? static_cast<UBitmap*>(object) : nullptr;
}

// Builds a fresh pen each time, so nothing carries over from the previous one. Antialiasing is
// switched off here and in setBrush.
void UDrawContext::setPen(int32 color, int32 width, float alpha) {
    UPen pen(colorOf(color));
    pen.width = width;
    pen.alpha = alpha;
    pen.antialias = false;
    port->setPen(pen);
}

void UDrawContext::setBrush(int32 color, float alpha) {
    UBrush brush(colorOf(color));
    brush.alpha = alpha;
    brush.antialias = false;
    port->setBrush(brush);
}

void UDrawContext::setFont(const char* name, int32 size, int32 style, float scale) {
    // Starts from the port's current font, so a null or empty name changes only size, style and
    // scale.
    UFont font(port->getFont());
    if (name && *name) {
        const UFontTable* table = UFontTable::getInstance();
        const UFontDesc* found = table ? table->findFont(name) : nullptr;
        if (!found && table) found = table->getDefaultFont();
        // An unknown name falls back to the table's default font, and then to a plain UFont. A
        // named font replaces the whole copy, so a colour set earlier through setTextColor is not
        // carried over; set the colour after the font.
        font = found ? UFont(*found) : UFont();
    }
    font.setSize(size);
    font.setStyle(style);
    font.setScale(scale);
    port->setFont(font);
}

void UDrawContext::setFontObject(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    if (object && object->isKindOf("UFont")) port->setFont(*static_cast<UFont*>(object));
}

// Works on a copy of the current font, as the colour is part of the font and the rest must stay as
// it is.
void UDrawContext::setTextColor(int32 color) {
    UFont font(port->getFont());
    font.setColor(colorOf(color));
    port->setFont(font);
}

// Moves the port's current position to the start point first, since lineTo draws from there.
void UDrawContext::drawLine(const FTypes::Point* from, const FTypes::Point* to) {
    if (!from || !to) return;
    port->moveTo(*from);
    port->lineTo(*to);
}

void UDrawContext::drawRect(const FTypes::Rect* rect, int32 mode) {
    if (!rect) return;
    byMode(
        mode, [&] { port->fillRect(*rect); }, [&] { port->frameRect(*rect); });
}

void UDrawContext::drawEllipse(const FTypes::Rect* rect, int32 mode) {
    if (!rect) return;
    byMode(
        mode, [&] { port->fillEllipse(*rect); }, [&] { port->frameEllipse(*rect); });
}

// Only a UHostPolygon has the point data the port needs, so any other implementation of the
// interface is skipped.
void UDrawContext::drawPolygon(IPolygon* polygon, int32 mode) {
    const UHostPolygon* own = UHostPolygon::fromInterface(polygon);
    if (!own) return;
    byMode(
        mode, [&] { port->fillPolygon(own->getPolygon()); }, [&] { port->framePolygon(own->getPolygon()); });
}

void UDrawContext::drawPolyline(IPolygon* polygon) {
    if (const UHostPolygon* own = UHostPolygon::fromInterface(polygon)) port->drawPolyline(own->getPolygon());
}

void UDrawContext::drawString(const char* text, const FTypes::Rect* rect, int32 alignment, int32 margin) {
    if (text && rect) port->drawStringInRect(text, *rect, alignment, margin);
}

// A null text measures 0, so the caller's variable is set whenever one is given.
void UDrawContext::getStringWidth(const char* text, int32* width) {
    if (width) *width = text ? port->getStringWidth(text) : 0;
}

void UDrawContext::drawBitmapAt(FUnknown* bitmap, const FTypes::Point* where) {
    if (UBitmap* own = bitmapOf(bitmap); own && where) port->drawBitmap(own, *where, 0);
}

void UDrawContext::setClipRect(const FTypes::Rect* rect) {
    if (rect) port->setClipRect(*rect);
}

void UDrawContext::getClipRect(FTypes::Rect* rect) {
    if (rect) port->getClipRect(*rect);
}

void UDrawContext::drawBitmapRect(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination) {
    if (UBitmap* own = bitmapOf(bitmap); own && source && destination)
        port->drawBitmapRect(own, *source, *destination, 3);
}

void UDrawContext::scrollRect(const FTypes::Rect* rect, const FTypes::Point* delta) {
    if (rect && delta) port->scrollRect(*rect, *delta);
}

void UDrawContext::drawBitmap(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination,
                              int32 alpha) {
    // Only the low eight bits of alpha count: 255 stays 255, while 256 becomes 0.
    if (UBitmap* own = bitmapOf(bitmap); own && source && destination)
        port->drawBitmapBlended(own, *source, *destination, uint8(alpha & 0xFF), 6);
}
