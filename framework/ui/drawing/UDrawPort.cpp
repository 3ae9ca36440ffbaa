/*
 * Maps view coordinates onto a device and forwards the drawing to it. The constructors pick a
 * device and an origin, save the device's state and clip, and reduce the clip to what the view may
 * show; the drawing methods do nothing when there is no device. savedClip is kept in device pixels
 * while visibleRect is in port coordinates, so one has to be converted before the two can be
 * intersected. The destructor undoes the setup, copies the offscreen to the screen when double
 * buffering, and releases the port's reference to the device.
 */
#include "framework/ui/drawing/UDrawPort.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"

namespace {

// Gives null for a missing device or one of another kind, so callers can skip the state saving
// that UDrawDevice does not declare.
UPhysicalDrawDevice* physical(UDrawDevice* device) {
    return device && device->isKindOf(UPhysicalDrawDevice::kClassName) ? static_cast<UPhysicalDrawDevice*>(device)
                                                                       : nullptr;
}

UPoint windowOffsetOf(const UView* view) {
    UPoint offset;
    view->getWindowOffset(offset);
    return offset;
}

void copyTransform(const UTransform2D& from, UTransform2D& to) {
    to.offsetX = from.offsetX;
    to.offsetY = from.offsetY;
    to.scaleX = from.scaleX;
    to.scaleY = from.scaleY;
}

URect visibleOf(const UView* view) {
    URect visible;
    view->getVisibleRect(visible);
    return visible;
}

} // namespace

UDrawPort::UDrawPort(UView* portView) : view(portView) {
    attach();
}

UDrawPort::UDrawPort(UView* portView, UOffscreen* offscreen, URect* update, int16 mode)
    : view(portView), updateRect(update), copyMode(mode) {
    if (!view) {
        // The caller's reference belongs to the port now, so it must be released even when nothing
        // will be drawn.
        if (offscreen) offscreen->release();
        return;
    }
    const UPoint origin = windowOffsetOf(view);
    transform.translate(origin);
    if (offscreen && updateRect && offscreen->isUsableForDoubleBuffering()) {
        drawsIntoOffscreen = true;
        device = offscreen;
    } else {
        URect area;
        if (offscreen) {
            // The area must be read before release, which may destroy the offscreen; after that
            // the pointer is only compared with null.
            area = offscreen->getArea();
            offscreen->release();
        }
        UPoint ignored;
        device = view->getDrawDevice(ignored);
        // Set before beginDrawing reads the clip, so the area ends up in savedClip and limits
        // visibleRect too.
        if (device && offscreen) device->setClipRect(area);
    }
    if (!device) return;
    beginDrawing(origin);
}

UDrawPort::UDrawPort(UDesktop* desktop) : view(desktop) {
    if (!desktop) return;
    device = new UScreen(desktop, UScreen::kNoContext);
    if (UPhysicalDrawDevice* target = physical(device)) target->saveState();
    // The saved clip is the desktop's bounds here, not a rect read from the device. visibleRect
    // must be set before setClipRect, which intersects with it.
    visibleRect = URect(UDesktop::getBounds());
    savedClip = visibleRect;
    setClipRect(visibleRect);
}

UDrawPort::UDrawPort(UPhysicalDrawDevice* portDevice, const FTypes::Point& origin)
    : transform(origin), device(portDevice) {
    if (!device) return;
    // Balances the release in the destructor; the caller keeps its own reference.
    device->addRef();
    portDevice->saveState();
    device->getClipRect(savedClip);
    visibleRect = savedClip;
    visibleRect.offsetBy(-origin.x, -origin.y);
}

void UDrawPort::attach() {
    UPoint offset;
    device = view ? view->getDrawDevice(offset) : nullptr;
    if (!device) return;
    UPoint origin = offset;
    // An offscreen is drawn into at the view's offset in its window, so the offset returned with
    // the device is dropped.
    if (device->isTypeOf(UOffscreen::kClassName)) origin = windowOffsetOf(view);
    transform.translate(origin);
    beginDrawing(origin);
}

// Swaps the device for one newly asked of the view and drops any scale or frame shift. visibleRect
// comes from the view alone, so a rect that a caller put there is lost.
void UDrawPort::reattach() {
    transform.reset();
    inFrameCoordinates = false;
    if (device) device->release();
    UPoint offset;
    device = view ? view->getDrawDevice(offset) : nullptr;
    if (!device) return;
    transform.translate(device->isTypeOf(UOffscreen::kClassName) ? windowOffsetOf(view) : offset);
    visibleRect = visibleOf(view);
    setClipRect(visibleRect);
}

// Needs both device and view. Undoing the origin is enough to bring savedClip into port
// coordinates, because this runs during construction, before scaleBy can be called. With origin
// (10, 20), a saved clip of (0, 0, 100, 80) becomes (-10, -20, 90, 60); a visible rect of (0, 0,
// 200, 50) is cut to (0, 0, 90, 50), and setClipRect puts (10, 20, 100, 70) on the device.
void UDrawPort::beginDrawing(const UPoint& origin) {
    if (UPhysicalDrawDevice* target = physical(device)) target->saveState();
    device->getClipRect(savedClip);
    visibleRect = visibleOf(view);
    URect clip = savedClip;
    clip.offsetBy(-origin.x, -origin.y);
    visibleRect.intersect(clip);
    setClipRect(visibleRect);
}

// The order matters: the offscreen is copied while the port still holds it, and the saved state is
// restored before the reference goes, since release may destroy the device.
UDrawPort::~UDrawPort() {
    if (!device) return;
    UPhysicalDrawDevice* target = physical(device);
    device->setClipRect(savedClip);
    if (target) target->getContextState()->reset();
    if (drawsIntoOffscreen) {
        UPoint ignored;
        UDrawDevice* screen = view->getParent() ? view->getParent()->getDrawDevice(ignored) : nullptr;
        if (!screen && view->getWindow()) screen = new UScreen(view->getWindow());
        if (screen) {
            const URect mappedVisible(map(visibleRect));
            URect screenClip;
            screen->getClipRect(screenClip);
            auto* offscreen = static_cast<UOffscreen*>(device);
            if (updateRect) {
                // updateRect still points at the caller's rect, which must outlive the port. It is
                // mapped with the transform as it stands now, so a frame shift or scale left in
                // force also moves the copied area.
                URect mappedUpdate(map(*updateRect));
                offscreen->copyTo(screen, &mappedUpdate, copyMode);
            } else {
                screen->setClipRect(mappedVisible);
                if (UPhysicalDrawDevice* screenDevice = physical(screen)) screenDevice->applyClip();
                offscreen->copyTo(screen, nullptr, copyMode);
            }
            screen->setClipRect(screenClip);
            screen->release();
        }
    }
    if (target) target->restoreState();
    device->release();
}

UPhysicalDrawDevice* UDrawPort::getPhysicalDevice() const {
    return physical(device);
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

// The coordinates are a flat list of x, y pairs and getCount counts numbers, not points; an
// unpaired last number is skipped.
void UDrawPort::mapPolygon(const UPolygon& polygon, UPolygon& out) const {
    const int32* coordinates = polygon.getCoordinates();
    for (int32 i = 0; i + 1 < polygon.getCount(); i += 2) {
        const FTypes::Point p = map(FTypes::Point(coordinates[i], coordinates[i + 1]));
        if (i == 0)
            out.moveTo(p);
        else
            out.addPoint(p);
    }
}

void UDrawPort::lineTo(const FTypes::Point& point) {
    if (device) device->lineTo(map(point));
}

void UDrawPort::moveTo(const FTypes::Point& point) {
    if (device) device->moveTo(map(point));
}

void UDrawPort::moveBy(const FTypes::Point& delta) {
    if (device) device->moveBy(FTypes::Point(delta.x * transform.scaleX, delta.y * transform.scaleY));
}

void UDrawPort::drawLines(const int32* coordinates, int32 count) {
    if (!device || !coordinates) return;
    auto* points = const_cast<int32*>(coordinates);
    for (int32 i = 0; i + 1 < count; i += 2) {
        FTypes::Point p(points[i], points[i + 1]);
        transform.mapPoint(p);
        points[i] = p.x;
        points[i + 1] = p.y;
    }
    device->drawLines(coordinates, count);
}

void UDrawPort::eraseRect(const FTypes::Rect& rect) {
    if (!device) return;
    // The brush is the view's own background; a port made without a view uses a default UBrush.
    device->setBrush(view ? view->getBackground() : UBrush());
    fillRect(rect);
}

void UDrawPort::frameRect(const FTypes::Rect& rect) {
    if (device) device->frameRect(map(rect));
}

void UDrawPort::fillRect(const FTypes::Rect& rect) {
    if (device) device->fillRect(map(rect));
}

void UDrawPort::fillRoundRect(const FTypes::Rect& rect, int32 radius) {
    if (device) device->fillRoundRect(map(rect), radius);
}

void UDrawPort::blankRect(const FTypes::Rect& rect) {
    if (device) device->blankRect(map(rect));
}

void UDrawPort::frameEllipse(const FTypes::Rect& rect) {
    if (device) device->frameEllipse(map(rect));
}

void UDrawPort::fillEllipse(const FTypes::Rect& rect) {
    if (device) device->fillEllipse(map(rect));
}

void UDrawPort::framePolygon(const UPolygon& polygon) {
    if (!device) return;
    // The limit keeps the argument inside int16: a count of 40000 would otherwise wrap to a
    // negative number. Four points make a count of 8 and ask for 10.
    UPolygon mapped(int16(std::min(polygon.getCount() + 2, 32000)));
    mapPolygon(polygon, mapped);
    device->framePolygon(mapped);
}

void UDrawPort::fillPolygon(const UPolygon& polygon) {
    if (!device) return;
    UPolygon mapped(int16(std::min(polygon.getCount() + 2, 32000)));
    mapPolygon(polygon, mapped);
    device->fillPolygon(mapped);
}

void UDrawPort::drawPolyline(const UPolygon& polygon) {
    if (!device) return;
    UPolygon mapped(int16(std::min(polygon.getCount() + 2, 32000)));
    mapPolygon(polygon, mapped);
    device->drawPolyline(mapped);
}

void UDrawPort::setPen(const UPen& pen) {
    if (device) device->setPen(pen);
}

void UDrawPort::setPenColor(int standardIndex) {
    if (device) device->setPenColor(standardIndex);
}

UPen& UDrawPort::getPen() {
    // Shared by all ports without a device, so a change made through the returned reference shows
    // up in the others.
    static UPen none;
    return device ? device->getPen() : none;
}

void UDrawPort::setBrush(const UBrush& brush) {
    if (device) device->setBrush(brush);
}

UDrawDevice* UDrawPort::setBrushColor(int standardIndex) {
    if (device) device->setBrushColor(standardIndex);
    // Returning the device's result instead would let chained calls skip the mapping.
    return this;
}

UBrush& UDrawPort::getBrush() {
    static UBrush none;
    return device ? device->getBrush() : none;
}

void UDrawPort::setFont(const UFont& font) {
    if (!device) return;
    if (transform.scaleY == 1) {
        device->setFont(font);
        return;
    }
    // A size of 12 at a vertical scale of 2 is set as 24. The scale is read now, so scaleBy has to
    // come before setFont to affect the text.
    UFont scaled(font, font.getSize() * transform.scaleY);
    device->setFont(scaled);
}

UFont& UDrawPort::getFont() {
    static UFont none;
    return device ? device->getFont() : none;
}

void UDrawPort::drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment, int32 margin) {
    if (device) device->drawStringInRect(text, map(rect), alignment, margin);
}

void UDrawPort::drawString(const char* text, const FTypes::Point& point) {
    if (device) device->drawString(text, map(point));
}

void UDrawPort::drawChar(char c, const FTypes::Point& point) {
    if (device) device->drawChar(c, map(point));
}

int32 UDrawPort::getStringWidth(const char* text) {
    return device ? device->getStringWidth(text) : 0;
}

int32 UDrawPort::getStringBounds(const char* text, FTypes::Rect& out) {
    return device ? device->getStringBounds(text, out) : 0;
}

void UDrawPort::getFontMetrics(UFontMetrics& out) {
    if (device) device->getFontMetrics(out);
}

void UDrawPort::drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode) {
    if (device) device->drawBitmap(bitmap, map(point), mode);
}

bool UDrawPort::drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, int16 mode) {
    return device && device->drawBitmapRect(bitmap, source, map(dest), mode);
}

void UDrawPort::scrollRect(const FTypes::Rect& rect, const FTypes::Point& delta) {
    if (device) device->scrollRect(map(rect), delta);
}

bool UDrawPort::drawBitmapBlended(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, uint8 alpha,
                                  int16 mode) {
    return device && device->drawBitmapBlended(bitmap, source, map(dest), alpha, mode);
}

void UDrawPort::strokePath(UPathObject* path, bool build) {
    if (!device) return;
    // The port does not see the outline's points and cannot map them, so the path gets the
    // transform instead and keeps it after the call.
    if (path) copyTransform(transform, path->transform);
    device->strokePath(path, build);
}

void UDrawPort::fillPath(UPathObject* path, bool build) {
    if (!device) return;
    if (path) copyTransform(transform, path->transform);
    device->fillPath(path, build);
}

void UDrawPort::setShadow(const UShadow* shadow) {
    if (device) device->setShadow(shadow);
}

void UDrawPort::setClipRect(const FTypes::Rect& rect) {
    if (!device) return;
    FTypes::Rect clip = rect;
    // Done in port coordinates, before mapping. A rect larger than visibleRect just gives
    // visibleRect, so this call cannot open the clip any further.
    clip.intersect(visibleRect);
    device->setClipRect(map(clip));
}

void UDrawPort::getDeviceTransform(UTransform2D& out) {
    copyTransform(transform, out);
    if (device) device->getDeviceTransform(out);
}

void UDrawPort::getClipRect(FTypes::Rect& out) {
    if (!device) return;
    device->getClipRect(out);
    transform.unmapRect(out);
}

// Moves the origin from the client area to the frame's corner: at scale 1, with client.left 4 and
// client.top 24, (0, 0) lands 4 to the left of and 24 above its former place. The flag makes a
// repeated call do nothing, so the shift cannot add up. visibleRect is rebuilt from the view and
// cut by savedClip, whose corner is converted from window to frame coordinates.
void UDrawPort::useFrameCoordinates() {
    if (inFrameCoordinates || !view) return;
    inFrameCoordinates = true;
    const URect& client = view->getClientRect();
    transform.translate(FTypes::Point(-client.left, -client.top));
    view->getVisibleFrame(visibleRect);
    UPoint topLeft(savedClip.left, savedClip.top);
    view->windowToFrame(topLeft);
    URect clip(topLeft, savedClip.getWidth(), savedClip.getHeight());
    visibleRect.intersect(clip);
    setClipRect(visibleRect);
}

// Undoes useFrameCoordinates with the client rect read again, so that rect must not change between
// the two calls or the origin ends up displaced.
void UDrawPort::useClientCoordinates() {
    if (!inFrameCoordinates || !view) return;
    inFrameCoordinates = false;
    const URect& client = view->getClientRect();
    transform.translate(FTypes::Point(client.left, client.top));
    visibleRect = visibleOf(view);
    UPoint topLeft(savedClip.left, savedClip.top);
    view->windowToLocal(topLeft);
    URect clip(topLeft, savedClip.getWidth(), savedClip.getHeight());
    visibleRect.intersect(clip);
    setClipRect(visibleRect);
}

// Factors multiply: 2 and then 3 give 6. A font or clip already set on the device is not
// recomputed.
void UDrawPort::scaleBy(const FTypes::Point& factors) {
    transform.scaleX *= factors.x;
    transform.scaleY *= factors.y;
}

void UDrawPort::getScale(UPoint& out) const {
    out.x = transform.scaleX;
    out.y = transform.scaleY;
}

// False can also mean that there is no device or that it is not a physical one.
bool UDrawPort::prepareText() {
    UPhysicalDrawDevice* target = physical(device);
    return target && target->prepareText();
}

bool UDrawPort::prepareFill() {
    UPhysicalDrawDevice* target = physical(device);
    return target && target->prepareFill();
}
