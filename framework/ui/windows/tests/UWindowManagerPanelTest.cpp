/*
 * Drives the window manager's panel, the definition behind its name lists and the naming dialog,
 * with the shared UWindowManager as their data. The fixture fills that instance with the layouts
 * "One" and "Two" and the workspace "Desk", and the rows and names in the tests refer to these.
 * Most tests send update() a tagged value, as a control would. The renaming test takes the longer
 * path, from a native edit field through the edit's value to the definition and the layout.
 */
#include "framework/ui/windows/UWindowManagerPanel.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/UNewLayoutDialog.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatClock.h"
#include "platform/PlatEditField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a text edit shows: the field's text while it edits.
std::string textOf(const UTextDisplay* display) {
    FString text;
    display->getText(text);
    // A null text becomes an empty one, because building a std::string from a null pointer is
    // undefined.
    return text.str() ? text.str() : "";
}

class UWindowManagerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = UWindowManager::instance();
        // The order fixes the indices used later: "One" is row 0 and "Two" is row 1.
        for (const char* name : {"One", "Two"}) {
            auto* layout = new UWindowLayout;
            layout->setName(name);
            manager->getLayouts().add(layout);
        }
        auto* workspace = new UWindowLayout;
        workspace->setName("Desk");
        workspace->setWorkspace(true);
        manager->getWorkspaces().add(workspace);
    }
    void TearDown() override {
        // The window goes first, while the layouts shown by its list still exist. It is null in
        // tests that never call makeList().
        if (window) window->release();
        manager->getLayouts().removeAll();
        manager->getWorkspaces().removeAll();
        // Comes last, so that changes made by the test or by the lines above do not leave the
        // shared manager marked as modified for the next one.
        manager->clearDirty();
    }
    // A list of the manager's layouts (or workspaces) in a window with a native window.
    UMatrixView* makeList(UWindowManagerDef* def) {
        // Kept in the fixture so that TearDown() can release it. One call per test: a second would
        // overwrite the pointer to the first window.
        window = new NativeTestWindow(URect(0, 0, 200, 100), 0, "list");
        window->createNativeWindow();
        window->setFlag(UView::kShown, true);
        auto* columns = new UColumnList(2);
        columns->addColumn(25, "#", 15, 0);
        columns->addColumn(185, "Name", 50, 0);
        // The view receives the definition, and the caller does not release it afterwards.
        auto* list = new UMatrixView(URect(0, 0, 200, 100), 0, def, columns, 16, 0);
        window->addView(list);
        list->setRowCount(def->getRowCount());
        return list;
    }
    static UStringValue* editValue(UMatrixView* list) {
        auto* edit = dynamic_cast<UTextEdit*>(list->getEditControl());
        // Null when nothing is being edited, and also when the edit control or its value is of
        // another type; dynamic_cast passes a null through.
        return edit ? dynamic_cast<UStringValue*>(edit->getValue()) : nullptr;
    }

    // Declared first so that the fake time is in place before the controller and handler are
    // built, and is taken away after they are destroyed.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UWindowManager* manager = nullptr;
    UWindow* window = nullptr;
};

TEST_F(UWindowManagerPanelTest, TheLayoutsTitleFollowsTheProjectLayoutsValue) {
    const struct {
        int32 projectLayouts;
        const char* title;
    } rows[] = {{1, "Workspace Presets (in Project)"}, {0, "Workspace Presets (Global)"}};
    for (const auto& row : rows) {
        auto* panel = new UWindowManagerPanel;
        // Set before the label arrives, because the title is chosen from this value when
        // viewCreated() meets the label.
        panel->getValues().setTagValue(UWindowManagerPanel::kProjectLayouts, row.projectLayouts);
        // One view has the right type and the wrong name, the next the right name and the wrong
        // type. Both must be passed over, so the panel has to check type and name together.
        auto* other = new ULabel(URect(0, 0, 80, 16), "otherTitle", 0);
        auto* notALabel = new UView(URect(0, 0, 80, 16), "layoutsTitle");
        auto* label = new ULabel(URect(0, 0, 80, 16), "layoutsTitle", 0);
        EXPECT_EQ(panel->viewCreated(other, nullptr), other);
        EXPECT_EQ(panel->viewCreated(notALabel, nullptr), notALabel);
        EXPECT_EQ(panel->getLayoutsTitle(), nullptr);
        EXPECT_EQ(panel->viewCreated(label, nullptr), label);
        EXPECT_EQ(panel->getLayoutsTitle(), label);
        // A label's text is its name.
        EXPECT_STREQ(label->getName().str(), row.title);
        EXPECT_STREQ(other->getName().str(), "otherTitle");
        // These views were never put into a window, so the test releases them itself. The casts
        // give the braced list a single element type, which the loop needs.
        for (UView* view : {static_cast<UView*>(other), notALabel, static_cast<UView*>(label)})
            view->release();
        panel->release();
    }
}

TEST_F(UWindowManagerPanelTest, TheRegistryMakesThePanelByNameWithItsValuesAndItKeepsKeepOpen) {
    CmObject* object = FClassRegistry::createObject("UWindowManagerPanel");
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->isKindOf("UPanel"));
    auto* panel = static_cast<UWindowManagerPanel*>(object);
    for (const char* name : {"newWorkspace", "removeWorkspace", "activateWorkspace", "newLayout", "removeLayout",
                             "restoreLayout", "useIDs", "keepOpen", "projectLayouts", "ok", "layout2workspace",
                             "workspace2layout", "autoInstantiateLayouts"})
        EXPECT_NE(panel->getValue(name), nullptr) << name;
    EXPECT_EQ(panel->getValue("missing"), nullptr);
    EXPECT_EQ(panel->getValue("keepOpen")->getValue(), 1);
    EXPECT_EQ(panel->getValue("autoInstantiateLayouts")->getValue(), 1) << "the manager starts with it on";
    EXPECT_STREQ(panel->getName().str(), "Organize Workspaces");
    panel->getValue("keepOpen")->setValue(0);
    panel->release();
    // Neither of the two settings, so a 0 afterwards can only have come from the defaults.
    int32 kept = -1;
    // Read after the panel is gone, to show that the setting outlives it in the global defaults.
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("Window Manager", "Keep Open", kept));
    EXPECT_EQ(kept, 0);
}

TEST_F(UWindowManagerPanelTest, RenamingARowEditsItsTextInPlaceAndTheDefinitionRenamesTheLayout) {
    auto* def = new UWindowManagerDef(false);
    UMatrixView* list = makeList(def);
    // With two layouts the valid rows are 0 and 1. Rows 2 and -1 are refused and leave no edit
    // control behind.
    EXPECT_FALSE(def->editNameCell(URect(25, 0, 210, 16), 2)) << "no such row";
    EXPECT_FALSE(def->editNameCell(URect(25, 0, 210, 16), -1));
    EXPECT_EQ(list->getEditControl(), nullptr);

    // The cell of row 1 in the "Name" column: x runs from 25 to 25 + 185 = 210, and y from 16 to
    // 32 with rows 16 high.
    ASSERT_TRUE(def->editNameCell(URect(25, 16, 210, 32), 1));
    auto* edit = dynamic_cast<UTextEdit*>(list->getEditControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(textOf(edit), "Two");
    EXPECT_EQ(edit->getStyle(), 0);
    EXPECT_TRUE(edit->isEditing()) << "the edit takes the focus and opens its field";
    // The edit is compared with the scheme it sees itself, so the test holds no fixed font size or
    // colour.
    const UScheme* scheme = schemeOrStandard(edit);
    EXPECT_EQ(edit->getFont().getSize(), scheme->getFont(9).getSize());
    EXPECT_EQ(edit->getBrush().getColor(), scheme->getBrush(28).getColor());
    UStringValue* value = editValue(list);
    ASSERT_NE(value, nullptr);
    // The tag carries the row: 1000 + 1. The definition gets the row back from it when the value
    // changes.
    EXPECT_EQ(value->getTag(), 1001);

    // Typed into the field and committed with Return, the text renames the layout.
    plat::setEditFieldText(edit->getCell().getField(), "Renamed");
    // Return ends the editing and puts the field's text into the value. The value notifies the
    // definition, whose update() takes row 1 from the tag 1001 and renames that layout. Row 0 must
    // keep its name.
    EXPECT_TRUE(edit->keyDown(UKeyCode(0, 4, 0)));
    EXPECT_FALSE(edit->isEditing());
    EXPECT_STREQ(value->getText().str(), "Renamed");
    EXPECT_STREQ(manager->getLayout(1)->getName().str(), "Renamed");
    EXPECT_STREQ(manager->getLayout(0)->getName().str(), "One");
    EXPECT_TRUE(manager->isDirty());
}

TEST_F(UWindowManagerPanelTest, TheDefinitionTakesNamesAndIdsByTagAndIgnoresOtherSenders) {
    // True makes the definition work on the workspaces, false, as in the renaming test, on the
    // layouts.
    UWindowManagerDef def(true);
    // The rows run in order on one workspace, so each expectation includes what earlier rows did.
    // Tag 1000 names row 0 and 23000 sets its ID. "x" turns the 7 back into -1, and -5 and
    // 99999999999, which exceeds 32 bits, also end at -1. With a single workspace, 1001, 999 and
    // 2000 change nothing.
    const struct {
        int32 tag;
        const char* text;
        const char* name;
        int32 id;
    } rows[] = {
        {1000, "Studio", "Studio", -1},       {23000, "7", "Studio", 7},
        {23000, "x", "Studio", -1},           {23000, "-5", "Studio", -1},
        {23000, "99999999999", "Studio", -1}, {1001, "gone", "Studio", -1},
        {999, "Low", "Studio", -1},           {2000, "High", "Studio", -1},
    };
    for (const auto& row : rows) {
        UStringValue value(row.text);
        value.setController(&def, row.tag, false);
        def.update(&value, 1);
        EXPECT_STREQ(manager->getWorkspace(0)->getName().str(), row.name) << row.tag << " " << row.text;
        EXPECT_EQ(manager->getWorkspace(0)->getId(), row.id) << row.tag << " " << row.text;
    }
    // The tag is the valid one for naming row 0, so it is the type of the value that makes
    // update() pass it over.
    UIntValue number(0, 10);
    number.setController(&def, 1000, false);
    def.update(&number, 1);
    EXPECT_STREQ(manager->getWorkspace(0)->getName().str(), "Studio") << "only text values name";
    // A null sender is accepted and changes nothing.
    def.update(nullptr, 1);
    EXPECT_STREQ(def.getRowText(0), "Studio");
    EXPECT_EQ(def.getRowText(1), nullptr);
}

TEST_F(UWindowManagerPanelTest, TheNamingDialogAcceptsOnOneClosesOnMinusOneAndIgnoresOtherTags) {
    const struct {
        int32 tag;
        bool accepted, closed;
        const char* name;
    } rows[] = {{1, true, true, "Typed"}, {-1, false, true, "Two"}, {5, false, false, "Two"}, {0, false, false, "Two"}};
    for (const auto& row : rows) {
        UWindowLayout* layout = manager->getLayout(1);
        // The accepted case renames this layout to "Typed", so the name is put back for each row.
        layout->setName("Two");
        UNewLayoutDialog dialog(layout, "Name");
        // The dialog lives on the stack, so closing it must not release it.
        dialog.setReleasedOnClose(false);
        ASSERT_NE(dialog.getNameField(), nullptr);
        EXPECT_EQ(textOf(dialog.getNameField()), "Two");
        EXPECT_STREQ(dialog.getNameField()->getName().str(), "Layout Name");
        // This changes the field alone. The layout receives the text when the dialog is accepted,
        // so closing with -1 keeps "Two".
        dialog.getNameField()->setText("Typed");
        UValue button;
        button.setController(&dialog, row.tag, false);
        dialog.update(&button, 1);
        EXPECT_EQ(dialog.isAccepted(), row.accepted) << row.tag;
        EXPECT_EQ(dialog.isClosed(), row.closed) << row.tag;
        EXPECT_STREQ(layout->getName().str(), row.name) << row.tag;
    }
}

TEST_F(UWindowManagerPanelTest, TheNamingDialogIsSizedAndTitledForWorkspacesAndLayouts) {
    UNewLayoutDialog dialog(manager->getWorkspace(0), "New Workspace");
    dialog.setReleasedOnClose(false);
    EXPECT_EQ(dialog.getFrame().getWidth(), 350);
    EXPECT_EQ(dialog.getFrame().left, 150);
    EXPECT_STREQ(dialog.getNameField()->getName().str(), "Workspace Name");
    EXPECT_EQ(textOf(dialog.getNameField()), "Desk");
    // Only values count: anything else leaves the dialog open.
    UWindowLayout other;
    // A layout is an object but not a UValue, so it cannot stand for a pressed button.
    dialog.update(&other, 1);
    EXPECT_FALSE(dialog.isClosed());
    // An empty field gives an empty name.
    dialog.getNameField()->setText("");
    UValue ok;
    ok.setController(&dialog, 1, false);
    dialog.update(&ok, 1);
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_STREQ(manager->getWorkspace(0)->getName().str(), "");
}

} // namespace
