/*
 * Carries the VST-style drawing calls over to one toolkit draw port. Setters copy the port's
 * current pen, brush or font, change the copy and set it back, so the port holds the drawing state
 * and only the font id is kept here. Without a port, drawing calls do nothing and the getters that
 * read the port answer 0 or a default colour. The offscreen context puts a device over its own
 * bitmap in the port's place and inherits the drawing calls; its copyFrom has to end that device
 * and start another.
 */
#include "sampler/editor/vstgui/CDrawContext.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UView.h"

namespace {

// Rows are found by id, not by position, so their order is free; of two rows with one id only the
// first would be found. Id 9, the normal font, gives Helvetica at 12.
constexpr CDrawContext::FontEntry kFontTable[] = {
    {0, "Helvetica", 12},  {7, "Helvetica", 18},  {8, "Helvetica", 14}, {9, "Helvetica", 12},
    {10, "Helvetica", 11}, {11, "Helvetica", 10}, {12, "Helvetica", 9}, {5, "Symbol", 13},
};

// The copy mode of bitmaps drawn through the layer.
constexpr int16 kBitmapMode = 4;

// Works on a copy, so the caller's rectangle stays as it was: left 30 and right 10 come out as 10
// and 30.
FTypes::Rect ordered(const CRect& rect) {
    FTypes::Rect out(rect);
    if (out.left > out.right) std::swap(out.left, out.right);
    if (out.top > out.bottom) std::swap(out.top, out.bottom);
    return out;
}

// Null points or a count of 0 or less leave the polygon empty.
void makePolygon(UPolygon& polygon, const UPoint* points, int32 count) {
    for (int32 i = 0; points && i < count; ++i)
        polygon.addPoint(points[i]);
}

} // namespace

CDrawContext::CDrawContext(UView* drawnView) : view(drawnView) {
    if (!view) return;
    // The context owns this reference and gives it up in its destructor. For a view at (100, 40)
    // the shift is (-100, -40), so a shape at (105, 45) in the parent lands at (5, 5) in the view.
    auto* drawPort = new UDrawPort(view);
    // The views address themselves in their parent's coordinates.
    drawPort->getTransform().translate(UPoint(-view->getFrame().left, -view->getFrame().top));
    port = drawPort;
}

CDrawContext::~CDrawContext() {
    if (port) port->release();
}

// A port made for a view answers with the device behind it; another port is itself the answer if
// it is a physical device. A null port falls through both casts to null.
UPhysicalDrawDevice* CDrawContext::getDrawDevice() const {
    if (auto* drawPort = dynamic_cast<UDrawPort*>(port)) return drawPort->getPhysicalDevice();
    return dynamic_cast<UPhysicalDrawDevice*>(port);
}

const CDrawContext::FontEntry* CDrawContext::findFontEntry(int32 id) {
    for (const FontEntry& entry : kFontTable)
        if (entry.id == id) return &entry;
    return nullptr;
}

void CDrawContext::polyLine(const UPoint* points, int32 count) {
    if (!port) return;
    // The count is clamped before the cast to int16: 0 becomes 1, and 40000 becomes 32767 where
    // the bare cast would turn negative. The points themselves are added by makePolygon.
    UPolygon polygon(int16(std::clamp(count, int32(1), int32(32767))));
    makePolygon(polygon, points, count);
    port->framePolygon(polygon);
}

void CDrawContext::fillPolygon(const UPoint* points, int32 count) {
    if (!port) return;
    UPolygon polygon(int16(std::clamp(count, int32(1), int32(32767))));
    makePolygon(polygon, points, count);
    port->fillPolygon(polygon);
}

void CDrawContext::drawRect(const CRect& rect) {
    if (port) port->frameRect(ordered(rect));
}

void CDrawContext::fillRect(const CRect& rect) {
    if (port) port->fillRect(ordered(rect));
}

void CDrawContext::drawEllipse(const CRect& rect) {
    if (port) port->frameEllipse(rect);
}

void CDrawContext::fillEllipse(const CRect& rect) {
    if (port) port->fillEllipse(rect);
}

void CDrawContext::drawPoint(const UPoint& point, CColor color) {
    if (!port) return;
    // A copy of the brush, put back at the end so that a point leaves the fill colour and mode
    // unchanged.
    const UBrush kept(port->getBrush());
    UBrush brush(color.toColor());
    port->setBrush(brush);
    // One pixel as a rectangle, its right and bottom one past the point: (5, 7) fills from (5, 7)
    // to (6, 8).
    port->fillRect(FTypes::Rect(point.x, point.y, point.x + 1, point.y + 1));
    port->setBrush(kept);
}

void CDrawContext::setLineStyle(int32 style) {
    if (!port) return;
    UPen pen(port->getPen());
    // Style 1 is stored as pattern 2 and every other value as solid; getLineStyle turns a pattern
    // other than 0 back into 1, so callers never see the pattern number.
    pen.pattern = style == 1 ? 2 : 0;
    port->setPen(pen);
}

int32 CDrawContext::getLineStyle() const {
    return port && port->getPen().pattern != 0 ? 1 : 0;
}

void CDrawContext::setLineWidth(int32 width) {
    if (!port) return;
    UPen pen(port->getPen());
    pen.width = width;
    port->setPen(pen);
}

int32 CDrawContext::getLineWidth() const {
    return port ? port->getPen().width : 0;
}

// Brush and pen get the same mode, which lets getDrawMode read the pen alone. Text is not touched:
// drawString sets the font's mode itself.
void CDrawContext::setDrawMode(int32 mode) {
    if (!port) return;
    UBrush brush(port->getBrush());
    brush.mode = int16(mode);
    port->setBrush(brush);
    UPen pen(port->getPen());
    pen.mode = int16(mode);
    port->setPen(pen);
}

int32 CDrawContext::getDrawMode() const {
    return port ? port->getPen().mode : 0;
}

// Colour and opacity go into separate fields of the brush; starting from the current brush keeps
// its draw mode.
void CDrawContext::setFillColor(CColor color) {
    if (!port) return;
    UBrush brush(port->getBrush());
    brush.color = color.toColor();
    brush.alpha = color.opacity();
    port->setBrush(brush);
}

CColor CDrawContext::getFillColor() const {
    return port ? CColor::fromColor(port->getBrush().color) : CColor{};
}

void CDrawContext::setFrameColor(CColor color) {
    if (!port) return;
    UPen pen(port->getPen());
    pen.color = color.toColor();
    pen.alpha = color.opacity();
    port->setPen(pen);
}

CColor CDrawContext::getFrameColor() const {
    return port ? CColor::fromColor(port->getPen().color) : CColor{};
}

void CDrawContext::setFontColor(CColor color) {
    if (!port) return;
    UFont font(port->getFont());
    font.setColor(color.toColor());
    // The font takes the opacity through its scale, where pen and brush have an alpha field.
    font.setScale(color.opacity());
    port->setFont(font);
}

CColor CDrawContext::getFontColor() const {
    return port ? CColor::fromColor(port->getFont().getColor()) : CColor{};
}

void CDrawContext::setFont(int32 id, int32 size, int32 style) {
    // Recorded before the port is tested, so getFontId answers with the last id asked for even
    // when there is no port.
    fontId = id;
    if (!port) return;
    UFont font(port->getFont());
    // Saved because taking over an installed font replaces the whole font, colour included; it is
    // set again below.
    const UColor color = font.getColor();
    if (const FontEntry* entry = findFontEntry(id)) {
        const UFontDesc* installed = UFontTable::getInstance()->findFont(entry->name);
        if (installed)
            font = UFont(*installed);
        else
            font.setFace(entry->name);
        // Only a known id fills in a size: setFont(7) gives 18, setFont(7, 10) gives 10. An
        // unknown id with size 0 skips the next step too and keeps the current size.
        if (size == 0) size = entry->size;
    }
    if (size != 0) font.setSize(size);
    font.setStyle(style);
    font.setColor(color);
    port->setFont(font);
}

void CDrawContext::drawString(const char* text, const CRect& rect, int16 fillBackground, int32 alignment) {
    if (!port || !text) return;
    UFont font(port->getFont());
    // The mode stays in the port's font after the call, so it is set on every call, also when no
    // background is wanted.
    font.setMode(fillBackground ? 1 : 0);
    port->setFont(font);
    port->drawStringInRect(text, rect, alignment, 0);
}

void CDrawContext::applyClip() {
    // A port of another kind, or one without a device, keeps the clip it has.
    auto* drawPort = dynamic_cast<UDrawPort*>(port);
    if (drawPort && drawPort->getDevice()) drawPort->getDevice()->setClipRect(drawPort->visibleRect);
}

int32 CDrawContext::buttonBits(int32 buttons, int32 modifiers) {
    // A left click with Control held is the right button of a one-button mouse.
    if ((buttons & kLButton) && (modifiers & UKeyCode::kControl)) return kRButton;
    // The toolkit's button bits pass unchanged and the modifiers are added: left with Shift is 1 +
    // 8 = 9, middle with Control is 2 + 64 = 66. Left with Control has already returned as 4
    // alone, without its other modifiers.
    int32 result = buttons;
    if (modifiers & UKeyCode::kShift) result |= kShift;
    if (modifiers & UKeyCode::kCommand) result |= kApple;
    if (modifiers & UKeyCode::kOption) result |= kAlt;
    if (modifiers & UKeyCode::kControl) result |= kControl;
    return result;
}

int32 CDrawContext::getMouseButtons() const {
    UController* controller = UController::getController();
    if (!controller) return 0;
    return buttonBits(controller->getMouseButtons(), controller->getModifiers());
}

void CDrawContext::getMouseLocation(UPoint& point) const {
    if (view) {
        // The position comes in the view's own coordinates; adding the frame's corner undoes the
        // shift made in the constructor. (5, 5) in a view at (100, 40) becomes (105, 45).
        view->getMousePosition(point);
        point.x += view->getFrame().left;
        point.y += view->getFrame().top;
        return;
    }
    // With neither view nor controller the point keeps the caller's value.
    if (UController* controller = UController::getController()) controller->getMousePosition(point);
}

bool CDrawContext::waitDoubleClick() const {
    UController* controller = UController::getController();
    return controller && controller->isDoubleClick();
}

bool CDrawContext::waitDrag() const {
    UController* controller = UController::getController();
    return controller && controller->isMouseHeld();
}

// --- the offscreen context ---

COffscreenContext::COffscreenContext(CDrawContext*, int32 width, int32 height, CColor background) {
    // The context keeps this reference to the bitmap for its whole life, while the device drawing
    // into it is replaced by every copyFrom.
    bitmap = new UDIBitmap(UPoint(width, height), 32);
    auto* device = new UOffscreen(bitmap);
    device->setClipRect(FTypes::Rect(0, 0, width, height));
    UBrush brush(background.toColor());
    device->setBrush(brush);
    device->fillRect(FTypes::Rect(0, 0, width, height));
    port = device;
}

COffscreenContext::~COffscreenContext() {
    // The device goes before the bitmap it draws into. Clearing the port keeps the base
    // destructor, which runs next, from releasing it a second time.
    if (port) port->release();
    port = nullptr;
    if (bitmap) bitmap->release();
}

void COffscreenContext::copyFrom(CDrawContext* destination, const CRect& destinationRect, const UPoint& sourceOffset) {
    if (!bitmap) return;
    // The pixels reach the bitmap when its device ends.
    if (port) port->release();
    // Cleared so that no released device is left in the port while the copy runs.
    port = nullptr;
    if (destination && destination->getPort()) {
        // The source has the size of the destination, so nothing is scaled: a 40 by 20 destination
        // with offset (10, 0) reads x from 10 to 50 and y from 0 to 20.
        FTypes::Rect source(0, 0, destinationRect.getWidth(), destinationRect.getHeight());
        source.offsetBy(sourceOffset.x, sourceOffset.y);
        destination->getPort()->drawBitmapRect(bitmap, source, destinationRect, kBitmapMode);
    }
    // Made even when there was no destination, since the old device is gone either way. Nothing is
    // filled here, unlike in the constructor, and the clip again covers the whole bitmap.
    auto* device = new UOffscreen(bitmap);
    device->setClipRect(FTypes::Rect(0, 0, bitmap->getWidth(), bitmap->getHeight()));
    port = device;
}
