/*
 * Draws a sample's waveform behind an envelope, aligned with the envelope's time axis.
 * getWaveformRect finds the visible part and how much is cut off at the left, getFramesPerPixel
 * the matching scale, and drawExtra hands both to the overview.
 */
#include "sampler/editor/views/WaveMultiMPEEditor.h"

#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UPen.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/views/WavePeakData.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CColor kWaveColor{63, 63, 63, 255};

// A time unit of the envelopes is ten seconds of the sample.
constexpr double kSecondsPerUnit = 10.0;

// Changes a copy of the port's pen, so its other settings survive.
void setAntialias(CDrawContext* context, bool state) {
    UDrawDevice* port = context ? context->getPort() : nullptr;
    if (!port) return;
    UPen pen(port->getPen());
    pen.antialias = state;
    port->setPen(pen);
}

} // namespace

WaveMultiMPEEditor::WaveMultiMPEEditor(const CRect& rect, CControlListener* changeListener, int32 controlTag,
                                       int32 count, CBitmap* bitmap, uint32 editorStyle)
    : MultiMPEEditor(rect, changeListener, controlTag, count, bitmap, editorStyle) {}

// The rectangle is relative to the view, and false means nothing is visible.
bool WaveMultiMPEEditor::getWaveformRect(CRect& rect, int32& skip) {
    MultiPointEnvelope* shown = activeSlot();
    if (!shown || !overview) return false;
    const double a = getPixelsPerUnit();
    if (!(a > 0.0)) return false;
    const double b = shown->getDuration(shown->getSustainPoint());
    const int32 width = size.getWidth(), height = size.getHeight();
    int32 left = getLeftInset() - int32(std::lround(offset * a));
    // Taken before left is clamped, or the cut part would be added to the width. With inset 10,
    // offset 0.5, 100 pixels a unit and duration 2, left is -40 and right 160; skip then becomes
    // 40.
    int32 right = left + int32(std::lround(a * b));
    const int32 bottomInset = margin + ((shown->getFlags() & MultiPointEnvelope::kLoop) ? 10 : 0);
    right = std::min(right, width);
    skip = 0;
    if (left < 0) {
        skip = -left;
        left = 0;
    }
    rect = CRect(left, margin, right, height - bottomInset);
    return rect.right > rect.left && rect.bottom > rect.top;
}

double WaveMultiMPEEditor::getFramesPerPixel() {
    const double a = getPixelsPerUnit();
    // At 44100 Hz and 100 pixels a unit this gives 4410 frames.
    return overview && a > 0.0 ? overview->sampleRate * kSecondsPerUnit / a : 0.0;
}

void WaveMultiMPEEditor::drawExtra(CDrawContext* context) {
    CRect rect;
    int32 skip = 0;
    if (!context || !getWaveformRect(rect, skip)) return;
    context->setFrameColor(kWaveColor);
    setAntialias(context, true);
    overview->draw(context, rect, skip, getFramesPerPixel());
    // Switched off, not put back to its earlier state.
    setAntialias(context, false);
}
