/*
 * Exercises the preference manager without an editor: folder paths, commands made from items,
 * presets and the hooks of the defaults file. Items are added under paths ending in a null
 * pointer, and the tests then look at the tree, the attributes or the defaults pool. Commands are
 * checked by sending the manager messages and reading the texts it recorded in its shown list.
 * Items added while commands are enabled get a command, so the order of those two calls matters.
 */
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/tests/PreferenceTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GPreferenceManagerTest : public PreferenceFixture {
protected:
    ~GPreferenceManagerTest() override {
        // The command manager is global, so a command left behind would still be there for the
        // next test. Names that a test never registered are passed as well.
        for (const char* name : {"Editing - Snap", "Editing - Mode", "Bearbeiten - Raster"})
            GCommandManager::global().removeCommand("Preferences", name);
    }
    // Without a key the item has no preset key, and without a value it makes its own from the
    // kind.
    GPreferenceValue* add(const char* const* path, int32 kind, const char* name, const char* key = nullptr,
                          UValue* value = nullptr) {
        auto* item = new GPreferenceValue(kind, name, value);
        if (key) item->setPresetKey(key);
        EXPECT_TRUE(manager->addPreference(path, item));
        return item;
    }
    // Builds the kind of message the command manager would send, with the action attached under
    // "Action", and returns the answer: 1 for taken, 0 for not. Both objects are released only
    // after notify has returned.
    int32 send(const char* message, const char* name, const char* title) {
        auto* action = new GAction("Preferences", name);
        action->setTitle(title);
        auto* note = new FMessage(message);
        note->setObject("Action", action, 0);
        const int32 answer = manager->notify(note);
        note->release();
        action->release();
        return answer;
    }
    GTreeEntry* root() { return manager->getTree()->root; }
};

TEST_F(GPreferenceManagerTest, FolderPathsMakeEachFolderOnceAndCompareExactly) {
    const char* audio[] = {"Audio", "Devices", nullptr};
    const char* upper[] = {"AUDIO", nullptr};
    const char* level[] = {"Audio", nullptr};
    GPreferenceValue* rate = add(audio, 3, "Rate");
    add(audio, 3, "Buffer");
    GTreeEntry* devices = manager->findFolder(audio, false);
    ASSERT_NE(devices, nullptr);
    // Both items went in under the same path, so two entries below one Devices folder show that
    // the second add reused it.
    EXPECT_EQ(devices->countSubEntries(false), 2);
    EXPECT_EQ(manager->findFolder(level, false), devices->getParentEntry());
    add(upper, 0, "Loud");
    EXPECT_EQ(root()->countSubEntries(false), 2) << "another letter case is another folder";
    const char* named[] = {"Audio", "Devices", "Rate", nullptr};
    // The last text of the path names the item itself, and the ones before it name folders.
    EXPECT_EQ(manager->findPreference(named), rate);
    EXPECT_FALSE(manager->getTree()->findEntry(rate)->flags & GTreeEntry::kEntryFolder) << "page items have no row";

    CmArray found;
    EXPECT_TRUE(manager->collectPreferences(audio, &found));
    EXPECT_EQ(found.getCount(), 2);
    const char* missing[] = {"Video", nullptr};
    CmArray none;
    EXPECT_FALSE(manager->collectPreferences(missing, &none));
    EXPECT_EQ(manager->findFolder(missing, false), nullptr);

    // A stand-alone item's name continues the path below its entry; a dash and an empty path
    // are ordinary texts.
    const char* page[] = {"Audio", nullptr};
    EXPECT_TRUE(manager->addPreference(page, new GPreference("Own Page")));
    const char* below[] = {"Audio", "Own Page", nullptr};
    add(below, 0, "Inner");
    // Inner hangs below the entry of the item "Own Page", so an item that has a page of its own
    // can act as a folder.
    EXPECT_EQ(manager->getTree()->findEntry(manager->findPreference(below))->countSubEntries(false), 1);
    const char* dashed[] = {"In-Out", nullptr};
    add(dashed, 0, "Thru");
    EXPECT_TRUE(manager->addPreference(nullptr, new GPreference("Top")));
    // A path with nothing before its terminator stands for the root.
    const char* empty[] = {nullptr};
    EXPECT_EQ(manager->findFolder(empty, false), root());
}

TEST_F(GPreferenceManagerTest, CommandsStepSwitchesAndListsAndTellWhatHappened) {
    const char* editing[] = {"Editing", nullptr};
    // Early is added before commands are enabled and therefore gets none, as the lookup further
    // down confirms.
    add(editing, 0, "Early");
    manager->setCommandsEnabled(true);
    GPreferenceValue* snap = add(editing, 0, "Snap");
    // The range 0 to 1 gives the list two positions, so the second step already wraps back to 0.
    auto* modes = new UIntValue(0, 1);
    GPreferenceValue* mode = add(editing, 2, "Mode", nullptr, modes);
    GPreferenceValue* number = add(editing, 3, "Count");
    EXPECT_STREQ(snap->getCommandName().str(), "Editing - Snap");
    EXPECT_STREQ(mode->getCommandName().str(), "Editing - Mode");
    // Switches and lists can be stepped by a command. A number cannot, so it gets no command name.
    EXPECT_TRUE(number->getCommandName().isEmpty());
    GCommand* command = GCommandManager::global().findCommand("Preferences", "Editing - Snap");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->getTitle().str(), "Editing - Snap");
    EXPECT_EQ(GCommandManager::global().findCommand("Preferences", "Editing - Early"), nullptr);

    struct Row {
        const char* name;
        const char* title;
        int32 answer;
        const char* shown;
    };
    // The rows build on one another: Snap goes 0, 1, 0 and Mode goes 0, 1, 0. Titles holding "%"
    // or "%s" must come out unchanged, so they may be inserted as text but not used as a format.
    // An unknown name answers 0 and still reports a change.
    const Row rows[] = {{"Editing - Snap", "Editing - Snap", 1, "Activated: Editing - Snap"},
                        {"Editing - Snap", "Editing - Snap", 1, "Deactivated: Editing - Snap"},
                        {"Editing - Mode", "Mode 100%", 1, "Mode 100%: 1"},
                        {"Editing - Mode", "Mode 100%", 1, "Mode 100%: 0"},
                        {"Editing - Gone", "Gone %s", 0, "Changed: Gone %s"}};
    for (const Row& row : rows) {
        manager->shown.clear();
        EXPECT_EQ(send("Interpret", row.name, row.title), row.answer) << row.shown;
        ASSERT_EQ(manager->shown.size(), 1u);
        EXPECT_EQ(manager->shown[0].text, row.shown);
        EXPECT_EQ(manager->shown[0].milliseconds, 2200);
    }
    // CanInterpret answers 1 even for a name without an item; whether the item exists matters only
    // to Interpret.
    EXPECT_EQ(send("CanInterpret", "Editing - Gone", "x"), 1);
    EXPECT_EQ(send("Other", "Editing - Snap", "x"), 0);

    // While the editor shows the item the command changes nothing and says nothing.
    UView* view = snap->createView(URect(0, 0, 100, 20));
    manager->shown.clear();
    // The message counts as handled although nothing is stepped. Snap was back at 0 after the rows
    // above and has to stay there.
    EXPECT_EQ(send("Interpret", "Editing - Snap", "Editing - Snap"), 1);
    EXPECT_TRUE(manager->shown.empty());
    EXPECT_EQ(snap->getValue()->getValue(), 0);
    view->release();
    // This ends the editing state, and without it the command below would again change nothing.
    snap->viewClosed();

    // The command manager reaches the manager as one of its handlers.
    auto* action = new GAction("Preferences", "Editing - Snap");
    EXPECT_EQ(GCommandManager::global().performAction(action), 1);
    EXPECT_EQ(snap->getValue()->getValue(), 1);
    action->release();
    manager->setCommandsEnabled(false);
}

TEST_F(GPreferenceManagerTest, CommandNamesUseTheKeysAndTranslationsWithOtherPlaceholdersAreNotFormats) {
    // The German text for "Activated: %s" asks for a "%d" that its key does not have, so it must
    // not be used as a format. The one for "Deactivated: %s" has the same placeholder as its key
    // and is used.
    loadGerman("<String Key=\"Editing\"><de>Bearbeiten</de></String>"
               "<String Key=\"Grid\"><de>Raster</de></String>"
               "<String Key=\"Activated: %s\"><de>Aktiviert: %d %s</de></String>"
               "<String Key=\"Deactivated: %s\"><de>Aus: %s</de></String>");
    manager->setCommandsEnabled(true);
    // The path and the item name are given in German. The command name goes back to the English
    // keys, so it stays the same in each language, while the title keeps the translation.
    const char* editing[] = {UTranslator::translate("Editing"), nullptr};
    GPreferenceValue* grid = add(editing, 0, UTranslator::translate("Grid"));
    EXPECT_STREQ(grid->getCommandName().str(), "Editing - Grid");
    GCommand* command = GCommandManager::global().findCommand("Preferences", "Editing - Grid");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->getTitle().str(), "Bearbeiten - Raster");
    // The first call turns Grid on and the second turns it off, which brings up both messages.
    EXPECT_EQ(send("Interpret", "Editing - Grid", "Bearbeiten - Raster"), 1);
    EXPECT_EQ(send("Interpret", "Editing - Grid", "Bearbeiten - Raster"), 1);
    ASSERT_EQ(manager->shown.size(), 2u);
    EXPECT_EQ(manager->shown[0].text, "Activated: Bearbeiten - Raster") << "the key's own format";
    EXPECT_EQ(manager->shown[1].text, "Aus: Bearbeiten - Raster");
    // The fixture's destructor does not list this name, so the test removes the command itself.
    GCommandManager::global().removeCommand("Preferences", "Editing - Grid");
    manager->setCommandsEnabled(false);
}

TEST_F(GPreferenceManagerTest, PresetsHoldEveryItemOrTheMarkedFoldersAndRecallMarksWhatTheyHeld) {
    const char* audio[] = {"Audio", nullptr};
    const char* devices[] = {"Audio", "Devices", nullptr};
    const char* midi[] = {"MIDI", nullptr};
    GPreferenceValue* rate = add(audio, 3, "Rate", "Rate");
    GPreferenceValue* port = add(devices, 3, "Port", "Port");
    GPreferenceValue* channel = add(midi, 3, "Channel", "Channel");
    // An item without a preset key has nothing to be stored under. It is why the count below is 3
    // and not 4.
    add(midi, 3, "Keyless");
    rate->getValue()->setValue(48);
    port->getValue()->setValue(2);
    channel->getValue()->setValue(10);

    auto* all = new FAttributes;
    manager->storeAttributes(*all);
    for (const char* key : {"Rate", "Port", "Channel"})
        EXPECT_NE(all->getAttributes(key), nullptr) << key;
    EXPECT_EQ(all->getMemberCount(), 3);

    manager->setStoreMarkedOnly(true);
    // Audio is marked and Devices is not, so of the three keyed items only Rate is stored.
    manager->findFolder(audio, false)->flags |= GTreeEntry::kEntryMarked;
    auto* marked = new FAttributes;
    manager->storeAttributes(*marked);
    EXPECT_NE(marked->getAttributes("Rate"), nullptr);
    EXPECT_EQ(marked->getAttributes("Port"), nullptr) << "sub-folders only when marked too";
    EXPECT_EQ(marked->getMemberCount(), 1);
    manager->setStoreMarkedOnly(false);

    // Rate is in the marked preset and Channel is not. Zeroing both shows that loading brings back
    // 48 for Rate and leaves Channel at 0.
    rate->getValue()->setValue(0);
    channel->getValue()->setValue(0);
    manager->loadAttributes(*marked);
    EXPECT_EQ(rate->getValue()->getValue(), 48);
    EXPECT_EQ(channel->getValue()->getValue(), 0) << "a preset lacking an item leaves it";
    // An item is marked as pending when the preset held it; the other two stay untouched.
    EXPECT_TRUE(rate->applyPending);
    EXPECT_FALSE(port->applyPending);
    EXPECT_FALSE(channel->applyPending);
    all->release();
    marked->release();
}

TEST_F(GPreferenceManagerTest, DefaultsFileHooksReadAndWriteEveryItem) {
    const char* audio[] = {"Audio", nullptr};
    auto* item = new GPreferenceValue(3, "Rate", nullptr);
    item->setDefaultsKey("Test", "Rate");
    ASSERT_TRUE(manager->addPreference(audio, item));
    FDefaultPool* pool = FDefaultPool::getGlobal();
    pool->finishLoad();
    item->getValue()->setValue(44);
    // Saving with true lets the items write their values into the pool first, which puts 44 there.
    ASSERT_TRUE(pool->save(true));
    EXPECT_EQ(group("Test")->getInt("Rate"), 44);
    group("Test")->setInt("Rate", 96);
    // Saving with false leaves the items out. Otherwise the live 44 would replace the 96 just set
    // in the pool.
    ASSERT_TRUE(pool->save(false));
    // With the item at 0, the 96 can only come back by way of the file.
    item->getValue()->setValue(0);
    ASSERT_TRUE(pool->load());
    pool->finishLoad();
    EXPECT_EQ(item->getValue()->getValue(), 96);
}

} // namespace
