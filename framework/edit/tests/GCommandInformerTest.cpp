/*
 * Checks the two informers that supply a tree of commands or macros with its texts, columns, marks
 * and renaming. The command tree is built for every test, while the macro tree is made on request,
 * after the test has created its macros. The helpers fill a tree completely and then read it
 * through its informer, so rows are checked without any drawing. Renames and clicks go to the
 * informer, and their effect is looked up in the manager, in the entry flags or in the recorder
 * that the macro informer reports to.
 */
#include "framework/edit/GCommandInformer.h"
#include "framework/edit/GMacroCommandInformer.h"

#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/tests/CommandTestSupport.h"
#include "framework/ui/controls/UColumnList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;

// The manager's commands in the two trees of the key-command editor.
class GCommandInformerTest : public CommandFixture {
protected:
    // The base comes first because it provides the manager. The two Zone commands have titles that
    // differ from their names, so the expected rows show that the tree displays titles. The tree
    // is created before its informer, which takes it as an argument.
    void SetUp() override {
        CommandFixture::SetUp();
        manager().setMacrosEnabled(true);
        manager().createCommand("Edit", "Copy", nullptr, "Copy");
        manager().createCommand("Edit", "Undo", nullptr, "Undo");
        manager().createCommand("Zone", "Split", nullptr, "Split Zone");
        manager().createCommand("Zone", "Join", nullptr, "Join Zones");
        commandTree = new GTree(nullptr, &manager(), GTree::kTreeSortEntries);
        commands = new GCommandInformer(commandTree, &manager(), 3 | GCommandInformer::kHideStoreColumn);
    }
    // Informers go before their trees, and both go before the base tears down the manager they
    // were given. The macro pair is still null in tests that never made it, which releaseObject()
    // allows for.
    void TearDown() override {
        releaseObject(commands);
        releaseObject(commandTree);
        releaseObject(macroInformer);
        releaseObject(macroTree);
        CommandFixture::TearDown();
    }
    // Call it once per test, since it overwrites both pointers without releasing them. The
    // recorder is handed over as the object to be told about renames.
    void makeMacroTree() {
        macroTree = new GTree(nullptr, &manager(), 0);
        macroInformer = new GMacroCommandInformer(macroTree, &manager(), &renames, 2);
    }
    // Takes the pointer by reference so that it can set it to null, which makes a second call do
    // nothing.
    template <class T> static void releaseObject(T*& object) {
        if (object) object->release();
        object = nullptr;
    }
    // Fills every level first, as the walk only meets entries that exist. It starts behind the
    // root, so the manager's own row is left out, and runs depth first: a category, its commands,
    // then the next category.
    std::vector<std::string> texts(GTree* tree, GTreeInformer* informer) {
        tree->fillAll();
        std::vector<std::string> out;
        for (GTreeEntry* entry = tree->root->nextInBranch(tree->root); entry; entry = entry->nextInBranch(tree->root))
            out.push_back(informer->getText(entry->dataObject));
        return out;
    }
    // Gives null when the object has no row, so callers that need the row check it first.
    GTreeEntry* entryOf(GTree* tree, CmObject* object) {
        tree->fillAll();
        return tree->findEntry(object);
    }
    bool marked(GTreeEntry* entry) { return (entry->flags & GCommandInformer::kStoreMark) != 0; }

    // Remembers what the informer told the edit controller.
    class RenameRecorder : public CmObject {
    public:
        // Keeps the sender and ignores the kind of change, so the list shows who was reported, how
        // often and in which order.
        void update(CmObject* sender, int32) override { told.push_back(sender); }
        std::vector<CmObject*> told;
    } renames;

    GTree* commandTree = nullptr;
    GCommandInformer* commands = nullptr;
    GTree* macroTree = nullptr;
    GMacroCommandInformer* macroInformer = nullptr;
};

TEST_F(GCommandInformerTest, TheCommandTreeShowsCategoriesInTheirOrderAndTheColumnsFollowTheStoreOption) {
    // Split Zone stands before Join Zones, the order in which they were created, so the commands
    // are not sorted by title here.
    EXPECT_EQ(texts(commandTree, commands),
              (std::vector<std::string>{"Edit", "Copy", "Undo", "Zone", "Split Zone", "Join Zones"}));
    EXPECT_TRUE(commands->isFolder(&manager(), nullptr));
    EXPECT_TRUE(commands->isFolder(manager().findCategory("Zone"), nullptr));
    EXPECT_FALSE(commands->isFolder(manager().findCommand("Zone", "Split"), nullptr));

    UColumnList columns;
    EXPECT_FALSE(commands->setupColumns(nullptr, &columns, true)) << "folder viewers get no columns";
    ASSERT_TRUE(commands->setupColumns(nullptr, &columns, false));
    ASSERT_EQ(columns.getCount(), 2);
    EXPECT_STREQ(columns.getColumn(0)->name.str(), "Commands");
    EXPECT_STREQ(columns.getColumn(1)->name.str(), "Keys");
    // The same informer and the same column list are used again. The count becomes 3 and not 2 + 3
    // = 5, so setting up the columns replaces the earlier ones.
    commands->flags &= ~GCommandInformer::kHideStoreColumn;
    ASSERT_TRUE(commands->setupColumns(nullptr, &columns, false));
    ASSERT_EQ(columns.getCount(), 3);
    EXPECT_STREQ(columns.getColumn(2)->name.str(), "Store");
}

TEST_F(GCommandInformerTest, ThreeKeysShowJoinedBySemicolons) {
    GCommand* split = manager().findCommand("Zone", "Split");
    for (char c : {'a', 'b', 'c'})
        ASSERT_TRUE(manager().addKeyCommand("Zone", "Split", UKeyCode(c, 0, kCommand)));
    FString keys;
    GCommandInformer::keysText(&manager(), split, keys);
    FString a, b, c;
    // The expected parts come from the same toString() form, so the test checks the order and the
    // "; " between keys without depending on how a key is spelled.
    UKeyCode('a', 0, kCommand).toString(a, true);
    UKeyCode('b', 0, kCommand).toString(b, true);
    UKeyCode('c', 0, kCommand).toString(c, true);
    EXPECT_EQ(std::string(keys.str()), std::string(a.str()) + "; " + b.str() + "; " + c.str());
    // The string still holds the three keys from above. It has to come back empty for a command
    // without keys, so keysText() must not leave the old text in place.
    GCommandInformer::keysText(&manager(), manager().findCommand("Zone", "Join"), keys);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(GCommandInformerTest, AStoreClickMarksTheRowsBelowAndWithAModifierEveryRow) {
    GTreeEntry* zone = entryOf(commandTree, manager().findCategory("Zone"));
    GTreeEntry* copy = entryOf(commandTree, manager().findCommand("Edit", "Copy"));
    ASSERT_TRUE(zone && copy);
    // Columns count from 0: Commands, Keys, Store. A click in column 1 is not taken, and only
    // column 2 changes marks.
    EXPECT_FALSE(commands->cellClicked(zone, nullptr, 1, nullptr, 0)) << "only the Store column";
    ASSERT_TRUE(commands->cellClicked(zone, nullptr, 2, nullptr, 0));
    EXPECT_TRUE(marked(zone));
    EXPECT_TRUE(marked(zone->firstSubEntry()));
    EXPECT_TRUE(marked(zone->lastSubEntry()));
    EXPECT_FALSE(marked(copy));

    // The informer asks the controller for the modifiers at the time of the click, so they are set
    // just before it and cleared right after.
    controller.setModifiers(UKeyCode::kShift);
    ASSERT_TRUE(commands->cellClicked(copy, nullptr, 2, nullptr, 0));
    controller.setModifiers(0);
    // Starts at the root itself, unlike texts(), because a click with the modifier has to reach
    // the top row as well.
    for (GTreeEntry* entry = commandTree->root; entry; entry = entry->nextInBranch(commandTree->root))
        EXPECT_TRUE(marked(entry)) << commandTree->getText(entry);
    controller.setModifiers(UKeyCode::kShift);
    // The clicked row decides the new state for all rows: Copy was unmarked, so everything was
    // marked; Zone is marked now, so everything is cleared.
    ASSERT_TRUE(commands->cellClicked(zone, nullptr, 2, nullptr, 0));
    controller.setModifiers(0);
    for (GTreeEntry* entry = commandTree->root; entry; entry = entry->nextInBranch(commandTree->root))
        EXPECT_FALSE(marked(entry)) << commandTree->getText(entry);
}

TEST_F(GCommandInformerTest, TheMacroTreeShowsMacrosWithTheirStepsAndStepsWithoutCategoryShowTheirTitle) {
    GMacroCommand* macro = manager().createMacro("Tidy", "Tidy");
    ASSERT_NE(macro, nullptr);
    macro->appendStep(manager().findCommand("Zone", "Split"));
    macro->appendStep(manager().findCommand("Edit", "Copy"));
    // The command gets a category of its own that is removed once the macro holds the step. The
    // step survives in the macro, and with no category to put in front it shows as "Thing" and not
    // "Gone - Thing".
    GCommand* orphan = manager().createCommand("Gone", "Thing", nullptr, "Thing");
    macro->appendStep(orphan);
    manager().removeCategory("Gone");
    makeMacroTree();
    EXPECT_STREQ(macroInformer->getText(&manager()), "Macros");
    EXPECT_EQ(texts(macroTree, macroInformer),
              (std::vector<std::string>{"Tidy", "Zone - Split Zone", "Edit - Copy", "Thing"}));
    EXPECT_TRUE(macroInformer->canRename(macro));
    EXPECT_FALSE(macroInformer->canRename(manager().findCommand("Zone", "Split")));
    UBitmap* icon = nullptr;
    EXPECT_EQ(macroInformer->getIcon(macro, false, &icon), -1);
}

TEST_F(GCommandInformerTest, RenamingAMacroKeepsItsKeyFiringIt) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    GMacroCommand* macro = manager().createMacro("Tidy", "Tidy");
    macro->appendStep(manager().findCommand("Zone", "Split"));
    const UKeyCode key('t', 0, kCommand);
    // The binding is stored under the name Tidy, so the rename has to carry it over to the new
    // name or the key would point at a command that no longer exists.
    ASSERT_TRUE(manager().addKeyCommand(GMacroCommand::kCategory, "Tidy", key));
    makeMacroTree();
    GTreeEntry* row = entryOf(macroTree, macro);
    ASSERT_NE(row, nullptr);

    ASSERT_TRUE(macroInformer->rename(row, "Clean Up"));
    EXPECT_STREQ(macro->getName().str(), "Clean Up");
    EXPECT_STREQ(macro->getTitle().str(), "Clean Up");
    EXPECT_EQ(renames.told, (std::vector<CmObject*>{macro}));
    EXPECT_EQ(manager().findCommand(GMacroCommand::kCategory, "Clean Up"), macro);
    log.clear();
    EXPECT_TRUE(manager().performKey(key));
    // The log names the step and not the macro: performing the macro sends its steps to the
    // handlers one after another.
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split"})) << "the key still fires the renamed macro";
}

TEST_F(GCommandInformerTest, AMacroNameThatIsEmptyOrTakenIsRefusedAndALongOneIsKept) {
    GMacroCommand* first = manager().createMacro("First", "First");
    GMacroCommand* second = manager().createMacro("Second", "Second");
    makeMacroTree();
    GTreeEntry* row = entryOf(macroTree, second);
    // A refusal returns false and changes nothing, which the name check two lines down confirms.
    EXPECT_FALSE(macroInformer->rename(row, ""));
    EXPECT_FALSE(macroInformer->rename(row, "First"));
    EXPECT_STREQ(second->getName().str(), "Second");
    const std::string longName(2000, 'x');
    EXPECT_TRUE(macroInformer->rename(row, longName.c_str()));
    // Looking up all 2000 characters finds the macro, so the name was not cut on its way into the
    // tree or the manager.
    EXPECT_EQ(manager().findCommand(GMacroCommand::kCategory, longName.c_str()), second);
    EXPECT_EQ(manager().findCommand(GMacroCommand::kCategory, "First"), first);
    // The top row stands for the manager, which is not a macro, so it cannot be renamed.
    EXPECT_FALSE(macroInformer->rename(entryOf(macroTree, &manager()), "Root"));
}

TEST_F(GCommandInformerTest, AStepThatClosesACycleOfMacrosIsNotAllowed) {
    GMacroCommand* a = manager().createMacro("A", "A");
    GMacroCommand* b = manager().createMacro("B", "B");
    GMacroCommand* c = manager().createMacro("C", "C");
    // Builds the chain b to c to a. Adding b to a would close the ring, and so would adding a to
    // itself, though a has no steps yet.
    b->appendStep(c);
    c->appendStep(a);
    EXPECT_FALSE(canAddToMacro(a, a));
    EXPECT_FALSE(canAddToMacro(a, b)) << "b reaches a through c";
    EXPECT_TRUE(canAddToMacro(b, manager().findCommand("Zone", "Split")));
    // Undo is refused in any macro, whether or not a cycle is involved.
    EXPECT_FALSE(canAddToMacro(b, manager().findCommand("Edit", "Undo")));
    EXPECT_TRUE(canAddToMacro(a, manager().findCommand("Edit", "Copy")));
    // A cycle that is already there (read from a file) does not hang the check.
    a->appendStep(b);
    EXPECT_FALSE(canAddToMacro(b, c));
    EXPECT_TRUE(macroReaches(c, c));
    makeMacroTree();
    // Three macros with one step each make 3 + 3 rows. Opening the steps as well would never end,
    // now that a, b and c form a ring.
    EXPECT_EQ(texts(macroTree, macroInformer).size(), 6u) << "nested macros are leaves";
}

} // namespace
