#pragma once

#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UTransform2D.h"

class UDesktop;
class UOffscreen;
class UPhysicalDrawDevice;
class UView;

// What a view draws through for one drawing pass: maps its coordinates (origin offset, integer
// scale) onto the device the view resolves to and forwards each operation. Saves the device's
// state and clip when made and narrows the clip to the visible part of the view; when it ends it
// gives both back, so nested ports restore in reverse order. Pen, brush, font and shadow stay on
// the device.
class UDrawPort : public UDrawDevice {
    CM_DECLARE_CLASS(UDrawPort, UDrawDevice)
public:
    // The ordinary port of a view.
    explicit UDrawPort(UView* view);
    // The redraw scope: with an update rect and an offscreen usable for double buffering all
    // drawing goes into the offscreen, else the view's own device is limited to the offscreen's
    // area. Takes over the caller's reference to the offscreen.
    UDrawPort(UView* view, UOffscreen* offscreen, URect* updateRect, int16 copyMode);
    // The whole desktop, on a screen of its own.
    explicit UDrawPort(UDesktop* desktop);
    // Directly on a device at an origin, clipped to nothing narrower than the device's clip.
    UDrawPort(UPhysicalDrawDevice* device, const FTypes::Point& origin);
    UDrawPort(const UDrawPort&) = delete;
    UDrawPort& operator=(const UDrawPort&) = delete;
    ~UDrawPort() override;

    void lineTo(const FTypes::Point& point) override;
    void moveTo(const FTypes::Point& point) override;
    // Scaled, without the origin: a relative move stays relative.
    void moveBy(const FTypes::Point& delta) override;
    // Maps the caller's coordinates in place.
    void drawLines(const int32* coordinates, int32 count) override;
    // Sets the window's background brush on the device and leaves it there.
    void eraseRect(const FTypes::Rect& rect) override;
    void frameRect(const FTypes::Rect& rect) override;
    void fillRect(const FTypes::Rect& rect) override;
    void fillRoundRect(const FTypes::Rect& rect, int32 radius) override;
    void blankRect(const FTypes::Rect& rect) override;
    void frameEllipse(const FTypes::Rect& rect) override;
    void fillEllipse(const FTypes::Rect& rect) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;
    void setPen(const UPen& pen) override;
    void setPenColor(int standardIndex) override;
    UPen& getPen() override;
    void setBrush(const UBrush& brush) override;
    UDrawDevice* setBrushColor(int standardIndex) override;
    UBrush& getBrush() override;
    // The size follows the vertical scale.
    void setFont(const UFont& font) override;
    UFont& getFont() override;
    void drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment = 1, int32 margin = 0) override;
    void drawString(const char* text, const FTypes::Point& point) override;
    void drawChar(char c, const FTypes::Point& point) override;
    int32 getStringWidth(const char* text) override;
    int32 getStringBounds(const char* text, FTypes::Rect& out) override;
    void getFontMetrics(UFontMetrics& out) override;
    void drawBitmap(UBitmap* bitmap, const FTypes::Point& point, int16 mode) override;
    bool drawBitmapRect(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, int16 mode) override;
    void scrollRect(const FTypes::Rect& rect, const FTypes::Point& delta) override;
    bool drawBitmapBlended(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, uint8 alpha,
                           int16 mode) override;
    void strokePath(UPathObject* path, bool build) override;
    void fillPath(UPathObject* path, bool build) override;
    void setShadow(const UShadow* shadow) override;
    // Intersected with visibleRect, then mapped.
    void setClipRect(const FTypes::Rect& rect) override;
    void getDeviceTransform(UTransform2D& out) override;
    void getClipRect(FTypes::Rect& out) override;

    virtual void useClientCoordinates();
    virtual void useFrameCoordinates();
    virtual UTransform2D& getTransform() { return transform; }
    virtual void scaleBy(const FTypes::Point& factors);
    virtual void getScale(UPoint& out) const;
    virtual bool prepareText();
    virtual bool prepareFill();
    // Starts again on the view's device: identity transform, client coordinates, the view's
    // visible rect as the clip.
    void reattach();

    UView* getView() const { return view; }
    UDrawDevice* getDevice() const { return device; }
    UPhysicalDrawDevice* getPhysicalDevice() const;

    // Where the port may draw, in port coordinates; callers drawing into a bitmap set it.
    URect visibleRect;

private:
    void attach();
    void beginDrawing(const UPoint& origin);
    FTypes::Rect map(const FTypes::Rect& rect) const;
    FTypes::Point map(const FTypes::Point& point) const;
    void mapPolygon(const UPolygon& polygon, UPolygon& out) const;

    UView* view = nullptr;
    bool inFrameCoordinates = false;
    bool drawsIntoOffscreen = false;
    URect savedClip;
    UTransform2D transform;
    UDrawDevice* device = nullptr;
    URect* updateRect = nullptr;
    int16 copyMode = 0;
};
