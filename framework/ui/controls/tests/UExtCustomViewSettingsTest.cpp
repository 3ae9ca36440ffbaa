/*
 * Checks how named items and groups are turned into a tree of views, and how items are then shown,
 * hidden, floated and switched. A test adds groups and items, calls rebuild to make the views, and
 * then acts through showItem, through the visibility values or through messages. Changes made
 * through a value are posted, so they take effect when FMessenger dispatches, while showItem acts
 * at once. An item's view pointer is null while it has no view, which the tests use to find stale
 * links. The fixture attaches one settings object to a host view in a shown window, and some tests
 * attach a second one to the same host.
 */
#include "framework/ui/controls/UExtCustomViewSettings.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UCustomGroupView.h"
#include "framework/ui/controls/UFloatingItemController.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"

#include <string>

namespace {

// The widths differ, 40, 30, 20 and 10, so a view's width tells which template it was built from.
constexpr const char* kTemplates = "<skin><templates>"
                                   "<template name=\"A\" size=\"0,0,40,20\"/>"
                                   "<template name=\"B\" size=\"0,0,30,20\"/>"
                                   "<template name=\"C\" size=\"0,0,20,20\"/>"
                                   "<template name=\"D\" size=\"0,0,10,20\"/>"
                                   "</templates></skin>";

// Extended settings shown in a view of a shown window; items A to D of 20-pixel-high templates.
class UExtCustomViewSettingsTest : public ControlFixture {
protected:
    UExtCustomViewSettingsTest() {
        // The description has to be in place before template text can be added to it, and the
        // templates must exist before a rebuild looks for them.
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
        host = new UView(URect(0, 0, 200, 100));
        showInWindow(host, URect(100, 100, 300, 200));
        settings = new UExtCustomViewSettings("", "Extended");
        settings->attachView(host, &recorder, nullptr);
    }
    ~UExtCustomViewSettingsTest() override {
        // Posted messages are delivered first, while the settings they may be meant for still
        // exist. The views are then cleared and the host detached before the settings are
        // released, and the skin description goes last.
        if (FMessenger::instance) FMessenger::instance->dispatch();
        settings->clearViews();
        settings->attachView(nullptr, nullptr, nullptr);
        settings->release();
        UIWizard::getInstance()->setDescription(nullptr);
    }
    UExtCustomSettingsItem* add(const char* name, const char* group, const char* condition = nullptr) {
        auto* item = new UExtCustomSettingsItem(name, name, 0, condition);
        // A null group is stored as an empty name.
        item->groupName = group ? group : "";
        settings->addItem(item);
        // The pointer is borrowed: the settings keep the item, and no test releases it.
        return item;
    }
    void group(const char* name, const char* parent, int32 style = 0) {
        settings->addGroup(new UCustomSettingsGroup(name, parent, style, 0));
    }
    // Whether the item's view is in the host's tree.
    bool shown(const UExtCustomSettingsItem* item) const {
        // The walk starts at the item's own view and climbs the parents. An item with no view
        // skips the loop and counts as not shown.
        for (const UView* v = item->view; v; v = v->getParent())
            if (v == host) return true;
        return false;
    }
    ControlRecorder recorder;
    UView* host = nullptr;
    UExtCustomViewSettings* settings = nullptr;
};

TEST_F(UExtCustomViewSettingsTest, ALaterRootWinsAndTheEarlierOnesItemsLoseTheirViews) {
    group("first", nullptr);
    group("second", nullptr);
    UExtCustomSettingsItem* a = add("A", "first");
    UExtCustomSettingsItem* b = add("B", "second");
    // Both groups have no parent, so both could be the root. The one added last, "second", is
    // taken, and the views under "first" are released, so a's pointer must be reset to null.
    settings->rebuild();
    EXPECT_EQ(host->countChildren(), 1);
    EXPECT_EQ(a->view, nullptr) << "no link to a released view";
    EXPECT_TRUE(shown(b));
    EXPECT_EQ(settings->findGroup("first")->view, nullptr);
    // Hiding and showing the orphaned item goes to the root and keeps the tree sound.
    settings->showItem(a, false);
    settings->showItem(a, true);
    EXPECT_TRUE(shown(a));
}

TEST_F(UExtCustomViewSettingsTest, LostParentsCyclesAndSelfParentsEndInTheRoot) {
    group("top", nullptr, UCustomSettingsGroup::kVertical);
    // These groups have no usable way up: "lost" names a parent that does not exist, x and y name
    // each other, and "self" names itself. A rebuild that simply followed parent names would drop
    // them or never end.
    group("lost", "nowhere");
    group("x", "y");
    group("y", "x");
    group("self", "self");
    std::vector<UExtCustomSettingsItem*> all;
    for (const auto& [name, where] : {std::pair{"A", "top"}, {"B", "lost"}, {"C", "x"}, {"D", "y"}})
        all.push_back(add(name, where));
    // The name A is used a second time, in another group, and both items must get a view.
    all.push_back(add("A", "self"));
    settings->rebuild();
    for (UExtCustomSettingsItem* item : all)
        EXPECT_TRUE(shown(item)) << item->name.str() << " in " << item->groupName.str();
    UCustomGroupView* root = settings->findGroup("top")->view;
    ASSERT_TRUE(root);
    EXPECT_EQ(settings->findGroup("lost")->view->getParent(), root);
    EXPECT_EQ(settings->findGroup("self")->view->getParent(), root);
    const UView* x = settings->findGroup("x")->view;
    const UView* y = settings->findGroup("y")->view;
    // The cycle may be cut at either end. One of x and y must hang from the root and the other
    // must stay its child, so both outcomes pass.
    EXPECT_TRUE((x->getParent() == root && y->getParent() == x) || (y->getParent() == root && x->getParent() == y));
}

TEST_F(UExtCustomViewSettingsTest, WithoutATopGroupARootIsMade) {
    group("g", "missing");
    UExtCustomSettingsItem* a = add("A", "g");
    settings->rebuild();
    // No group here is without a parent, so rebuild has to add one itself, under the name "root",
    // with the full attachment mask.
    ASSERT_TRUE(settings->findGroup("root"));
    EXPECT_EQ(settings->findGroup("root")->view->getAttachment(), uint32(UView::kAttachMask));
    EXPECT_TRUE(shown(a));
}

TEST_F(UExtCustomViewSettingsTest, HidingCascadesThroughConditions) {
    group("top", nullptr);
    UExtCustomSettingsItem* a = add("A", "top");
    // The conditions form a chain: B needs A and C needs B, while D needs nothing.
    UExtCustomSettingsItem* b = add("B", "top", "A");
    UExtCustomSettingsItem* c = add("C", "top", "B");
    UExtCustomSettingsItem* d = add("D", "top");
    settings->rebuild();
    ASSERT_TRUE(shown(a) && shown(b) && shown(c) && shown(d));
    // Hiding A makes B's condition fail, which hides B and in turn C. D is outside the chain and
    // stays.
    settings->showItem(a, false);
    EXPECT_TRUE(a->isHidden() && b->isHidden() && c->isHidden());
    EXPECT_FALSE(d->isHidden());
    EXPECT_EQ(b->view, nullptr);
    EXPECT_EQ(settings->getItemValue("C")->getValue(), 0);
    EXPECT_FALSE(settings->getItemValue("B")->isEnabled()) << "its condition fails";
    settings->showItem(a, true);
    // Hidden items keep their place in the group: B is hidden and still has index 1, after A at 0.
    EXPECT_EQ(settings->getItemIndexInGroup(b), 1);
    EXPECT_TRUE(shown(a));
    // B's condition holds again, but it stays hidden until it is shown itself.
    EXPECT_FALSE(shown(b)) << "showing does not cascade";
}

TEST_F(UExtCustomViewSettingsTest, VisibleValuesPostShowItemAndVariants) {
    group("top", nullptr);
    UExtCustomSettingsItem* a = add("A", "top");
    UExtCustomSettingsItem* b = add("B", "top", "A");
    settings->rebuild();
    // The name is a fixed prefix followed by the item's name. The value is 1 while the item is
    // shown, and an unknown item gives null.
    auto* value = dynamic_cast<UValue*>(settings->getValue("customview.visible.A"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(settings->getValue("customview.visible.Z"), nullptr);
    // A condition is an item's name, and it holds while that item is shown.
    EXPECT_TRUE(settings->checkCondition("B"));
    value->setAndNotify(0);
    EXPECT_FALSE(a->isHidden()) << "posted, not done at once";
    // Delivering the posted message is what hides A, and B goes with it in the same dispatch.
    FMessenger::instance->dispatch();
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden()) << "the condition cascade";
    EXPECT_FALSE(settings->checkCondition("B"));
    // B's condition fails: a control setting its value changes nothing, and the next update
    // puts the value back.
    settings->getItemValue("B")->setAndNotify(1);
    FMessenger::instance->dispatch();
    EXPECT_TRUE(b->isHidden());
    settings->updateValues();
    EXPECT_EQ(settings->getItemValue("B")->getValue(), 0);
    // The message carries no arguments, so it must be refused with -1 and not read.
    FMessage missing("ShowItem");
    EXPECT_EQ(settings->notify(&missing), -1);
}

TEST_F(UExtCustomViewSettingsTest, VariantValuesSwitchVariants) {
    settings->addVariant(new UExtCustomSettingsItem("A", "Small", UCustomSettingsItem::kVariant));
    settings->addVariant(new UExtCustomSettingsItem("B", "Other", UCustomSettingsItem::kVariant));
    settings->rebuild();
    ASSERT_EQ(settings->getVariant(), 0);
    UValue* first = settings->getItemValue("A");
    UValue* second = settings->getItemValue("B");
    EXPECT_EQ(first->getValue(), 1);
    // The variant values act like radio buttons: switching off the current one is undone at once,
    // before any dispatch, so one variant stays selected.
    first->setAndNotify(0);
    EXPECT_EQ(first->getValue(), 1) << "the current variant's value is set back on";
    second->setAndNotify(1);
    // The switch to the second variant happens in this dispatch, which also turns the first value
    // off.
    FMessenger::instance->dispatch();
    EXPECT_EQ(settings->getVariant(), 1);
    EXPECT_EQ(first->getValue(), 0);
    // A width of 30 belongs to template B, so the host now shows the new variant's view.
    EXPECT_EQ(host->getFirstChild()->getWidth(), 30);
}

TEST_F(UExtCustomViewSettingsTest, AFloatingItemOpensInItsOwnWindowAndClosingItHidesTheItem) {
    auto* named = new UExtCustomViewSettings("Floating\\Test", "Floats");
    auto* floating = new UExtCustomSettingsItem("A", "Float A", UCustomSettingsItem::kFloating);
    named->addItem(floating);
    // The group is added after the item that needs a place in the tree; links are made by rebuild,
    // not while adding.
    named->addGroup(new UCustomSettingsGroup("top", nullptr, 0, 0));
    named->attachView(host, &recorder, nullptr);
    named->rebuild();
    ASSERT_TRUE(floating->view);
    EXPECT_FALSE(floating->isHidden());
    EXPECT_EQ(named->getItemValue("A")->getValue(), 1);
    ASSERT_TRUE(floating->view->isKindOf("UBaseView"));
    auto* base = static_cast<UBaseView*>(floating->view);
    // The state group joins the settings' name, the item's name and "Floating" with backslashes.
    // The backslash inside the name becomes a slash, or it would be read as one more level.
    EXPECT_STREQ(base->getStateGroup(), "Floating/Test\\A\\Floating") << "a backslash in a name stays one part";
    EXPECT_EQ(base->getWindowStyle(), 0xd2 | 0x2000);
    UWindow* window = floating->view->getWindow();
    ASSERT_TRUE(window);
    EXPECT_NE(window, host->getWindow());
    auto* controller = dynamic_cast<UFloatingItemController*>(base->getController());
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->checkCondition("isFloatingItem"));
    EXPECT_EQ(controller->getController("floating"), controller->getWindowController());
    // The notice is sent by hand ahead of the real close, so the checks below see what the
    // controller does while the window still exists.
    FMessage closing("Before Close");
    closing.setObject("Window", window, 0);
    controller->notify(&closing);
    EXPECT_EQ(floating->view, nullptr);
    EXPECT_TRUE(floating->isHidden());
    EXPECT_EQ(named->getItemValue("A")->getValue(), 0);
    // By now the item has dropped its view, so closing the window leaves no link behind. The
    // dispatch then delivers whatever was posted.
    window->close();
    FMessenger::instance->dispatch();
    named->clearViews();
    // This second settings object is not covered by the fixture's destructor, so the test detaches
    // and releases it itself.
    named->attachView(nullptr, nullptr, nullptr);
    named->release();
}

TEST_F(UExtCustomViewSettingsTest, TheWindowPositionIsStoredAndRestored) {
    auto* named = new UExtCustomViewSettings("Ext Position Test", "Positioned");
    named->addItem(new UExtCustomSettingsItem("A", "A"));
    named->attachView(host, &recorder, nullptr);
    UWindow* window = host->getWindow();
    window->setPosition(UPoint(140, 120));
    named->storeState();
    // The window is moved elsewhere, so a restoreState that did nothing would fail the comparison
    // below.
    window->setPosition(UPoint(300, 310));
    EXPECT_TRUE(named->restoreState());
    UPoint at;
    window->getPosition(at);
    EXPECT_EQ(at, UPoint(140, 120));
    named->attachView(nullptr, nullptr, nullptr);
    named->release();
}

// The virtual key of a named key ("F1").
uint8 keyNamed(const char* name) {
    // The key codes 1 to 255 are searched for the first with this name. Codes without a name give
    // null and are skipped, and 0 means not found, which the caller asserts against.
    for (int32 k = 1; k < 256; ++k)
        if (const char* each = UKeyCode::getKeyName(k); each && std::string(each) == name) return uint8(k);
    return 0;
}

TEST_F(UExtCustomViewSettingsTest, KeyCommandsAreRegisteredOnceAndInterpretTheirItems) {
    const UKeyCode f1(0, keyNamed("F1"), 0), f2(0, keyNamed("F2"), 0);
    ASSERT_TRUE(f1.virtualKey && f2.virtualKey && f1.virtualKey != f2.virtualKey);
    settings->setFlags(UCustomViewSettings::kExtended | UCustomViewSettings::kCommands);
    settings->category = "Test Views";
    group("top", nullptr);
    UExtCustomSettingsItem* a = add("A", "top");
    a->command = "Toggle A";
    a->shortcut = f1;
    // No item is called "NeverTrue", so B's condition fails throughout the test.
    UExtCustomSettingsItem* b = add("B", "top", "NeverTrue");
    b->command = "Toggle B";
    b->setHidden(true);
    // The command is registered three times, with F1, F2 and F1 again. A changed shortcut adds a
    // key and keeps the earlier one, and a known key is not added twice, which leaves F1 and F2 in
    // that order.
    settings->registerCommands();
    a->shortcut = f2;
    settings->registerCommands();
    a->shortcut = f1;
    settings->registerCommands();
    GCommand* command = GCommandManager::global().findCommand("Test Views", "Toggle A");
    ASSERT_TRUE(command);
    ASSERT_EQ(command->countKeys(), 2) << "F2 is bound beside F1, and F1 only once";
    EXPECT_EQ(command->getKey(0).virtualKey, f1.virtualKey);
    EXPECT_EQ(command->getKey(1).virtualKey, f2.virtualKey);
    settings->rebuild();

    auto ask = [&](const char* what, const char* actionCategory, const char* name) {
        auto* action = new GAction(actionCategory, name);
        FMessage message(what);
        message.setObject("Action", action, 0);
        const int32 answer = settings->notify(&message);
        // The action is released after notify has returned, as the message refers to it until
        // then.
        action->release();
        return answer;
    };
    // The category has to match as well as the name, so "Toggle A" under another category is not
    // accepted.
    EXPECT_EQ(ask("CanInterpret", "Other", "Toggle A"), 0);
    EXPECT_EQ(ask("CanInterpret", "Test Views", "Toggle A"), 1);
    EXPECT_EQ(ask("CanInterpret", "Test Views", "Nothing"), 0);
    // Interpreting the command toggles the item: the first call hides A and the second shows it
    // again.
    EXPECT_EQ(ask("Interpret", "Test Views", "Toggle A"), 1);
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(ask("Interpret", "Test Views", "Toggle A"), 1);
    EXPECT_FALSE(a->isHidden());
    EXPECT_EQ(ask("CanInterpret", "Test Views", "Toggle B"), 0) << "hidden, and its condition fails";
    // The command still counts as handled, with the answer 1, although the item cannot be shown.
    EXPECT_EQ(ask("Interpret", "Test Views", "Toggle B"), 1);
    EXPECT_TRUE(b->isHidden()) << "no change";
    FMessage bare("Interpret");
    EXPECT_EQ(settings->notify(&bare), -1);
    // The command manager is global and outlives this test, so the settings are removed as a
    // handler before the fixture releases them.
    GCommandManager::global().removeHandler(settings);
}

} // namespace
