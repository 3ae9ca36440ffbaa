/*
 * Drives the setup dialog's controller against real settings and checks that its buttons, its two
 * lists and the settings agree. The fixture builds five items, has the controller create a list
 * for visible and a list for hidden items, and puts both in a window. Most tests select rows,
 * press a button by setting a named value, then read the outcome from the settings through order()
 * and from the row counts. The last test instead opens the dialog through its menu command and
 * looks at it from inside the modal loop.
 */
#include "framework/ui/controls/UCustomSettingsDlgController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UMatrixView.h"

#include <string>

namespace {

// Settings A to E (C hidden when asked) and the setup dialog's two lists, shown in a window.
class UCustomSettingsDlgControllerTest : public ControlFixture {
protected:
    UCustomSettingsDlgControllerTest() {
        settings = new UCustomViewSettings("Setup Dialog Test", "Setup");
        for (const char* name : {"A", "B", "C", "D", "E"})
            settings->addItem(new UCustomSettingsItem(name, name));
        dialog = new UCustomSettingsDlgController(UCustomViewSettings::kSetupTemplate, settings);
        auto* panel = new UView(URect(0, 0, 200, 200));
        // The first letter tells the lists apart: visibleItems takes 0 to 100 from the top and
        // hiddenItems 100 to 200, so they do not overlap in the panel.
        for (const char* name : {"visibleItems", "hiddenItems"}) {
            FViewNode node;
            node.setName(name);
            node.setRect(URect(0, name[0] == 'v' ? 0 : 100, 100, name[0] == 'v' ? 100 : 200));
            UView* list = dialog->createView(&node, nullptr);
            // The ASSERT macros of gtest cannot be used in a constructor, so a null list is
            // reported here and then skipped.
            EXPECT_TRUE(list);
            if (list) panel->addView(list);
        }
        showInWindow(panel, URect(100, 100, 300, 300));
    }
    ~UCustomSettingsDlgControllerTest() override {
        // The fixture gives back its own references, the controller's first because it was built
        // on the settings.
        dialog->release();
        settings->release();
    }
    // Item names in settings order, a hidden one followed by "-": with A and C hidden it gives
    // "A-BC-DE".
    std::string order() const {
        std::string out;
        for (int32 p = 0; p < settings->countItems(); ++p)
            out += std::string(settings->getItem(p)->name.str()) + (settings->getItem(p)->isHidden() ? "-" : "");
        return out;
    }
    // Rows here count the listed items, not settings positions: once A is hidden, row 0 is B.
    UMatrixView* visible() const { return dialog->getVisibleList()->getMatrixView(); }
    UMatrixView* hidden() const { return dialog->getHiddenList()->getMatrixView(); }
    void select(UMatrixView* list, std::initializer_list<int32> rows) {
        // Cleared first, so that rows still selected after an earlier button press do not join the
        // new choice.
        list->deselectAll();
        for (int32 row : rows)
            list->selectRow(row);
    }
    // Stands in for a click on the button: the value becomes 1 and its listeners are told. The
    // name must be one the controller has a value for, as the result is used directly.
    void press(const char* name) { static_cast<UValue*>(dialog->getValue(name))->setAndNotify(1); }

    UCustomViewSettings* settings = nullptr;
    UCustomSettingsDlgController* dialog = nullptr;
};

TEST_F(UCustomSettingsDlgControllerTest, MovingSelectedRowsUpAndDownKeepsTheirOrder) {
    ASSERT_EQ(visible()->getRowCount(), 5);
    select(visible(), {1, 3});
    // B and D are gathered in front of A, the row before the first selected one. Moving them one
    // place each would give BADCE instead.
    press("moveUp");
    EXPECT_EQ(order(), "BDACE");
    EXPECT_TRUE(visible()->isRowSelected(0) && visible()->isRowSelected(1));
    press("moveUp");
    EXPECT_EQ(order(), "BDACE") << "the first row selected: nothing";
    // B and D now stand in rows 0 and 1 and the row after them is A, so BDACE becomes ABDCE.
    select(visible(), {0, 1});
    press("moveDown");
    EXPECT_EQ(order(), "ABDCE") << "one place down, past A";
    EXPECT_TRUE(visible()->isRowSelected(1) && visible()->isRowSelected(2));
}

TEST_F(UCustomSettingsDlgControllerTest, MovingDownPassesTheNextRow) {
    select(visible(), {1, 3});
    // The last selected row is D and the next one E, so both rows are gathered behind E. A, C and
    // E close up to rows 0 to 2, which leaves 3 and 4 for B and D.
    press("moveDown");
    EXPECT_EQ(order(), "ACEBD");
    EXPECT_TRUE(visible()->isRowSelected(3) && visible()->isRowSelected(4));
    press("moveDown");
    EXPECT_EQ(order(), "ACEBD") << "the last row selected: nothing";
}

TEST_F(UCustomSettingsDlgControllerTest, HidingSeveralRowsAtOnceAndShowingThemBack) {
    // Set so that the -1 checked below shows that hiding items ends the variant.
    settings->setVariant(0);
    select(visible(), {0, 2, 4});
    press("hideItems");
    EXPECT_EQ(order(), "A-BC-DE-");
    EXPECT_EQ(settings->getVariant(), -1);
    EXPECT_EQ(visible()->getRowCount(), 2);
    EXPECT_EQ(hidden()->getRowCount(), 3);
    // The hidden list holds A, C and E, so its row 1 is C, which sits at position 2 in the
    // settings.
    select(hidden(), {1});
    press("showItems");
    EXPECT_EQ(order(), "A-BCDE-");
    // Fixed items are listed nowhere.
    settings->getItem(1)->flags |= UCustomSettingsItem::kFixed;
    // Writing the flag on the item does not go through the controller, hence the explicit refresh.
    // B, C and D are not hidden, and B drops out as fixed, which leaves 2 rows.
    dialog->getVisibleList()->refresh(false);
    EXPECT_EQ(visible()->getRowCount(), 2);
}

TEST_F(UCustomSettingsDlgControllerTest, APresetLoadedRefreshesBothListsAndDisabledRowsAreGray) {
    // The saved preset is edited before it is loaded back, so the lists can change only through
    // loadPreset: A and B become hidden, C, D and E stay visible.
    FAttributes* stored = static_cast<FAttributes*>(settings->savePreset(nullptr));
    stored->getAttributes("A")->setInt("Hidden", 1);
    stored->getAttributes("B")->setInt("Hidden", 1);
    ASSERT_TRUE(dialog->getController("Preset"));
    EXPECT_EQ(dialog->getController("Other"), nullptr);
    EXPECT_TRUE(settings->loadPreset(nullptr, stored));
    stored->release();
    EXPECT_EQ(visible()->getRowCount(), 3);
    EXPECT_EQ(hidden()->getRowCount(), 2);

    // Item 2 is C, and with A and B hidden it is row 0 of the visible list, the cell drawn below.
    settings->getItem(2)->condition = "NeverHolds";
    // Draws that cell in the given font colour and returns the first fully opaque pixel that is
    // neither black nor white, or 0xFFFFFFFF if there is none. Pure black pixels are passed over,
    // so text left black is not taken for a hit.
    auto colourOf = [&](uint32 fontColor) {
        UDIBitmap* bitmap = paintBitmap(60, 16, [&](UDrawPort& port) {
            UFont font = scheme->getFont(0);
            font.setColor(UColor(fontColor));
            port.setFont(font);
            URect cell(0, 0, 60, 16);
            dialog->getVisibleList()->drawCell(&port, cell, 0, 0);
        });
        uint32 found = 0xFFFFFFFF;
        // The break below leaves the inner loop only; the test on found ends this one.
        for (int32 y = 0; y < 16 && found == 0xFFFFFFFF; ++y)
            for (int32 x = 0; x < 60; ++x) {
                const uint8* p = bitmap->getBuffer() + y * bitmap->getRowBytes() + x * 4;
                if (p[0] == 255 && (p[1] | p[2] | p[3]) != 0 && !(p[1] == 255 && p[2] == 255 && p[3] == 255)) {
                    // Bytes 1 to 3 go from high to low: 0, 0, 255 gives 0x0000FF.
                    found = uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
                    break;
                }
            }
        bitmap->release();
        return found;
    };
    EXPECT_EQ(colourOf(0x000000), UColor(UCustomItemsDef::kDisabledColor).getRGB()) << "Gray 50 for black";
    EXPECT_EQ(colourOf(0x0000FF), 0x0000FFu) << "another colour is kept";
}

TEST_F(UCustomSettingsDlgControllerTest, TheMenuRunsTheSetupDialogFromItsTemplate) {
    UIWizard::getInstance()->setDescription(new UIDescription);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><templates><template name=\"CustomViewSetup\" size=\"0,0,200,120\">"
        "<view name=\"visibleItems\" size=\"0,0,90,100\"/><view name=\"hiddenItems\" size=\"100,0,190,100\"/>"
        "</template></templates></skin>"));
    std::string title;
    // Stays -1 if the hook finds no modal window and becomes -2 if the window has no matrix view,
    // so a failure tells the two apart.
    int32 rows = -1;
    // Runs inside the dialog's modal loop, the time at which its window can be inspected. It also
    // ends the loop, since there is no user to close the dialog.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (UWindow* shown = UDesktop::getDesktop()->getFrontModalWindow()) {
            title = shown->getName().str();
            CmArray lists(0, 10);
            shown->collectViews("UMatrixView", &lists, true);
            rows = lists.getCount() > 0 ? static_cast<UMatrixView*>(lists.at(0))->getRowCount() : -2;
        }
        plat::quitAppModalLoop(window);
    });
    UCommandMenuItem setup("Setup...", UCustomViewSettings::kSetupTag);
    settings->handleMenuSelection(&setup);
    // The hook holds title and rows by reference, so it is removed before they go out of scope.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(title, "Setup...");
    EXPECT_EQ(rows, 5);
    UIWizard::getInstance()->setDescription(nullptr);
}

} // namespace
