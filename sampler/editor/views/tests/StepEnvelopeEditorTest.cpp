/*
 * Tests the step envelope editor by dragging over it and reading the levels back from the
 * envelope. The fixture's envelope is handed to each editor shown, so edits made through one
 * remain when a test shows another. Points are counted from the view's corner: x picks the step,
 * and y gives a level from 1.0 at the top down to 0.0 at the bottom, 100 pixels below.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/menus/UKeyCode.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/views/StepEnvelopeEditor.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cmath>

namespace {

struct Heard : CControlListener {
    void valueChanged(CControl*) override { ++calls; }
    int32 calls = 0;
};

// A step envelope read from a stored block with that many steps.
void storedSteps(StepEnvelope& steps, int32 count) {
    VstMemoryStream stream;
    stream.writeInt32(1);
    stream.writeInt32(0);
    stream.writeInt32(1);
    stream.writeDouble(1.0);
    stream.writeInt32(count);
    for (int32 i = 0; i < count; ++i)
        stream.writeDouble(0.25);
    stream.writeInt32(-1);
    // Writing left the position at the end; reading has to start from the front.
    stream.seek(0, 0);
    // A failed ASSERT leaves only this helper, so the calling test would still run on.
    ASSERT_TRUE(steps.readBinary(stream));
}

class StepEnvelopeEditorTest : public VstGuiFixture {
protected:
    // A 320 x 100 editor at (10, 10): 20 pixels a step for 16 steps.
    StepEnvelopeEditor* showEditor(int flags, int32 width = 320) {
        CFrame* frame = showFrame(width + 20, 120);
        auto* editor = new StepEnvelopeEditor(CRect(10, 10, 10 + width, 110), &heard, 0, nullptr);
        frame->addView(editor);
        steps.setFlags(flags);
        editor->setSteps(&steps);
        return editor;
    }
    // The hold and the way are entered before the click, which comes last and gives the starting
    // point. A wayModifiers of -1 leaves the script's modifiers alone, while 0 would set them to
    // none.
    void drag(StepEnvelopeEditor* editor, UPoint from, std::initializer_list<UPoint> way, int32 modifiers = 0,
              int32 wayModifiers = -1) {
        MouseScript script(editor, clock);
        if (wayModifiers >= 0) script.modifiers(wayModifiers);
        script.hold();
        for (const UPoint& p : way)
            script.moveTo(p.x, p.y);
        script.click(from, modifiers);
    }
    StepEnvelope steps{16, 0};
    Heard heard;
};

} // namespace

TEST_F(StepEnvelopeEditorTest, DrawsBipolarBarsOverTheSnapGrid) {
    StepEnvelopeEditor* editor = showEditor(0);
    // The sine swings between 0 and 1 around 0.5, which gives bars on both sides of the bipolar
    // baseline.
    for (int32 i = 0; i < 16; ++i)
        *steps.getLevel(i) = 0.5 + 0.5 * std::sin(i * 0.45);
    editor->barColor = CColor{60, 140, 200, 255};
    editor->lineColor = CColor{200, 200, 120, 255};
    editor->setSnap(true);
    EXPECT_TRUE(matchesGolden("step-editor-bipolar", windows.back()));
}

TEST_F(StepEnvelopeEditorTest, SnapQuantisesByTheDisplayMode) {
    // Unipolar snaps to twelfths, bipolar to twenty-fourths. At y 51 the level is 0.49: times 12
    // is 5.88, so 6/12; times 24 is 11.76, so 12/24. At y 53, 0.47 times 24 is 11.28, so 11/24.
    struct Row {
        int flags;
        int32 y;
        double value;
    } rows[] = {{StepEnvelope::kUnipolar, 51, 6.0 / 12}, {0, 51, 12.0 / 24}, {0, 53, 11.0 / 24}, {0, 0, 1.0}};
    for (const Row& row : rows) {
        StepEnvelopeEditor* editor = showEditor(row.flags);
        editor->setSnap(true);
        // x 50 at 20 pixels a step is 2.5, hence step 2.
        drag(editor, UPoint(50, row.y), {});
        EXPECT_DOUBLE_EQ(*steps.getLevel(2), row.value) << row.flags << " " << row.y;
    }
}

TEST_F(StepEnvelopeEditorTest, RampsMirrorsAndCommandPainting) {
    StepEnvelopeEditor* editor = showEditor(0);
    for (int32 i = 0; i < 16; ++i)
        *steps.getLevel(i) = 0.25;
    // A ramp that stays on its step writes nothing but follows the mouse.
    heard.calls = 0;
    // x 45 and x 50 both lie in step 2, which covers 40 to 59.
    drag(editor, UPoint(45, 20), {UPoint(50, 60)}, UKeyCode::kOption);
    EXPECT_EQ(*steps.getLevel(2), 0.25);
    EXPECT_EQ(editor->lineEnd, 2);
    EXPECT_FALSE(editor->rampDragging);
    // From step 2 at 0.8 to step 6 at 0.4.
    drag(editor, UPoint(45, 20), {UPoint(130, 60)}, UKeyCode::kOption);
    // y 20 is 0.8 and y 60 is 0.4, so the four steps between fall by 0.1 each: 0.8, 0.7, 0.6, 0.5,
    // 0.4.
    for (int32 k = 2; k <= 6; ++k)
        EXPECT_NEAR(*steps.getLevel(k), 0.8 - 0.1 * (k - 2), 1e-9) << k;
    EXPECT_EQ(*steps.getLevel(7), 0.25);
    EXPECT_GT(heard.calls, 0);
    // Command paints the baseline value; Option mirrors; Shift paints every step.
    drag(editor, UPoint(150, 10), {}, UKeyCode::kCommand);
    // x 150 is step 7. Its height alone would give 0.9, but Command puts the bipolar baseline
    // there.
    EXPECT_EQ(*steps.getLevel(7), 0.5);
    // Option is given for the way only, because held at the press it draws a ramp, as above. y 70
    // gives 0.3 to step 0 and to its mirror, 15 - 0.
    drag(editor, UPoint(5, 50), {UPoint(6, 70)}, 0, UKeyCode::kOption);
    EXPECT_NEAR(*steps.getLevel(0), 0.3, 1e-9);
    EXPECT_NEAR(*steps.getLevel(15), 0.3, 1e-9);
    drag(editor, UPoint(5, 50), {UPoint(6, 90)}, 0, UKeyCode::kShift);
    for (int32 k = 0; k < 16; ++k)
        EXPECT_NEAR(*steps.getLevel(k), 0.1, 1e-9);
}

TEST_F(StepEnvelopeEditorTest, OddStepCountsAndNarrowViews) {
    // No steps at all, a count that must come out within kMaxSteps, and very wide steps.
    for (int32 count : {0, 33, 2}) {
        storedSteps(steps, count);
        StepEnvelopeEditor* editor = showEditor(0);
        EXPECT_LE(editor->getStepCount(), StepEnvelope::kMaxSteps);
        snapshot(windows.back());
        // The way leaves the view on the right and then on the left, so step lookup meets
        // positions outside the steps on both sides.
        drag(editor, UPoint(319, 10), {UPoint(400, 10), UPoint(-5, 10)}, UKeyCode::kOption);
        drag(editor, UPoint(319, 10), {UPoint(0, 200)}, 0, UKeyCode::kShift);
    }
    // Narrower than its 16 steps: each pixel still finds its step.
    steps.setStepCount(16);
    StepEnvelopeEditor* editor = showEditor(StepEnvelope::kUnipolar, 10);
    // Ten pixels for 16 steps is 0.625 a step: 9 / 0.625 is 14.4, so step 14. Position 100 lies
    // past the end and is held to the last step.
    EXPECT_EQ(editor->stepAt(9), 14);
    EXPECT_EQ(editor->stepAt(100), 15);
    drag(editor, UPoint(9, 20), {});
    EXPECT_NEAR(*steps.getLevel(14), 0.8, 1e-9);
    snapshot(windows.back());
    // Without an envelope the editor still has to draw itself and take a drag.
    editor->setSteps(nullptr);
    snapshot(windows.back());
    drag(editor, UPoint(5, 20), {});
}
