/*
 * Draws a multi-point envelope as a curve with handles and lets mouse, wheel and keys edit it in
 * place. A point stores its level, the duration of the segment that follows it and that segment's
 * bend; zoom, offset and a fixed gap after the sustain point map time to pixels. layoutPoints
 * turns this into handleRects, which drawing, hit testing and dragging all read, so it has to run
 * after a change and before they do. Mouse gestures run in blocking loops that poll the button,
 * write to the envelope and notify the listener, with changeCode set beforehand to say what
 * changed. Edits that alter the number of points read the pixels per unit first and restore them
 * afterwards, since the zoom is relative to that number.
 */
#include "sampler/editor/views/MPEEditor.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/ULineBatch.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/views/COffsetZoomControl.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr CColor kBackground{25, 49, 75, 255};
constexpr CColor kWhite{255, 255, 255, 255};
constexpr CColor kBlack{0, 0, 0, 255};
constexpr uint32 kDoubleClickMilliseconds = 299;
constexpr const char* kInfinity = "\xE2\x88\x9E";

// Any value (NaN included) as a drawing coordinate within the pixel limit.
int32 toPixel(double value) {
    // NaN is the one value unequal to itself. It has to leave here, because converting it to int32
    // is undefined; the clamp below does the same service for values too large for an int32.
    if (!(value == value)) return 0;
    return int32(std::clamp(value, double(-kViewPixelLimit), double(kViewPixelLimit)));
}

// Display levels and bends: NaN as 0, beyond -1..1 held there.
double shownLevel(double level) {
    if (!(level == level)) return 0.0;
    return std::clamp(level, -1.0, 1.0);
}

// Text centred in a box as wide as the text, 8 pixels high, its top at y.
void drawLabel(CDrawContext* context, const char* text, int32 x, int32 y) {
    const int32 width = stringWidth(context, text);
    context->drawString(text, CRect(x - width / 2, y, x - width / 2 + width, y + 8), 0, 0);
}

} // namespace

MPEEditor::MPEEditor(const CRect& rect, CControlListener* changeListener, int32 controlTag, MultiPointEnvelope* edited,
                     CBitmap* bitmap, uint32 editorStyle)
    : CControl(rect, changeListener, controlTag, bitmap), style(editorStyle), envelope(edited) {
    // The plateau drawn after the sustain point takes 15 percent of the width, so 60 pixels of
    // 400. It stands for no envelope time: getPixelsPerUnit takes it off the width and
    // layoutPoints adds it to the points behind the sustain point.
    sustainGap = int32(rect.getWidth() * 0.15);
    if (sustainGap < 0) sustainGap = 0;
    setWantsFocus(true);
}

MPEEditor::~MPEEditor() {
    if (offscreen) offscreen->release();
}

bool MPEEditor::attached(CView* parent) {
    // An empty view gets no bitmap. beginDrawing copes with that, and also with a size that has
    // changed since.
    if (!offscreen && size.getWidth() > 0 && size.getHeight() > 0)
        offscreen = new COffscreenContext(nullptr, size.getWidth(), size.getHeight(), kBackground);
    return true;
}

bool MPEEditor::removed(CView* parent) {
    if (offscreen) offscreen->release();
    // Cleared so that the destructor can't release the bitmap a second time and a later draw falls
    // back to a scratch one.
    offscreen = nullptr;
    return true;
}

void MPEEditor::setZoom(double newZoom) {
    zoom = clamp01(newZoom);
    setDirty(true);
}

void MPEEditor::setOffset(double newOffset) {
    // The offset is in envelope time. The edits here hold a segment to 1 unit at most, so
    // kMaxPoints units is beyond the end of an envelope that fits the editor. Infinite values and
    // NaN become 0.
    offset = std::isfinite(newOffset) ? std::clamp(newOffset, 0.0, double(kMaxPoints)) : 0.0;
    setDirty(true);
}

int32 MPEEditor::getPointCount() {
    return envelope ? envelope->getCount() : 0;
}

int32 MPEEditor::ownPointCount() const {
    // Loops that index handleRects use this count, which never exceeds kMaxPoints. A missing
    // envelope counts as empty, so a positive result also proves that the pointer is set.
    return envelope ? std::clamp(envelope->getCount(), 0, int(kMaxPoints)) : 0;
}

// The visible span runs from 0.01 units at zoom 0 to all n segments at zoom 1, and the result is
// its reciprocal. The cube spends more of the control's travel on close views: with 5 points, n is
// 4 and zoom 0.5 shows 0.125 * 3.99 + 0.01 = 0.50875 units, a factor of about 1.97.
double MPEEditor::getZoomFactor() {
    const int32 n = getPointCount() - 1;
    // A single point (or none) spans no time: the finest view.
    if (n < 1) return 100.0;
    const double a = zoom * zoom * zoom * (n - 0.01) + 0.01;
    // Written as a negation so that NaN takes this way out too.
    if (!(a >= 0.01)) return 100.0;
    return 1.0 / std::min(a, double(n));
}

int32 MPEEditor::getBottomInset() const {
    return margin + (envelope && (envelope->getFlags() & MultiPointEnvelope::kLoop) ? 10 : 0);
}

// Width left for time, after insets and plateau, multiplied by the zoom factor. With 400 such
// pixels, 4 segments and zoom 1, a unit is 100 pixels wide. A view narrower than its insets gives
// zero or less, so callers test the sign before dividing.
double MPEEditor::getPixelsPerUnit() {
    return double(size.getWidth() - getLeftInset() - margin - sustainGap) * getZoomFactor();
}

// Solves the formula of getZoomFactor for zoom. With 400 visible pixels, n = 4 and 200 pixels
// wanted, 2 units are visible, the ratio is 1.99 / 3.99 and its cube root about 0.79. The clamp
// means that a scale outside the zoom range is met only as nearly as possible, and unusable input
// leaves the zoom alone.
void MPEEditor::setPixelsPerUnit(double pixels) {
    const int32 n = getPointCount() - 1;
    const double visible = double(size.getWidth() - getLeftInset() - margin - sustainGap);
    if (n >= 1 && pixels > 0.0 && std::isfinite(pixels) && visible > 0.0) {
        const double ratio = (visible / pixels - 0.01) / (n - 0.01);
        zoom = clamp01(std::cbrt(ratio));
    }
    grid.update(getPixelsPerUnit());
    setDirty(true);
}

// The grid division follows from the scale, so a division is requested by zooming to the span that
// belongs to it. setPixelsPerUnit then updates the grid, and the parent hears of it only if the
// division really moved.
void MPEEditor::setGridDenominator(int32 denominator) {
    if (denominator <= 0 || denominator > EnvelopeGrid::kMaxDivision || denominator == grid.division) return;
    grid.triplet = envelope && (envelope->getFlags() & MultiPointEnvelope::kTriplet) ? 1 : 0;
    const int32 before = grid.division;
    setPixelsPerUnit(double(grid.spanForDivision(denominator)));
    if (grid.division != before) sendToParent("Grid Changed");
}

// setZoom leaves the grid as it was, so drawSyncGrid calls this before it uses the cells.
// Comparing the division before and after keeps each repaint from sending a message.
void MPEEditor::updateGrid() {
    grid.triplet = envelope && (envelope->getFlags() & MultiPointEnvelope::kTriplet) ? 1 : 0;
    const int32 before = grid.division;
    grid.update(getPixelsPerUnit());
    if (grid.division != before) sendToParent("Grid Changed");
}

// The colour belongs to the segment that ends at this point. With the sustain point at 3, point 1
// is attack, 2 and 3 are decay, and 4 onwards is release.
CColor MPEEditor::getPointColor(int32 index) {
    EnvelopeColors* c = getColors();
    if (!c->phaseColors) return c->curveColor;
    if (index <= 1) return c->attackColor;
    if (envelope && index > envelope->getSustainPoint()) return c->releaseColor;
    return c->decayColor;
}

bool MPEEditor::isPointSelected(int32 index) {
    // The selected point counts even when its flag in selection is off, so clearing the flags
    // never leaves that point unselected.
    if (index == selectedPoint) return true;
    return (style & kMultiSelect) && index >= 0 && index < kMaxPoints && selection[index];
}

// --- geometry ---

int32 MPEEditor::plotHeight() {
    return size.getHeight() - 2 * margin - (hasLoop() ? 10 : 0);
}

bool MPEEditor::isSynced() {
    return envelope && (envelope->getFlags() & MultiPointEnvelope::kSync);
}

bool MPEEditor::hasLoop() {
    return envelope && (envelope->getFlags() & MultiPointEnvelope::kLoop);
}

double MPEEditor::pointTime(int32 index) {
    // This is the point's place on the time axis. It isn't the duration field of a point, which is
    // the length of the segment after it: moving point i means changing the duration stored in
    // point i - 1.
    return envelope ? envelope->getDuration(index) : 0.0;
}

int32 MPEEditor::zeroX() {
    // Once time 0 has scrolled off to the left this stays at 0, which drawLevelScale takes as a
    // sign to draw nothing.
    return std::max(0, getLeftInset() - roundToPixel(offset * getPixelsPerUnit()));
}

int32 MPEEditor::rulerY() {
    return size.getHeight() - (hasLoop() ? 19 : 9);
}

// Places a square of 2 * margin around each point, shifted so that left + margin and top + margin
// are its centre. Height is the cube root of the level, which gives quiet levels more room: level
// 0.125 lies halfway up, 1 at the top and 0 at the bottom. insertPointAt and trackPointDrag cube
// the height to get back.
void MPEEditor::layoutPoints() {
    const int32 count = ownPointCount();
    if (!envelope) return;
    const double ppu = getPixelsPerUnit();
    const int32 h = plotHeight();
    const int32 sustain = envelope->getSustainPoint();
    const int32 left = getLeftInset() - margin;
    for (int32 i = 0; i < count; ++i) {
        double x = left + ppu * (pointTime(i) - offset);
        if (i > sustain) x += sustainGap;
        const double y = h * (1.0 - std::cbrt(shownLevel(envelope->getPoint(i).level)));
        const int32 px = toPixel(x), py = toPixel(y);
        handleRects[i] = CRect(px, py, px + 2 * margin, py + 2 * margin);
        // The sustain handle is stretched over the plateau. Code that wants its centre must
        // therefore use left + margin and not the middle of the rectangle.
        if (i == sustain) handleRects[i].right += sustainGap;
    }
}

void MPEEditor::layoutLoopMarkers() {
    if (!envelope) return;
    const double ppu = getPixelsPerUnit();
    const int32 height = size.getHeight();
    const int32 indices[2] = {envelope->getLoopStart(), envelope->getLoopEnd()};
    CRect* rects[2] = {&loopStartRect, &loopEndRect};
    for (int32 k = 0; k < 2; ++k) {
        // The marker is 6 pixels square and centred on the time of its loop point, without the
        // sustain gap.
        const int32 x = getLeftInset() + roundToPixel((pointTime(indices[k]) - offset) * ppu);
        *rects[k] = CRect(x - 3, height - 8, x + 3, height - 2);
    }
}

// --- drawing ---

COffscreenContext* MPEEditor::beginDrawing(COffscreenContext*& scratch) {
    // Hands out the bitmap to draw on. The member bitmap is reused while its size matches the view
    // and is replaced when it doesn't.
    const int32 width = size.getWidth(), height = size.getHeight();
    if (width <= 0 || height <= 0) return nullptr;
    if (offscreen) {
        UBitmap* bitmap = offscreen->getBitmap();
        if (bitmap && bitmap->getWidth() == width && bitmap->getHeight() == height) return offscreen;
        offscreen->release();
        offscreen = new COffscreenContext(nullptr, width, height, kBackground);
        return offscreen;
    }
    // A view without its own bitmap draws on a temporary one. The caller gets it through scratch
    // and has to pass it to endDrawing, which releases it; the member bitmap must not travel that
    // way.
    scratch = new COffscreenContext(nullptr, width, height, kBackground);
    return scratch;
}

void MPEEditor::endDrawing(CDrawContext* context, COffscreenContext* target, COffscreenContext* scratch) {
    // Nothing is copied when the target is the context itself or there is no context to copy to.
    if (target && context && context != target) target->copyFrom(context, size, UPoint(0, 0));
    if (scratch) scratch->release();
}

// The order is the stacking: background, loop range, grid or ruler, curve with handles, loop
// markers, and the info boxes on top. A synced envelope shows the grid in place of the ruler and
// the phase lines.
void MPEEditor::draw(CDrawContext* context) {
    COffscreenContext* scratch = nullptr;
    if (COffscreenContext* target = beginDrawing(scratch)) {
        const CRect all(0, 0, size.getWidth(), size.getHeight());
        if (background) {
            background->draw(target, all, UPoint(size.left, size.top));
        } else {
            target->setFillColor(kBackground);
            target->fillRect(all);
        }
        // The drawing helpers use the envelope without testing it. This check covers them, since a
        // missing envelope has a count of 0.
        if (ownPointCount() > 0) {
            if (hasLoop()) drawLoopRange(target);
            if (isSynced()) {
                drawSyncGrid(target);
            } else {
                if (style & kTimeRuler) drawTimeRuler(target);
                if (style & kPhaseLines) drawPhaseLines(target);
            }
            drawCurve(target, true);
            if (hasLoop()) drawLoopMarkers(target);
            if (hoverPoint >= 0) drawPointInfo(target);
        }
        endDrawing(context, target, scratch);
    }
    setDirty(false);
}

void MPEEditor::drawCurve(CDrawContext* context, bool withHandles) {
    const int32 count = ownPointCount();
    if (count <= 0) return;
    layoutPoints();
    EnvelopeColors* c = getColors();
    const int32 lineWidth = std::clamp(c->lineWidth, int32(1), int32(16));
    const int32 width = size.getWidth(), height = size.getHeight();
    const int32 sustain = envelope->getSustainPoint();
    context->setFillColor(c->handleFill);
    setAntialias(context, true);
    context->setLineWidth(lineWidth);
    auto centre = [&](int32 i) { return UPoint(handleRects[i].left + margin, handleRects[i].top + margin); };
    // The plateau needs its own dashed line only when no stretched sustain handle will cover it.
    const bool plateauDashed = !withHandles || c->handleStyle == 0;
    for (int32 i = 1; i < count; ++i) {
        UPoint start = centre(i - 1);
        const UPoint end = centre(i);
        const CColor colour = getPointColor(i);
        context->setFrameColor(colour);
        if (i - 1 == sustain && sustainGap > 0) {
            if (plateauDashed) {
                context->setLineStyle(1);
                context->setLineWidth(1);
                // The thickness comes from stacking one-pixel dashed lines, one for each pixel of
                // the line width.
                for (int32 j = 0; j < lineWidth; ++j)
                    drawLine(context, start.x, start.y + j, start.x + sustainGap, start.y + j);
                context->setLineStyle(0);
                context->setLineWidth(lineWidth);
            }
            // The segment after the sustain point leaves from the far end of the plateau.
            start.x += sustainGap;
        }
        if (start.x < 0 && end.x < 0) continue;
        const int32 dx = end.x - start.x, dy = end.y - start.y;
        // Nearly flat or nearly upright segments are drawn straight, as a bend would hardly show.
        // This also keeps a dx of 0 away from the divisions below.
        if (std::abs(dx) <= 3 || std::abs(dy) <= 3) {
            if (c->shadow) {
                context->setFrameColor(c->shadowColor);
                drawLine(context, start.x + lineWidth, start.y + lineWidth, end.x + lineWidth, end.y + lineWidth);
                context->setFrameColor(colour);
            }
            drawLine(context, start.x, start.y, end.x, end.y);
            continue;
        }
        // The bend sits in the point where the segment starts. Its size blends a straight line
        // with the curve table: at t = 0.5, weight 0.5 and a table value of 0.2 give 0.25 + 0.1 =
        // 0.35 of the height.
        const double bend = shownLevel(envelope->getPoint(i - 1).bend);
        const float* table = MultiPointEnvelope::getCurveTable(bend);
        const double weight = std::fabs(bend);
        UPen curvePen(context->getPort()->getPen());
        UPen shadowPen(curvePen);
        shadowPen.color = c->shadowColor.toColor();
        shadowPen.alpha = c->shadowColor.opacity();
        ULineBatch shadowBatch(context->getPort(), 512);
        shadowBatch.setPen(shadowPen);
        ULineBatch batch(context->getPort(), 512);
        batch.setPen(curvePen);
        UPoint previous = start;
        // A segment that begins left of the view skips its hidden columns: with start.x = -40, k
        // starts at 40 and the first x is 0. previous is set to the curve's height there, or the
        // first line would come from the wrong place.
        int32 k = start.x < 0 ? -start.x : 0;
        if (k > 0) {
            const double t = double(k) / dx;
            const int32 index =
                std::clamp(int32(t * MultiPointEnvelope::kCurveTableSize), 0, MultiPointEnvelope::kCurveTableSize - 1);
            previous = UPoint(start.x + k, start.y + int32(((1.0 - weight) * t + weight * table[index]) * dy));
        }
        bool reachedEdge = false;
        for (; k < dx; ++k) {
            const double t = double(k) / dx;
            const int32 index =
                std::clamp(int32(t * MultiPointEnvelope::kCurveTableSize), 0, MultiPointEnvelope::kCurveTableSize - 1);
            const double v = (1.0 - weight) * t + weight * table[index];
            const int32 x = start.x + k, y = start.y + int32(v * dy);
            // Beyond the right edge the rest of the segment is dropped, and reachedEdge also
            // suppresses the closing line to its end point.
            if (x > width) {
                reachedEdge = true;
                break;
            }
            batch.addLine(previous.x, previous.y, x, y);
            if (c->shadow)
                shadowBatch.addLine(previous.x + lineWidth, previous.y + lineWidth, x + lineWidth, y + lineWidth);
            previous = UPoint(x, y);
        }
        // The loop stops one column short of dx, so this last line joins the curve to the centre
        // of the next handle.
        if (!reachedEdge) {
            batch.addLine(previous.x, previous.y, end.x, end.y);
            if (c->shadow)
                shadowBatch.addLine(previous.x + lineWidth, previous.y + lineWidth, end.x + lineWidth,
                                    end.y + lineWidth);
        }
        // The shadow is flushed first so that the curve lies over it.
        shadowBatch.flush();
        batch.flush();
    }

    if (withHandles && c->handleStyle != 0) {
        context->setFont(12);
        context->setFontColor(c->textColor);
        context->setLineWidth(1);
        setAntialias(context, false);
        for (int32 d = 0; d < count; ++d) {
            const CRect& handle = handleRects[d];
            if (handle.right < 0 || handle.left > width) continue;
            // Style 3 shows small handles without numbers, style 2 round ones, and the remaining
            // styles squares. The sustain handle is a rectangle in all of them.
            const int32 inset = c->handleStyle == 3 ? 4 : 1;
            const CRect r(handle.left + inset, handle.top + inset, handle.right - inset, handle.bottom - inset);
            context->setFrameColor(isPointSelected(d) ? c->selectedFrame : c->handleFrame);
            context->setFillColor(c->handleFill);
            char text[32];
            if (d == sustain) {
                context->fillRect(r);
                context->drawRect(r);
                if (c->handleStyle != 3) {
                    std::snprintf(text, sizeof text, "%d (Sustain)", int(d + 1));
                    context->drawString(text, r, 0, 0);
                }
            } else {
                if (c->handleStyle == 2) {
                    context->fillEllipse(r);
                    context->drawEllipse(r);
                } else {
                    context->fillRect(r);
                    context->drawRect(r);
                }
                if (c->handleStyle != 3) {
                    std::snprintf(text, sizeof text, "%1d", int(d + 1));
                    context->drawString(text, CRect(r.left + 1, r.top, r.right + 1, r.bottom), 0, 0);
                }
            }
            // The last point has no segment after it and therefore no bend to label.
            if (d < count - 1) {
                const int32 bend = bendNumber(envelope->getPoint(d).bend);
                if (bend != 0) {
                    std::snprintf(text, sizeof text, "%d", int(bend));
                    // The number stands at the lower right of the handle, and its box is cut at
                    // the bottom of the view.
                    context->drawString(
                        text, CRect(handle.right, handle.top + 9, handle.right + 12, std::min(handle.top + 19, height)),
                        0, 0);
                }
            }
        }
    }
    setAntialias(context, false);
}

int32 MPEEditor::bendNumber(double bend) {
    // Bend in tenths, from -10 to 10: 0.34 shows as 3. A bend that rounds to 0 gets no label in
    // drawCurve.
    return int32(std::lround(shownLevel(bend) * 10.0));
}

void MPEEditor::formatLevel(char* text, size_t bytes, double level) {
    // A level of 0.5 reads -6.021 dB. Zero and below have no logarithm and get the infinity text.
    if (level > 0.0)
        std::snprintf(text, bytes, "%2.3f dB", 20.0 * std::log10(level));
    else
        std::snprintf(text, bytes, "-%s dB", kInfinity);
}

// Shows up to two boxes beside the point: its level, and under it the length of the segment before
// it. The first point has no such segment, and the last gets no level box, as a drag holds its
// level at 0.
void MPEEditor::drawPointInfo(CDrawContext* context) {
    const int32 count = ownPointCount();
    const int32 h = hoverPoint;
    // hoverPoint can outlive a point that has been removed, so it is checked against the present
    // count.
    if (h < 0 || h >= count) return;
    layoutPoints();
    const CRect r = handleRects[h];
    const int32 width = size.getWidth(), height = size.getHeight();
    const int32 sustain = envelope->getSustainPoint();
    const EnvelopeColors* c = getColors();
    if ((style & kTimeRuler) && h > 0 && h < count - 1) {
        context->setFrameColor(c->guideColor);
        context->setLineWidth(1);
        context->setLineStyle(1);
        // The sustain handle includes the plateau, so half its width would miss the point.
        const int32 cx = h == sustain ? r.left + margin : r.left + r.getWidth() / 2;
        if (!isSynced()) drawLine(context, cx, r.bottom, cx, height - (hasLoop() ? 18 : 8));
        const int32 m = r.top + r.getHeight() / 2 - 1;
        drawLine(context, zeroX(), m, r.left, m);
        context->setLineStyle(0);
    }
    context->setFont(10);
    context->setFontColor(kWhite);
    context->setFillColor(kBlack);
    context->setFrameColor(kWhite);
    context->setLineWidth(1);
    const int32 boxHeight = r.getHeight();
    CRect box(r.right, r.top, r.right + 70, r.bottom);
    // With no room on the right the boxes move to the left side of the handle.
    if (box.right > width) box = CRect(r.left - 70, r.top, r.left, r.bottom);
    if (h > 0 && h < count - 1) {
        // Inner points show both boxes, and this is where the lower one ends. For a handle from 80
        // to 94 that is 106, so in a view 100 high both boxes move up by 6.
        const int32 needed = 2 * r.bottom - r.top - 2;
        if (height < needed) {
            box.top -= needed - height;
            box.bottom -= needed - height;
        }
    }
    box = CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    char text[64];
    const MpPoint& point = envelope->getPoint(h);
    if (h != count - 1) {
        formatLevel(text, sizeof text, shownLevel(point.level));
        context->fillRect(box);
        context->drawRect(box);
        context->drawString(text, box, 0, 0);
        box.top += boxHeight;
        box.bottom += boxHeight;
    }
    if (h > 0) {
        const double duration = envelope->getPoint(h - 1).duration;
        if (isSynced()) {
            const int32 q = grid.division == 1 ? 2 : 1;
            // The duration is rounded to whole grid cells before it is scaled, so small float
            // errors don't reach the label. Division 1 counts two scaled cells as one step, as
            // drawGridLine does.
            const int32 steps = roundToPixel(roundToPixel(duration * grid.cellsPerUnit) * grid.scale / q);
            std::snprintf(text, sizeof text, "%d/%d%s", int(steps), int(grid.division), grid.triplet ? "T" : "");
        } else {
            // One unit of envelope time is 10 seconds, so a duration of 0.25 reads 2.500 sec.
            std::snprintf(text, sizeof text, "%2.3f sec", 10.0 * duration);
        }
        context->fillRect(box);
        context->drawRect(box);
        context->drawString(text, box, 0, 0);
    }
}

void MPEEditor::drawTimeRuler(CDrawContext* context) {
    const double ppu = getPixelsPerUnit();
    const EnvelopeColors* c = getColors();
    context->setFrameColor(c->guideColor);
    context->setLineWidth(1);
    context->setFont(12);
    context->setFontColor(c->guideColor);
    if (style & kLevelScale) drawLevelScale(context);
    const int32 width = size.getWidth();
    const int32 y0 = rulerY();
    drawLine(context, zeroX(), y0, width, y0);
    // A view narrower than its insets has no time axis to mark.
    if (!(ppu > 0.0) || !std::isfinite(ppu)) return;
    int32 ticks = 1;
    // Picks the finest division whose ticks are still more than 4 pixels apart after rounding, or
    // 1 tick per unit if none is. At 600 pixels per unit, 1000 gives 1 pixel and fails, while 100
    // gives 6 and is taken: a tick every 0.1 seconds.
    for (int32 candidate : {10000, 1000, 100, 10})
        if (std::floor(ppu / candidate + 0.5) > 4.0) {
            ticks = candidate;
            break;
        }
    const double step = 1.0 / ticks;
    const double spacing = ppu / ticks;
    // Labels stay at least 30 pixels apart. With ticks 6 pixels apart, every fifth gets one.
    const int32 every = std::max(int32(1), int32(std::ceil(30.0 / spacing)));
    const char* format = ticks >= 1000 ? "%.3lf" : (ticks == 100 ? "%.1lf" : "%.0lf");
    const int32 n = getPointCount() - 1;
    const double sustainTime = pointTime(envelope->getSustainPoint());
    const int32 leftInset = getLeftInset();
    ULineBatch batch(context->getPort(), 512);
    auto tick = [&](int32 x, int32 index, double t) {
        const bool labelled = index % every == 0;
        batch.addLine(x, labelled ? y0 - 4 : y0 - 2, x, y0);
        if (labelled) {
            char text[32];
            std::snprintf(text, sizeof text, format, 10.0 * t);
            drawLabel(context, text, x, y0 + 2);
        }
    };
    const int32 firstCount = roundToPixel(sustainTime / step);
    // Starts one tick before the scroll position, so a view scrolled far along doesn't walk
    // through the hidden ticks.
    const int32 firstVisible = std::max(0, int32(std::floor(offset / step)) - 1);
    bool ended = false;
    for (int32 i = firstVisible; i <= firstCount; ++i) {
        const double t = i * step;
        const int32 x = leftInset + roundToPixel((t - offset) * ppu);
        if (x < 0) continue;
        if (x > width) {
            ended = true;
            break;
        }
        tick(x, i, t);
    }
    if (!ended) {
        // The second row of ticks starts again from 0 at the end of the plateau, so times behind
        // it are read from the sustain point. If the first row already ran past the right edge,
        // this one can't be visible and is skipped.
        const int32 plateauX = leftInset + roundToPixel(ppu * sustainTime) + sustainGap;
        // One tick more than n units need, n being the longest that the remaining segments could
        // last. With n = 3 and 10 ticks per unit that is 31, from 0 to 30.
        const int32 secondCount = roundToPixel((n + step) / step);
        for (int32 i = 0; i < secondCount; ++i) {
            const double t = i * step;
            const int32 x = plateauX + roundToPixel((t - offset) * ppu);
            if (x < 0) continue;
            if (x > width) break;
            tick(x, i, t);
        }
    }
    batch.flush();
}

void MPEEditor::drawSyncGrid(CDrawContext* context) {
    // The zoom may have changed since the last paint, so the division and cell size are brought up
    // to date before they are used.
    updateGrid();
    const double ppu = getPixelsPerUnit();
    const EnvelopeColors* c = getColors();
    context->setFrameColor(c->guideColor);
    context->setLineWidth(1);
    context->setFont(12);
    context->setFontColor(c->guideColor);
    if (style & kLevelScale) drawLevelScale(context);
    const int32 width = size.getWidth();
    const int32 y0 = rulerY();
    drawLine(context, zeroX(), y0, width, y0);
    // Without cells or a positive scale there are no lines to place, and the step below would
    // divide by 0.
    if (!(ppu > 0.0) || !std::isfinite(ppu) || grid.cellsPerUnit <= 0) return;
    const double step = 1.0 / grid.cellsPerUnit;
    const int32 n = getPointCount() - 1;
    const double sustainTime = pointTime(envelope->getSustainPoint());
    const int32 leftInset = getLeftInset();
    const int32 firstCount = roundToPixel(sustainTime / step);
    for (int32 i = 0; i <= firstCount; ++i) {
        const int32 x = leftInset + roundToPixel((i * step - offset) * ppu);
        if (x > width) break;
        drawGridLine(context, x, i);
    }
    // As on the time ruler, counting restarts behind the plateau, so the labels there begin at 0
    // again.
    const int32 plateauX = leftInset + roundToPixel(ppu * sustainTime) + sustainGap;
    const int32 secondCount = roundToPixel((n + step) / step);
    for (int32 i = 0; i < secondCount; ++i) {
        const int32 x = plateauX + roundToPixel((i * step - offset) * ppu);
        if (x > width) break;
        drawGridLine(context, x, i);
    }
    // drawGridLine may leave the dashed style set, which would carry over into the curve.
    context->setLineStyle(0);
}

void MPEEditor::drawGridLine(CDrawContext* context, int32 x, int32 index) {
    // The loops in drawSyncGrid start at cell 0 even when scrolled, and rely on this test to drop
    // lines left of the view.
    if (x < 0 || x > size.getWidth()) return;
    const int32 v = grid.labelValue(index);
    const bool major = grid.isMajorLine(v);
    const int32 bottom = size.getHeight() - (hasLoop() ? 18 : 8);
    context->setLineStyle(major ? 0 : 1);
    drawLine(context, x, 2, x, bottom);
    if (!major) return;
    char text[32];
    const char* triplet = grid.triplet ? "T" : "";
    if (index == 0)
        std::snprintf(text, sizeof text, "0");
    else if (grid.division == 1)
        std::snprintf(text, sizeof text, "%d%s", int(roundToPixel(index * grid.scale / 2.0)), triplet);
    else
        std::snprintf(text, sizeof text, "%d/%d%s", int(roundToPixel(index * grid.scale)), int(grid.division), triplet);
    drawLabel(context, text, x, bottom + 1);
}

void MPEEditor::drawPhaseLines(CDrawContext* context) {
    const double ppu = getPixelsPerUnit();
    const EnvelopeColors* c = getColors();
    const int32 width = size.getWidth(), height = size.getHeight();
    const double sustainTime = pointTime(envelope->getSustainPoint());
    // The sustain time appears twice because the plateau has two ends: the decay line marks its
    // start, and the release line is moved by sustainGap to its end.
    const double times[3] = {pointTime(1), sustainTime, sustainTime};
    const CColor colours[3] = {c->attackColor, c->decayColor, c->releaseColor};
    context->setLineWidth(1);
    for (int32 k = 0; k < 3; ++k) {
        const int32 x = getLeftInset() + roundToPixel((times[k] - offset) * ppu) + (k == 2 ? sustainGap : 0);
        if (x <= 0 || x >= width) continue;
        context->setFrameColor(colours[k]);
        drawLine(context, x, margin, x, height);
    }
}

void MPEEditor::drawLevelScale(CDrawContext* context) {
    const int32 x = zeroX();
    if (x <= 0) return;
    const int32 y0 = rulerY();
    const int32 leftInset = getLeftInset();
    drawLine(context, x, 2, x, y0);
    static const struct {
        double p;
        const char* label;
    } kMarks[] = {{1.0, "0"}, {0.78, "-5"}, {0.65, "-10"}, {0.45, "-20"}, {0.15, "-50"}, {0.0, nullptr}};
    char infinity[8];
    std::snprintf(infinity, sizeof infinity, "-%s", kInfinity);
    for (const auto& mark : kMarks) {
        // p is the fraction of the axis height. With y0 = 102, a p of 0.45 lies at 102 - 45 = 57.
        // The topmost mark comes out at 2 and is moved down by 4, so that its label, which begins
        // 4 pixels higher, isn't cut off.
        int32 y = y0 - int32((y0 - 2) * mark.p);
        if (y < 4) y += 4;
        drawLine(context, x - 2, y, x + 3, y);
        context->drawString(mark.label ? mark.label : infinity, CRect(x - leftInset - 3, y - 4, x - 3, y + 4), 0, 2);
    }
}

void MPEEditor::drawLoopRange(CDrawContext* context) {
    layoutLoopMarkers();
    const int32 width = size.getWidth(), height = size.getHeight();
    const int32 bottom = (style & kTimeRuler) || isSynced() ? height - 18 : height - 10;
    // The marker positions may lie far outside a zoomed view, so the range is cut to it. If
    // nothing is left, the next line ends the method.
    const CRect range(std::max(int32(0), loopStartRect.left), 2, std::min(width, loopEndRect.right), bottom);
    if (range.right <= range.left || range.bottom <= range.top) return;
    context->setFillColor(getColors()->loopFillColor);
    context->fillRect(range);
}

void MPEEditor::drawLoopMarkers(CDrawContext* context) {
    layoutLoopMarkers();
    const int32 width = size.getWidth();
    const EnvelopeColors* c = getColors();
    context->setFrameColor(c->loopLineColor);
    context->setLineWidth(2);
    const int32 y = loopStartRect.top + loopStartRect.getHeight() / 2;
    const int32 from = std::max(int32(0), loopStartRect.right - 1), to = std::min(width, loopEndRect.left);
    if (from < width && from < to) drawLine(context, from, y, to, y);
    context->setFillColor(c->handleFill);
    context->setFrameColor(c->selectedFrame);
    context->setLineWidth(1);
    if (loopStartRect.right > 0) {
        context->fillRect(loopStartRect);
        context->drawRect(loopStartRect);
    }
    if (loopEndRect.left < width) {
        context->fillRect(loopEndRect);
        context->drawRect(loopEndRect);
    }
}

void MPEEditor::getToolTip(FString& out, const UPoint&) {
    const int32 count = ownPointCount();
    int32 index = hoverPoint >= 0 && hoverPoint < count ? hoverPoint : selectedPoint;
    if (index < 0 || index >= count) {
        toolTipText = "";
        out = toolTipText;
        return;
    }
    char text[160], level[48];
    const MpPoint& point = envelope->getPoint(index);
    formatLevel(level, sizeof level, shownLevel(point.level));
    int32 used = std::snprintf(text, sizeof text, "Point %d selected\n%s", int(selectedPoint + 1), level);
    // snprintf returns the length the full text would have had, so a cut text gives a value beyond
    // the buffer. Without this test the next write would start outside it.
    if (index > 0 && used > 0 && used < int32(sizeof text)) {
        used += std::snprintf(text + used, sizeof text - size_t(used), "\n%2.3f sec",
                              10.0 * envelope->getPoint(index - 1).duration);
        // Rounded to hundredths and shown on a scale of ten: a bend of 0.34 reads 3.4. A bend that
        // rounds to 0 is left out.
        const long curve = std::lround(shownLevel(point.bend) * 100.0);
        if (curve != 0 && used < int32(sizeof text))
            std::snprintf(text + used, sizeof text - size_t(used), ", curve %.1f", curve / 10.0);
    }
    toolTipText = text;
    out = toolTipText;
}

// --- notifications and tracking helpers ---

void MPEEditor::notifyListener() {
    if (listener) listener->valueChanged(this);
}

void MPEEditor::finalNotification() {
    if (!listener) return;
    // Set before the call so that the listener can tell the end of a gesture from a change in the
    // middle of one.
    gestureEnded = true;
    listener->valueChanged(this);
}

void MPEEditor::sendToParent(const char* message) {
    UView* parent = getParent();
    // The class check is what makes the cast valid; a parent that isn't a CView gets no message.
    if (parent && parent->isKindOf(CView::kClassName)) static_cast<CView*>(parent)->notify(this, message);
}

void MPEEditor::setCursor(int32 index) {
    if (auto* frame = static_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(index);
}

UPoint MPEEditor::mouseInView(CDrawContext* context) {
    UPoint at;
    context->getMouseLocation(at);
    return UPoint(at.x - size.left, at.y - size.top);
}

// --- editing ---

void MPEEditor::selectOnly(int32 index) {
    // An index outside the array, such as -1, clears every flag and sets none.
    std::fill(std::begin(selection), std::end(selection), false);
    if (index >= 0 && index < kMaxPoints) selection[index] = true;
}

double MPEEditor::timeAt(int32 x, bool afterSustain) {
    // Reverse of the x formula in layoutPoints, with x first held inside the plot. At 100 pixels
    // per unit, inset 20 and offset 0.5, x = 120 is time 1.5; behind a 60 pixel plateau the same x
    // is 0.9.
    const double ppu = getPixelsPerUnit();
    if (!(ppu > 0.0)) return offset;
    const int32 px = std::clamp(x, getLeftInset(), std::max(getLeftInset(), plotRight()));
    double t = offset + (px - getLeftInset()) / ppu;
    if (afterSustain) t -= sustainGap / ppu;
    return t;
}

void MPEEditor::mouse(CDrawContext* context, UPoint& where) {
    if (!context || !envelope) return;
    // An empty envelope is given a point first, so that the tracking code has something to find.
    if (envelope->getCount() == 0) envelope->insertPoint(-1);
    UPoint local(where.x - size.left, where.y - size.top);
    // Loop markers come first and can use up the press, in which case no point is hit and no click
    // is counted.
    if (hasLoop() && trackLoopMarkers(context, local)) return;
    trackPoints(context, local);
}

// Returns whether the press was used. Markers can be grabbed from 5 pixels around them, and the
// start marker wins where the two overlap. A press elsewhere in the strip below the plot is also
// used up, so it doesn't bend a segment.
bool MPEEditor::trackLoopMarkers(CDrawContext* context, UPoint& where) {
    layoutLoopMarkers();
    auto hit = [&](const CRect& r) {
        return where.x >= r.left - 5 && where.x < r.right + 5 && where.y >= r.top - 5 && where.y < r.bottom + 5;
    };
    const bool start = hit(loopStartRect);
    const bool end = !start && hit(loopEndRect);
    if (!start && !end) {
        const int32 b = (style & kTimeRuler) || isSynced() ? size.getHeight() - 18 : size.getHeight() - 10;
        return where.y >= b + margin;
    }
    setCursor(kResizeLeftRight);
    const double ppu = getPixelsPerUnit();
    int32 lastX = where.x;
    while (heldMouseButtons() & CDrawContext::kLButton) {
        const UPoint at = mouseInView(context);
        if (at.x != lastX && ppu > 0.0) {
            lastX = at.x;
            const double t = std::max(0.0, offset + (at.x - getLeftInset()) / ppu);
            const int32 sustain = envelope->getSustainPoint();
            const int32 count = envelope->getCount();
            // A marker snaps to the first point, from 1 on, at or after the pointer's time, and to
            // the sustain point if none before it qualifies.
            int32 k = sustain;
            for (int32 i = 1; i < count && i < sustain; ++i)
                if (pointTime(i) >= t) {
                    k = i;
                    break;
                }
            k = std::max(1, k);
            if (start) {
                // The start stays at least one point before the end: with the loop end at 3 it
                // can't pass 2. The other branch keeps the same distance from its side.
                const int32 next = std::min(k, envelope->getLoopEnd() - 1);
                if (next != envelope->getLoopStart()) {
                    envelope->setLoopStart(int16_t(next));
                    changeCode = kLoopStartMoved;
                }
            } else {
                const int32 next = std::max(k, envelope->getLoopStart() + 1);
                if (next != envelope->getLoopEnd()) {
                    envelope->setLoopEnd(int16_t(next));
                    changeCode = kLoopEndMoved;
                }
            }
            // Outside a change the code is kGeneralChange, so any other value here means that this
            // turn moved a marker. It has to be reset after the notice, or the next turn would
            // report again.
            if (changeCode != kGeneralChange) {
                notifyListener();
                changeCode = kGeneralChange;
                setDirty(true);
            }
        }
        trackingStep(this);
    }
    setCursor(kArrowCursor);
    return true;
}

void MPEEditor::trackPoints(CDrawContext* context, UPoint& where) {
    // The hit tests below and the gestures they start read handleRects, which may be older than
    // the last edit.
    layoutPoints();
    const int32 buttons = context->getMouseButtons();
    bool doubleClick = false;
    // The comparison is with the bare left button, so clicks with a modifier neither make nor
    // prepare a double click.
    if (buttons == CDrawContext::kLButton) {
        const uint32 now = UController::getTicks();
        // The unsigned difference stays right when the tick counter wraps. A double click disarms
        // the timer, so a third quick click starts a new pair.
        if (clickArmed && now - lastClickTime <= kDoubleClickMilliseconds) {
            doubleClick = true;
            clickArmed = false;
            lastClickTime = 0;
        } else {
            clickArmed = true;
            lastClickTime = now;
        }
    }
    const int32 count = std::min(envelope->getCount(), int32(kMaxPoints));
    const int32 sustain = envelope->getSustainPoint();
    int32 hitPoint = -1;
    // Later handles are painted over earlier ones, so the search runs backwards and finds the one
    // on top.
    for (int32 i = count - 1; i >= 0 && hitPoint < 0; --i) {
        CRect r = handleRects[i];
        // Only the square part of the sustain handle takes hold of the point. A press on the
        // plateau counts as one beside the handles.
        if (i == sustain) r.right = r.left + 2 * margin;
        if (r.pointInside(where)) hitPoint = i;
    }

    if (hitPoint >= 0 && doubleClick) {
        // Removal leaves at least three points. The first and last stay, and so does point 1 while
        // it is the sustain point.
        if (count >= 4 && hitPoint != 0 && hitPoint != count - 1 && !(hitPoint == 1 && sustain == 1)) {
            // Fewer points would make the same zoom show another scale, so the pixels per unit are
            // kept across the removal.
            const double ppu = getPixelsPerUnit();
            envelope->removePoint(hitPoint);
            setPixelsPerUnit(ppu);
            if (selectedPoint >= envelope->getCount()) selectedPoint = envelope->getCount() - 1;
            changeCode = kGeneralChange;
            notifyListener();
            setDirty(true);
        }
        return;
    }
    if (hitPoint < 0) {
        if (style & kMultiSelect) selectOnly(selectedPoint);
        if (doubleClick) {
            // Two limits apply: the editor's own arrays and the capacity of the envelope.
            if (count < kMaxPoints && envelope->getCount() < envelope->getMaxPoints()) {
                insertPointAt(where);
                changeCode = kGeneralChange;
                notifyListener();
                setDirty(true);
                finalNotification();
            }
            return;
        }
        if ((buttons & (CDrawContext::kMButton | CDrawContext::kAlt)) && zoomControl) {
            trackScrollZoom(context, where);
            finalNotification();
            return;
        }
        trackBend(context, where, buttons);
        // trackBend leaves kBendChanged behind, and the final notice is a general one.
        changeCode = kGeneralChange;
        finalNotification();
        return;
    }
    trackPointDrag(context, where, hitPoint, buttons);
}

void MPEEditor::insertPointAt(const UPoint& where) {
    const int32 count = envelope->getCount();
    const int32 sustain = envelope->getSustainPoint();
    // The new point goes before the first one whose centre lies right of the click, but not before
    // index 1 at this stage. If there is none it goes at the end.
    int32 k = count;
    for (int32 i = 0; i < count; ++i)
        if (handleRects[i].left + margin > where.x) {
            k = std::max(1, i);
            break;
        }
    if (sustain == 0 && k == 1) k = 0;
    const double ppu = getPixelsPerUnit();
    const int32 h = std::max(plotHeight(), int32(1));
    // Time is worked out before the insertion, while the scale still belongs to the points on
    // screen.
    const double t = timeAt(where.x, k > sustain);
    if (envelope->insertPoint(k) != k) return;
    MpPoint* point = envelope->getPointStorage(k);
    // Turns the height back into a level: a click halfway up gives 0.5, and its cube, 0.125, is
    // stored.
    const double level = clamp01(double(h + margin - where.y) / h);
    point->level = level * level * level;
    if (k >= 1) {
        // The new point splits the segment it lands in, so the points behind it keep their times:
        // 0.8 split at 0.3 leaves 0.3 and 0.5. Snapping comes before the rest is computed, so the
        // rest makes up for it.
        MpPoint* before = envelope->getPointStorage(k - 1);
        const double old = before->duration;
        before->duration = clamp01(t - pointTime(k - 1));
        if (isSynced()) snapToGrid(k - 1);
        point->duration = clamp01(old - before->duration);
    }
    envelope->update();
    setPixelsPerUnit(ppu);
}

void MPEEditor::trackScrollZoom(CDrawContext* context, const UPoint& press) {
    setCursor(kArrowCursor);
    // Movement is measured from the press and applied to these starting values, so nothing adds up
    // over the loop and returning to the press point restores the view. A drag across the full
    // width covers the whole offset range: 100 pixels right in a view 400 wide lowers it by 0.25.
    const float o0 = zoomControl->getOffset(), z0 = zoomControl->getZoom();
    const int32 width = std::max(size.getWidth(), int32(1)), height = std::max(size.getHeight(), int32(1));
    UPoint last = press;
    for (;;) {
        const int32 held = heldMouseButtons();
        const bool middle = (held & CDrawContext::kMButton) != 0;
        const bool option = (held & CDrawContext::kLButton) && (held & CDrawContext::kAlt);
        if (!middle && !option) break;
        const UPoint at = mouseInView(context);
        if (at.x != last.x || at.y != last.y) {
            last = at;
            const float dx = float(at.x - press.x), dy = float(at.y - press.y);
            zoomControl->setOffset(std::clamp(o0 - dx / float(width), 0.f, 1.f));
            zoomControl->setZoom(std::clamp(z0 - dy / float(height), 0.f, 1.f));
        }
        trackingStep(this);
    }
    setCursor(kArrowCursor);
}

void MPEEditor::trackBend(CDrawContext* context, const UPoint& press, int32 buttons) {
    changeCode = kBendChanged;
    const int32 count = envelope->getCount();
    int32 j = -1;
    // The segment under the press ends at the first point whose centre lies to its right. To the
    // right of the last point there is none, and nothing happens.
    for (int32 i = 1; i < count && i < kMaxPoints; ++i)
        if (handleRects[i].left + margin > press.x) {
            j = i;
            break;
        }
    if (j < 0) return;
    // A press with Command straightens the segment at once, without a drag.
    if (buttons & CDrawContext::kApple) {
        envelope->setCurve(j - 1, 0.0);
        notifyListener();
        setDirty(true);
        return;
    }
    const double b0 = shownLevel(envelope->getPoint(j - 1).bend);
    const CRect& from = handleRects[j - 1];
    const CRect& to = handleRects[j];
    const bool falling = to.top > from.top;
    // The scale follows the segment's width on screen, five times finer with Shift.
    double scale = std::max(40.0, double(to.right - from.left));
    if (buttons & CDrawContext::kShift) scale *= 5.0;
    setCursor(kResizeUpDown);
    UPoint last = press;
    while (heldMouseButtons() & CDrawContext::kLButton) {
        const UPoint at = mouseInView(context);
        if (at.x != last.x || at.y != last.y) {
            last = at;
            const int32 dx = at.x - press.x;
            // Vertical movement changes sign with the slope of the segment.
            const int32 dy = falling ? press.y - at.y : at.y - press.y;
            // Two pixels make one step. On a segment 100 pixels wide, 20 pixels to the right are
            // 10 steps and add 0.1 to the bend, or 0.02 with Shift.
            const double steps = std::floor((dx + dy) / 2.0);
            envelope->setCurve(j - 1, std::clamp(b0 + steps / scale, -1.0, 1.0));
            changeCode = kBendChanged;
            notifyListener();
            setDirty(true);
        }
        trackingStep(this);
    }
    setCursor(kArrowCursor);
}

void MPEEditor::trackPointDrag(CDrawContext* context, const UPoint& press, int32 i, int32 buttons) {
    selectedPoint = i;
    if (style & kMultiSelect) {
        const bool shift = (buttons & CDrawContext::kShift) != 0;
        // Pressing a point that is already selected keeps the group, so that it can be dragged
        // together. Only a release without movement reduces it to this point.
        if (!shift && !selection[i]) selectOnly(i);
        hoverPoint = i;
        setDirty(true);
        // A drag once the mouse leaves the press point with the button held; else a click.
        bool dragged = false;
        while (heldMouseButtons() & CDrawContext::kLButton) {
            const UPoint at = mouseInView(context);
            if (at.x != press.x || at.y != press.y) {
                dragged = true;
                break;
            }
            trackingStep(this);
        }
        if (!dragged) {
            if (shift) {
                selection[i] = !selection[i];
                const bool cleared = !selection[i];
                // The selection never becomes empty: switching off the last flag puts it back. If
                // this point was switched off while others remain, selectedPoint moves to the
                // lowest of them.
                if (std::none_of(std::begin(selection), std::end(selection), [](bool b) { return b; }))
                    selection[selectedPoint] = true;
                if (cleared) {
                    selectedPoint = 0;
                    for (int32 k = 0; k < kMaxPoints; ++k)
                        if (selection[k]) {
                            selectedPoint = k;
                            break;
                        }
                }
            } else {
                selectOnly(i);
            }
            setDirty(true);
            hoverPoint = -1;
            finalNotification();
            return;
        }
        // A Shift drag from an unselected point adds it to the group.
        selection[i] = true;
    }
    hoverPoint = -1;
    const UPoint centre(handleRects[i].left + margin, handleRects[i].top + margin);
    // Keeps the distance between pointer and handle centre, so the point doesn't jump when the
    // drag begins.
    const UPoint grab(press.x - centre.x, press.y - centre.y);
    changeCode = kDragBegins;
    notifyListener();

    const int32 h = std::max(plotHeight(), int32(1));
    const bool multi = (style & kMultiSelect) != 0;
    UPoint previous = centre, reference = centre;
    bool shiftBefore = false, first = true;
    // NaN stands for no previous time yet. It is unequal to itself, which the group move tests
    // before it takes a difference.
    double previousT = std::nan(""), lastApplied = pointTime(i);
    while (heldMouseButtons() & CDrawContext::kLButton) {
        const int32 held = heldMouseButtons();
        const UPoint at = mouseInView(context);
        UPoint p(at.x - grab.x, at.y - grab.y);
        const bool command = (held & CDrawContext::kApple) != 0, option = (held & CDrawContext::kAlt) != 0,
                   shift = (held & CDrawContext::kShift) != 0;
        // Command allows movement in time only and Option in level only; the locked coordinate
        // repeats its previous value, so its branch further down sees no change.
        if (command) {
            setCursor(kResizeLeftRight);
            p.y = previous.y;
            if (shift) p.x = reference.x + (p.x - reference.x) / 5;
        } else if (option) {
            setCursor(kResizeUpDown);
            p.x = previous.x;
            if (shift) p.y = reference.y + (p.y - reference.y) / 5;
        } else if (shift) {
            // Fine movement starts from where the point is when Shift goes down, so it doesn't
            // jump. From a reference of 100, a pointer at 150 moves the point to 110.
            if (!shiftBefore) reference = previous;
            p.x = reference.x + (p.x - reference.x) / 5;
            p.y = reference.y + (p.y - reference.y) / 5;
            setCursor(kArrowCursor);
        } else {
            setCursor(kArrowCursor);
        }
        shiftBefore = shift;
        p.x = std::max(p.x, margin);
        p.y = std::clamp(p.y, margin, h + margin);
        // The info box appears on the first turn, even if the mouse hasn't moved yet.
        if (first) {
            hoverPoint = i;
            setDirty(true);
            first = false;
        }
        const int32 count = envelope->getCount();
        const int32 sustain = envelope->getSustainPoint();
        // Point 0 marks time 0 and can't move sideways.
        if (p.x != previous.x && i > 0) {
            p.x = std::clamp(p.x, getLeftInset(), std::max(getLeftInset(), plotRight()));
            const double t = timeAt(p.x, i > sustain);
            if (multi && command) {
                double delta = previousT == previousT ? t - previousT : 0.0;
                bool apply = true;
                if (isSynced()) {
                    // On a synced envelope the group moves one grid cell at a time. With 16 cells
                    // per unit, movement below 0.0625 since the last step is held back until it
                    // adds up.
                    const double step = 1.0 / std::max(grid.cellsPerUnit, int32(1));
                    if (std::fabs(t - lastApplied) < step) {
                        apply = false;
                    } else {
                        delta = t > lastApplied ? step : -step;
                        lastApplied = t;
                    }
                }
                previousT = t;
                if (apply && delta != 0.0) {
                    // The whole group moves the same way: the leading end first, to make room.
                    if (delta > 0) {
                        for (int32 j = count - 1; j >= 1; --j)
                            if (j < kMaxPoints && selection[j]) moveSegmentTime(j - 1, delta);
                    } else {
                        for (int32 j = 1; j < count && j < kMaxPoints; ++j)
                            if (selection[j]) moveSegmentTime(j - 1, delta);
                    }
                }
            } else {
                const double d = t - pointTime(i);
                // There are two ways to move a point in time: taking the time from the next
                // segment, so the points behind stay put, or changing only the segment before it,
                // so they all shift along.
                if (keepFollowingPoints) {
                    moveSegmentTime(i - 1, d);
                } else if (MpPoint* before = envelope->getPointStorage(i - 1)) {
                    before->duration = clamp01(before->duration + d);
                    if (isSynced()) snapToGrid(i - 1);
                    envelope->update();
                }
            }
            changeCode = i == 1 ? kPoint1Time : i == 2 ? kPoint2Time : i == count - 1 ? kLastPointTime : kGeneralChange;
            notifyListener();
            changeCode = kGeneralChange;
            hoverPoint = i;
            setDirty(true);
        }
        if (p.y != previous.y) {
            double level = double(h + margin - p.y) / h;
            // The last point is held at level 0 whatever the height of the pointer.
            if (i == count - 1) level = 0.0;
            if (multi) {
                // The group moves by equal heights on screen, so the sums are done on cube roots.
                // If the dragged point goes from 0.5 to 0.6, one at 0.3 goes to 0.4 and stores
                // 0.064. own is read before the loop, which overwrites this point too.
                const double own = std::cbrt(shownLevel(envelope->getPoint(i).level));
                for (int32 j = 0; j < count && j < kMaxPoints; ++j)
                    if (selection[j] || j == i)
                        if (MpPoint* point = envelope->getPointStorage(j)) {
                            const double moved = std::cbrt(shownLevel(point->level)) + level - own;
                            point->level = clamp01(moved * moved * moved);
                        }
            } else if (MpPoint* point = envelope->getPointStorage(i)) {
                point->level = clamp01(level * level * level);
            }
            envelope->update();
            if (i == sustain) changeCode = kSustainLevel;
            notifyListener();
            hoverPoint = i;
            changeCode = kGeneralChange;
            setDirty(true);
        }
        previous = p;
        trackingStep(this);
    }
    setCursor(kArrowCursor);
    // The info box stays up while the right button or Control is still held.
    while (heldMouseButtons() & (CDrawContext::kRButton | CDrawContext::kControl)) {
        hoverPoint = i;
        trackingStep(this);
    }
    hoverPoint = -1;
    setDirty(true);
}

// Moves the end of segment k, which is point k + 1, by d, and takes the difference from the
// segment after it so that later points keep their times. The last point has no such segment and
// moves freely.
void MPEEditor::moveSegmentTime(int32 k, double d) {
    if (!envelope || !(d == d)) return;
    const int32 count = envelope->getCount();
    if (k < 0 || k + 1 >= count) return;
    const bool last = k + 1 == count - 1;
    if (isSynced()) {
        const double step = 1.0 / std::max(grid.cellsPerUnit, int32(1));
        double e = pointTime(k + 1);
        // The grid restarts behind the sustain point, so positions there are measured from it.
        if (k >= envelope->getSustainPoint()) e -= pointTime(envelope->getSustainPoint());
        // Changes d so that the point lands on the nearest line. With a step of 0.25 and the point
        // at 0.5, a d of 0.1 becomes 0 and 0.15 becomes 0.25.
        d = step * std::floor((e + d) / step + 0.5) - e;
    }
    MpPoint* point = envelope->getPointStorage(k);
    MpPoint* next = envelope->getPointStorage(k + 1);
    if (!last) {
        // The next segment can give no more than it has and can't grow beyond 1. A synced move
        // that breaks a limit is dropped whole, because a shortened one would end off the grid.
        const double room = next->duration < 0.001 ? 0.0 : next->duration;
        if (d > 0 && d > room) d = isSynced() ? 0.0 : room;
        if (d < 0 && d < -(1.0 - room)) d = isSynced() ? 0.0 : -(1.0 - room);
    }
    const double old = point->duration;
    point->duration = clamp01(old + d);
    // Uses what the segment really took after its clamp: from 0.9 with d = 0.2 it gains only 0.1,
    // so the next one loses only 0.1.
    if (!last) next->duration = clamp01(next->duration - (point->duration - old));
    envelope->update();
}

// Moves the end of segment k to the nearest line by changing its duration alone, so the points
// behind shift along. With a step of 0.25, an end at 0.6 goes to 0.5 and the duration loses 0.1,
// but never falls below 0.
void MPEEditor::snapToGrid(int32 k) {
    if (!envelope) return;
    MpPoint* point = envelope->getPointStorage(k);
    if (!point || k + 1 >= envelope->getCount()) return;
    const double step = 1.0 / std::max(grid.cellsPerUnit, int32(1));
    double e = pointTime(k + 1);
    if (k >= envelope->getSustainPoint()) e -= pointTime(envelope->getSustainPoint());
    const double nearest = step * std::floor(e / step + 0.5);
    point->duration = std::max(0.0, point->duration - (e - nearest));
}

void MPEEditor::insertPoints(int32 count) {
    if (!envelope || count <= 0) return;
    const double ppu = getPixelsPerUnit();
    const int32 points = envelope->getCount();
    // Insertion happens at the selected point, but not before index 1 and not behind the last
    // point but one: with 5 points and the last selected, b is 3. With nothing selected it is 1.
    const int32 b = selectedPoint <= 0 ? 1 : std::max(1, std::min(selectedPoint, points - 2));
    if (isSynced() && b - 1 < points) snapToGrid(b - 1);
    MpPoint added;
    added.level = b < points ? envelope->getPoint(b).level : 1.0;
    if (isSynced()) {
        added.duration = 1.0 / std::max(grid.cellsPerUnit, int32(1));
    } else {
        const double before = b >= 1 && b - 1 < points ? envelope->getPoint(b - 1).duration : 0.0;
        // New segments copy the length of the one before them, or take 0.5 if that is practically
        // zero. A synced envelope gets one grid cell each.
        added.duration = before < 0.001 ? 0.5 : before;
    }
    // Each point goes in at the same index and pushes the earlier ones back, which makes no
    // difference because they are identical. A full envelope or a refused insertion ends the loop
    // early.
    for (int32 i = 0; i < count; ++i) {
        if (envelope->getCount() >= envelope->getMaxPoints()) break;
        const int32 index = std::min(b, envelope->getCount());
        if (envelope->insertPoint(index) != index) break;
        envelope->setPoint(index, &added);
    }
    setPixelsPerUnit(ppu);
    setDirty(true);
}

bool MPEEditor::stepSelectedPoint(float* distance) {
    if (!getMouseEnabled() || !envelope || !distance) return false;
    const int32 count = envelope->getCount();
    if (selectedPoint < 0 || selectedPoint >= count) return false;
    UController* controller = UController::getController();
    const int32 modifiers = controller ? controller->getModifiers() : 0;
    double d = double(*distance) * getWheelInc();
    // Shift makes the step ten times finer.
    if (modifiers & UKeyCode::kShift) d *= 0.1;
    const int32 i = selectedPoint;
    // The wheel changes time for point 1 and the last point, or for any point but the first with
    // Command; otherwise it changes the level. Only the segment before the point is altered, so
    // later points shift along.
    if (((modifiers & UKeyCode::kCommand) || i == 1 || i == count - 1) && i >= 1) {
        MpPoint* before = envelope->getPointStorage(i - 1);
        before->duration = clamp01(before->duration + d);
        changeCode = i == 1 ? kPoint1Time : i == count - 1 ? kLastPointTime : kGeneralChange;
    } else {
        MpPoint* point = envelope->getPointStorage(i);
        point->level = clamp01(point->level + d);
        changeCode = i == envelope->getSustainPoint() ? kSustainLevel : kGeneralChange;
    }
    envelope->update();
    setDirty(true);
    notifyListener();
    changeCode = kGeneralChange;
    return true;
}

void MPEEditor::keyHandled() {
    setDirty(true);
    // The tooltip follows the selection.
    if (UWindow* window = getWindow()) UToolTipCollection::getInstance().updateDisplays(window);
}

int32 MPEEditor::onKeyDown(VstKeyCode& key) {
    if (!envelope) return -1;
    const int32 count = envelope->getCount();
    const int32 modifiers = key.modifier;
    // Shift may deliver a capital, so letters are compared in lower case. The mask keeps the
    // argument in the range that tolower accepts.
    const char character = char(std::tolower(key.character & 0xFF));
    if (key.virt == 1 || key.virt == 3 || key.virt == 22) {
        const double ppu = getPixelsPerUnit();
        bool removed = false;
        // Running from the end keeps the indices still to be visited valid while points disappear.
        for (int32 j = std::min(count, int32(kMaxPoints)) - 1; j >= 0; --j) {
            if (!isPointSelected(j)) continue;
            const int32 sustain = envelope->getSustainPoint();
            if (j == 1 && sustain == 1) break;
            // The count is read again on each turn, so a large selection stops at three points.
            // The two ends and the sustain point stay.
            if (envelope->getCount() >= 4 && j != 0 && j != envelope->getCount() - 1 && j != sustain) {
                envelope->removePoint(j);
                removed = true;
            }
        }
        if (removed) {
            setPixelsPerUnit(ppu);
            if (selectedPoint >= envelope->getCount()) selectedPoint = envelope->getCount() - 1;
            if (style & kMultiSelect) selectOnly(selectedPoint);
            changeCode = kGeneralChange;
            notifyListener();
        }
        keyHandled();
        return 1;
    }
    if (key.virt == 11 || key.virt == 13) {
        if (key.virt == 11 && selectedPoint >= 1) --selectedPoint;
        if (key.virt == 13 && selectedPoint < count - 1) ++selectedPoint;
        if (style & kMultiSelect) {
            // With Shift the flags already set remain, so stepping extends the selection.
            if (!(modifiers & MODIFIER_SHIFT)) selectOnly(-1);
            if (selectedPoint >= 0 && selectedPoint < kMaxPoints) selection[selectedPoint] = true;
        }
        keyHandled();
        return 1;
    }
    // Command is the VST layer's control modifier.
    if (modifiers == MODIFIER_CONTROL || modifiers == (MODIFIER_CONTROL | MODIFIER_SHIFT)) {
        if (character != 'a') return -1;
        if (modifiers == MODIFIER_CONTROL) {
            // Flags beyond the last point are set as well; the loops that read them stop at the
            // point count.
            if (style & kMultiSelect) std::fill(std::begin(selection), std::end(selection), true);
        } else {
            selectedPoint = 0;
            // Point 0 remains the selected point, which isPointSelected accepts without its flag.
            selectOnly(-1);
        }
        keyHandled();
        return 1;
    }
    if ((character == 'g' || character == 'h') && zoomControl) {
        // G lowers and H raises by a twentieth of the range: the offset with Shift, the zoom
        // without it.
        const float step = character == 'g' ? -0.05f : 0.05f;
        if (modifiers == MODIFIER_SHIFT)
            zoomControl->setOffset(std::clamp(zoomControl->getOffset() + step, 0.f, 1.f));
        else
            zoomControl->setZoom(std::clamp(zoomControl->getZoom() + step, 0.f, 1.f));
        return 1;
    }
    return -1;
}

bool MPEEditor::mouseMoved(const UPoint& where) {
    const int32 count = ownPointCount();
    if (count <= 0) return true;
    layoutPoints();
    int32 cursor = kArrowCursor;
    for (int32 i = 0; i < count; ++i) {
        // The space between two handles shows the up-down cursor, as a drag there bends the
        // segment. The first point shows it too because it moves in level only, while the last
        // moves in time only.
        const int32 from = i == 0 ? 0 : handleRects[i - 1].right;
        if (where.x >= from && where.x < handleRects[i].left) {
            cursor = kResizeUpDown;
            break;
        }
        if (handleRects[i].pointInside(where)) {
            cursor = i == 0 ? kResizeUpDown : i == count - 1 ? kResizeLeftRight : kArrowCursor;
            break;
        }
    }
    setCursor(cursor);
    return true;
}

bool MPEEditor::mouseExited(const UPoint&) {
    setCursor(kArrowCursor);
    return true;
}
