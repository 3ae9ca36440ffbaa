/*
 * Draws the visible part of a sample's waveform with its two loops and three markers, and lets the
 * mouse edit them. Shared values carry the visible range, offsets and loop points: update() copies
 * a changed value into the view's fields, and the mouse methods write edits back through the same
 * values. Visible samples are cached as floats, one buffer per lane, and loading them also sets
 * samplesPerPixel, so ensureLoaded() runs before drawing or hit testing. Drags are blocking loops
 * in trackLoop() and trackMarker() that last until the button is released and scroll the view when
 * the pointer leaves it.
 */
#include "sampler/editor/views/VsWaveLoopView.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/ULineBatch.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UShadow.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/SamplerHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// The position of a name is the index used with values[], so the order must match the index
// constants. Start, end and fade of a loop must stay adjacent because loopValue() adds 0, 1 or 2
// to the loop's first index.
const char* const VsWaveLoopView::kValueNames[kValueCount] = {
    "waveVisibleLeft", "waveVisibleRight", "startOffset", "endOffset", "rangeStart", "startLoop1",
    "endLoop1",        "fadeLoop1",        "startLoop2",  "endLoop2",  "fadeLoop2"};

namespace {

constexpr int32 kLeft = CDrawContext::kLButton, kMiddle = CDrawContext::kMButton, kRight = CDrawContext::kRButton,
                kShift = CDrawContext::kShift, kCommand = CDrawContext::kApple, kOption = CDrawContext::kAlt,
                kControl = CDrawContext::kControl;
// Masks off the modifier keys, so a drag loop ends when the buttons are up even if Shift or
// Command is still down.
constexpr int32 kButtons = kLeft | kMiddle | kRight;
constexpr int32 kArrowCursor = 0, kResizeCursor = 5, kMoveCursor = 9;
constexpr int32 kLabelWidth = 20, kRangeLabelWidth = 25, kLabelHeight = 10;
// Largest fade that a drag will write; a longer one leaves the fade as it was.
constexpr int32 kMaxFade = 32767;
constexpr CColor kBlack{0, 0, 0, 255}, kNoSample{127, 127, 127, 255};

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0
// and other values are clamped first. Fractions drop toward zero: -2.7 gives -2.
int32 truncToInt(double v) {
    if (!(v == v)) return 0;
    return int32(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

UPoint pointerOf(CDrawContext* context) {
    UPoint at;
    context->getMouseLocation(at);
    return at;
}

} // namespace

VsWaveLoopView::VsWaveLoopView(const CRect& size, IController* owner, CBitmap* back)
    : CControl(size, nullptr, 0, back), controller(owner) {
    // A name that the controller lacks, or whose object is not a UValue, leaves a null entry, so
    // later uses of values[] test for null. Registering as a dependent is what brings changes to
    // update(), and it has to be undone before this view goes away.
    for (int32 i = 0; i < kValueCount; ++i) {
        values[i] = owner ? dynamic_cast<UValue*>(owner->getValue(kValueNames[i])) : nullptr;
        if (values[i]) values[i]->addDependent(this);
    }
    resetAutoScroll();
    setDirty(true);
}

VsWaveLoopView::~VsWaveLoopView() {
    for (UValue*& value : values)
        if (value) {
            value->removeDependent(this);
            value = nullptr;
        }
    if (sampleStream) sampleStream->release();
    if (sampleReader) sampleReader->release();
}

// Frame counts are 64-bit, but positions in this view are int32, so a longer sample is cut off at
// INT32_MAX.
int32 VsWaveLoopView::getLength() const {
    return sampleStream ? int32(std::clamp<int64>(sampleStream->getFrameCount(), 0, INT32_MAX)) : 0;
}

int32 VsWaveLoopView::channelCount() const {
    return sampleStream ? std::max<int32>(sampleStream->getChannels(), 0) : 0;
}

// A single chosen channel fills the whole height as one lane and is kept in buffer 0; otherwise
// there is one lane per channel up to kMaxLanes.
int32 VsWaveLoopView::laneCount() const {
    if (shownChannel >= 0) return 1;
    return std::min(channelCount(), int32(kMaxLanes));
}

void VsWaveLoopView::allocateBuffers() {
    // Only six channels can be buffered; further channels are not shown.
    const int32 channels = sampleStream ? std::min(channelCount(), int32(kMaxLanes)) : 0;
    for (int32 i = 0; i < kMaxLanes; ++i) {
        // A stream that reports no channels still gets buffer 0, because other methods test that
        // buffer to see whether samples can be held at all. Buffers that already exist are kept.
        if (i < std::max(channels, sampleStream ? 1 : 0)) {
            // A failed allocation leaves the pointer null instead of throwing. Without buffer 0
            // the view draws its text for no sample; any other missing buffer only leaves its lane
            // empty.
            if (!channelBuffers[i]) channelBuffers[i].reset(new (std::nothrow) float[kBufferFrames]());
        } else {
            channelBuffers[i].reset();
        }
    }
    // The contents no longer count as loaded, so the next ensureLoaded() reads them again.
    cachedCount = 0;
}

void VsWaveLoopView::freeBuffers() {
    for (auto& buffer : channelBuffers)
        buffer.reset();
    cachedCount = 0;
}

void VsWaveLoopView::setSampleStream(AFileStream* stream, AudioFile* reader) {
    // Setting the current stream again does nothing, even if a different reader comes with it.
    if (stream == sampleStream) return;
    // New references are taken before old ones are dropped, so an object that is both old and new,
    // such as an unchanged reader, cannot reach a count of zero in between.
    if (stream) stream->addRef();
    if (reader) reader->addRef();
    if (sampleStream) sampleStream->release();
    if (sampleReader) sampleReader->release();
    sampleStream = stream;
    sampleReader = reader;
    if (sampleStream)
        allocateBuffers();
    else
        freeBuffers();
    // A chosen channel that the new stream lacks falls back to -1, which shows all lanes.
    if (shownChannel >= channelCount()) shownChannel = -1;
    cachedCount = 0;
    setDirty(true);
}

void VsWaveLoopView::setShownChannel(int32 channel) {
    shownChannel = (!sampleStream || channel < 0 || channel >= channelCount()) ? -1 : channel;
    // Buffer 0 may now have to hold another channel, so even an unchanged visible range must be
    // read again.
    cachedCount = 0;
    setDirty(true);
}

bool VsWaveLoopView::attached(CView* parent) {
    // removed() gives the sample memory back, so a view that is attached again needs new buffers;
    // they are filled at the next draw.
    if (sampleStream) allocateBuffers();
    setDirty(true);
    return true;
}

bool VsWaveLoopView::removed(CView* parent) {
    freeBuffers();
    return true;
}

// Fills the buffers for first..end (end exclusive) and sets samplesPerPixel. When the range merely
// shifted, the part still cached is moved and only the gap is read, which keeps scrolling cheap.
void VsWaveLoopView::loadVisibleRange(int32 first, int32 end) {
    if (!sampleStream || !channelBuffers[0]) {
        visibleStart = visibleEnd = 0;
        return;
    }
    first = std::max(first, 0);
    const int64 wanted = int64(end) - first;
    if (wanted <= 0) return;
    // At most kBufferFrames frames fit a buffer. A wider request is shortened, and visibleEnd is
    // pulled in below to match what was really loaded.
    const int32 count = int32(std::min<int64>(wanted, kBufferFrames));
    samplesPerPixel = double(count) / std::max(getWidth(), 1);
    visibleStart = first;
    visibleEnd = first + count;
    // The separate reader, when there is one, supplies the audio; the stream still supplies length
    // and format.
    AudioFile* source = sampleReader ? static_cast<AudioFile*>(sampleReader) : sampleStream;
    const int32 channels = channelCount();
    if (shownChannel >= channels) shownChannel = -1;

    auto readInto = [&](float* buffer, int32 channel, int32 from, int32 frames, int32 at) {
        if (frames <= 0 || source->seekFrame(from) < 0) return;
        source->readChannelFloat(frames, buffer + at, channel);
    };
    const int64 shift = int64(first) - cachedStart;
    // Reuse needs the same frame count and some overlap with the cached range. A cachedCount of 0,
    // set whenever the contents became invalid, can never equal count here, so it forces a full
    // read.
    const bool partial = count == cachedCount && std::llabs(shift) < count;
    const int32 lanes = laneCount();
    for (int32 lane = 0; lane < lanes; ++lane) {
        float* buffer = channelBuffers[lane].get();
        if (!buffer) continue;
        const int32 channel = shownChannel >= 0 ? shownChannel : lane;
        if (!partial) {
            readInto(buffer, channel, first, count, 0);
        } else if (shift <= 0) {
            // Scrolled left: with 100..150 cached and 80 wanted as the start, d is 20, so 30
            // samples move up to index 20 and frames 80..100 are read into the front. An unchanged
            // start gives d = 0 and reads nothing.
            const int32 d = int32(-shift);
            std::memmove(buffer + d, buffer, size_t(count - d) * sizeof(float));
            readInto(buffer, channel, first, d, 0);
        } else {
            // Scrolled right: with 100..150 cached and 120 wanted, d is 20, so 30 samples move to
            // the front and 20 frames from 150 on are read in at index 30. memmove is needed
            // because source and target can overlap.
            const int32 d = int32(shift);
            std::memmove(buffer, buffer + d, size_t(count - d) * sizeof(float));
            readInto(buffer, channel, cachedStart + count, d, count - d);
        }
    }
    // Updated after all lanes are done, since each lane compares against the old cached range.
    cachedCount = count;
    cachedStart = visibleStart;
    cachedEnd = visibleEnd;
}

// True when the buffers match the visible range and that range is not empty. Callers rely on this
// before they divide by samplesPerPixel or index the buffers.
bool VsWaveLoopView::rangeLoaded() const {
    return sampleStream && channelBuffers[0] && cachedCount > 0 && visibleStart == cachedStart &&
           visibleEnd == cachedEnd && visibleEnd > visibleStart;
}

// Searches outward from p for the nearest sample of the other sign, in the first lane only. It
// returns p itself when snapping is off, p is outside the loaded range, the sample at p is exactly
// zero, or no crossing is found.
int32 VsWaveLoopView::snapToZeroCrossing(int32 p, bool afterCrossing) const {
    const float* buffer = channelBuffers[0].get();
    if (!snapToZero || !buffer || p <= visibleStart || p >= visibleEnd || cachedCount <= 0) return p;
    // Only what the buffer holds is searched: while a drag scrolls, that can lag the range.
    const int32 first = std::max(visibleStart, cachedStart);
    const int32 last = int32(std::min<int64>(visibleEnd, int64(cachedStart) + cachedCount));
    if (p <= first || p >= last) return p;
    const float at = buffer[p - cachedStart];
    if (at == 0.f) return p;
    // Zero counts as positive: from a positive sample the search wants a value below zero, from a
    // negative one a value of zero or more.
    auto matches = [at](float v) { return at > 0.f ? v < 0.f : v >= 0.f; };
    for (int32 k = 1;; ++k) {
        // Both directions advance together, so the closest crossing wins, and the later position
        // wins a tie.
        const bool forward = int64(p) + k < last, backward = int64(p) - k >= first;
        if (!forward && !backward) return p;
        if (forward && matches(buffer[p + k - cachedStart])) return p + k;
        // Going backward, the match lies before the crossing. If sample 10 is positive and the
        // nearest negative one is 8, the result is 8, or 9 with afterCrossing, which is the first
        // sample past the crossing. Loop starts ask for that, loop ends do not.
        if (backward && matches(buffer[p - k - cachedStart])) return p - k + (afterCrossing ? 1 : 0);
    }
}

void VsWaveLoopView::ensureLoaded() {
    if (sampleStream && channelBuffers[0] &&
        (visibleStart != cachedStart || visibleEnd != cachedEnd || cachedCount == 0))
        loadVisibleRange(visibleStart, visibleEnd);
}

int32 VsWaveLoopView::columnOf(int32 p) const {
    return size.left + truncToInt((double(p) - visibleStart) / samplesPerPixel);
}

// Takes a column counted from the view's left edge, not a frame coordinate. With visibleStart 1000
// and 2.5 samples per pixel, column 3 gives 1000 + trunc(7.5) = 1007. Columns left of the view can
// reach back before visibleStart, but not below 0.
int32 VsWaveLoopView::sampleAtColumn(int32 column) const {
    return std::max(0, truncToInt(visibleStart + std::trunc(column * samplesPerPixel)));
}

void VsWaveLoopView::setCursor(int32 index) {
    if (auto* frame = dynamic_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(index);
}

void VsWaveLoopView::writeValue(int32 index, int32 v) {
    if (values[index]) values[index]->setAndNotify(v);
}

// Used after a write, because the value may hold something other than what was written; the
// fallback serves when there is no such value.
int32 VsWaveLoopView::readBack(int32 index, int32 fallback) const {
    return values[index] ? values[index]->getValue() : fallback;
}

// Picks from the loop being edited: 0 is its start, 1 its end, 2 its fade.
UValue* VsWaveLoopView::loopValue(int32 which) const {
    const int32 base = currentLoop == 1 ? kStartLoop2 : kStartLoop1;
    return values[base + which];
}

int32 VsWaveLoopView::markerPosition(int32 type) const {
    return type == kStartMarker ? startOffset : type == kEndMarker ? endOffset : rangePosition;
}

// ---------------------------------------------------------------------------------------------
// Value updates

void VsWaveLoopView::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    int32 index = -1;
    for (int32 i = 0; i < kValueCount; ++i)
        if (values[i] == value) index = i;
    if (index < 0) return;
    // The value is going away, so its entry is cleared; from then on writes to it are skipped and
    // the destructor leaves it alone.
    if (message == kDestroyed) {
        value->removeDependent(this);
        values[index] = nullptr;
        return;
    }
    const int32 v = value->getValue();
    switch (index) {
    case kVisibleLeft:
        visibleStart = v;
        break;
    case kVisibleRight:
        visibleEnd = v;
        break;
    case kStartOffset:
        startOffset = v;
        // The range value is stored relative to the start offset while rangePosition is absolute,
        // so moving the start carries the range along: start 1000 with range 50 gives 1050.
        rangePosition = startOffset + readBack(kRangeStart, 0);
        break;
    case kEndOffset:
        endOffset = v;
        break;
    case kRangeStart: {
        // Snapping works on absolute sample positions, so the start offset is added for the search
        // and taken off again for the value. The value is rewritten only if snapping changed it.
        rangePosition = snapToZeroCrossing(startOffset + v, true);
        const int32 snapped = rangePosition - startOffset;
        if (snapped != v) value->setValue(snapped);
        break;
    }
    case kStartLoop1:
        loop1Start = v;
        break;
    case kEndLoop1:
        loop1End = v;
        break;
    case kFadeLoop1:
        loop1Fade = v;
        break;
    case kStartLoop2:
        loop2Start = v;
        break;
    case kEndLoop2:
        loop2End = v;
        break;
    case kFadeLoop2:
        loop2Fade = v;
        break;
    default:
        break;
    }
    setDirty(true);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void VsWaveLoopView::draw(CDrawContext* context) {
    if (!context) return;
    // Value updates and scrolling only change the visible range; the samples for it are fetched
    // here, before anything is drawn from them.
    ensureLoaded();
    setAntialias(context, true);
    if (getBackgroundBitmap()) {
        getBackgroundBitmap()->draw(context, size);
    } else {
        context->setFillColor(kColours[0]);
        context->fillRect(size);
        context->setFrameColor(kColours[0]);
        context->drawRect(size);
    }
    if (!sampleStream || !channelBuffers[0]) {
        context->setFont(8);
        context->setFontColor(kNoSample);
        context->drawString("Sample not Loaded !", size, 0, 0);
        setAntialias(context, false);
        setDirty(false);
        return;
    }
    if (rangeLoaded() && getWidth() > 0 && getHeight() > 0) {
        // Loop areas are painted first so that grid, waveform and markers stay visible on top of
        // them.
        drawLoops(context);
        const int32 lanes = laneCount();
        const float laneHeight = float(getHeight()) / float(std::max(lanes, 1));
        const float half = laneHeight / 2.f;
        drawChannelGrid(context, lanes, laneHeight, half);
        drawLanes(context, lanes, laneHeight, half);
        drawMarkers(context);
    }
    setAntialias(context, false);
    setDirty(false);
}

// Paints the loop that is not being edited, then the current one over it with its grab zones and
// fades. Loop ends are inclusive, hence the end + 1 wherever a right edge is computed.
void VsWaveLoopView::drawLoops(CDrawContext* context) {
    const double pixelsPerSample = 1.0 / samplesPerPixel;
    const int32 left = size.left, right = size.right, top = size.top, bottom = size.bottom;
    auto column = [&](int64 p) {
        // At high zoom a far-off loop point lies at a huge pixel distance; the limit keeps the
        // conversion to int32 in range.
        return left + int32(std::clamp(std::trunc((double(p) - visibleStart) * pixelsPerSample),
                                       -double(kViewPixelLimit), double(kViewPixelLimit)));
    };
    auto fill = [&](int32 x0, int32 x1, int32 y0, int32 y1, CColor colour) {
        x0 = std::max(x0, left);
        x1 = std::min(x1, right);
        if (x1 <= x0) return;
        context->setFillColor(colour);
        context->fillRect(CRect(x0, y0, x1, y1));
    };
    const bool second = currentLoop == 1;
    const int32 oS = second ? loop1Start : loop2Start, oE = second ? loop1End : loop2End;
    const int32 S = loopStart(), E = loopEnd(), F = loopFade();
    if (oE > visibleStart && oS < visibleEnd) fill(column(oS), column(int64(oE) + 1), top, bottom, kColours[3]);
    if (!(E > visibleStart && S < visibleEnd)) return;
    const int32 startColumn = column(S), endColumn = column(int64(E) + 1);
    fill(startColumn, endColumn, top, bottom, kColours[2]);
    // The lower half of the first and last quarter is tinted because dragging there moves that
    // edge, as mouse() decides. For a loop 1000..1800, q is 200, so the zones are 1000..1200 and
    // 1601..1800.
    const int32 q = (E - S) / 4;
    const int32 middle = top + getHeight() / 2;
    fill(startColumn, column(int64(S) + q), middle, bottom, kGrabZoneColour);
    fill(column(int64(E) - q + 1), endColumn, middle, bottom, kGrabZoneColour);
    if (F == 0) return;
    // A fade is centred on its edge, with half on either side. A fade of 400 samples at 4 samples
    // per pixel gives h = 50 pixels.
    const int32 h = int32(std::min(std::trunc(F * 0.5 * pixelsPerSample), double(kViewPixelLimit)));
    auto cross = [&](int32 x) {
        context->setFrameColor(kColours[0]);
        drawLine(context, x - h, top, x + h, bottom);
        drawLine(context, x - h, bottom, x + h, top);
    };
    // fill() trims to the view, but the crossing lines are not trimmed, so they are drawn only
    // when both ends fit.
    auto unclipped = [&](int32 x) { return x - h >= left && x + h <= right; };
    // Skips the start fade once its right half has left the view: with a fade of 400, that is a
    // start 200 or more samples before visibleStart.
    if (int64(S) - visibleStart > -(F / 2)) {
        fill(startColumn - h, startColumn, top, bottom, kColours[4]);
        fill(startColumn, startColumn + h, top, bottom, kColours[5]);
        if (unclipped(startColumn)) cross(startColumn);
    }
    fill(endColumn - h, endColumn, top, bottom, kColours[5]);
    fill(endColumn, endColumn + h, top, bottom, kColours[4]);
    if (unclipped(endColumn)) cross(endColumn);
}

void VsWaveLoopView::drawChannelGrid(CDrawContext* context, int32 lanes, float laneHeight, float half) {
    const CColor dim{uint8(kColours[1].red * 0.6), uint8(kColours[1].green * 0.6), uint8(kColours[1].blue * 0.6), 255};
    context->setLineStyle(1);
    for (int32 i = 0; i < lanes; ++i) {
        const int32 centre = size.top + int32(std::trunc(i * laneHeight + half + 0.5f));
        context->setFrameColor(kColours[1]);
        drawLine(context, size.left, centre, size.right, centre);
        // Guide lines mark a sample value of half scale at the current vertical zoom. With half =
        // 50, zoom 1 puts them 25 pixels from the centre; at zoom 2 they would land on the lane's
        // edge, so the test below drops them.
        const int32 c = int32(std::trunc(verticalZoom * 0.5f * half + 0.5f));
        if (half > c) {
            context->setFrameColor(dim);
            drawLine(context, size.left, centre - c, size.right, centre - c);
            drawLine(context, size.left, centre + c, size.right, centre + c);
        }
    }
    context->setLineStyle(0);
}

// Draws each lane one pixel column at a time, from the highest and lowest sample that fall in the
// column.
void VsWaveLoopView::drawLanes(CDrawContext* context, int32 lanes, float laneHeight, float half) {
    UDrawDevice* port = context->getPort();
    if (!port) return;
    const int32 width = getWidth(), left = size.left, length = getLength();
    const int32 count = cachedCount;
    const double amplitude = double(half) * verticalZoom;
    const int32 halfPixels = int32(half);
    // Keeps a peak inside its own lane: with half = 50 and zoom 2, a sample of 0.3 is 30 pixels
    // high, while 0.8 would be 80 and is held at 50.
    auto clampHalf = [&](double v) { return std::clamp(truncToInt(v * amplitude + 0.5), -halfPixels, halfPixels); };
    const UShadow glow(UPoint(3, 3), kColours[1].toColor(), 2.f, 0.333f);
    const UShadow dark(UPoint(3, 3), UColor(0x000000u), 1.f, 0.333f);
    for (int32 lane = 0; lane < lanes; ++lane) {
        const float* buffer = channelBuffers[lane].get();
        if (!buffer) continue;
        const int32 centre = size.top + int32(std::trunc(lane * laneHeight + half + 0.5f));
        ULineBatch lines(port, 3 * width);
        int32 style = -1;
        auto choose = [&](int64 s) {
            // 0 outside the sample's play range, 1 glowing outside the current loop, 2 within it.
            const int32 wanted = (s < startOffset || s >= endOffset) ? 0 : (s < loopStart() || s > loopEnd()) ? 1 : 2;
            if (wanted == style) return;
            // Lines collected so far belong to the old pen and shadow, so they are flushed before
            // either changes.
            lines.flush();
            style = wanted;
            UPen pen((wanted == 0 ? kOutsideColour : kColours[1]).toColor());
            pen.alpha = (wanted == 0 ? kOutsideColour : kColours[1]).opacity();
            lines.setPen(pen);
            port->setShadow(wanted == 0 ? nullptr : wanted == 1 ? &glow : &dark);
        };
        auto add = [&](int32 x1, int32 y1, int32 x2, int32 y2) {
            lines.addLine(x1, y1, x2, y2);
            if (segmentLog) segmentLog->insert(segmentLog->end(), {x1, y1, x2, y2});
        };
        int32 j = 0;
        int64 s = visibleStart;
        UPoint previous(left, centre);
        choose(s);
        for (int32 px = 0; px < width; ++px) {
            // Q is one past the last buffer index for this column. At 2 samples per pixel the
            // first column takes samples 0 and 1 and the next takes 2 and 3. Computing it from px
            // instead of adding up steps keeps rounding errors from growing.
            const int32 Q = std::clamp(truncToInt((px + 1) * samplesPerPixel), 0, count);
            float high, low;
            if (j >= Q) {
                // Below one sample per pixel some columns receive no new sample and repeat the one
                // at j; the bound matters at the very end of the buffer.
                high = low = buffer[std::min(j, count - 1)];
            } else {
                // Starts inverted, so the first sample in the column replaces both limits.
                high = -1.f;
                low = 1.f;
                for (int32 k = j; k < Q && s < length; ++k, ++s) {
                    high = std::max(high, buffer[k]);
                    low = std::min(low, buffer[k]);
                }
            }
            const int32 x = left + px;
            UPoint point;
            if (samplesPerPixel >= 2.0) {
                point = UPoint(x, centre - clampHalf(high));
                add(x, centre - clampHalf(low), x, point.y);
            } else {
                // Close up, a column is a bar from the centre line to whichever extreme is further
                // from zero.
                const float shown = -low > high ? low : high;
                point = UPoint(x, centre - clampHalf(shown));
                add(x, centre, x, point.y);
            }
            // Under 6 samples per pixel neighbouring columns can differ enough to leave gaps, so
            // their points are joined as well.
            if (samplesPerPixel < 6.0) add(previous.x, previous.y, point.x, point.y);
            previous = point;
            if (s >= length) break;
            j = Q;
            choose(s);
        }
        lines.flush();
        // The shadow is state of the drawing port; left set, it would also fall on the markers
        // drawn next.
        port->setShadow(nullptr);
    }
}

// Finds the label box of a marker and, only when a context is given, draws the label and its line.
// Hit tests pass null, so the clickable box is the one that was painted. It returns false for a
// marker outside the visible range.
bool VsWaveLoopView::getMarkerLabelRect(int32 p, CRect& rect, CDrawContext* context, int32 type) {
    if (p < visibleStart || p >= visibleEnd || samplesPerPixel <= 0.0) return false;
    // The end marker stands after its sample, so one sample is added and its line falls on the
    // right edge of the last included sample.
    const int32 a =
        int32(std::clamp(std::trunc((double(p) + (type == kEndMarker ? 1 : 0) - visibleStart) / samplesPerPixel),
                         -double(kViewPixelLimit), double(kViewPixelLimit)));
    const int32 left = size.left, right = size.right;
    const int32 width = type == kRangeMarker ? kRangeLabelWidth : kLabelWidth;
    const int32 top = type == kRangeMarker ? size.bottom - kLabelHeight : size.top;
    // Start and range labels sit to the right of their line and flip left when they would not fit:
    // in a view from 0 to 300, a start marker at 285 gets the box 265..285. The end label prefers
    // the left and flips right only near the left edge.
    const bool placeRight = type == kEndMarker ? !(a - 22 > 1) : left + a + width < right - 1;
    if (placeRight)
        rect = CRect(left + a, top, left + a + width, top + kLabelHeight);
    else
        rect = CRect(left + a - width, top, left + a, top + kLabelHeight);
    if (!context) return true;
    const int32 lineX = placeRight ? rect.left : std::min(int32(rect.right), right - 1);
    context->setFrameColor(kMarkerColour);
    context->setLineStyle(type == kRangeMarker ? 1 : 0);
    drawLine(context, lineX, size.top, lineX, size.bottom);
    context->setLineStyle(0);
    const CRect box(rect.left, rect.top, std::min(rect.right + 1, right - 1), rect.bottom);
    context->setFillColor(kMarkerColour);
    context->fillRect(box);
    context->drawRect(box);
    return true;
}

void VsWaveLoopView::drawMarkers(CDrawContext* context) {
    static const char* const kLabels[3] = {"Start", "End", "Range"};
    context->setFont(12);
    context->setFontColor(kBlack);
    for (int32 type : {kRangeMarker, kStartMarker, kEndMarker}) {
        const int32 p = markerPosition(type);
        if (type == kRangeMarker && p < 0) continue;
        CRect box;
        if (getMarkerLabelRect(p, box, context, type)) context->drawString(kLabels[type], box, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse

void VsWaveLoopView::resetAutoScroll() {
    // Sets the limits just outside both edges, so a new drag does not inherit how far out the last
    // one went.
    leftTrack = -1;
    rightTrack = getWidth() + 1;
}

// Changes the caller's point from frame to view coordinates, which the tracking loops then rely
// on, and scrolls the range when that point lies beyond an edge.
void VsWaveLoopView::autoScroll(UPoint& where) {
    where.x -= size.left;
    where.y -= size.top;
    const int32 x = where.x, width = getWidth(), length = getLength();
    // Scrolling goes on while the pointer stays put or moves further out. When it moves back
    // toward the view, that pass only resets the limit, so there is a short pause.
    if (x <= leftTrack && visibleStart > 0) {
        leftTrack = x;
        // The further out the pointer, the faster the scroll: 10 pixels out at 4 samples per pixel
        // moves 40 samples per pass, and never less than 1.
        const int32 step = std::max(1, truncToInt(-x * samplesPerPixel));
        const int32 newStart = std::max(0, visibleStart - step);
        const int32 span = visibleEnd - visibleStart;
        visibleStart = newStart;
        visibleEnd = newStart + span;
        writeValue(kVisibleRight, visibleEnd);
        writeValue(kVisibleLeft, visibleStart);
    } else {
        leftTrack = x < 0 ? x : -1;
    }
    if (x >= rightTrack) {
        rightTrack = x;
        const int32 step = std::max(1, truncToInt((x - width) * samplesPerPixel));
        const int32 n = visibleEnd - visibleStart;
        const int64 t = int64(visibleStart) + step;
        // At the end of the sample the range stops without changing its width: with length 1000, a
        // range of 700..900 and a step of 150 become 800..1000.
        if (n + t > length) {
            visibleEnd = length;
            visibleStart = std::max(0, length - n);
        } else {
            visibleEnd = int32(n + t);
            visibleStart = int32(t);
        }
        writeValue(kVisibleRight, visibleEnd);
        writeValue(kVisibleLeft, visibleStart);
    } else {
        rightTrack = std::max(x, width + 1);
    }
}

void VsWaveLoopView::mouse(CDrawContext* context, UPoint& where) {
    if (!context || !sampleStream) return;
    ensureLoaded();
    if (!rangeLoaded()) return;
    int32 bits = context->getMouseButtons();
    // Marker labels are tested before the loop, since they lie on top of it. Where labels overlap,
    // the start marker wins, then the end.
    for (int32 type : {kStartMarker, kEndMarker, kRangeMarker}) {
        CRect box;
        if (getMarkerLabelRect(markerPosition(type), box, nullptr, type) && box.pointInside(where)) {
            trackMarker(context, type);
            return;
        }
    }
    const int32 P = sampleAtColumn(where.x - size.left);
    const int32 S = loopStart(), E = loopEnd(), F = loopFade();
    const bool lower = where.y - size.top > getHeight() / 2;
    const bool rightish = (bits & (kRight | kControl)) != 0;
    // state says what a drag will change: 0 the loop start, 1 the whole loop, 2 the loop end. For
    // a loop 1000..1800, the lower half before 1200 gives 0 and after 1600 gives 2; the rest gives
    // 1. An empty loop gives 0.
    int32 state;
    if (S == E)
        state = 0;
    else if (P > S + 3 * (E - S) / 4)
        state = lower && !rightish ? 2 : 1;
    else if (P >= S + (E - S) / 4)
        state = 1;
    else
        state = lower && !rightish ? 0 : 1;
    const int32 m = snapToZeroCrossing(P, state == 0);
    // Right button or Control only asks for the context menu and leaves before anything is edited.
    if (rightish) {
        if (controller)
            if (auto* menu = dynamic_cast<UValue*>(controller->getValue("openContextMenu"))) menu->setAndNotify(1);
        return;
    }
    const int32 middle = S + (E - S) / 2;
    // Command and Option work at any height and pick the edge on the pointer's side of the middle,
    // whereas Shift or the middle button moves the whole loop.
    if (bits & (kCommand | kOption)) {
        if (m > middle)
            state = 2;
        else if (m < middle)
            state = 0;
    } else if (bits & (kMiddle | kShift)) {
        state = 1;
    }
    // A plain left click outside an existing loop is ignored, so a stray click does not replace
    // it. A modifier or an empty loop gets past this test.
    if (bits == kLeft && S != E) {
        const bool acts = (state == 1 && where.y - size.top >= getHeight() / 2) || (S <= m && m <= E);
        if (!acts) return;
    }
    // The reach of the loop includes the half of each fade that lies outside it, plus one sample.
    const bool nearLoop = S <= E && int64(m) >= int64(S) - F / 2 - 1 && int64(m) <= int64(E) + F / 2 + 1;
    UValue* startValue = loopValue(0);
    UValue* endValue = loopValue(1);
    // Start is written first and read back, because the end is then held at or above the start
    // that was really accepted.
    auto writeEdges = [&](int32 newStart, int32 newEnd) {
        const int32 start = std::max(0, newStart);
        if (start != loopStart()) {
            if (startValue) startValue->setAndNotify(start);
            loopStart() = startValue ? startValue->getValue() : start;
        }
        const int32 end = std::max({0, newEnd, loopStart()});
        if (end != loopEnd()) {
            if (endValue) endValue->setAndNotify(end);
            loopEnd() = endValue ? endValue->getValue() : end;
        }
    };
    // Near the loop the grabbed edge jumps to the click at once, except with Command or Option,
    // where only dragging changes something.
    if (nearLoop || (bits & (kShift | kCommand | kOption))) {
        if (!(bits & (kCommand | kOption))) {
            if (state == 0) writeEdges(m, loopEnd());
            if (state == 2) writeEdges(loopStart(), m);
        }
    } else {
        // Away from the loop, both edges go to the click as an empty loop, which the following
        // drag then opens up.
        writeEdges(m, m);
    }
    setCursor(state == 1 ? kMoveCursor : kResizeCursor);
    setDirty(true);
    doIdleStuff();
    resetAutoScroll();
    trackLoop(context, state, m);
    setCursor(kArrowCursor);
}

// Runs until all buttons are up and may switch state when one edge is dragged past the other.
void VsWaveLoopView::trackLoop(CDrawContext* context, int32 state, int32 grab) {
    UValue* startValue = loopValue(0);
    UValue* endValue = loopValue(1);
    UValue* fadeValue = loopValue(2);
    const int32 startAtClick = loopStart(), endAtClick = loopEnd();
    UPoint last = pointerOf(context);
    int32 held = heldMouseButtons();
    while (held & kButtons) {
        UPoint at = pointerOf(context);
        const UPoint raw = at;
        autoScroll(at);
        // Compares frame coordinates, as autoScroll() has already shifted the copy. A click
        // without movement changes nothing here, while scrolling still runs on every pass.
        if (raw != last) {
            const int32 sample = sampleAtColumn(at.x);
            if (held & (kOption | kRight)) {
                const int32 S = loopStart(), E = loopEnd();
                const int64 length = int64(E) - S;
                if (length > 4) {
                    // The fade is the pointer's distance outside the loop, and 0 inside it. For
                    // 1000..1800, sample 1900 gives 100; sample 2700 would give 900, which is not
                    // below the loop length, so the fade stays as it was.
                    const int64 d = sample > E ? int64(sample) - E : sample < S ? int64(S) - sample : 0;
                    if (d < length && d <= kMaxFade) {
                        const int32 fade = int32(std::max<int64>(d, 0));
                        if (fadeValue) fadeValue->setAndNotify(fade);
                        loopFade() = fadeValue ? fadeValue->getValue() : fade;
                    }
                }
            } else {
                int32 newStart = loopStart(), newEnd = loopEnd();
                if (state == 1) {
                    // Both edges are derived from their positions at the click, so snapping does
                    // not add up over the drag. Grabbed at 1500 and now at 1540, a loop 1000..1800
                    // aims for 1040..1840, and then each edge snaps on its own.
                    const int64 delta = int64(sample) - grab;
                    const bool free = held == (kLeft | kShift | kCommand);
                    const int32 movedEnd = int32(std::clamp<int64>(endAtClick + delta, INT32_MIN / 2, INT32_MAX / 2));
                    const int32 movedStart =
                        int32(std::clamp<int64>(startAtClick + delta, INT32_MIN / 2, INT32_MAX / 2));
                    newEnd = free ? movedEnd : snapToZeroCrossing(movedEnd, false);
                    newStart = free ? movedStart : snapToZeroCrossing(movedStart, true);
                } else {
                    const bool free = (held & kShift) && (held & kCommand);
                    const int32 v = free ? sample : snapToZeroCrossing(sample, state == 0);
                    // Dragging one edge past the other turns the drag into one of the other edge,
                    // which keeps start at or below end. This is also how a newly placed empty
                    // loop opens to the right.
                    if (state == 2 && v < loopStart()) {
                        state = 0;
                        newStart = v;
                    } else if (state == 0 && v > loopEnd()) {
                        state = 2;
                        newEnd = v;
                    } else if (state == 2) {
                        newEnd = v;
                    } else {
                        newStart = v;
                    }
                }
                const int32 start = std::max(0, newStart);
                if (start != loopStart()) {
                    if (startValue) startValue->setAndNotify(start);
                    loopStart() = startValue ? startValue->getValue() : start;
                }
                const int32 end = std::max({0, newEnd, loopStart()});
                if (end != loopEnd()) {
                    if (endValue) endValue->setAndNotify(end);
                    loopEnd() = endValue ? endValue->getValue() : end;
                }
            }
            setDirty(true);
            last = raw;
        }
        trackingStep(this);
        held = heldMouseButtons();
    }
}

void VsWaveLoopView::trackMarker(CDrawContext* context, int32 type) {
    const UPoint press = pointerOf(context);
    const int32 markerColumn = truncToInt((double(markerPosition(type)) - visibleStart) / samplesPerPixel);
    // Remembers how far from the marker the press was, less one pixel. A press at column 60 on a
    // marker at column 50 gives 9, so moving to column 80 puts the marker at column 71.
    const int32 grab = (press.x - size.left) - markerColumn - 1;
    resetAutoScroll();
    // No real column has this value, so the first pass is evaluated even without movement.
    int32 lastColumn = INT32_MIN;
    while (leftButtonHeld()) {
        UPoint at = pointerOf(context);
        autoScroll(at);
        if (at.x != lastColumn) {
            lastColumn = at.x;
            const int32 c = at.x - grab;
            int32 v = snapToZeroCrossing(truncToInt(visibleStart + std::trunc(c * samplesPerPixel + 0.5)),
                                         type != kEndMarker);
            if (v < 0) v = 0;
            // Limits come after snapping, since snapping could push the position out again. The
            // marker first stays within the visible range, then start stays below end, end above
            // start, and the range marker between the two.
            if (v < visibleStart) v = visibleStart;
            if (v >= visibleEnd) v = visibleEnd - 1;
            if (type == kStartMarker)
                v = std::min(v, endOffset - 1);
            else if (type == kEndMarker)
                v = std::max(v, startOffset + 1);
            else
                v = std::clamp(v, startOffset, std::max(startOffset, endOffset));
            if (v != markerPosition(type)) {
                if (type == kStartMarker) {
                    startOffset = v;
                    writeValue(kStartOffset, v);
                } else if (type == kEndMarker) {
                    endOffset = v;
                    writeValue(kEndOffset, v);
                } else {
                    writeValue(kRangeStart, v - startOffset);
                    // The value holds the distance from the start, and update() may have snapped
                    // it, so the absolute position is rebuilt from what it now contains.
                    rangePosition = startOffset + readBack(kRangeStart, v - startOffset);
                }
                setDirty(true);
            }
        }
        trackingStep(this);
    }
}

bool VsWaveLoopView::onWheel(CDrawContext* context, UPoint& where, float distance) {
    if (!sampleStream) return false;
    const int32 length = getLength();
    const int32 bits = context ? context->getMouseButtons() : 0;
    const float x = distance * 2000.f;
    // The limit applies before the conversion, and a distance that is not finite counts as no
    // movement.
    const int32 step = std::isfinite(x) ? int32(std::clamp(std::trunc(x), -1e9f, 1e9f)) : 0;
    int32 delta = step;
    // Equal deltas scroll, opposite ones zoom. A distance of 0.1 is 200 samples: 1000..5000
    // becomes 1200..5200, or 1200..4800 with Command or the right button. Shift reduces the step
    // to a tenth.
    int32 rightDelta = (bits & (kCommand | kRight)) ? -step : step;
    if (bits & kShift) {
        delta /= 10;
        rightDelta /= 10;
    }
    int64 start = int64(visibleStart) + delta;
    if (start < 0) start = 0;
    if (start > length) start = std::max(0, length - 1);
    int64 end = std::min<int64>(length, int64(visibleEnd) + rightDelta);
    // Zooming in cannot close the range; one sample remains.
    if (end <= start) end = start + 1;
    visibleStart = int32(start);
    visibleEnd = int32(end);
    setDirty(true);
    writeValue(kVisibleLeft, visibleStart);
    writeValue(kVisibleRight, visibleEnd);
    return true;
}

bool VsWaveLoopView::mouseMoved(const UPoint& where) {
    if (!sampleStream) return true;
    ensureLoaded();
    for (int32 type : {kStartMarker, kEndMarker, kRangeMarker}) {
        CRect box;
        if (!getMarkerLabelRect(markerPosition(type), box, nullptr, type)) continue;
        // The point here is relative to the view, unlike the one mouse() gets, so the box is
        // shifted to match.
        box.offsetBy(-size.left, -size.top);
        if (box.pointInside(where)) {
            setCursor(kResizeCursor);
            return true;
        }
    }
    const int32 P = sampleAtColumn(where.x);
    const int32 S = loopStart(), E = loopEnd();
    if (S == E) {
        setCursor(kArrowCursor);
        return true;
    }
    const bool lower = where.y > getHeight() / 2;
    // Uses the same quarters as mouse(), so the cursor announces what a press would do; -1 means
    // outside the loop.
    int32 zone;
    if (P < S || P > E)
        zone = -1;
    else if (lower && P < S + (E - S) / 4)
        zone = 0;
    else if (lower && P > S + 3 * (E - S) / 4)
        zone = 2;
    else
        zone = 1;
    const int32 m = snapToZeroCrossing(P, zone == 0);
    UController* app = UController::getController();
    // There is no drawing context to ask here, so the modifier keys come from the application
    // controller.
    const int32 modifiers = app ? app->getModifiers() : 0;
    auto zoneCursor = [zone] { return zone == 1 ? kMoveCursor : zone == -1 ? kArrowCursor : kResizeCursor; };
    if (modifiers & (UKeyCode::kOption | UKeyCode::kCommand))
        setCursor(m == S + (E - S) / 2 ? zoneCursor() : kResizeCursor);
    else if (modifiers & UKeyCode::kShift)
        setCursor(kMoveCursor);
    else
        setCursor(zoneCursor());
    return true;
}

bool VsWaveLoopView::mouseExited(const UPoint& where) {
    // Otherwise a resize or move cursor would remain after the pointer has left.
    setCursor(kArrowCursor);
    return true;
}

void VsWaveLoopView::getToolTip(FString& out, const UPoint& where) {
    if (!sampleStream) {
        tooltipText = "No Sample";
        out = tooltipText;
        return;
    }
    const int64 frames = std::max<int64>(sampleStream->getFrameCount(), 0);
    const float rate = sampleStream->getSampleRate();
    // 88200 frames at 44100 Hz show as 2.00 seconds; a missing rate gives 0 instead of a division
    // by zero.
    const double seconds = rate > 0.f ? double(frames) / rate : 0.0;
    char bytes[kByteSizeTextSize];
    formatByteSize(bytes, double(frames) * sampleStream->getBytesPerFrame());
    const int32 channels = channelCount();
    char channelText[32];
    if (channels == 1)
        std::snprintf(channelText, sizeof channelText, "Mono");
    else if (channels == 2)
        std::snprintf(channelText, sizeof channelText, "Stereo");
    else
        std::snprintf(channelText, sizeof channelText, "%d Cha", int(channels));
    FTypes::String text;
    text.format("%.2fs - %s\n%s - %d Hz - %d bits", seconds, bytes, channelText,
                int(std::isfinite(rate) ? std::clamp(rate, -2e9f, 2e9f) : 0.f), int(sampleStream->getBitsPerSample()));
    tooltipText = text;
    out = tooltipText;
}
