/*
 * Checks the multi-point envelope editor by driving it with scripted presses, key codes and direct
 * calls, then reading the envelope it edits. A fixture builds the editor inside a parent that
 * records messages and connects it to a listener that records change codes, so a test can check
 * the edited data and the notifications together. Positions are worked out from the editor's
 * current layout, because each edit can move the handles. Time runs on a test clock, which decides
 * whether two clicks count as a double click. Drawing is compared with golden images, or just run
 * for odd input.
 */
#include "sampler/editor/views/tests/EnvelopeEditorTestSupport.h"
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/application/UCursor.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/views/COffsetZoomControl.h"
#include "sampler/editor/views/MPEEditor.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr uint32 kRulerStyle = MPEEditor::kTimeRuler | MPEEditor::kLevelScale;

// Five points 0.75 units apart, sustain on point 2: at zoom 1 a unit is 78 pixels.
void fivePoints(MultiPointEnvelope& envelope, int flags = 0) {
    // A point's duration is the time to the next point, while getDuration(i) gives the time from
    // the start. These points therefore lie at 0, 0.75, 1.5, 2.25 and 3.0. The last two arguments
    // are the loop start and end.
    fillEnvelope(envelope, {{0.75, 0.0, 0.0}, {0.75, 1.0, -0.5}, {0.75, 0.5, 0.0}, {0.75, 0.25, 0.6}, {0.0, 0.0, 0.0}},
                 2, flags, 1, 2);
}

// The envelope and the listener belong to the fixture and are shared by every editor a test
// creates. A loop that shows several editors therefore refills the envelope first and clears the
// recorded calls where it compares them.
class MPEEditorTest : public ViewFixture {
protected:
    // A 400 x 160 editor at (10, 10) inside a recording parent of a shown frame.
    MPEEditor* showEditor(uint32 style = kRulerStyle, int32 width = 400, int32 height = 160) {
        CFrame* frame = showFrame(width + 20, height + 20);
        // Replaced on each call, so messages read through this pointer are those of the newest
        // editor.
        parent = new MessageParent(URect(0, 0, width + 20, height + 20));
        frame->addView(parent);
        auto* editor = new MPEEditor(CRect(10, 10, 10 + width, 10 + height), &heard, 7, &envelope, nullptr, style);
        parent->addView(editor);
        editor->setZoom(1.0);
        return editor;
    }
    static UPoint centre(MPEEditor* editor, int32 i) {
        // Handle rectangles follow the envelope only after a layout. Without this call a press
        // after an edit could use the old position.
        editor->layoutPoints();
        const CRect& r = editor->getHandleRect(i);
        return UPoint(r.left + editor->margin, r.top + editor->margin);
    }
    // A press at the point that moves through the steps and lets go.
    void drag(MPEEditor* editor, UPoint from, std::initializer_list<UPoint> way, int32 modifiers = 0) {
        // The moves are queued first, and the click then runs the whole press, including them.
        MouseScript script(editor, clock);
        for (const UPoint& p : way)
            script.moveTo(p.x, p.y);
        script.click(from, modifiers);
    }
    void click(MPEEditor* editor, UPoint at, int32 modifiers = 0, int32 buttons = UController::kLeftButton) {
        MouseScript script(editor, clock);
        script.click(at, modifiers, buttons);
    }
    // Describes a key either by its character or by its virtual code, with the other one passed as
    // 0.
    static VstKeyCode key(int32 character, int32 virt, int32 modifiers = 0) {
        VstKeyCode code{};
        code.character = character;
        code.virt = (unsigned char)virt;
        code.modifier = (unsigned char)modifiers;
        return code;
    }

    MultiPointEnvelope envelope;
    HeardEnvelope heard;
    MessageParent* parent = nullptr;
};

} // namespace

TEST_F(MPEEditorTest, DrawsRulerLevelScaleLoopAndBends) {
    fivePoints(envelope, MultiPointEnvelope::kLoop);
    MPEEditor* editor = showEditor();
    EXPECT_TRUE(matchesGolden("mpe-editor-five-points", windows.back()));
    // Without handles the sustain plateau is drawn dashed.
    editor->getColors()->handleStyle = 0;
    editor->getColors()->shadow = false;
    EXPECT_TRUE(matchesGolden("mpe-editor-no-handles", windows.back()));
    // The value boxes of a dragged point, with its guide lines.
    editor->getColors()->handleStyle = 1;
    // Set directly, since no button is held while the picture is taken. The editor draws the boxes
    // for whichever point this names.
    editor->hoverPoint = 2;
    EXPECT_TRUE(matchesGolden("mpe-editor-value-boxes", windows.back()));
}

TEST_F(MPEEditorTest, DrawsTheGridOfASynchronisedEnvelope) {
    fillEnvelope(envelope, {{0.2, 0.0, 0.0}, {0.2, 1.0, 0.0}, {0.4, 0.6, 0.0}, {0.0, 0.0, 0.0}}, 2,
                 MultiPointEnvelope::kSync);
    MPEEditor* editor = showEditor();
    editor->setGridDenominator(4);
    EXPECT_EQ(editor->grid.division, 4);
    EXPECT_TRUE(matchesGolden("mpe-editor-sync-grid", windows.back()));
}

TEST_F(MPEEditorTest, ZoomFactorSpansTheEnvelopeAndGuardsShortOnes) {
    MPEEditor* editor = showEditor();
    struct Row {
        int points;
        double zoom, factor;
    } rows[] = {{5, 1.0, 0.25}, {5, 0.0, 100.0}, {2, 1.0, 1.0}, {1, 1.0, 100.0}, {1, 0.0, 100.0}};
    // At zoom 1 the factor agrees with 1 / (points - 1): five points give 0.25 and two give 1. A
    // single point has no segment to divide by and gets 100, the same value as zoom 0 or no
    // envelope.
    for (const Row& row : rows) {
        fillEnvelope(envelope, {{0.5, 0.5, 0.0}}, 0);
        while (envelope.getCount() < row.points)
            envelope.insertPoint(-1);
        editor->setZoom(row.zoom);
        EXPECT_NEAR(editor->getZoomFactor(), row.factor, 1e-9) << row.points << " " << row.zoom;
    }
    editor->setEnvelope(nullptr);
    EXPECT_EQ(editor->getZoomFactor(), 100.0);
    // NaN and out-of-range zooms and offsets are held within their ranges.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN that got through would fail here too, because every ordered comparison with NaN is
    // false.
    for (double zoom : {nan, -1.0, 2.0}) {
        editor->setZoom(zoom);
        EXPECT_GE(editor->getZoom(), 0.0);
        EXPECT_LE(editor->getZoom(), 1.0);
    }
    for (double offset : {nan, -5.0, std::numeric_limits<double>::infinity()}) {
        editor->setOffset(offset);
        EXPECT_TRUE(std::isfinite(editor->getOffset()));
        EXPECT_GE(editor->getOffset(), 0.0);
    }
}

TEST_F(MPEEditorTest, GridDenominatorReadsBackAndTellsTheParent) {
    fivePoints(envelope, MultiPointEnvelope::kSync);
    MPEEditor* editor = showEditor();
    // Brings the grid up to date before the messages are cleared, so that the first setup isn't
    // counted among the changes below.
    editor->updateGrid();
    parent->messages.clear();
    int32 expected = 0;
    // Each denominator differs from the one before it, so each must send exactly one message. The
    // zoom is adjusted to make a grid cell about 10 pixels wide.
    for (int32 d : {4, 8, 16, 2}) {
        editor->setGridDenominator(d);
        EXPECT_EQ(editor->grid.division, d);
        EXPECT_NEAR(editor->getPixelsPerUnit() / editor->grid.cellsPerUnit, 10.0, 0.5) << d;
        EXPECT_EQ(int32(parent->messages.size()), ++expected);
    }
    EXPECT_EQ(parent->messages.back(), "Grid Changed");
    // No zoom gives a zero grid; the same denominator changes nothing.
    const double zoom = editor->getZoom();
    editor->setGridDenominator(0);
    editor->setGridDenominator(-3);
    editor->setGridDenominator(2);
    EXPECT_EQ(editor->getZoom(), zoom);
    EXPECT_EQ(int32(parent->messages.size()), expected);
}

TEST_F(MPEEditorTest, AHorizontalDragSendsBeginAndTimeCodesWithoutAFinalNotification) {
    fivePoints(envelope);
    MPEEditor* editor = showEditor();
    const double ppu = editor->getPixelsPerUnit();
    const UPoint c = centre(editor, 2);
    drag(editor, c, {UPoint(c.x + 5, c.y), UPoint(c.x + 10, c.y)});
    // The press sends 1 and each of the two moves sends 6. Nothing follows on release, so a
    // listener can't wait for a final call after a purely horizontal drag.
    EXPECT_EQ(heard.codes(), (std::vector<int32>{1, 6, 6}));
    EXPECT_EQ(heard.endings(), 0);
    // The point lands on the time of the pixel it was dropped at.
    EXPECT_NEAR(envelope.getDuration(2), (c.x + 10 - 20) / ppu, 1e-9);
    // The point under the drag is forgotten on release, but the point stays selected.
    EXPECT_EQ(editor->hoverPoint, -1);
    EXPECT_EQ(editor->getSelectedPoint(), 2);
}

TEST_F(MPEEditorTest, KeepFollowingPointsLeavesTheLaterPointsInPlace) {
    for (int32 keep : {0, 1}) {
        fivePoints(envelope);
        MPEEditor* editor = showEditor();
        editor->keepFollowingPoints = keep;
        const double ppu = editor->getPixelsPerUnit();
        const UPoint c = centre(editor, 1);
        drag(editor, c, {UPoint(c.x + 10, c.y)});
        // The expected time comes from the pixel where the point is dropped, less the 20 pixels
        // before time 0. Adding 10 / ppu to the old time would ignore that handles sit on whole
        // pixels.
        const double moved = (c.x + 10 - 20) / ppu;
        EXPECT_NEAR(envelope.getDuration(1), moved, 1e-9) << keep;
        // Without the option, later points move by the same amount as the dragged one, about 10 /
        // 78 = 0.13 units. With it they stay at 0.75 * i.
        const double shift = keep ? 0.0 : moved - 0.75;
        for (int32 i = 2; i < 5; ++i)
            EXPECT_NEAR(envelope.getDuration(i), 0.75 * i + shift, 1e-9) << keep << " point " << i;
    }
}

// Command keeps the level and Option keeps the time. Shift makes the drag five times finer, so 10
// pixels count as 2. The last point moves in time only, even without a modifier.
TEST_F(MPEEditorTest, ModifiersLimitTheDragAndTheLastPointStaysSilent) {
    struct Row {
        int32 modifiers;
        int32 point;
        bool timeMoves, levelMoves;
        double pixels;
    } rows[] = {
        {0, 1, true, true, 10},
        {UKeyCode::kCommand, 1, true, false, 10},
        {UKeyCode::kOption, 1, false, true, 10},
        {UKeyCode::kShift, 1, true, true, 2},
        {0, 4, true, false, 10},
    };
    for (const Row& row : rows) {
        fivePoints(envelope);
        MPEEditor* editor = showEditor();
        const double ppu = editor->getPixelsPerUnit();
        const int32 h = 160 - 16;
        const double timeBefore = envelope.getDuration(row.point);
        const double levelBefore = envelope.getPoint(row.point).level;
        const UPoint c = centre(editor, row.point);
        drag(editor, c, {UPoint(c.x + 10, c.y + 10)}, row.modifiers);
        const double time = envelope.getDuration(row.point), level = envelope.getPoint(row.point).level;
        SCOPED_TRACE(row.modifiers);
        // Points after the sustain point sit a plateau further right.
        const int32 gap = row.point > 2 ? editor->sustainGap : 0;
        EXPECT_NEAR(time, row.timeMoves ? (c.x + row.pixels - 20 - gap) / ppu : timeBefore, 1e-9);
        if (row.levelMoves) {
            // Height on screen follows the cube root of the level. From level 1.0, 10 pixels down
            // out of 144 give a root of 1 - 0.069 = 0.931 and a level of about 0.806.
            const double root = std::cbrt(levelBefore) - row.pixels / h;
            EXPECT_NEAR(level, root * root * root, 1e-3);
        } else {
            EXPECT_EQ(level, levelBefore);
        }
    }
}

TEST_F(MPEEditorTest, ACommandGroupMoveOnTheGridAdvancesOneStep) {
    fillEnvelope(envelope, {{0.2, 0.0, 0.0}, {0.2, 1.0, 0.0}, {0.2, 0.6, 0.0}, {0.4, 0.3, 0.0}, {0.0, 0.0, 0.0}}, 3,
                 MultiPointEnvelope::kSync);
    MPEEditor* editor = showEditor(kRulerStyle | MPEEditor::kMultiSelect);
    editor->setGridDenominator(4);
    const double step = 1.0 / editor->grid.cellsPerUnit;
    const double ppu = editor->getPixelsPerUnit();
    // Points 1 and 2 are selected directly, and the drag then takes hold of point 2. Both must
    // move together.
    editor->selection[1] = editor->selection[2] = true;
    const UPoint c = centre(editor, 2);
    // One and a half grid steps lie between two grid lines, so the group may advance by one step
    // only. A cell is about 10 pixels here, which makes the drag about 15.
    const int32 pixels = int32(std::ceil(1.5 * step * ppu));
    drag(editor, c, {UPoint(c.x + 1, c.y), UPoint(c.x + pixels, c.y)}, UKeyCode::kCommand);
    EXPECT_NEAR(envelope.getDuration(1), 0.2 + step, 1e-9);
    EXPECT_NEAR(envelope.getDuration(2), 0.4 + step, 1e-9);
    // Point 3 isn't selected and keeps its time, although the points before it have moved.
    EXPECT_NEAR(envelope.getDuration(3), 0.6, 1e-9);
}

TEST_F(MPEEditorTest, BendDragsResetsLoopMarkersAndTheScrollZoomDrag) {
    fivePoints(envelope);
    MPEEditor* editor = showEditor();
    const UPoint a = centre(editor, 2), b = centre(editor, 3);
    // Halfway between two handles the press takes hold of the segment, not of a point. Its bend is
    // stored in the point on the left, here point 2.
    const UPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2 + 20);
    drag(editor, middle, {UPoint(middle.x, middle.y - 20)});
    EXPECT_EQ(heard.codes().front(), 4);
    // Unlike the horizontal point drag, a bend drag finishes with code 0, marked as ended. The
    // Command click below resets the bend and sends the same pair of codes.
    EXPECT_EQ(heard.calls.back().code, 0);
    EXPECT_TRUE(heard.calls.back().ended);
    EXPECT_NE(envelope.getPoint(2).bend, 0.0);
    EXPECT_GE(envelope.getPoint(2).bend, -1.0);
    heard.calls.clear();
    click(editor, middle, UKeyCode::kCommand);
    EXPECT_EQ(envelope.getPoint(2).bend, 0.0);
    EXPECT_EQ(heard.codes(), (std::vector<int32>{4, 0}));

    // Loop markers: the start stays before the end, the end at or before the sustain point.
    fillEnvelope(envelope, {{0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}, {0.5, 0.8, 0.0}, {0.5, 0.6, 0.0}, {0.0, 0.0, 0.0}}, 3,
                 MultiPointEnvelope::kLoop, 1, 2);
    heard.calls.clear();
    editor->setZoom(1.0);
    const int32 y = 160 - 5;
    // Lays out and draws before reading a rectangle, so that each drag starts from the marker's
    // place after the previous one. The result is the middle of the marker.
    auto markerX = [&](bool start) {
        editor->layoutPoints();
        editor->draw(nullptr);
        const CRect& r = start ? editor->getLoopStartRect() : editor->getLoopEndRect();
        return (r.left + r.right) / 2;
    };
    // All three drags aim past the limit. The end stops at sustain point 3, the start stops at 2,
    // one before that end, and going left it stops at 1, not at the first point.
    drag(editor, UPoint(markerX(false), y), {UPoint(395, y)});
    EXPECT_EQ(envelope.getLoopEnd(), 3);
    drag(editor, UPoint(markerX(true), y), {UPoint(395, y)});
    EXPECT_EQ(envelope.getLoopStart(), 2);
    drag(editor, UPoint(markerX(true), y), {UPoint(0, y)});
    EXPECT_EQ(envelope.getLoopStart(), 1);
    // Moving the end marker sends 3 and moving the start marker sends 2.
    EXPECT_EQ(heard.codes(), (std::vector<int32>{3, 2, 2}));

    // Option on the background moves the scroller: offset against x, zoom against y.
    envelope.setFlags(0);
    COffsetZoomControl scroller(CRect(0, 0, 400, 20), nullptr, 0, nullptr, nullptr, 0);
    scroller.setOffset(0.5f);
    scroller.setZoom(0.5f);
    editor->setZoomControl(&scroller);
    drag(editor, UPoint(200, 100), {UPoint(160, 84)}, UKeyCode::kOption);
    // 40 pixels to the left out of 400 add 0.1 to the offset, and 16 pixels up out of 160 add 0.1
    // to the zoom.
    EXPECT_NEAR(scroller.getOffset(), 0.6f, 1e-5);
    EXPECT_NEAR(scroller.getZoom(), 0.6f, 1e-5);
}

TEST_F(MPEEditorTest, TheZoneHoldsTheEditedEnvelope) {
    VstSample* zone = addZone(program, 36, 60, 0, 127);
    MultiPointEnvelope* zoneEnvelope = zone->getEnvelope(VstSample::kEnvelopeDca);
    ASSERT_NE(zoneEnvelope, nullptr);
    fivePoints(*zoneEnvelope);
    MPEEditor* editor = showEditor();
    // From here on the editor works on the zone's own envelope. The checks fetch it from the zone
    // again, so an edit made to a copy would not pass.
    editor->setEnvelope(zoneEnvelope);
    const UPoint c = centre(editor, 1);
    // Option limits the drag to the level, which is why the time can be compared exactly.
    drag(editor, c, {UPoint(c.x, c.y + 30)}, UKeyCode::kOption);
    EXPECT_LT(zone->getEnvelope(VstSample::kEnvelopeDca)->getPoint(1).level, 1.0);
    EXPECT_EQ(zone->getEnvelope(VstSample::kEnvelopeDca)->getDuration(1), 0.75);
}

TEST_F(MPEEditorTest, DoubleClicksInsertAndRemoveByTheRules) {
    // Clicks 283 ms apart make a double click, 300 ms apart do not; the later points keep their times.
    for (int32 gap : {283, 300}) {
        fivePoints(envelope);
        MPEEditor* editor = showEditor();
        const UPoint a = centre(editor, 3), b = centre(editor, 4);
        const UPoint at((a.x + b.x) / 2, 30);
        click(editor, at);
        clock.advance(gap);
        click(editor, at);
        ASSERT_EQ(envelope.getCount(), gap == 283 ? 6 : 5) << gap;
        if (gap == 283) {
            // The new point becomes number 4 and the old last point number 5, still at 3.0. Height
            // 30 is near the top of the view, so the new level is above 0.5.
            EXPECT_NEAR(envelope.getDuration(5), 3.0, 1e-9);
            EXPECT_GT(envelope.getPoint(4).level, 0.5);
        }
        // Long enough that the next round's first click can't pair up with this round's last one.
        clock.advance(1000);
    }
    struct Row {
        int points, sustain, target;
        bool removed;
    } rows[] = {{5, 2, 0, false}, {5, 2, 4, false}, {3, 1, 1, false}, {5, 1, 1, false}, {5, 2, 3, true}};
    // The first point, the last point and the sustain point stay. The three-point row tries the
    // middle point, which is also its sustain point. Only the last row, an inner point after the
    // sustain point, loses a point.
    for (const Row& row : rows) {
        if (row.points == 5)
            fillEnvelope(envelope,
                         {{0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}, {0.5, 0.8, 0.0}, {0.5, 0.4, 0.0}, {0.0, 0.0, 0.0}},
                         row.sustain);
        else
            fillEnvelope(envelope, {{0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}, {0.0, 0.0, 0.0}}, row.sustain);
        MPEEditor* editor = showEditor();
        const UPoint c = centre(editor, row.target);
        click(editor, c);
        clock.advance(100);
        click(editor, c);
        EXPECT_EQ(envelope.getCount(), row.points - (row.removed ? 1 : 0)) << row.points << " " << row.target;
        clock.advance(1000);
    }
}

TEST_F(MPEEditorTest, KeysDeleteSelectAndMoveTheScroller) {
    struct DeleteRow {
        int32 virt, selected, count;
    } deletes[] = {{22, 3, 4}, {1, 3, 4}, {3, 3, 4}, {22, 2, 5}, {22, 0, 5}, {22, 4, 5}};
    // Virtual codes 22, 1 and 3 all delete the selected point. Selecting the first, last or
    // sustain point leaves the count at 5, but the key still counts as handled and returns 1.
    for (const DeleteRow& row : deletes) {
        fivePoints(envelope);
        MPEEditor* editor = showEditor();
        editor->selectedPoint = row.selected;
        VstKeyCode code = key(0, row.virt);
        EXPECT_EQ(editor->onKeyDown(code), 1);
        EXPECT_EQ(envelope.getCount(), row.count) << row.virt << " " << row.selected;
    }
    fivePoints(envelope);
    MPEEditor* editor = showEditor(kRulerStyle | MPEEditor::kMultiSelect);
    VstKeyCode right = key(0, 13), left = key(0, 11), shiftRight = key(0, 13, MODIFIER_SHIFT);
    // A new editor starts with point 0 selected. Right moves to 1, Shift with Right extends the
    // selection to 2, and Left without Shift drops the extension again.
    editor->onKeyDown(right);
    editor->onKeyDown(shiftRight);
    EXPECT_EQ(editor->getSelectedPoint(), 2);
    EXPECT_TRUE(editor->selection[1] && editor->selection[2]);
    editor->onKeyDown(left);
    EXPECT_EQ(editor->getSelectedPoint(), 1);
    EXPECT_FALSE(editor->selection[2]);
    VstKeyCode all = key('a', 0, MODIFIER_CONTROL), none = key('a', 0, MODIFIER_CONTROL | MODIFIER_SHIFT),
               other = key('b', 0, MODIFIER_CONTROL);
    EXPECT_EQ(editor->onKeyDown(all), 1);
    EXPECT_TRUE(editor->isPointSelected(4));
    // A character the editor has no use for returns -1, so the caller can tell it from a handled
    // key.
    EXPECT_EQ(editor->onKeyDown(other), -1);
    EXPECT_EQ(editor->onKeyDown(none), 1);
    // Clearing the selection still leaves point 0 as the selected point.
    EXPECT_EQ(editor->getSelectedPoint(), 0);
    EXPECT_FALSE(editor->isPointSelected(4));
    // g and h: only with a scroller.
    VstKeyCode g = key('g', 0), h = key('h', 0), shiftH = key('h', 0, MODIFIER_SHIFT);
    EXPECT_EQ(editor->onKeyDown(g), -1);
    COffsetZoomControl scroller(CRect(0, 0, 400, 20), nullptr, 0, nullptr, nullptr, 0);
    scroller.setZoom(0.5f);
    editor->setZoomControl(&scroller);
    EXPECT_EQ(editor->onKeyDown(g), 1);
    EXPECT_NEAR(scroller.getZoom(), 0.45f, 1e-6);
    EXPECT_EQ(editor->onKeyDown(h), 1);
    // Plain h and Shift with h are checked together: after both, the zoom is back from 0.45 to 0.5
    // and the offset is 0.05.
    EXPECT_EQ(editor->onKeyDown(shiftH), 1);
    EXPECT_NEAR(scroller.getZoom(), 0.5f, 1e-6);
    EXPECT_NEAR(scroller.getOffset(), 0.05f, 1e-6);
    // Without an envelope, even a key that worked before is reported as not handled.
    editor->setEnvelope(nullptr);
    EXPECT_EQ(editor->onKeyDown(right), -1);
}

TEST_F(MPEEditorTest, LevelTimeAndBendTexts) {
    struct Row {
        double level;
        const char* text;
    } rows[] = {{0.0, "-\xE2\x88\x9E dB"},
                {-1.0, "-\xE2\x88\x9E dB"},
                {std::numeric_limits<double>::quiet_NaN(), "-\xE2\x88\x9E dB"},
                {1.0, "0.000 dB"},
                {0.5, "-6.021 dB"}};
    // Levels without a logarithm, such as zero, negative numbers and NaN, share one text.
    // Otherwise the value is 20 * log10(level), so 0.5 gives -6.021.
    for (const Row& row : rows) {
        char text[32];
        MPEEditor::formatLevel(text, sizeof text, row.level);
        EXPECT_STREQ(text, row.text);
    }
    // The bend is multiplied by 10 and rounded: 0.4 becomes 0 and -0.6 becomes -1. NaN becomes 0.
    EXPECT_EQ(MPEEditor::bendNumber(0.04), 0);
    EXPECT_EQ(MPEEditor::bendNumber(-0.06), -1);
    EXPECT_EQ(MPEEditor::bendNumber(std::numeric_limits<double>::quiet_NaN()), 0);

    fivePoints(envelope);
    MPEEditor* editor = showEditor();
    FString tip;
    editor->selectedPoint = 1;
    editor->getToolTip(tip, UPoint(0, 0));
    // Points are numbered from 1 in the text. The time is the distance from the previous point, at
    // 10 seconds a unit, so 0.75 gives 7.500, and the bend of -0.5 is shown as -5.0.
    EXPECT_STREQ(tip.str(), "Point 2 selected\n0.000 dB\n7.500 sec, curve -5.0");
    editor->selectedPoint = 4;
    editor->getToolTip(tip, UPoint(0, 0));
    // The last point lies at 3.0 units, yet its text also says 7.500 seconds, since only the
    // segment before it counts.
    EXPECT_STREQ(tip.str(), "Point 5 selected\n-\xE2\x88\x9E dB\n7.500 sec");
    // A selected number beyond the five points gives an empty text, not a read past the end.
    editor->selectedPoint = 9;
    editor->getToolTip(tip, UPoint(0, 0));
    EXPECT_STREQ(tip.str(), "");
}

TEST_F(MPEEditorTest, OddEnvelopesAndNarrowViewsDrawAndClickSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        int points;
        double level, duration;
        int32 width;
    } rows[] = {{0, 0.5, 0.5, 400}, {1, 0.5, 0.5, 400}, {32, 0.5, 0.03, 400}, {5, -1.0, 0.5, 400},
                {5, 1.5, 0.5, 400}, {5, nan, 0.5, 400}, {5, 0.5, 0.0, 400},   {5, 0.5, nan, 400},
                {5, 0.5, 0.5, 30},  {5, 0.5, 0.5, 10},  {32, 0.5, 0.5, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.points) + " " + std::to_string(row.level) + " " + std::to_string(row.width));
        fillEnvelope(envelope, {{0.5, 0.5, 0.0}}, 1, MultiPointEnvelope::kLoop | MultiPointEnvelope::kSync);
        while (envelope.getCount() < row.points)
            envelope.insertPoint(-1);
        // Values are written straight into the point storage, so negative, too large and NaN
        // numbers reach the editor as they are.
        for (int i = 0; i < envelope.getCount(); ++i) {
            envelope.getPointStorage(i)->level = row.level;
            envelope.getPointStorage(i)->duration = row.duration;
            envelope.getPointStorage(i)->bend = nan;
        }
        // The filling above needs at least one point to start from, so the empty envelope is made
        // afterwards.
        if (row.points == 0) {
            emptyEnvelope(envelope);
            ASSERT_EQ(envelope.getCount(), 0);
        }
        MPEEditor* editor = showEditor(kRulerStyle | MPEEditor::kPhaseLines, row.width, 100);
        editor->hoverPoint = 0;
        snapshot(windows.back());
        // Dropping the sync flag draws the same data a second time without the synchronised grid.
        envelope.setFlags(MultiPointEnvelope::kLoop);
        snapshot(windows.back());
        click(editor, UPoint(row.width / 2, 40));
        // 50 ms apart the two clicks form a double click, which may insert or remove a point. The
        // longer wait after it keeps the drag separate.
        clock.advance(50);
        click(editor, UPoint(row.width / 2, 40));
        clock.advance(1000);
        const UPoint c = centre(editor, 0);
        drag(editor, c, {UPoint(c.x + 5, c.y + 5)});
        float distance = 1.f;
        editor->stepSelectedPoint(&distance);
        // Asks for more points than may fit, above all in the rows that already have 32. The count
        // must stop at the limit.
        editor->insertPoints(40);
        EXPECT_LE(envelope.getCount(), MultiPointEnvelope::kMaxPoints);
        EXPECT_TRUE(std::isfinite(editor->getZoomFactor()));
        EXPECT_GE(editor->getZoom(), 0.0);
        FString tip;
        editor->getToolTip(tip, UPoint(0, 0));
        // The string may be null when there is no tip, and a std::string must not be built from
        // null.
        EXPECT_EQ(std::string(tip.str() ? tip.str() : "").find("nan"), std::string::npos);
        snapshot(windows.back());
    }
}

TEST_F(MPEEditorTest, InsertPointsAndWheelStepsChangeTheSelectedPoint) {
    fivePoints(envelope);
    MPEEditor* editor = showEditor();
    editor->selectedPoint = 3;
    const double ppu = editor->getPixelsPerUnit();
    editor->insertPoints(2);
    EXPECT_EQ(envelope.getCount(), 7);
    // More points make the zoom factor smaller, so the editor has to adjust its zoom to keep the
    // scale on screen unchanged.
    EXPECT_NEAR(editor->getPixelsPerUnit(), ppu, 1e-6);
    // Point 3 and the two inserted after it share the selected point's level.
    EXPECT_EQ(envelope.getPoint(3).level, envelope.getPoint(5).level);
    heard.calls.clear();
    struct Row {
        int32 point, modifiers, code;
        bool time;
    } rows[] = {{1, 0, 5, true}, {6, 0, 7, true}, {2, 0, 8, false}, {3, 0, 0, false}, {3, UKeyCode::kCommand, 0, true}};
    // One wheel step of -1 takes 0.1 off the time or the level. Points 1 and 6, the last one, step
    // in time, sustain point 2 and point 3 in level, and Command switches point 3 to time. The
    // code depends on which point was stepped.
    for (const Row& row : rows) {
        controller.setModifiers(row.modifiers);
        editor->selectedPoint = row.point;
        const double time = envelope.getDuration(row.point), level = envelope.getPoint(row.point).level;
        float distance = -1.f;
        EXPECT_TRUE(editor->stepSelectedPoint(&distance));
        EXPECT_EQ(heard.calls.back().code, row.code);
        if (row.time)
            EXPECT_NEAR(envelope.getDuration(row.point), time - 0.1, 1e-6) << row.point;
        else
            EXPECT_NEAR(envelope.getPoint(row.point).level, std::max(0.0, level - 0.1), 1e-6) << row.point;
    }
    controller.setModifiers(0);
    // A view with the mouse disabled refuses the step and reports that nothing was done.
    editor->setMouseEnabled(false);
    float distance = 1.f;
    EXPECT_FALSE(editor->stepSelectedPoint(&distance));
}

TEST_F(MPEEditorTest, TheCursorTellsBendAreasAndEndPoints) {
    fivePoints(envelope);
    MPEEditor* editor = showEditor();
    editor->layoutPoints();
    // The frame's cursor indices as the platform's theme cursors.
    auto theme = [](int32 index) {
        UCursor* cursor = UCursor::createThemeCursor(index);
        const int32 id = cursor->getTheme();
        cursor->release();
        return id;
    };
    auto cursorAt = [&](UPoint where) {
        editor->mouseMoved(where);
        UCursor* cursor = controller.getCursor();
        return cursor ? cursor->getTheme() : -1;
    };
    const UPoint first = centre(editor, 0), last = centre(editor, 4), middle = centre(editor, 1);
    const UPoint bendArea((editor->getHandleRect(0).right + editor->getHandleRect(1).left) / 2, 60);
    // The cursor shows the directions a point can move in: the first one only up and down, since
    // its time is fixed, the last one only sideways.
    EXPECT_EQ(cursorAt(first), theme(MPEEditor::kResizeUpDown));
    EXPECT_EQ(cursorAt(last), theme(MPEEditor::kResizeLeftRight));
    EXPECT_EQ(cursorAt(middle), theme(MPEEditor::kArrowCursor));
    EXPECT_EQ(cursorAt(bendArea), theme(MPEEditor::kResizeUpDown));
    EXPECT_EQ(cursorAt(UPoint(399, 5)), theme(MPEEditor::kArrowCursor));
    // Moves to a bend area first, so the arrow seen after the exit must come from the exit itself.
    editor->mouseMoved(bendArea);
    editor->mouseExited(bendArea);
    EXPECT_EQ(controller.getCursor()->getTheme(), theme(MPEEditor::kArrowCursor));
}
