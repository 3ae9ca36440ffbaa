/*
 * Checks how a set of named layouts switches the settings shown by a view. The maker installed by
 * the fixture turns an entry's name into settings, and the name of the chosen entry is kept in the
 * global default pool. The test shows a view on the layouts, switches with menu messages, and
 * follows the settings, a value proxy, the stored state and the context menu through the changes.
 * The maker and the skin description are shared by the process, so the destructor takes them back.
 */
#include "framework/ui/controls/UCustomViewLayouts.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValueProxy.h"

#include <string>

namespace {

constexpr const char* kTemplates = "<skin><templates>"
                                   "<template name=\"A\" size=\"0,0,40,20\"/>"
                                   "<template name=\"B\" size=\"0,0,30,20\"/>"
                                   "</templates></skin>";

// Layouts "Layout Test" of a small entry (A) and a large one (A and B), the large one default.
class UCustomViewLayoutsTest : public ControlFixture {
protected:
    UCustomViewLayoutsTest() {
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
        // Settings are made by entry name, and a name that is not one of the two gives nullptr.
        // Item B exists in the large entry alone, which is what the proxy checks below depend on.
        UIWizard::getInstance()->setCustomSettingsMaker([](const char* name) -> UCustomViewSettings* {
            const std::string entry(name);
            if (entry != "Layout Test Small" && entry != "Layout Test Large") return nullptr;
            auto* made = new UExtCustomViewSettings(name, name);
            made->addItem(new UExtCustomSettingsItem("A", "A"));
            if (entry == "Layout Test Large") made->addItem(new UExtCustomSettingsItem("B", "B"));
            return made;
        });
        // The pool is global and may hold a layout name from an earlier test, so the key is
        // written before the layouts are created.
        FDefaultPool::getGlobal()->setString("Layout Test", "Layout", "");
        layouts = new UCustomViewLayouts("Layout Test");
        layouts->addLayout(new UCustomLayoutItem("Layout Test Small", "Small"));
        // Added second but marked as default, so the test can tell the default entry from the
        // first one.
        layouts->addLayout(new UCustomLayoutItem("Layout Test Large", "Large", UCustomLayoutItem::kDefault));
    }
    ~UCustomViewLayoutsTest() override {
        UIWizard::getInstance()->setCustomSettingsMaker(nullptr);
        UIWizard::getInstance()->setDescription(nullptr);
    }
    UCustomViewLayouts* layouts = nullptr;
    ControlRecorder recorder;
};

TEST_F(UCustomViewLayoutsTest, SwitchingStoresTheOldStateAndProxiesFollowTheItem) {
    // The test's own reference. It keeps layouts usable after the view has been released and is
    // given back in the last line.
    layouts->addRef();
    auto* view = new UExtCustomView(layouts, &recorder, URect(0, 0, 200, 60));
    UDocWindow* window = showInWindow(view);
    ASSERT_TRUE(view->getSettings());
    EXPECT_STREQ(view->getSettings()->getName().str(), "Layout Test Large") << "the default entry";
    EXPECT_EQ(view->countChildren(), 2);

    UMenu* menu = layouts->buildMenu();
    ASSERT_EQ(menu->countItems(), 2);
    EXPECT_FALSE(menu->getItem(0)->isChecked());
    EXPECT_TRUE(menu->getItem(1)->isChecked());
    menu->release();

    FMessage choose("MenuSelect");
    // The tag is the entry's index in the order of the addLayout calls: 0 is Small, 1 is Large.
    choose.setInt("Tag", 0);
    EXPECT_EQ(layouts->notify(&choose), 1);
    EXPECT_STREQ(view->getSettings()->getName().str(), "Layout Test Small");
    EXPECT_TRUE(FDefaultPool::getGlobal()->getObject("Layout Test Large", "Setup", "FAttributes", 0))
        << "the old settings stored their state first";

    // The small layout is shown now, so the proxy for B exists without a target, while Z is in
    // neither layout and gets no proxy. Asking again returns the same object, so whoever holds it
    // can keep it across a switch.
    auto* proxy = dynamic_cast<UValueProxy*>(layouts->getValue("customview.visible.B"));
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->getTarget(), nullptr) << "B is declared only by the other layout";
    EXPECT_EQ(layouts->getValue("customview.visible.Z"), nullptr);
    EXPECT_EQ(layouts->getValue("customview.visible.B"), proxy);
    choose.setInt("Tag", 1);
    layouts->notify(&choose);
    auto* large = static_cast<UExtCustomViewSettings*>(view->getSettings());
    EXPECT_EQ(proxy->getTarget(), large->getItemValue("B")) << "the proxy follows the item";
    UCustomViewSettings* before = view->getSettings();
    layouts->selectLayout(layouts->findLayout("Layout Test Large"));
    EXPECT_EQ(view->getSettings(), before) << "the layout shown: nothing changes";

    auto* context = new UContextMenu("Context", view);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", context, 0);
    EXPECT_EQ(view->notify(&message), 2);
    EXPECT_EQ(context->getItemCount(), 2) << "the Layout menu and the item menu";
    context->release();

    // The view leaves the window before its reference is released. The chosen name is then still
    // found in the pool.
    window->removeView(view);
    view->release();
    EXPECT_STREQ(FDefaultPool::getGlobal()->getString("Layout Test", "Layout"), "Layout Test Large");
    layouts->release();
}

} // namespace
