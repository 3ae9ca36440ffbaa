/*
 * Tests the settings behind a customisable view: building items from skin templates, hiding and
 * ordering them, storing that state, and the item menu with its commands. make() creates settings,
 * attach() ties them to the host view, and results are read back as short strings through order(),
 * frames() and describe(). Settings handed to attach() belong to the fixture, whose destructor
 * detaches and releases them. The skin description, the settings maker, the default pool and the
 * presets are shared by the process, so the tests that store state or add presets use settings
 * names of their own.
 */
#include "framework/ui/controls/UCustomViewSettings.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"

#include <string>

namespace {

// The widths 40, 30, 20, 10 and 120 all differ, so a frame tells which template it was built from.
constexpr const char* kTemplates = "<skin><templates>"
                                   "<template name=\"A\" size=\"0,0,40,20\"/>"
                                   "<template name=\"B\" size=\"0,0,30,20\"/>"
                                   "<template name=\"C\" size=\"0,0,20,10\"/>"
                                   "<template name=\"D\" size=\"0,0,10,20\"/>"
                                   "<template name=\"Wide\" size=\"0,0,120,30\"/>"
                                   "</templates></skin>";

// Settings "Mixer" of the items A to D (or those named), shown in a view of a shown window.
class UCustomViewSettingsTest : public ControlFixture {
protected:
    UCustomViewSettingsTest() {
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
        host = new UView(URect(0, 0, 200, 100));
        showInWindow(host, URect(100, 100, 300, 200));
    }
    ~UCustomViewSettingsTest() override {
        UIWizard::getInstance()->setCustomSettingsMaker(nullptr);
        // The member is null when a test has released its settings itself. Otherwise the item
        // views go first, then the link to the host, then the reference; the skin description is
        // dropped after the views made from it.
        if (settings) {
            settings->clearViews();
            settings->attachView(nullptr, nullptr, nullptr);
            settings->release();
        }
        UIWizard::getInstance()->setDescription(nullptr);
    }

    // Static, so that a settings maker without captures can call it too. Each letter of spec
    // becomes an item: "AB" gives A with the title "Title A" and B with "Title B".
    static UCustomViewSettings* make(const char* name, const std::string& spec = "ABCD") {
        auto* made = new UCustomViewSettings(name, "Mixer");
        for (char c : spec) {
            const std::string itemName(1, c);
            made->addItem(new UCustomSettingsItem(itemName.c_str(), ("Title " + itemName).c_str()));
        }
        return made;
    }
    // Takes over the caller's reference, which the destructor gives back. Tests that look at
    // frames call rebuild() afterwards.
    void attach(UCustomViewSettings* made) {
        settings = made;
        settings->attachView(host, &recorder, nullptr);
    }
    // Reads positions in settings order: "DAB-C" means D first and B hidden at position 2.
    std::string order() const {
        std::string out;
        for (int32 p = 0; p < settings->countItems(); ++p)
            out += std::string(settings->getItem(p)->name.str()) + (settings->getItem(p)->isHidden() ? "-" : "");
        return out;
    }
    // Gives left,top,right,bottom for the host's children, separated by spaces. An item without a
    // view leaves no entry, so the number of groups is also the number of built views.
    std::string frames() const {
        std::string out;
        for (UView* child = host->getFirstChild(); child; child = host->getNextChild(child)) {
            const URect& f = child->getFrame();
            out += (out.empty() ? "" : " ") + std::to_string(f.left) + "," + std::to_string(f.top) + "," +
                   std::to_string(f.right) + "," + std::to_string(f.bottom);
        }
        return out;
    }
    // The record stored for the named items with orders (INT32_MIN: no "Order") and hidden states.
    static FAttributes* record(std::initializer_list<std::tuple<const char*, int64, bool>> entries) {
        auto* out = new FAttributes;
        for (const auto& [itemName, order, hidden] : entries) {
            auto* entry = new FAttributes;
            // INT32_MIN is only a marker here, so it cannot be tested as an order. "Hidden" is
            // left out for shown items, just as storeState() leaves it out.
            if (order != INT32_MIN) entry->setInt("Order", order);
            if (hidden) entry->setInt("Hidden", 1);
            out->setAttributes(itemName, entry, 1);
        }
        return out;
    }

    ControlRecorder recorder;
    UView* host = nullptr;
    UCustomViewSettings* settings = nullptr;
};

TEST_F(UCustomViewSettingsTest, ItemsAreBuiltFromTemplatesInARowOrAColumn) {
    UCustomViewSettings* made = make("", "ABC");
    // No template is called Missing, so its alternative D is built. Nothing has neither and gets
    // no view, yet it stays an item, as the last check of order() shows.
    auto* alternative = new UCustomSettingsItem("Missing", "Alt");
    alternative->alternative = "D";
    made->addItem(alternative);
    made->addItem(new UCustomSettingsItem("Nothing", "No template, no alternative"));
    attach(made);
    settings->rebuild();
    // The widths add up from the left: C starts at 40 + 30 = 70 and D at 90. The heights stay
    // those of the templates.
    EXPECT_EQ(frames(), "0,0,40,20 40,0,70,20 70,0,90,10 90,0,100,20");
    // In a column the heights 20, 20, 10 and 20 add up instead, so D starts at 50.
    settings->setFlags(UCustomViewSettings::kVertical);
    settings->rebuild();
    EXPECT_EQ(frames(), "0,0,40,20 0,20,30,40 0,40,20,50 0,50,10,70");
    // showItem() brings the views up to date without a rebuild() here: with B gone, C moves from
    // 40 to 20 and D from 50 to 30.
    settings->showItem(settings->getItem(1), false);
    EXPECT_EQ(frames(), "0,0,40,20 0,20,20,30 0,30,10,50");
    EXPECT_EQ(order(), "AB-CMissingNothing");
}

TEST_F(UCustomViewSettingsTest, OnlyVariantsShowTheFirstVariant) {
    auto* made = new UCustomViewSettings("", "Variants");
    made->addVariant(new UCustomSettingsItem("Wide", "Wide", nullptr, UCustomSettingsItem::kVariant));
    made->addVariant(new UCustomSettingsItem("A", "Small", nullptr, UCustomSettingsItem::kVariant));
    attach(made);
    // With variants but no ordinary items, rebuild() selects variant 0 by itself.
    settings->rebuild();
    EXPECT_EQ(settings->getVariant(), 0);
    EXPECT_EQ(frames(), "0,0,120,30");
    // findItem() searches the variants as well as the items, and an unknown name gives nullptr.
    EXPECT_EQ(settings->findItem("A"), settings->getVariants().at(1));
    EXPECT_EQ(settings->findItem("Z"), nullptr);
}

TEST_F(UCustomViewSettingsTest, StoredRecordsApplyHiddenStatesAndOrderOnlyWhenWhole) {
    // Each letter in fixed names an item made fixed before the record is applied, and after is the
    // expected order(). Hidden states apply item by item, but the order is taken only if every
    // item has one and no two are equal. A fixed item ignores a stored hidden state and keeps its
    // place.
    const struct Case {
        const char* what;
        std::initializer_list<std::tuple<const char*, int64, bool>> stored;
        const char* fixed;
        const char* after;
    } cases[] = {
        {"a whole new order", {{"A", 3, false}, {"B", 2, true}, {"C", 1, false}, {"D", 0, false}}, "", "DCB-A"},
        {"a missing item", {{"A", 3, true}, {"B", 2, false}, {"C", 1, false}}, "", "A-BCD"},
        {"a missing order", {{"A", 3, true}, {"B", INT32_MIN, false}, {"C", 1, false}, {"D", 0, false}}, "", "A-BCD"},
        {"equal orders", {{"A", 1, false}, {"B", 1, false}, {"C", 0, false}, {"D", 2, true}}, "", "ABCD-"},
        {"-3 counts as 0", {{"A", 1, false}, {"B", -3, false}, {"C", 2, false}, {"D", 3, false}}, "", "BACD"},
        {"orders beyond the count", {{"A", 9, false}, {"B", 7, false}, {"C", 12, false}, {"D", 5, false}}, "", "DBAC"},
        {"orders near 2^31",
         {{"A", 2147483647, false}, {"B", 2147483646, false}, {"C", 0, false}, {"D", 1, false}},
         "",
         "CDBA"},
        {"a fixed item stored hidden",
         {{"A", 0, true}, {"B", 1, true}, {"C", 2, false}, {"D", 3, false}},
         "A",
         "AB-CD"},
        {"a fixed item moved", {{"A", 1, false}, {"B", 0, false}, {"C", 2, false}, {"D", 3, false}}, "A", "ABCD"},
        {"names that are no items",
         {{"X", 0, true}, {"A", 0, false}, {"B", 1, false}, {"C", 2, false}, {"D", 3, false}},
         "",
         "ABCD"},
    };
    // Orders are ranks, not positions: 9, 7, 12 and 5 sort to D, B, A, C. The equal orders 1, 1,
    // 0, 2 leave ABCD in place but still hide D. 2147483647 is the largest signed 32-bit value, so
    // adding 1 to it in 32 bits would overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UCustomViewSettings* made = make("");
        for (const char* f = c.fixed; *f; ++f)
            made->findItem(std::string(1, *f).c_str())->flags |= UCustomSettingsItem::kFixed;
        // The records hold no "Variant", so the -1 expected below shows that applying one ends the
        // variant.
        made->setVariant(1);
        FAttributes* stored = record(c.stored);
        EXPECT_TRUE(made->applyState(stored));
        // Lent to the member because order() reads it. It is set back to null before the release,
        // or the destructor would release the same object again.
        settings = made;
        EXPECT_EQ(order(), c.after);
        EXPECT_EQ(made->getVariant(), -1);
        settings = nullptr;
        stored->release();
        made->release();
    }
}

TEST_F(UCustomViewSettingsTest, TheSetupRecordHoldsHiddenOrderAndVariant) {
    attach(make("Mixer Test Settings"));
    settings->addVariant(new UCustomSettingsItem("Wide", "Wide", nullptr, UCustomSettingsItem::kVariant));
    settings->getItem(1)->setHidden(true);
    // D goes in front of A, which makes the order D, A, B, C. That is why D is stored with 0 and B
    // with 2.
    CmLinkedList moved;
    moved.add(settings->getItem(3));
    settings->moveItemsBefore(settings->getItem(0), moved);
    settings->setVariant(0);
    settings->storeState();
    auto* stored = static_cast<FAttributes*>(
        FDefaultPool::getGlobal()->getObject("Mixer Test Settings", "Setup", "FAttributes", 0));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getInt("Variant"), 0);
    ASSERT_TRUE(stored->getAttributes("D"));
    EXPECT_EQ(stored->getAttributes("D")->getInt("Order"), 0);
    EXPECT_EQ(stored->getAttributes("B")->getInt("Order"), 2);
    EXPECT_TRUE(stored->getAttributes("B")->contains("Hidden"));
    EXPECT_FALSE(stored->getAttributes("A")->contains("Hidden"));

    // Settings of the same name find the stored record in the pool. No variant was added to these,
    // yet they take the index 0 from the record.
    UCustomViewSettings* fresh = make("Mixer Test Settings");
    EXPECT_TRUE(fresh->restoreState());
    // The new settings take the old ones' place, so order() reads the restored items and the
    // destructor releases them.
    settings->release();
    settings = fresh;
    EXPECT_EQ(order(), "DAB-C");
    EXPECT_EQ(settings->getVariant(), 0);
    // A preset holds no variant, and loading it ends the variant.
    CmObject* preset = settings->savePreset(nullptr);
    EXPECT_FALSE(static_cast<FAttributes*>(preset)->contains("Variant"));
    EXPECT_TRUE(settings->loadPreset(nullptr, preset));
    EXPECT_EQ(settings->getVariant(), -1);
    // An object of another class than the preset is refused; the settings themselves serve as one
    // here.
    EXPECT_FALSE(settings->loadPreset(nullptr, settings));
    preset->release();
    auto* unnamed = new UCustomViewSettings;
    EXPECT_FALSE(unnamed->restoreState());
    unnamed->release();
}

// Writes a menu as text to compare: title, ":" and tag, then "*" if checked and "~" if disabled,
// with "-" for a separator. "Title C:3*~" is thus a checked, disabled entry with tag 3.
std::string describe(UMenu* menu) {
    std::string out;
    for (int32 i = 0; i < menu->countItems(); ++i) {
        UMenuItem* item = menu->getItem(i);
        if (!out.empty()) out += " | ";
        if (item->isSeparator()) {
            out += "-";
            continue;
        }
        out += std::string(item->getTitle() ? item->getTitle() : "") + ":" + std::to_string(item->getTag()) +
               (item->isChecked() ? "*" : "") + (item->isEnabled() ? "" : "~");
    }
    return out;
}

TEST_F(UCustomViewSettingsTest, TheItemMenuListsItemsVariantsPresetsAndSetup) {
    attach(make("Menu Test Settings", "ABC"));
    // The fixed item A is not listed, but tags come from settings positions, not menu rows:
    // position 1 gives B the tag 2. C is disabled because its condition does not hold, and Show
    // All because no item is hidden.
    settings->getItem(0)->flags |= UCustomSettingsItem::kFixed;
    settings->getItem(2)->condition = "NoSuchCondition";
    UMenu* menu = settings->buildItemMenu();
    EXPECT_EQ(describe(menu), "Title B:2* | Title C:3*~ | - | Show All:1001~ | Default:2001");
    menu->release();

    settings->addVariant(new UCustomSettingsItem("Wide", "Wide", nullptr, UCustomSettingsItem::kVariant));
    settings->setVariant(0);
    FPresetList* presets = FPresetPool::getGlobal().getPresetList("Menu Test Settings", 0, nullptr);
    ASSERT_TRUE(presets);
    // More presets than the menu takes. Their tags follow Default's 2001, so P0 has 2002 and P20
    // has 2002 + 20 = 2022, and Setup gets the next one, 2023.
    for (int32 i = 0; i < 25; ++i)
        presets->addPreset(settings->savePreset(nullptr), ("P" + std::to_string(i)).c_str(), true, -1);
    // The Setup entry depends on this template: the menu built above, before the template was
    // added, has none.
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><templates><template name=\"CustomViewSetup\" size=\"0,0,10,10\"/></templates></skin>"));
    menu = settings->buildItemMenu();
    const std::string text = describe(menu);
    EXPECT_NE(text.find("Title B:2 |"), std::string::npos) << "no check marks while a variant is shown";
    EXPECT_NE(text.find("Show All:1001 |"), std::string::npos) << "enabled while a variant is shown";
    EXPECT_NE(text.find("- | Wide:1002* | - | P0:2002"), std::string::npos);
    EXPECT_NE(text.find("P20:2022 | - | Setup...:2023"), std::string::npos) << "the first 21 presets";
    EXPECT_EQ(text.find("P21"), std::string::npos);
    menu->release();
    // The list belongs to the global pool, so its presets would otherwise remain for later tests.
    presets->removeAll();
}

TEST_F(UCustomViewSettingsTest, MenuCommandsPresetsAndDefault) {
    attach(make("Command Test Settings"));
    // The Default command gets fresh settings of the same name from here. D is hidden in them, so
    // their state differs from what make() alone gives and from the state the test has reached by
    // then.
    UIWizard::getInstance()->setCustomSettingsMaker([](const char* name) -> UCustomViewSettings* {
        if (std::string(name) != "Command Test Settings") return nullptr;
        UCustomViewSettings* fresh = make(name);
        fresh->getItem(3)->setHidden(true);
        return fresh;
    });
    settings->addVariant(new UCustomSettingsItem("Wide", "Wide", nullptr, UCustomSettingsItem::kVariant));
    // No menu is needed, because the command is chosen by the entry's tag alone.
    auto choose = [&](int32 tag) {
        UCommandMenuItem entry("x", tag);
        settings->handleMenuSelection(&entry);
    };
    settings->rebuild();
    // Tag 2 is position 1, which is B. Without its 30 pixels C starts at 40 and D at 60.
    choose(2);
    EXPECT_EQ(order(), "AB-CD");
    EXPECT_EQ(frames(), "0,0,40,20 40,0,60,10 60,0,70,20");
    choose(1002);
    EXPECT_EQ(settings->getVariant(), 0);
    EXPECT_EQ(frames(), "0,0,120,30");
    // 1002 is variant 0, so 1009 would be variant 7. There is one variant, and the current choice
    // stays.
    choose(1009);
    EXPECT_EQ(settings->getVariant(), 0) << "no such variant";
    // Show All does two things here: it ends the variant and shows B again.
    choose(1001);
    EXPECT_EQ(settings->getVariant(), -1);
    EXPECT_EQ(order(), "ABCD");
    CmLinkedList moved;
    moved.add(settings->getItem(0));
    settings->moveItemsAfter(settings->getItem(3), moved);
    EXPECT_EQ(order(), "BCDA");
    FPresetList* presets = FPresetPool::getGlobal().getPresetList("Command Test Settings", 0, nullptr);
    // The record puts A back in front and hides it, so the "A-BCD" below can only come from both
    // its orders and its hidden state.
    presets->addPreset(record({{"A", 0, true}, {"B", 1, false}, {"C", 2, false}, {"D", 3, false}}), "First", true, -1);
    choose(2002);
    EXPECT_EQ(order(), "A-BCD");
    choose(2010);
    choose(5000);
    EXPECT_EQ(order(), "A-BCD") << "tags beyond the presets and the menu do nothing";
    // A variant is shown again first, so that Default has to end it as well as restore order and
    // hidden states.
    choose(1002);
    choose(2001);
    EXPECT_EQ(order(), "ABCD-") << "the skin's order and hidden states";
    EXPECT_EQ(settings->getVariant(), -1);
    EXPECT_EQ(frames(), "0,0,40,20 40,0,70,20 70,0,90,10");
    presets->removeAll();
}

} // namespace
