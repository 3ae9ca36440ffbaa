#pragma once

#include "sampler/editor/vstgui/CControl.h"

class CBitmap;

// A two-axis control with a position x, y in 0..1 and a second one x2, y2, drawn as a ball
// picked from a grid of frames stored as one vertical strip. In position mode the pointer places
// the ball, slowed to a third (a fifth with Shift); in rolling mode the ball spins while the
// pointer is held away from the centre. The owner may write x and y and mark the control dirty.
class CTrackBall : public CControl {
    CM_DECLARE_CLASS(CTrackBall, CControl)
public:
    CTrackBall(const CRect& size, CControlListener* listener, int32 tag, CBitmap* frames, int32 frameCount);
    ~CTrackBall() override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;
    // One reference is held on it.
    virtual void setHandleBitmap(CBitmap* bitmap);

    // The frame drawn for the present position.
    int32 currentFrame() const;

    double dx = 0.0, dy = 0.0;
    double x = 0.5, y = 0.5;
    double x2 = 0.5, y2 = 0.5;
    double gridSide = 0.0;
    CBitmap* frameBitmap = nullptr;
    int32 frameCount = 0;
    int32 frameHeight = 0;
    bool pinLeft = false, pinRight = false, pinTop = false, pinBottom = false;
    // Set while a change concerns the second position.
    bool secondary = false;
    bool positionMode = false;
    // x returns to 0.5 after each drag and wheel step.
    bool springX = false;

protected:
    void applyPins();
    void tell();
    // The buttons and modifier keys held now, as the context's bits.
    static int32 heldBits();
    void trackStep();

private:
    void trackPosition(CDrawContext* context, const UPoint& anchor, int32 bits);
    void roll(CDrawContext* context);
};

// A track ball drawn as a handle bitmap over a background bitmap, optionally kept inside a
// circle.
class CSmoothTrackBall : public CTrackBall {
    CM_DECLARE_CLASS(CSmoothTrackBall, CTrackBall)
public:
    CSmoothTrackBall(const CRect& size, CControlListener* listener, int32 tag, CBitmap* handle, CBitmap* back);

    using CView::draw;
    void draw(CDrawContext* context) override;
    // The handle's centre in the view's coordinates for the present position.
    UPoint handleCentre() const;

    int32 radius;
    bool circular = false;
};
