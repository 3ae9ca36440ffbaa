/*
 * Checks how a context menu is filled by asking the clicked view and then its parent, and how a
 * chosen item gets back to its target. A recording native menu replaces the program's own, so
 * popping up notes the visible titles and reports no choice, while MenuView adds items and answers
 * as a test sets it. Two tests go further, through the command manager and through the real native
 * menu with a choice queued beforehand. A separate test at the end covers resetting a control's
 * value with a modified click.
 */
#include "framework/ui/application/UContextMenu.h"

#include "ControllerTestSupport.h"

#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UPlatformMenu.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatMenus.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UIntDefValue.h"

namespace {

using Titles = std::vector<std::string>;

// The visible titles of the menu at the moment it pops up.
Titles shownTitles;

// The factory makes these objects out of the tests' reach, so the titles go to the shared list
// above instead of a member.
class RecordingPlatformMenu : public UPlatformMenu {
public:
    bool insertItem(UMenuItem*, int32, UMenuItem*) override { return true; }
    bool removeItem(UMenuItem*, int32) override { return true; }
    UMenuItem* popup(UMenu* menu, int32, int32) override {
        shownTitles.clear();
        for (int32 i = 0; i < menu->countItems(); ++i)
            if (UMenuItem* item = menu->getItem(i); !item->isHidden()) shownTitles.push_back(item->getTitle());
        // No item was chosen; popup of the context menu can still answer true, since that tells
        // whether the click was used.
        return nullptr;
    }
    void markItem(UMenuItem*, int32) override {}
    bool updateItem(UMenuItem*, int32) override { return true; }
    int32 getNativeID() override { return 1; }
};

UPlatformMenu* makeRecordingMenu(UMenu*) {
    return new RecordingPlatformMenu;
}

// A view that adds its items, answers as told and notes where the click was for it.
class MenuView : public UView {
public:
    explicit MenuView(const URect& frame) : UView(frame) {}
    // The answer steers the walk: 0 lets it go on to the parent, 1 ends it and keeps what was
    // added, -1 cancels the menu.
    int32 notify(FMessage* message) override {
        if (message->hasName("ContextMenu")) {
            auto* menu = static_cast<UContextMenu*>(message->getObject("ContextMenu"));
            for (const char* title : items)
                menu->addCommand(title, 1, nullptr);
            if (auto* point = dynamic_cast<UPoint*>(message->getObject("Where"))) where = *point;
            asked = true;
            // removeView leaves the reference that addView took over, so it is dropped here. The
            // test must hold one more, or the return below would read a deleted view.
            if (removeSelf && parent) {
                UView* holder = parent;
                holder->removeView(this);
                release();
            }
            return answer;
        }
        if (message->hasName("Interpret")) {
            interpreted = message->getObject("Action");
            return 1;
        }
        return 0;
    }
    std::vector<const char*> items;
    int32 answer = 0;
    bool asked = false;
    bool removeSelf = false;
    UPoint where;
    // Borrowed and without a reference, so it is good for comparing only.
    CmObject* interpreted = nullptr;
};

class UContextMenuTest : public ControllerFixture {
protected:
    UContextMenuTest() {
        UPlatformMenu::setFactory(makeRecordingMenu);
        shownTitles.clear();
        // The child's origin lies at (10, 20) in the parent; the coordinate test relies on these
        // frames.
        parent = new MenuView(URect(100, 100, 400, 400));
        child = new MenuView(URect(10, 20, 110, 120));
        parent->addView(child);
    }
    ~UContextMenuTest() override {
        // The parent takes the child with it, so the child is not released here.
        parent->release();
        // The factory is global; left in place, it would give later tests recording menus.
        UPlatformMenu::setFactory(programFactory);
    }
    // The program's own native menus, installed at start-up.
    UPlatformMenu::Factory programFactory = UMacPlatformMenu::create;
    MenuView* parent;
    MenuView* child;
};

TEST_F(UContextMenuTest, NothingAddedShowsNoMenu) {
    UContextMenu menu("Popup Menu", child);
    EXPECT_FALSE(menu.popup(child, false));
    // Both views answer 0, so the walk reaches the parent before the menu turns out to be empty.
    EXPECT_TRUE(child->asked && parent->asked);
    EXPECT_TRUE(shownTitles.empty());
}

TEST_F(UContextMenuTest, GroupsAreSeparatedAndEmptyGroupsLeaveNoSeparator) {
    UContextMenu menu("Popup Menu", child);
    menu.addCommand("One", 1, nullptr);
    menu.addCommand("Two", 2, nullptr);
    parent->items = {"Parent"};
    EXPECT_TRUE(menu.popup(child, false));
    // Three groups are possible: the menu's own items, the child's and the parent's. The child
    // adds nothing, so one separator stands between the outer two and not a pair.
    EXPECT_EQ(shownTitles, (Titles{"One", "Two", "~-~", "Parent"}));
}

TEST_F(UContextMenuTest, WhereIsInEachViewsCoordinates) {
    UContextMenu menu("Popup Menu", child);
    menu.popup(child, false);
    // The walk starts at the child's top left corner.
    EXPECT_EQ(child->where.x, 0);
    EXPECT_EQ(child->where.y, 0);
    // The child's point (0, 0) moved by its origin (10, 20) gives (10, 20) in the parent.
    EXPECT_EQ(parent->where.x, 10);
    EXPECT_EQ(parent->where.y, 20);
}

TEST_F(UContextMenuTest, AnswersStopOrCancelTheWalk) {
    {
        UContextMenu menu("Popup Menu", child);
        child->items = {"Child"};
        child->answer = 1;
        parent->items = {"Parent"};
        EXPECT_TRUE(menu.popup(child, false));
        EXPECT_FALSE(parent->asked);
        EXPECT_EQ(shownTitles, Titles{"Child"});
    }
    {
        // A cancelled menu is not popped up, so nothing else would clear the titles of the block
        // above.
        shownTitles.clear();
        UContextMenu menu("Popup Menu", child);
        // The child still adds its item from the block above, so -1 throws away a menu that is not
        // empty.
        child->answer = -1;
        EXPECT_FALSE(menu.popup(child, false));
        EXPECT_TRUE(shownTitles.empty());
    }
    {
        UContextMenu menu("Popup Menu", child);
        child->answer = 1;
        child->items.clear();
        EXPECT_TRUE(menu.popup(child, false)) << "a view took the click";
    }
}

TEST_F(UContextMenuTest, AViewRemovingItselfEndsTheWalk) {
    // Keeps the child alive through its own release inside notify, and for the checks after the
    // popup.
    child->addRef();
    child->removeSelf = true;
    child->items = {"Child"};
    UContextMenu menu("Popup Menu", child);
    EXPECT_TRUE(menu.popup(child, false));
    EXPECT_EQ(parent->countChildren(), 0);
    // The child answers 0 here, so its removal and not its answer is what ends the walk.
    EXPECT_FALSE(parent->asked);
    child->release();
}

// The tag counts the added actions from 0. With one action, 0 is valid, 1 is just past the end,
// and -1 and 0x8001 are far outside; those answer 0 and send nothing.
TEST_F(UContextMenuTest, ActionsReachTheTargetAsInterpret) {
    UContextMenu menu("Popup Menu", child);
    auto* action = new CmObject;
    ASSERT_NE(menu.addAction(action, "Act"), nullptr);
    // The menu keeps a reference of its own, which the message for tag 0 depends on.
    action->release();
    struct Case {
        int64 tag;
        int32 answer;
        bool reaches;
    } cases[] = {{0x8001, 0, false}, {-1, 0, false}, {1, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        // The view remembers the last action, so it is reset for each case.
        child->interpreted = nullptr;
        FMessage select("MenuSelect");
        select.setInt("Tag", c.tag);
        EXPECT_EQ(menu.notify(&select), c.answer) << c.tag;
        EXPECT_EQ(child->interpreted != nullptr, c.reaches) << c.tag;
    }
    FMessage other("Other");
    EXPECT_EQ(menu.notify(&other), 0);
}

// A handler of the command manager that notes the commands it is asked to perform.
class CommandRecorder : public CmObject {
public:
    int32 notify(FMessage* message) override {
        if (!message->hasName(GCommandManager::kInterpret)) return 0;
        auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
        if (action) performed.push_back(std::string(action->getCategory().str()) + "/" + action->getName().str());
        return 1;
    }
    std::vector<std::string> performed;
};

TEST_F(UContextMenuTest, ACommandItemWithoutATargetFiresItsCommand) {
    auto* recorder = new CommandRecorder;
    GCommandManager::global().addHandler(recorder);
    {
        UContextMenu menu("Popup Menu", child);
        // The title shown differs from the command: "Tidy" is displayed, while "Tests" and "Tidy
        // Up" identify what is fired. With no target the command goes to the command manager.
        UMenuItem* item = menu.addCommandItem("Tests", "Tidy Up", "Tidy", 0, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->getTitle(), "Tidy");
        item->select();
    }
    // The manager is global, so the handler is taken out before it is released.
    GCommandManager::global().removeHandler(recorder);
    EXPECT_EQ(recorder->performed, std::vector<std::string>{"Tests/Tidy Up"});
    recorder->release();
}

TEST_F(UContextMenuTest, AChoiceOfTheNativeMenuReachesTheTargetAsInterpret) {
    // Replaces the fixture's recording factory before the menu is made; the fixture's destructor
    // restores the factory afterwards.
    UPlatformMenu::setFactory(UMacPlatformMenu::create);
    plat::resetMenus();
    UContextMenu menu("Popup Menu", child);
    auto* action = new CmObject;
    menu.addAction(action, "Act");
    menu.addAction(action, "Other");
    action->release();
    // Queued beforehand, because popup returns only after the choice has been made.
    plat::pushMenuChoice("Act");
    EXPECT_TRUE(menu.popup(child, false));
    EXPECT_EQ(child->interpreted, action);
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    // Both items carry the same action, so the pointer alone cannot tell which was chosen; the
    // title can.
    EXPECT_EQ(plat::shownMenus()[0].chosen, "Act");
    plat::resetMenus();
}

} // namespace

namespace {

// The modifiers must match exactly: 4 resets, while 5 has the same bit plus another and does not.
// The button must be 1, so 4 with the right modifier fails too.
TEST(UControlModifierTest, TheControlsGroupResetsAValueOnACommandClick) {
    plat::ScopedFakeClock clock{1000};
    RecordingController controller;
    // The group is registered by the initializers, which are run only if it is not there yet.
    if (!GEditModifierPool::getModifierPool().find("Controls")) FInitializer::runAll();
    EXPECT_EQ(GEditModifierPool::getModifierPool().lookUp("Controls", "Reset to Default Value"), 4);
    auto* value = new UIntDefValue(0, 100, 40);
    UControl control(URect(0, 0, 20, 20), value);
    struct Case {
        int32 buttons, modifiers;
        bool resets;
    } cases[] = {{1, 4, true}, {1, 5, false}, {4, 4, false}, {1, 0, false}};
    for (const Case& c : cases) {
        // 70 differs from the default 40, so a reset shows in the value as well as in the answer.
        value->setValue(70);
        controller.setMouseButtons(c.buttons);
        controller.setModifiers(c.modifiers);
        EXPECT_EQ(control.handleResetClick(), c.resets);
        EXPECT_EQ(value->getValue(), c.resets ? 40 : 70) << c.buttons << " " << c.modifiers;
    }
    value->release();
}

} // namespace
