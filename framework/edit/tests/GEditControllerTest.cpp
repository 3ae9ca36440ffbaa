/*
 * Drives a GEditController through its messages and direct calls and checks the answers, tool
 * index, view frames, menus and logs that come out. The shared fixture supplies a controller with
 * one unit and a canvas viewer, and units with scripted answers are added where a test needs to
 * see what the controller asks and in which order. A message goes in through notify, is either
 * settled by the controller or passed on to its units, and the return value tells which: 1 for
 * taken, 0 for not taken, -1 for refused. Several tests touch state that outlives them, such as
 * the current wizard, the command manager and static members, and put it back before they end.
 * Inside a test the steps often depend on one another, because tool options, logs and histories
 * carry over from one case to the next.
 */
#include "framework/edit/GEditController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GApplication.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GDrawTool.h"
#include "framework/edit/GLineTool.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/GSelectTool.h"
#include "framework/edit/GSizeTool.h"
#include "framework/edit/GToolButton.h"
#include "framework/edit/GToolPopup.h"
#include "framework/edit/tests/ToolTestSupport.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "platform/PlatMenus.h"

#include <deque>
#include <functional>
#include <set>

namespace {

// A unit with answers of its own: the actions it can interpret ("Category/Name"), whether it
// lets the window close, its window texts and the messages it was sent.
class AnswerUnit : public GEditUnitController {
public:
    // The order of the checks matters: every message is logged first, then a message carrying a
    // listed action is answered 1 whatever its name is, so the same set serves both "CanInterpret"
    // and "Interpret". Only what is left over reaches the base class.
    int32 notify(FMessage* message) override {
        // A std::string must not be built from a null pointer, so a name without text becomes an
        // empty string; the category and name below are guarded in the same way.
        const std::string name = message->getName().str() ? message->getName().str() : "";
        log.push_back(name);
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument))) {
            const std::string key = std::string(action->getCategory().str() ? action->getCategory().str() : "") + "/" +
                                    (action->getName().str() ? action->getName().str() : "");
            if (interprets.count(key)) return 1;
        }
        if (name == "ContextMenu") return contextAnswer;
        return GEditUnitController::notify(message);
    }
    bool canClose() override {
        log.push_back("canClose");
        return closes;
    }
    void windowActivated(bool active) override { log.push_back(active ? "activated" : "deactivated"); }
    bool getWindowTitle(FString& out) override {
        if (title.empty()) return false;
        out = title.c_str();
        return true;
    }
    bool getHelpTopic(FString& out) override {
        if (help.empty()) return false;
        out = help.c_str();
        return true;
    }
    // The outputs come height first while the point holds the width in x. UPoint(320, 240)
    // therefore gives width 320 and height 240, and an x of 0 means the unit names no minimum.
    bool getMinimumSize(int32& height, int32& width) override {
        if (minimum.x == 0) return false;
        height = minimum.y;
        width = minimum.x;
        return true;
    }
    // Each call makes a new view, and the unit keeps no pointer to it. With makesViews off both
    // factories return null, which stands for a unit without views or tool bar.
    UView* createUnitView(const URect& rect) override { return makesViews ? new UView(rect) : nullptr; }
    UView* getToolbarView() override { return makesViews ? new UView(URect(0, 0, 10, 24)) : nullptr; }
    bool makesViews = false;
    std::set<std::string> interprets;
    std::vector<std::string> log;
    // With this set to false, canClose still logs the question, so a test can tell a refusal from
    // not having been asked.
    bool closes = true;
    int32 contextAnswer = 0;
    std::string title, help;
    UPoint minimum;
};

// Returns the pointer with its own type, so the call can be nested inside addTool without a
// separate variable.
template <class Tool> Tool* hidden(Tool* tool) {
    tool->flags |= GTool::kToolHidden;
    return tool;
}

// The names of the items of a menu, sub-menus as "[title: items]".
std::string itemsOf(UMenu* menu) {
    std::string out;
    for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        if (!out.empty()) out += ", ";
        // An item that reports the containing menu itself as its sub-menu is treated as a plain
        // item; following it would recurse without end.
        if (item->getSubMenu() && item->getSubMenu() != menu)
            out +=
                "[" + std::string(item->getTitle() ? item->getTitle() : "") + ": " + itemsOf(item->getSubMenu()) + "]";
        else
            out += item->getTitle() ? item->getTitle() : "";
    }
    return out;
}

// Adds a skin description and menu choices to the tool fixture. Bitmaps put into the wizard last
// for one test only, since the wizard is a member and is made anew for each test.
class GEditControllerTest : public ToolFixture {
protected:
    // Choices queued by an earlier test would be picked by the first menu opened here, so the
    // queue is emptied before the test as well as after it.
    GEditControllerTest() {
        UIWizard::setCurrent(&wizard);
        plat::clearMenuChoices();
    }
    ~GEditControllerTest() override {
        plat::clearMenuChoices();
        controller.setMenuBar(nullptr);
        // The wizard member is destroyed only after this body has run, so the global pointer to it
        // has to be cleared here.
        UIWizard::setCurrent(nullptr);
        GEditController::popupToolboxOnRightClick = false;
    }
    // A film strip of four framed frames of that size, from light to dark.
    void addStrip(const char* name, int32 width, int32 height) {
        // The frames are stacked downwards in one bitmap. For a height of 20 the bitmap is 80 high
        // and the frames cover 0 to 20, 20 to 40, 40 to 60 and 60 to 80.
        wizard.getDescription().addBitmap(name, paintBitmap(width, height * 4, [&](UDrawPort& port) {
                                              const uint32 shades[] = {0xD8D8D8u, 0xB0B0B0u, 0x909090u, 0x606060u};
                                              for (int32 i = 0; i < 4; ++i) {
                                                  const URect frame(0, i * height, width, (i + 1) * height);
                                                  port.setBrush(UBrush(UColor(shades[i])));
                                                  port.fillRect(frame);
                                                  port.setPen(UPen(UColor(0x202020u)));
                                                  port.frameRect(frame);
                                              }
                                          }));
    }
    void addIcon(const char* name, uint32 rgb) {
        wizard.getDescription().addBitmap(name, paintBitmap(12, 12, [&](UDrawPort& port) {
                                              port.setBrush(UBrush(UColor(rgb)));
                                              port.fillRect(URect(0, 0, 12, 12));
                                          }));
    }
    // The returned pointer is for inspection only: callers do not release it, and it is of use as
    // long as the unit stays in the controller.
    AnswerUnit* addAnswerUnit() {
        auto* made = new AnswerUnit;
        editController->addUnit(made);
        return made;
    }
    // The tools the controller collected, by class name.
    std::vector<std::string> collected(bool includeHidden = true) {
        CmArray tools(0, 10);
        editController->collectTools(tools, includeHidden);
        std::vector<std::string> out;
        for (int32 i = 0; i < tools.getCount(); ++i)
            out.push_back(tools.at(i)->getClassName());
        return out;
    }
    // Sends one action by message and returns the controller's answer. The action is passed with 1
    // and not released here, whereas the test that passes 0 releases its action itself.
    int32 send(const char* message, const char* category, const char* name) {
        auto* action = new GAction(category, name);
        FMessage asking(message);
        asking.setObject(GAction::kActionArgument, action, 1);
        return editController->notify(&asking);
    }
    int32 toolIndex() { return editController->getToolValue()->getValue(); }

    UIWizard wizard{false};
};

TEST_F(GEditControllerTest, UnitsJoinOnceAndRemovingTheActiveOneActivatesTheFirstLeft) {
    EXPECT_EQ(editController->getActiveUnit(), unit);
    // The extra reference holds the unit through the refused call, and the release after it brings
    // the count back to where it was.
    unit->addRef();
    EXPECT_FALSE(editController->addUnit(unit)) << "already listed";
    unit->release();
    AnswerUnit* second = addAnswerUnit();
    AnswerUnit* third = addAnswerUnit();
    EXPECT_EQ(editController->countUnits(), 3);
    EXPECT_TRUE(editController->setActiveUnit(second));
    EXPECT_FALSE(editController->setActiveUnit(second));
    EXPECT_TRUE(second->isActive());
    EXPECT_TRUE(editController->removeUnit(second));
    EXPECT_EQ(editController->getActiveUnit(), unit) << "the first remaining";
    // Removing the second of three units closes the gap, so the third moves from index 2 to index
    // 1.
    EXPECT_EQ(editController->getUnit(1), third);
    EXPECT_FALSE(editController->removeUnit(nullptr));
    EXPECT_TRUE(editController->removeUnit(third));
    EXPECT_TRUE(editController->removeUnit(unit));
    EXPECT_EQ(editController->getActiveUnit(), nullptr);
    EXPECT_EQ(canvas->getUnitController(), nullptr) << "the unit left with its viewers";
}

// Two units offer four tools, of which two share a class. The merged list keeps the order of units
// and then of tools, which gives three entries, and the hidden one counts unless it is filtered
// out.
TEST_F(GEditControllerTest, ToolsAreMergedByClassTheFirstUnitsWinning) {
    auto* first = new GSelectTool;
    unit->addTool(first);
    unit->addTool(new GLineTool);
    AnswerUnit* second = addAnswerUnit();
    second->addTool(new GSelectTool);
    second->addTool(hidden(new GDrawTool));
    editController->updateToolRange();
    EXPECT_EQ(collected(), (std::vector<std::string>{"GSelectTool", "GLineTool", "GDrawTool"}));
    EXPECT_EQ(collected(false), (std::vector<std::string>{"GSelectTool", "GLineTool"}));
    CmArray tools(0, 10);
    editController->collectTools(tools, true);
    // Comparing the pointer shows that the entry is the first unit's own instance; the class names
    // above would be the same for either unit's tool.
    EXPECT_EQ(tools.at(0), first);
    // The tool value runs from 0 to the last index, so three merged tools give a maximum of 2,
    // with the hidden tool included.
    EXPECT_EQ(editController->getToolValue()->getMax(), 2);
    EXPECT_TRUE(canvas->getOwnTool() && canvas->getOwnTool()->isTypeOf("GSelectTool")) << "tool 0 handed out";
    EXPECT_TRUE(editController->hasToolChoice());
}

TEST_F(GEditControllerTest, ToolActionsStepTheToolsAndTheirOptions) {
    unit->addTool(new GSelectTool);
    unit->addTool(new GDrawTool);
    auto* line = new GLineTool;
    line->addOption("Straight", 1, nullptr, nullptr);
    line->addOption("Curved", 2, nullptr, nullptr);
    unit->addTool(line);
    editController->updateToolRange();
    struct Case {
        const char* action;
        int32 before;
        int32 after;
        int32 lineOption;
    };
    const Case cases[] = {
        {"Next Tool", 0, 1, 0},  {"Next Tool", 2, 0, 0},  {"Previous Tool", 0, 2, 0}, {"Previous Tool", 1, 0, 0},
        {"Tool 3", 0, 2, 0},     {"Tool 10", 0, 2, 0},    {"Tool 3", 2, 2, 1},        {"Tool 3", 2, 2, 0},
        {"Curve Tool", 0, 2, 0}, {"Curve Tool", 2, 2, 1}, {"Draw Tool", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.before));
        // Setting the index directly does not step the option, even when the index is already
        // current; only the action sent afterwards may do that.
        editController->selectToolIndex(c.before);
        EXPECT_EQ(send("Interpret", "Tool", c.action), 1);
        EXPECT_EQ(toolIndex(), c.after);
        EXPECT_EQ(line->getOptionIndex(), c.lineOption);
        // The canvas holds a clone of the current tool, so its option can be compared with the
        // line tool's only while index 2 is selected.
        if (c.after == 2) {
            EXPECT_EQ(canvas->getOwnTool()->getOptionTag(), line->getOptionTag()) << "the viewer's clone follows";
        }
    }
    EXPECT_EQ(send("CanInterpret", "Tool", "Tool 10"), 1) << "also beyond the last tool";
    EXPECT_EQ(send("CanInterpret", "Tool", "Eraser"), 0) << "no such tool: forwarded";
}

// With one tool there is no other index to go to, so both actions work on the options instead.
// With two options, a step from option 1 lands on 0 in either direction.
TEST_F(GEditControllerTest, WithASingleToolNextAndPreviousStepItsOptions) {
    auto* select = new GSelectTool;
    select->addOption("One", 1, nullptr, nullptr);
    select->addOption("Two", 2, nullptr, nullptr);
    unit->addTool(select);
    editController->updateToolRange();
    EXPECT_EQ(send("Interpret", "Tool", "Next Tool"), 1);
    EXPECT_EQ(select->getOptionIndex(), 1);
    EXPECT_EQ(send("Interpret", "Tool", "Previous Tool"), 1);
    EXPECT_EQ(select->getOptionIndex(), 0) << "wrapped after the last option";
}

TEST_F(GEditControllerTest, TheToolBarHasOneButtonPerToolAndHiddenToolsKeepTheirIndex) {
    unit->addTool(new GSelectTool);
    unit->addTool(hidden(new GDrawTool));
    auto* line = new GLineTool;
    line->addOption("Straight", 1, nullptr, nullptr);
    unit->addTool(line);
    editController->updateToolRange();
    struct Case {
        const char* name;
        bool bitmaps;
        std::vector<URect> frames;
    };
    // Buttons are laid from left to right. Without bitmaps each takes 30 by 30; with the strips a
    // plain button is 24 wide and one with options 36, so the line tool's button spans 24 to 60.
    // The hidden tool gets an empty rectangle at the running left edge and pushes nothing along.
    const Case cases[] = {
        {"without bitmaps", false, {URect(0, 0, 30, 30), URect(30, 0, 30, 0), URect(30, 0, 60, 30)}},
        {"from the strips", true, {URect(0, 0, 24, 20), URect(24, 0, 24, 0), URect(24, 0, 60, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bitmaps stay in the wizard once added, so the case without them has to run first.
        if (c.bitmaps) {
            addStrip("bmToolButton", 24, 20);
            addStrip("bmOptionToolButton", 36, 20);
            addIcon("bmArrowIcon", 0x3070D0u);
            addIcon("bmLineIcon", 0xD04030u);
        }
        UView* bar = editController->createToolbar(URect(0, 0, 200, 30));
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->countChildren(), 3);
        for (int32 i = 0; i < 3; ++i) {
            EXPECT_EQ(bar->getChild(i)->getFrame(), c.frames[size_t(i)]) << "button " << i;
            // The hidden tool keeps a child of its own, so a child's index equals the tool's
            // index. Looking up a button by tool index depends on this.
            EXPECT_EQ(static_cast<GToolButton*>(bar->getChild(i))->getTool()->isTypeOf("GDrawTool"), i == 1);
        }
        // In this branch the bar becomes part of a view shown in a window. In the other one it
        // never gets a parent, so the test has to release it itself.
        if (c.bitmaps) {
            auto* shown = new UView(URect(0, 0, 80, 30));
            shown->addView(bar);
            UDocWindow* barWindow = showInWindow(shown, URect(500, 100, 580, 130));
            EXPECT_TRUE(matchesGolden("edit-tool-bar", barWindow));
        } else {
            bar->release();
        }
    }
    // Without a tool the default 30 by 30 is returned, even though the strips are in the wizard by
    // now.
    EXPECT_EQ(toolButtonRect(nullptr), URect(0, 0, 30, 30));
}

// The bar's height is taken off the content below it: a bar without height gets 30, one of 20
// keeps 20, and the content's top follows as 30, 20 and finally 0 when a null bar takes the tool
// bar away.
TEST_F(GEditControllerTest, AToolBarGoesOnTopOfTheFrameAndASecondOneReplacesIt) {
    auto* frame = new UView(URect(0, 0, 200, 100));
    auto* content = new UView(URect(0, 0, 200, 100));
    frame->addView(content);
    auto* first = new UView(URect(0, 0, 50, 0));
    EXPECT_TRUE(editController->installToolbar(first, frame));
    EXPECT_EQ(GEditController::findToolbar(frame), first);
    EXPECT_EQ(first->getFrame(), URect(0, 0, 199, 30)) << "30 high when it has no height";
    EXPECT_EQ(content->getFrame().top, 30);
    auto* second = new UView(URect(0, 0, 50, 20));
    // Replacing the bar drops it from the frame, so a reference of its own keeps it readable for
    // the parent check below.
    first->addRef();
    EXPECT_TRUE(editController->installToolbar(second, frame));
    EXPECT_EQ(GEditController::findToolbar(frame), second);
    EXPECT_EQ(first->getParent(), nullptr) << "the first one is gone";
    first->release();
    EXPECT_EQ(content->getFrame().top, 20);
    // The view was made without a name, so installing it is what gave it this one.
    EXPECT_STREQ(second->getName().str(), "__Toolbar__");
    EXPECT_TRUE(editController->installToolbar(nullptr, frame));
    EXPECT_EQ(GEditController::findToolbar(frame), nullptr);
    EXPECT_EQ(content->getFrame().top, 0);
    frame->release();
}

TEST_F(GEditControllerTest, ASecondPressOnAToolWithOptionsOpensItsMenuAndTheChoiceReachesTheOtherViewers) {
    auto* other = new CanvasViewer(URect(0, 0, 50, 50));
    // This flag makes the second viewer receive the unit's tool as the canvas does; without it
    // there would be no second clone to follow the choice.
    other->setViewerFlag(GViewer::kViewerTakesUnitTool, true);
    frameView->addView(other);
    auto* line = new GLineTool;
    line->addOption("Straight", 1, nullptr, nullptr);
    line->addOption("Curved", 2, nullptr, nullptr);
    line->addOption("Spline", 3, nullptr, nullptr);
    unit->addTool(new GSelectTool);
    unit->addTool(line);
    editController->updateToolRange();
    UView* bar = editController->createToolbar(URect(0, 0, 200, 30));
    auto* holder = new UView(URect(0, 0, 200, 30));
    holder->addView(bar);
    showInWindow(holder, URect(500, 100, 700, 130));
    auto* button = static_cast<GToolButton*>(bar->getChild(1));
    EXPECT_TRUE(button->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(toolIndex(), 1) << "the first press switches the tool on";
    EXPECT_TRUE(canvas->getOwnTool()->isTypeOf("GLineTool"));
    // The choice has to be queued before the press, because the menu opened by the press takes it
    // from the queue while mouseDown is still running.
    plat::pushMenuChoice("Spline");
    EXPECT_TRUE(button->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(line->getOptionTag(), 3);
    EXPECT_EQ(canvas->getOwnTool()->getOptionTag(), 3);
    EXPECT_EQ(other->getOwnTool()->getOptionTag(), 3);
    // The queue is empty now, so the menu closes without a choice: the press still counts as
    // handled, and option 3 stays.
    EXPECT_TRUE(button->mouseDown(UPoint(5, 5))) << "nothing chosen";
    EXPECT_EQ(line->getOptionTag(), 3);
}

TEST_F(GEditControllerTest, TheToolPopupLaysOutItsButtonsMovesOntoTheDesktopAndChoosesOnTheRightRelease) {
    addStrip("bmOnOffButtonToolBox", 33, 33);
    struct Case {
        int32 tools;
        int32 columns;
        int32 rows;
    };
    // Three tools fit into one row of the four columns. Nine need five columns and two rows,
    // filled with five and four buttons.
    for (const Case& c : {Case{3, 4, 1}, Case{9, 5, 2}}) {
        SCOPED_TRACE(std::to_string(c.tools) + " tools");
        auto* many = new GEditController;
        auto* each = new GEditUnitController;
        many->addUnit(each);
        // Tools of one class count once: each tool its own class.
        const std::function<GTool*()> makers[] = {
            [] { return new GSelectTool; }, [] { return new GLineTool; }, [] { return new GDrawTool; },
            [] { return new GSizeTool; },   [] { return new GTool; },
        };
        for (int32 i = 0; i < c.tools; ++i) {
            // The five makers cover indices 0 to 4, and each further tool comes with a unit of its
            // own.
            if (i < 5) {
                each->addTool(makers[i]());
            } else {
                auto* extra = new GEditUnitController;
                many->addUnit(extra);
                // Distinct classes beyond the five: options make no class, so name them apart.
                struct Extra : GTool {
                    explicit Extra(int32 n) : n(n) {}
                    const char* getClassName() const override { return names[n]; }
                    // Answers to its own name only, not to "GTool", so that no two of these tools
                    // can be taken for the same class.
                    bool isTypeOf(const char* name) const override { return name && std::string(name) == names[n]; }
                    int32 n;
                    const char* names[4] = {"E1", "E2", "E3", "E4"};
                };
                // With nine tools i runs from 5 to 8, which gives 0 to 3 and just fits the four
                // names. More tools in a case would need more names.
                extra->addTool(new Extra(i - 5));
            }
        }
        // Near the desktop's corner the pop-up would start above and left of it.
        const URect& corner = UDesktop::getBounds();
        // The last known position and the platform's mouse are both moved, so the pop-up finds the
        // same corner whichever of them it reads.
        controller.setLastMousePosition(UPoint(corner.left + 2, corner.top + 2));
        plat::setGlobalMouse(corner.left + 2, corner.top + 2);
        auto* popup = new GToolPopup(many, false);
        EXPECT_EQ(popup->getColumns(), c.columns);
        ASSERT_EQ(popup->countChildren(), c.tools);
        std::set<int32> tops, lefts;
        for (int32 i = 0; i < popup->countChildren(); ++i) {
            tops.insert(popup->getChild(i)->getFrame().top);
            lefts.insert(popup->getChild(i)->getFrame().left);
        }
        EXPECT_EQ(int32(tops.size()), c.rows);
        // Different left edges count the columns in use: three tools fill three of the four
        // columns, while nine tools fill all five.
        EXPECT_EQ(int32(lefts.size()), std::min(c.tools, c.columns));
        const URect& desk = UDesktop::getBounds();
        const URect& placed = popup->getFrame();
        EXPECT_GE(placed.left, desk.left) << "moved onto the desktop";
        EXPECT_GE(placed.top, desk.top);
        // The pop-up was built over this controller, so it is closed before the controller is
        // released.
        popup->close();
        many->release();
    }

    unit->addTool(new GSelectTool);
    unit->addTool(new GLineTool);
    editController->updateToolRange();
    plat::setGlobalMouse(300, 300);
    controller.setLastMousePosition(UPoint(300, 300));
    auto* popup = new GToolPopup(editController, true);
    UView* second = popup->getChild(1);
    // A point 3 pixels inside the second button, clear of its left and top edges.
    UPoint on(second->getFrame().left + 3, second->getFrame().top + 3);
    popup->mouseMoved(on);
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_FALSE(popup->getChild(0)->isHighlighted());
    EXPECT_TRUE(popup->mouseUp(on));
    // The release only posts the choice. The index stays 0 until the messenger dispatches, so code
    // that reads it straight after the release still sees the old tool.
    EXPECT_EQ(toolIndex(), 0) << "chosen after the pop-up closed";
    FMessenger::instance->dispatch();
    EXPECT_EQ(toolIndex(), 1);
    auto* empty = new GToolPopup(nullptr, false);
    EXPECT_EQ(empty->countChildren(), 0) << "no controller: empty and hidden";
    EXPECT_FALSE(empty->isShown());
    empty->close();
}

// Posts a choice to a controller and then releases it before the message is delivered. There is
// nothing to compare afterwards; the test depends on the final dispatch leaving the controller
// that is gone alone.
TEST_F(GEditControllerTest, AClosedControllerHearsNoMoreOfItsPostedToolChoice) {
    auto* gone = new GEditController;
    auto* select = new FMessage("Select Tool");
    select->setInt("Index", 1);
    FMessenger::instance->post(static_cast<CmObject*>(gone), select);
    // The post and this query both address the controller by its CmObject base, so that they name
    // the same receiver.
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(gone)));
    gone->release();
    FMessenger::instance->dispatch();
}

TEST_F(GEditControllerTest, ContextMenusTakeTheMenuBarsCommandsTheViewersCanInterpret) {
    AnswerUnit* answers = addAnswerUnit();
    editController->setActiveUnit(answers);
    // Five actions are interpretable, but only three may appear. "File/Save" is left out with its
    // whole category and "Edit/Hidden" because its item is hidden, while "Edit/Paste" is missing
    // here and so gets no taker.
    answers->interprets = {"Edit/Copy", "View/Zoom In", "View/Zoom Out", "File/Save", "Edit/Hidden"};
    auto* bar = new UMenuBar;
    // Items do not hold their targets.
    std::vector<GCommand*> targets;
    auto addMenu = [&](const char* title, std::vector<std::pair<const char*, const char*>> commands) {
        auto* menu = new UMenu(title);
        for (auto& [category, name] : commands) {
            auto* command = new GCommand(category, name, name);
            UCommandMenuItem* item = menu->addCommand(name, 0, command);
            if (std::string(name) == "Hidden") item->setHidden(true);
            targets.push_back(command);
        }
        bar->addMenu(menu);
        return menu;
    };
    addMenu("File", {{"File", "Save"}});
    addMenu("Edit", {{"Edit", "Copy"}, {"Edit", "Paste"}, {"Edit", "Hidden"}});
    addMenu("View", {{"View", "Zoom In"}, {"View", "Zoom Out"}});
    controller.setMenuBar(bar);
    struct Case {
        const char* name;
        bool withItem;
        const char* items;
    };
    // A category with one usable command becomes a single item, "Edit - Copy", and one with two
    // becomes a sub-menu, "[View: Zoom In, Zoom Out]". The separator "~-~" appears only when the
    // menu already had an item to be kept apart from.
    for (const Case& c : {Case{"an empty menu", false, "Edit - Copy, [View: Zoom In, Zoom Out]"},
                          Case{"a menu with items", true, "Own, ~-~, Edit - Copy, [View: Zoom In, Zoom Out]"}}) {
        SCOPED_TRACE(c.name);
        auto* context = new UContextMenu("Popup Menu", canvas);
        if (c.withItem) context->addCommand("Own", 1, nullptr);
        // The log also collects the questions about each command, so it is emptied for every round
        // to make its last entry belong to this one.
        answers->log.clear();
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", context, 0);
        message.setObject("Window", window, 0);
        EXPECT_EQ(editController->notify(&message), 1);
        EXPECT_EQ(itemsOf(context->getMenu()), c.items);
        EXPECT_EQ(answers->log.back(), "ContextMenu") << "the active unit is asked last";
        context->release();
    }
    {
        // Under the generic application a category's sub-menu takes its items from the
        // application, bound to the commands of the command manager.
        GApplication application(0, "Editor", false);
        auto* context = new UContextMenu("Popup Menu", canvas);
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", context, 0);
        message.setObject("Window", window, 0);
        EXPECT_EQ(editController->notify(&message), 1);
        EXPECT_EQ(itemsOf(context->getMenu()), "Edit - Copy, [View: Zoom In, Zoom Out]");
        UMenu* view = nullptr;
        // Only the View category has enough commands for a sub-menu, so the one found by this loop
        // is View's.
        for (int32 i = 0; i < context->getMenu()->getItems().getCount(); ++i)
            if (UMenu* sub = static_cast<UMenuItem*>(context->getMenu()->getItems().at(i))->getSubMenu()) view = sub;
        ASSERT_NE(view, nullptr);
        CmObject* target = static_cast<UMenuItem*>(view->getItems().at(0))->getTarget();
        ASSERT_NE(target, nullptr);
        // The kind is asserted before the casts below, since a static_cast would not notice a
        // target of another class.
        ASSERT_TRUE(target->isKindOf("GCommand"));
        EXPECT_STREQ(static_cast<GCommand*>(target)->getCategory().str(), "View");
        EXPECT_STREQ(static_cast<GCommand*>(target)->getName().str(), "Zoom In");
        context->release();
        // The application is a local of this block, so messages still waiting for it are cancelled
        // before it is destroyed.
        FMessenger::instance->cancelMessages(static_cast<CmObject*>(&application), nullptr);
    }
    // The unit's refusal becomes the controller's answer. The message carries neither a menu nor a
    // window, so the answer does not depend on either.
    answers->contextAnswer = -1;
    FMessage refused("ContextMenu");
    EXPECT_EQ(editController->notify(&refused), -1);
    // The menu bar goes first and the commands after it, because the items point to their targets
    // without holding them.
    controller.setMenuBar(nullptr);
    for (GCommand* command : targets)
        command->release();
}

// With no menu bar the same rules apply to the command manager's categories: two commands make a
// sub-menu, one makes a single item, and the File category is left out although the unit would
// take its command.
TEST_F(GEditControllerTest, WithoutAMenuBarTheCommandManagersCategoriesFillTheContextMenu) {
    AnswerUnit* answers = addAnswerUnit();
    editController->setActiveUnit(answers);
    GCommandManager& manager = GCommandManager::global();
    // The manager is global, so what is registered here would show up in later tests; it is taken
    // out again once the context menu has been released.
    manager.findOrCreateCommand("Zoomery", "In", "In");
    manager.findOrCreateCommand("Zoomery", "Out", "Out");
    manager.findOrCreateCommand("Transporty", "Play", "Play");
    manager.findOrCreateCommand("File", "Savery", "Savery");
    answers->interprets = {"Zoomery/In", "Zoomery/Out", "Transporty/Play", "File/Savery"};
    auto* context = new UContextMenu("Popup Menu", canvas);
    context->addCommand("Own", 1, nullptr);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", context, 0);
    EXPECT_EQ(editController->notify(&message), 1);
    const std::string items = itemsOf(context->getMenu());
    EXPECT_NE(items.find("[Zoomery: In, Out]"), std::string::npos) << items;
    EXPECT_NE(items.find("Transporty - Play"), std::string::npos) << items;
    EXPECT_EQ(items.find("Savery"), std::string::npos) << items;
    // Equal first and last positions rule out a second separator but would also hold with none at
    // all; the next check closes that gap by requiring one right after the first item.
    EXPECT_EQ(items.find("~-~"), items.rfind("~-~")) << "one separator";
    EXPECT_EQ(items.find("Own, ~-~"), 0u);
    context->release();
    manager.removeCategory("Zoomery");
    manager.removeCategory("Transporty");
    // Only the one command is removed here and not its category, since other code may keep
    // commands under File.
    manager.removeCommand("File", "Savery");
    editController->editFlags |= GEditController::kEditNoMenuCommands;
    auto* bare = new UContextMenu("Popup Menu", canvas);
    FMessage plain("ContextMenu");
    plain.setObject("ContextMenu", bare, 0);
    // The flag keeps the commands out but does not refuse the menu: the answer is still 1 and the
    // menu stays empty.
    EXPECT_EQ(editController->notify(&plain), 1);
    EXPECT_EQ(bare->getItemCount(), 0);
    bare->release();
}

// A plug-in editor's handler in the command manager: it takes the actions of one category.
class PlugInEditorHandler : public CmObject {
public:
    // Returns before logging when the action belongs to another category or there is none, so the
    // list holds only questions about "Zone" actions.
    int32 notify(FMessage* message) override {
        auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
        if (!action || action->getCategory().compare("Zone", 0) != 0) return 0;
        asked.push_back(message->getName().str());
        return 1;
    }
    CmObject* clone() const override { return nullptr; }
    std::vector<std::string> asked;
};

TEST_F(GEditControllerTest, ContextMenusOfferTheCommandsAPlugInsEditorTakes) {
    AnswerUnit* answers = addAnswerUnit();
    editController->setActiveUnit(answers);
    answers->interprets = {"Edit/Copy"};
    auto* bar = new UMenuBar;
    auto* zone = new GCommand("Zone", "Split", "Split");
    auto* copy = new GCommand("Edit", "Copy", "Copy");
    auto* menu = new UMenu("Zone");
    menu->addCommand("Split", 0, zone);
    bar->addMenu(menu);
    auto* edit = new UMenu("Edit");
    edit->addCommand("Copy", 0, copy);
    bar->addMenu(edit);
    controller.setMenuBar(bar);
    auto* handler = new PlugInEditorHandler;
    GCommandManager::global().addHandler(handler);
    // The item names are copied into a string before the menu is released, so the result outlives
    // the menu.
    auto ask = [&](UWindow* in) {
        auto* context = new UContextMenu("Popup Menu", canvas);
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", context, 0);
        message.setObject("Window", in, 0);
        editController->notify(&message);
        const std::string items = itemsOf(context->getMenu());
        context->release();
        return items;
    };
    EXPECT_EQ(ask(window), "Zone - Split, Edit - Copy");
    // One Zone command leads to exactly two questions, the editor's own one first and the general
    // one after it. The Edit command leaves no trace, because the handler turns it down before
    // logging.
    EXPECT_EQ(handler->asked, (std::vector<std::string>{"EditorCanInterpret", "CanInterpret"}));
    // Without a window of its own a controller offers only what it takes itself.
    auto* lone = new GEditController;
    auto* loneUnit = new AnswerUnit;
    loneUnit->interprets = {"Edit/Copy"};
    lone->addUnit(loneUnit);
    // The earlier round left two entries; clearing them makes an empty list at the end mean that
    // the handler was not asked about the lone controller's menu.
    handler->asked.clear();
    auto* context = new UContextMenu("Popup Menu", canvas);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", context, 0);
    lone->notify(&message);
    EXPECT_EQ(itemsOf(context->getMenu()), "Edit - Copy");
    EXPECT_TRUE(handler->asked.empty());
    context->release();
    lone->release();
    // The global manager has to forget the handler before the last reference is given up, or it
    // would keep a pointer to a destroyed object.
    GCommandManager::global().removeHandler(handler);
    handler->release();
    controller.setMenuBar(nullptr);
    zone->release();
    copy->release();
}

TEST_F(GEditControllerTest, ToolItemsShowTheirToolsIcons) {
    // Only the draw tool's icon is put into the wizard, so the select tool's item shows what
    // happens when no bitmap is found: its data stays null.
    addIcon("bmDrawIcon", 0xFF0000u);
    UBitmap* icon = wizard.getDescription().getBitmap("bmDrawIcon", false);
    ASSERT_NE(icon, nullptr);
    unit->addTool(new GSelectTool);
    unit->addTool(new GDrawTool);
    unit->addTool(hidden(new GLineTool));
    editController->updateToolRange();
    auto* context = new UContextMenu("Popup Menu", canvas);
    editController->addToolCommands(context);
    UMenu* menu = context->getMenu();
    ASSERT_EQ(menu->getItems().getCount(), 2) << "the hidden tool has no item";
    auto* first = static_cast<UMenuItem*>(menu->getItems().at(0));
    auto* second = static_cast<UMenuItem*>(menu->getItems().at(1));
    EXPECT_EQ(first->getData(), nullptr) << "a tool without icon";
    EXPECT_EQ(second->getData(), static_cast<CmObject*>(icon));
    ASSERT_NE(second->getTarget(), nullptr);
    EXPECT_TRUE(second->getTarget()->isKindOf("GCommand"));
    EXPECT_STREQ(static_cast<GCommand*>(second->getTarget())->getCategory().str(), "Tool");
    context->release();
}

// A view that asks the edit controller for a context menu while one is being decided.
class AskingView : public UView {
public:
    AskingView(const URect& frame, GEditController* editor) : UView(frame), editor(editor) {}
    // Passes the message straight back into the controller while that is still deciding about the
    // click, and records what the nested call returns. Its own answer of 0 leaves the message
    // untaken.
    int32 notify(FMessage* message) override {
        if (message->hasName("ContextMenu")) answers.push_back(editor->notify(message));
        return 0;
    }
    GEditController* editor;
    std::vector<int32> answers;
};

TEST_F(GEditControllerTest, ARightClickOpensTheToolboxByThePreferenceAndOtherwiseGoesToTheUnits) {
    AnswerUnit* answers = addAnswerUnit();
    answers->addTool(new GSelectTool);
    answers->addTool(new GLineTool);
    editController->setActiveUnit(answers);
    auto* asking = new AskingView(URect(0, 0, 40, 40), editController);
    frameView->addView(asking);
    struct Case {
        bool preference;
        int32 modifiers;
        bool toolbox;
    };
    // In these cases a modifier reverses the preference: on with 0 opens the toolbox and on with 1
    // does not, off with 0 does not and off with 4 does.
    for (const Case& c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}, Case{false, 4, true}}) {
        SCOPED_TRACE(std::string(c.preference ? "on" : "off") + " with " + std::to_string(c.modifiers));
        GEditController::popupToolboxOnRightClick = c.preference;
        controller.setModifiers(c.modifiers);
        answers->log.clear();
        asking->answers.clear();
        FMessage click("RightMouseClick");
        click.setObject("MouseView", asking, 0);
        click.setObject("Window", window, 0);
        EXPECT_EQ(editController->notify(&click), c.toolbox ? 1 : 0) << "forwarded: the units' answer";
        const bool forwarded =
            std::find(answers->log.begin(), answers->log.end(), "RightMouseClick") != answers->log.end();
        EXPECT_EQ(forwarded, !c.toolbox);
        // When the toolbox is due, the view under the mouse is asked once, and its nested request
        // comes back as -1, so no context menu opens as well. Otherwise the view is not asked at
        // all.
        EXPECT_EQ(asking->answers, c.toolbox ? std::vector<int32>{-1} : std::vector<int32>{})
            << "asked while the toolbox is decided";
        // The marker for a running right-click pop-up must be off again after each click,
        // whichever way it went.
        EXPECT_FALSE(GEditController::isRightClickToolPopupActive());
    }
    // The fixture's destructor resets the preference but not the modifiers, so they are cleared
    // here.
    controller.setModifiers(0);
}

TEST_F(GEditControllerTest, CloseRequestsStopAtTheFirstUnitThatRefuses) {
    AnswerUnit* second = addAnswerUnit();
    AnswerUnit* third = addAnswerUnit();
    FMessage request("MsgCloseRequest");
    EXPECT_EQ(editController->notify(&request), 1);
    second->closes = false;
    // The first request went to all units and left "canClose" in this log, which would hide
    // whether the second one got here.
    third->log.clear();
    EXPECT_EQ(editController->notify(&request), -1);
    EXPECT_TRUE(third->log.empty()) << "not asked after a refusal";
}

TEST_F(GEditControllerTest, WindowAndBracketMessagesReachEveryUnit) {
    AnswerUnit* second = addAnswerUnit();
    AnswerUnit* third = addAnswerUnit();
    struct Case {
        const char* message;
        int32 answer;
        const char* seen;
    };
    // The two size messages are answered 1 by the controller without reaching the units. The
    // activation reaches them as a windowActivated call, the bracket messages by name, and an
    // unknown message is passed on and keeps the units' answer of 0.
    for (const Case& c : {Case{"MsgWindowSizeStart", 1, nullptr}, Case{"MsgWindowSizeEnd", 1, nullptr},
                          Case{"Before Open", 1, "Before Open"}, Case{"Begin Manipulation", 1, "Begin Manipulation"},
                          Case{"End Manipulation", 1, "End Manipulation"}, Case{"MsgWindowOnActivate", 1, "activated"},
                          Case{"Anything Else", 0, "Anything Else"}}) {
        SCOPED_TRACE(c.message);
        second->log.clear();
        third->log.clear();
        FMessage message(c.message);
        // A nonzero state means that the window became active, which the units log as "activated".
        if (std::string(c.message) == "MsgWindowOnActivate") message.setInt("State", 1);
        EXPECT_EQ(editController->notify(&message), c.answer);
        for (AnswerUnit* each : {second, third})
            EXPECT_EQ(each->log, c.seen ? std::vector<std::string>{c.seen} : std::vector<std::string>{});
    }
    EXPECT_NE(editController->getValue("window.title"), nullptr) << "the window controller's values";
    EXPECT_EQ(editController->getValue("no such value"), nullptr);
}

// Undo and redo report -1 when they are not available, while History reports 0 for an empty
// history and -1 only while the processor is locked. Carrying out an undo with nothing to undo is
// still answered 1.
TEST_F(GEditControllerTest, UndoRedoAndHistoryAnswerByTheActionProcessor) {
    auto* processor = new GActionProcessor;
    editController->setActionProcessor(processor);
    EXPECT_EQ(send("CanInterpret", "Edit", "Undo"), -1);
    EXPECT_EQ(send("CanInterpret", "Edit", "Redo"), -1);
    EXPECT_EQ(send("Interpret", "Edit", "Undo"), 1);
    EXPECT_EQ(send("CanInterpret", "Edit", "History"), 0) << "nothing to undo";
    auto* done = new GAction("Edit", "Something");
    done->setUndoable(true);
    processor->addToHistory(done);
    // The test gives up its reference here, so the answer below depends on the history holding the
    // action itself.
    done->release();
    EXPECT_EQ(send("CanInterpret", "Edit", "History"), 1);
    // A static local can be written from a lambda without a capture, so the runner can hand its
    // argument out to the test.
    static GActionProcessorBase* shown = nullptr;
    GEditController::historyRunner = [](GActionProcessorBase* over) { shown = over; };
    EXPECT_EQ(send("Interpret", "Edit", "History"), 1);
    // The runner is a static member, so leaving the lambda in place would affect later tests.
    GEditController::historyRunner = nullptr;
    EXPECT_EQ(shown, processor) << "the dialog ran over the window's processor";
    processor->lock(true);
    EXPECT_EQ(send("Interpret", "Edit", "Redo"), -1) << "locked";
    EXPECT_EQ(send("CanInterpret", "Edit", "History"), -1);
    processor->lock(false);
    // With this flag the controller behaves as if it had no processor: undo is refused, History is
    // not taken, and the getter returns null although one was set.
    editController->editFlags |= GEditController::kEditNoActionProcessor;
    EXPECT_EQ(send("Interpret", "Edit", "Undo"), -1);
    EXPECT_EQ(send("CanInterpret", "Edit", "History"), 0);
    EXPECT_EQ(editController->getActionProcessor(), nullptr);
}

TEST_F(GEditControllerTest, AnAnswerOfTwoHasTheActionPerformedByTheProcessor) {
    auto* processor = new GActionProcessor;
    editController->setActionProcessor(processor);
    // An answer of 2 asks the controller to perform the action through the processor rather than
    // count it as done. The caller sees 1, and the undoable action ends up in the history.
    canvas->interpretAnswer = 2;
    auto* action = new GAction("Edit", "Rotate");
    action->setUndoable(true);
    FMessage interpret("Interpret");
    interpret.setObject(GAction::kActionArgument, action, 0);
    EXPECT_EQ(editController->notify(&interpret), 1);
    EXPECT_EQ(processor->getUndoAction(), action) << "filed into the history";
    action->release();
}

TEST_F(GEditControllerTest, CreateWindowGivesTitleHelpSizeLimitsAndDefaultsKey) {
    // The fixture's unit is removed first, which leaves the scripted unit as the only one to
    // supply title, help topic and minimum size.
    editController->removeUnit(unit);
    AnswerUnit* answers = addAnswerUnit();
    answers->title = "Bank";
    answers->help = "bank-editor";
    answers->minimum = UPoint(320, 240);
    UDocWindow* made = editController->createWindow(URect(50, 60, 650, 560), 0);
    ASSERT_NE(made, nullptr);
    windows.push_back(made);
    EXPECT_STREQ(made->getName().str(), "Bank");
    EXPECT_EQ(made->getHelpTopic(), "bank-editor");
    const URect& desk = UDesktop::getBounds();
    // The lower limits are the unit's minimum; the upper ones are one and a half times the
    // desktop, so a desktop 1000 wide would allow a window of 1500.
    EXPECT_EQ(made->getSizeLimits(), URect(320, 240, int32(desk.getWidth() * 1.5), int32(desk.getHeight() * 1.5)));
    // The scripted unit does not override its class name, so the key is that of its base class.
    EXPECT_EQ(made->getStorageName(), "GEditUnitController") << "the unit's class name";
    EXPECT_EQ(made->getStateVersion(), 0);
    EXPECT_EQ(made->getController(), static_cast<IController*>(editController));
    ASSERT_EQ(made->countChildren(), 1);
    EXPECT_EQ(made->getChild(0)->countChildren(), 0) << "the unit made no views";

    answers->makesViews = true;
    UBaseView* frame = editController->createFrame(URect(0, 0, 400, 300));
    UView* bar = GEditController::findToolbar(frame);
    ASSERT_NE(bar, nullptr);
    // The toolbar view was made 10 wide and 24 high; it is stretched across the frame of 400 and
    // keeps its height, which also sets the content's top at 24.
    EXPECT_EQ(bar->getFrame(), URect(0, 0, 399, 24));
    ASSERT_EQ(frame->countChildren(), 2);
    UView* content = answers->getMainView();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getParent(), frame);
    EXPECT_EQ(content->getFrame(), URect(0, 24, 400, 300)) << "below the tool bar";
    frame->release();
    // The content view belonged to the frame released above, so the unit must not keep pointing to
    // it.
    answers->setMainView(nullptr);

    answers->minimum = UPoint();
    // Both rectangles are 600 wide and 500 high and differ only in position. The minimum height is
    // 500 less 150, which is 350; working from the lower one's bottom edge would give 650 instead.
    URect high(0, 0, 600, 500), low(0, 300, 600, 800);
    editController->getSizeLimits(high);
    editController->getSizeLimits(low);
    EXPECT_EQ(high.left, 300);
    EXPECT_EQ(high.top, 350) << "the height less 150";
    EXPECT_EQ(low.top, high.top) << "wherever the window sits";
}

TEST_F(GEditControllerTest, ToolStateIsStoredAndRestored) {
    unit->addTool(new GSelectTool);
    auto* line = new GLineTool;
    line->addOption("Straight", 1, nullptr, nullptr);
    line->addOption("Curved", 2, nullptr, nullptr);
    unit->addTool(line);
    editController->updateToolRange();
    editController->selectToolIndex(1);
    line->selectOption(1);
    FAttributes stored;
    EXPECT_TRUE(editController->storeToolState(stored));
    EXPECT_EQ(stored.getInt("SelectedToolIndex"), 1);
    EXPECT_EQ(stored.getInt("Curve Tool"), 1);
    // A tool without options is stored all the same, with -1 as its option index.
    EXPECT_EQ(stored.getInt("Select Tool"), -1) << "no options";
    // Index and option are both moved away from the stored values, so the checks below can only
    // pass if restoring sets them.
    editController->selectToolIndex(0);
    line->selectOption(0);
    EXPECT_TRUE(editController->restoreToolState(stored));
    EXPECT_EQ(toolIndex(), 1);
    EXPECT_EQ(line->getOptionIndex(), 1);
    struct Case {
        const char* name;
        std::function<void(FAttributes&)> fill;
        bool restored;
        int32 index;
    };
    // A missing entry makes the restore fail and leaves the index at 1. A number outside the
    // range, 7 or -3, falls back to tool 0 and still counts as restored, and text or a float is
    // converted to 1.
    const Case cases[] = {
        {"missing", [](FAttributes&) {}, false, 1},
        {"above the last tool", [](FAttributes& a) { a.setInt("SelectedToolIndex", 7); }, true, 0},
        {"negative", [](FAttributes& a) { a.setInt("SelectedToolIndex", -3); }, true, 0},
        {"a decimal text", [](FAttributes& a) { a.setString("SelectedToolIndex", "1", true); }, true, 1},
        {"a float", [](FAttributes& a) { a.setFloat("SelectedToolIndex", 1.0); }, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 1 in every case makes the fall-back to 0 visible and shows that a missing
        // entry changes nothing.
        editController->selectToolIndex(1);
        FAttributes state;
        c.fill(state);
        EXPECT_EQ(editController->restoreToolState(state), c.restored);
        EXPECT_EQ(toolIndex(), c.index);
    }
    GEditController empty;
    FAttributes nothing;
    EXPECT_FALSE(empty.storeToolState(nothing)) << "no tools";
}

TEST_F(GEditControllerTest, NavigationCommandsNameTheirKeys) {
    struct Case {
        const char* name;
        bool known;
        int32 key;
        bool extend;
    };
    // The prefix "Add " changes only the extend flag: "Left" and "Add Left" give the same key, 11.
    // A name that is not known returns false and leaves the key at -1.
    for (const Case& c :
         {Case{"Left", true, 11, false}, Case{"Add Left", true, 11, true}, Case{"Right", true, 13, false},
          Case{"Add Up", true, 12, true}, Case{"Down", true, 14, false}, Case{"Top", true, 10, false},
          Case{"Bottom", true, 9, false}, Case{"Home", false, -1, false}}) {
        SCOPED_TRACE(c.name);
        int32 key = -1;
        bool extend = false;
        EXPECT_EQ(GEditController::navigationKeyOf(c.name, key, extend), c.known);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(extend, c.extend);
    }
}

TEST_F(GEditControllerTest, TheUnitsStateIsKeptThroughTheViewStorage) {
    // The storage is fetched through the IController interface, as a window would do it, and must
    // be the controller itself.
    IViewStorage* storage = static_cast<IController*>(editController)->getViewStorage();
    ASSERT_EQ(storage, static_cast<IViewStorage*>(editController));
    addAnswerUnit();
    FAttributes tree;
    EXPECT_TRUE(storage->storeViewState(tree));
    // One list entry is stored per unit: the fixture's and the one added above.
    EXPECT_EQ(tree.getListCount("Controller"), 2);
    EXPECT_TRUE(storage->restoreViewState(tree));
    FAttributes none;
    EXPECT_TRUE(storage->restoreViewState(none)) << "nothing stored loads nothing";
    FAttributes windowState;
    EXPECT_TRUE(window->storeAttributes(windowState));
    EXPECT_EQ(windowState.getListCount("Controller"), 2)
        << "the window stores its controller's units with its own state";
    EXPECT_TRUE(window->loadAttributes(windowState));
}

TEST_F(GEditControllerTest, TheRightClickPreferenceIsRegisteredWhenThereIsAPreferenceManager) {
    // This call comes before the test installs a manager and must simply return.
    GEditController::registerPreferences();
    auto* manager = new GPreferenceManager;
    gPreferenceManager = manager;
    GEditController::registerPreferences();
    // The path is walked from the outer group inwards, and the null at the end marks where it
    // stops.
    const char* path[] = {"Editing", "Tools", "Popup Toolbox on right Click", nullptr};
    EXPECT_NE(manager->findPreference(path), nullptr);
    // The global pointer is cleared before the release, so it does not point to a destroyed
    // manager.
    gPreferenceManager = nullptr;
    manager->release();
    FDefaultPool::getGlobal()->removeDefaults("GEditor", 0);
}

TEST_F(GEditControllerTest, FramesActivateTheirUnitAndOnlyToolButtonsAreMadeByName) {
    AnswerUnit* second = addAnswerUnit();
    auto* secondFrame = new GEditFrame(URect(0, 0, 50, 50), second);
    frameView->addView(secondFrame);
    EXPECT_EQ(second->getMainView(), secondFrame);
    EXPECT_EQ(secondFrame->getEditController(), editController);
    // A press in a frame makes that frame's unit the active one, and a context menu message does
    // the same for the first frame further down, so commands go to the unit the user is working
    // in.
    secondFrame->mouseDown(UPoint(5, 5));
    EXPECT_EQ(editController->getActiveUnit(), second);
    FMessage context("ContextMenu");
    frameView->notify(&context);
    EXPECT_EQ(editController->getActiveUnit(), unit);
    frameView->removeView(secondFrame);
    // Taking the view out of its parent leaves the reference with the test; this release destroys
    // the frame, which must then clear the unit's main view.
    secondFrame->release();
    EXPECT_EQ(second->getMainView(), nullptr) << "the unit forgets a frame that is gone";

    CmObject* button = FClassRegistry::createObject("GToolButton");
    ASSERT_NE(button, nullptr);
    // A button made by name starts without a tool, so code that creates one this way has to expect
    // null from getTool.
    EXPECT_EQ(static_cast<GToolButton*>(button)->getTool(), nullptr);
    button->release();
    // These classes are not open to creation by name; asking for them yields null.
    for (const char* name : {"GTool", "GSelectTool", "GManipulator", "GEditController", "GEditUnitController"})
        EXPECT_EQ(FClassRegistry::createObject(name), nullptr) << name;
}

} // namespace
