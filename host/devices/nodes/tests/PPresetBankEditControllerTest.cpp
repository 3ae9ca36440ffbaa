/*
 * Drives the preset bank editor as a user would: rows are selected in its tree, and menu commands
 * reach it as messages. Each test starts from a bank in memory with two presets of its own and the
 * folders Pads and Leads. Name questions are answered by a script instead of a dialog. Effects are
 * checked in the bank itself, in the answers and in the enabled state of the menu items.
 */
#include "host/devices/nodes/PPresetBankEditController.h"

#include "framework/edit/GEditFrame.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "host/devices/nodes/PPresetInformer.h"
#include "host/devices/nodes/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace presettest;

namespace {

// Holds the device, the editor and the window for one test. The informer is obtained from the
// editor, so it is used only while the editor lives.
class PresetBankEditTest : public ControlFixture {
protected:
    // The bank is filled before the editor is built. The tree is then filled and expanded
    // completely, since row finds only entries that exist.
    PresetBankEditTest() {
        device.bank->names = {"Init", "Brass"};
        device.bank->folder("Pads")->names = {"Warm", "Glass", "Dark"};
        device.bank->folder("Leads")->names = {"Saw"};
        editor = new PPresetBankEditController(&device);
        frame = editor->createEditFrame(URect(0, 0, 600, 240));
        window = showInWindow(frame, URect(100, 100, 700, 340));
        informer = editor->getInformer();
        informer->getTree()->fillAll();
        informer->getTree()->expandAll(true);
    }
    ~PresetBankEditTest() override {
        // The windows close while the editor behind their content still exists; the device gives
        // up its choice last.
        for (UWindow* each : windows)
            each->close();
        windows.clear();
        editor->release();
        device.releaseChoice();
    }
    GTreeViewer* viewer() { return informer->treeView->getTreeViewer(); }
    // Walks the tree from the root and returns the first entry whose shown text matches, or null.
    // Entries without a data object or text are passed over.
    GTreeEntry* row(const char* text) {
        GTree* tree = informer->getTree();
        for (GTreeEntry* e = tree->root; e; e = e->nextInBranch(tree->root)) {
            const char* shown = e->dataObject ? informer->getText(e->dataObject) : nullptr;
            if (shown && std::string(shown) == text) return e;
        }
        return nullptr;
    }
    // Selects exactly these rows and then rebuilds the commands menu, because enabled reads the
    // item states from that menu.
    void select(std::initializer_list<const char*> texts) {
        CmArray entries(0, 4);
        for (const char* text : texts)
            entries.add(row(text));
        viewer()->selectEntries(&entries, false);
        entries.removeAll();
        editor->rebuildCommandsMenu();
    }
    // An item missing from the menu counts as disabled.
    bool enabled(int32 tag) {
        UMenuItem* item = editor->getCommandsMenu()->findItemByTag(tag);
        return item && item->isEnabled();
    }
    // Sends the message of a chosen menu item and returns the editor's answer: 0 when it declines,
    // 1 when it has dealt with the command.
    int32 menuSelect(int32 tag) {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return editor->notify(&message);
    }
    // Lets the editor fill an empty context menu. The items are counted before the menu is
    // released, and the editor's answer goes out through the parameter.
    int32 contextItems(int32& answer) {
        auto* context = new UContextMenu("", frame);
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", context, 0);
        answer = editor->notify(&message);
        const int32 count = context->getItemCount();
        context->release();
        return count;
    }

    BankDevice device;
    PPresetBankEditController* editor = nullptr;
    GEditFrame* frame = nullptr;
    UWindow* window = nullptr;
    PDeviceBankInformer* informer = nullptr;
};

TEST_F(PresetBankEditTest, TheEditFrameLooksAsDrawn) {
    FString title;
    EXPECT_TRUE(editor->getTitle(title));
    EXPECT_STREQ(title.str(), "Patch Bank Editor");
    select({"Glass"});
    EXPECT_TRUE(matchesGolden("PresetBankEditFrame", window));
}

TEST_F(PresetBankEditTest, WithEditingOffNothingIsOfferedOrDone) {
    select({"Pads"});
    // -5 is neither of the expected answers, so it shows that the call really set one.
    int32 answer = -5;
    EXPECT_EQ(contextItems(answer), 0);
    EXPECT_EQ(answer, 0) << "no context menu";
    // No other answer is scripted until the same command is accepted further down.
    UCommonDialog::scriptAnswer(std::string("New"));
    EXPECT_EQ(menuSelect(PPresetBankEditController::kNewFolder), 0);
    EXPECT_EQ(device.bank->countFolders(), 2);
    EXPECT_FALSE(editor->getCommandsControl()->isEnabled());

    // The value has to notify, as the editor enables its commands control in response.
    editor->getEnableEditValue().setAndNotify(1);
    EXPECT_TRUE(editor->getCommandsControl()->isEnabled());
    EXPECT_EQ(contextItems(answer), 2) << "New Preset and New Folder for a bank row";
    EXPECT_EQ(answer, 1);
    // The selected row is Pads, so the folder is created there and not at the top of the bank.
    EXPECT_EQ(menuSelect(PPresetBankEditController::kNewFolder), 1);
    EXPECT_EQ(device.bank->getFolder(0)->countFolders(), 1);
    // An empty name creates nothing.
    UCommonDialog::scriptAnswer(std::string(""));
    // The answer is 1 although no folder appears: it says that the command was handled, not that
    // something was made.
    EXPECT_EQ(menuSelect(PPresetBankEditController::kNewFolder), 1);
    EXPECT_EQ(device.bank->getFolder(0)->countFolders(), 1);
    EXPECT_EQ(menuSelect(PPresetBankEditController::kNewPreset), 1);
    // Warm, Glass and Dark were there already, so the new preset makes 4.
    EXPECT_EQ(static_cast<MemoryBank*>(device.bank->getFolder(0))->names.size(), 4u);
}

TEST_F(PresetBankEditTest, TwoSelectedRowsDisableTheRowCommands) {
    // Editing stays switched off in this test, so these item states follow the selection alone.
    // The switch acts on the commands control and on whether commands are carried out.
    select({"Warm"});
    for (int32 tag : {PPresetBankEditController::kNewFolder, PPresetBankEditController::kNewPreset,
                      PPresetBankEditController::kAddMultiplePresets})
        EXPECT_TRUE(enabled(tag)) << tag;
    select({"Warm", "Glass"});
    for (int32 tag : {PPresetBankEditController::kNewFolder, PPresetBankEditController::kNewPreset,
                      PPresetBankEditController::kAddMultiplePresets})
        EXPECT_FALSE(enabled(tag)) << tag;
    // Creating a bank does not depend on a single selected row.
    EXPECT_TRUE(enabled(PPresetBankEditController::kCreateBank));
}

TEST_F(PresetBankEditTest, DeletingIsRefusedAcrossFoldersAndWhileReadOnly) {
    CmArray across(0, 2);
    across.add(row("Warm"));
    across.add(row("Saw"));
    // Warm lies in Pads and Saw in Leads. The whole request is refused with -1, so Warm is not
    // deleted on its own.
    EXPECT_EQ(informer->deleteEntries(&across), -1);
    across.removeAll();
    EXPECT_EQ(static_cast<MemoryBank*>(device.bank->getFolder(0))->names.size(), 3u);

    CmArray two(0, 2);
    two.add(row("Warm"));
    two.add(row("Dark"));
    // Both rows lie in Pads, so the deletion goes through and only Glass remains.
    EXPECT_EQ(informer->deleteEntries(&two), 1);
    two.removeAll();
    EXPECT_EQ(static_cast<MemoryBank*>(device.bank->getFolder(0))->names, std::vector<std::string>{"Glass"});

    informer->setEditable(false);
    CmArray one(0, 1);
    // The row is looked up again after the deletion instead of using an entry from before it.
    one.add(row("Glass"));
    EXPECT_EQ(informer->deleteEntries(&one), -1);
    one.removeAll();
    EXPECT_FALSE(informer->canRename(row("Glass")->dataObject));

    // Renaming a preset row renames it in its bank.
    informer->setEditable(true);
    EXPECT_TRUE(informer->rename(row("Glass"), "Crystal"));
    // Glass was the only preset left, so the new name is at index 0.
    EXPECT_EQ(static_cast<MemoryBank*>(device.bank->getFolder(0))->names[0], "Crystal");
}

TEST_F(PresetBankEditTest, ABankThatCannotBeRenamedMakesTheTreeReadOnly) {
    BankDevice fixed("Fixed");
    // Set before the informer is created, since it is asked right afterwards whether it is
    // editable.
    fixed.bank->renamable = false;
    auto* readOnly = new PDeviceBankInformer(&fixed);
    EXPECT_FALSE(readOnly->isEditable());
    // Masking and comparing with the same value requires all three low bits; one missing bit
    // fails.
    EXPECT_EQ(readOnly->flags & 0x7, 0x7);
    readOnly->release();
    fixed.releaseChoice();
}

} // namespace
