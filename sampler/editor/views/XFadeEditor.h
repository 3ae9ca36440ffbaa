#pragma once

#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class COffscreenContext;
class XFadeEnvelope;

// The editor of a four-point crossfade curve over 0..127: drag the points (neighbours make way,
// the plateau stays flat) and bend the two fades; a value box while dragging and a label row.
class XFadeEditor : public CControl {
    CM_DECLARE_CLASS(XFadeEditor, CControl)
public:
    enum Style : int32 {
        kDisplayOnly = 0x01,
        kFixedEnds = 0x02,
        kNoLabels = 0x04,
    };
    struct Colors {
        CColor curveColor{90, 200, 234, 255};
        CColor gridColor{15, 70, 80, 255};
        CColor selectedColor{255, 0, 0, 255};
        CColor backgroundColor{0, 0, 0, 255};
        int32 fontId = 10;
    };

    XFadeEditor(const CRect& size, CControlListener* listener, int32 tag, XFadeEnvelope* envelope, CBitmap* background,
                int32 style);
    ~XFadeEditor() override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    using CView::attached;
    using CView::removed;
    bool attached(CView* parent) override { return true; }
    bool removed(CView* parent) override;

    void setEnvelope(XFadeEnvelope* edited) { envelope = edited; }
    XFadeEnvelope* getEnvelope() const { return envelope; }
    // Recomputes the handle rectangles (view coordinates).
    void layout();
    const CRect& getHandleRect(int32 index) const { return handleRects[index]; }
    // The value box's text of the point or fade being dragged.
    static void formatCurve(char* text, size_t bytes, float curve);

    CRect handleRects[4];
    Colors colors;
    XFadeEnvelope* envelope;
    COffscreenContext* offscreen = nullptr;
    int32 style;
    int32 margin = 5;
    int32 curveDrag = -1;
    int32 dragPoint = -1;
    int32 selectedPoint = 0;
    uint8 labelHeight;

private:
    int32 plotWidth() const;
    int32 plotHeight() const;
    int32 pointCount() const;
    void tell();
    UPoint mouseInView(CDrawContext* context) const;
    void trackCurve(CDrawContext* context, const UPoint& press, int32 buttons);
    void trackHandle(CDrawContext* context, const UPoint& press, int32 index);
};
