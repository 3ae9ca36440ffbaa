/*
 * Drives a crossfade curve editor with scripted mouse drags and checks the four-point curve it
 * edits. The editor works directly on the envelope it is given, so results are read from the
 * curve, while a listener counts the changes it is told of. The default editor has 254 pixels of
 * plot for positions 0 to 127, which makes 2 pixels a position. Most expected values follow from
 * this and from the starting shape set at the top of a test.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/views/XFadeEditor.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Counts the notifications and, when a test sets the hook, runs it inside each one, while the drag
// is still going on.
struct Heard : CControlListener {
    void valueChanged(CControl* control) override {
        ++calls;
        if (then) then();
    }
    int32 calls = 0;
    std::function<void()> then;
};

class XFadeEditorTest : public ViewFixture {
protected:
    // A 264 x 150 editor at (10, 10): 254 x 127 pixels of plot with labels.
    XFadeEditor* showEditor(int32 style, int32 width = 264, int32 height = 150) {
        CFrame* frame = showFrame(width + 20, height + 20);
        auto* editor = new XFadeEditor(CRect(10, 10, 10 + width, 10 + height), &heard, 106, &curve, nullptr, style);
        frame->addView(editor);
        return editor;
    }
    // The layout is redone first, since the handle rectangles depend on a curve that the test may
    // just have changed. One margin in from the rectangle's corner is the middle of the handle.
    static UPoint centre(XFadeEditor* editor, int32 i) {
        editor->layout();
        const CRect& r = editor->getHandleRect(i);
        return UPoint(r.left + editor->margin, r.top + editor->margin);
    }
    // The button goes down at the first point given and the way follows, though the script takes
    // the moves first.
    void drag(XFadeEditor* editor, UPoint from, std::initializer_list<UPoint> way, int32 modifiers = 0) {
        MouseScript script(editor, clock);
        for (const UPoint& p : way)
            script.moveTo(p.x, p.y);
        script.click(from, modifiers);
    }
    XFadeEnvelope curve;
    Heard heard;
};

} // namespace

TEST_F(XFadeEditorTest, DrawsGridCurveHandlesAndLabels) {
    curve.setShape(5);
    XFadeEditor* editor = showEditor(0);
    editor->selectedPoint = 2;
    EXPECT_TRUE(matchesGolden("xfade-editor-labels", windows.back()));
    editor->curveDrag = 2;
    EXPECT_TRUE(matchesGolden("xfade-editor-curve-box", windows.back()));
}

TEST_F(XFadeEditorTest, DraggingPushesNeighboursAndKeepsThePlateauFlat) {
    curve.setShape(5);
    XFadeEditor* editor = showEditor(0);
    // Point 1 dragged right past points 2 and 3.
    const UPoint c = centre(editor, 1);
    // The last stop at 250 is near position 122, past points 2 and 3, which must end up at the
    // same position and not be overtaken.
    drag(editor, c, {UPoint(c.x + 60, c.y), UPoint(250, c.y)});
    EXPECT_EQ(editor->selectedPoint, 1);
    EXPECT_EQ(curve.getPosition(2), curve.getPosition(1));
    EXPECT_EQ(curve.getPosition(3), curve.getPosition(1));
    EXPECT_GT(curve.getPosition(1), 118);
    EXPECT_EQ(curve.getLevel(1), curve.getLevel(2));
    EXPECT_GT(heard.calls, 0);
    // After the release no point is being dragged any more.
    EXPECT_EQ(editor->dragPoint, -1);
    // Vertically: the plateau moves as one.
    curve.setShape(5);
    const UPoint d = centre(editor, 2);
    // Point 1 shares the plateau and must rise with point 2, whose position stays at 74.
    drag(editor, d, {UPoint(d.x, d.y - 30)}, UKeyCode::kOption);
    EXPECT_EQ(curve.getLevel(1), curve.getLevel(2));
    EXPECT_GT(curve.getLevel(2), 32767);
    EXPECT_EQ(curve.getPosition(2), 74);
}

TEST_F(XFadeEditorTest, ValueBoxTextsAndStyles) {
    // The text is the bend times ten, held between -10 and 10: 0.25 gives "2.5", and 10 gives "10"
    // just as 1 does. Not a number reads as "0.0".
    struct Row {
        float curve;
        const char* text;
    } rows[] = {{1.f, "10"},    {-1.f, "-10"},  {10.f, "10"},
                {-10.f, "-10"}, {0.25f, "2.5"}, {std::numeric_limits<float>::quiet_NaN(), "0.0"}};
    for (const Row& row : rows) {
        char text[16];
        XFadeEditor::formatCurve(text, sizeof text, row.curve);
        EXPECT_STREQ(text, row.text);
    }
    // Display only: no editing, no labels.
    curve.setShape(5);
    XFadeEditor* shown = showEditor(XFadeEditor::kDisplayOnly);
    EXPECT_EQ(shown->labelHeight, 0);
    const UPoint c = centre(shown, 1);
    drag(shown, c, {UPoint(c.x + 40, c.y + 20)});
    // The curve still has its starting position and the listener heard nothing, so the drag was
    // ignored as a whole.
    EXPECT_EQ(curve.getPosition(1), 70);
    EXPECT_EQ(heard.calls, 0);
    EXPECT_EQ(showEditor(XFadeEditor::kNoLabels)->labelHeight, 0);
    EXPECT_EQ(showEditor(0)->labelHeight, 13);
    // Fixed ends: points 0 and 3 keep their positions.
    XFadeEditor* fixed = showEditor(XFadeEditor::kFixedEnds);
    const UPoint e = centre(fixed, 0);
    // Thirty pixels right would be 15 positions, but only the upward part of the move takes
    // effect.
    drag(fixed, e, {UPoint(e.x + 30, e.y - 30)});
    EXPECT_EQ(curve.getPosition(0), 20);
    EXPECT_GT(curve.getLevel(0), 0);
}

TEST_F(XFadeEditorTest, CurveDragsBendAndCommandResets) {
    curve.setShape(5);
    XFadeEditor* editor = showEditor(0);
    const UPoint a = centre(editor, 0), b = centre(editor, 1);
    // Halfway between two handles the press lands on the line, which bends the fade and moves no
    // point.
    const UPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    drag(editor, middle, {UPoint(middle.x + 20, middle.y), UPoint(middle.x + 40, middle.y)});
    // The fade rises: movement right bends it, in steps of half a pixel over half the view height.
    EXPECT_NEAR(curve.getCurveIn(), -0.1 + 20.0 / 75.0, 1e-5);
    EXPECT_EQ(editor->curveDrag, -1);
    drag(editor, middle, {}, UKeyCode::kCommand);
    EXPECT_EQ(curve.getCurveIn(), 0.f);
    const UPoint c = centre(editor, 2), d = centre(editor, 3);
    // By the same scale 400 pixels would add 200 / 75 = 2.67, so the bend must stop at its limit
    // of 1.
    drag(editor, UPoint((c.x + d.x) / 2, 60), {UPoint((c.x + d.x) / 2, 0), UPoint((c.x + d.x) / 2 + 400, 0)});
    EXPECT_EQ(curve.getCurveOut(), 1.f);
}

TEST_F(XFadeEditorTest, TheZoneCrossfadeTableFollowsTheEdit) {
    VstSample* zone = addZone(program, 36, 60, 0, 127);
    XFadeEnvelope* zoneCurve = zone->getCrossfadeEnvelope(0, true);
    ASSERT_NE(zoneCurve, nullptr);
    zoneCurve->setShape(8);
    XFadeEditor* editor = showEditor(0);
    editor->setEnvelope(zoneCurve);
    // Rebuilds the zone's table at each change. Without this the table would not follow the drag
    // and would differ from the one computed from the final curve below.
    heard.then = [&] { zone->enableCrossfadeTable(0, true); };
    const UPoint c = centre(editor, 1);
    drag(editor, c, {UPoint(c.x + 30, c.y)});
    ASSERT_TRUE(zone->hasCrossfadeTable(0));
    uint16_t expected[XFadeEnvelope::kTableSize];
    zoneCurve->toTable16(expected);
    EXPECT_GT(zoneCurve->getPosition(1), 50);
    for (int32 i = 0; i < XFadeEnvelope::kTableSize; ++i)
        EXPECT_EQ(zone->getCrossfadeTable(0)[i], expected[i]) << i;
}

TEST_F(XFadeEditorTest, FallingPositionsOddCurvesAndNarrowViews) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float in, out;
        int32 width, height;
    } rows[] = {
        {nan, nan, 264, 150}, {10.f, -10.f, 264, 150}, {0.3f, 0.3f, 8, 150}, {0.3f, 0.3f, 264, 12}, {0.3f, 0.3f, 1, 1}};
    for (const Row& row : rows) {
        curve.setShape(5);
        // The positions asked for, 120, 10 and 200, are out of order and run past 127. Drawing and
        // dragging have to cope with them.
        curve.setPoint(1, 120, 60000, false);
        curve.setPoint(2, 10, 30000, false);
        curve.setPoint(3, 200, 0, false);
        curve.setCurveIn(row.in);
        curve.setCurveOut(row.out);
        XFadeEditor* editor = showEditor(0, row.width, row.height);
        // Draws once as if a drag were under way, then clears the mark so that the scripted drag
        // starts from rest.
        editor->dragPoint = 3;
        snapshot(windows.back());
        editor->dragPoint = -1;
        drag(editor, UPoint(row.width / 2, row.height / 2), {UPoint(row.width, 0)});
        const UPoint c = centre(editor, 2);
        drag(editor, c, {UPoint(c.x - 50, c.y + 50)});
        snapshot(windows.back());
        for (int32 i = 0; i < 4; ++i)
            EXPECT_LE(curve.getPosition(i), 127);
    }
    XFadeEditor* editor = showEditor(0);
    // Without an envelope, drawing and a drag have to come through without touching one.
    editor->setEnvelope(nullptr);
    snapshot(windows.back());
    drag(editor, UPoint(50, 50), {UPoint(60, 60)});
}
