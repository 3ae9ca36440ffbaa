/*
 * Checks the key zone view from its geometry and hit testing up to painting, mouse gestures,
 * keyboard, wheel and the notes the engine plays after a move. Geometry tests use a view on the
 * stack without a window, while painting and scripted gestures need showView(), which puts the
 * view in a frame. Most tests set the zoom first, since every pixel position they compute depends
 * on it. A mouse script collects its steps before click() presses the button and plays them, so
 * the steps have to be queued ahead of the click. The program, the engine and the modifiers held
 * by the controller are shared state that later steps of a test build on.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "sampler/editor/views/KeyZonesView.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/views/URubberBand.h"
#include "sampler/dsp/Voice.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <cmath>
#include <string>

namespace {

class KeyZonesViewTest : public ViewFixture {
protected:
    // The frame is 20 pixels larger than the view and the view starts at 10, 10, so a window pixel
    // is the view's coordinate plus 10. Tests that show several views in turn take each one out of
    // its parent and release it before the next.
    KeyZonesView* showView(int32 width, int32 height, int32 macroMode = 0) {
        CFrame* frame = showFrame(width + 20, height + 20);
        auto* view = new KeyZonesView(CRect(10, 10, 10 + width, 10 + height), 0, nullptr, engine.get(), macroMode);
        frame->addView(view);
        return view;
    }
    // The three zones of the drawing: one muted, one selected and current, two overlapping.
    void addDrawingZones() {
        // Ranges are given as low key, high key, low velocity, high velocity. Lead and Pad
        // therefore share keys 42 to 46 at velocities 30 to 50, the area the overlap check
        // samples; the muted zone touches neither.
        VstSample* muted = addZone(program, 32, 36, 0, 30, "Muted");
        muted->setMuted(true);
        current = addZone(program, 38, 46, 10, 50, "Lead");
        current->setSelected(true);
        engine->setCurrentSample(current);
        addZone(program, 42, 50, 30, 60, "Pad");
    }
    uint32 rgb(const CColor& c) { return c.rgb(); }
    // Right and bottom are exclusive, so an empty rectangle finds nothing, and callers widen a
    // rectangle by one when its last pixels matter.
    static bool hasColour(const Pixels& pixels, const CRect& area, uint32 colour) {
        for (int32 y = area.top; y < area.bottom; ++y)
            for (int32 x = area.left; x < area.right; ++x)
                if (pixels.at(x, y) == colour) return true;
        return false;
    }

    VstSample* current = nullptr;
};

} // namespace

// The position times 128 gives the first key: 0.25 gives 32. Near the end it is capped: 0.9 would
// be key 115, but the view stops at 101. The horizontal zoom is taken in steps, with 0.2 giving
// scale 0.25, 0.5 giving 0.5 and 0.9 giving 1. For the second row 300 / 2.95 is cut to 101 rows,
// so the first velocity is 27.
TEST_F(KeyZonesViewTest, ZoomGivesScaleRowsAndFirstVelocity) {
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    EXPECT_DOUBLE_EQ(view.getScale(), 0.5);
    EXPECT_EQ(view.getFirstKey(), 32);
    EXPECT_NEAR(view.getPixelsPerVelocity(), 2.95, 1e-9);
    EXPECT_EQ(view.getFirstVelocity(), 0);

    struct Case {
        KeyZoneZoom zoom;
        double scale;
        int32 firstKey;
        int32 firstVelocity;
    } cases[] = {
        // yPosition 0.1 puts 127 at the top: 300 px of 25 px rows show 12 rows.
        {{0.25, 0.1, 0.5, 0.0}, 0.5, 32, 128 - 12},
        {{0.25, 0.1, 0.5, 1.0}, 0.5, 32, 128 - int32(300 / 2.95)},
        {{1.0, 0.55, 0.2, 0.0}, 0.25, 20, 63},
        {{0.9, 1.0, 0.9, 0.0}, 1.0, 101, 0},
    };
    for (const Case& c : cases) {
        view.setZoom(c.zoom);
        EXPECT_DOUBLE_EQ(view.getScale(), c.scale) << c.zoom.xPosition;
        EXPECT_EQ(view.getFirstKey(), c.firstKey) << c.zoom.xPosition;
        EXPECT_EQ(view.getFirstVelocity(), c.firstVelocity) << c.zoom.yPosition << " " << c.zoom.yZoom;
        EXPECT_LE(view.getLastKey(), 127);
    }
}

// Three sizes, two modes and two zooms make twelve views without a usable area. The height of a
// velocity row is a divisor when pixels are turned into velocities, so it must stay finite and
// above zero even when there is no height to share out.
TEST_F(KeyZonesViewTest, EmptyViewsAndMacroWithoutZoomStayInRange) {
    for (const CRect& size : {CRect(0, 0, 0, 100), CRect(0, 0, 100, 0), CRect(0, 0, 0, 0)})
        for (int32 macro : {0, 1})
            for (double yZoom : {0.0, 1.0}) {
                KeyZonesView view(size, 0, nullptr, engine.get(), macro);
                view.setZoom({0.0, 0.5, 0.5, yZoom});
                EXPECT_TRUE(std::isfinite(view.getPixelsPerVelocity()));
                EXPECT_GT(view.getPixelsPerVelocity(), 0.0);
                EXPECT_GE(view.getFirstVelocity(), 0);
                EXPECT_LE(view.getFirstVelocity(), 127);
            }
    // A macro view of some height but no zoom still finds velocities in range.
    KeyZonesView macro(CRect(0, 0, 200, 100), 0, nullptr, engine.get(), 1);
    macro.setZoom({0.0, 1.0, 0.5, 0.0});
    EXPECT_GE(macro.velocityAt(50), 0);
}

TEST_F(KeyZonesViewTest, FindZoneTakesTheEarliestThenShownFoldersDepthFirst) {
    // These two overlap on keys 45 to 50, so key 45 shows that the zone added first wins and key
    // 55 that the second is still reachable.
    VstSample* first = addZone(program, 40, 50, 0, 127);
    VstSample* second = addZone(program, 45, 60, 0, 127);
    VstSamplerPatch* hidden = program->addFolder();
    VstSample* inHidden = addZone(hidden, 70, 80, 0, 127);
    // The hidden folder comes before the shown one and holds the same keys. If the search entered
    // it, key 75 would return its zone instead of the one in the shown folder.
    hidden->setHidden(true, false);
    VstSamplerPatch* shown = program->addFolder();
    VstSample* inShown = addZone(shown, 70, 80, 0, 127);
    // A damaged zone: low above high and keys above 127.
    VstSample* damaged = addZone(shown, 140, 100, 90, 20);
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);

    struct Case {
        int32 key, velocity;
        VstSample* zone;
        VstSamplerPatch* folder;
    } cases[] = {{45, 64, first, program}, {55, 64, second, program}, {75, 10, inShown, shown},
                 {61, 64, nullptr, shown}, {110, 50, damaged, shown}, {127, 20, damaged, shown},
                 {110, 91, nullptr, shown}};
    for (const Case& c : cases) {
        // findZone takes the folder by reference and changes it to the one where the search ended.
        // That holds for a miss too: key 61 finds no zone, yet folder is left at the shown folder.
        // It is therefore set back to the program for each case.
        VstSamplerPatch* folder = program;
        EXPECT_EQ(view.findZone(folder, c.key, c.velocity), c.zone) << c.key << "," << c.velocity;
        EXPECT_EQ(folder, c.folder) << c.key << "," << c.velocity;
    }
    EXPECT_NE(inHidden, nullptr);
    // A null folder is accepted and simply finds nothing.
    VstSamplerPatch* none = nullptr;
    EXPECT_EQ(view.findZone(none, 45, 64), nullptr);
}

// Keys 36 to 47 are one octave, 280 pixels at scale 1, and velocities 0 to 9 are ten rows of 25,
// so the range reaches from y 50 to 300. The zone's own rectangle ends one pixel earlier at the
// right and at the bottom.
TEST_F(KeyZonesViewTest, ZoneAndRangeRectanglesFollowTheRows) {
    VstSample* zone = addZone(program, 36, 47, 0, 9);
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    view.setZoom({36.0 / 128, 1.0, 1.0, 0.0}); // scale 1, key 36 at x 0, 25 px rows
    CRect r;
    view.getZoneRect(r, zone);
    EXPECT_EQ(r, CRect(0, 300 - 250, 279, 299));
    VstZoneRanges range{36, 47, 0, 9};
    view.getRangeRect(r, range);
    EXPECT_EQ(r, CRect(0, 50, 280, 300));
    EXPECT_EQ(view.keyAt(0), 36);
    EXPECT_EQ(view.keyAt(279), 47);
    EXPECT_EQ(view.velocityAt(299), 0);
    // A row's top edge already belongs to the row above: (300 - 50) / 25 is 10, although y 50 is
    // also the top of the rectangle for velocities 0 to 9.
    EXPECT_EQ(view.velocityAt(50), 10);
}

TEST_F(KeyZonesViewTest, DrawsZonesWithSelectionCurrentMarkAndOverlapOnce) {
    addDrawingZones();
    KeyZonesView* view = showView(300, 200);
    view->setZoom({0.25, 1.0, 0.5, 1.0});
    EXPECT_TRUE(matchesGolden("keyzones-three-zones", windows.back()));
    Pixels pixels = snapshot(windows.back());

    CRect r;
    view->getZoneRect(r, current);
    // Frame and corner squares of the selection, the current-zone mark one pixel inside.
    const CRect onScreen(r.left + 10, r.top + 10, r.right + 11, r.bottom + 11);
    EXPECT_TRUE(hasColour(pixels, onScreen, rgb(KeyZonesView::kSelectionColor)));
    EXPECT_TRUE(hasColour(pixels, onScreen, rgb(KeyZonesView::kCurrentZoneColor)));
    EXPECT_EQ(pixels.at(onScreen.right - 2, onScreen.bottom - 2), rgb(KeyZonesView::kSelectionColor));
    EXPECT_TRUE(hasColour(pixels, CRect(10, 10, 310, 210), rgb(KeyZonesView::kMutedColor)));

    // The overlap of "Lead" and "Pad" is one layer of the overlap colour over the zone fill.
    const double p = view->getPixelsPerVelocity();
    // Takes a pixel three to the right of the key's left edge and in the middle of the velocity's
    // row, clear of frames. Velocities grow upwards, so y is counted back from the view's height
    // of 200.
    auto at = [&](int32 key, int32 velocity) {
        return pixels.at(10 + int32(view->getStripeX(key)) + 3, 10 + int32(200 - (velocity + 0.5) * p));
    };
    // Key 40 lies only in Lead and key 44 in both zones at velocity 43, so the first pixel gives
    // the fill the overlap colour was laid over.
    const uint32 fill = at(40, 43), overlap = at(44, 43);
    const CColor layer{0, 21, 37, 230};
    const uint8_t tops[3] = {layer.red, layer.green, layer.blue};
    for (int32 i = 0; i < 3; ++i) {
        const int32 shift = 16 - 8 * i;
        const int32 under = int32(fill >> shift & 0xFF);
        // Each channel is the layer's at alpha 230 plus the fill's at the remaining 25. A blue of
        // 200 under the layer's 37 would become (8510 + 5000) / 255 = 52. A second layer on top
        // would bring that to 38, far outside the tolerance of 2, so the check shows that the
        // overlap is painted once.
        EXPECT_NEAR(int32(overlap >> shift & 0xFF), (tops[i] * 230 + under * 25) / 255, 2) << i;
    }
    // The marks that painting attaches to samples to find overlaps must all be gone once the
    // picture is done.
    EXPECT_EQ(OverlapSampleFacet::countAll(), 0);
}

TEST_F(KeyZonesViewTest, TooltipsByDragState) {
    VstSample* zone = addZone(program, 36, 47, 0, 127, "Piano");
    zone->rootKey = 40;
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    view.setZoom({36.0 / 128, 1.0, 1.0, 0.0});
    // The rectangle carries keys and velocities, not pixels: from key 36, velocity 10 to key 40,
    // velocity 20. The move text ends in the differences, 4 and 10.
    view.setDragInfo(CRect(36, 10, 40, 20));
    char a[16], b[16], c[16], start[256] = {}, end[256] = {};
    zone->getParameterDisplay(0, start);
    zone->getParameterDisplay(1, end);
    getNoteName(36, a);
    getNoteName(40, b);
    getNoteName(47, c);
    const std::string point = "Key: " + std::string(a) + " (36), Vel.:0";
    struct Case {
        int32 state;
        std::string text;
    } cases[] = {
        {0, "Piano [" + std::string(start) + "-" + end + "]\nKey:[" + a + "-" + c + "] R:" + b + " Vel.:[0-127]\n" +
                point},
        {1, "Move Sample(s)\nFrom Key: " + std::string(a) + " (36), Vel.:10\nTo     Key: " + b +
                " (40), Vel.: 20  (4 10)"},
        {2, "Resize Sample(s)\n" + point},
        {3, "Sample(s) Selection\nKey: [" + std::string(a) + " - " + b + "] (36 - 40)\nVel.: [10 - 20]"},
    };
    for (const Case& k : cases) {
        view.setDragState(k.state);
        FString out;
        // At scale 1 with key 36 at x 0, the point 5, 299 is key 36 at velocity 0. States 0 and 2
        // describe this point, whereas 1 and 3 read only the drag info.
        view.getToolTip(out, UPoint(5, 299));
        EXPECT_EQ(std::string(out.str()), k.text) << k.state;
    }
    // Outside the view: empty.
    FString out;
    view.getToolTip(out, UPoint(500, 10));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(KeyZonesViewTest, LargeDeepAndDamagedProgramsDraw) {
    // A full program: the two odd zones below take the last places.
    for (int32 i = 0; i < VstSamplerPatch::kMaxZones - 2; ++i)
        addZone(program, i % 128, i % 128 + (i % 5), (i * 7) % 128, 127);
    VstSamplerPatch* folder = program;
    // Nests folders up to 128 deep, each with a zone of its own, and stops early when addFolder()
    // gives no child.
    for (int32 depth = 0; depth < 128 && folder; ++depth) {
        if (VstSamplerPatch* child = folder->addFolder()) {
            addZone(child, depth % 128, 127, 0, 127);
            folder = child;
        } else {
            folder = nullptr;
        }
    }
    addZone(program, 200, -5, 300, -40, "damaged");
    // 63 bytes of two-byte characters ending in a cut sequence, in a zone one key wide.
    std::string name;
    // Adds two bytes a round, so it stops at exactly 62; the lone lead byte makes 63 and leaves
    // the last character incomplete.
    while (name.size() < 62)
        name += "\xC3\xA9";
    name += "\xC3";
    addZone(program, 60, 60, 0, 127, name.c_str());
    KeyZonesView* view = showView(300, 200);
    for (const KeyZoneZoom& zoom :
         {KeyZoneZoom{0.0, 1.0, 1.0, 1.0}, KeyZoneZoom{0.4, 0.1, 0.5, 0.0}, KeyZoneZoom{0.0, 1.0, 0.0, 0.5}}) {
        view->setZoom(zoom);
        Pixels pixels = snapshot(windows.back());
        EXPECT_GT(pixels.width, 0);
        // Checked after each zoom, since marks left by one painting would be counted as overlaps
        // in the next.
        EXPECT_EQ(OverlapSampleFacet::countAll(), 0);
    }
}

namespace {

// Feeds the zoom records back into the view, as the page controller does.
class ZoomingEditor : public RecordingEditor {
public:
    // Keeps every record, but passes it to the view only while feedBack is set. With it off, the
    // test sees whether the view moves without the answer from its editor.
    void setKeyZoneZoom(const KeyZoneZoom& zoom) override {
        records.push_back(zoom);
        if (view && feedBack) view->setZoom(zoom);
    }
    KeyZonesView* view = nullptr;
    bool feedBack = true;
    std::vector<KeyZoneZoom> records;
};

} // namespace

// One common step is cut until every selected zone fits, so the zones keep their distances. In the
// first case the zone ending at 120 can rise by only 7, and the lower zone also moves by 7 instead
// of 20. In the last case the keys go down by 10, because the lower zone starts at 10, and the
// velocities go up by 87, because it ends at 40.
TEST_F(KeyZonesViewTest, MovesAndResizesStayInsideTheRanges) {
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    struct Case {
        int32 keyDelta, velocityDelta;
        bool moveRoot;
        VstZoneRanges a, b; // after the move
        int32 rootA;
    } cases[] = {
        {20, 0, true, {107, 127, 10, 20}, {17, 27, 3, 40}, 107},
        {20, 0, false, {107, 127, 10, 20}, {17, 27, 3, 40}, 100},
        {-3, -10, true, {97, 117, 7, 17}, {7, 17, 0, 37}, 97},
        {-30, 200, true, {90, 110, 97, 107}, {0, 10, 90, 127}, 90},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh zones, because the move changes them in place.
        program->removeAllZones(false);
        VstSample* a = addZone(program, 100, 120, 10, 20);
        VstSample* b = addZone(program, 10, 20, 3, 40);
        VstSample* unselected = addZone(program, 50, 60, 50, 60);
        a->setSelected(true);
        b->setSelected(true);
        view.moveSelectedZones(program, c.keyDelta, c.velocityDelta, c.moveRoot);
        const VstZoneRanges got[2] = {{a->keyLow, a->keyHigh, a->velocityLow, a->velocityHigh},
                                      {b->keyLow, b->keyHigh, b->velocityLow, b->velocityHigh}};
        const VstZoneRanges want[2] = {c.a, c.b};
        for (int32 i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].keyLow, want[i].keyLow) << c.keyDelta << " zone " << i;
            EXPECT_EQ(got[i].keyHigh, want[i].keyHigh) << c.keyDelta << " zone " << i;
            EXPECT_EQ(got[i].velocityLow, want[i].velocityLow) << c.velocityDelta << " zone " << i;
            EXPECT_EQ(got[i].velocityHigh, want[i].velocityHigh) << c.velocityDelta << " zone " << i;
        }
        EXPECT_EQ(a->rootKey, c.rootA);
        // The unselected zone stays put, and as it would have room to move, that is not an effect
        // of the limits.
        EXPECT_EQ(unselected->keyLow, 50);
    }
    program->removeAllZones(false);
    VstSample* zone = addZone(program, 40, 50, 20, 30);
    zone->setSelected(true);
    // The low key pushed up past the high one stops on it, and the high key cannot fall below it
    // either, so one key is left at 50. The velocities stop at 0 and 127.
    view.resizeSelectedZones(program, 20, -200, -50, 300);
    EXPECT_EQ(zone->keyLow, 50);
    EXPECT_EQ(zone->keyHigh, 50);
    EXPECT_EQ(zone->velocityLow, 0);
    EXPECT_EQ(zone->velocityHigh, 127);
}

TEST_F(KeyZonesViewTest, EdgeScrollingWithAndWithoutAnEditor) {
    // Declared before the view and taken out of the engine at the end, so neither the view nor the
    // engine is left with a pointer to an editor that is gone.
    ZoomingEditor editor;
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    editor.view = &view;
    engine->setSamplerEditor(&editor);
    view.setZoom({0.5, 0.5, 0.5, 0.0});
    // Called before each run of scrolling steps, so that a new run does not continue the one
    // before it.
    view.resetEdgeTrack();
    // Held 30 px left of the view at scale 0.5: one key per step.
    const int32 first = view.getFirstKey();
    for (int32 step = 1; step <= 3; ++step) {
        UPoint where(-30, 100);
        EXPECT_TRUE(view.autoScroll(where));
        EXPECT_EQ(view.getFirstKey(), first - step);
    }
    EXPECT_FALSE(editor.records.empty());
    // An editor that keeps the record, and no editor at all: the view follows by itself, and the
    // downward scroll ends.
    for (bool withEditor : {true, false}) {
        editor.feedBack = false;
        engine->setSamplerEditor(withEditor ? &editor : nullptr);
        // A yPosition of 0.1 at 25 pixel rows starts at velocity 116, which leaves room to scroll
        // down.
        view.setZoom({0.5, 0.1, 0.5, 0.0});
        const int32 top = view.getFirstVelocity();
        view.resetEdgeTrack();
        // 400 pixels below the lower edge. The first velocity has to fall after this single step,
        // both when the editor keeps the zoom to itself and when there is none.
        UPoint below(100, 300 + 400);
        EXPECT_TRUE(view.autoScroll(below));
        EXPECT_LT(view.getFirstVelocity(), top);
    }
    engine->setSamplerEditor(nullptr);
}

// The walk wraps at both ends: down from the last zone reaches the first, and up from the first
// returns to the last. The selection goes along with the current sample, so the zone left behind
// is deselected.
TEST_F(KeyZonesViewTest, ArrowKeysWalkTheZonesAndScroll) {
    VstSample* zones[3] = {addZone(program, 40, 45, 0, 127), addZone(program, 50, 55, 0, 127),
                           addZone(program, 60, 65, 0, 127)};
    KeyZonesView view(CRect(0, 0, 400, 300), 0, nullptr, engine.get(), 0);
    engine->setCurrentSample(zones[2]);
    // The second member is the VST virtual key code: 11 left, 12 up, 13 right and 14 down. The
    // first holds the character, which stays 0 for these keys.
    VstKeyCode down{0, 14, 0};
    EXPECT_EQ(view.onKeyDown(down), 1);
    EXPECT_EQ(engine->getCurrentSample(), zones[0]);
    EXPECT_TRUE(zones[0]->isSelected());
    VstKeyCode up{0, 12, 0};
    view.onKeyDown(up);
    EXPECT_EQ(engine->getCurrentSample(), zones[2]);
    EXPECT_FALSE(zones[0]->isSelected());

    view.setZoom({0.4, 1.0, 0.5, 1.0});
    view.resetEdgeTrack();
    const int32 first = view.getFirstKey();
    VstKeyCode left{0, 11, 0}, right{0, 13, 0};
    view.onKeyDown(left);
    EXPECT_EQ(view.getFirstKey(), first - 1);
    view.onKeyDown(right);
    EXPECT_EQ(view.getFirstKey(), first);
    VstKeyCode other{'a', 0, 0};
    // -1 tells the caller that the key was not used, against the 1 of a handled arrow.
    EXPECT_EQ(view.onKeyDown(other), -1);
    // The wheel without a context scrolls by keys.
    UPoint where(10, 10);
    EXPECT_TRUE(view.onWheel(nullptr, where, 1.0f));
    EXPECT_EQ(view.getFirstKey(), first - 1);
    // With Command held it scrolls the velocities: up for a positive distance, then down.
    view.setZoom({0.4, 1.0, 0.5, 0.0});
    view.resetEdgeTrack();
    // The Command key counts only when a drawing context is passed. With it the keys must not
    // move, and an equal step back has to end on the very velocity where it began.
    CDrawContext context(&view);
    controller.setModifiers(UKeyCode::kCommand);
    const int32 bottom = view.getFirstVelocity(), keys = view.getFirstKey();
    EXPECT_TRUE(view.onWheel(&context, where, 1.0f));
    EXPECT_GT(view.getFirstVelocity(), bottom);
    EXPECT_EQ(view.getFirstKey(), keys);
    view.resetEdgeTrack();
    EXPECT_TRUE(view.onWheel(&context, where, -1.0f));
    EXPECT_EQ(view.getFirstVelocity(), bottom);
    controller.setModifiers(0);
}

// A key is about 5.8 pixels wide here, so 200 pixels ask for some 34 keys, but the zone stops
// after 7 with its high key at 127. With Command during the drag the keys still move, while the 40
// pixels downwards leave the velocities at 30 to 60. In the corner case 60 pixels are 20 rows of
// 2.95, which takes the low velocity from 30 to 10.
TEST_F(KeyZonesViewTest, ScriptedDragsMoveResizeAndSelect) {
    struct Case {
        const char* name;
        int32 pressModifiers, dragModifiers;
        int32 grabX, grabY; // from the zone's rectangle: 0 centre, 1 the right edge, 2 the bottom-right corner
        int32 dx, dy;
        VstZoneRanges want;
        int32 root;
    } cases[] = {
        {"move right to the end", 0, 0, 0, 0, 200, 0, {107, 127, 30, 60}, 107},
        {"move keeping the root key", UKeyCode::kOption, UKeyCode::kOption, 0, 0, 200, 0, {107, 127, 30, 60}, 100},
        {"command locks keys", 0, UKeyCode::kCommand, 0, 0, 200, 40, {107, 127, 30, 60}, 107},
        // A high key of -1: the key under the pointer at the end.
        {"right edge", 0, 0, 1, 0, 30, 0, {100, -1, 30, 60}, 100},
        {"corner", 0, 0, 2, 0, -30, 60, {100, -1, 10, 60}, 100},
    };
    for (const Case& c : cases) {
        program->removeAllZones(false);
        // Drops the undo copy of the case before, so the one found after the drag can only come
        // from this drag.
        engine->getClipboard()->storeUndo(nullptr);
        VstSample* zone = addZone(program, 100, 120, 30, 60, "drag");
        KeyZonesView* view = showView(700, 300);
        view->setZoom({1.0, 1.0, 0.0, 1.0}); // scale 0.25, first key 20, 2.95 px rows
        CRect r;
        view->getZoneRect(r, zone);
        // The last pixel inside the rectangle is used for the edge and the corner, because right
        // and bottom themselves lie outside the zone.
        const UPoint grab = c.grabX == 0   ? UPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)
                            : c.grabX == 1 ? UPoint(r.right - 1, (r.top + r.bottom) / 2)
                                           : UPoint(r.right - 1, r.bottom - 1);
        MouseScript script(view, clock);
        script.modifiers(c.dragModifiers);
        // Ten equal steps, so the zone is changed several times in one drag and a copy taken at
        // any later step would show moved keys.
        for (int32 i = 1; i <= 10; ++i)
            script.moveTo(grab.x + c.dx * i / 10, grab.y + c.dy * i / 10);
        script.hold();
        script.click(grab, c.pressModifiers);
        EXPECT_EQ(zone->keyLow, c.want.keyLow) << c.name;
        // A wanted high key below zero means the key under the final pointer position, taken from
        // the view so that the test does not repeat its rounding.
        EXPECT_EQ(zone->keyHigh, c.want.keyHigh < 0 ? view->keyAt(grab.x + c.dx) : c.want.keyHigh) << c.name;
        EXPECT_EQ(zone->velocityLow, c.want.velocityLow) << c.name;
        EXPECT_EQ(zone->velocityHigh, c.want.velocityHigh) << c.name;
        EXPECT_EQ(zone->rootKey, c.root) << c.name;
        // One undo copy, taken before the first change.
        VstSamplerPatch* undo = engine->getClipboard()->getUndoProgram();
        ASSERT_NE(undo, nullptr) << c.name;
        ASSERT_EQ(undo->getZoneCount(), 1) << c.name;
        EXPECT_EQ(undo->getZone(0)->keyLow, 100) << c.name;
        EXPECT_EQ(undo->getZone(0)->keyHigh, 120) << c.name;
        EXPECT_EQ(view->getDragState(), KeyZonesView::kDragNone);
        // The next case shows a view of its own, so this one leaves its parent and is released
        // first.
        view->getParent()->removeView(view);
        view->release();
    }
}

TEST_F(KeyZonesViewTest, WithMoveOnlyWithShiftAMoveNeedsShiftAndAPressClearsEveryProgramsSelection) {
    VstSample* zone = addZone(program, 100, 120, 30, 60, "drag");
    VstSamplerPatch* other = engine->getProgram(5);
    ASSERT_NE(other, nullptr);
    VstSample* elsewhere = addZone(other, 10, 20, 0, 127, "elsewhere");
    // Selected in another program than the one on show, to prove that a plain press clears
    // selections across programs and not only in its own.
    engine->selectSample(elsewhere, true, false);
    engine->moveOnlyWithShift = true;
    KeyZonesView* view = showView(700, 300);
    view->setZoom({1.0, 1.0, 0.0, 1.0});
    CRect r;
    view->getZoneRect(r, zone);
    const UPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The same modifiers are held at the press and during the drag, so the two runs differ in
    // nothing but Shift.
    auto drag = [&](int32 modifiers) {
        MouseScript script(view, clock);
        script.modifiers(modifiers);
        for (int32 i = 1; i <= 10; ++i)
            script.moveTo(grab.x + 20 * i, grab.y);
        script.hold();
        script.click(grab, modifiers);
    };
    drag(0);
    EXPECT_EQ(zone->keyLow, 100) << "no Shift at the press: no move";
    EXPECT_FALSE(elsewhere->isSelected()) << "the press on an unselected zone cleared every program";
    drag(UKeyCode::kShift);
    EXPECT_GT(zone->keyLow, 100) << "with Shift the zone moves, at full speed";
    engine->moveOnlyWithShift = false;
    view->getParent()->removeView(view);
    view->release();
}

TEST_F(KeyZonesViewTest, RubberBandReplacesOrAddsToTheSelection) {
    VstSample* low = addZone(program, 30, 34, 0, 20);
    VstSample* high = addZone(program, 40, 44, 0, 20);
    VstSample* far = addZone(program, 60, 64, 0, 20);
    far->setSelected(true);
    KeyZonesView* view = showView(700, 300);
    view->setZoom({0.0, 1.0, 0.0, 0.0});
    // Two pixels into the key and in the middle of the row. With 25 pixel rows, velocity 10 is at
    // 300 - 10.5 * 25, cut to y 37.
    auto pointAt = [&](int32 key, int32 velocity) {
        return UPoint(int32(view->getStripeX(key)) + 2, int32(300 - (velocity + 0.5) * view->getPixelsPerVelocity()));
    };
    {
        // From beside the zones over the first: it alone is selected.
        MouseScript script(view, clock);
        const UPoint to = pointAt(32, 10);
        bool bandShown = false;
        // The band can be seen only while the button is down, so the check runs as a step of the
        // script. It writes to a local variable, which has to live until click() has played the
        // steps.
        script.moveTo(to.x, to.y).hold().then([&] { bandShown = URubberBand::getOverlayList().getCount() > 0; });
        script.hold();
        script.click(pointAt(28, 5));
        EXPECT_TRUE(bandShown) << "the toolkit's band follows the range";
        // The band spans keys 28 to 32 and covers the zone from 30 to 34 only in part, so touching
        // a zone is enough to select it. The zone at 60 was selected before and loses that, as no
        // modifier was held.
        EXPECT_TRUE(low->isSelected());
        EXPECT_FALSE(high->isSelected());
        EXPECT_FALSE(far->isSelected());
    }
    {
        // A Command click on the second zone adds it and keeps the first.
        MouseScript script(view, clock);
        // No movement is queued, which makes this a click and not a band. It builds on the block
        // above, where the first zone was left selected.
        script.hold();
        script.click(pointAt(42, 10), UKeyCode::kCommand);
        EXPECT_TRUE(low->isSelected());
        EXPECT_TRUE(high->isSelected());
        EXPECT_EQ(engine->getCurrentSample(), high);
    }
}

TEST_F(KeyZonesViewTest, KeyStripUnderTheZonesAndWithoutItsBitmaps) {
    FixtureBitmaps bitmaps;
    bitmaps.remove(136);
    KeyZonesView* view = showView(300, 200);
    view->setZoom({0.25, 1.0, 0.5, 1.0}); // scale 0.5: the 140-pixel strip
    Pixels pixels = snapshot(windows.back());
    const uint32 strip = pixels.at(10 + 5, 10 + 100);
    // Either of two colours will do, depending on which part of the strip's picture falls on this
    // pixel; both differ from the plain background.
    EXPECT_TRUE(strip == 0x303040u || strip == 0x202028u) << std::hex << strip;
    // Scale 0.25 has no strip image: the background stays, the rest is drawn.
    addZone(program, 30, 40, 0, 127, "zone");
    view->setZoom({0.25, 1.0, 0.0, 1.0});
    pixels = snapshot(windows.back());
    // The last column lies far to the right of the zone on keys 30 to 40, so nothing but the
    // background can be there.
    EXPECT_EQ(pixels.at(10 + 299, 10 + 100), 0xE8E8E8u);
}

TEST_F(KeyZonesViewTest, HoverShowsTheCursorOfTheGestureAPressWouldStart) {
    VstSample* zone = addZone(program, 40, 60, 20, 80);
    KeyZonesView* view = showView(700, 300);
    view->setZoom({0.0, 1.0, 0.0, 0.0});
    CRect r;
    view->getZoneRect(r, zone);
    const UPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Reads the theme from a cursor made with the same index, so the comparison does not depend on
    // how getTheme() numbers its results. The cursor is released again once its number is known.
    auto theme = [](int32 index) {
        UCursor* cursor = UCursor::createThemeCursor(index);
        const int32 id = cursor->getTheme();
        cursor->release();
        return id;
    };
    // Splits show the same cursors as the edges that change the same value: 5 for keys, like the
    // left edge, and 6 for velocities, like the top edge. Command alone only changes the
    // selection, so it gets the same cursor as empty ground.
    struct Row {
        const char* name;
        UPoint at;
        int32 modifiers;
        int32 cursor;
    } rows[] = {
        {"inside", centre, 0, 9},
        {"bottom-right corner", UPoint(r.right - 2, r.bottom - 2), 0, 7},
        {"top-left corner", UPoint(r.left + 2, r.top + 2), 0, 7},
        {"left edge", UPoint(r.left + 1, centre.y), 0, 5},
        {"top edge", UPoint(centre.x, r.top + 1), 0, 6},
        {"split at the key", centre, UKeyCode::kOption | UKeyCode::kCommand, 5},
        {"split at the velocity", centre, UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand, 6},
        {"Command alone", centre, UKeyCode::kCommand, 0},
        {"no zone", UPoint(5, 5), 0, 0},
    };
    for (const Row& row : rows) {
        controller.setModifiers(row.modifiers);
        EXPECT_TRUE(view->mouseMoved(row.at)) << row.name;
        ASSERT_NE(controller.getCursor(), nullptr) << row.name;
        EXPECT_EQ(controller.getCursor()->getTheme(), theme(row.cursor)) << row.name;
    }
    controller.setModifiers(0);
    view->setLocked(true);
    // A locked view starts no gesture, so it leaves the cursor alone and reports the move as not
    // handled.
    EXPECT_FALSE(view->mouseMoved(centre));
}

namespace {
// The callback is a plain function without captures, so its count sits outside the test and is set
// back to 0 when the test begins.
int32 edgeCallbacks = 0;
void countEdgeCallback(void*) {
    ++edgeCallbacks;
}
} // namespace

TEST_F(KeyZonesViewTest, TrackingAtAnEdgeScrollsWhileTheButtonIsHeld) {
    edgeCallbacks = 0;
    KeyZonesView* view = showView(700, 300);
    view->setZoom({0.5, 1.0, 0.5, 1.0});
    const int32 first = view->getFirstKey();
    // Four keys will be scrolled away, so there must be more than that to the left or the scroll
    // would stop at key 0.
    ASSERT_GT(first, 5);
    CDrawContext context(view);
    // Away from the edges nothing tracks.
    UPoint middle(view->getFrame().left + 350, view->getFrame().top + 100);
    EXPECT_FALSE(view->trackEdgeScroll(&countEdgeCallback, &context, middle));
    EXPECT_EQ(edgeCallbacks, 0);
    // Held at the left edge for four passes: a key a pass, the callback once at the end.
    UPoint edge(view->getFrame().left + 3, view->getFrame().top + 100);
    UPoint global(3, 100);
    view->localToGlobal(global);
    // Tracking reads the mouse and the buttons from the platform while it runs, so both are set
    // before the call.
    plat::setGlobalMouse(global.x, global.y);
    plat::setCurrentButtons(1);
    int32 passes = 0;
    // Runs once per pass and lets the button go on the fourth, which is what ends the tracking. It
    // refers to the local counter, so it is removed right after the call.
    UController::setTrackingHook([&] {
        if (++passes >= 4) plat::setCurrentButtons(0);
    });
    EXPECT_TRUE(view->trackEdgeScroll(&countEdgeCallback, &context, edge));
    UController::setTrackingHook(nullptr);
    EXPECT_EQ(view->getFirstKey(), first - 4);
    EXPECT_EQ(edgeCallbacks, 1);
}

namespace {

// The editor's commands a press runs, in order.
struct RecordingZoneCommands : IKeyZonesCommands {
    void performCommand(const char* category, const char* name) override {
        calls.push_back(std::string(category) + " " + name);
    }
    // A missing program is written into the record. A plain "Program Rename" thus also proves that
    // a program was passed along.
    void performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) override {
        calls.push_back(std::string(category) + " " + name + (patch ? "" : " without a program"));
    }
    void showZoneMenu(VstSample* zone) override { calls.push_back(std::string("zone menu ") + zone->name); }
    void showProgramMenu(VstSamplerPatch* patch) override { calls.push_back(patch ? "program menu" : "no program"); }
    // Written as mode, key and velocity, so "split 0 at 50/49" is a split at the key and mode 2
    // one at the velocity.
    void splitZones(int32 key, int32 velocity, int32 mode) override {
        calls.push_back("split " + std::to_string(mode) + " at " + std::to_string(key) + "/" +
                        std::to_string(velocity));
    }
    std::vector<std::string> calls;
};

} // namespace

TEST_F(KeyZonesViewTest, PressesRunTheEditorsSplitsMenusAndRenamesWithoutADrag) {
    VstSample* zone = addZone(program, 40, 60, 0, 100, "Lead");
    VstSample* top = addZone(program, 110, 127, 0, 100, "Top");
    KeyZonesView* view = showView(700, 300);
    view->setZoom({0.0, 1.0, 0.0, 1.0}); // scale 0.25, key 0 at x 0, 2.95 px rows from velocity 0
    RecordingZoneCommands commands;
    view->setCommands(&commands);
    CRect r, topRect;
    view->getZoneRect(r, zone);
    view->getZoneRect(topRect, top);
    // At about 5.8 pixels a key, x 695 is key 119, inside the zone from 110 to 127. The right
    // click there would open that zone's menu if the label strip did not come first.
    ASSERT_GT(topRect.right, 700 - 13) << "the last zone reaches under the label strip";
    const UPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Taken from the view itself, so the expected split matches the key and velocity it finds at
    // this pixel.
    const int32 k = view->keyAt(centre.x), v = view->velocityAt(centre.y);
    const std::string at = std::to_string(k) + "/" + std::to_string(v);
    const int32 left = UController::kLeftButton, rightButton = UController::kRightButton;
    struct Case {
        const char* name;
        UPoint where;
        int32 modifiers, buttons;
        bool doubleClick;
        std::string call;
    } cases[] = {
        {"Command+Option splits at the key", centre, UKeyCode::kCommand | UKeyCode::kOption, left, false,
         "split 0 at " + at},
        {"Shift+Command+Option at the velocity", centre, UKeyCode::kShift | UKeyCode::kCommand | UKeyCode::kOption,
         left, false, "split 2 at " + at},
        {"a right click on a zone", centre, 0, rightButton, false, "zone menu Lead"},
        {"Control and the left button are a right click", centre, UKeyCode::kControl, left, false, "zone menu Lead"},
        {"a right click off the zones", UPoint(5, 5), 0, rightButton, false, "program menu"},
        {"a right click on the label strip, over a zone", UPoint(700 - 5, centre.y), 0, rightButton, false,
         "program menu"},
        {"a double click on a zone", centre, 0, left, true, "Sample Rename"},
        {"a double click off the zones", UPoint(5, 5), 0, left, true, "Program Rename"},
    };
    for (const Case& c : cases) {
        commands.calls.clear();
        engine->getClipboard()->storeUndo(nullptr);
        if (c.doubleClick) {
            UPoint global(c.where);
            view->localToGlobal(global);
            // This earlier press at the same point makes the script's click count as the second of
            // a double click.
            toWindow(windows.back(), plat::inject::mouseUp(global.x, global.y, 1, 0));
            toWindow(windows.back(), plat::inject::mouseDown(global.x, global.y, 1, 0));
        }
        {
            // Steps that would drag if a drag started.
            MouseScript script(view, clock);
            script.moveTo(c.where.x + 60, c.where.y - 30).moveTo(c.where.x + 120, c.where.y - 60).hold();
            script.click(c.where, c.modifiers, c.buttons);
        }
        pass();
        // Compares the whole list, so a second command from the same press would fail as well as a
        // wrong one.
        EXPECT_EQ(commands.calls, std::vector<std::string>{c.call}) << c.name;
        EXPECT_EQ(zone->keyLow, 40) << c.name;
        EXPECT_EQ(zone->keyHigh, 60) << c.name;
        EXPECT_EQ(zone->velocityHigh, 100) << c.name;
        EXPECT_EQ(engine->getClipboard()->getUndoProgram(), nullptr) << c.name << ": no edit, no undo copy";
        EXPECT_EQ(view->getDragState(), KeyZonesView::kDragNone) << c.name;
    }
    // Without the editor's commands the same presses do nothing more.
    view->setCommands(nullptr);
    MouseScript script(view, clock);
    script.click(centre, UKeyCode::kCommand | UKeyCode::kOption);
    // Without commands the split press changes nothing by itself: the view only asks for splits
    // and leaves the work to its editor.
    EXPECT_EQ(program->getZoneCount(), 2);
    view->getParent()->removeView(view);
    view->release();
}

TEST_F(KeyZonesViewTest, TheEnginePlaysAMovedZoneAtItsNewKeysAfterOneUndoCopy) {
    // A zone on a sample file, so that a note starts a voice.
    const std::string file = (std::filesystem::temp_directory_path() / "keyzones-moved.wav").string();
    writeWav(file, 4000, 44100.0, 440.0);
    VstSample* zone = addZone(program, 100, 110, 0, 127, "moved");
    VstPath path(file.c_str());
    ASSERT_TRUE(zone->setSampleFile(&path, VstZoneRanges{100, 110, 0, 127}, true, false));
    zone->loadSample(false);
    VstSamplerVoices* voices = engine->getVoices();
    ASSERT_NE(voices, nullptr);
    // Notes are queued on channel 0, so this channel has to play the test's program.
    if (voices->getChannelProgram(0) != program) voices->setChannelProgram(0, program, true);
    engine->patchChanged(program, false);
    // Plays one note, counts the voices that sound this very zone and then silences everything, so
    // no voice is left to be counted by the next call.
    auto zonesPlaying = [&](int32 key) {
        VsKeyQueue& queue = engine->getKeyQueue();
        queue.queueNote(0, key, 100, true);
        queue.apply(*voices);
        int32 count = 0;
        for (Voice* voice = voices->getPlayingHead(); voice; voice = voice->getNext())
            if (static_cast<VstSamplerVoice*>(voice)->zone == zone) ++count;
        queue.queueNote(0, key, 0, false);
        queue.apply(*voices);
        voices->stopAllVoices();
        return count;
    };
    ASSERT_EQ(zonesPlaying(105), 1) << "the zone plays at its keys before the drag";

    KeyZonesView* view = showView(700, 300);
    view->setZoom({1.0, 1.0, 0.0, 1.0});
    CRect r;
    view->getZoneRect(r, zone);
    const UPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Left by about 40 keys in many steps.
    const int32 dx = int32(view->getStripeX(60) - view->getStripeX(100));
    {
        MouseScript script(view, clock);
        for (int32 i = 1; i <= 8; ++i)
            script.moveTo(grab.x + dx * i / 8, grab.y);
        script.hold();
        script.click(grab);
    }
    ASSERT_LT(zone->keyLow, 100);
    const int32 low = zone->keyLow, high = zone->keyHigh;
    EXPECT_EQ(high - low, 10);
    // The test tells the engine nothing after the drag, so these notes sound only if the drag
    // itself made the new keys known to it.
    EXPECT_EQ(zonesPlaying(low), 1) << "its new lowest key";
    EXPECT_EQ(zonesPlaying(high), 1) << "its new highest key";
    EXPECT_EQ(zonesPlaying(high + 1), 0);
    // Key 105 is silent for certain only if the moved zone ends below its old range; after 40 keys
    // it should end near 70.
    if (high < 100) {
        EXPECT_EQ(zonesPlaying(105), 0) << "its old keys play nothing";
    }
    // The one undo copy was taken before the first step: it holds the zone where it was.
    VstSamplerPatch* undo = engine->getClipboard()->getUndoProgram();
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(undo->getZoneCount(), 1);
    EXPECT_EQ(undo->getZone(0)->keyLow, 100);
    view->getParent()->removeView(view);
    view->release();
    std::filesystem::remove(file);
}

// Brackets, hyphens and underscores each become a blank. The limit counts glyphs and not bytes, so
// "a-b_c" with 3 ends after the b, and 0 gives an empty list.
TEST_F(KeyZonesViewTest, VerticalNamesStepByWholeUtf8Sequences) {
    struct Case {
        std::string name;
        int32 most;
        std::vector<std::string> glyphs;
    } cases[] = {
        {"Ré(1)", 10, {"R", "\xC3\xA9", " ", "1", " "}},
        {"a-b_c", 3, {"a", " ", "b"}},
        // Three- and four-byte sequences stay whole; a sequence cut by the end, or a stray
        // continuation byte, is one glyph of its own.
        {"\xE6\x97\xA5\xF0\x9F\x8E\xB9x", 10, {"\xE6\x97\xA5", "\xF0\x9F\x8E\xB9", "x"}},
        {"ok\xE6\x97", 10, {"o", "k", "\xE6\x97"}},
        {"\x80z", 10, {"\x80", "z"}},
        {"\xC3z", 10, {"\xC3", "z"}},
        {"", 10, {}},
        {"abc", 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> glyphs;
        KeyZonesView::verticalName(c.name.c_str(), c.most, glyphs);
        EXPECT_EQ(glyphs, c.glyphs) << c.name;
    }
}
