/*
 * Paints a crossfade envelope as a curve with handles and lets the mouse edit it in place.
 * Painting and mouse handling both recompute the handle rectangles from the envelope first, so
 * they agree on where a point sits. A press on a handle starts a loop that moves the point, and a
 * press between the two points of a fade starts one that bends it. These loops write to the
 * envelope and then notify the listener, while the drag indices tell the painter which value box
 * to show.
 */
#include "sampler/editor/views/XFadeEditor.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Curves from chunks or presets may be anything: NaN shows as straight.
float shownCurve(float curve) {
    // Only NaN differs from itself. Infinities pass through, and the limits in formatCurve catch
    // them.
    return curve == curve ? curve : 0.f;
}

} // namespace

// The envelope is borrowed: the destructor does not release it. The label row takes 13 pixels from
// the plot unless the style is display-only or has no labels.
XFadeEditor::XFadeEditor(const CRect& rect, CControlListener* changeListener, int32 controlTag, XFadeEnvelope* edited,
                         CBitmap* bitmap, int32 editorStyle)
    : CControl(rect, changeListener, controlTag, bitmap), envelope(edited), style(editorStyle),
      labelHeight((editorStyle & (kDisplayOnly | kNoLabels)) ? 0 : 13) {}

XFadeEditor::~XFadeEditor() {
    if (offscreen) offscreen->release();
}

bool XFadeEditor::removed(CView*) {
    if (offscreen) offscreen->release();
    // Cleared so that the destructor does not release it a second time.
    offscreen = nullptr;
    return true;
}

int32 XFadeEditor::plotWidth() const {
    // At least 1, because trackHandle divides by the plot's width and height.
    return std::max(size.getWidth() - 2 * margin, int32(1));
}

int32 XFadeEditor::plotHeight() const {
    return std::max(size.getHeight() - 2 * margin - labelHeight, int32(1));
}

int32 XFadeEditor::pointCount() const {
    return envelope ? std::clamp(envelope->getPointCount(), 0, int(XFadeEnvelope::kMaxPoints)) : 0;
}

// The plot starts one margin inside the view, so a rectangle's left and top equal the point's
// offset within the plot, and its centre lies one margin further. With a margin of 5 and a plot
// 190 wide, a point at half of kMaxPosition gives x = 95, a rectangle from 95 to 105 and a centre
// at 100. Level is flipped because y grows downwards.
void XFadeEditor::layout() {
    const int32 w = plotWidth(), h = plotHeight();
    for (int32 i = 0; i < 4; ++i) {
        const double position = envelope ? envelope->getPosition(i) : 0;
        const double level = envelope ? envelope->getLevel(i) : 0;
        const int32 x = roundToPixel(position / XFadeEnvelope::kMaxPosition * w);
        const int32 y = roundToPixel((1.0 - level / XFadeEnvelope::kMaxLevel) * h);
        handleRects[i] = CRect(x, y, x + 2 * margin, y + 2 * margin);
    }
}

void XFadeEditor::formatCurve(char* text, size_t bytes, float curve) {
    const double shown = double(shownCurve(curve)) * 10.0;
    if (shown >= 10.0)
        std::snprintf(text, bytes, "10");
    else if (shown <= -10.0)
        std::snprintf(text, bytes, "-10");
    else
        std::snprintf(text, bytes, "%.1f", shown);
}

void XFadeEditor::draw(CDrawContext* context) {
    const int32 width = size.getWidth(), height = size.getHeight();
    setDirty(false);
    if (width <= 0 || height <= 0) return;
    // The view's own coordinates, copied to the context in one piece.
    auto* target = new COffscreenContext(nullptr, width, height, colors.backgroundColor);
    const CRect all(0, 0, width, height);
    if (background) {
        background->draw(target, all, getBackOffset());
    } else {
        target->setFillColor(colors.backgroundColor);
        target->fillRect(all);
    }
    const int32 count = pointCount();
    if (envelope && count > 0) {
        layout();
        const int32 w = plotWidth(), h = plotHeight(), m = margin;
        target->setFrameColor(colors.gridColor);
        target->setLineWidth(1);
        target->drawRect(CRect(m, m, m + w, m + h));
        for (int32 k = 1; k <= 3; ++k) {
            const int32 y = m + h - int32(h * k / 4.0);
            drawLine(target, m, y, m + w, y);
            const int32 x = m + w - int32(w * k / 4.0);
            drawLine(target, x, m, x, m + h);
        }
        drawLine(target, m, m + h, m + w, m);

        target->setFrameColor(colors.curveColor);
        target->setLineWidth(2);
        setAntialias(target, true);
        auto centre = [&](int32 i) { return UPoint(handleRects[i].left + m, handleRects[i].top + m); };
        // Carries the first point's level to the left edge of the plot; the line after the loop
        // does the same for the last point on the right.
        drawLine(target, m, centre(0).y, centre(0).x, centre(0).y);
        for (int32 i = 1; i < count; ++i) {
            const UPoint start = centre(i - 1), end = centre(i);
            if (start.x < 0 && end.x < 0) continue;
            // Segment 1 joins points 0 and 1, segment 3 joins points 2 and 3. Segment 2 is the
            // plateau and is drawn straight.
            const bool fade = i == 1 || i == 3;
            const float curve = shownCurve(i == 1 ? envelope->getCurveIn() : envelope->getCurveOut());
            const int32 n = handleRects[i].left - handleRects[i - 1].left;
            // Unbent, flat or tiny fades become a single line. The test n > 1 also keeps the
            // divisor n - 1 below from being zero.
            if (fade && curve != 0.f && std::abs(end.x - start.x) > 3 && std::abs(end.y - start.y) > 3 && n > 1) {
                UPoint previous = start;
                for (int32 k = 0; k < n; ++k) {
                    // One step for each pixel column, with the phase reaching both ends: for n = 5
                    // it is 0, 0.25, 0.5, 0.75 and 1.
                    const int32 value = envelope->curveValue(i == 1, float(k) / float(n - 1));
                    const UPoint next(handleRects[i - 1].left + m + k,
                                      m + roundToPixel((1.0 - double(value) / XFadeEnvelope::kMaxLevel) * h));
                    drawLine(target, previous.x, previous.y, next.x, next.y);
                    previous = next;
                }
            } else {
                drawLine(target, start.x, start.y, end.x, end.y);
            }
        }
        const UPoint last = centre(count - 1);
        drawLine(target, last.x, last.y, m + w, last.y);
        setAntialias(target, false);

        target->setLineWidth(1);
        const int32 inset = (style & kDisplayOnly) ? 2 : 1;
        for (int32 i = 0; i < count; ++i) {
            const CRect& r = handleRects[i];
            const CRect box(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
            target->setFillColor(colors.backgroundColor);
            // Filled before framing so that the curve does not show through the handle.
            target->fillRect(box);
            const bool selected = i == selectedPoint && !(style & kDisplayOnly);
            target->setFrameColor(selected ? colors.selectedColor : colors.curveColor);
            target->drawRect(box);
        }

        char text[48];
        if (!(style & kDisplayOnly) && (dragPoint >= 0 || curveDrag >= 0)) {
            // While a fade is bent, the box hangs on the point where that fade begins: curveDrag
            // is 0 or 2, the index of that point.
            const int32 anchor = dragPoint >= 0 ? std::min(dragPoint, count - 1) : std::min(curveDrag, count - 1);
            int32 boxWidth = 23;
            if (dragPoint >= 0) {
                std::snprintf(text, sizeof text, "%d - %d", envelope->getLevel(dragPoint) / 512,
                              envelope->getPosition(dragPoint));
                boxWidth = 56;
            } else {
                formatCurve(text, sizeof text, curveDrag == 0 ? envelope->getCurveIn() : envelope->getCurveOut());
            }
            const CRect& r = handleRects[anchor];
            CRect box(r.right, r.top, r.right + boxWidth, r.bottom);
            // Goes to the handle's left when the right side has no room: in a view 200 wide, a
            // handle from 170 to 180 would need space up to 236, so the box runs from 114 to 170.
            if (box.right > width) box = CRect(r.left - boxWidth, r.top, r.left, r.bottom);
            // Without a label row, a handle at level 0 ends at the view's height; one pixel up
            // keeps the box's lower edge inside.
            if (box.bottom >= height) {
                box.top -= 1;
                box.bottom -= 1;
            }
            target->setFont(colors.fontId);
            target->setFontColor(colors.curveColor);
            CColor fill = colors.backgroundColor;
            fill.alpha = 180;
            target->setFillColor(fill);
            target->setFrameColor(colors.curveColor);
            target->fillRect(box);
            target->drawRect(box);
            target->drawString(text, box, 0, 0);
        }
        if (!(style & (kDisplayOnly | kNoLabels)) && labelHeight > 0) {
            target->setFont(colors.fontId);
            target->setFontColor(colors.curveColor);
            const int32 cell = width / count;
            for (int32 i = 0; i < count; ++i) {
                // Points 0 and 2 begin the fades, so their labels also carry the bend, on the
                // value box's scale of -10 to 10.
                if (i == 0 || i == 2)
                    std::snprintf(text, sizeof text, "%d (%.1f)", envelope->getPosition(i),
                                  double(shownCurve(i == 0 ? envelope->getCurveIn() : envelope->getCurveOut())) * 10.0);
                else
                    std::snprintf(text, sizeof text, "%d", envelope->getPosition(i));
                target->drawString(text, CRect(i * cell, height - labelHeight, (i + 1) * cell, height), 0, 0);
            }
        }
    }
    if (context) target->copyFrom(context, size, UPoint(0, 0));
    target->release();
}

// Called after the envelope has been written, so the listener can read the new values from it.
void XFadeEditor::tell() {
    setDirty(true);
    if (listener) listener->valueChanged(this);
}

UPoint XFadeEditor::mouseInView(CDrawContext* context) const {
    UPoint at;
    context->getMouseLocation(at);
    return UPoint(at.x - size.left, at.y - size.top);
}

void XFadeEditor::mouse(CDrawContext* context, UPoint& where) {
    // The tracking code indexes points 0 to 3, so an envelope with fewer is not editable.
    if (!context || !getMouseEnabled() || (style & kDisplayOnly) || !envelope || pointCount() < 4) return;
    const UPoint press(where.x - size.left, where.y - size.top);
    layout();
    const int32 buttons = context->getMouseButtons();
    // Runs backwards because later handles are painted over earlier ones: where two overlap, the
    // press takes the upper one.
    for (int32 i = pointCount() - 1; i >= 0; --i)
        if (handleRects[i].pointInside(press)) {
            trackHandle(context, press, i);
            return;
        }
    trackCurve(context, press, buttons);
}

// Only the column of the press counts, not its height: between the left edges of handles 0 and 1
// it bends the fade in, between 2 and 3 the fade out, and elsewhere it does nothing. The modifiers
// are those held at the press; changing them during the drag has no effect.
void XFadeEditor::trackCurve(CDrawContext* context, const UPoint& press, int32 buttons) {
    if (press.x > handleRects[0].left && press.x < handleRects[1].left)
        curveDrag = 0;
    else if (press.x > handleRects[2].left && press.x < handleRects[3].left)
        curveDrag = 2;
    else
        return;
    const bool fadeIn = curveDrag == 0;
    auto setCurve = [&](float curve) {
        if (fadeIn)
            envelope->setCurveIn(curve);
        else
            envelope->setCurveOut(curve);
    };
    if (buttons & CDrawContext::kApple) {
        setCurve(0.f);
        // Reset before tell, so that a repaint shows no value box for this click.
        curveDrag = -1;
        tell();
        return;
    }
    // Every move is measured from the press and this starting bend, not from the last step, so
    // rounding does not build up.
    const float c0 = shownCurve(fadeIn ? envelope->getCurveIn() : envelope->getCurveOut());
    // On a falling fade moving up raises the bend, otherwise moving down does; moving right raises
    // it on both.
    const bool falling = handleRects[curveDrag + 1].top > handleRects[curveDrag].top;
    double scale = std::max(size.getHeight() / 2.0, 1.0);
    if (buttons & CDrawContext::kShift) scale *= 2.0;
    UPoint last = press;
    while (heldMouseButtons() & CDrawContext::kLButton) {
        const UPoint at = mouseInView(context);
        if (at.x != last.x || at.y != last.y) {
            last = at;
            const int32 dx = at.x - press.x;
            const int32 dy = falling ? press.y - at.y : at.y - press.y;
            // In a view 100 high the scale is 50: 10 pixels right and 10 in the raising direction
            // make 10 steps, which add 0.2, or 0.1 with Shift.
            const double steps = std::floor((dx + dy) / 2.0);
            setCurve(float(std::clamp(double(c0) + steps / scale, -1.0, 1.0)));
            tell();
        }
        trackingStep(this);
    }
    curveDrag = -1;
    setDirty(true);
}

void XFadeEditor::trackHandle(CDrawContext* context, const UPoint& press, int32 i) {
    selectedPoint = i;
    const int32 m = margin, w = plotWidth(), h = plotHeight();
    const UPoint centre(handleRects[i].left + m, handleRects[i].top + m);
    // Keeps the distance between pointer and centre, so the handle does not jump to the pointer
    // when the drag begins.
    const UPoint grab(press.x - centre.x, press.y - centre.y);
    UPoint previous = centre, reference = centre;
    bool shiftBefore = false, first = true;
    while (heldMouseButtons() & CDrawContext::kLButton) {
        const int32 held = heldMouseButtons();
        const UPoint at = mouseInView(context);
        UPoint p(at.x - grab.x, at.y - grab.y);
        const bool command = (held & CDrawContext::kApple) != 0, option = (held & CDrawContext::kAlt) != 0,
                   shift = (held & CDrawContext::kShift) != 0;
        // Command holds the height and option the position by repeating the previous coordinate;
        // Command wins when both are down. Modifiers are read anew on each pass, so they can
        // change during the drag.
        if (command) {
            p.y = previous.y;
            if (shift) p.x = reference.x + (p.x - reference.x) / 5;
        } else if (option) {
            p.x = previous.x;
            if (shift) p.y = reference.y + (p.y - reference.y) / 5;
        } else if (shift) {
            // Slow motion starts from where the handle was when Shift went down, so it does not
            // jump. With the reference at 100, a pointer position of 130 puts the handle at 106.
            if (!shiftBefore) reference = previous;
            p.x = reference.x + (p.x - reference.x) / 5;
            p.y = reference.y + (p.y - reference.y) / 5;
        }
        shiftBefore = shift;
        p.x = std::max(p.x, m);
        p.y = std::clamp(p.y, m, m + h);
        // The first pass brings up the value box even if the handle has not moved yet.
        if (first) {
            dragPoint = i;
            setDirty(true);
            first = false;
        }
        // A click without movement writes nothing, since converting pixels back to values could
        // shift the stored point by rounding.
        if (p.x != previous.x || p.y != previous.y) {
            p.x = std::clamp(p.x, m, m + w);
            const int32 level = int32((1.0 - double(p.y - m) / h) * XFadeEnvelope::kMaxLevel);
            int32 position = int32(double(p.x - m) / w * XFadeEnvelope::kMaxPosition);
            // With fixed ends the outer points keep their position and move only in level.
            if ((style & kFixedEnds) && (i == 0 || i == 3)) position = envelope->getPosition(i);
            envelope->setPoint(i, position, level, true);
            dragPoint = i;
            tell();
        }
        previous = p;
        trackingStep(this);
    }
    // dragPoint is still set here, so the value box stays up until the right button and Control
    // are released too.
    while (heldMouseButtons() & (CDrawContext::kRButton | CDrawContext::kControl))
        trackingStep(this);
    dragPoint = -1;
    setDirty(true);
}
