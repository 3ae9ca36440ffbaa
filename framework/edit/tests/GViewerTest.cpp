/*
 * Checks the base viewer through a small subclass shown in a window: how drops become actions,
 * which Edit actions it accepts, how tools and selections are exchanged, how drag feedback is
 * drawn and how viewers join an edit unit. DropViewer answers with fixed rectangles and records
 * the action that receiveDrop() sends to its notify(), so a test can compare the values. Mouse
 * position and modifiers come from the fixture's controller and have to be set before the call
 * that depends on them. The stub tools return preset answers.
 */
#include "framework/edit/GViewer.h"

#include "framework/edit/GDragFeedback.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GEditFrame.h"
#include "framework/edit/GEditUnitController.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GManipulator.h"
#include "framework/edit/GSelectionList.h"
#include "framework/edit/GTreeViewPopupSelector.h"
#include "framework/edit/tests/ViewerTestSupport.h"
#include "framework/ui/views/UOverlayDrawing.h"
#include "framework/ui/views/UTransparentWindow.h"

#include <optional>

namespace {

// A viewer whose selection covers a fixed rectangle, with a drop text and an object rectangle for
// foreign packages, that records the "Edit" actions it is asked to interpret.
class DropViewer : public GViewer {
public:
    explicit DropViewer(const URect& frame) : GViewer(frame, nullptr) {}
    // Gives the same rectangle whatever is selected, so the drop tests can work with packs whose
    // selection is null.
    bool getSelectionRect(GSelection* selected, URect& out) override {
        out = selectionRect;
        return true;
    }
    bool getObjectRect(CmObject* object, URect& out) override {
        // Objects other than drag packs have no rectangle here. A pack measures 30 x 20, which is
        // the size the feedback outline takes on.
        if (!dynamic_cast<UDragPack*>(object)) return false;
        out = URect(0, 0, 30, 20);
        return true;
    }
    bool getDropText(const UPoint& where, UDragPack* pack, FTypes::String& out) override {
        out = dropText.c_str();
        // Answers false for an empty text, so there is no drop text until a test sets dropText.
        return !dropText.empty();
    }
    int32 notify(FMessage* message) override {
        // Interpret alone is caught. CanInterpret and all other messages go on to the base, whose
        // answers the tests want to see.
        if (!message->hasName("Interpret")) return GViewer::notify(message);
        auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
        Received got;
        got.name = action->getName().str();
        got.lightCopy = action->getInt("LightCopy");
        // The points are copied, so they stay readable after the message and its action are gone.
        // If one is absent, the default point remains.
        if (auto* origin = dynamic_cast<UPoint*>(action->getObject("Origin"))) got.origin = *origin;
        if (auto* destination = dynamic_cast<UPoint*>(action->getObject("Destination"))) got.destination = *destination;
        received = got;
        return 1;
    }
    struct Received {
        std::string name;
        int64 lightCopy = 0;
        FTypes::Point origin, destination;
    };
    // Empty until an action arrives, so a test can tell no action from an action with default
    // values. It has to be reset before each drop.
    std::optional<Received> received;
    URect selectionRect{10, 20, 50, 40};
    std::string dropText;
};

class GViewerTest : public ControlFixture {
protected:
    // Runs before the destructor of the base fixture, so the windows are closed while the
    // controller in it still exists.
    ~GViewerTest() override {
        for (UWindow* each : windows)
            each->close();
        windows.clear();
    }
    DropViewer* show() {
        auto* viewer = new DropViewer(URect(0, 0, 200, 150));
        window = showInWindow(viewer, URect(100, 100, 300, 250));
        return viewer;
    }
    // A package of the viewer's own, pressed at the point of the viewer.
    UDragPack* ownPack(DropViewer* viewer, const UPoint& press) {
        // The controller keeps the press in global coordinates, hence the conversion. The press
        // must be known before the drop, as it decides which spot of the selection sits under the
        // pointer.
        UPoint global(press);
        viewer->localToGlobal(global);
        controller.setLastMousePosition(global);
        return new UDragPack(nullptr, viewer, 0);
    }
    UDocWindow* window = nullptr;
};

TEST_F(GViewerTest, AnOwnDropBecomesAMoveOrADuplicateByTheModifiers) {
    DropViewer* viewer = show();
    viewer->setViewerFlag(GViewer::kViewerVerticalDrag, true);
    struct Case {
        const char* name;
        int32 modifiers;
        uint32 packFlags;
        int32 result;
        const char* action;
        int64 lightCopy;
        FTypes::Point destination;
    };
    // Pressed at (30, 30) in a selection whose corner is (10, 20): the grab offset is (20, 10).
    const Case cases[] = {
        {"none", 0, 0, 1, "Move", 0, {60, 70}},
        {"copy", 2, 0, 2, "Duplicate", 0, {60, 70}},
        {"shared copy", 3, 0, 2, "Duplicate", 1, {60, 70}},
        {"constraint alone", 4, 0, 1, "Move", 0, {60, 70}},
        {"copy with the constraint", 6, 0, 2, "Duplicate", 0, {60, 70}},
        {"constrained to vertical moves", 4, UDragPack::kVerticalOnly, 1, "Move", 0, {10, 70}},
        {"constrained to horizontal moves", 4, UDragPack::kHorizontalOnly, 1, "Move", 0, {60, 20}},
    };
    // Dropping at (80, 80) less the grab offset (20, 10) puts the corner at (60, 70). A vertical
    // constraint keeps the old x and gives (10, 70); a horizontal one keeps the old y and gives
    // (60, 20). Without a direction flag in the pack, modifier 4 changes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UDragPack* pack = ownPack(viewer, UPoint(30, 30));
        pack->flags |= c.packFlags;
        controller.setModifiers(c.modifiers);
        viewer->received.reset();
        EXPECT_EQ(viewer->receiveDrop(UPoint(80, 80), pack), c.result);
        ASSERT_TRUE(viewer->received);
        EXPECT_EQ(viewer->received->name, c.action);
        EXPECT_EQ(viewer->received->lightCopy, c.lightCopy);
        EXPECT_EQ(viewer->received->origin, FTypes::Point(10, 20));
        EXPECT_EQ(viewer->received->destination, c.destination);
        pack->release();
    }
    controller.setModifiers(0);
    auto* foreign = new UDragPack(nullptr, nullptr, 0);
    EXPECT_EQ(viewer->receiveDrop(UPoint(80, 80), foreign), 0) << "the base takes no foreign drop";
    foreign->release();
}

TEST_F(GViewerTest, TheDragDropModifierSetOverridesTheDefaults) {
    GEditModifierPool& pool = GEditModifierPool::getModifierPool();
    ASSERT_EQ(pool.find(GTool::kDragDropGroup), nullptr) << "no component registers the set";
    EXPECT_EQ(GTool::getCopyModifiers(), 2);
    EXPECT_EQ(GTool::getSharedCopyModifiers(), 3);
    EXPECT_EQ(GTool::getConstraintModifiers(), 4);
    auto* set = new GEditModifiers(GTool::kDragDropGroup);
    for (const char* action : {"Copy", "Shared Copy", "Constraint Direction"})
        set->setModifiers(action, 0);
    // Of the three known actions Copy alone gets a value. The others show that a registered set
    // replaces the defaults even where it assigns nothing: Shared Copy yields 0, not 3.
    set->setModifiers("Copy", 8);
    set->setModifiers("Unused", 1);
    EXPECT_EQ(set->countActions(), 4);
    EXPECT_STREQ(set->getActionName(0), "Constraint Direction") << "sorted by name";
    EXPECT_STREQ(set->getActionName(3), "Unused");
    pool.add(set);
    EXPECT_EQ(GTool::getCopyModifiers(), 8);
    EXPECT_EQ(GTool::getSharedCopyModifiers(), 0) << "an action of the set left unassigned";
    // The names sort as Constraint Direction, Copy, Shared Copy, Unused, so index 0 is the
    // constraint.
    set->setModifiersAt(0, 1);
    EXPECT_EQ(GTool::getConstraintModifiers(), 1);
    // -1 says that the set has no such action, while 0 stands for an action without modifiers.
    EXPECT_EQ(pool.lookUp(GTool::kDragDropGroup, "Missing"), -1);
    // The pool is shared by the program. A set left in it would change the modifiers for the tests
    // that run later.
    EXPECT_TRUE(pool.remove(set));
}

TEST_F(GViewerTest, CanInterpretOfTheEditActions) {
    DropViewer* viewer = show();
    // The next line needs the clipboard object, so the test is skipped where there is none.
    // Emptying it is what lets Paste expect 0.
    if (!UClipboard::instance) GTEST_SKIP() << "no clipboard in this program";
    UClipboard::instance->removeAll();
    auto ask = [&](const char* category, const char* name) {
        FMessage message("CanInterpret");
        message.setObject(GAction::kActionArgument, new GAction(category, name), 1);
        return viewer->notify(&message);
    };
    struct Case {
        const char* category;
        const char* name;
        bool selected;
        int32 answer;
    };
    auto* model = new GModel("m");
    for (const Case& c :
         {Case{"Edit", "Select All", false, 1}, Case{"Edit", "Delete", false, 0}, Case{"Edit", "Delete", true, 1},
          Case{"Edit", "Cut", true, 1}, Case{"Edit", "Copy", true, 1}, Case{"Edit", "Select None", false, 0},
          Case{"Edit", "Paste", true, 0}, Case{"Edit", "Rotate", true, 0}, Case{"Window", "Close", true, 0}}) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.name);
        // The cases share one viewer, so each starts from an empty selection and adds the model if
        // it asks for one.
        viewer->getSelection()->removeAll();
        if (c.selected) viewer->getSelection()->add(model);
        EXPECT_EQ(ask(c.category, c.name), c.answer);
    }
    // The selection lets go of the model before the test gives up its own reference.
    viewer->getSelection()->removeAll();
    model->release();
    FMessage bare("CanInterpret");
    EXPECT_EQ(viewer->notify(&bare), -1);
}

// A tool that works with the selection kinds it is given.
class KindTool : public GTool {
public:
    // The kind is a set of bits that setTool() compares with the current selection. It stays
    // writable, so a test can change it after the tool has been set.
    explicit KindTool(int32 kind) : selectionKind(kind) {}
    int32 getSelectionKind() override { return selectionKind; }
    int32 selectionKind;
};

TEST_F(GViewerTest, ANewToolReplacesARefusedSelectionAndTheSameToolSetTwiceStays) {
    DropViewer* viewer = show();
    // The result is not needed. The call makes sure that there is a selection for the new tool to
    // refuse.
    viewer->getSelection();
    auto* tool = new KindTool(2);
    EXPECT_NE(viewer->setTool(tool), nullptr) << "the kinds share no bit: a new selection";
    EXPECT_NE(viewer->setTool(tool), nullptr) << "the same tool again: the tool survives its own replacement";
    EXPECT_EQ(viewer->getOwnTool(), tool);
    EXPECT_EQ(tool->getViewer(), viewer);
    // Kind 2 was refused and kind 3 is accepted, so the bit in common is 1: 1 & 2 is 0, but 1 & 3
    // is 1. A null result means that the selection was kept.
    auto* other = new KindTool(3);
    EXPECT_EQ(viewer->setTool(other), nullptr) << "a shared bit keeps the selection";
    EXPECT_EQ(tool->getViewer(), nullptr) << "the old tool was let go";
    // Kind 4 shares no bit with the selection and would lead to a new one, as kind 2 did. The flag
    // set next has to prevent that.
    other->selectionKind = 4;
    viewer->setViewerFlag(GViewer::kViewerKeepSelection, true);
    EXPECT_EQ(viewer->setTool(other), nullptr) << "kept by the flag";
    viewer->setTool(nullptr);
    other->release();
    tool->release();
}

TEST_F(GViewerTest, TheDragFeedbackOutlineAndTextBoxSitWhereTheyShould) {
    DropViewer* viewer = show();
    viewer->dropText = "Into the box";
    // The pointer is placed before the feedback is built and entered. From (100, 80) an outline of
    // 30 x 20 must reach to (130, 100).
    UPoint mouse(100, 80);
    viewer->localToGlobal(mouse);
    controller.setLastMousePosition(mouse);
    auto* pack = new UDragPack(nullptr, nullptr, 0);
    auto* feedback = new GDragFeedback(viewer, pack);
    EXPECT_EQ(feedback->objectOffset, FTypes::Point(30, 20)) << "the size of a foreign package";
    feedback->dragEnter(pack, viewer);
    EXPECT_EQ(feedback->dropPoint, FTypes::Point(100, 80));
    URect outline;
    feedback->getFeedbackRect(pack, outline, false);
    EXPECT_EQ(outline, URect(100, 80, 130, 100));
    URect box;
    ASSERT_TRUE(feedback->getTextRect(box));
    EXPECT_EQ(box.left, 105) << "5 pixels right of the pointer";
    EXPECT_EQ(box.bottom, 77) << "its bottom 3 pixels above the pointer";
    URect both(outline);
    both.join(box);
    // drawnRect has to cover the outline and the text box together, as it stands for everything
    // the feedback has drawn.
    EXPECT_EQ(feedback->drawnRect, both);
    UTransparentWindow* overlay = feedback->getOverlay()->getOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(native(overlay)), bytes, width, height);
    // Reads the alpha of a viewer point from the overlay's pixels, which are stored line by line
    // with four bytes each, alpha first. A point outside the surface gives 0, the same as nothing
    // drawn.
    auto alphaAt = [&](int32 x, int32 y) {
        UPoint p(x, y);
        viewer->localToWindow(p);
        return (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height)
                   ? bytes[(size_t(p.y) * size_t(width) + size_t(p.x)) * 4]
                   : 0;
    };
    int32 outlinePixels = 0;
    // The line is dashed, so the test counts the drawn pixels among the 30 along the top and does
    // not expect all of them.
    for (int32 x = outline.left; x < outline.right; ++x)
        outlinePixels += alphaAt(x, outline.top) > 0;
    EXPECT_GT(outlinePixels, 5) << "a dashed line along the outline's top";
    EXPECT_GT(alphaAt(box.left + 2, box.top + 2), 0) << "the filled text box";
    EXPECT_EQ(alphaAt(outline.left + 10, outline.top + 10), 0) << "the outline is not filled";
    feedback->dragLeave(pack, viewer);
    EXPECT_TRUE(feedback->drawnRect.isEmpty());
    // The feedback was built with the pack, so it goes first.
    delete feedback;
    pack->release();
}

// A tool whose manipulator tracks with a fixed answer.
class FixedTool : public GTool {
public:
    // Claims to be tracking from the start, so a press goes on to track(), which returns its
    // preset answer without waiting for the mouse.
    struct Manipulator : GManipulator {
        Manipulator(GViewer* viewer, bool answer) : GManipulator(viewer, UPoint()), answer(answer) {
            flags = kManipulatorTracking;
        }
        bool track() override { return answer; }
        bool answer;
    };
    GManipulator* createManipulator(GViewer* target, const UPoint& where) override {
        ++made;
        return new Manipulator(target, answer);
    }
    bool finishManipulation(GManipulator* manipulator) override { return ++finished, finishAnswer; }
    bool answer = false, finishAnswer = false;
    int32 made = 0, finished = 0;
};

// If track() answers false, mouseDown() returns true and finishManipulation() is not called. If it
// answers true, finishManipulation() runs once and its answer becomes the result. finished is
// reset for each case, while made runs on to 3, one manipulator per press.
TEST_F(GViewerTest, APressRunsTheToolsManipulatorAndAlwaysEndsWithManipulatorFinished) {
    DropViewer* viewer = show();
    EXPECT_FALSE(viewer->mouseDown(UPoint(10, 10))) << "no tool, no press";
    auto* tool = new FixedTool;
    viewer->setTool(tool);
    struct Case {
        bool tracked, finishes, result;
        int32 finished;
    };
    for (const Case& c : {Case{false, false, true, 0}, Case{true, true, true, 1}, Case{true, false, false, 1}}) {
        tool->answer = c.tracked;
        tool->finishAnswer = c.finishes;
        tool->finished = 0;
        EXPECT_EQ(viewer->mouseDown(UPoint(10, 10)), c.result);
        EXPECT_EQ(tool->finished, c.finished);
    }
    EXPECT_EQ(tool->made, 3);
    viewer->setTool(nullptr);
    tool->release();
}

TEST_F(GViewerTest, ViewersJoinTheUnitOfTheirEditFrameAndOnlyTheOutermostShowsACrossHair) {
    auto* editController = new GEditController;
    auto* unit = new GEditUnitController;
    // This extra reference keeps the unit alive for the test, which still asks it for its viewers
    // after the window is closed and gives the reference back at the end.
    unit->addRef();
    editController->addUnit(unit);
    auto* frameView = new GEditFrame(URect(0, 0, 200, 150), unit);
    auto* outer = new DropViewer(URect(0, 0, 200, 150));
    auto* inner = new DropViewer(URect(10, 10, 60, 60));
    outer->addView(inner);
    frameView->addView(outer);
    window = showInWindow(frameView, URect(100, 100, 300, 250));
    EXPECT_EQ(outer->getUnitController(), unit);
    EXPECT_EQ(inner->getUnitController(), unit) << "passed on by the enclosing viewer";
    // inner finds the unit through outer but is not registered with it, so two viewers count as
    // one.
    EXPECT_EQ(unit->countViewers(), 1);
    EXPECT_EQ(outer->getEditController(), editController);
    outer->focusGained();
    EXPECT_EQ(unit->getViewer(0), outer);
    EXPECT_TRUE(unit->isActive());
    UPoint where;
    // inner is asked first, while no cross hair is shown, so a position found afterwards could
    // only come from its own call.
    inner->showCrossHair(UPoint(5, 5), nullptr, false, false);
    EXPECT_FALSE(inner->getCrossHairPosition(where)) << "a nested viewer shows none";
    outer->showCrossHair(UPoint(20, 30), nullptr, false, false);
    ASSERT_TRUE(outer->getCrossHairPosition(where));
    EXPECT_EQ(where, FTypes::Point(20, 30));
    outer->hideCrossHair(false);
    EXPECT_FALSE(outer->getCrossHairPosition(where));
    // Closing the window takes the viewers away while the unit still exists, so its count can be
    // checked. The list is cleared so that the fixture's destructor does not close the window
    // again.
    window->close();
    windows.clear();
    EXPECT_EQ(unit->countViewers(), 0) << "removed viewers leave the unit";
    unit->release();
    editController->release();
}

} // namespace
