/*
 * Tests the view that displays customisable settings: when it builds its content, which menu a
 * right click opens, and how its size follows its items. The tests attach the view to a real
 * window and queue a menu choice before clicking, so that the menu is answered without a user.
 * They then read the result from the settings and the view sizes. Plain settings open their own
 * item menu on a right click, while the extended ones add a submenu to a context menu passed in a
 * message.
 */
#include "framework/ui/controls/UCustomView.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenus.h"

#include <string>

namespace {

constexpr const char* kTemplates = "<skin><templates>"
                                   "<template name=\"A\" size=\"0,0,40,20\"/>"
                                   "<template name=\"B\" size=\"0,0,30,20\"/>"
                                   "</templates></skin>";

class UCustomViewTest : public ControlFixture {
protected:
    UCustomViewTest() {
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
        // Queued choices and the list of shown menus are global, so leftovers from another test
        // could answer or be counted in this one.
        plat::clearShownMenus();
        plat::clearMenuChoices();
    }
    ~UCustomViewTest() override {
        plat::clearMenuChoices();
        UIWizard::getInstance()->setDescription(nullptr);
    }
    static UCustomViewSettings* plain(uint16 flags = 0) {
        auto* made = new UCustomViewSettings("", "Plain");
        made->setFlags(flags);
        made->addItem(new UCustomSettingsItem("A", "Item A"));
        made->addItem(new UCustomSettingsItem("B", "Item B"));
        return made;
    }
    bool rightClick(UView* view, const UPoint& at, int32 modifiers = 0) {
        // Buttons and modifiers are set on the global controller, as mouseDown() takes only the
        // point. Both are put back to 0 afterwards, so that later events do not inherit them.
        UController* controller = UController::getController();
        controller->setMouseButtons(4);
        controller->setModifiers(modifiers);
        const bool handled = view->mouseDown(at);
        controller->setMouseButtons(0);
        controller->setModifiers(0);
        return handled;
    }
    ControlRecorder recorder;
};

TEST_F(UCustomViewTest, ContentIsBuiltAtTheFirstAttachment) {
    auto* view = new UCustomView(plain(), &recorder, URect(0, 0, 200, 60));
    EXPECT_EQ(view->countChildren(), 0) << "not before it is attached";
    EXPECT_TRUE(view->getFlags() & UView::kOwnRightClick);
    showInWindow(view);
    EXPECT_EQ(view->countChildren(), 2);
    // The link goes both ways: the view holds the settings, and the settings know the view they
    // are shown in.
    EXPECT_EQ(view->getSettings()->getView(), view);
    FMessage aware("UExpandViewAware");
    EXPECT_EQ(view->notify(&aware), 1);
}

TEST_F(UCustomViewTest, RightClicksPopTheItemMenuOfTheInnermostView) {
    auto* outer = new UCustomView(plain(), &recorder, URect(0, 0, 200, 100));
    showInWindow(outer);
    auto* inner = new UCustomView(plain(), &recorder, URect(100, 50, 200, 100));
    // Added after the outer view is in its window, so the inner view is attached at once and has
    // its items before the first click.
    outer->addView(inner);
    // The outer view lays its children out: the inner one is where its layouter put it.
    const URect at = inner->getFrame();
    plat::pushMenuChoice("Item B");
    // The outer view starts at 0,0, so the inner view's frame serves directly as a position in it.
    // 5 to the right of the left edge lies inside the inner view, 5 to the left lies outside it.
    EXPECT_TRUE(rightClick(outer, UPoint(at.left + 5, at.top + 5)));
    EXPECT_TRUE(inner->getSettings()->getItem(1)->isHidden()) << "the inner view's menu toggled its item";
    EXPECT_FALSE(outer->getSettings()->getItem(1)->isHidden());
    plat::pushMenuChoice("Item A");
    EXPECT_TRUE(rightClick(outer, UPoint(at.left - 5, at.top + 5)));
    EXPECT_TRUE(outer->getSettings()->getItem(0)->isHidden());
    // With Option and Command the click is an ordinary one: no menu.
    const size_t shown = plat::shownMenus().size();
    // No choice is queued for this click, and the count of shown menus must stay the same.
    rightClick(outer, UPoint(at.left - 5, at.top + 5), 6);
    EXPECT_EQ(plat::shownMenus().size(), shown);
}

TEST_F(UCustomViewTest, ExtendedSettingsAddTheirMenuToTheContextMenu) {
    auto* settings = new UExtCustomViewSettings("", "Extended");
    settings->addItem(new UExtCustomSettingsItem("A", "Item A"));
    auto* view = new UCustomView(settings, &recorder, URect(0, 0, 200, 60));
    showInWindow(view);
    EXPECT_FALSE(view->getFlags() & UView::kOwnRightClick);
    auto* menu = new UContextMenu("Context", view);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", menu, 0);
    // The answer is 2 when the view has added its menu. With kNoMenu it is 0, and the count stays
    // at the 1 entry added here.
    EXPECT_EQ(view->notify(&message), 2);
    EXPECT_EQ(menu->getItemCount(), 1);
    settings->setFlags(settings->getFlags() | UCustomViewSettings::kNoMenu);
    EXPECT_EQ(view->notify(&message), 0) << "nomenu";
    EXPECT_EQ(menu->getItemCount(), 1);
    menu->release();
}

// A customisable view placed in a page of a window, as an editor page holds one: the items come
// and go through the item menu of the context menu, the view follows its group and the page and
// its window keep their sizes.
TEST_F(UCustomViewTest, ShowingAndHidingGroupedItemsResizesTheViewNotItsWindow) {
    auto* settings = new UExtCustomViewSettings("", "Extended");
    // The vertical group stacks A (40x20) and B (30x20): the wider one gives 40 and the heights 20
    // + 20, hence the 40x40 expected below.
    settings->addGroup(new UCustomSettingsGroup("g", nullptr, UCustomSettingsGroup::kVertical, UView::kAttachMask));
    for (const char* name : {"A", "B"}) {
        auto* item = new UExtCustomSettingsItem(name, name[0] == 'A' ? "Item A" : "Item B");
        item->groupName = "g";
        settings->addItem(item);
    }
    // The controller leaves the context menu to the views.
    recorder.answer = 0;
    auto* page = new UView(URect(0, 0, 300, 200));
    UDocWindow* window = showInWindow(page, URect(100, 100, 400, 300));
    // The frame starts out at 140x100, so the 40x40 checked below shows that the view was resized
    // to its content.
    auto* view = new UCustomView(settings, &recorder, URect(10, 10, 150, 110));
    page->addView(view);
    UView* group = view->getFirstChild();
    ASSERT_TRUE(group && group->isKindOf("UCustomGroupView"));
    auto size = [](const UView* v) { return std::to_string(v->getWidth()) + "x" + std::to_string(v->getHeight()); };
    EXPECT_EQ(size(group), "40x40");
    EXPECT_EQ(size(view), "40x40") << "the view takes the size of its content";
    // A right click on the view, as the window system delivers it.
    auto choose = [&](const char* path) {
        // The choice is a path, the submenu's title and then the entry's, because the item menu
        // hangs inside the context menu.
        plat::pushMenuChoice(path);
        // 2,2 lies inside the view at each of the clicks below, since at least one item 20 high is
        // still shown when the click comes. localToGlobal() converts the point in place.
        UPoint global(2, 2);
        view->localToGlobal(global);
        // Unlike rightClick(), this click enters at the window and has to find its way to the
        // view.
        toWindow(window, plat::inject::mouseDown(global.x, global.y, 2));
        toWindow(window, plat::inject::mouseUp(global.x, global.y, 2));
        pass();
    };
    choose("Customize View/Item A");
    EXPECT_TRUE(settings->getItem(0)->isHidden());
    // Hiding A keeps the group view, so the pointer fetched earlier is still used. Height falls
    // from 40 to 20.
    EXPECT_EQ(group->getHeight(), 20) << "the group holds B alone";
    EXPECT_EQ(size(view), size(group));
    EXPECT_EQ(view->getFrame().left, 10);
    EXPECT_EQ(size(page), "300x200");
    EXPECT_EQ(size(window), "300x200");
    choose("Customize View/Show All");
    // Fetched again, so that the checks do not rely on the group view from before Show All.
    group = view->getFirstChild();
    ASSERT_TRUE(group);
    EXPECT_FALSE(settings->getItem(0)->isHidden());
    EXPECT_EQ(size(group), "40x40");
    EXPECT_EQ(size(view), "40x40");
    EXPECT_EQ(size(window), "300x200");
    // Content without limits does not make the window any size.
    choose("Customize View/Item A");
    // With both items hidden the group view stays but has no children, and the window must still
    // keep its size.
    choose("Customize View/Item B");
    EXPECT_EQ(view->getFirstChild()->countChildren(), 0);
    EXPECT_EQ(size(window), "300x200");
}

} // namespace
