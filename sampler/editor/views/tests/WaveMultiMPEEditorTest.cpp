/*
 * Checks where an envelope editor places the waveform behind its curve, and at what scale. Each
 * case builds an envelope and an editor, sets zoom and offset, and compares the rectangle with one
 * computed here from the editor's own pixels per unit.
 */
#include "sampler/editor/views/tests/EnvelopeEditorTestSupport.h"
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "sampler/editor/views/WaveMultiMPEEditor.h"
#include "sampler/editor/views/WavePeakData.h"

#include <cmath>

namespace {

// The waveform's rectangle: from time 0 (after the level scale when there is one) to the
// sustain point, shifted by the offset, cut at the editor's edges with the cut columns skipped,
// above the loop markers when the envelope loops.
TEST(WaveMultiMPEEditorTest, TheWaveformRunsFromTimeZeroToTheSustainPointInsideTheEditor) {
    MultiPointEnvelope envelope;
    WavePeakData peaks;
    peaks.sampleRate = 22050.0f;
    struct Case {
        uint32 style;
        int flags;
        double offset;
        // A skip of -1 stands for "as many columns as lie left of the editor". At 400 pixels a
        // unit, offset 0.5 would start the waveform at 20 - 200 = -180, so the left edge is 0 and
        // the skip 180.
        int32 left, skip, bottomInset;
    };
    const int32 margin = 8;
    for (const Case& c : {Case{MPEEditor::kLevelScale, 0, 0.0, 20, 0, margin}, Case{0, 0, 0.0, margin, 0, margin},
                          Case{0, MultiPointEnvelope::kLoop, 0.0, margin, 0, margin + 10},
                          Case{MPEEditor::kLevelScale, 0, 0.5, 0, -1, margin}}) {
        fillEnvelope(envelope, {{0.3, 0.0, 0.0}, {0.3, 1.0, 0.0}, {0.6, 0.5, 0.0}, {0.0, 0.0, 0.0}}, 2, c.flags);
        auto* editor = new WaveMultiMPEEditor(CRect(0, 0, 400, 160), nullptr, 0, 1, nullptr, c.style);
        editor->envelopes[0] = &envelope;
        editor->selectEnvelope(0);
        editor->setZoom(1.0);
        CRect rect;
        int32 skip = 0;
        EXPECT_FALSE(editor->getWaveformRect(rect, skip)) << "no overview";
        editor->setOverview(&peaks);
        editor->setOffset(c.offset);
        ASSERT_TRUE(editor->getWaveformRect(rect, skip)) << c.style;
        const double a = editor->getPixelsPerUnit();
        const int32 start = (c.style & MPEEditor::kLevelScale ? 20 : margin) - int32(std::lround(c.offset * a));
        const int32 end = std::min(start + int32(std::lround(a * envelope.getDuration(2))), 400);
        EXPECT_EQ(rect.left, c.left) << c.style;
        EXPECT_EQ(skip, c.skip < 0 ? -start : c.skip);
        EXPECT_EQ(rect.right, end);
        EXPECT_EQ(rect.top, margin);
        EXPECT_EQ(rect.bottom, 160 - c.bottomInset);
        // A unit of envelope time is ten seconds: at 441 pixels a unit, 220500 / 441 = 500 frames
        // a pixel.
        EXPECT_DOUBLE_EQ(editor->getFramesPerPixel(), 22050.0 * 10.0 / a);
        // The editor was not added to a frame, so the test gives back its reference itself.
        editor->release();
    }
}

} // namespace
