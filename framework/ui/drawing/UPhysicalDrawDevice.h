#pragma once

#include "framework/ui/drawing/UDrawDevice.h"

namespace plat {
class Context;
}
class UTextLayout;
class UView;

// The values last set on a context since its base graphics state was restored, so that
// repeated drawing repeats no platform call. One per window, shared by its screens; each
// offscreen owns one.
class UContextState {
public:
    UContextState() { reset(); }
    void reset();

    UColor fillColor;
    UColor strokeColor;
    int32 lineWidth = 0;
    bool antialias = false;
    const UShadow* shadow = nullptr;
    float fillAlpha = 1.f;
    float strokeAlpha = 1.f;
    URect clip;
};

// The draw device on a platform context: half-pixel strokes, a lazily applied clip, and state
// changes only where they differ from the context state. Screens and offscreens supply the
// context.
class UPhysicalDrawDevice : public UDrawDevice {
    CM_DECLARE_CLASS(UPhysicalDrawDevice, UDrawDevice)
public:
    static constexpr int32 kDefaultClip = 30000;

    UPhysicalDrawDevice();
    UPhysicalDrawDevice(const UPhysicalDrawDevice&) = delete;
    UPhysicalDrawDevice& operator=(const UPhysicalDrawDevice&) = delete;
    ~UPhysicalDrawDevice() override;

    void lineTo(const FTypes::Point& point) override;
    void moveTo(const FTypes::Point& point) override { penPosition = point; }
    void moveBy(const FTypes::Point& delta) override {
        penPosition.x += delta.x;
        penPosition.y += delta.y;
    }
    void drawLines(const int32* coordinates, int32 count) override;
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
    void setPen(const UPen& value) override { pen = value; }
    void setPenColor(int standardIndex) override;
    UPen& getPen() override { return pen; }
    void setBrush(const UBrush& value) override { brush = value; }
    UDrawDevice* setBrushColor(int standardIndex) override;
    UBrush& getBrush() override { return brush; }
    void setFont(const UFont& value) override;
    UFont& getFont() override { return font; }
    void drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment, int32 margin) override;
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
    void setShadow(const UShadow* value) override;
    void setClipRect(const FTypes::Rect& rect) override;
    void getDeviceTransform(UTransform2D& transform) override {}
    void getClipRect(FTypes::Rect& out) override { out = clip; }

    virtual bool prepareText();
    virtual bool prepareFill();
    virtual bool prepareStroke();
    virtual bool prepareErase();
    virtual bool prepareBitmap();
    virtual bool applyClip();
    virtual void reset();
    virtual plat::Context* getContext() { return context; }
    virtual UPhysicalDrawDevice* getPhysicalDevice() { return this; }
    virtual plat::Context* getNativeContext() { return context; }
    virtual void saveState();
    virtual void restoreState();
    virtual int32 minCoordinate();
    virtual int32 maxCoordinate();

    UContextState* getContextState() const { return contextState; }
    const UPoint& getPenPosition() const { return penPosition; }
    UView* getOwner() const { return owner; }
    const UShadow* getShadow() const { return shadow; }

    // Looks up the optional platform functions again (the start-up hook does it once).
    static void lookupOptionalFunctions();

protected:
    // Makes the context agree with the recorded antialiasing, then saves its base state: the
    // same drawing looks the same whatever was drawn before.
    void saveBaseState();

    plat::Context* context = nullptr;
    UView* owner = nullptr;
    UContextState* contextState = nullptr;

private:
    void applyShadow();
    void setFillColor(const UColor& color, float alpha);
    // Points the font's layout at the converted text; false when there is nothing to lay out.
    bool convertText(const char* text);

    // Used until a subclass supplies the state of its window or its own.
    UContextState ownState;
    UPoint penPosition;
    URect clip{-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip};
    UBrush brush;
    UPen pen;
    UFont font;
    UShadow* shadow = nullptr;
    bool fontChanged = true;
    UTextLayout* textLayout = nullptr;
};

// Fills a rect of a screen device with the theme's dialog background.
void fillThemeBackground(UPhysicalDrawDevice* device, const FTypes::Rect& rect);
