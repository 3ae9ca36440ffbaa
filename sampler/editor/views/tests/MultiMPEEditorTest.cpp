/*
 * Tests an editor that holds up to two envelopes in one view, one active and the other drawn
 * behind it. The fixture puts the editor in a parent that records messages, points both slots at
 * its own envelopes and passes a listener that counts edits. Each test then selects an envelope,
 * sends scripted clicks or draws the window, and reads the result from the editor, the recorders
 * or the pixels.
 */
#include "sampler/editor/views/tests/EnvelopeEditorTestSupport.h"
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/views/MultiMPEEditor.h"
#include "sampler/editor/vstgui/CFrame.h"

namespace {

constexpr uint32 kPageStyle = MPEEditor::kTimeRuler | MPEEditor::kLevelScale | MPEEditor::kMultiSelect;

class MultiMPEEditorTest : public VstGuiFixture {
protected:
    MultiMPEEditor* showEditor(int32 count) {
        CFrame* frame = showFrame(420, 180);
        parent = new MessageParent(URect(0, 0, 420, 180));
        frame->addView(parent);
        auto* editor = new MultiMPEEditor(CRect(10, 10, 410, 170), &heard, 3, count, nullptr, kPageStyle);
        parent->addView(editor);
        // Both slots are filled whatever count is, so with a count of 0 or 1 it is envelopeCount,
        // not a null pointer, that keeps a slot out of use.
        editor->envelopes[0] = &first;
        editor->envelopes[1] = &second;
        editor->setZoom(1.0);
        return editor;
    }
    void click(MultiMPEEditor* editor, UPoint at, int32 modifiers, int32 buttons) {
        MouseScript script(editor, clock);
        script.click(at, modifiers, buttons);
    }
    void SetUp() override {
        VstGuiFixture::SetUp();
        // The back envelope is the longer one: it sets the time axis of both.
        fillEnvelope(first, {{0.4, 0.0, 0.0}, {0.4, 1.0, 0.3}, {0.4, 0.5, 0.0}, {0.0, 0.0, 0.0}}, 2,
                     MultiPointEnvelope::kLoop, 1, 2);
        // Five segments of 0.6 make 3.0 here, against three of 0.4, or 1.2, in first.
        fillEnvelope(second,
                     {{0.6, 0.0, 0.0}, {0.6, 0.8, 0.0}, {0.6, 0.3, 0.0}, {0.6, 0.6, -0.4}, {0.6, 0.2, 0.0}, {0, 0, 0}},
                     1, MultiPointEnvelope::kLoop, 1, 1);
    }

    MultiPointEnvelope first, second;
    HeardEnvelope heard;
    MessageParent* parent = nullptr;
};

} // namespace

TEST_F(MultiMPEEditorTest, TheBackEnvelopeHasNoHandlesBoxesOrMarkers) {
    MultiMPEEditor* editor = showEditor(2);
    editor->selectEnvelope(0);
    EXPECT_EQ(editor->getPointCount(), 6);
    // Set directly, without a mouse move, so that the picture holds the hover state of the active
    // envelope.
    editor->hoverPoint = 1;
    EXPECT_TRUE(matchesGolden("mpe-multi-two-envelopes", windows.back()));
    // The back colours serve while the back envelope is drawn.
    EXPECT_EQ(editor->backColors.handleStyle, 0);
    EXPECT_EQ(editor->backColors.curveColor, (CColor{80, 80, 80, 255}));
    // Read after the drawing: the normal colours must be back in force once the back envelope is
    // done.
    EXPECT_EQ(editor->getColors()->handleStyle, 2);
}

TEST_F(MultiMPEEditorTest, ARightClickSwitchesTheActiveEnvelope) {
    MultiMPEEditor* editor = showEditor(2);
    // Starting from envelope 1 makes the first row a real change. The rows build on each other: a
    // plain right click goes from 1 to 0, then Control with the left button goes back to 1.
    editor->selectEnvelope(1);
    parent->messages.clear();
    struct Row {
        int32 modifiers, buttons, active;
    } rows[] = {{0, UController::kRightButton, 0}, {UKeyCode::kControl, UController::kLeftButton, 1}};
    for (const Row& row : rows) {
        heard.calls.clear();
        click(editor, UPoint(200, 40), row.modifiers, row.buttons);
        EXPECT_EQ(editor->activeEnvelope, row.active);
        EXPECT_EQ(editor->getEnvelope(), editor->envelopes[row.active]);
        // One switch is heard once, not once for the press and again for the release.
        EXPECT_EQ(heard.calls.size(), 1u);
    }
    EXPECT_EQ(parent->messages, (std::vector<std::string>{"Select Envelope", "Select Envelope"}));
    // The selection names a point of the envelope shown.
    editor->selectedPoint = 5;
    // Index 5 exists among the six points of second but not among the four of first, so the
    // selection falls back to 0.
    editor->selectEnvelope(0);
    EXPECT_EQ(editor->getSelectedPoint(), 0);
}

TEST_F(MultiMPEEditorTest, SlotCountsAreHeldToTwoAndNoneIsHarmless) {
    struct Row {
        // Counts above two come down to 2 and negative ones go up to 0.
        int32 count, slots;
    } rows[] = {{5, 2}, {2, 2}, {1, 1}, {0, 0}, {-3, 0}};
    for (const Row& row : rows) {
        MultiMPEEditor* editor = showEditor(row.count);
        EXPECT_EQ(editor->envelopeCount, row.slots);
        heard.calls.clear();
        click(editor, UPoint(200, 40), 0, UController::kRightButton);
        // A right click needs a second envelope to switch to; with one slot or none the listener
        // hears nothing.
        EXPECT_EQ(heard.calls.size(), row.slots == 2 ? 1u : 0u) << row.count;
        click(editor, UPoint(200, 40), 0, UController::kLeftButton);
        // The picture is not compared; drawing only has to get through with this slot count.
        snapshot(windows.back());
    }
    // Empty slots: only the background; a click on an empty active slot's envelope gives it a point.
    MultiMPEEditor* editor = showEditor(2);
    editor->envelopes[1] = nullptr;
    editor->selectEnvelope(1);
    click(editor, UPoint(200, 40), 0, UController::kLeftButton);
    snapshot(windows.back());
    MultiPointEnvelope empty;
    emptyEnvelope(empty);
    editor->envelopes[1] = &empty;
    // The slot was written directly, so it is selected again before the click.
    editor->selectEnvelope(1);
    click(editor, UPoint(200, 40), 0, UController::kLeftButton);
    EXPECT_EQ(empty.getCount(), 1);
}

TEST_F(MultiMPEEditorTest, FocusDependentHandlesShowOnlyWithTheFocus) {
    MultiMPEEditor* editor = showEditor(2);
    editor->style |= MPEEditor::kHandlesWithFocus;
    editor->selectEnvelope(0);
    // Lays the points out now, since the handle's rectangle is read before anything has been
    // drawn.
    editor->layoutPoints();
    const CRect handle = editor->getHandleRect(1);
    // Handle rectangles count from the editor's corner, snapshot pixels from the window's, hence
    // the added 10. A handle at left 100, top 50 is probed at (113, 68).
    const UPoint inside(10 + handle.left + 3, 10 + handle.top + 8);
    controller.setFocus(nullptr);
    EXPECT_NE(snapshot(windows.back()).at(inside.x, inside.y), 0x7F7F7Fu);
    controller.setFocus(editor);
    EXPECT_EQ(snapshot(windows.back()).at(inside.x, inside.y), 0x7F7F7Fu);
}
