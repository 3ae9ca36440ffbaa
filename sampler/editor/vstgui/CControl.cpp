/*
 * Holds a control's value in its range, keeps its background bitmap referenced and runs event
 * steps while the control is inside a frame.
 */
#include "sampler/editor/vstgui/CControl.h"

#include "framework/ui/application/UController.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CFrame.h"

CControl::CControl(const CRect& size, CControlListener* changeListener, int32 controlTag, CBitmap* bitmap)
    : CView(size), listener(changeListener), tag(controlTag) {
    setBackground(bitmap);
}

CControl::~CControl() {
    setBackground(nullptr);
}

void CControl::doIdleStuff() {
    if (findParentOfClass(CFrame::kClassName))
        if (UController* controller = UController::getController()) controller->pumpEvents();
}

void CControl::bounceValue() {
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

void CControl::setBackground(CBitmap* bitmap) {
    // Add before release: setting the same bitmap again could otherwise destroy it in between.
    if (bitmap) bitmap->addRef();
    if (background) background->release();
    background = bitmap;
}
