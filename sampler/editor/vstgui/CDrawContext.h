#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CRect.h"

class UBitmap;
class UDrawDevice;
class UOffscreen;
class UPhysicalDrawDevice;
class UView;

// The VST-style drawing interface over the toolkit's draw ports: pen, fill and font colours with
// alpha, line style and width, the numbered fonts, shapes, points and strings, and the mouse. A
// context made for a view draws in the coordinates of the view's parent (those of its size).
class CDrawContext : public CmObject {
    CM_DECLARE_CLASS(CDrawContext, CmObject)
public:
    // Mouse button bits, with the modifier keys held.
    enum : int32 { kLButton = 1, kMButton = 2, kRButton = 4, kShift = 8, kApple = 16, kAlt = 32, kControl = 64 };
    // The font the views select before every draw, mouse and wheel call.
    enum : int32 { kNormalFont = 9 };

    // Without a view the context has no port and serves only its mouse queries.
    explicit CDrawContext(UView* view);
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;
    ~CDrawContext() override;

    // The physical device drawn into, or null.
    UPhysicalDrawDevice* getDrawDevice() const;
    UDrawDevice* getPort() const { return port; }
    UView* getView() const { return view; }

    void polyLine(const UPoint* points, int32 count);
    void fillPolygon(const UPoint* points, int32 count);
    // Both take the corners in either order.
    void drawRect(const CRect& rect);
    void fillRect(const CRect& rect);
    void drawEllipse(const CRect& rect);
    void fillEllipse(const CRect& rect);
    void drawPoint(const UPoint& point, CColor color);
    CColor getPoint(const UPoint& point) const { return {0, 0, 0, 255}; }
    void floodFill(const UPoint& point) {}

    // 1 dashed, 0 solid.
    void setLineStyle(int32 style);
    int32 getLineStyle() const;
    void setLineWidth(int32 width);
    int32 getLineWidth() const;
    void setDrawMode(int32 mode);
    int32 getDrawMode() const;
    void setFillColor(CColor color);
    CColor getFillColor() const;
    void setFrameColor(CColor color);
    CColor getFrameColor() const;
    void setFontColor(CColor color);
    CColor getFontColor() const;
    // A font of the font table (a size of 0 takes its default size); another id keeps the face
    // and, with size 0, the size.
    void setFont(int32 fontId, int32 size = 0, int32 style = 0);
    int32 getFontId() const { return fontId; }
    void drawString(const char* text, const CRect& rect, int16 fillBackground = 0, int32 alignment = 1);
    // The port's clip rectangle on its device.
    void applyClip();

    int32 getMouseButtons() const;
    // The bits of the toolkit's buttons (1 left, 2 middle, 4 right) with its modifier keys.
    static int32 buttonBits(int32 buttons, int32 modifiers);
    // With a view, the mouse in the parent's coordinates; else the global position.
    void getMouseLocation(UPoint& point) const;
    bool waitDoubleClick() const;
    bool waitDrag() const;

    // The row of the font table, or null.
    struct FontEntry {
        int32 id;
        const char* name;
        int32 size;
    };
    static const FontEntry* findFontEntry(int32 fontId);

protected:
    CDrawContext() = default;

    UPoint penLocation;
    UPoint offset;
    UDrawDevice* port = nullptr;
    UView* view = nullptr;
    int32 fontId = 0;
};

// A context that draws into a bitmap of its own and copies it into another context.
class COffscreenContext : public CDrawContext {
    CM_DECLARE_CLASS(COffscreenContext, CDrawContext)
public:
    COffscreenContext(CDrawContext* unused, int32 width, int32 height, CColor background);
    ~COffscreenContext() override;

    // Draws the bitmap, from the source offset on, into the destination rectangle of the other
    // context; drawing here may go on afterwards, with the device's default pen, brush and font.
    void copyFrom(CDrawContext* destination, const CRect& destinationRect, const UPoint& sourceOffset);
    UBitmap* getBitmap() const { return bitmap; }

private:
    UBitmap* bitmap = nullptr;
};
