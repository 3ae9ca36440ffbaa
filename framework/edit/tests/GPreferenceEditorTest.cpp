/*
 * Drives a GPreferenceEditor over a small preference tree and checks its pages, size, buttons,
 * focus entry, store column and presets. The fixture fills the tree and records the focus order; a
 * test then opens an editor, selects entries and sends it tagged values in place of button clicks.
 * An item has a live value and, once its page was shown, an edit copy. Apply and OK move the copy
 * into the live value, while Cancel drops it. The last test runs the editor in its modal loop
 * through a hook.
 */
#include "framework/edit/GPreferenceEditor.h"
#include "framework/edit/tests/PreferenceTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UPresetListValue.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stand-alone item whose page is larger than the page frame.
class BigPage : public GPreference {
public:
    BigPage(const char* name, int32 width, int32 height) : GPreference(name), width(width), height(height) {}
    // Only the origin comes from the offered area. The view keeps its own size, and that is what
    // makes the dialog grow.
    UView* createView(const URect& area) override { return new UView(URect(area.left, area.top, width, height)); }
    void resetToDefault() override { resets++; }
    int32 width, height, resets = 0;
};

// Audio holds Rate, Buffer, Alpha, Zeta and the sub-folder Devices with Port; MIDI holds Channel;
// Big stands at the top level outside any folder. In the focus order entry 0 is Audio and entry 1
// is Devices, and several tests rely on these positions.
class GPreferenceEditorTest : public PreferenceFixture {
protected:
    GPreferenceEditorTest() {
        const char* audio[] = {"Audio", nullptr};
        const char* devices[] = {"Audio", "Devices", nullptr};
        const char* midi[] = {"MIDI", nullptr};
        // Rate is added before Buffer, but "autoSave" sorts ahead of "z Controls", so the page
        // shows Buffer first. Alpha and Zeta have no sort key and come after both.
        rate = add(audio, 3, "Rate", "z Controls");
        buffer = add(audio, 3, "Buffer", "autoSave");
        add(audio, 0, "Alpha", nullptr);
        add(audio, 0, "Zeta", nullptr);
        port = add(devices, 3, "Port", nullptr);
        channel = add(midi, 3, "Channel", nullptr);
        big = new BigPage("Big", 600, 420);
        manager->addPreference(nullptr, big);
        // The order is collected once, after the last item is added. A test that adds folders
        // later would have to collect it again before using entryAt.
        GPreferenceManager::collectFocusOrder(manager->getTree(), order);
    }
    ~GPreferenceEditorTest() override {
        // A failed ASSERT leaves a test early with its editor still open. Closing it here happens
        // before the base fixture is torn down.
        if (editor) closeEditor();
    }
    GPreferenceValue* add(const char* const* path, int32 kind, const char* name, const char* sortKey) {
        auto* item = new GPreferenceValue(kind, name, nullptr);
        // The name doubles as the preset key, so presets include each item added this way.
        item->setPresetKey(name);
        EXPECT_TRUE(manager->addPreference(path, item, sortKey));
        return item;
    }
    GTreeEntry* entryAt(int32 index) { return static_cast<GTreeEntry*>(order.at(index)); }
    GTreeEntry* entryOf(CmObject* item) { return manager->getTree()->findEntry(item); }
    GTreeEntry* folder(const char* name) {
        const char* path[] = {name, nullptr};
        return manager->findFolder(path, false);
    }
    // A focusIndex of -1 asks for the entry stored by the previous editor. The additional
    // reference keeps the pointer usable after OK or Cancel has closed the editor, so tests
    // pressing those buttons release it themselves and set it to null, which stops the destructor
    // from closing it again.
    void openEditor(int32 focusIndex = -1) {
        editor = new GPreferenceEditor(manager->getTree(), focusIndex);
        editor->addRef();
    }
    void closeEditor() {
        editor->close();
        editor->release();
        editor = nullptr;
    }
    // Moves the viewer first and then hands the editor the change directly, because the page
    // follows from update and not from showEntry alone in these tests.
    void select(GTreeEntry* entry) {
        editor->getViewer()->showEntry(entry, false, true);
        editor->update(editor->getViewer(), 1);
    }
    // The editor recognises a button by the tag of the value it is sent, so a temporary value
    // stands for the control. State 1 is a push or a switch turned on; state 0 turns a switch off.
    void press(int32 tag, int32 state = 1) {
        UValue button;
        button.setValue(state);
        button.setTag(tag);
        editor->update(&button, 1);
    }
    UPoint size() {
        UPoint out;
        editor->getSize(out);
        return out;
    }
    std::string title() {
        FTypes::String text;
        editor->getTitleDisplay()->getText(text);
        return text.str();
    }

    // The tree keeps the items after addPreference. These pointers are borrowed and are not
    // released here.
    GPreferenceValue *rate = nullptr, *buffer = nullptr, *port = nullptr, *channel = nullptr;
    BigPage* big = nullptr;
    CmArray order;
    GPreferenceEditor* editor = nullptr;
};

TEST_F(GPreferenceEditorTest, AFoldersPageStacksItsItemsBySortKeyAndLooksAsItShould) {
    openEditor(0);
    ASSERT_EQ(editor->getViewer()->getAnchor(), folder("Audio"));
    EXPECT_EQ(title(), "Audio");
    UView* page = editor->getCurrentPage();
    ASSERT_NE(page, nullptr);
    const char* expected[] = {"Buffer", "Rate", "Alpha", "Zeta"};
    ASSERT_EQ(page->countChildren(), 4);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_STREQ(page->getChild(i)->getName().str(), expected[i]) << i;
    // Child order alone would not prove the layout, so the first item must also lie above the
    // second.
    EXPECT_LT(page->getChild(0)->getFrame().top, page->getChild(1)->getFrame().top);
    EXPECT_TRUE(rate->applyPending);
    EXPECT_FALSE(port->applyPending) << "the sub-folder's page was never shown";

    // The picture is read from the window's back buffer, so a native window has to exist and be
    // drawn before the pixels are fetched.
    editor->createNativeWindow();
    editor->show();
    URect client;
    editor->getClientBounds(client);
    editor->drawContent(client);
    std::vector<uint8> pixels;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(editor->getNativeWindow())), pixels,
                            width, height);
    EXPECT_TRUE(golden::matchesGolden("preference-editor", pixels.data(), width, height, width * 4));
}

TEST_F(GPreferenceEditorTest, ALargerPageGrowsTheDialogOnceAndASmallerOneNeverShrinksIt) {
    openEditor(0);
    const UPoint start = size();
    select(entryOf(big));
    EXPECT_EQ(title(), "Big");
    const UPoint grown = size();
    EXPECT_GT(grown.x, start.x);
    EXPECT_GT(grown.y, start.y);
    URect client;
    // The page is 600 wide, so the frame's inner area must reach that width, not just the dialog's
    // outer size.
    editor->getPageFrame()->getClientBounds(client);
    EXPECT_GE(client.getWidth(), 600);
    // MIDI has a small page. Going there and back to Big would reveal both a shrink and a second
    // growth in one comparison.
    select(folder("MIDI"));
    select(entryOf(big));
    EXPECT_EQ(size(), grown) << "no second growth, no shrinking";
    // Defaults on a stand-alone item resets it; on a folder only that folder's page items.
    press(GPreferenceEditor::kDefaultsTag);
    EXPECT_EQ(big->resets, 1);
}

TEST_F(GPreferenceEditorTest, ApplyCancelDefaultsAndOkReachTheItemsAsTheirButtonsSay) {
    rate->getValue()->setValue(1);
    port->getValue()->setValue(5);
    openEditor(0);
    select(entryAt(1));
    ASSERT_EQ(editor->getViewer()->getAnchor(), manager->getTree()->findEntry(port)->getParentEntry());
    // Port is edited on the Devices page and the editor then moves to Audio. The edit copy has to
    // outlive the page change, so that Apply can still turn the live 5 into 7.
    port->getEditValue()->setValue(7);
    select(folder("Audio"));
    rate->getEditValue()->setValue(44);
    press(GPreferenceEditor::kApplyTag);
    EXPECT_EQ(rate->getValue()->getValue(), 44);
    EXPECT_EQ(port->getValue()->getValue(), 7) << "every item whose page was shown";
    rate->getEditValue()->setValue(45);
    // Defaults touches the edit copies alone: Rate's copy goes from 45 to 0 while its live value
    // stays at the applied 44. Without a further Apply, Cancel throws that 0 away.
    press(GPreferenceEditor::kDefaultsTag);
    EXPECT_EQ(rate->getEditValue()->getValue(), 0) << "the snapshot taken when the item was made";
    EXPECT_EQ(port->getEditValue()->getValue(), 7) << "not the sub-folder's items";
    press(GPreferenceEditor::kCancelTag);
    // Cancel has closed the editor already, so just the reference taken in openEditor is left to
    // drop.
    editor->release();
    editor = nullptr;
    EXPECT_EQ(rate->getValue()->getValue(), 44) << "applied edits stay, later ones go";
    EXPECT_EQ(rate->getEditValue(), nullptr);
    EXPECT_FALSE(rate->applyPending);

    // OK writes every item and saves the defaults file.
    auto* stored = new GPreferenceValue(3, "Stored", nullptr);
    stored->setDefaultsKey("Test", "Stored");
    const char* midi[] = {"MIDI", nullptr};
    ASSERT_TRUE(manager->addPreference(midi, stored));
    FDefaultPool::getGlobal()->finishLoad();
    openEditor(-1);
    // Showing the MIDI page gives Stored the edit copy that the next line writes to.
    select(folder("MIDI"));
    stored->getEditValue()->setValue(9);
    press(GPreferenceEditor::kOkTag);
    editor->release();
    editor = nullptr;
    // OK has to carry the 9 through three places: the live value, the entry in the defaults pool
    // and the file on disk.
    EXPECT_EQ(stored->getValue()->getValue(), 9);
    EXPECT_EQ(group("Test")->getInt("Stored"), 9);
    EXPECT_TRUE(std::filesystem::exists(root + "/prefs/Defaults.xml"));
}

TEST_F(GPreferenceEditorTest, TheLastEntryIsShownAgainAndStoredPositionsOutOfRangeTakeTheFirst) {
    openEditor(2);
    EXPECT_EQ(editor->getViewer()->getAnchor(), entryAt(2));
    closeEditor();
    // Closing is what stores the position. Reopening with -1 below reads this 2 back.
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults("PreferenceEditor", 0, false)->getInt("FocusEntry"), 2);
    openEditor(-1);
    EXPECT_EQ(editor->getViewer()->getAnchor(), entryAt(2));
    closeEditor();
    // One position lies below the range and one above it; both have to lead to entry 0 instead of
    // indexing outside the order.
    for (int32 stored : {-5, 10000}) {
        group("PreferenceEditor")->setInt("FocusEntry", stored);
        openEditor(-1);
        EXPECT_EQ(editor->getViewer()->getAnchor(), entryAt(0)) << stored;
        closeEditor();
    }
    // One made by name has no tree: it offers nothing and keeps nothing.
    auto* bare = new GPreferenceEditor;
    bare->applyAll();
    bare->setStoreColumn(true);
    EXPECT_EQ(bare->makePage(nullptr, URect(0, 0, 10, 10)), nullptr);
    bare->release();
    // The loop's last editor stood on entry 0, so its closing replaced 10000 with 0. The editor
    // without a tree must not write over that.
    EXPECT_EQ(group("PreferenceEditor")->getInt("FocusEntry"), 0) << "the last editor's entry";
}

TEST_F(GPreferenceEditorTest, TheStoreColumnWidensTheDialogAndAModifierClickMarksEveryFolder) {
    // Presets are switched on before the editor is built; the preset value is expected from the
    // start.
    manager->setPresetsEnabled(true);
    openEditor(0);
    ASSERT_NE(editor->getPresetValue(), nullptr);
    const UPoint start = size();
    press(GPreferenceEditor::kStoreMarkedTag, 1);
    EXPECT_EQ(size().x, start.x + 35);
    EXPECT_TRUE(manager->isStoreMarkedOnly());
    auto* scroll = dynamic_cast<GTreeViewBase*>(editor->getViewer()->findScrollView());
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(editor->getViewer()->getColumns(), nullptr);
    EXPECT_STREQ(editor->getViewer()->getColumns()->getColumn(1)->name.str(), "Store");
    EXPECT_NE(scroll->getHeaderView(), nullptr);
    GTreeInformer* informer = editor->getViewer()->getInformer();
    controller.setModifiers(1);
    // Column 1 is the Store column. With a modifier held, a click on a single folder marks each
    // entry in the focus order, Big included.
    EXPECT_TRUE(informer->cellClicked(folder("MIDI"), nullptr, 1, editor->getViewer(), 0));
    for (int32 i = 0; i < order.getCount(); ++i)
        EXPECT_TRUE(entryAt(i)->flags & GTreeEntry::kEntryMarked) << i;
    controller.setModifiers(0);
    // A plain click toggles the clicked folder together with what lies below it. Audio was marked,
    // so Audio and Devices lose their marks while MIDI keeps its own.
    EXPECT_TRUE(informer->cellClicked(folder("Audio"), nullptr, 1, editor->getViewer(), 0));
    EXPECT_FALSE(folder("Audio")->flags & GTreeEntry::kEntryMarked);
    EXPECT_FALSE(entryOf(port)->getParentEntry()->flags & GTreeEntry::kEntryMarked);
    EXPECT_TRUE(folder("MIDI")->flags & GTreeEntry::kEntryMarked);
    // Column 0 holds the names, and a click there is left for others to handle.
    EXPECT_FALSE(informer->cellClicked(folder("MIDI"), nullptr, 0, editor->getViewer(), 0));
    press(GPreferenceEditor::kStoreMarkedTag, 0);
    EXPECT_EQ(size().x, start.x);
    EXPECT_EQ(scroll->getHeaderView(), nullptr);
    // The column is turned on once more so that closing has something to switch off.
    press(GPreferenceEditor::kStoreMarkedTag, 1);
    closeEditor();
    EXPECT_FALSE(manager->isStoreMarkedOnly()) << "off for the next run";
}

TEST_F(GPreferenceEditorTest, PresetsAreStoredRenamedRecalledAndDeletedFromTheEditor) {
    manager->setPresetsEnabled(true);
    rate->getValue()->setValue(3);
    channel->getValue()->setValue(4);
    openEditor(0);
    UPresetListValue* presets = editor->getPresetValue();
    ASSERT_NE(presets, nullptr);
    const int32 before = presets->getMax();
    // The answer is queued before the press, because storing asks for the preset's name while the
    // press is still being handled.
    UCommonDialog::scriptAnswer(std::string("Studio"));
    press(GPreferenceEditor::kStoreTag);
    EXPECT_EQ(presets->getMax(), before + 1);
    UCommonDialog::scriptAnswer(std::string("Stage"));
    press(GPreferenceEditor::kRenameTag);

    // The preset was stored with Rate 3 and Channel 4. Rate's edit copy and Channel's live value
    // are changed so that the recall has a visible effect on both.
    rate->getEditValue()->setValue(50);
    channel->getValue()->setValue(0);
    // The list already stands on this preset. Choosing it again must still recall it, although the
    // number does not change.
    presets->setValue(presets->getValue());
    presets->setAndNotify(presets->getValue());
    EXPECT_EQ(rate->getEditValue()->getValue(), 3) << "the shown page takes the preset";
    EXPECT_EQ(channel->getValue()->getValue(), 4) << "an unshown item takes it at once";
    EXPECT_TRUE(channel->applyPending);
    press(GPreferenceEditor::kDeleteTag);
    EXPECT_EQ(presets->getMax(), before);
    UCommonDialog::clearScript();
}

TEST_F(GPreferenceEditorTest, ShowEditorFocusesThePagePathAndThePreferencesCommandClosesIt) {
    GTreeEntry* shown = nullptr;
    int32 passes = 0;
    // The hook runs on each pass of the modal loop. The first pass notes the shown entry and
    // performs the Preferences command, which should close the editor and end the loop with passes
    // at 1. A second pass means it stayed open, and the loop is ended by force so the run cannot
    // hang.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (++passes > 1) {
            // The command did not close the editor: the test ends the loop itself.
            plat::quitAppModalLoop(window);
            return;
        }
        // The cast gives null when another kind of window is in front, and shown then stays null
        // and fails the comparison below.
        auto* open = dynamic_cast<GPreferenceEditor*>(GEditContext::get().getFrontModalWindow());
        shown = open ? open->getViewer()->getAnchor() : nullptr;
        auto* action = new GAction("File", "Preferences");
        GCommandManager::global().performAction(action);
        action->release();
    });
    manager->showEditor("Audio-Devices");
    EXPECT_EQ(shown, entryOf(port)->getParentEntry());
    EXPECT_EQ(passes, 1) << "the command closed the editor";
    passes = 0;
    // An unknown path falls back to the stored entry. That is 1, since the first run closed on
    // Devices.
    manager->showEditor("No-Such-Page");
    EXPECT_EQ(shown, entryAt(1)) << "the stored focus entry";
    // The hook captures local variables by reference, so it has to be removed before they go out
    // of scope.
    plat::setModalLoopHook(nullptr);
}

} // namespace
