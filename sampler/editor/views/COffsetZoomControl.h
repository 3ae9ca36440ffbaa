#pragma once

#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class CBitmap;
class CDrawContext;
class UBitmapCollection;

// How a zoomable editor reads and sets its scroller's offset and zoom (both 0..1).
class IOffsetZoomControl {
public:
    virtual ~IOffsetZoomControl() = default;
    virtual float getOffset() = 0;
    virtual void setOffset(float offset) = 0;
    virtual float getZoom() = 0;
    virtual void setZoom(float zoom) = 0;
};

// A bevelled box; without a fill colour light grey.
void draw3DBox(CDrawContext* context, const CRect& rect, bool pressed, const CColor* fill = nullptr);

// A horizontal scroller whose handle position is the offset (the control value) and whose width
// follows the zoom (wider for less zoom), with a grip in the handle's middle that zooms when
// dragged vertically.
class COffsetZoomControl : public CControl, public IOffsetZoomControl {
    CM_DECLARE_CLASS(COffsetZoomControl, CControl)
public:
    enum : int32 { kNoPercentage = 0x800 };

    COffsetZoomControl(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background, CBitmap* grip,
                       int32 style);
    ~COffsetZoomControl() override;

    // Both tell the listener even when nothing changed.
    float getOffset() override { return value; }
    void setOffset(float offset) override;
    float getZoom() override { return zoom; }
    void setZoom(float newZoom) override;
    // The listener is not told.
    void setZoomQuietly(float newZoom);

    // In the parent's coordinates.
    CRect getHandleRect() const;
    CRect getGripRect() const;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;

    float zoom = 0.5f;
    float wheelStep = 0.03f;
    int32 style;
    float maxHandleFraction = 0.8f;
    CBitmap* gripBitmap = nullptr;
    CColor handleColour{127, 127, 127, 255};
    CColor gripColour{127, 127, 127, 255};
    CColor textColour{0, 0, 0, 255};

protected:
    void tell();
    // The grip's width and whether it comes from a bitmap.
    int32 gripWidth() const;
};

// The scroller drawn from a skin bitmap collection: 8 background, 9 handle body, 10 and 11 the
// handle's caps.
class CBitmapOffsetZoomControl : public COffsetZoomControl {
    CM_DECLARE_CLASS(CBitmapOffsetZoomControl, COffsetZoomControl)
public:
    CBitmapOffsetZoomControl(const CRect& size, CControlListener* listener, int32 tag, UBitmapCollection* bitmaps);
    ~CBitmapOffsetZoomControl() override;

    using COffsetZoomControl::draw;
    bool draw(const URect& updateRect) override;

    UBitmapCollection* bitmaps;
};
