/*
 * Reduces a sample to peak pairs, one per pixel column, paints them with loops, limits and the
 * visible range, and draws a separate ruler in seconds. loadPeaks sets samplesPerColumn, the one
 * scale by which columnOf turns samples into columns and the mouse code turns columns back into
 * samples, so a drag needs loaded peaks. Drags run as loops inside mouse until the left button is
 * up; they change visibleLeft and visibleRight first and then write them to the page's values, to
 * which the view listens through update. The ruler shares no state with the strip and works out
 * its scale from its own fields on each draw.
 */
#include "sampler/editor/views/VsWaveOverview.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/ULineBatch.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/AFileStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32 kLeft = CDrawContext::kLButton, kRight = CDrawContext::kRButton, kShift = CDrawContext::kShift,
                kCommand = CDrawContext::kApple, kControl = CDrawContext::kControl;
constexpr int32 kArrowCursor = 0, kResizeCursor = 5, kMoveCursor = 9;
// Width in columns of the zone at either side of the selection box that grabs the edge instead of
// the whole box.
constexpr int32 kEdgeZone = 6;
// kOutside fills the strip before the sample start and past the sample end; it does not mark what
// lies outside the visible range.
constexpr CColor kDark{17, 17, 17, 255}, kLit{120, 215, 250, 255}, kOutside{80, 80, 80, 255}, kStartEnd{255, 0, 0, 255};
constexpr CColor kLoopColours[2] = {{0, 0, 90, 255}, {0, 90, 0, 255}};

// Gives null without a controller or when the name does not lead to a UValue; callers then go on
// without that value.
UValue* findValue(IController* controller, const char* name) {
    return controller ? dynamic_cast<UValue*>(controller->getValue(name)) : nullptr;
}

// The drag loops compare this point with size directly, so it is in the parent's coordinates,
// unlike the point mouseMoved gets.
UPoint pointerOf(CDrawContext* context) {
    UPoint at;
    context->getMouseLocation(at);
    return at;
}

} // namespace

// Only registers for the two values and does not read them: the visible range stays 0 to 0 until
// an update or setter brings one.
VsWaveOverview::VsWaveOverview(const CRect& size, IController* owner, CBitmap* back)
    : CControl(size, nullptr, 0, back), controller(owner) {
    leftValue = findValue(controller, "waveVisibleLeft");
    rightValue = findValue(controller, "waveVisibleRight");
    if (leftValue) leftValue->addDependent(this);
    if (rightValue) rightValue->addDependent(this);
    setDirty(true);
    loadPeaks();
}

VsWaveOverview::~VsWaveOverview() {
    if (sampleStream) sampleStream->release();
    if (sampleReader) sampleReader->release();
    if (leftValue) leftValue->removeDependent(this);
    if (rightValue) rightValue->removeDependent(this);
}

void VsWaveOverview::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || (value != leftValue && value != rightValue)) return;
    // A value that goes away is forgotten here, so that later writes and the destructor skip it.
    if (message == kDestroyed) {
        value->removeDependent(this);
        (value == leftValue ? leftValue : rightValue) = nullptr;
        return;
    }
    (value == leftValue ? visibleLeft : visibleRight) = value->getValue();
    setDirty(true);
}

// Positions are int32 throughout, so a longer stream is cut to INT32_MAX frames.
int32 VsWaveOverview::getLength() const {
    return sampleStream ? int32(std::min<int64>(sampleStream->getFrameCount(), INT32_MAX)) : 0;
}

// Never below 1, because loadPeaks and draw divide by it.
int32 VsWaveOverview::channelCount() const {
    return sampleStream ? std::max<int32>(sampleStream->getChannels(), 1) : 1;
}

void VsWaveOverview::setSampleStream(AFileStream* stream, AudioFile* reader) {
    // The stream alone decides: with the same stream again, a different reader is ignored and the
    // peaks stay.
    if (stream != sampleStream) {
        if (sampleStream) sampleStream->release();
        if (sampleReader) sampleReader->release();
        sampleStream = stream;
        sampleReader = reader;
        if (sampleStream) sampleStream->addRef();
        if (sampleReader) sampleReader->addRef();
        peaksLoaded = false;
        columnCount = 0;
        loadPeaks();
    }
    // Without a stream no position has a meaning, so the range and the sample limits go back to 0.
    if (!sampleStream) visibleLeft = visibleRight = sampleStart = sampleEnd = 0;
    setDirty(true);
}

// Resets the state first, so that each early return leaves the strip without peaks. draw calls
// this again while peaksLoaded is false, which retries a failed read at the next paint.
bool VsWaveOverview::loadPeaks() {
    peaksLoaded = false;
    columnCount = 0;
    const int32 length = getLength();
    if (!sampleStream || length < 1) return false;
    // Every channel's columns share the two arrays.
    const int32 columns = std::min(getWidth(), kPeakBytes / channelCount());
    if (columns < 1) return false;
    // Samples per column, as a fraction: 100000 samples over 400 columns give 250.0. Every
    // conversion between samples and columns rests on this value.
    samplesPerColumn = double(length) / columns;
    // A sample shorter than the strip has no more peak columns than samples.
    columnCount = length < columns ? length : columns;
    std::fill(std::begin(upperPeaks), std::end(upperPeaks), 0);
    std::fill(std::begin(lowerPeaks), std::end(lowerPeaks), 0);
    // The reader is asked first; the stream is the fallback when there is no reader or it fails.
    bool read = sampleReader && sampleReader->buildPeaks(upperPeaks, lowerPeaks, columnCount, -1);
    if (!read) read = sampleStream->buildPeaks(upperPeaks, lowerPeaks, columnCount, -1);
    if (!read) {
        columnCount = 0;
        return false;
    }
    peaksLoaded = true;
    return true;
}

// The result is not clamped: a position outside the sample gives a column outside the view. With
// 250 samples a column, position 1100 lies in column 4 from the left side.
int32 VsWaveOverview::columnOf(int32 position) const {
    return size.left + int32(std::trunc(position / samplesPerColumn));
}

// The minimum of two columns leaves something to grab when a close zoom puts both ends in the same
// column.
void VsWaveOverview::selectionBox(int32& left, int32& right) const {
    left = columnOf(visibleLeft);
    right = std::max(columnOf(visibleRight), left + 2);
}

// Does nothing while the view has no CFrame above it.
void VsWaveOverview::setCursor(int32 index) {
    if (auto* frame = dynamic_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(index);
}

void VsWaveOverview::writeValue(UValue* value, int32 v) {
    if (value) value->setAndNotify(v);
}

void VsWaveOverview::draw(CDrawContext* context) {
    if (!context) return;
    fillBackground(context, getBackgroundBitmap(), size, background);
    // Cleared before the early returns, so a strip without peaks does not stay dirty.
    setDirty(false);
    if (!peaksLoaded) loadPeaks();
    if (!peaksLoaded) return;
    const int32 left = size.left, top = size.top, width = size.getWidth(), height = size.getHeight();
    const int32 startX = columnOf(sampleStart), endX = columnOf(sampleEnd);
    for (int32 loop = 0; loop < 2; loop++) {
        // A 0 at either end counts as no loop.
        if (loopStart[loop] == 0 || loopEnd[loop] == 0) continue;
        context->setFillColor(kLoopColours[loop]);
        context->fillRect(CRect(columnOf(loopStart[loop]), top, columnOf(loopEnd[loop]), top + height));
    }
    const bool selection = visibleLeft < visibleRight;
    const int32 selL = columnOf(visibleLeft), selR = std::min(columnOf(visibleRight), left + width);
    // Painted after the loops, so the grey covers any part of a loop that lies beyond the sample's
    // start or end.
    if (selection) {
        context->setFillColor(kOutside);
        context->fillRect(CRect(left, top, startX + 1, top + height));
        context->fillRect(CRect(endX, top, left + width, top + height));
    }
    const int32 channels = channelCount();
    // Lanes are stacked from the top. With a height of 80 and two channels, half is 20 and
    // laneHeight 40, which puts the axes at 20 and 60.
    const int32 half = height / (2 * channels);
    const int32 laneHeight = height / channels;
    int32 centre = top + half;
    if (UDrawDevice* port = context->getPort()) {
        for (int32 c = 0; c < channels; c++) {
            const UPoint axis[2] = {UPoint(left, centre), UPoint(left + width, centre)};
            context->setFrameColor(kDark);
            context->polyLine(axis, 2);
            // Peaks are bytes, so 255 reaches the edge of the lane: with a half of 20, a peak of
            // 128 becomes 10 pixels.
            const double scale = half / 255.0;
            ULineBatch lines(port, 512);
            lines.setPen(UPen(kDark.toColor()));
            bool lit = false;
            for (int32 k = 0; k < columnCount; k++) {
                const int32 x = left + k;
                const bool inside = selection && x >= selL && x < selR;
                if (inside != lit) {
                    // The columns collected so far must go out before the pen changes, since they
                    // belong to the previous colour.
                    lines.flush();
                    lines.setPen(UPen((inside ? kLit : kDark).toColor()));
                    lit = inside;
                }
                // Channels lie one after another, columnCount entries each: with 400 columns,
                // column 5 of the second channel is entry 405.
                const size_t at = size_t(c) * size_t(columnCount) + size_t(k);
                if (at >= size_t(kPeakBytes)) break;
                const int32 up = std::clamp(int32(std::trunc(upperPeaks[at] * scale)), -half, half);
                const int32 down = std::clamp(int32(std::trunc(lowerPeaks[at] * scale)), -half, half);
                lines.addLine(x, centre - up, x, centre + down);
            }
            lines.flush();
            centre += laneHeight;
        }
    }
    if (selection) {
        const CRect box(selL, top, selR, top + height);
        context->setFrameColor(selectionOuter);
        context->drawRect(box);
        context->setFrameColor(selectionInner);
        context->drawRect(CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1));
    }
    // Drawn last, so that the start and end lines stay visible over peaks and selection frame.
    context->setFrameColor(kStartEnd);
    for (int32 x : {startX, endX}) {
        const UPoint line[2] = {UPoint(x, top), UPoint(x, top + height)};
        context->polyLine(line, 2);
    }
}

bool VsWaveOverview::mouseMoved(const UPoint& where) {
    if (!sampleStream) return false;
    int32 selL = 0, selR = 0;
    selectionBox(selL, selR);
    // The point is view-relative here, while the box is in the parent's coordinates.
    const int32 x = where.x + size.left;
    if (x < selL || x >= selR)
        setCursor(kArrowCursor);
    else if (x < selL + kEdgeZone || x >= selR - kEdgeZone)
        setCursor(kResizeCursor);
    else
        setCursor(kMoveCursor);
    return true;
}

bool VsWaveOverview::mouseExited(const UPoint& where) {
    setCursor(kArrowCursor);
    return true;
}

void VsWaveOverview::mouse(CDrawContext* context, UPoint& where) {
    // peaksLoaded guards samplesPerColumn, which is only meaningful after a successful load; an
    // empty visible range gives nothing to grab.
    if (!context || !sampleStream || !peaksLoaded || visibleLeft >= visibleRight) return;
    const int32 bits = context->getMouseButtons();
    if (bits & (kRight | kControl)) {
        writeValue(findValue(controller, "openContextMenu"), 1);
        return;
    }
    int32 selL = 0, selR = 0;
    selectionBox(selL, selR);
    const bool inBox = where.x >= selL && where.x < selR;
    // Shift starts a selection even inside the box. Only left button plus shift, with no other bit
    // set, extends the present range; otherwise a new one begins.
    if (!inBox || (bits & kShift)) {
        setCursor(kResizeCursor);
        newSelection(context, where.x - size.left, bits == (kLeft | kShift));
    } else if (where.x < selL + kEdgeZone || where.x >= selR - kEdgeZone) {
        setCursor(kResizeCursor);
        // The left zone wins in a narrow box: with a box from 100 to 108, columns 100 to 105 drag
        // the left edge and 106 and 107 the right.
        dragEdge(context, where.x >= selL + kEdgeZone);
    } else {
        setCursor(kMoveCursor);
        moveAndZoom(context, where.x - selL);
    }
    setCursor(kArrowCursor);
}

void VsWaveOverview::newSelection(CDrawContext* context, int32 x, bool extend) {
    bool followRight = true;
    if (extend) {
        // The edge nearer to the press follows the pointer. With 100 samples a column and a range
        // of 1000 to 3000 the middle is column 20, so a press at 25 takes the right edge and one
        // at 15 the left.
        followRight = !((visibleRight + visibleLeft) / (2.0 * samplesPerColumn) > x);
    } else {
        // A new range starts as the two columns before the press: column 50 at 100 samples each
        // gives 4800 to 5000.
        visibleLeft = std::max(0, int32(std::trunc((x - 2) * samplesPerColumn)));
        visibleRight = int32(std::trunc(x * samplesPerColumn));
        setDirty(true);
        writeValue(leftValue, visibleLeft);
        writeValue(rightValue, visibleRight);
    }
    int32 lastX = x + size.left;
    while (leftButtonHeld()) {
        const int32 px = std::clamp(pointerOf(context).x, int32(size.left), int32(size.right));
        if (px != lastX) {
            lastX = px;
            const int32 edge = int32(std::trunc((px - size.left) * samplesPerColumn));
            const int32 oldLeft = visibleLeft, oldRight = visibleRight;
            (followRight ? visibleRight : visibleLeft) = edge;
            // When the moving edge passes the fixed one, the two swap roles and the fixed position
            // is kept. From 1000 to 3000 with the right edge pulled to 400, the range becomes 400
            // to 1000 and the left edge follows from then on. Equal ends are forced one sample
            // apart, so the range is never left empty.
            if (visibleLeft >= visibleRight) {
                const int32 low = std::min(visibleLeft, visibleRight), high = std::max(visibleLeft, visibleRight);
                visibleLeft = low;
                visibleRight = high == low ? low + 1 : high;
                followRight = !followRight;
            }
            if (visibleLeft != oldLeft) {
                setDirty(true);
                writeValue(leftValue, visibleLeft);
            }
            if (visibleRight != oldRight) {
                setDirty(true);
                writeValue(rightValue, visibleRight);
            }
        }
        trackingStep(this);
    }
}

// Horizontal movement shifts the range at constant span; vertical movement above or below the view
// zooms it. grab is the distance in columns from the box's left side to the pointer.
void VsWaveOverview::moveAndZoom(CDrawContext* context, int32 grab) {
    const int32 length = getLength();
    UPoint last = pointerOf(context);
    int32 lastY = last.y;
    while (leftButtonHeld()) {
        const UPoint at = pointerOf(context);
        if (at.x != last.x || at.y != last.y) {
            last = at;
            const int32 oldLeft = visibleLeft, oldRight = visibleRight;
            // Pushing the box against the left side shortens grab, so it moves again as soon as
            // the pointer turns back. With the view at 0, a grab of 30 and the pointer at 10, grab
            // becomes 10, and moving to 15 puts the box at 5.
            if (at.x - grab < size.left) grab = std::max(0, std::min(grab, at.x - size.left));
            const int32 xs = std::clamp(at.x - grab, int32(size.left), int32(size.right) - 1);
            int32 t = int32(std::trunc((xs - size.left) * samplesPerColumn));
            const int32 span = visibleRight - visibleLeft;
            // The span is kept at the sample's end by pulling the start back; the lower limit of 0
            // is applied afterwards and takes precedence.
            if (t + span >= length) t = length - span;
            t = std::max(t, 0);
            visibleLeft = t;
            visibleRight = t + span;
            const bool outside = at.y < size.top || at.y >= size.bottom;
            if (outside && at.y != lastY) {
                // Only the direction counts, not the distance: up widens the range by 8 columns at
                // each side, down narrows it by as much. At 100 samples a column, 2000 to 6000
                // narrows to 2800 to 5200.
                int32 n = int32(std::trunc((at.y < lastY ? -8.0 : 8.0) * samplesPerColumn));
                if (context->getMouseButtons() & kShift) n /= 2;
                for (;;) {
                    if (t + n < visibleRight - n) {
                        // A result wider than maxSpan is brought to it by recomputing the step; a
                        // maxSpan of 0 or less sets no limit.
                        if (maxSpan > 0 && maxSpan < span - 2 * n) n = (span - maxSpan) / 2;
                        visibleLeft = std::max(0, t + n);
                        visibleRight = std::min(length, visibleRight - n);
                        // The left side has moved by n samples, so grab changes by the same
                        // distance in columns and the next move does not make the box jump.
                        grab -= int32(std::trunc(n / samplesPerColumn));
                        break;
                    }
                    // Narrowing gives way a sample at a time down to 100, then the step is dropped.
                    if (n <= 100) break;
                    n--;
                }
                lastY = at.y;
            }
            if (visibleLeft != oldLeft || visibleRight != oldRight) setDirty(true);
            if (visibleLeft != oldLeft) writeValue(leftValue, visibleLeft);
            if (visibleRight != oldRight) writeValue(rightValue, visibleRight);
        }
        trackingStep(this);
    }
}

void VsWaveOverview::dragEdge(CDrawContext* context, bool rightEdge) {
    const int32 length = getLength();
    // No pointer column equals this, so the first pass already brings the edge to the pointer.
    int32 lastX = INT32_MIN;
    while (leftButtonHeld()) {
        const int32 px = std::clamp(pointerOf(context).x, int32(size.left), int32(size.right));
        if (px != lastX) {
            lastX = px;
            const int32 r = int32(std::trunc((px - size.left) * samplesPerColumn));
            const int32 oldLeft = visibleLeft, oldRight = visibleRight;
            // Unlike in newSelection, the edges cannot cross: the moving one stops a sample short
            // of the other.
            if (rightEdge)
                visibleRight = r <= visibleLeft ? visibleLeft + 1 : std::min(length, r);
            else
                visibleLeft = r < 0 ? 0 : r < visibleRight ? r : visibleRight - 1;
            const bool leftChanged = visibleLeft != oldLeft, rightChanged = visibleRight != oldRight;
            if (leftChanged || rightChanged) setDirty(true);
            if (rightChanged) {
                writeValue(rightValue, visibleRight);
                // The left value is not written when only the right edge moved, but it is still
                // told to notify its controller.
                if (!leftChanged && leftValue) leftValue->notifyController();
            }
            if (leftChanged) writeValue(leftValue, visibleLeft);
        }
        trackingStep(this);
    }
}

bool VsWaveOverview::onWheel(CDrawContext* context, UPoint& where, float distance) {
    if (!sampleStream) return false;
    const int32 length = getLength();
    const int32 bits = context ? context->getMouseButtons() : 0;
    const float x = distance * 2000.f;
    int32 leftDelta = int32(std::trunc(x));
    // Command or the right button moves the ends in opposite directions, which zooms instead of
    // scrolling: a distance of 1 takes 2000 samples off each side, or 200 with shift.
    int32 rightDelta = (bits & (kCommand | kRight)) ? -int32(std::trunc(x)) : int32(std::trunc(x));
    if (bits & kShift) {
        leftDelta /= 10;
        rightDelta /= 10;
    }
    visibleLeft += leftDelta;
    if (visibleLeft < 0) visibleLeft = 0;
    // The left end is settled first, since the right end is then held at least one sample beyond
    // it.
    if (visibleLeft >= length) visibleLeft = length - 1;
    visibleRight = std::min(length, visibleRight + rightDelta);
    if (visibleRight <= visibleLeft) visibleRight = visibleLeft + 1;
    setDirty(true);
    writeValue(leftValue, visibleLeft);
    writeValue(rightValue, visibleRight);
    return true;
}

// Exactly 60 stays "60", and seconds after the minutes get no leading zero: 65 is written as 1 and
// 5.
void VsWaveXScaleView::secondsLabel(int64 seconds, bool tenthsMode, char* out, int32 size) {
    if (!tenthsMode && seconds > 60)
        std::snprintf(out, size_t(size), "%lld\xC2\xB4%lld", (long long)(seconds / 60), (long long)(seconds % 60));
    else
        std::snprintf(out, size_t(size), "%lld", (long long)seconds);
}

VsWaveXScaleView::VsWaveXScaleView(const CRect& size, IController* controller, CBitmap* back)
    : CControl(size, nullptr, 0, back) {}

void VsWaveXScaleView::draw(CDrawContext* context) {
    if (!context) return;
    fillBackground(context, getBackgroundBitmap(), size, background);
    setDirty(false);
    const int32 span = visibleRight - visibleLeft;
    // Written as a negated comparison so that a NaN rate is refused too.
    if (span <= 0 || !(sampleRate > 0.f)) return;
    const int32 width = size.getWidth();
    // Pixels per second: 441000 samples at 44100 Hz are 10 seconds, which over 600 pixels gives
    // 60.
    const double pps = width / (double(span) / sampleRate);
    // A rate or span that gives no finite scale draws no ticks: the walks would never end.
    if (!std::isfinite(pps) || pps <= 0.0) return;
    // Column of the sample start, negative when it lies left of the visible range: at 60 pixels a
    // second, a view that begins one second after the start gives -60.
    const double zeroX = pps * (double(sampleStart - visibleLeft) / sampleRate);
    if (!std::isfinite(zeroX)) return;
    context->setFrameColor(tickColour);
    context->setFontColor(tickColour);
    context->setFont(12);
    auto tick = [&](int32 x, int32 length, const char* label) {
        const UPoint line[2] = {UPoint(size.left + x, size.top), UPoint(size.left + x, size.top + length)};
        context->polyLine(line, 2);
        if (label) context->drawString(label, CRect(size.left + x - 2, size.top + 6, size.left + x + 2, size.bottom));
    };
    const bool tenths = pps > 50.0;
    const double unit = (tenths ? 0.1 : 1.0) * pps;
    // Ticks are walked by index and the walks jump over the indices a drawn tick hides, so that
    // a far-off sample start or a tiny scale costs no more than the ticks in view.
    constexpr double kLastIndex = 9e15;
    // Far enough left for the first tick to pass the spacing test, yet halved so that x - lastX
    // cannot overflow.
    int32 lastX = INT32_MIN / 2;
    char text[32];
    // First index at or right of the view's left side; the walk below raises it to 0, as ticks
    // before the start are drawn separately.
    const double firstForward = std::ceil(-zeroX / unit);
    for (double index = std::max(firstForward, 0.0); index < kLastIndex;) {
        const int64 i = int64(index);
        const double position = double(i) * unit + zeroX;
        if (position > width) break;
        const int32 x = int32(std::trunc(position));
        if (position < 0.0 || x - lastX < 15) {
            // Jumps to the last index at or before the first free column, 15 past the previous
            // tick; the step of at least one keeps the walk from standing still.
            const double next = std::floor((std::max(double(lastX) + 15.0, 0.0) - zeroX) / unit);
            index = std::max(index + 1.0, next);
            continue;
        }
        const int64 tenth = tenths ? i % 10 : 0;
        if (tenth == 0) {
            secondsLabel(tenths ? i / 10 : i, tenths, text, int32(sizeof text));
            tick(x, 5, text);
        } else if (tenth == 5) {
            std::snprintf(text, sizeof text, "%lld.5", (long long)(i / 10));
            tick(x, 4, text);
        } else {
            tick(x, 2, nullptr);
        }
        lastX = x;
        index += 1.0;
    }
    // Whole seconds before the start, one a column.
    const double firstBackward = std::min(std::floor((width - zeroX) / pps), -1.0);
    for (double second = firstBackward; second > -kLastIndex;) {
        const double position = second * pps + zeroX;
        if (position < 0.0) break;
        const int32 x = int32(std::trunc(position));
        std::snprintf(text, sizeof text, "%lld", (long long)second);
        tick(x, 5, text);
        // Goes on at least one second and at least one column, so a scale below one pixel a second
        // does not draw many ticks in the same place.
        second = std::min(second - 1.0, std::floor((x - 1 - zeroX) / pps));
    }
}
