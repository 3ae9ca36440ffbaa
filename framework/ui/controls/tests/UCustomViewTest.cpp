#include "framework/ui/controls/UCustomView.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"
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
    EXPECT_EQ(view->getSettings()->getView(), view);
    FMessage aware("UExpandViewAware");
    EXPECT_EQ(view->notify(&aware), 1);
}

TEST_F(UCustomViewTest, RightClicksPopTheItemMenuOfTheInnermostView) {
    auto* outer = new UCustomView(plain(), &recorder, URect(0, 0, 200, 100));
    showInWindow(outer);
    auto* inner = new UCustomView(plain(), &recorder, URect(100, 50, 200, 100));
    outer->addView(inner);
    // The outer view lays its children out: the inner one is where its layouter put it.
    const URect at = inner->getFrame();
    plat::pushMenuChoice("Item B");
    EXPECT_TRUE(rightClick(outer, UPoint(at.left + 5, at.top + 5)));
    EXPECT_TRUE(inner->getSettings()->getItem(1)->isHidden()) << "the inner view's menu toggled its item";
    EXPECT_FALSE(outer->getSettings()->getItem(1)->isHidden());
    plat::pushMenuChoice("Item A");
    EXPECT_TRUE(rightClick(outer, UPoint(at.left - 5, at.top + 5)));
    EXPECT_TRUE(outer->getSettings()->getItem(0)->isHidden());
    // With Option and Command the click is an ordinary one: no menu.
    const size_t shown = plat::shownMenus().size();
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
    EXPECT_EQ(view->notify(&message), 2);
    EXPECT_EQ(menu->getItemCount(), 1);
    settings->setFlags(settings->getFlags() | UCustomViewSettings::kNoMenu);
    EXPECT_EQ(view->notify(&message), 0) << "nomenu";
    EXPECT_EQ(menu->getItemCount(), 1);
    menu->release();
}

} // namespace
