#pragma once

#include "framework/foundation/FUnknown.h"

namespace FTypes {
struct Point;
struct Rect;
} // namespace FTypes

// The interfaces of the drawing surface offered to components (the host view), its drawing
// context and polygons. The operation order of each is the contract with separately built
// components; colours are packed 0xRRGGBB, rects (left, top, right, bottom) in the view's own
// coordinates. Drawing modes: 0 frame, 1 fill, 2 fill then frame; other values draw nothing.

class IPolygon : public FUnknown {
public:
    virtual void addPoint(const FTypes::Point* point) = 0;
    // The point count becomes 0; the bounds stay.
    virtual void clear() = 0;
    static constexpr FUID iid{0x5C208435, 0xB7864DC6, 0xBD23ED67, 0x324F04E1};

protected:
    ~IPolygon() = default;
};

class IDrawContext : public FUnknown {
public:
    virtual void setPen(int32 color, int32 width, float alpha) = 0;
    virtual void setBrush(int32 color, float alpha) = 0;
    // Null or empty name: the current font; an unknown name: the default font.
    virtual void setFont(const char* name, int32 size, int32 style, float scale) = 0;
    // A font object (from IScheme::getFont); anything else is ignored.
    virtual void setFontObject(FUnknown* font) = 0;
    virtual void setTextColor(int32 color) = 0;
    virtual void drawLine(const FTypes::Point* from, const FTypes::Point* to) = 0;
    virtual void drawRect(const FTypes::Rect* rect, int32 mode) = 0;
    virtual void drawEllipse(const FTypes::Rect* rect, int32 mode) = 0;
    virtual void drawPolygon(IPolygon* polygon, int32 mode) = 0;
    virtual void drawPolyline(IPolygon* polygon) = 0;
    virtual void drawString(const char* text, const FTypes::Rect* rect, int32 alignment, int32 margin) = 0;
    virtual void getStringWidth(const char* text, int32* width) = 0;
    virtual void drawBitmapAt(FUnknown* bitmap, const FTypes::Point* where) = 0;
    virtual void setClipRect(const FTypes::Rect* rect) = 0;
    virtual void getClipRect(FTypes::Rect* rect) = 0;
    virtual void drawBitmapRect(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination) = 0;
    virtual void scrollRect(const FTypes::Rect* rect, const FTypes::Point* delta) = 0;
    // Alpha 0-255 (the low 8 bits count).
    virtual void drawBitmap(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination,
                            int32 alpha) = 0;
    static constexpr FUID iid{0x16F6C1B5, 0x6D8948E9, 0xAAF45D33, 0xB5EE82F2};

protected:
    ~IDrawContext() = default;
};

// Named colours, metrics and fonts of the current scheme: 0 found, 1 not.
class IScheme : public FUnknown {
public:
    virtual int32 getColor(const char* name, int32* color) = 0;
    virtual int32 getMetric(const char* name, int32* metric) = 0;
    // No reference is added to the font.
    virtual int32 getFont(const char* name, FUnknown** font) = 0;
    static constexpr FUID iid{0xA142ACAC, 0xFCE644C3, 0x9771DD29, 0x5901F67F};

protected:
    ~IScheme() = default;
};

class IHostView : public FUnknown {
public:
    // The object that draws into the view and takes its events (one reference kept); null: none.
    virtual void setClient(FUnknown* client) = 0;
    // Null: the whole view.
    virtual void invalidate(const FTypes::Rect* rect) = 0;
    // Invalidates and paints at once.
    virtual void redraw(const FTypes::Rect* rect) = 0;
    // 0x1 left, 0x2 middle, 0x4 right.
    virtual void getMouseButtons(int32* buttons) = 0;
    virtual void getMousePosition(int32* x, int32* y) = 0;
    // No reference is added.
    virtual void getScheme(IScheme** scheme) = 0;
    static constexpr FUID iid{0xFE89F65F, 0xC2784099, 0xAD9C9424, 0xA61BC938};

protected:
    ~IHostView() = default;
};

class IHostView2 : public FUnknown {
public:
    virtual int32 localToWindow(FTypes::Point* point) = 0;
    virtual int32 localToGlobal(FTypes::Point* point) = 0;
    static constexpr FUID iid{0xD47F0778, 0x0AAA4C74, 0x897CA808, 0xAC43B590};

protected:
    ~IHostView2() = default;
};

// What the host view calls on its client, after the client's FUnknown operations.
class IHostViewClient : public FUnknown {
public:
    virtual void draw(IDrawContext* context, const FTypes::Rect* updateRect) = 0;
    // Modifiers 1 Shift, 2 Option, 4 Command, 8 Control; 0 = handled.
    virtual int32 onMouseDown(int32 x, int32 y, int32 modifiers) = 0;

protected:
    ~IHostViewClient() = default;
};
