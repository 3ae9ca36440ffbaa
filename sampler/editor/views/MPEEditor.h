#pragma once

#include "framework/object/FString.h"
#include "sampler/dsp/EnvelopeGrid.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class COffscreenContext;
class IOffsetZoomControl;
class MultiPointEnvelope;

// How an envelope editor draws its curve, handles and guides.
struct EnvelopeColors {
    int32 lineWidth = 1;
    // 0 none, 1 numbered squares, 2 numbered circles, 3 small squares.
    int32 handleStyle = 1;
    bool shadow = true;
    // Segments coloured by attack, decay and release.
    bool phaseColors = false;
    CColor textColor{0, 0, 0, 255};
    CColor handleFill{50, 230, 230, 255};
    CColor handleFrame{255, 255, 0, 255};
    CColor selectedFrame{255, 0, 0, 255};
    CColor curveColor{0, 100, 200, 255};
    CColor shadowColor{150, 150, 250, 255};
    CColor guideColor{89, 149, 158, 255};
    CColor attackColor{255, 0, 0, 255};
    CColor decayColor{0, 255, 0, 255};
    CColor releaseColor{0, 0, 255, 255};
    CColor loopLineColor{0, 255, 0, 255};
    CColor loopFillColor{38, 55, 65, 255};
};

// The graphical editor of one multi-point envelope (not owned): the curve with numbered handles,
// the sustain plateau, loop markers, rulers or the tempo grid, and value boxes while a point is
// dragged. Every edit goes straight into the envelope; the listener hears each one with a change
// code that names what changed.
class MPEEditor : public CControl {
    CM_DECLARE_CLASS(MPEEditor, CControl)
public:
    enum Style : uint32 {
        kTimeRuler = 0x01,
        kPhaseLines = 0x02,
        kLevelScale = 0x04,
        kMultiSelect = 0x08,
        kHandlesWithFocus = 0x10,
    };
    enum ChangeCode : int32 {
        kGeneralChange = 0,
        kDragBegins = 1,
        kLoopStartMoved = 2,
        kLoopEndMoved = 3,
        kBendChanged = 4,
        kPoint1Time = 5,
        kPoint2Time = 6,
        kLastPointTime = 7,
        kSustainLevel = 8,
    };
    // Cursor indices of the frame.
    enum : int32 { kArrowCursor = 0, kResizeLeftRight = 5, kResizeUpDown = 6 };
    static constexpr int32 kMaxPoints = 32;

    MPEEditor(const CRect& size, CControlListener* listener, int32 tag, MultiPointEnvelope* envelope,
              CBitmap* background, uint32 style);
    ~MPEEditor() override;

    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return true; }
    bool mouseExited(const UPoint& where) override;
    void getToolTip(FString& out, const UPoint& where) override;
    bool hasToolTip() const override { return true; }

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    int32 onKeyDown(VstKeyCode& key) override;
    using CView::attached;
    using CView::removed;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    virtual void setEnvelope(MultiPointEnvelope* newEnvelope) { envelope = newEnvelope; }
    virtual MultiPointEnvelope* getEnvelope() const { return envelope; }
    // Both within 0..1 (NaN reads as 0).
    virtual void setZoom(double newZoom);
    virtual double getZoom() const { return zoom; }
    // In time units, not below 0.
    virtual void setOffset(double newOffset);
    virtual double getOffset() const { return offset; }
    // Pixels per time unit over the visible width: 1 over the visible time span.
    virtual double getZoomFactor();
    // The points of the time axis (of all envelopes shown).
    virtual int32 getPointCount();
    // The points of the envelope being drawn or edited.
    int32 ownPointCount() const;
    virtual int32 getSelectedPoint() const { return selectedPoint; }
    // count points before the selected one; the caller notifies.
    virtual void insertPoints(int32 count);
    virtual EnvelopeColors* getColors() { return &colors; }
    // A wheel-like step of the selected point's level or time.
    virtual bool stepSelectedPoint(float* distance);
    virtual CColor getPointColor(int32 index);
    virtual bool isPointSelected(int32 index);

    int32 getLeftInset() const { return (style & kLevelScale) ? 20 : margin; }
    int32 getBottomInset() const;
    double getPixelsPerUnit();
    // Sets the zoom so that a time unit is that many pixels wide.
    void setPixelsPerUnit(double pixels);
    // Zooms so that one step of a 1/d grid is the grid's minimum spacing.
    void setGridDenominator(int32 denominator);
    void updateGrid();
    void setZoomControl(IOffsetZoomControl* control) { zoomControl = control; }
    IOffsetZoomControl* getZoomControl() const { return zoomControl; }
    const CRect& getHandleRect(int32 index) const { return handleRects[index]; }
    const CRect& getLoopStartRect() const { return loopStartRect; }
    const CRect& getLoopEndRect() const { return loopEndRect; }
    // Moves point k + 1 by d while point k + 2 stays.
    void moveSegmentTime(int32 k, double d);
    // Puts point k + 1 on the nearest grid step by shortening point k.
    void snapToGrid(int32 k);
    // The level as the boxes show it: "%2.3f dB", or "-∞ dB" at 0 and below.
    static void formatLevel(char* text, size_t bytes, double level);

    double zoom = 0.55;
    double offset = 0.0;
    uint32 style;
    int32 sustainGap = 0;
    int32 selectedPoint = 0;
    int32 hoverPoint = -1;
    uint32 lastClickTime = 0;
    // A plain click waits for its second.
    bool clickArmed = false;
    int32 margin = 8;
    // Set just before the final notification of a click; the listener clears it.
    bool gestureEnded = false;
    EnvelopeColors colors;
    int32 keepFollowingPoints = 0;
    int32 changeCode = kGeneralChange;
    EnvelopeGrid grid;
    bool selection[kMaxPoints] = {};

    // The handle rectangles of the points, for the current zoom and offset.
    virtual void layoutPoints();
    // The number shown beside a handle: the bend in tenths, 0 for none.
    static int32 bendNumber(double bend);

protected:
    virtual void drawPointInfo(CDrawContext* context);
    virtual void drawCurve(CDrawContext* context, bool withHandles);
    virtual void trackPoints(CDrawContext* context, UPoint& where);
    virtual void drawSyncGrid(CDrawContext* context);
    virtual void drawGridLine(CDrawContext* context, int32 x, int32 index);
    virtual void drawPhaseLines(CDrawContext* context);
    virtual void drawTimeRuler(CDrawContext* context);
    virtual void drawLevelScale(CDrawContext* context);
    virtual void layoutLoopMarkers();
    virtual void drawLoopMarkers(CDrawContext* context);
    virtual void drawLoopRange(CDrawContext* context);
    virtual bool trackLoopMarkers(CDrawContext* context, UPoint& where);

    // The offscreen buffer, or a scratch one of the view's size while there is none.
    COffscreenContext* beginDrawing(COffscreenContext*& scratch);
    void endDrawing(CDrawContext* context, COffscreenContext* target, COffscreenContext* scratch);
    void notifyListener();
    void finalNotification();
    void sendToParent(const char* message);
    void setCursor(int32 index);
    void keyHandled();
    // The mouse in view coordinates.
    UPoint mouseInView(CDrawContext* context);
    int32 plotHeight();
    int32 plotRight() const { return size.getWidth() - margin; }
    double pointTime(int32 index);
    int32 zeroX();
    // y0 of the rulers.
    int32 rulerY();
    bool isSynced();
    bool hasLoop();
    void selectOnly(int32 index);
    void trackScrollZoom(CDrawContext* context, const UPoint& press);
    void trackBend(CDrawContext* context, const UPoint& press, int32 buttons);
    void trackPointDrag(CDrawContext* context, const UPoint& press, int32 index, int32 buttons);
    void insertPointAt(const UPoint& where);
    double timeAt(int32 x, bool afterSustain);

    CRect handleRects[kMaxPoints];
    CRect loopStartRect, loopEndRect;
    MultiPointEnvelope* envelope;
    COffscreenContext* offscreen = nullptr;
    IOffsetZoomControl* zoomControl = nullptr;
    FString toolTipText;
};
