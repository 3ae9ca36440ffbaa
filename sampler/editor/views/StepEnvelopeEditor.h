#pragma once

#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class COffscreenContext;
class StepEnvelope;

// The step envelope of a zone as a row of bars: painted with the mouse, ramps drawn across steps
// with Option, mirrored edits, and values snapped to twelve steps per half range.
class StepEnvelopeEditor : public CControl {
    CM_DECLARE_CLASS(StepEnvelopeEditor, CControl)
public:
    StepEnvelopeEditor(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background);
    ~StepEnvelopeEditor() override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    using CView::attached;
    using CView::removed;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    void setSnap(bool on);
    bool getSnap() const { return snap; }
    void setSteps(StepEnvelope* edited) { steps = edited; }
    StepEnvelope* getSteps() const { return steps; }
    // Rounds step i to the grid: twelfths unipolar, twenty-fourths bipolar.
    void snapStep(int32 index);

    // The steps shown: the envelope's count within 0..32.
    int32 getStepCount() const;
    // The step under a view x, within 0..count-1.
    int32 stepAt(int32 x) const;
    double columnWidth() const;
    // The top of a value's bar and the baseline, in view pixels.
    int32 valueY(double value) const;
    int32 baselineY() const;

    StepEnvelope* steps = nullptr;
    COffscreenContext* offscreen = nullptr;
    CColor barColor{127, 127, 127, 255};
    CColor lineColor{255, 255, 255, 255};
    int32 lineStart = -1;
    int32 lineEnd = -1;
    bool snap = false;
    bool rampDragging = false;

private:
    bool isUnipolar() const;
    double* level(int32 index) const;
    void writeStep(int32 index, double value);
    void tellChange();
    UPoint mouseInView(CDrawContext* context) const;
    void trackRamp(CDrawContext* context, const UPoint& press);
    void trackPaint(CDrawContext* context);
};
