/*
 * Runs the insert, remove, move and macro commands against a real tree and checks what perform,
 * undo and redo leave behind. A command is wrapped in an action, the action runs in a
 * GActionProcessor, and the processor's undo stack then keeps the command alive. The tests compare
 * tree shapes, undo step counts, reference counts and announcements to dependents. A second tree,
 * filled by a recording informer, covers changes that run without being recorded and changes the
 * informer refuses. History has to be cleared while the tree still exists, because recorded
 * commands hold references to entries.
 */
#include "framework/edit/GTreeCommand.h"

#include "EditTestSupport.h"
#include "TreeTestSupport.h"

#include "framework/foundation/FClassRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Depth and text of every entry in walk order.
Texts shape(GTree& tree) {
    GTreeIterator it(&tree, GTreeIterator::kWalkAll);
    return walk(tree, it);
}

class GTreeCommandTest : public EditFixture {
protected:
    // The base fixture goes first, since defaultProcessor is read right after it. The start shape
    // is Root / { Alpha, Beta, Gamma / { g1 } }, and the names are already in sorted order.
    void SetUp() override {
        EditFixture::SetUp();
        processor = GActionProcessor::defaultProcessor;
        tree = new GTree("Root", nullptr, GTree::kTreeSortEntries);
        alpha = tree->insertFolder(tree->root, "Alpha", -1);
        beta = tree->insertFolder(tree->root, "Beta", -1);
        gamma = tree->insertFolder(tree->root, "Gamma", -1);
        tree->insertFolder(gamma, "g1", -1);
        tree->addDependent(&treeChanges);
    }
    // The history goes first because its commands may hold entries of these trees. The dependent
    // is a member of the fixture, so it is detached before the tree is released. In tests that
    // never call informerTree, informer and rootNode are still null here.
    void TearDown() override {
        processor->clearHistory();
        tree->removeDependent(&treeChanges);
        releaseObject(informer);
        releaseObject(tree);
        releaseObject(rootNode);
        EditFixture::TearDown();
    }
    int32 undoSteps() { return processor->getUndoStack().getCount(); }
    // Performs the command and drops the creator's reference, as a viewer does.
    void perform(GTreeCommand* command, const char* title = "Edit") {
        // After the release only the processor's history can keep the command alive, so a test
        // that needs the command later, for instance for getInserted, performs it by hand instead.
        command->perform(title, nullptr);
        command->release();
    }
    // Changes announced to the tree's dependents since the last call.
    int32 announced() {
        // Announcements are queued, not sent at once, so they have to be delivered before
        // counting. Clearing afterwards makes the next call count from zero.
        deliverChanges();
        const int32 count = int32(treeChanges.calls.size());
        treeChanges.calls.clear();
        return count;
    }
    // A second tree whose folders the recording informer fills: Root / { Folder / { a, b } }.
    GTree* informerTree() {
        // Returns a borrowed pointer. The informer holds its own reference to the tree, so the
        // creator's reference can be dropped here, and the tree lives until TearDown releases the
        // informer. Expanding everything makes the informer fill the folders, which is what marks
        // them kEntryFilled.
        rootNode = new TestNode("Root", true);
        TestNode* folder = rootNode->add("Folder", true);
        folder->add("a", false);
        folder->add("b", false);
        auto* filledTree = new GTree(nullptr, rootNode, GTree::kTreeRetainObjects | GTree::kTreeSortEntries);
        informer = new RecordingInformer(filledTree);
        filledTree->expandAll(true);
        filledTree->release();
        return filledTree;
    }

    GActionProcessor* processor = nullptr;
    GTree* tree = nullptr;
    // Borrowed from the tree. A test that removes one of these and then clears the history must
    // take a reference of its own before reading the pointer again.
    GTreeEntry *alpha = nullptr, *beta = nullptr, *gamma = nullptr;
    RecordingDependent treeChanges;
    TestNode* rootNode = nullptr;
    RecordingInformer* informer = nullptr;
};

} // namespace

TEST_F(GTreeCommandTest, InsertRemoveMoveAndMacroUndoAndRedoToTheSameStructure) {
    const Texts original = shape(*tree);
    // The commands are built by functions so that each one is made only when its turn comes, on a
    // tree the previous case has put back to the original shape.
    struct Case {
        const char* label;
        std::function<GTreeCommand*()> make;
    } cases[] = {
        {"insert a new folder", [&] { return new GTreeInsertCommand(tree, alpha, nullptr, "New", false); }},
        {"remove a folder", [&] { return new GTreeRemoveCommand(tree, beta, false); }},
        {"move a folder", [&] { return new GTreeMoveCommand(tree, gamma, alpha, false); }},
        {"a macro of a removal and a move",
         [&] {
             // Alpha is removed and Gamma goes below Beta, so the shape becomes Root / { Beta / {
             // Gamma / { g1 } } }. Both changes form one undo step and reach the dependents as one
             // announcement.
             auto* macro = new GTreeMacroCommand(tree);
             macro->commands.add(new GTreeRemoveCommand(tree, alpha, false));
             macro->commands.add(new GTreeMoveCommand(tree, gamma, beta, false));
             return macro;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        perform(c.make());
        const Texts changed = shape(*tree);
        EXPECT_NE(changed, original);
        EXPECT_EQ(undoSteps(), 1);
        EXPECT_EQ(announced(), 1);
        processor->undo();
        EXPECT_EQ(shape(*tree), original);
        EXPECT_EQ(announced(), 1);
        // Redo must give exactly the shape of the first run, and the second undo shows that a
        // redone command can still be reverted.
        processor->redo();
        EXPECT_EQ(shape(*tree), changed);
        processor->undo();
        EXPECT_EQ(shape(*tree), original);
        // Without this the next case would not start from an empty stack and its step count of 1
        // would be off. The extra announced() drops the changes of the last redo and undo, which
        // were not counted.
        processor->clearHistory();
        announced();
    }
}

TEST_F(GTreeCommandTest, UndoneRemovalsAndMovesGoToTheEndOfAnUnsortedParent) {
    GTreeEntry* unsorted = tree->insertFolder(tree->root, "Unsorted", -1);
    // The tree sorts its entries, and "first" sorts before "second" anyway. Only without the
    // sorted flag does the order show where an undone entry is put back.
    unsorted->flags &= ~GTreeEntry::kEntrySorted;
    GTreeEntry* first = tree->insertFolder(unsorted, "first", -1);
    tree->insertFolder(unsorted, "second", -1);
    // The order goes from first, second to second alone, and the undo appends, giving second,
    // first.
    perform(new GTreeRemoveCommand(tree, first, false));
    processor->undo();
    EXPECT_EQ(subTexts(*tree, unsorted), (Texts{"second", "first"}));
    // The first sub-entry is now "second", left there by the step above. Moving it out and back
    // appends it again, so the order returns to first, second.
    perform(new GTreeMoveCommand(tree, unsorted->firstSubEntry(), alpha, false));
    processor->undo();
    EXPECT_EQ(subTexts(*tree, unsorted), (Texts{"first", "second"}));
}

TEST_F(GTreeCommandTest, AMoveThatEmptiesItsOldParentCollapsesIt) {
    GTreeEntry* g1 = gamma->firstSubEntry();
    // Set by hand so that the clearing can be seen. g1 is Gamma's only sub-entry, so moving it
    // away leaves Gamma empty.
    gamma->flags |= GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder;
    perform(new GTreeMoveCommand(tree, g1, alpha, false));
    EXPECT_EQ(g1->getParentEntry(), alpha);
    EXPECT_FALSE(gamma->flags & (GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder));
    // Kept past perform because getInserted is read afterwards. The null text must come out as an
    // empty name, not as a null one.
    auto* insert = new GTreeInsertCommand(tree, beta, nullptr, nullptr, false);
    insert->perform("Insert", nullptr);
    EXPECT_TRUE(beta->flags & GTreeEntry::kEntryExpanded) << "the parent of an insertion is expanded";
    EXPECT_STREQ(insert->getInserted()->getName(), "");
    insert->release();
}

TEST_F(GTreeCommandTest, ChangesOfInformerFilledFoldersRunUnrecordedUnlessKeptUndoable) {
    GTree* filled = informerTree();
    GTreeEntry* folder = filled->findEntry(rootNode->child(0));
    ASSERT_TRUE(folder->flags & GTreeEntry::kEntryFilled);
    // The test keeps its own reference, since the same object goes into two insertions and is
    // looked up in between.
    auto* object = new CmObject;

    // The last argument asks for the change to stay undoable. With false, a change below an
    // informer-filled folder runs at once and leaves no undo step; with true, the same insertion
    // is recorded and the count goes from 0 to 1.
    perform(new GTreeInsertCommand(filled, folder, object, nullptr, false));
    EXPECT_EQ(undoSteps(), 0) << "performed, not recorded";
    EXPECT_NE(filled->findEntry(object), nullptr);
    perform(new GTreeInsertCommand(filled, folder, object, nullptr, true));
    EXPECT_EQ(undoSteps(), 1);

    // Emptied so that the two entries expected below come from the two removals and not from the
    // filling.
    informer->log.clear();
    const int32 inFolder = folder->countSubEntries(false);
    auto* allFilled = new GTreeMacroCommand(filled);
    allFilled->commands.add(new GTreeRemoveCommand(filled, folder->firstSubEntry(), false));
    allFilled->commands.add(new GTreeRemoveCommand(filled, folder->lastSubEntry(), false));
    perform(allFilled);
    EXPECT_EQ(undoSteps(), 1) << "a macro of unrecorded changes is not recorded";
    EXPECT_EQ(informer->log.size(), 2u);
    EXPECT_EQ(folder->countSubEntries(false), inFolder - 2);

    // Only the undoable part of a mixed macro is undone.
    const Texts before = shape(*tree);
    // The first removal acts on the filled tree and the other two on the plain one. The macro as a
    // whole adds one step, from 1 to 2, and its undo brings back Alpha and Beta but not the row of
    // the filled folder.
    auto* mixed = new GTreeMacroCommand(tree);
    mixed->commands.add(new GTreeRemoveCommand(filled, folder->firstSubEntry(), false));
    mixed->commands.add(new GTreeRemoveCommand(tree, alpha, false));
    mixed->commands.add(new GTreeRemoveCommand(tree, beta, false));
    perform(mixed);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(folder->countSubEntries(false), inFolder - 3);
    processor->undo();
    EXPECT_EQ(shape(*tree), before);
    EXPECT_EQ(folder->countSubEntries(false), inFolder - 3) << "the unrecorded removal stays";
    object->release();
}

// A single undo takes back only "two", which shows that the second insertion was not merged into
// the step of the first.
TEST_F(GTreeCommandTest, TwoCommandsInQuickSuccessionAreTwoUndoSteps) {
    perform(new GTreeInsertCommand(tree, alpha, nullptr, "one", false));
    perform(new GTreeInsertCommand(tree, alpha, nullptr, "two", false));
    EXPECT_EQ(undoSteps(), 2);
    processor->undo();
    EXPECT_EQ(subTexts(*tree, alpha), (Texts{"one"}));
}

TEST_F(GTreeCommandTest, WithoutAProcessorNothingRuns) {
    // With the default gone and none passed in, a command has nowhere to run. The fixture's
    // pointer is nulled too, because it referred to the same processor.
    releaseObject(GActionProcessor::defaultProcessor);
    GActionProcessor::defaultProcessor = nullptr;
    processor = nullptr;
    auto* command = new GTreeInsertCommand(tree, alpha, nullptr, "never", false);
    EXPECT_EQ(command->getProcessor(), nullptr);
    command->perform("Insert", nullptr);
    GAction action("Edit", "Command");
    command->performIn(&action, "Insert", nullptr);
    EXPECT_EQ(command->getInserted(), nullptr);
    EXPECT_FALSE(alpha->hasSubEntries());
    // Neither attempt left a reference behind, so the same command can still be performed below.
    EXPECT_EQ(command->getRefCount(), 1);

    GActionProcessor own;
    // An explicitly passed processor is enough, and the command remembers it: getProcessor now
    // returns it instead of null.
    command->perform("Insert", &own);
    EXPECT_EQ(command->getProcessor(), &own);
    EXPECT_NE(command->getInserted(), nullptr);
    EXPECT_EQ(own.getUndoStack().getCount(), 1);
    command->release();
    own.clearHistory();
    // TearDown calls clearHistory through this pointer, so a processor has to be in place again
    // before the test ends.
    processor = GActionProcessor::defaultProcessor = new GActionProcessor;
}

TEST_F(GTreeCommandTest, DestroyedCommandsReleaseOnlyTheEntriesTheyKeep) {
    // This reference keeps the entry readable after the history has let go of it. The counts below
    // are this one plus whoever else holds the entry at that moment.
    beta->addRef();
    perform(new GTreeRemoveCommand(tree, beta, false));
    EXPECT_EQ(beta->getRefCount(), 2) << "ours and the done command's";
    processor->clearHistory();
    EXPECT_EQ(beta->getRefCount(), 1) << "a done removal releases the removed entry";
    beta->release();

    // After the undo the tree owns the entry again. Of the 2 references counted below, one is the
    // test's and one the tree's, so destroying the undone command takes none away.
    perform(new GTreeRemoveCommand(tree, alpha, false));
    processor->undo();
    alpha->addRef();
    processor->clearHistory();
    EXPECT_EQ(alpha->getRefCount(), 2) << "an undone removal keeps nothing";
    EXPECT_EQ(alpha->getList(), tree->root->subEntries);
    alpha->release();

    auto* insert = new GTreeInsertCommand(tree, gamma, nullptr, "inserted", false);
    insert->perform("Insert", nullptr);
    // Read before the release, while the test still has a reference to the command.
    GTreeEntry* inserted = insert->getInserted();
    insert->release();
    inserted->addRef();
    processor->undo();
    // The undo took the entry out of the tree, so the two holders are the test and the undone
    // command.
    EXPECT_EQ(inserted->getRefCount(), 2);
    processor->clearHistory();
    EXPECT_EQ(inserted->getRefCount(), 1) << "an undone insertion releases the inserted entry";
    inserted->release();

    auto* done = new GTreeInsertCommand(tree, gamma, nullptr, "kept", false);
    done->perform("Insert", nullptr);
    GTreeEntry* kept = done->getInserted();
    done->release();
    kept->addRef();
    processor->clearHistory();
    EXPECT_EQ(kept->getRefCount(), 2) << "a done insertion keeps nothing";
    kept->release();
}

TEST_F(GTreeCommandTest, ARefusedRemovalIsNotUndoneIntoTheTree) {
    GTree* filled = informerTree();
    GTreeEntry* folder = filled->findEntry(rootNode->child(0));
    GTreeEntry* a = folder->firstSubEntry();
    // From here on the informer refuses removals. The command is still recorded, so its undo must
    // notice that the entry never left, or "a" would be inserted twice.
    informer->allowRemove = false;
    // The count before the command is the yardstick: after undo, redo, undo and clearing the
    // history it must be the same again.
    const int32 references = a->getRefCount();
    perform(new GTreeRemoveCommand(filled, a, true));
    EXPECT_EQ(a->getList(), folder->subEntries) << "refused";
    EXPECT_EQ(undoSteps(), 1);
    processor->undo();
    processor->redo();
    processor->undo();
    EXPECT_EQ(folder->countSubEntries(false), 2) << "never inserted a second time";
    EXPECT_EQ(subTexts(*filled, folder), (Texts{"a", "b"}));
    processor->clearHistory();
    EXPECT_EQ(a->getRefCount(), references);

    // A move that did not happen has nothing to revert.
    informer->allowMove = false;
    GTreeEntry* b = folder->lastSubEntry();
    // The refused move would have put "b" below the root. The undo must leave it in its folder at
    // its old place.
    perform(new GTreeMoveCommand(filled, b, filled->root, true));
    processor->undo();
    EXPECT_EQ(b->getParentEntry(), folder);
    EXPECT_EQ(subTexts(*filled, folder), (Texts{"a", "b"}));
}

TEST_F(GTreeCommandTest, CopiesOfCommandsHoldTheirOwnReferences) {
    auto* remove = new GTreeRemoveCommand(tree, beta, false);
    remove->perform("Remove", nullptr);
    beta->addRef();
    CmObject* copy = remove->clone();
    // One reference is the test's, one belongs to the performed command and one to its copy.
    // Releasing the copy and then the command with its history brings the count back to 1.
    EXPECT_EQ(beta->getRefCount(), 3);
    copy->release();
    remove->release();
    processor->clearHistory();
    EXPECT_EQ(beta->getRefCount(), 1);
    beta->release();

    // This macro is never performed. Its copy has to own a separate sub-command, which is why the
    // two pointers are compared.
    auto* macro = new GTreeMacroCommand(tree);
    macro->commands.add(new GTreeMoveCommand(tree, gamma, alpha, false));
    CmObject* macroCopy = macro->clone();
    auto* twin = static_cast<GTreeMacroCommand*>(macroCopy);
    ASSERT_EQ(twin->commands.getCount(), 1);
    EXPECT_NE(twin->commands.at(0), macro->commands.at(0));
    macroCopy->release();
    macro->release();
}

TEST_F(GTreeCommandTest, TheActionCarriesTheCommandAndTheMessagesReachIt) {
    auto* command = new GTreeMoveCommand(tree, gamma, alpha, false);
    // makeAction only wraps the command and does not run it. The action is its target's second
    // holder, so the command's count is 2 until the action is gone.
    GAction* action = command->makeAction("Move", nullptr);
    EXPECT_STREQ(action->getCategory().str(), "Edit");
    EXPECT_STREQ(action->getName().str(), "Command");
    EXPECT_STREQ(action->getTitle().str(), "Move");
    EXPECT_EQ(action->getTarget(), command);
    EXPECT_EQ(action->getObject("TreeCommand"), command);
    EXPECT_EQ(command->getRefCount(), 2);

    // The command answers 1 when asked about the entry it moves and 0 for an entry it does not
    // touch.
    FMessage affected("TestAffected");
    affected.setObject("Object", gamma, 0);
    EXPECT_EQ(command->notify(&affected), 1);
    affected.setObject("Object", beta, 0);
    EXPECT_EQ(command->notify(&affected), 0);
    FMessage unite(GAction::kUniteActions);
    EXPECT_EQ(command->notify(&unite), 0) << "tree commands never unite";

    // Performing the action drives the command from kNew to kDone, and undo takes it to kUndone.
    processor->perform(action);
    EXPECT_EQ(command->state, GTreeCommand::kDone);
    EXPECT_TRUE(action->isUndoable());
    EXPECT_EQ(gamma->getParentEntry(), alpha);
    processor->undo();
    EXPECT_EQ(command->state, GTreeCommand::kUndone);
    EXPECT_EQ(gamma->getParentEntry(), tree->root);
    action->release();
    command->release();

    // performIn uses the caller's action instead of making one, and the command becomes that
    // action's target.
    GAction own("Edit", "Drop");
    auto* insert = new GTreeInsertCommand(tree, alpha, nullptr, "dropped", false);
    insert->performIn(&own, "Insert", nullptr);
    EXPECT_EQ(own.getTarget(), insert);
    EXPECT_NE(insert->getInserted(), nullptr);
    insert->release();
    // Cleared here, while the local action still exists.
    processor->clearHistory();
}

TEST_F(GTreeCommandTest, CommandsMadeByNameAreNewUndoableAndUnlinked) {
    // The base class cannot be created by name; the four concrete commands below can.
    EXPECT_EQ(FClassRegistry::createObject("GTreeCommand"), nullptr);
    for (const char* name : {"GTreeMacroCommand", "GTreeInsertCommand", "GTreeRemoveCommand", "GTreeMoveCommand"}) {
        CmObject* made = FClassRegistry::createObject(name);
        ASSERT_NE(made, nullptr) << name;
        auto* command = static_cast<GTreeCommand*>(made);
        EXPECT_TRUE(made->isKindOf("GTreeCommand"));
        EXPECT_EQ(command->state, GTreeCommand::kNew);
        EXPECT_EQ(command->flags, GTreeCommand::kCommandUndoable);
        EXPECT_EQ(command->getTree(), nullptr);
        EXPECT_EQ(command->getProcessor(), processor);
        // A command made by name has no tree. The three calls have no expectation of their own;
        // they only have to return without touching a tree.
        command->execute();
        command->undo();
        command->redo();
        made->release();
    }
}
