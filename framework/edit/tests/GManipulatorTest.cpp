/*
 * Plays scripted mouse input against a canvas viewer and checks what the manipulators report to
 * it: states, points, rectangle queries and interpreted actions. A mouse test installs a tool,
 * queues moves, modifier changes and callbacks in a MouseScript, and then calls click(), which
 * presses at the given point, plays the queue and releases. The queue must therefore be filled
 * before click(), and whatever has to be seen in the middle of a drag is captured by a queued
 * callback. The tests of the feedback label and of cloning skip the mouse and call the
 * manipulators and hooks directly.
 */
#include "framework/edit/GManipulator.h"

#include "framework/attributes/FAttributes.h"

#include "framework/edit/GDirectManipulator.h"
#include "framework/edit/GDrawTool.h"
#include "framework/edit/GLineTool.h"
#include "framework/edit/GManipulationHook.h"
#include "framework/edit/GSelectTool.h"
#include "framework/edit/GSizeManipulator.h"
#include "framework/edit/GSizeTool.h"
#include "framework/edit/tests/ToolTestSupport.h"
#include "framework/object/FString.h"
#include "framework/ui/controls/UCrossHairCursor.h"
#include "framework/ui/views/UOverlayDrawing.h"
#include "framework/ui/views/UTransparentWindow.h"

namespace {

// A tool whose presses are direct manipulators with the given flags and hooks.
class DirectTool : public GTool {
public:
    explicit DirectTool(int32 directFlags) : directFlags(directFlags) {}
    GManipulator* createManipulator(GViewer* target, const UPoint& where) override {
        auto* made = new GDirectManipulator(target, where, directFlags, 0);
        // The member is a factory, not a hook, so each manipulator made by a press gets a hook of
        // its own.
        if (hook) made->addHook(hook());
        return made;
    }
    int32 directFlags;
    std::function<GManipulationHook*()> hook;
};

// A string-feedback hook that logs the state at each update.
class LoggingHook : public GStringFeedbackManipHook {
public:
    LoggingHook(IStringFeedbackSource* source, std::vector<int32>* log)
        : GStringFeedbackManipHook(source, false), log(log) {}
    void update(GManipulator* manipulator, const UPoint& where) override {
        // Logged before the base class runs, so an update counts even when the source then
        // declines to give a text.
        log->push_back(manipulator->getState());
        GStringFeedbackManipHook::update(manipulator, where);
    }
    using CmObject::update;
    std::vector<int32>* log;
};

// Gives its text until told to decline.
class TextSource : public IStringFeedbackSource {
public:
    bool getFeedbackText(UView*, const UPoint&, FString& out) override {
        ++asked;
        if (decline) return false;
        out = "120 ms";
        return true;
    }
    bool decline = false;
    int32 asked = 0;
};

class GManipulatorTest : public ToolFixture {
protected:
    GManipulatorTest() : script(canvas, clock) {}
    // The setting is reached through a shared accessor and would outlive the test that turns it
    // on, so it is reset here, even after an assertion has ended that test early.
    ~GManipulatorTest() override { UCrossHairSettings::get().enabled = false; }
    // The canvas point in window coordinates.
    UPoint inWindow(const UPoint& local) {
        // localToWindow() changes its argument in place, hence the copy.
        UPoint p(local);
        canvas->localToWindow(p);
        return p;
    }
    MouseScript script;
};

TEST_F(GManipulatorTest, ARubberBandSelectsWhatItCrossesAndCommandTogglesInOneBracket) {
    use(new GSelectTool);
    struct Case {
        const char* name;
        std::vector<const char*> before;
        int32 modifiers;
        UPoint to;
        std::vector<std::string> after;
        std::vector<std::string> log;
    };
    // The band from (10, 10) to (110, 50) crosses a and b. With Command on a selection of {a, c},
    // a is dropped and b is added, which leaves {c, b}, and the single "will" and "changed" show
    // that both happen as one change.
    const Case cases[] = {
        {"a plain band empties first", {"c"}, 0, UPoint(110, 50), {"a", "b"}, {"will", "changed"}},
        {"Shift adds", {"c"}, 1, UPoint(110, 50), {"c", "a", "b"}, {"changed"}},
        {"Command toggles", {"a", "c"}, 4, UPoint(110, 50), {"c", "b"}, {"will", "changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->select(c.before);
        // Selecting the starting items leaves entries in the log as well; they must go before the
        // drag is judged.
        canvas->forget();
        MouseScript drag(canvas, clock);
        drag.moveTo(50, 30).moveTo(c.to.x, c.to.y);
        EXPECT_TRUE(drag.click(UPoint(10, 10), c.modifiers));
        EXPECT_EQ(canvas->lastQuery, URect(10, 10, c.to.x, c.to.y));
        EXPECT_EQ(canvas->selected(), c.after);
        EXPECT_EQ(canvas->log, c.log);
        // At least one report has to come between the first state, 1, and the last, 3.
        ASSERT_GE(canvas->states.size(), 3u);
        EXPECT_EQ(canvas->states.front(), 1);
        EXPECT_EQ(canvas->states.back(), 3);
        EXPECT_EQ(canvas->statePoints.back(), FTypes::Point(c.to.x, c.to.y));
    }
    canvas->forget();
    MouseScript upward(canvas, clock);
    upward.moveTo(50, 50);
    // The press at (65, 65) is the lower right corner, yet the query has the smaller coordinates
    // first.
    upward.click(UPoint(65, 65));
    EXPECT_EQ(canvas->lastQuery, URect(50, 50, 65, 65)) << "a band drawn up and left spans the same way";
    EXPECT_EQ(canvas->hit, "a") << "one object found is the hit object";
}

TEST_F(GManipulatorTest, EscapeDuringARubberBandRestoresTheSelectionAndCountsAsHandled) {
    use(new GSelectTool);
    canvas->select({"a"});
    canvas->forget();
    // The key goes down with the button still held, and the move after it must not bring the band
    // back to life.
    script.moveTo(110, 50).then([] { plat::inject::keyDown(53, 27); }).moveTo(120, 60);
    EXPECT_TRUE(script.click(UPoint(10, 10), UKeyCode::kShift));
    EXPECT_EQ(canvas->selected(), std::vector<std::string>{"a"});
    // The same band with Shift would have turned {a} into {a, b}. No query at all means that the
    // selection was never touched, not merely put back.
    EXPECT_EQ(canvas->rectQueries, 0) << "nothing applied";
    EXPECT_EQ(canvas->messages.back(), "ManipulatorFinished");
}

TEST_F(GManipulatorTest, APressWithoutMotionAsksForTheEmptyRectangleAndReportsStateTwoEachStep) {
    use(new GSelectTool);
    EXPECT_TRUE(script.click(UPoint(200, 150)));
    EXPECT_EQ(canvas->rectQueries, 1);
    // Left equals right and top equals bottom: the viewer is still asked, with a rectangle of no
    // size at the press point.
    EXPECT_EQ(canvas->lastQuery, URect(200, 150, 200, 150));
    ASSERT_EQ(canvas->states.size(), 3u);
    EXPECT_EQ(canvas->states, (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(canvas->statePoints.back(), FTypes::Point(200, 150));
}

TEST_F(GManipulatorTest, ADirectPressWithoutMotionReportsOnlyBeginAndEnd) {
    use(new GDrawTool);
    // The viewer follows the points; nothing is left to finish.
    EXPECT_FALSE(script.click(UPoint(70, 80)));
    // No 2 appears between begin and end, unlike with the rubber band, which reports a step even
    // when the mouse rests.
    EXPECT_EQ(canvas->states, (std::vector<int32>{1, 3}));
    EXPECT_EQ(canvas->statePoints, (std::vector<UPoint>{UPoint(70, 80), UPoint(70, 80)}));
}

TEST_F(GManipulatorTest, TheDirectManipulatorLocksAnAxisAndClampsToTheVisibleRect) {
    struct Step {
        int32 x, y;
        // A value of -1 leaves the modifiers as they are; 0 lets go of them all.
        int32 modifiers;
    };
    struct Case {
        const char* name;
        int32 flags;
        int32 pressModifiers;
        std::vector<Step> steps;
        // Holds one point for the press, one for each step and one for the release, so three steps
        // give five points.
        std::vector<UPoint> reported;
    };
    // Axis locking measures from the press at (100, 100). With Command from the start, (130, 110)
    // is 30 across and 10 down and becomes (130, 100), while the tie at (120, 120) goes to the
    // vertical, (100, 120). With Command pressed during the drag, (130, 125) picks the horizontal,
    // and (140, 160) stays on it as (140, 100) although it is farther down than across. Once
    // Command is let go, (145, 161) passes unchanged.
    const Case cases[] = {
        {"Command at the press locks every step anew",
         0x10,
         4,
         {{130, 110, -1}, {120, 120, -1}, {110, 150, -1}},
         {UPoint(100, 100), UPoint(130, 100), UPoint(100, 120), UPoint(100, 150), UPoint(100, 150)}},
        {"Command pressed during the drag keeps its axis while held",
         0x10,
         0,
         {{105, 120, -1}, {130, 125, 4}, {140, 160, -1}, {145, 161, 0}},
         {UPoint(100, 100), UPoint(105, 120), UPoint(130, 100), UPoint(140, 100), UPoint(145, 161), UPoint(145, 161)}},
        {"clamped to the visible rect, edges included",
         0,
         0,
         {{350, 250, -1}, {-20, 100, -1}, {300, 200, -1}},
         {UPoint(100, 100), UPoint(300, 200), UPoint(0, 100), UPoint(300, 200), UPoint(300, 200)}},
        {"free in both directions", 0x6, 0, {{350, -30, -1}}, {UPoint(100, 100), UPoint(350, -30), UPoint(350, -30)}},
        {"snapped by the viewer", 0x8, 0, {{124, 136, -1}}, {UPoint(100, 100), UPoint(120, 140), UPoint(120, 140)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(new DirectTool(c.flags));
        MouseScript drag(canvas, clock);
        for (const Step& s : c.steps) {
            // Queued ahead of the move, so that this very step is already tracked with the new
            // modifiers.
            if (s.modifiers >= 0) drag.modifiers(s.modifiers);
            drag.moveTo(s.x, s.y);
        }
        drag.click(UPoint(100, 100), c.pressModifiers);
        EXPECT_EQ(canvas->statePoints, c.reported);
    }
}

TEST_F(GManipulatorTest, AutoScrollStopsTryingOnceItCannotScrollUntilThePointMoves) {
    std::vector<int32> log;
    TextSource source;
    // No text is needed here: the hook logs its state before the source is asked.
    source.decline = true;
    auto* tool = use(new DirectTool(0x1));
    tool->hook = [&] { return new LoggingHook(&source, &log); };
    // Holds a copy of the whole log so far for each callback, so the difference between two
    // entries is what one step added.
    std::vector<std::vector<int32>> byStep;
    // An action runs at the start of its step, after the step before.
    script.moveTo(350, 100)
        .hold()
        .then([&] { byStep.push_back(log); })
        .hold()
        .then([&] { byStep.push_back(log); })
        .moveTo(360, 120)
        .then([&] { byStep.push_back(log); })
        .hold()
        .then([&] { byStep.push_back(log); });
    script.click(UPoint(100, 100));
    // Each try hides (3) and shows (2) the text; a new point is one more 2.
    const std::vector<std::vector<int32>> expected = {
        {1, 3, 2, 2}, {1, 3, 2, 2, 3, 2}, {1, 3, 2, 2, 3, 2}, {1, 3, 2, 2, 3, 2, 2}};
    // Step by step: the move to (350, 100) tries to scroll and then reports its point (3 2, then
    // 2); the first hold tries again (3 2); the second hold adds nothing. The move to (360, 120)
    // adds only its point (2), but it allows another try, which the last hold makes (3 2) before
    // the end (3). That last try shows only in the full log below.
    EXPECT_EQ(byStep, expected);
    EXPECT_EQ(log, (std::vector<int32>{1, 3, 2, 2, 3, 2, 2, 3, 2, 3}));
}

TEST_F(GManipulatorTest, DraggingTheRightEdgeSendsASizeThatDiffersOnlyOnTheRight) {
    struct Case {
        const char* name;
        int32 directions;
        UPoint to;
        URect newSize;
    };
    // The press at 58 is 2 short of the edge at 60, but the edge goes to the mouse itself: 83, not
    // 85. With 0x80, 83 snaps to 80, and 350 stops at 300, the right side of MaxSize. The corner
    // case ends at 250, below the 200 of MaxSize.
    const Case cases[] = {
        {"raw mouse position", 0x4, UPoint(83, 47), URect(20, 20, 83, 60)},
        {"snapped position with 0x80", 0x84, UPoint(83, 47), URect(20, 20, 80, 60)},
        {"the limit stops the edge", 0x84, UPoint(350, 47), URect(20, 20, 300, 60)},
        {"a corner is not limited vertically", 0x8C, UPoint(350, 250), URect(20, 20, 300, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(new GSizeTool(nullptr, c.directions));
        canvas->select({"a"});
        MouseScript drag(canvas, clock);
        drag.moveTo(70, 50).moveTo(c.to.x, c.to.y);
        EXPECT_TRUE(drag.click(UPoint(58, 40)));
        ASSERT_EQ(canvas->interpreted.size(), 1u);
        const Interpreted& got = canvas->interpreted[0];
        EXPECT_EQ(got.name, "Size");
        EXPECT_EQ(got.rects.at("OldSize"), URect(20, 20, 60, 60));
        EXPECT_EQ(got.rects.at("NewSize"), c.newSize);
        EXPECT_EQ(got.rects.at("MaxSize"), URect(0, 0, 300, 200));
        EXPECT_EQ(got.objects, std::vector<std::string>{"a"});
        // The entry has to be absent, not merely 0, when snapping was left on.
        EXPECT_EQ(got.ints.count("No Snapping"), 0u);
        ASSERT_NE(canvas->kept, nullptr);
        EXPECT_EQ(canvas->kept->getObject("Object"), nullptr) << "a kept action holds no borrowed object";
    }
}

TEST_F(GManipulatorTest, APressBesideEveryObjectOrReleasedInPlaceSendsNoSize) {
    use(new GSizeTool(nullptr, 0x84));
    EXPECT_FALSE(script.click(UPoint(200, 150))) << "no object, no manipulator";
    // 58 snaps to 60, where the edge already is. The press counts as handled, but with no change
    // of size there is nothing to send.
    EXPECT_TRUE(script.click(UPoint(58, 40))) << "the edge snaps back where it was";
    EXPECT_TRUE(canvas->interpreted.empty());
}

TEST_F(GManipulatorTest, CommonPositionBringsEveryEdgeToTheMouseAndReleasingItRestoresTheDistances) {
    // The manipulator finds its modifiers by this group and by the entry names below, so the set
    // has to be in the pool before the drag.
    auto* set = new GEditModifiers(GSizeManipulator::kModifierGroup);
    set->setModifiers("Common Position", UKeyCode::kShift);
    set->setModifiers("Disable Snapping", UKeyCode::kOption);
    GEditModifierPool::getModifierPool().add(set);
    use(new GSizeTool(nullptr, 0x94));
    canvas->addItem("d", URect(65, 100, 90, 140));
    canvas->select({"a", "d"});
    std::vector<std::vector<int32>> rights;
    // The right edges of the bands after the step before.
    auto look = [&] {
        std::vector<int32> edges;
        // Without a size manipulator at work the list stays empty, and the comparison fails
        // instead of the callback crashing.
        if (auto* size = dynamic_cast<GSizeManipulator*>(canvas->current))
            for (int32 i = 0; i < size->countBands(); ++i) {
                URect band;
                size->getBandRect(i, band);
                edges.push_back(band.right);
            }
        rights.push_back(edges);
    };
    // Each look runs before its own hold is tracked and so sees the step before. The mouse at 80
    // moves the edge of a from 60 to 80 and that of d by the same 20, from 90 to 110. The hold
    // with Shift brings both to 80, and the hold without it gives 80 and 110 again, so the
    // distances must be kept from the start and not taken from the bands.
    script.moveTo(80, 40)
        .modifiers(UKeyCode::kShift)
        .hold()
        .then(look)
        .modifiers(0)
        .hold()
        .then(look)
        .modifiers(UKeyCode::kOption)
        .hold()
        .then(look);
    EXPECT_TRUE(script.click(UPoint(58, 40)));
    const std::vector<std::vector<int32>> expected = {{80, 110}, {80, 80}, {80, 110}};
    EXPECT_EQ(rights, expected);
    ASSERT_EQ(canvas->interpreted.size(), 1u);
    const Interpreted& got = canvas->interpreted[0];
    EXPECT_EQ(got.ints.at("SizeSelection"), 1);
    EXPECT_EQ(got.ints.at("No Snapping"), 1) << "Disable Snapping held at the release";
    // Shift was held only in the middle of the drag; what counts for the action is what is held at
    // the release.
    EXPECT_EQ(got.ints.count("Common Position"), 0u);
}

TEST_F(GManipulatorTest, ALineDrawnRightToLeftStartsAtTheReleasePoint) {
    use(new GLineTool);
    script.moveTo(150, 80).moveTo(120, 60);
    EXPECT_TRUE(script.click(UPoint(200, 100)));
    ASSERT_EQ(canvas->interpreted.size(), 1u);
    EXPECT_EQ(canvas->interpreted[0].name, "LineManipulation");
    // The press at (200, 100) becomes the end, because the release at (120, 60) lies farther left.
    EXPECT_EQ(canvas->interpreted[0].points.at("Start"), FTypes::Point(120, 60));
    EXPECT_EQ(canvas->interpreted[0].points.at("End"), FTypes::Point(200, 100));
    ASSERT_NE(canvas->kept, nullptr);
    EXPECT_EQ(canvas->kept->getObject("Start"), nullptr) << "the borrowed points are taken back";
    canvas->forget();
    // A script without moves presses and releases at the same point.
    MouseScript still(canvas, clock);
    EXPECT_TRUE(still.click(UPoint(200, 100))) << "handled";
    EXPECT_TRUE(canvas->interpreted.empty()) << "a line of one point sends nothing";
}

TEST_F(GManipulatorTest, TheCrossHairFollowsAManipulationInTheOutermostViewerAndTheUnitsOthers) {
    UCrossHairSettings::get().enabled = true;
    auto* inner = new CanvasViewer(URect(100, 100, 200, 180));
    canvas->addView(inner);
    auto* mirror = new CanvasViewer(URect(150, 0, 300, 200));
    frameView->addView(mirror);
    // The canvas and the mirror count; the viewer nested in the canvas does not.
    ASSERT_EQ(unit->countViewers(), 2);
    auto* tool = new GDrawTool;
    inner->setTool(tool);
    // The drag below still uses the tool, so it lives on by the reference the viewer took in
    // setTool().
    tool->release();
    struct Seen {
        bool inner, outer, mirror;
        UPoint outerAt, mirrorAt;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        Seen s{};
        UPoint p;
        // Only the answer matters for the inner viewer; the point is thrown away.
        s.inner = inner->getCrossHairPosition(p);
        s.outer = canvas->getCrossHairPosition(s.outerAt);
        s.mirror = mirror->getCrossHairPosition(s.mirrorAt);
        seen.push_back(s);
    };
    MouseScript drag(inner, clock);
    // The first look sees the press and the second the move to (30, 40); the plain call after
    // click() sees the state once the manipulation is over.
    drag.then(look).moveTo(30, 40).hold().then(look);
    drag.click(UPoint(10, 10));
    look();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].inner);
    EXPECT_TRUE(seen[0].outer);
    // The inner viewer starts at (100, 100), so its (10, 10) is (110, 110) in the canvas. The
    // mirror starts at x 150, which makes the same place 110 - 150 = -40: a position outside a
    // viewer is passed on, not clamped.
    EXPECT_EQ(seen[0].outerAt, FTypes::Point(110, 110));
    EXPECT_TRUE(seen[0].mirror);
    EXPECT_EQ(seen[0].mirrorAt, FTypes::Point(-40, 110)) << "the same window point";
    EXPECT_EQ(seen[1].outerAt, FTypes::Point(130, 140));
    EXPECT_EQ(seen[1].mirrorAt, FTypes::Point(-20, 140));
    EXPECT_FALSE(seen[2].outer) << "hidden at the end";
    EXPECT_FALSE(seen[2].mirror);
    // This tool was set by hand and not through use(), so the test takes it off again itself.
    inner->setTool(nullptr);
}

TEST_F(GManipulatorTest, TheStringFeedbackLabelSitsRightOfAndBelowTheMouseAndGoesWhenTheSourceDeclines) {
    // Declared ahead of the manipulator and so destroyed after it, because the hook only borrows
    // the source.
    TextSource source;
    auto* hook = new GStringFeedbackManipHook(&source, false);
    GManipulator manipulator(canvas, UPoint(50, 50));
    manipulator.addHook(hook);
    manipulator.setState(UPoint(80, 60), GManipulator::kBegun, false);
    const URect label = hook->getTextRect();
    ASSERT_FALSE(label.isEmpty());
    const UPoint mouse = inWindow(UPoint(80, 60));
    EXPECT_EQ(label.left, mouse.x + 15);
    // For a label 12 high, the top would be 14 below the mouse.
    EXPECT_EQ(label.top, mouse.y + 2 + label.getHeight()) << "one text height plus 2 below";
    ASSERT_NE(manipulator.getOverlay(), nullptr);
    UTransparentWindow* overlay = manipulator.getOverlay()->getOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    auto pixel = [&](int32 x, int32 y) {
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        // The pixels are read anew on each call, so the check after the decline sees the current
        // content. The first of the four bytes ends up on top, which makes 0xFF000000 opaque black
        // and lets a shift by 24 leave just the alpha.
        plat::readSurfacePixels(plat::windowBackbuffer(native(overlay)), bytes, width, height);
        const uint8* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(pixel(label.right - 2, label.bottom - 2), 0xFFFFFFFFu) << "white inside";
    EXPECT_EQ(pixel(label.left, label.top + 3), 0xFF000000u) << "framed in black";
    source.decline = true;
    manipulator.setState(UPoint(90, 60), GManipulator::kMoving, false);
    EXPECT_TRUE(hook->getTextRect().isEmpty());
    // label is a copy from before the decline, so this looks at the place where the text used to
    // be.
    EXPECT_EQ(pixel(label.right - 2, label.bottom - 2) >> 24, 0u) << "erased";
}

TEST_F(GManipulatorTest, NullManipulatorsAndClonesOwnNothingOfTheOriginal) {
    GNullManipulator accepted(true), refused(false);
    EXPECT_TRUE(accepted.track());
    EXPECT_TRUE(accepted.finish());
    EXPECT_FALSE(refused.finish());
    // The cast matters: the interpreter part may sit at another address than the object as a
    // whole.
    EXPECT_EQ(accepted.interpreter, static_cast<GInterpreter*>(&accepted));
    std::unique_ptr<GNullManipulator> copy(static_cast<GNullManipulator*>(accepted.clone()));
    // A pointer copied as it stands would still lead to the accepted object and dangle once that
    // is gone.
    EXPECT_EQ(copy->interpreter, static_cast<GInterpreter*>(copy.get())) << "its own interpreter part";
    EXPECT_TRUE(copy->finish());

    auto* owned = new TextSource;
    GStringFeedbackManipHook owning(owned, true);
    std::unique_ptr<GStringFeedbackManipHook> hookCopy(static_cast<GStringFeedbackManipHook*>(owning.clone()));
    // With both hooks owning one source, it would be deleted twice, so the copy starts without
    // any.
    EXPECT_EQ(hookCopy->getSource(), nullptr) << "an owned source is not shared";
    TextSource borrowed;
    GStringFeedbackManipHook borrowing(&borrowed, false);
    std::unique_ptr<GStringFeedbackManipHook> borrowCopy(static_cast<GStringFeedbackManipHook*>(borrowing.clone()));
    // Neither hook deletes a borrowed source, so both may point to it, as long as it outlives
    // them.
    EXPECT_EQ(borrowCopy->getSource(), &borrowed);

    GManipulator base(canvas, UPoint(1, 2));
    base.addHook(new GCrossHairCursorManipHook);
    base.getAttributes().setInt("Mode", 3);
    std::unique_ptr<GManipulator> baseCopy(static_cast<GManipulator*>(base.clone()));
    EXPECT_EQ(baseCopy->countHooks(), 1);
    EXPECT_EQ(baseCopy->getAttributes().getInt("Mode"), 3);
    // The value 3 was copied into a separate set of attributes, so later changes to one
    // manipulator do not show in the other.
    EXPECT_NE(&baseCopy->getAttributes(), &base.getAttributes());
}

} // namespace
