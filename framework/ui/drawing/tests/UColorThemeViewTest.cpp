/*
 * Drives the theme editor without a user: the list of items, its colour and name dialogs, the
 * preset row, and the panel that hosts them. The first fixture shows an editor view on a theme of
 * its own, and edit calls the list's definition directly, as a click on a cell would. Dialogs are
 * answered by scripted replies or by a hook run inside the modal loop, so neither waits for input.
 * The panel fixture works on the shared manager, where closing is partly posted and needs a
 * dispatch by the messenger before it can be seen. Input state, scripts, schemes and the manager
 * are shared by the whole process, which is why the fixtures reset or release what they touch.
 */
#include "framework/ui/drawing/UColorThemeView.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "framework/ui/drawing/UColorThemePanel.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UPresetView.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/UColorCell.h"
#include "framework/ui/windows/UColorSelector.h"
#include "framework/ui/windows/UColorSelectorDialog.h"
#include "framework/ui/values/USpecialValues.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the theme manager tells its dependents.
struct DependentSpy : IColorThemeDependent {
    // Registration lasts exactly as long as the object, so a local spy cannot be called after its
    // scope ends.
    DependentSpy() { UColorThemeManager::get().addDependent(this, 0); }
    ~DependentSpy() override { UColorThemeManager::get().removeDependent(this); }
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override { calls.push_back({theme, item}); }
    // Bare pointers, compared by identity; the spy owns neither the theme nor the item.
    std::vector<std::pair<UColorTheme*, UColorThemeItem*>> calls;
};

class UColorThemeViewTest : public ::testing::Test {
protected:
    // Clears input and dialog scripts that an earlier test may have left. The two items become
    // rows 0 and 1 of the list, and row 2 is the one for adding.
    UColorThemeViewTest() {
        plat::resetInput();
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
        theme.findItem("accent", true)->setColor(1.f, 0.f, 0.f);
        theme.findItem("shade", true)->setColor(0.f, 0.5f, 1.f);
    }
    ~UColorThemeViewTest() override {
        // The view refers to the theme member, so the window must go here in the destructor body,
        // before the members are destroyed.
        if (window) window->release();
        UCommonDialog::clearScript();
        plat::setModalLoopHook(nullptr);
        // The built-in scheme was for these renders only.
        UScheme::releaseSchemes();
    }
    // A shown, painting window of the built-in colours holding the editor view.
    UColorThemeView* make(int32 w = 160, int32 h = 120) {
        auto* gray = new UGrayScheme;
        gray->loadThemeColors();
        gray->loadThemeFonts();
        UScheme::setApplicationScheme(gray);
        // The application scheme holds its own reference by now, so the one from new is given
        // back.
        gray->release();
        window = new NativeTestWindow(URect(0, 0, w, h), 0, "themes");
        window->createNativeWindow();
        window->setFlag(UView::kShown, true);
        window->setDrawingSuspended(false);
        view = new UColorThemeView(URect(0, 0, w, h), &theme);
        // The window takes over the view; the fixture's pointer is valid just as long as the
        // window lives.
        window->addView(view);
        return view;
    }
    UMatrixView* list() const { return view->getMatrixView(); }
    UThemeMatrixDef* def() const { return view->getDefinition(); }
    // Column 0 is the swatch and column 1 the name. The rectangle may stay empty because the
    // editing is done in dialogs.
    bool edit(int32 column, int32 row) {
        URect cell;
        return def()->editCell(cell, column, row, false);
    }
    // Invalidates everything first, so the pixels read back come from one complete repaint. The
    // width and height are those of the surface, with four bytes to a pixel.
    std::vector<uint8> render(int32& w, int32& h) {
        window->invalidateAll();
        window->update(true);
        std::vector<uint8> bytes;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())),
                                bytes, w, h);
        return bytes;
    }

    // Declared first, so the fake time is in place before the controller is built and is removed
    // after it.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UColorTheme theme{"editor test"};
    // Null until make has run, and set back to null by a test that releases the window itself.
    UWindow* window = nullptr;
    UColorThemeView* view = nullptr;
};

TEST_F(UColorThemeViewTest, ListDrawsSwatchesNamesTheAddRowAndThePresetRow) {
    make(300, 140);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(view->getChild(0), list()) << "the list is the first child";
    EXPECT_EQ(list()->getFrame(), URect(0, 0, 300, 140 - UColorThemeView::kPresetAreaHeight));
    EXPECT_EQ(list()->getAttachment(), uint32(UView::kAttachMask));
    EXPECT_EQ(list()->getColumnCount(), 2);
    // Two items and the row for adding.
    EXPECT_EQ(list()->getRowCount(), 3);
    EXPECT_EQ(def()->getTheme(), &theme);

    int32 w = 0, h = 0;
    const std::vector<uint8> bytes = render(w, h);
    EXPECT_TRUE(golden::matchesGolden("theme-list", bytes.data(), w, h, w * 4));
    // Probes: the middle of each swatch shows its item's colour (A,R,G,B); the add row has none.
    auto middle = [&](int32 column, int32 row) {
        URect cell;
        list()->getCellRect(column, row, cell);
        UPoint p(cell.left + cell.getWidth() / 2, cell.top + cell.getHeight() / 2);
        // The cell rectangle is in the list client's coordinates, while the pixels cover the whole
        // window.
        list()->getClient()->localToWindow(p);
        return &bytes[size_t((p.y * w + p.x) * 4)];
    };
    struct Probe {
        int32 row;
        uint8 r, g, b;
    };
    // The green of 0.5 is drawn as 127. Row 2 has no item, so the white background shows there.
    for (const Probe& probe : {Probe{0, 255, 0, 0}, Probe{1, 0, 127, 255}, Probe{2, 255, 255, 255}}) {
        const uint8* px = middle(0, probe.row);
        EXPECT_NEAR(px[1], probe.r, 8) << probe.row;
        EXPECT_NEAR(px[2], probe.g, 8) << probe.row;
        EXPECT_NEAR(px[3], probe.b, 8) << probe.row;
    }
}

TEST_F(UColorThemeViewTest, UnderTheListThePresetRowOfTheThemesPresets) {
    make(400, 240);
    auto* row = dynamic_cast<UPresetView*>(view->getChild(1));
    ASSERT_NE(row, nullptr);
    // Metric 0 of the scheme is the margin between the list area and the preset row.
    const int32 m = schemeOrStandard(view)->getMetric(0);
    EXPECT_EQ(row->getFrame().left, 0);
    EXPECT_EQ(row->getFrame().top, 240 - UColorThemeView::kPresetAreaHeight + m);
    EXPECT_EQ(row->getFrame().getWidth(), UPresetView::getPreferredWidth(true));
    EXPECT_EQ(row->getAttachment(), uint32(UView::kAttachBottom));
    UPresetListValue* presets = row->getValue();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->getPresetList(), UColorThemeManager::getPresetList(theme));
    ASSERT_NE(presets->getPresetList(), nullptr);
    // The list's id is the theme's name followed by "ColorTheme", which gives each theme name its
    // own presets.
    EXPECT_STREQ(presets->getPresetList()->getId().str(), "editor testColorTheme");

    // Store asks for the preset's name; Cancel stores nothing.
    UView* store = findControlByTag(row, UPresetView::kStoreTag);
    ASSERT_NE(store, nullptr);
    EXPECT_STREQ(store->getName().str(), "Store");
    EXPECT_NE(findControlByTag(row, UPresetView::kRemoveTag), nullptr);
    const int32 before = presets->getPresetList()->getPresetCount();
    // An answer without a value plays Cancel.
    UCommonDialog::scriptAnswer(std::nullopt);
    static_cast<UControl*>(store)->getValue()->setAndNotify(1);
    // The recorded question proves that the button did ask, so the unchanged count is due to
    // Cancel and not to a press that went nowhere.
    EXPECT_EQ(UCommonDialog::getQuestions().size(), 1u);
    EXPECT_EQ(presets->getPresetList()->getPresetCount(), before);
}

TEST_F(UColorThemeViewTest, AppliedChangesSetTheRowCountFromTheListsTheme) {
    make();
    theme.findItem("third", true);
    // Adding an item to the theme does not reach the list; its rows are counted again when the
    // theme is applied.
    EXPECT_EQ(list()->getRowCount(), 3);
    UColorThemeManager::get().applyTheme(&theme, nullptr);
    EXPECT_EQ(list()->getRowCount(), 4);
    // Another theme applied does not give its item count to this list.
    UColorTheme other("other");
    UColorThemeManager::get().applyTheme(&other, nullptr);
    // The other theme has no items, so taking its count would have left a single row.
    EXPECT_EQ(list()->getRowCount(), 4);
    // Destroyed, the view is no longer told.
    window->release();
    // Keeps the fixture's destructor from releasing the window a second time.
    window = nullptr;
    UColorThemeManager::get().applyTheme(&theme, nullptr);
}

TEST_F(UColorThemeViewTest, TheColourDialogAppliesEachColourAndCancelRestores) {
    make();
    DependentSpy spy;
    UColorThemeItem* accent = theme.getItem(0);
    // Each run of the dialog plays the steps on it, once.
    auto onDialog = [](std::function<void(UColorSelectorDialog&)> steps) {
        // The modal loop may call the hook more than once, so done, kept in the lambda's own copy,
        // limits the steps to the first call.
        plat::setModalLoopHook([steps, done = false](plat::WindowRef window) mutable {
            auto* dialog = dynamic_cast<UColorSelectorDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
            if (!done && dialog) steps(*dialog);
            done = true;
            // Ends the loop when no dialog is in front or when the steps left it open; otherwise
            // the test would hang.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
        });
    };
    auto press = [](UColorSelectorDialog& d, int32 tag) {
        // The OK button is reached as the dialog's default button, the others by their tag.
        auto* button = static_cast<UControl*>(tag == UColorSelectorDialog::kTagOK ? d.getDefaultButton()
                                                                                  : findControlByTag(&d, tag));
        if (button) button->getValue()->setAndNotify(1);
    };
    uint32 opened = 0;
    onDialog([&](UColorSelectorDialog& d) {
        opened = d.getPreview()->getColor().getRGB();
        // Setting the text and reporting the change are two separate calls, and together they
        // stand for a colour entered by the user.
        d.getColorValue()->fromString("#336699");
        d.getColorValue()->notifyController();
        press(d, UColorSelectorDialog::kTagApply);
        // The second press repeats the same colour and must not cause another application. With
        // the green confirmed by OK, that makes two calls in all.
        press(d, UColorSelectorDialog::kTagApply);
        d.getColorValue()->fromString("#00FF00");
        d.getColorValue()->notifyController();
        press(d, UColorSelectorDialog::kTagOK);
    });
    EXPECT_TRUE(edit(0, 0));
    EXPECT_EQ(opened, 0xFF0000u) << "the dialog starts at the item's colour";
    EXPECT_FLOAT_EQ(accent->getRed(), 0.f);
    EXPECT_FLOAT_EQ(accent->getGreen(), 1.f);
    EXPECT_FLOAT_EQ(accent->getBlue(), 0.f);
    // One application per distinct colour applied, each with the item.
    ASSERT_EQ(spy.calls.size(), 2u);
    EXPECT_EQ(spy.calls[0], std::make_pair(&theme, accent));
    EXPECT_EQ(spy.calls[1], std::make_pair(&theme, accent));
    EXPECT_EQ(def()->getEditingItem(), nullptr) << "forgotten after the run";

    // Applied, then cancelled: the item and the applied theme come back.
    spy.calls.clear();
    // The item is green from the first run, so green is the colour that Cancel has to bring back
    // after the gray was applied.
    onDialog([&](UColorSelectorDialog& d) {
        d.getColorValue()->fromString("#808080");
        d.getColorValue()->notifyController();
        press(d, UColorSelectorDialog::kTagApply);
        press(d, UColorSelectorDialog::kTagCancel);
    });
    edit(0, 0);
    EXPECT_FLOAT_EQ(accent->getGreen(), 1.f) << "Cancel brings the colour back";
    EXPECT_FLOAT_EQ(accent->getRed(), 0.f);
    ASSERT_EQ(spy.calls.size(), 2u) << "applied, then restored";
    EXPECT_EQ(spy.calls[1], std::make_pair(&theme, accent));
    // Removes the hook, whose steps refer to locals of this test.
    plat::setModalLoopHook(nullptr);

    // Without a run, reports of other objects change nothing.
    UColorSelector stray;
    stray.setColor(UColor(uint32(0x123456)));
    // No item is being edited at this point, so the report has nothing to act on and the accent
    // stays green.
    def()->update(&stray, kChanged);
    EXPECT_FLOAT_EQ(accent->getGreen(), 1.f);
    // The add row's swatch and rows past it start nothing.
    spy.calls.clear();
    int32 runs = 0;
    // Counts the dialogs and ends each at once, so an unexpected one fails the check below instead
    // of blocking the test.
    plat::setModalLoopHook([&runs](plat::WindowRef window) {
        ++runs;
        plat::quitAppModalLoop(window);
    });
    // The result true means the click was dealt with, not that a dialog was opened.
    EXPECT_TRUE(edit(0, 2));
    EXPECT_TRUE(edit(1, 7));
    EXPECT_TRUE(edit(1, -1));
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_TRUE(UCommonDialog::getQuestions().empty());
}

TEST_F(UColorThemeViewTest, RenamingRemovingAndAddingItems) {
    make();
    // The reply must be queued before edit, because the dialog takes it while edit is running.
    UCommonDialog::scriptAnswer(std::string("renamed"));
    edit(1, 1);
    EXPECT_STREQ(theme.getItem(1)->getName(), "renamed");
    auto questions = UCommonDialog::getQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Rename Item");
    EXPECT_EQ(questions[0].label, "Name:");
    // The old name is offered for editing, whereas adding an item starts from an empty text.
    EXPECT_EQ(questions[0].initial, "shade");

    UCommonDialog::scriptAnswer(std::nullopt);
    edit(1, 1);
    EXPECT_STREQ(theme.getItem(1)->getName(), "renamed") << "Cancel changes nothing";

    // An empty name removes the item. "accent" goes from row 0, "renamed" moves up to index 0, and
    // the list is left with 1 + 1 = 2 rows.
    UCommonDialog::scriptAnswer(std::string(""));
    edit(1, 0);
    ASSERT_EQ(theme.getItemCount(), 1);
    EXPECT_STREQ(theme.getItem(0)->getName(), "renamed");
    EXPECT_EQ(list()->getRowCount(), 2);

    UCommonDialog::clearQuestions();
    UCommonDialog::scriptAnswer(std::string("scheme.listback"));
    // With one item left, row 1 is now the row for adding.
    edit(1, 1);
    ASSERT_EQ(theme.getItemCount(), 2);
    EXPECT_STREQ(theme.getItem(1)->getName(), "scheme.listback");
    UColor black;
    EXPECT_TRUE(theme.getColor(black, "scheme.listback"));
    // A new item starts out black.
    EXPECT_EQ(black, UColor(uint16(0), uint16(0), uint16(0)));
    EXPECT_EQ(list()->getRowCount(), 3);
    questions = UCommonDialog::getQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Add Item");
    EXPECT_EQ(questions[0].initial, "");
    // An existing name adds nothing; an empty one and Cancel neither.
    for (std::optional<std::string> answer :
         {std::optional<std::string>("renamed"), std::optional<std::string>(""), std::optional<std::string>()}) {
        UCommonDialog::scriptAnswer(answer);
        // Row 2 remains the row for adding on each pass, since none of the answers adds an item.
        edit(1, 2);
    }
    EXPECT_EQ(theme.getItemCount(), 2);
}

TEST(UThemeMatrixDef, IdentityAndCopies) {
    UColorTheme theme("t");
    UThemeMatrixDef def(&theme);
    EXPECT_STREQ(def.getClassName(), "UThemeMatrixDef");
    EXPECT_TRUE(def.isTypeOf("UThemeMatrixDef"));
    // isTypeOf accepts the exact class alone, while isKindOf also accepts its base classes.
    EXPECT_FALSE(def.isTypeOf("UMatrixDef"));
    for (const char* name : {"UThemeMatrixDef", "UMatrixDef", "CmObject"})
        EXPECT_TRUE(def.isKindOf(name)) << name;
    CmObject* copy = def.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isTypeOf("UThemeMatrixDef"));
    // The copy points to the same theme but does not take over an edit in progress.
    EXPECT_EQ(static_cast<UThemeMatrixDef*>(copy)->getTheme(), &theme);
    EXPECT_EQ(static_cast<UThemeMatrixDef*>(copy)->getEditingItem(), nullptr);
    copy->release();
    // Without a theme every cell is left alone.
    UThemeMatrixDef empty;
    URect cell;
    EXPECT_TRUE(empty.drawCell(nullptr, cell, 0, 0));
    EXPECT_TRUE(empty.editCell(cell, 0, 0, false));
}

// --- the panel ---

class UColorThemePanelTest : public ::testing::Test {
protected:
    UColorThemePanelTest() {
        plat::resetInput();
        // The next idle time is static and may stem from a test that ran under another clock.
        UController::setNextIdleTime(0);
    }
    ~UColorThemePanelTest() override {
        // Ends when no panel is found any more, so close has to take the window out of the
        // desktop's search at once.
        while (UWindow* open = panel())
            open->close();
        // Delivers what is still queued while the controller and the handler exist; the messenger
        // may be null.
        if (FMessenger::instance) FMessenger::instance->dispatch();
    }
    // Finds the panel by its class name and gives null when none is open.
    static UWindow* panel() { return UDesktop::getDesktop()->findWindowByModel("UColorThemePanel", nullptr); }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
};

TEST_F(UColorThemePanelTest, ConstructionLaysOutTheCurrentThemesListAndTheCloseButton) {
    auto* made = new UColorThemePanel;
    UScheme* scheme = schemeOrStandard(made);
    ASSERT_NE(scheme, nullptr);
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2);
    EXPECT_STREQ(made->getName().str(), "Color Theme");
    EXPECT_EQ(made->getFrame().getWidth(), 400);
    EXPECT_EQ(made->getFrame().getHeight(), 300);
    // 400 by 300 is both the initial and the smallest size; the upper bounds are the largest
    // 32-bit integer, so growth is practically unlimited.
    EXPECT_EQ(made->getSizeLimits(), URect(400, 300, 0x7FFFFFFF, 0x7FFFFFFF));
    UColorThemeView* themes = made->getThemeView();
    ASSERT_NE(themes, nullptr);
    // Below the view there is room for the button's height m1 and a margin m0 on both sides of it.
    // The button's bottom edge is then 300 - m1 - 2 * m0 + m0 + m1 = 300 - m0.
    const URect viewRect(m0, m0, 400 - m0, 300 - m1 - 2 * m0);
    EXPECT_EQ(themes->getFrame(), viewRect);
    EXPECT_EQ(themes->getAttachment(), uint32(UView::kAttachMask));
    EXPECT_EQ(themes->getDefinition()->getTheme(), UColorThemeManager::get().getCurrentTheme());
    auto* close = dynamic_cast<UControl*>(made->getChild(1));
    ASSERT_NE(close, nullptr);
    EXPECT_STREQ(close->getName().str(), "Close");
    EXPECT_EQ(close->getFrame(),
              URect(viewRect.right - m2, viewRect.bottom + m0, viewRect.right, viewRect.bottom + m0 + m1));
    // The button keeps to the lower right corner while the view, attached on all sides, takes up
    // the change in size.
    EXPECT_EQ(close->getAttachment(), uint32(UView::kAttachRight | UView::kAttachBottom));
    EXPECT_EQ(close->getTag(), 0);

    // Identity; copies are refused.
    EXPECT_TRUE(made->isTypeOf("UColorThemePanel"));
    EXPECT_FALSE(made->isTypeOf("UPanel"));
    for (const char* name : {"UColorThemePanel", "UPanel", "UWindow", "UView", "CmObject"})
        EXPECT_TRUE(made->isKindOf(name)) << name;
    EXPECT_EQ(made->clone(), nullptr);
    EXPECT_STREQ(themes->getClassName(), "UColorThemeView");
    EXPECT_TRUE(themes->isKindOf("UView"));
    EXPECT_EQ(themes->clone(), nullptr);
    made->release();
}

TEST_F(UColorThemePanelTest, OpenedOnceThenBroughtForwardAndClosedByCloseSkinChangeAndThemeSelection) {
    UColorThemeManager& manager = UColorThemeManager::get();
    EXPECT_EQ(panel(), nullptr);
    FMessage select("MenuSelect");
    // This is the message sent by the theme menu, so the panel is opened here the way a menu
    // choice does it.
    select.setInt("Tag", UColorThemeManager::kEditThemeTag);
    EXPECT_EQ(manager.notify(&select), 1);
    UWindow* first = panel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isShown());
    manager.openPanel();
    EXPECT_EQ(panel(), first) << "one panel, brought forward";

    // The Close button posts the close.
    auto* close = dynamic_cast<UControl*>(first->getChild(1));
    ASSERT_NE(close, nullptr);
    close->getValue()->setAndNotify(1);
    EXPECT_EQ(panel(), first) << "posted, not at once";
    // After this the panel is gone, so first and close must not be used again.
    FMessenger::instance->dispatch();
    EXPECT_EQ(panel(), nullptr);

    // A skin change closes it the same way.
    manager.openPanel();
    ASSERT_NE(panel(), nullptr);
    UIWizard::getInstance()->notifySkinChanged();
    FMessenger::instance->dispatch();
    EXPECT_EQ(panel(), nullptr);

    // Selecting a theme closes it at once.
    manager.openPanel();
    ASSERT_NE(panel(), nullptr);
    // Copies the name before the selection changes, so that the shared manager can be put back on
    // the same theme at the end.
    const FTypes::String previous(manager.getCurrentTheme()->getName());
    manager.selectTheme("panel test theme");
    EXPECT_EQ(panel(), nullptr);
    manager.selectTheme(previous.str());
}

TEST_F(UColorThemePanelTest, ThemeMenuAndItsMessages) {
    UColorThemeManager& manager = UColorThemeManager::get();
    UMenu* menu = manager.makeThemeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->getTitle(), "Color Theme");
    ASSERT_GE(menu->countItems(), 1);
    auto* edit = dynamic_cast<UCommandMenuItem*>(menu->getItem(0));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->getTitle(), "Edit Theme...");
    EXPECT_EQ(edit->getTag(), 10000);
    // The menu was made for the caller, who has to release it.
    menu->release();

    FMessage other("Other");
    // 0 means not handled, which also covers a null message.
    EXPECT_EQ(manager.notify(&other), 0);
    EXPECT_EQ(manager.notify(nullptr), 0);
    for (int32 tag : {-1, 0, 12345}) {
        FMessage select("MenuSelect");
        select.setInt("Tag", tag);
        // The result tells that the message was recognised, not that its tag was: unknown tags
        // also give 1, and the check after the loop shows that they open no panel.
        EXPECT_EQ(manager.notify(&select), 1) << tag;
    }
    EXPECT_EQ(panel(), nullptr);
}

} // namespace
