/*
 * Tests the controls that put a preset list on screen: the option menu, the view with its store
 * and remove buttons, the menu made by a controller from a description, and the dialog that
 * organizes presets. The platform is simulated, so a menu choice or typed name must be queued
 * before the click that needs it, and the menus shown can be inspected afterwards. Clicks end as a
 * flat index in a UPresetListValue or as changes to the shared root list. Drawing is compared with
 * a stored image.
 */
#include "framework/ui/values/UPresetOptionMenu.h"

#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/UOrganizePresetsDialog.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetControllerHook.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UPresetView.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatMenus.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A root with A, B (read only) and, when asked, a sub-list X (c, d); every preset a text.
class PresetMenuTest : public ::testing::Test {
protected:
    // Menus, dialog scripts and the application scheme are global, so each test starts by
    // resetting them. The scheme must be in place before a view is built, because views take their
    // metrics from it.
    PresetMenuTest() {
        plat::resetMenus();
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
        auto* gray = new UGrayScheme;
        UScheme::setApplicationScheme(gray);
        gray->release();
        root.addPreset(new CmString("a"), "A", true, -1);
        root.addPreset(new CmString("b"), "B", false, -1);
    }
    // The order matters: views go first, then the window, and the schemes last, because views and
    // window draw with them.
    ~PresetMenuTest() override {
        for (UView* view : made)
            view->release();
        if (window) window->release();
        UCommonDialog::clearScript();
        plat::resetMenus();
        UScheme::releaseSchemes();
    }
    // Call this before the value is built. c and d get the flat indexes 2 and 3, behind A and B.
    void addSubList() {
        FPresetList* x = root.newSubList("X");
        x->addPreset(new CmString("c"), "c", true, -1);
        x->addPreset(new CmString("d"), "d", true, -1);
    }
    UPresetListValue* presets() {
        auto* value = new UPresetListValue(nullptr, &root, &storage);
        value->setImmediate(true);
        return value;
    }
    // Takes over the caller's reference: the menu keeps the value alive, and made keeps the menu
    // until the destructor. The value stays usable for the rest of the test.
    UPresetOptionMenu* menuOver(UPresetListValue* value) {
        auto* menu = new UPresetOptionMenu(URect(10, 10, 110, 30), 0x20, value);
        value->release();
        made.push_back(menu);
        return menu;
    }
    // The rows of the last menu shown, sub-menus as "X>" followed by their rows.
    static std::vector<std::string> shownRows() {
        std::vector<std::string> rows;
        if (plat::shownMenus().empty()) return rows;
        // A std::function, because the lambda has to call itself for sub-menus. The "<" row marks
        // the end of a sub-menu, so the flat list still shows which rows were nested.
        std::function<void(const plat::MenuSnapshot&)> walk = [&](const plat::MenuSnapshot& menu) {
            for (const auto& row : menu.rows) {
                if (row.separator) {
                    rows.push_back("~-~");
                } else if (row.submenu) {
                    rows.push_back(row.text + ">");
                    walk(*row.submenu);
                    rows.push_back("<");
                } else {
                    rows.push_back(row.text);
                }
            }
        };
        walk(plat::shownMenus().back().menu);
        return rows;
    }
    // A shown, painting window of the built-in colours.
    UWindow* showWindow(int32 w, int32 h) {
        // Replaces the constructor's plain scheme with one that has theme colours and fonts, so
        // call it before creating views. Call it once per test, since the destructor releases only
        // the window stored last.
        auto* gray = new UGrayScheme;
        gray->loadThemeColors();
        gray->loadThemeFonts();
        UScheme::setApplicationScheme(gray);
        gray->release();
        window = new NativeTestWindow(URect(0, 0, w, h), 0, "presets");
        window->createNativeWindow();
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        return window;
    }
    std::vector<uint8> render(int32& w, int32& h) {
        // Everything is marked dirty and painted at once, so the pixels read next are complete.
        // The reader fills in w and h with the size of the surface.
        window->invalidateAll();
        window->update(true);
        std::vector<uint8> bytes;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())),
                                bytes, w, h);
        return bytes;
    }

    // Saves a fixed text and accepts each load, because these tests look at names, indexes and
    // controls rather than at preset contents.
    struct NoStorage : IPresetStorage {
        CmObject* savePreset(CmObject*) override { return new CmString("stored"); }
        bool loadPreset(CmObject*, CmObject*) override { return true; }
    } storage;
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    FPresetList root{"Root"};
    std::vector<UView*> made;
    UWindow* window = nullptr;
};

TEST_F(PresetMenuTest, AFlatListShowsThePlainMenuWithHookCommandsAndNoEmptyEntry) {
    UPresetListValue* value = presets();
    auto* hook = new UPresetControllerHook(value);
    // The hook is added before the menu is built over the value, and the test's own reference is
    // dropped straight after.
    value->addHook(static_cast<IPresetValueHook*>(hook));
    hook->release();
    UPresetOptionMenu* menu = menuOver(value);
    EXPECT_TRUE(menu->isKindOf("UOptionMenu"));
    EXPECT_EQ(menu->getStyle() & UOptionMenu::kPopDown, UOptionMenu::kPopDown);
    // The click shows the menu, takes the queued choice and applies it before mouseDown returns,
    // so the choice has to be queued first.
    plat::pushMenuChoice("B");
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    const std::vector<std::string> rows = shownRows();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "A");
    EXPECT_EQ(rows[1], "B");
    EXPECT_EQ(rows[2], "~-~");
    EXPECT_EQ(rows[3], "Store Preset");
    // "-" is the text of the value when nothing is selected. It must not turn up as a row that can
    // be chosen.
    for (const std::string& row : rows)
        EXPECT_NE(row, "-");
    EXPECT_EQ(menu->getValue()->getValue(), 1);
}

TEST_F(PresetMenuTest, ASubListIsASubMenuAboveTheRootsPresetsAndSelectsTheFlatIndex) {
    addSubList();
    UPresetOptionMenu* menu = menuOver(presets());
    // The path names a row inside a sub-menu. Although X is shown above A and B, c selects index
    // 2, because numbering starts with the root's own presets.
    plat::pushMenuChoice("X/c");
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"X>", "c", "d", "<", "A", "B"}));
    // Below the control: its global bottom left.
    UPoint bottomLeft(0, 20);
    menu->localToGlobal(bottomLeft);
    EXPECT_EQ(plat::shownMenus().back().y, bottomLeft.y);
    EXPECT_EQ(menu->getValue()->getValue(), 2);
}

TEST_F(PresetMenuTest, ADoubleClickRenamesAWritablePresetAndOpensTheMenuOverAReadOnlyOne) {
    UPresetOptionMenu* menu = menuOver(presets());
    auto* value = static_cast<UPresetListValue*>(menu->getValue());
    // The controller keeps reporting a left double click, so both calls of mouseDown below count
    // as one.
    controller.setMouseButtons(UController::kLeftButton);
    controller.setClickCount(2);

    value->setValue(1);
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    EXPECT_TRUE(UCommonDialog::getQuestions().empty()) << "read-only: no rename";
    EXPECT_EQ(plat::shownMenus().size(), 1u);

    value->setValue(0);
    UCommonDialog::scriptAnswer(std::string("Renamed"));
    EXPECT_TRUE(menu->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(UCommonDialog::getQuestions().size(), 1u);
    // The count is still 1 from the click on the read-only preset, which shows that the rename
    // opened no second menu.
    EXPECT_EQ(plat::shownMenus().size(), 1u) << "no menu for the rename";
    EXPECT_STREQ(root.getPresetName(0), "Renamed");
}

TEST_F(PresetMenuTest, ViewSizesFollowTheSchemesMetrics) {
    // Metric 0 is fixed because the widths below are expected as plain numbers. Metrics 1 and 3
    // are read from the scheme, so the heights follow whatever values it supplies.
    UScheme::getApplicationScheme()->setMetric(0, 4);
    EXPECT_EQ(UPresetView::getPreferredWidth(true), 264);
    EXPECT_EQ(UPresetView::getPreferredWidth(false), 100);
    const int32 m1 = UScheme::getApplicationScheme()->getMetric(1), m3 = UScheme::getApplicationScheme()->getMetric(3);
    EXPECT_EQ(UPresetView::getPreferredHeight(true), m1 + 4 + 20);
    EXPECT_EQ(UPresetView::getPreferredHeight(false), m3 + 2 * m1 + 4 + 34);
}

TEST_F(PresetMenuTest, StoreAsksForANameAndRemoveAsksNothing) {
    UPresetListValue* value = presets();
    auto* view = new UPresetView(UPoint(0, 0), value, true);
    // The view holds the value from here on, so the plain pointer remains valid as long as the
    // view is in made.
    value->release();
    made.push_back(view);
    ASSERT_NE(view->getMenu(), nullptr);
    EXPECT_EQ(view->getValue(), value);
    // Checks that both bits are set and ignores other style bits of the menu.
    EXPECT_EQ(view->getMenu()->getStyle() & 0x10020, 0x10020);

    UCommonDialog::scriptAnswer(std::string("New"));
    // Setting the value of the button's control to 1 has the same effect as a press, without a
    // mouse event.
    static_cast<UControl*>(findControlByTag(view, UPresetView::kStoreTag))->getValue()->setAndNotify(1);
    ASSERT_EQ(UCommonDialog::getQuestions().size(), 1u);
    EXPECT_EQ(UCommonDialog::getQuestions()[0].title, "Type In Preset Name");
    ASSERT_EQ(root.getPresetCount(), 3);

    // Selects the preset stored just before, which is at index 2 behind A and B. The number of
    // questions then stays at 1, so removing asked for nothing.
    value->setValue(2);
    static_cast<UControl*>(findControlByTag(view, UPresetView::kRemoveTag))->getValue()->setAndNotify(1);
    EXPECT_EQ(UCommonDialog::getQuestions().size(), 1u);
    EXPECT_EQ(root.getPresetCount(), 2);
}

TEST_F(PresetMenuTest, WideAndNarrowViewsDrawTheirTitledGroupMenuAndButtons) {
    showWindow(300, 170);
    UPresetListValue* value = presets();
    value->setValue(0);
    auto* wide = new UPresetView(UPoint(4, 4), value, true);
    // Placed 4 below the lower edge of the wide view, so the two never overlap, whatever height
    // the scheme gives the first.
    auto* narrow = new UPresetView(UPoint(4, wide->getFrame().bottom + 4), value, false);
    value->release();
    // These views go to the window and not into made. Listing them there as well would release
    // them a second time.
    window->addView(wide);
    window->addView(narrow);
    const URect& menuRect = wide->getMenu()->getFrame();
    EXPECT_EQ(menuRect.getWidth(), 88);
    // The narrow menu fills the client width of the view's first child, less metric 0 on the left
    // and on the right.
    EXPECT_EQ(narrow->getMenu()->getFrame().getWidth(),
              narrow->getChild(0)->getClientRect().getWidth() - 2 * UScheme::getApplicationScheme()->getMetric(0));
    int32 w = 0, h = 0;
    const std::vector<uint8> bytes = render(w, h);
    // The last argument is the length of a row in bytes at four bytes per pixel: a surface 300
    // wide has rows of 1200.
    EXPECT_TRUE(golden::matchesGolden("preset-views", bytes.data(), w, h, w * 4));
}

TEST_F(PresetMenuTest, PresetControlIsAMenuWithTheDescriptionsStyle) {
    auto* presetController = new UPresetController(presets());
    // One row per description: the name asked for, an optional style, whether a view is expected,
    // and the exact style bits. The bits are compared only when no style is given, so the 0 in the
    // "bold" row is not used.
    struct Case {
        const char* name;
        const char* style;
        bool made;
        int32 styleBits;
    };
    // "preset list" names the value and not a control, so the controller makes no view for it.
    for (const Case& c : {Case{"preset control", nullptr, true, 1 | 0x10000}, Case{"preset control", "bold", true, 0},
                          Case{"preset list", nullptr, false, 0}}) {
        FControlNode node;
        CmArray attributes(0, 4);
        // The array owns the attributes added to it, so they are freed with it at the end of each
        // round.
        attributes.setOwnership(CmContainer::kOwning);
        FTagNode::setAttribute(attributes, "name", c.name);
        // The four numbers become the rectangle of the node, which the new menu must take over as
        // its frame.
        FTagNode::setAttribute(attributes, "size", "2,3,90,20");
        if (c.style) FTagNode::setAttribute(attributes, "style", c.style);
        node.readAttributes(attributes);
        node.setName(c.name);
        UView* view = presetController->createView(&node, nullptr);
        EXPECT_EQ(view != nullptr, c.made) << c.name;
        // Null must not reach made, because the destructor calls release on each entry.
        if (!view) continue;
        made.push_back(view);
        ASSERT_TRUE(view->isKindOf("UPresetOptionMenu"));
        auto* menu = static_cast<UPresetOptionMenu*>(view);
        EXPECT_EQ(menu->getValue(), presetController->getListValue());
        EXPECT_EQ(menu->getFrame(), node.getRect());
        if (!c.style)
            EXPECT_EQ(menu->getStyle(), c.styleBits);
        else
            EXPECT_EQ(menu->getStyle() & 0x10000, 0x10000);
    }
    presetController->release();
}

TEST_F(PresetMenuTest, OrganizingDeletesAndRenamesOnACopyUntilOk) {
    root.removeAll();
    for (const char* name : {"A", "B", "C", "D", "E"})
        root.addPreset(new CmString(name), name, true, -1);
    // An ASSERT returns only from the lambda, so a missing button is reported but does not end the
    // test by itself.
    auto press = [](UView* dialog, int32 tag) {
        auto* button = static_cast<UControl*>(findControlByTag(dialog, tag));
        ASSERT_NE(button, nullptr) << tag;
        button->getValue()->setAndNotify(1);
    };
    // Cancel has to run first: it leaves the five presets alone, so the OK round starts from the
    // same list. The other way round, the second dialog would find only three.
    for (const bool ok : {false, true}) {
        auto* dialog = new UOrganizePresetsDialog(&root);
        // The extra reference keeps the dialog readable after OK or Cancel has closed it. It is
        // given back once isClosed has been checked.
        dialog->addRef();
        EXPECT_STREQ(dialog->getName().str(), "Organize Presets");
        UStringList* list = dialog->getList();
        ASSERT_EQ(list->getCount(), 5);
        // Selecting a second row adds to the selection, so one press deletes B and D and leaves A,
        // C and E.
        list->selectRow(1);
        list->selectRow(3);
        press(dialog, UOrganizePresetsDialog::kDeleteTag);
        EXPECT_EQ(list->getCount(), 3);
        // Clears the selection so that the rename applies to row 0 alone.
        list->deselectAll();
        list->selectRow(0);
        UCommonDialog::scriptAnswer(std::string("First"));
        press(dialog, UOrganizePresetsDialog::kRenameTag);
        EXPECT_STREQ(list->getString(0).str(), "First");
        EXPECT_EQ(root.getPresetCount(), 5);
        EXPECT_STREQ(root.getPresetName(0), "A") << "the list changes only on OK";
        press(dialog, ok ? UOrganizePresetsDialog::kOkTag : UOrganizePresetsDialog::kCancelTag);
        EXPECT_TRUE(dialog->isClosed());
        dialog->release();
        if (!ok) {
            EXPECT_EQ(root.getPresetCount(), 5);
            continue;
        }
        // OK copies the edited list back: five presets less two make three, with the first one
        // renamed and the order kept.
        ASSERT_EQ(root.getPresetCount(), 3);
        EXPECT_STREQ(root.getPresetName(0), "First");
        EXPECT_STREQ(root.getPresetName(1), "C");
        EXPECT_STREQ(root.getPresetName(2), "E");
    }
}

} // namespace
