/*
 * Shows the levels of a step envelope as a row of bars and lets the mouse draw them, either
 * freehand or as a straight ramp. A press runs a loop that polls the mouse until the left button
 * is released; levels are written straight into the envelope through one clamping and snapping
 * method, and the listener is told after each batch. Drawing goes to an offscreen buffer that is
 * then copied to the view. Levels run from 0 to 1, with 0.5 as the centre line unless the envelope
 * is unipolar.
 */
#include "sampler/editor/views/StepEnvelopeEditor.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CColor kBlack{0, 0, 0, 255};
constexpr CColor kWhite{255, 255, 255, 255};

} // namespace

StepEnvelopeEditor::StepEnvelopeEditor(const CRect& rect, CControlListener* changeListener, int32 controlTag,
                                       CBitmap* bitmap)
    : CControl(rect, changeListener, controlTag, bitmap) {}

StepEnvelopeEditor::~StepEnvelopeEditor() {
    if (offscreen) offscreen->release();
}

bool StepEnvelopeEditor::attached(CView*) {
    if (!offscreen && size.getWidth() > 0 && size.getHeight() > 0)
        offscreen = new COffscreenContext(nullptr, size.getWidth(), size.getHeight(), kBlack);
    return true;
}

// The pointer is cleared after the release, so the destructor does not release the buffer again
// and a later attach makes a new one.
bool StepEnvelopeEditor::removed(CView*) {
    if (offscreen) offscreen->release();
    offscreen = nullptr;
    return true;
}

void StepEnvelopeEditor::setSnap(bool on) {
    if (on == snap) return;
    snap = on;
    setDirty(true);
}

// Zero stands for no envelope as well as for an empty one; drawing and mouse handling both do
// nothing then. The upper clamp keeps indices within kMaxSteps.
int32 StepEnvelopeEditor::getStepCount() const {
    return steps ? std::clamp(steps->getStepCount(), 0, int(StepEnvelope::kMaxSteps)) : 0;
}

bool StepEnvelopeEditor::isUnipolar() const {
    return steps && (steps->getFlags() & StepEnvelope::kUnipolar);
}

// Points at the stored level, so writing through it edits the envelope. Null outside the current
// steps, which callers must test unless they have checked the index.
double* StepEnvelopeEditor::level(int32 index) const {
    return steps && index >= 0 && index < getStepCount() ? steps->getLevel(index) : nullptr;
}

double StepEnvelopeEditor::columnWidth() const {
    const int32 count = getStepCount();
    // In floating point: a view narrower than its step count still has columns.
    return count > 0 ? double(size.getWidth()) / count : 0.0;
}

// Positions outside the view land on the nearest end step. With 16 steps over 160 pixels, x 37
// gives step 3, x -5 gives 0 and x 200 gives 15.
int32 StepEnvelopeEditor::stepAt(int32 x) const {
    const int32 count = getStepCount();
    const double column = columnWidth();
    if (count <= 0 || !(column > 0.0)) return 0;
    return std::clamp(int32(std::floor(x / column)), int32(0), count - 1);
}

int32 StepEnvelopeEditor::baselineY() const {
    const int32 height = size.getHeight();
    return isUnipolar() ? height : (height - 1) / 2;
}

// At height 100 a bipolar 1.0 maps to row 0, 0.5 to the base line at 49 and 0.0 to 98. Unipolar,
// 0.25 maps to row 75.
int32 StepEnvelopeEditor::valueY(double value) const {
    const int32 height = size.getHeight();
    const double v = clamp01(value);
    if (isUnipolar()) return roundToPixel((1.0 - v) * height);
    return baselineY() - roundToPixel((2.0 * v - 1.0) * (height / 2.0 - 1.0));
}

void StepEnvelopeEditor::snapStep(int32 index) {
    double* value = level(index);
    if (!value) return;
    // The bipolar range has 12 steps on either side of the centre, so 0.5 stays exactly 0.5. A
    // level of 0.3 becomes 7/24 there, but 4/12 when unipolar.
    const double q = isUnipolar() ? 12.0 : 24.0;
    *value = std::trunc(clamp01(*value) * q + 0.5) / q;
}

// An index outside the steps is ignored. Clamping comes first, so what is stored stays within 0 to
// 1 with or without snapping.
void StepEnvelopeEditor::writeStep(int32 index, double value) {
    double* target = level(index);
    if (!target) return;
    *target = clamp01(value);
    if (snap) snapStep(index);
}

void StepEnvelopeEditor::tellChange() {
    setDirty(true);
    if (listener) listener->valueChanged(this);
}

void StepEnvelopeEditor::draw(CDrawContext* context) {
    const int32 width = size.getWidth(), height = size.getHeight();
    COffscreenContext* scratch = nullptr;
    COffscreenContext* target = nullptr;
    if (width > 0 && height > 0) {
        if (offscreen) {
            UBitmap* bitmap = offscreen->getBitmap();
            // The buffer must match the view, so it is replaced after a resize.
            if (!bitmap || bitmap->getWidth() != width || bitmap->getHeight() != height) {
                offscreen->release();
                offscreen = new COffscreenContext(nullptr, width, height, kBlack);
            }
            target = offscreen;
        } else {
            // Before the view is attached there is no lasting buffer; this one lives for a single
            // draw and is released at the end.
            target = scratch = new COffscreenContext(nullptr, width, height, kBlack);
        }
    }
    // Cleared before the early return, so a view without area does not stay dirty.
    setDirty(false);
    if (!target) return;
    const CRect all(0, 0, width, height);
    if (background) {
        background->draw(target, all, getBackOffset());
    } else {
        target->setFillColor(kBlack);
        target->fillRect(all);
    }
    const int32 count = getStepCount();
    if (count > 0) {
        const bool unipolar = isUnipolar();
        if (snap) {
            target->setFrameColor(lineColor);
            target->setLineWidth(1);
            target->setLineStyle(1);
            if (unipolar) {
                for (int32 i = 0; i <= 12; ++i) {
                    const int32 y = roundToPixel(i * height / 12.0);
                    drawLine(target, 0, y, width, y);
                }
            } else {
                // Stops at 11 because the twelfth line would fall on the centre, which the next
                // loop draws first. At height 100 these lines run from 0 to 45 and the lower ones
                // from 49 to 98.
                for (int32 i = 0; i < 12; ++i) {
                    const int32 y = roundToPixel(i * (height - 2) / 24.0);
                    drawLine(target, 0, y, width, y);
                }
                for (int32 i = 0; i <= 12; ++i) {
                    const int32 y = height / 2 - 1 + roundToPixel(i * (height - 2) / 24.0);
                    drawLine(target, 0, y, width, y);
                }
            }
            target->setLineStyle(0);
        }
        const double column = columnWidth();
        const int32 base = baselineY();
        target->setFillColor(barColor);
        for (int32 i = 0; i < count; ++i) {
            // Both edges are rounded from the exact column position, so rounding errors do not add
            // up: three steps over 100 pixels begin at 0, 33 and 67 and the last ends at 100.
            const int32 left = roundToPixel(i * column);
            int32 right = roundToPixel((i + 1) * column);
            // A pixel between columns wide enough to spare it.
            if (right - left >= 3) right -= 1;
            const int32 y = valueY(*level(i));
            // A level on the base line has a bar of no height.
            if (y == base) continue;
            target->fillRect(CRect(left, std::min(y, base), right, std::max(y, base)));
        }
        target->setFrameColor(lineColor);
        target->setLineWidth(1);
        target->setLineStyle(snap ? 0 : 1);
        // The unipolar base equals the height, one row below the view, so its line is drawn on the
        // last visible row.
        const int32 baseLine = unipolar ? height - 1 : base;
        drawLine(target, 0, baseLine, width, baseLine);
        target->setLineStyle(0);
        // The range checks matter because level() returns null outside the steps and is
        // dereferenced here.
        if (rampDragging && lineStart >= 0 && lineEnd >= 0 && lineStart < count && lineEnd < count) {
            target->setFrameColor(kWhite);
            drawLine(target, roundToPixel((lineStart + 0.5) * column), valueY(*level(lineStart)),
                     roundToPixel((lineEnd + 0.5) * column), valueY(*level(lineEnd)));
        }
    }
    if (context && context != target) target->copyFrom(context, size, UPoint(0, 0));
    if (scratch) scratch->release();
}

UPoint StepEnvelopeEditor::mouseInView(CDrawContext* context) const {
    UPoint at;
    context->getMouseLocation(at);
    return UPoint(at.x - size.left, at.y - size.top);
}

namespace {

// Asked anew on each pass of the tracking loops, so a modifier pressed or released during a drag
// takes effect at once.
int32 heldModifiers() {
    UController* controller = UController::getController();
    return controller ? controller->updateModifiers() : 0;
}

} // namespace

void StepEnvelopeEditor::mouse(CDrawContext* context, UPoint& where) {
    if (!context || getStepCount() <= 0 || size.getHeight() <= 0) return;
    const UPoint press(where.x - size.left, where.y - size.top);
    // Alt is tested at the press only, so the kind of gesture stays fixed until the button is
    // released.
    if (context->getMouseButtons() & CDrawContext::kAlt)
        trackRamp(context, press);
    else
        trackPaint(context);
}

void StepEnvelopeEditor::trackRamp(CDrawContext* context, const UPoint& press) {
    const int32 count = getStepCount();
    const double height = size.getHeight();
    rampDragging = true;
    lineStart = stepAt(press.x);
    const double vStart = clamp01(1.0 - press.y / height);
    // Values that no real step or level can equal, so the first pass is always handled.
    int32 lastStep = -1;
    double lastValue = -1.0;
    while (leftButtonHeld()) {
        const UPoint at = mouseInView(context);
        const int32 current = stepAt(at.x);
        const double v = clamp01(1.0 - at.y / height);
        if (current != lastStep || v != lastValue) {
            lastStep = current;
            lastValue = v;
            const bool mirror = (heldModifiers() & UKeyCode::kShift) != 0;
            const int32 lo = std::min(current, lineStart), hi = std::max(current, lineStart);
            // A ramp needs two different steps; within the starting column nothing is written,
            // which also avoids dividing by zero in the slope.
            if (lo != hi) {
                // Starting at step 2 with 0.2 and standing on step 6 with 0.6, the slope is 0.1
                // and step 4 gets 0.4. Dragging to the left works as well, since both differences
                // change sign. Steps that an earlier pass covered keep their levels when the ramp
                // gets shorter.
                const double slope = (v - vStart) / double(current - lineStart);
                for (int32 k = lo; k <= hi; ++k) {
                    const double value = vStart + slope * (k - lineStart);
                    writeStep(k, value);
                    // Mirrors about the middle of the row: of 16 steps, step 3 is paired with step
                    // 12.
                    if (mirror) writeStep(count - 1 - k, value);
                }
            }
            lineEnd = current;
            tellChange();
        }
        trackingStep(this);
    }
    // Needs another redraw, since the guide line is drawn only while this flag is set.
    rampDragging = false;
    setDirty(true);
}

void StepEnvelopeEditor::trackPaint(CDrawContext* context) {
    const int32 count = getStepCount();
    const int32 width = size.getWidth();
    const double height = size.getHeight();
    while (leftButtonHeld()) {
        const UPoint at = mouseInView(context);
        // Leaving the view sideways pauses painting without ending the gesture, while leaving it
        // above or below holds the level at 1 or 0.
        if (at.x >= 0 && at.x < width) {
            const int32 modifiers = heldModifiers();
            // Command resets to 0.5 whatever the height of the mouse, which is the centre line of
            // a bipolar envelope.
            const double v = (modifiers & UKeyCode::kCommand) ? 0.5 : clamp01(1.0 - at.y / height);
            const int32 i = stepAt(at.x);
            if (*level(i) != v) {
                // Shift fills the whole row and takes precedence over Option, which mirrors the
                // painted step. With an odd count the middle step is its own mirror.
                if (modifiers & UKeyCode::kShift) {
                    for (int32 k = 0; k < count; ++k)
                        writeStep(k, v);
                } else {
                    writeStep(i, v);
                    if (modifiers & UKeyCode::kOption) writeStep(count - 1 - i, v);
                }
                tellChange();
            }
        }
        trackingStep(this);
    }
}
