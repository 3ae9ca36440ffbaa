/*
 * Declares the operations that drawing code calls, all pure virtual, so the same code can draw
 * through a port or on a concrete device. A port both implements this interface and holds a
 * pointer to another implementation: it maps the coordinates, then makes the matching call on that
 * target. Pen, brush, font and clip are state that outlasts a single call, so a caller sets them
 * first and the drawing calls that follow use them. Path objects differ in that they receive the
 * port's transform and add themselves to the device.
 */
#pragma once

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/drawing/UTransform2D.h"

class UBitmap;
class UDrawDevice;
class UPolygon;
class UShadow;

// Height, ascent, descent and leading of a font, in pixels; height = ascent + descent.
struct UFontMetrics {
    int32 height = 0;
    int32 ascent = 0;
    int32 descent = 0;
    int32 leading = 0;
};

// An outline that draw ports hand to strokePath and fillPath after giving it their transform.
class UPathObject : public CmObject {
    CM_DECLARE_CLASS(UPathObject, CmObject)
public:
    // Overwritten by UDrawPort on every strokePath and fillPath call that passes a path, so a
    // value set beforehand does not survive drawing through a port.
    UTransform2D transform;
    // Adds the outline to the device's current path.
    virtual void addTo(UDrawDevice* device) = 0;
};

// The abstract draw device every draw port forwards to, in device pixels (origin top left, y
// down, right and bottom exclusive).
class UDrawDevice : public CmObject {
    CM_DECLARE_CLASS(UDrawDevice, CmObject)
public:
    virtual void lineTo(const FTypes::Point& point) = 0;
    virtual void moveTo(const FTypes::Point& point) = 0;
    virtual void moveBy(const FTypes::Point& delta) = 0;
    // count coordinates, four per segment.
    virtual void drawLines(const int32* coordinates, int32 count) = 0;
    virtual void eraseRect(const FTypes::Rect& rect) = 0;
    virtual void frameRect(const FTypes::Rect& rect) = 0;
    virtual void fillRect(const FTypes::Rect& rect) = 0;
    virtual void fillRoundRect(const FTypes::Rect& rect, int32 radius) = 0;
    virtual void blankRect(const FTypes::Rect& rect) = 0;
    virtual void frameEllipse(const FTypes::Rect& rect) = 0;
    virtual void fillEllipse(const FTypes::Rect& rect) = 0;
    virtual void framePolygon(const UPolygon& polygon) = 0;
    virtual void fillPolygon(const UPolygon& polygon) = 0;
    virtual void drawPolyline(const UPolygon& polygon) = 0;
    virtual void setPen(const UPen& pen) = 0;
    virtual void setPenColor(int standardIndex) = 0;
    virtual UPen& getPen() = 0;
    virtual void setBrush(const UBrush& brush) = 0;
    // Returns a device so that calls can be chained; a port returns itself here, which keeps the
    // chained calls in port coordinates.
    virtual UDrawDevice* setBrushColor(int standardIndex) = 0;
    virtual UBrush& getBrush() = 0;
    virtual void setFont(const UFont& font) = 0;
    virtual UFont& getFont() = 0;
    virtual void drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment, int32 margin) = 0;
    virtual void drawString(const char* text, const FTypes::Point& point) = 0;
    virtual void drawChar(char c, const FTypes::Point& point) = 0;
    virtual int32 getStringWidth(const char* text) = 0;
    virtual int32 getStringBounds(const char* text, FTypes::Rect& out) = 0;
    virtual void getFontMetrics(UFontMetrics& out) = 0;
    virtual void drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode) = 0;
    virtual bool drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, int16 mode) = 0;
    virtual void scrollRect(const FTypes::Rect& rect, const FTypes::Point& delta) = 0;
    virtual bool drawBitmapBlended(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, uint8 alpha,
                                   int16 mode) = 0;
    virtual void strokePath(UPathObject* path, bool build) = 0;
    virtual void fillPath(UPathObject* path, bool build) = 0;
    virtual void setShadow(const UShadow* shadow) = 0;
    // A port's target must replace its clip here, not narrow it further, since the port saves the
    // old rect with getClipRect and later widens the clip again by passing that rect back.
    virtual void setClipRect(const FTypes::Rect& rect) = 0;
    virtual void getDeviceTransform(UTransform2D& transform) = 0;
    virtual void getClipRect(FTypes::Rect& out) = 0;
};
