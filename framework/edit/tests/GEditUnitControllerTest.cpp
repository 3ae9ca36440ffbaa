/*
 * Checks how a unit controller serves its viewers: the order in which messages reach them, the
 * cloned tools it hands out, the viewer list with the current one in front, and the links cut when
 * a unit goes away. The fixture puts a second viewer beside the canvas. Test viewers record the
 * messages they receive and answer with preset numbers, so a test sets the answers, notifies the
 * unit and then looks at both records.
 */
#include "framework/edit/GEditUnitController.h"

#include "framework/edit/GLineTool.h"
#include "framework/edit/GSelectTool.h"
#include "framework/edit/tests/ToolTestSupport.h"

namespace {

class GEditUnitControllerTest : public ToolFixture {
protected:
    // Adding the view to the frame is enough to list it with the unit; the tests never add this
    // viewer themselves. It comes after the canvas in the list.
    GEditUnitControllerTest() {
        other = new CanvasViewer(URect(0, 0, 100, 100));
        frameView->addView(other);
    }
    CanvasViewer* other = nullptr;
};

TEST_F(GEditUnitControllerTest, MessagesGoToTheFocusViewerFirstAndAnAnswerOfTwoLetsTheOthersSeeThem) {
    // An answer of 1 or -1 from the focus viewer ends the round. 0 passes the message on, and the
    // other viewer's answer counts. 2 passes it on too but remains the result: with 2 and then 1,
    // notify returns 2.
    struct Case {
        const char* name;
        int32 focusAnswer, otherAnswer;
        int32 answer;
        bool otherAsked;
    };
    const Case cases[] = {
        {"the focus viewer takes it", 1, 0, 1, false}, {"the focus viewer refuses", -1, 1, -1, false},
        {"handled, others may see it", 2, 1, 2, true}, {"nobody takes it", 0, 0, 0, true},
        {"the other takes it", 0, -1, -1, true},
    };
    // The second viewer wants the focus, the first does not: the second is asked first.
    other->setWantsFocus(true);
    canvas->setWantsFocus(false);
    ASSERT_EQ(unit->getFocusViewer(), other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->answers["Ping"] = c.focusAnswer;
        canvas->answers["Ping"] = c.otherAnswer;
        // The records grow with every message, so they are emptied for each case; otherwise the
        // counts of 1 would hold only for the first.
        other->forget();
        canvas->forget();
        FMessage ping("Ping");
        EXPECT_EQ(unit->notify(&ping), c.answer);
        EXPECT_EQ(other->messages.size(), 1u);
        EXPECT_EQ(canvas->messages.size(), c.otherAsked ? 1u : 0u);
    }
    other->forget();
    canvas->forget();
    // The unit deals with these two itself: Idle returns 1 and ContextMenu 0, and neither reaches
    // a viewer.
    for (const char* name : {"ContextMenu", "Idle"}) {
        FMessage message(name);
        EXPECT_EQ(unit->notify(&message), std::string(name) == "Idle" ? 1 : 0);
    }
    EXPECT_TRUE(other->messages.empty()) << "no viewer asked";
    EXPECT_TRUE(canvas->messages.empty());
}

TEST_F(GEditUnitControllerTest, ViewersThatTakeToolsGetClonesAndNoneTakesThemAway) {
    auto* own = new GLineTool;
    other->setTool(own);
    auto* tool = new GSelectTool;
    unit->setTool(tool);
    // Setting the same tool a second time must do no harm.
    unit->setTool(tool);
    GTool* given = canvas->getOwnTool();
    ASSERT_NE(given, nullptr);
    EXPECT_NE(given, tool) << "a clone of its own";
    EXPECT_TRUE(given->isTypeOf("GSelectTool"));
    EXPECT_EQ(given->getViewer(), canvas);
    EXPECT_EQ(other->getOwnTool(), own) << "a viewer that takes no tools keeps its own";
    auto* late = new CanvasViewer(URect(0, 0, 50, 50));
    // The flag has to be set before the view is added, because joining is the moment when the
    // viewer receives its clone.
    late->setViewerFlag(GViewer::kViewerTakesUnitTool, true);
    frameView->addView(late);
    ASSERT_NE(late->getOwnTool(), nullptr) << "a viewer joining later gets one too";
    EXPECT_NE(late->getOwnTool(), given);
    // The viewer was already listed when its view was added, so the count stays at canvas, other
    // and late.
    unit->addViewer(late);
    EXPECT_EQ(unit->countViewers(), 3) << "listed once";
    unit->setTool(nullptr);
    EXPECT_EQ(canvas->getOwnTool(), nullptr);
    EXPECT_EQ(late->getOwnTool(), nullptr);
    EXPECT_EQ(other->getOwnTool(), own);
    // The viewer lets go of the tool before the test drops its own reference.
    other->setTool(nullptr);
    own->release();
    tool->release();
}

TEST_F(GEditUnitControllerTest, TheCurrentViewerMovesToTheFrontAndUnlistedViewersChangeNothing) {
    ASSERT_EQ(unit->getViewer(0), canvas);
    unit->setCurrentViewer(other);
    EXPECT_EQ(unit->getViewer(0), other);
    EXPECT_EQ(unit->getViewer(1), canvas);
    EXPECT_EQ(unit->getViewer(2), nullptr);
    auto* stranger = new CanvasViewer(URect(0, 0, 10, 10));
    // A viewer that isn't in the list must be neither added nor moved to the front.
    unit->setCurrentViewer(stranger);
    EXPECT_EQ(unit->getViewer(0), other);
    EXPECT_EQ(unit->countViewers(), 2);
    // There is no expectation here: the call only has to get through with a null viewer.
    unit->hideCrossHairInOthers(nullptr);
    stranger->release();
    FString name;
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32 version = -1;
    EXPECT_TRUE(unit->getDefaultsKey(name, version));
    EXPECT_STREQ(name.str(), "GEditUnitController");
    EXPECT_EQ(version, 0);
    EXPECT_TRUE(unit->isActive());
    EXPECT_FALSE(unit->activate()) << "already the active unit";
    EXPECT_EQ(unit->getWindow(), window);
}

TEST_F(GEditUnitControllerTest, AViewerThatNamedItsUnitFromItsOwnSideLosesTheLinkWhenTheUnitGoes) {
    auto* loose = new GEditUnitController;
    auto* viewer = new CanvasViewer(URect(0, 0, 10, 10));
    // The link is made from the viewer's side only, so the unit doesn't list the viewer or send it
    // messages. The unit must still know of it, or the viewer would keep a dangling pointer after
    // the release below.
    viewer->setUnitController(loose);
    EXPECT_EQ(loose->countViewers(), 0) << "not served";
    FMessage ping("Ping");
    loose->notify(&ping);
    EXPECT_TRUE(viewer->messages.empty());
    loose->release();
    EXPECT_EQ(viewer->getUnitController(), nullptr);
    viewer->release();

    // The opposite order: the viewer goes first, and releasing the unit afterwards must not touch
    // it. Getting through is the whole check.
    auto* kept = new GEditUnitController;
    auto* early = new CanvasViewer(URect(0, 0, 10, 10));
    early->setUnitController(kept);
    early->release();
    kept->release();
}

} // namespace
