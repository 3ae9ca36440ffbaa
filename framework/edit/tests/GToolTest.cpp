/*
 * Tests the editing tools: which manipulator a mouse press yields, how it changes the selection,
 * whether it starts a drag, and which cursors, options and modifier conventions apply. A press is
 * simulated by setting modifiers, buttons or click count and then calling createManipulator. These
 * settings outlast the call, so the tests put them back afterwards. Drags are seen through a
 * platform hook, while the canvas records hits, commands and option tags for the checks.
 */
#include "framework/edit/GTool.h"

#include "framework/edit/GDrawTool.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GLineTool.h"
#include "framework/edit/GSelectManipulator.h"
#include "framework/edit/GSelectTool.h"
#include "framework/edit/GSizeTool.h"
#include "framework/edit/tests/ToolTestSupport.h"
#include "platform/PlatDrag.h"

#include <optional>

namespace {

class GToolTest : public ToolFixture {
protected:
    // The hook set by watchDrags captures this fixture but is held outside it, so it has to go
    // before the fixture does. This also removes a hook that a test has set for itself.
    ~GToolTest() override { plat::setDragPassHook(nullptr); }

    // Records every drag the select tool starts: its reference object and constraint option.
    void watchDrags() {
        plat::setDragPassHook([this](plat::DragRef) {
            // A drag without a current pack is logged as "?" and one whose reference is no canvas
            // item as "-", so an unexpected drag still shows up in the comparison instead of
            // passing for no drag.
            if (UDragPack* pack = UDragPack::current) {
                auto* reference = dynamic_cast<CanvasItem*>(pack->reference);
                drags.push_back(reference ? reference->name : "-");
            } else {
                drags.push_back("?");
            }
            return false;
        });
    }
    std::vector<std::string> drags;
};

// Tells apart a press that made no manipulator, one that starts a selection band, and one that is
// already over. In the last case a null manipulator comes back and its finish() says whether the
// press was dealt with.
const char* manipulatorKind(GManipulator* manipulator) {
    if (!manipulator) return "none";
    if (dynamic_cast<GSelectManipulator*>(manipulator)) return "band";
    if (dynamic_cast<GNullManipulator*>(manipulator)) return manipulator->finish() ? "handled" : "unhandled";
    return "other";
}

TEST_F(GToolTest, SelectToolPressesFollowTheModifiersAndWhatLiesUnderTheMouse) {
    struct Case {
        const char* name;
        std::vector<const char*> before;
        UPoint at;
        // A sum of bits: 1 is Shift, 2 Option, 4 Command and 8 Control, so 6 means Option and
        // Command together.
        int32 modifiers;
        // Whether the mouse button is still down when the tool looks, which makes the press a drag
        // rather than a click.
        bool drag;
        const char* manipulator;
        std::vector<std::string> after;
        std::vector<std::string> dragged;
        const char* hit;
    };
    const UPoint onA(30, 30), onB(110, 30), onC(30, 110), empty(200, 150);
    // Shift or Command alone toggles the object hit: from a and b, a click on a leaves b. Two or
    // three of Shift, Option and Command together select just the object hit, as Option alone
    // does. A plain click on a member narrows the selection to it, but a plain drag keeps both
    // members so that they move together. A Shift drag over an object starts a band and leaves the
    // selection alone.
    const Case cases[] = {
        {"plain on an unselected object", {"a"}, onB, 0, false, "handled", {"b"}, {}, "b"},
        {"plain on a member of a multiple selection", {"a", "b"}, onA, 0, false, "handled", {"a"}, {}, "a"},
        {"plain drag of a member keeps the selection", {"a", "b"}, onA, 0, true, "handled", {"a", "b"}, {"a"}, "a"},
        {"plain drag of an unselected object", {"a"}, onC, 0, true, "handled", {"c"}, {"c"}, "c"},
        {"plain on empty space", {"a"}, empty, 0, false, "band", {}, {}, "-"},
        {"Shift on empty space keeps", {"a"}, empty, 1, false, "band", {"a"}, {}, "-"},
        {"Command on empty space keeps", {"a"}, empty, 4, false, "band", {"a"}, {}, "-"},
        {"Option on empty space empties", {"a"}, empty, 2, false, "band", {}, {}, "-"},
        {"Shift adds", {"a"}, onB, 1, false, "handled", {"a", "b"}, {}, "b"},
        {"Shift removes", {"a", "b"}, onA, 1, false, "handled", {"b"}, {}, "a"},
        {"Shift drag is a rubber band", {"a", "b"}, onA, 1, true, "band", {"a", "b"}, {}, "a"},
        {"Command removes", {"a", "b"}, onA, 4, false, "handled", {"b"}, {}, "a"},
        {"Command adds", {"a"}, onC, 4, false, "handled", {"a", "c"}, {}, "c"},
        {"Command drag of an unselected object", {"a"}, onC, 4, true, "handled", {"c"}, {"c"}, "c"},
        {"Command drag of a member", {"a", "b"}, onA, 4, true, "handled", {"a", "b"}, {"a"}, "a"},
        {"Option selects only this", {"a", "b"}, onA, 2, false, "handled", {"a"}, {}, "a"},
        {"Shift+Option", {"a"}, onB, 3, false, "handled", {"b"}, {}, "b"},
        {"Shift+Command", {"a"}, onB, 5, false, "handled", {"b"}, {}, "b"},
        {"Option+Command drag", {"a"}, onB, 6, true, "handled", {"b"}, {"b"}, "b"},
        {"all three", {"a", "b"}, onB, 7, false, "handled", {"b"}, {}, "b"},
        {"Control is ignored", {"a"}, onB, 8, false, "handled", {"b"}, {}, "b"},
    };
    auto* tool = use(new GSelectTool);
    watchDrags();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is set up first and the records are cleared after it, so the checks below
        // see only what the press itself did.
        canvas->select(c.before);
        canvas->forget();
        drags.clear();
        controller.setModifiers(c.modifiers);
        // The tool reads the buttons during createManipulator, so they are set just before the
        // call and cleared right after it, before any check.
        plat::setCurrentButtons(c.drag ? 1 : 0);
        std::unique_ptr<GManipulator> made(tool->createManipulator(canvas, c.at));
        plat::setCurrentButtons(0);
        EXPECT_STREQ(manipulatorKind(made.get()), c.manipulator);
        EXPECT_EQ(canvas->selected(), c.after);
        EXPECT_EQ(drags, c.dragged);
        EXPECT_EQ(canvas->hit, c.hit);
    }
    controller.setModifiers(0);
}

TEST_F(GToolTest, ADoubleClickOpensWithTheObjectOnlyWhenItIsTheOnlySelectedOne) {
    auto* tool = use(new GSelectTool);
    struct Case {
        const char* name;
        std::vector<const char*> before;
        UPoint at;
        std::vector<std::string> objects;
    };
    // Clicking b while a is selected makes b the only selected object, so "Open" carries b. With a
    // and b both selected, a double click on a still sends "Open", but names no object.
    for (const Case& c : {Case{"an unselected object becomes the selection", {"a"}, UPoint(110, 30), {"b"}},
                          Case{"a member of two", {"a", "b"}, UPoint(30, 30), {}}}) {
        SCOPED_TRACE(c.name);
        canvas->select(c.before);
        canvas->forget();
        controller.setClickCount(2);
        std::unique_ptr<GManipulator> made(tool->createManipulator(canvas, c.at));
        // Set back before the assertion below, which would leave the test at once if it failed.
        controller.setClickCount(1);
        ASSERT_EQ(canvas->interpreted.size(), 1u) << "sent through the window and its edit controller";
        EXPECT_EQ(canvas->interpreted[0].name, "Open");
        EXPECT_EQ(canvas->interpreted[0].objects, c.objects);
        EXPECT_STREQ(manipulatorKind(made.get()), "handled");
    }
    // With 0 as the canvas's answer the same double click ends as unhandled, so the tool passes on
    // whether anyone took the command.
    canvas->interpretAnswer = 0;
    controller.setClickCount(2);
    std::unique_ptr<GManipulator> refused(tool->createManipulator(canvas, UPoint(30, 30)));
    controller.setClickCount(1);
    EXPECT_STREQ(manipulatorKind(refused.get()), "unhandled") << "nobody opened it";
}

TEST_F(GToolTest, TheSizeToolsCursorFollowsTheEdgeItsDirectionsAllow) {
    struct Case {
        // Directions and edge are sums of bits. When both 1 and 4 are allowed, the middle decides:
        // x 39 gives 1, the left edge, and x 40 already gives 4, the right one.
        int32 directions;
        int32 x, y;
        int32 edge, cursorId;
    };
    // Object a is (20, 20, 60, 60): its middle is 40.
    const Case cases[] = {
        {5, 25, 30, 1, 7}, {5, 39, 30, 1, 7}, {5, 40, 30, 4, 7},  {5, 58, 50, 4, 7},   {3, 25, 25, 3, 0},
        {3, 55, 55, 3, 0}, {4, 25, 25, 4, 7}, {10, 30, 50, 8, 7}, {12, 50, 50, 12, 0}, {5, 200, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.directions) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        auto* tool = use(new GSizeTool(nullptr, c.directions));
        EXPECT_EQ(tool->edgeAt(UPoint(c.x, c.y)), c.edge);
        UCursor* cursor = tool->getCursor(UPoint(c.x, c.y));
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->getResourceId(), UCursor::kStandardBase + c.cursorId);
        cursor->release();
    }
    // The next tool is never given to a viewer, so it cannot look up what lies under the mouse:
    // (30, 30) is inside a and would otherwise give an edge cursor.
    canvas->setTool(nullptr);
    auto* loose = new GSizeTool(nullptr, 5);
    UCursor* cursor = loose->getCursor(UPoint(30, 30));
    EXPECT_EQ(cursor->getResourceId(), UCursor::kStandardBase) << "no viewer: the arrow";
    cursor->release();
    loose->release();
}

TEST_F(GToolTest, CursorsIconsTitlesAndNamesOfTheTools) {
    struct Case {
        // These tools work without a viewer. The test holds them itself and releases each at the
        // end of its round.
        GTool* tool;
        const char* title;
        const char* name;
        int32 kind;
        int32 cursorId;
        bool crossHair;
    };
    // Title and name are separate texts: the line tool is titled "Line" but named "Curve Tool",
    // and the size tool has a title and no name. The select tool's cross hair follows the second
    // constructor argument.
    const Case cases[] = {
        {new GSelectTool(nullptr, true), "Object Selection", "Select Tool", 1, 0, true},
        {new GSelectTool(nullptr, false), "Object Selection", "Select Tool", 1, 0, false},
        {new GDrawTool, "Draw", "Draw Tool", 1, 11, true},
        {new GLineTool, "Line", "Curve Tool", 0, 1, false},
        {new GSizeTool(nullptr, 4), "Size Objects", nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_STREQ(c.tool->getTitle(), c.title);
        if (c.name)
            EXPECT_STREQ(c.tool->getName(), c.name);
        else
            EXPECT_EQ(c.tool->getName(), nullptr);
        EXPECT_EQ(c.tool->getSelectionKind(), c.kind);
        EXPECT_EQ(c.tool->hasCrossHair(), c.crossHair);
        EXPECT_EQ(c.tool->getIcon(), nullptr) << "no skin description holds the icons";
        UCursor* cursor = c.tool->getCursor(UPoint(200, 150));
        EXPECT_EQ(cursor->getResourceId(), UCursor::kStandardBase + c.cursorId);
        cursor->release();
        auto* copy = static_cast<GTool*>(c.tool->clone());
        // Compared with the original's own class name, so a clone that came out as a plain GTool
        // would fail.
        EXPECT_TRUE(copy->isTypeOf(c.tool->getClassName()));
        EXPECT_EQ(copy->flags, c.tool->flags);
        copy->release();
        c.tool->release();
    }
    EXPECT_STREQ(GSelectTool::getToolName(), "Select Tool");
    EXPECT_STREQ(GDrawTool::getToolName(), "Draw Tool");
    EXPECT_STREQ(GLineTool::getToolName(), "Curve Tool");
}

TEST_F(GToolTest, CursorModesOverrideTheOptionsCursor) {
    auto* tool = new GTool;
    UCursor* optionCursor = UCursor::createThemeCursor(3);
    // Only the first option brings a cursor; the second shows what happens when the current option
    // has none.
    tool->addOption("Fine", 4, nullptr, optionCursor);
    tool->addOption("Coarse", 5, nullptr, nullptr);
    struct Case {
        int32 mode, tag;
        // A value of -1 in either field means that this round does not check it.
        int32 cursorId, theme;
        bool optionsOwn;
    };
    // Modes 1 to 5 give a fixed cursor even though the option with tag 4 has its own. Mode 0 uses
    // the option's cursor and falls back to the arrow when that option has none, tag 5, or when no
    // option has the tag, -1. Mode 9 gives the arrow as well.
    for (const Case& c : {Case{1, 4, 6, -1, false}, Case{2, 4, 7, -1, false}, Case{3, 4, -1, 8, false},
                          Case{4, 4, -1, 7, false}, Case{5, 4, 11, -1, false}, Case{0, 4, -1, -1, true},
                          Case{0, 5, 0, -1, false}, Case{0, -1, 0, -1, false}, Case{9, 9, 0, -1, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " tag " + std::to_string(c.tag));
        tool->setCursorMode(c.mode);
        tool->setOptionTag(c.tag);
        UCursor* cursor = tool->getCursor(UPoint());
        ASSERT_NE(cursor, nullptr);
        if (c.optionsOwn) {
            EXPECT_EQ(cursor, optionCursor);
        }
        if (c.cursorId >= 0) {
            EXPECT_EQ(cursor->getResourceId(), UCursor::kStandardBase + c.cursorId);
        }
        if (c.theme >= 0) {
            // The tool's theme cursor need not be this same object, so the two are compared by
            // theme and not by address.
            UCursor* theme = UCursor::createThemeCursor(c.theme);
            EXPECT_EQ(cursor->getTheme(), theme->getTheme());
            theme->release();
        }
        // getCursor hands the caller a reference to release, even when it returns the option's own
        // cursor. The test's first reference to that cursor lasts until the end.
        cursor->release();
    }
    EXPECT_FALSE(tool->setCursorMode(9));
    EXPECT_TRUE(tool->setCursorMode(0));
    tool->release();
    optionCursor->release();
}

TEST_F(GToolTest, OptionsKeepTheFirstTagAndConfigureTheViewerUnlessTheTagIsMinusOne) {
    auto* tool = new GTool;
    EXPECT_EQ(tool->getOptionIndex(), -1) << "no options";
    EXPECT_EQ(tool->getIcon(), nullptr);
    tool->selectOption(0);
    EXPECT_EQ(tool->getOptionTag(), 0) << "out of range changes nothing";
    canvas->setTool(tool);
    EXPECT_EQ(canvas->configuredTags, std::vector<int32>{0}) << "a new tool's tag 0 is sent";
    tool->addOption("Negative", -3, nullptr, nullptr);
    EXPECT_EQ(tool->getOptionTag(), -3) << "the first option's tag, even a negative one";
    tool->addOption("Plain", 7, nullptr, nullptr);
    EXPECT_EQ(tool->getOptionTag(), -3);
    EXPECT_TRUE(tool->hasOption("Plain", 7));
    EXPECT_FALSE(tool->hasOption("Plain", 8));
    // Cleared so that the record holds only what follows. Selecting index 1 sends its tag 7;
    // indexes 5 and -1 are out of range and send nothing, which leaves a single 7.
    canvas->forget();
    tool->selectOption(1);
    EXPECT_EQ(tool->getOptionIndex(), 1);
    tool->selectOption(5);
    tool->selectOption(-1);
    EXPECT_EQ(tool->getOptionIndex(), 1);
    tool->setOptionTag(-1);
    EXPECT_EQ(canvas->configuredTags, std::vector<int32>{7}) << "-1 is not sent";
    // The clone takes over the options as separate objects but not the viewer, so it starts out
    // unattached.
    auto* copy = static_cast<GTool*>(tool->clone());
    EXPECT_EQ(copy->getViewer(), nullptr);
    EXPECT_EQ(copy->countOptions(), 2);
    EXPECT_NE(copy->getOption(0), tool->getOption(0)) << "options of its own";
    copy->release();
    // The canvas lets go of the tool before the test gives up its own reference.
    canvas->setTool(nullptr);
    tool->release();
}

TEST_F(GToolTest, DragModifierConventionsAndTheSelectToolSet) {
    // The arguments are the combinations for copy, shared copy and constraint, with 0 for none. A
    // copy needs an exact match, so 3 is no copy where 2 is set. The constraint only has to be
    // contained: 5 holds the bit 4, while 1 does not.
    GDragModifierCallback callback(2, 0, 4);
    EXPECT_TRUE(callback.isCopy(2));
    EXPECT_FALSE(callback.isCopy(3)) << "Shift+Option is no copy without the shared copy";
    EXPECT_TRUE(callback.isConstrained(5)) << "Command+Shift holds the constraint";
    EXPECT_FALSE(callback.isConstrained(1));
    GDragModifierCallback shared(2, 3, 0);
    EXPECT_TRUE(shared.isCopy(3));
    EXPECT_FALSE(shared.isConstrained(4)) << "unassigned";

    // The conventions are static, so they apply to all tools and not to one instance.
    GTool::registerDragModifiers(8, 9, 1);
    EXPECT_EQ(GTool::getCopyModifiers(), 8);
    EXPECT_EQ(GTool::getSharedCopyModifiers(), 9);
    EXPECT_EQ(GTool::getConstraintModifiers(), 1);

    EXPECT_FALSE(GTool::isSelectToolModifier("Lasso")) << "no set yet";
    GTool::setSelectToolModifiers("Lasso", 2);
    GTool::setSelectToolModifiers("Other", 0);
    // isSelectToolModifier compares the named entry with the modifiers the controller reports at
    // that moment, so these have to be set before asking.
    controller.setModifiers(2);
    EXPECT_TRUE(GTool::isSelectToolModifier("Lasso"));
    EXPECT_FALSE(GTool::isSelectToolModifier("Other")) << "unassigned";
    controller.setModifiers(3);
    EXPECT_FALSE(GTool::isSelectToolModifier("Lasso")) << "exactly the combination";
    controller.setModifiers(0);
}

TEST_F(GToolTest, ASelectToolDragUsesTheSetsConventionsWhenThereIsOne) {
    auto* tool = use(new GSelectTool);
    struct Seen {
        bool callback;
        bool constrained;
    };
    // Stays empty until a drag starts, so a missing drag is told apart from a drag that has no
    // callback.
    std::optional<Seen> seen;
    plat::setDragPassHook([&](plat::DragRef) {
        if (UDragPack* pack = UDragPack::current)
            seen = Seen{pack->getModifierCallback() != nullptr, (pack->flags & UDragPack::kConstrainAlways) != 0};
        return false;
    });
    canvas->select({"a"});
    plat::setCurrentButtons(1);
    controller.setModifiers(0);
    // The manipulator is a temporary that is deleted at the end of this statement; only the drag
    // started during the call matters here.
    std::unique_ptr<GManipulator>(tool->createManipulator(canvas, UPoint(30, 30)));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->callback) << "the package's own conventions";
    GTool::registerDragModifiers(2, 3, 1);
    // Without this the values of the first drag could pass for those of the second.
    seen.reset();
    // Option and Command together with the button down still drag the object under the mouse, as
    // in the table of presses above.
    controller.setModifiers(6);
    std::unique_ptr<GManipulator>(tool->createManipulator(canvas, UPoint(30, 30)));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->callback);
    plat::setCurrentButtons(0);
    controller.setModifiers(0);
}

} // namespace

namespace {

// A viewer that keeps no selection.
class NoSelectionViewer : public CanvasViewer {
public:
    using CanvasViewer::CanvasViewer;
    // Stands for a viewer that offers no selection, so the tools have to check the result before
    // they use it.
    GSelection* getSelection() override { return nullptr; }
};

TEST_F(GToolTest, ToolsDoNothingInAViewerWithoutSelectionOrWithoutViewer) {
    auto* bare = new NoSelectionViewer(URect(0, 0, 100, 100));
    bare->addItem("x", URect(10, 10, 50, 50));
    frameView->addView(bare);
    // Neither tool is attached to a viewer; the one without a selection reaches them only as an
    // argument.
    GTool* tools[] = {new GSelectTool, new GSizeTool(nullptr, 4)};
    for (GTool* tool : tools) {
        SCOPED_TRACE(tool->getClassName());
        EXPECT_EQ(tool->createManipulator(bare, UPoint(20, 20)), nullptr);
        tool->release();
    }
    auto* select = new GSelectTool;
    // With no viewer there is no selection to change and nothing to drag from, so each of these
    // calls has to return without effect. The null viewer at the end shows that none of them
    // attached the tool.
    select->selectObject(bare->item("x"), true);
    select->toggleObject(bare->item("x"));
    select->startDrag(bare->item("x"));
    select->mouseMoved(UPoint(), false);
    EXPECT_EQ(select->getViewer(), nullptr);
    select->release();
}

} // namespace
