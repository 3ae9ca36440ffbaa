#include "framework/ui/drawing/UDrawPort.h"

#include "framework/ui/drawing/UPhysicalDrawDevice.h"

UDrawPort::UDrawPort(UPhysicalDrawDevice* portDevice, const FTypes::Point& origin)
    : device(portDevice), transform(origin) {
    if (!device) return;
    device->getClipRect(savedClip);
    device->saveState();
}

UDrawPort::~UDrawPort() {
    if (!device) return;
    device->setClipRect(savedClip);
    device->getContextState()->reset();
    device->restoreState();
}

FTypes::Rect UDrawPort::map(const FTypes::Rect& rect) const {
    FTypes::Rect mapped = rect;
    transform.mapRect(mapped);
    return mapped;
}

FTypes::Point UDrawPort::map(const FTypes::Point& point) const {
    FTypes::Point mapped = point;
    transform.mapPoint(mapped);
    return mapped;
}

void UDrawPort::setClipRect(const FTypes::Rect& rect) {
    if (device) device->setClipRect(map(rect));
}

void UDrawPort::setFont(const UFont& font) {
    if (device) device->setFont(font);
}

void UDrawPort::setBrush(const UBrush& brush) {
    if (device) device->setBrush(brush);
}

void UDrawPort::setPen(const UPen& pen) {
    if (device) device->setPen(pen);
}

void UDrawPort::getFontMetrics(UFontMetrics& out) {
    if (device) device->getFontMetrics(out);
}

int32 UDrawPort::getStringBounds(const char* text, FTypes::Rect& out) {
    return device ? device->getStringBounds(text, out) : 0;
}

void UDrawPort::fillRect(const FTypes::Rect& rect) {
    if (device) device->fillRect(map(rect));
}

void UDrawPort::frameRect(const FTypes::Rect& rect) {
    if (device) device->frameRect(map(rect));
}

void UDrawPort::drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment, int32 margin) {
    if (device) device->drawStringInRect(text, map(rect), alignment, margin);
}

void UDrawPort::drawString(const char* text, const FTypes::Point& point) {
    if (device) device->drawString(text, map(point));
}

void UDrawPort::drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode) {
    if (device) device->drawBitmap(bitmap, map(point), mode);
}

void UDrawPort::drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, int16 mode) {
    if (device) device->drawBitmapRect(bitmap, source, map(dest), mode);
}
