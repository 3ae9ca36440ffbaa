/*
 * Checks a tree of entries that may mirror a data model. Most cases reach that model through an
 * informer, which answers the tree's questions about children, text and permissions and logs them,
 * so that a case can compare both the resulting entries and the exact questions asked. The fixture
 * builds one small model and tree for the cases that start from it; the others build bare trees of
 * their own. Structure, order, flags, IDs and reference counts are the outcomes compared. Entries
 * exist only once their parent folder has been filled, so a case expands a folder before it looks
 * up what is inside.
 */
#include "framework/edit/GTree.h"

#include "TreeTestSupport.h"

#include "framework/foundation/FClassRegistry.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A data model of folders and leaves shown through the recording informer:
// Root / { Folder A / { a2, A1 }, leaf b, Empty / {} }
class GTreeTest : public ::testing::Test {
protected:
    void SetUp() override { makeTree(GTree::kTreeRetainObjects | GTree::kTreeSortEntries); }
    // The informer goes first because it holds a reference on the tree, and the tree's entries
    // hold references on the nodes, so each release comes before that of the object it depends on.
    void TearDown() override {
        releaseObject(informer);
        releaseObject(tree);
        releaseObject(rootNode);
    }

    // Cases call this again to get other tree flags. It replaces the model, the tree and the
    // informer, so entry and node pointers taken earlier are stale afterwards, and so are settings
    // made on the old informer. On the call from SetUp the three pointers are still null, which
    // releaseObject has to accept.
    void makeTree(uint32 treeFlags) {
        releaseObject(informer);
        releaseObject(tree);
        releaseObject(rootNode);
        rootNode = new TestNode("Root", true);
        folderA = rootNode->add("Folder A", true);
        // a2 is added before A1 on purpose: the given order is a2, A1 and the sorted one A1, a2,
        // so a case can tell which of the two the tree used.
        a2 = folderA->add("a2", false);
        a1 = folderA->add("A1", false);
        leafB = rootNode->add("leaf b", false);
        empty = rootNode->add("Empty", true);
        tree = new GTree(nullptr, rootNode, treeFlags);
        informer = new RecordingInformer(tree);
    }
    GTreeEntry* root() { return tree->root; }
    // Gives null while no entry shows the node, for example for a1 before Folder A is filled. A
    // refill makes new entries, so look the entry up again after a refresh instead of keeping the
    // old pointer.
    GTreeEntry* entryOf(CmObject* node) { return tree->findEntry(node); }
    // Root and Folder A expanded.
    void expandA() {
        // The root has to come first, since the entry of Folder A is made by filling the root. A
        // failed ASSERT leaves just this helper, and the calling test carries on.
        ASSERT_TRUE(tree->setExpanded(root(), true));
        ASSERT_TRUE(tree->setExpanded(entryOf(folderA), true));
        // Filling leaves questions in the log and sets the modified mark. Both are reset so that a
        // case sees just the effects of its own calls.
        informer->log.clear();
        tree->flags &= ~GTree::kTreeModified;
    }

    TestNode* rootNode = nullptr;
    // Borrowed pointers: the model owns these nodes, and the fixture releases rootNode alone. A
    // case that takes a node out of the model needs a reference of its own to go on using it.
    TestNode *folderA = nullptr, *a1 = nullptr, *a2 = nullptr, *leafB = nullptr, *empty = nullptr;
    GTree* tree = nullptr;
    RecordingInformer* informer = nullptr;
};

} // namespace

// --- numbering and names ---

TEST(GTreeNumberingTest, IDsCountOnAndAFailedInsertStillTakesOne) {
    GTree tree("Root", nullptr, 0);
    EXPECT_EQ(tree.root->ID, 0);
    // Moves the counter so that the next ID is 8, which shows that IDs come from lastID and not
    // from the number of entries.
    tree.lastID = 7;
    GTreeEntry* a = tree.insertFolder(tree.root, "a", -1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ID, 8);
    GTreeEntry* b = tree.insertFolder(tree.root, "b", 1);
    ASSERT_NE(b, nullptr) << "index = count appends";
    EXPECT_EQ(b->ID, 9);
    // With a and b present the valid indexes are 0 to 2, and -1 appends. Index 3 is refused, but
    // the ID was already drawn: 8 and 9 went to a and b, 10 is lost here, and d gets 11.
    EXPECT_EQ(tree.insertFolder(tree.root, "c", 3), nullptr) << "index = count + 1";
    GTreeEntry* d = tree.insertFolder(tree.root, "d", 0);
    EXPECT_EQ(d->ID, 11) << "the failed insert used 10";
    EXPECT_EQ(subTexts(tree, tree.root), (Texts{"d", "a", "b"}));
    EXPECT_EQ(tree.lastID, 11);
    EXPECT_TRUE(tree.flags & GTree::kTreeModified);
    EXPECT_EQ(tree.findEntryByID(9), b);
}

TEST(GTreeNumberingTest, TheTopOfTheRangeGivesTheLowestFreeID) {
    GTree tree("Root", nullptr, 0);
    // One insertion still counts up, to INT32_MAX. After that the counter cannot grow, so the tree
    // looks for the lowest unused ID: 0 belongs to the root, which leaves 1 and then 2. lastID
    // stays at the maximum.
    tree.lastID = INT32_MAX - 1;
    GTreeEntry* top = tree.insertFolder(tree.root, "top", -1);
    EXPECT_EQ(top->ID, INT32_MAX);
    GTreeEntry* next = tree.insertFolder(tree.root, "next", -1);
    EXPECT_EQ(next->ID, 1);
    GTreeEntry* after = tree.insertFolder(tree.root, "after", -1);
    EXPECT_EQ(after->ID, 2);
    EXPECT_EQ(tree.lastID, INT32_MAX);
}

TEST(GTreeNumberingTest, AnEntryOfADataObjectHasNoNameOfItsOwn) {
    GTree tree("Root", nullptr, 0);
    CmObject object;
    // The name "given" is dropped, because the text of an entry with a data object comes from the
    // informer. setName refuses for the same reason, and without an informer getText has nothing
    // to return. A plain folder keeps its own name, with null stored as an empty string.
    GTreeEntry* entry = tree.insertObject(tree.root, &object, "given", -1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getName(), nullptr);
    EXPECT_FALSE(entry->setName("other"));
    EXPECT_EQ(entry->getName(), nullptr);
    EXPECT_EQ(tree.getText(entry), nullptr) << "no informer to ask";
    GTreeEntry* named = tree.insertFolder(tree.root, nullptr, -1);
    EXPECT_STREQ(named->getName(), "");
    EXPECT_TRUE(named->setName("Named"));
    EXPECT_STREQ(tree.getText(named), "Named");
    EXPECT_EQ(object.getRefCount(), 1) << "a tree without retain or adopt flags holds no reference";
}

// --- sorting ---

TEST(GTreeSortingTest, SiblingsSortByTheInformerOrByFlagsAndNames) {
    struct Item {
        const char* text;
        bool folder;
        // Used just by the cases without an informer; a TestNode is built from text and folder
        // alone.
        bool movable;
    };
    // The two ways of sorting treat a negative key differently. With an informer the whole result
    // turns round: Zed, abc, b becomes b, abc, Zed. Without one the groups stay in place (fixed
    // leaves, movable leaves, fixed folders, movable folders) and names turn round inside each:
    // a-leaf, m-leaf becomes m-leaf, a-leaf, while f-leaf stays in front.
    struct Case {
        const char* label;
        bool informer;
        int16 key;
        std::vector<Item> items;
        Texts expected;
    } cases[] = {
        {"informer: folders first, then texts without case",
         true,
         0,
         {{"b", false, true}, {"ABD", false, true}, {"abc", false, true}, {"Zed", true, true}, {"alpha", true, true}},
         {"alpha", "Zed", "abc", "ABD", "b"}},
        {"informer: equal texts keep their insertion order",
         true,
         0,
         {{"Same", false, true}, {"x", false, true}, {"same", false, true}, {"SAME", false, true}},
         {"Same", "same", "SAME", "x"}},
        {"informer: a negative key reverses the informer's whole order",
         true,
         -1,
         {{"b", false, true}, {"abc", false, true}, {"Zed", true, true}},
         {"b", "abc", "Zed"}},
        {"no informer: leaves before folders, fixed before movable, then names",
         false,
         0,
         {{"m-folder", true, true},
          {"f-folder", true, false},
          {"m-leaf", false, true},
          {"f-leaf", false, false},
          {"a-leaf", false, true},
          {"b-folder", true, false}},
         {"f-leaf", "a-leaf", "m-leaf", "b-folder", "f-folder", "m-folder"}},
        {"no informer: a negative key reverses only the names inside the groups",
         false,
         -1,
         {{"m-folder", true, true},
          {"f-folder", true, false},
          {"m-leaf", false, true},
          {"f-leaf", false, false},
          {"a-leaf", false, true},
          {"b-folder", true, false}},
         {"f-leaf", "m-leaf", "a-leaf", "f-folder", "b-folder", "m-folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GTree tree("Root", nullptr, GTree::kTreeSortEntries | GTree::kTreeRetainObjects);
        RecordingInformer* informer = c.informer ? new RecordingInformer(&tree) : nullptr;
        // Set before the insertions, because each insertion already places its entry by the
        // current key.
        tree.root->setSortKey(c.key);
        for (const Item& item : c.items) {
            if (c.informer) {
                auto* node = new TestNode(item.text, item.folder);
                ASSERT_NE(tree.insertObject(tree.root, node, nullptr, -1), nullptr);
                // The tree was made with the retain flag, so the entry has its own reference and
                // the one from new can go.
                node->release();
            } else {
                auto* entry = new GTreeEntry(&tree, item.text, nullptr, nullptr);
                // A new entry starts out as a movable folder, so the table's false values are made
                // by clearing bits and its true values need no step.
                if (!item.folder) entry->flags &= ~GTreeEntry::kEntryFolder;
                if (!item.movable) entry->flags &= ~GTreeEntry::kEntryMovable;
                ASSERT_TRUE(tree.insertEntry(tree.root, entry, -1));
            }
        }
        EXPECT_EQ(subTexts(tree, tree.root), c.expected);
        // Sorting again keeps the order the insertions made.
        tree.root->sortSubEntries(&tree);
        EXPECT_EQ(subTexts(tree, tree.root), c.expected);
        // The informer holds a reference on the tree, which lives on the stack, so it has to be
        // released before the tree leaves scope. In the cases without an informer this is null.
        releaseObject(informer);
    }
}

TEST(GTreeSortingTest, WithoutInformerADataEntryWithoutNameIsAppended) {
    GTree tree("Root", nullptr, GTree::kTreeSortEntries);
    tree.insertFolder(tree.root, "b", -1);
    tree.insertFolder(tree.root, "a", -1);
    CmObject object;
    // The two folders were sorted on insertion, b then a giving a, b. This entry has a data object
    // but no informer to supply a text, so there is nothing to compare and it goes to the end.
    GTreeEntry* data = tree.insertObject(tree.root, &object, nullptr, -1);
    EXPECT_EQ(tree.root->lastSubEntry(), data) << "an empty name would sort first";
    EXPECT_STREQ(tree.getText(tree.root->firstSubEntry()), "a");
}

TEST(GTreeSortingTest, FortyEqualEntriesKeepTheirOrderAndMoreStillSort) {
    // The order of equal entries is checked at 40 alone. For 41 and 200 the test asks just for
    // ascending texts, so code that relies on ties staying in place must not assume it for longer
    // lists.
    for (int32 count : {40, 41, 200}) {
        SCOPED_TRACE(count);
        // The sort flag is left out, so the insertions simply append. The whole list is then
        // sorted in one go below, instead of entry by entry.
        GTree tree("Root", nullptr, GTree::kTreeRetainObjects);
        // Declared after the tree and therefore destroyed before it, which lets the informer
        // unlink while the tree still exists.
        RecordingInformer informer(&tree);
        std::vector<TestNode*> nodes;
        const char* texts[] = {"d", "C", "b", "A"};
        for (int32 i = 0; i < count; i++) {
            nodes.push_back(new TestNode(texts[i % 4], false));
            tree.insertObject(tree.root, nodes.back(), nullptr, -1);
            nodes.back()->release();
        }
        // Set by hand, as a tree without the sort flag does not mark its root as sorted.
        tree.root->flags |= GTreeEntry::kEntrySorted;
        tree.root->sortSubEntries(&tree);
        ASSERT_EQ(tree.root->countSubEntries(false), count);
        std::vector<int32> order;
        // Turns the sorted list into insertion positions by finding each data object in nodes.
        // Position modulo 4 gives back the text: with 40 entries the A nodes are 3, 7, 11 up to
        // 39, and they have to come first and in that order, followed by the b nodes 2, 6, 10 and
        // so on.
        for (GTreeEntry* e = tree.root->firstSubEntry(); e; e = e->nextSibling())
            order.push_back(int32(std::find(nodes.begin(), nodes.end(), e->dataObject) - nodes.begin()));
        for (size_t i = 1; i < order.size(); i++) {
            const std::string previous = texts[order[i - 1] % 4], next = texts[order[i] % 4];
            ASSERT_LE(strcasecmp(previous.c_str(), next.c_str()), 0);
            if (count == 40 && previous == next) {
                EXPECT_LT(order[i - 1], order[i]) << "equal entries in order";
            }
        }
    }
}

TEST(GTreeSortingTest, ReversingTwiceRestoresOrderAndKey) {
    // Key 1 becomes -1 and then 1 again. Key 0 has no sign to change and stays 0, although the
    // list itself is still reversed from a, b, c to c, b, a. A key of 0 therefore does not tell
    // which way round the list is.
    for (int16 key : {int16(1), int16(0)}) {
        GTree tree("Root", nullptr, GTree::kTreeSortEntries);
        tree.root->setSortKey(key);
        for (const char* name : {"c", "a", "b"})
            tree.insertFolder(tree.root, name, -1);
        const Texts sorted = subTexts(tree, tree.root);
        tree.root->reverseSubEntries();
        EXPECT_EQ(subTexts(tree, tree.root), (Texts(sorted.rbegin(), sorted.rend())));
        EXPECT_EQ(tree.root->sortKey, int16(-key));
        tree.root->reverseSubEntries();
        EXPECT_EQ(subTexts(tree, tree.root), sorted);
        EXPECT_EQ(tree.root->sortKey, key);
        EXPECT_EQ(tree.root->getSortColumn(), key == 0 ? -1 : 0);
    }
}

// --- lazy filling ---

TEST_F(GTreeTest, FoldersAreFilledOnceAndAnEmptyOneIsNotAskedAgainUntilRefreshed) {
    EXPECT_FALSE(root()->hasSubEntries());
    EXPECT_TRUE(tree->setExpanded(root(), true));
    // Expanding fills the folder first, and one fill asks the informer twice, in this order. The
    // children arrive as Folder A, leaf b, Empty and are sorted with folders first.
    EXPECT_EQ(informer->log, (Texts{"sub-entries Root", "children Root"}));
    EXPECT_EQ(subTexts(*tree, root()), (Texts{"Empty", "Folder A", "leaf b"}));
    EXPECT_TRUE(root()->flags & GTreeEntry::kEntryFilled);
    EXPECT_FALSE(tree->fill(root())) << "a folder with sub-entries is not filled again";

    GTreeEntry* emptyEntry = entryOf(empty);
    GTreeEntry* leafEntry = entryOf(leafB);
    EXPECT_FALSE(leafEntry->flags & GTreeEntry::kEntryFolder) << "the informer says it is no folder";
    informer->log.clear();
    // Expanding fails when the fill finds nothing, yet the folder is marked as filled. That mark
    // keeps later calls from asking for the children again.
    EXPECT_FALSE(tree->setExpanded(emptyEntry, true));
    EXPECT_EQ(informer->log, (Texts{"sub-entries Empty", "children Empty"}));
    EXPECT_EQ(emptyEntry->flags & (GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded), GTreeEntry::kEntryFilled);

    informer->log.clear();
    EXPECT_FALSE(tree->hasSubEntries(emptyEntry, false));
    EXPECT_FALSE(tree->setExpanded(emptyEntry, true));
    // Fill returns true for a filled folder that is empty, but false above for one that has
    // sub-entries, so its result does not say whether anything was added.
    EXPECT_TRUE(tree->fill(emptyEntry));
    EXPECT_EQ(informer->log, (Texts{"has children Empty"})) << "only hasChildren is asked";

    informer->log.clear();
    // A refresh ignores the filled mark and asks the informer for the children again.
    EXPECT_TRUE(tree->refresh(emptyEntry));
    EXPECT_EQ(informer->log, (Texts{"sub-entries Empty", "children Empty"}));

    informer->log.clear();
    EXPECT_FALSE(tree->fill(leafEntry));
    EXPECT_TRUE(tree->refresh(leafEntry)) << "a non-folder is left alone";
    EXPECT_TRUE(informer->log.empty());

    // With 1 the informer answers yes by itself and the folder stays unfilled. With -1 it does not
    // know, so the tree has to fill the folder to find out. The second call also counts folders
    // alone, and Folder A holds two leaves, hence false.
    informer->knownChildren = 1;
    EXPECT_TRUE(tree->hasSubEntries(entryOf(folderA), false)) << "a known answer, without filling";
    EXPECT_FALSE(entryOf(folderA)->hasSubEntries());
    informer->knownChildren = -1;
    EXPECT_TRUE(tree->hasSubEntries(entryOf(folderA), true) == false) << "filled: two leaves, no folder";
    EXPECT_EQ(entryOf(folderA)->countSubEntries(false), 2);
}

// Bit 1 inverts the tree's sort flag for this folder; bit 2 keeps the informer's order but leaves
// the sorted mark as it would be. Examples: sort flag with 1 gives a2, A1 unsorted; sort flag with
// 2 gives a2, A1 marked as sorted; no sort flag with 1 gives A1, a2 sorted.
TEST_F(GTreeTest, TheOptionBitsInvertTheSortingOrKeepTheGivenOrder) {
    struct Case {
        uint32 treeFlags;
        int32 options;
        Texts order;
        bool sorted;
    } cases[] = {
        {GTree::kTreeSortEntries, 0, {"A1", "a2"}, true},
        {GTree::kTreeSortEntries, 1, {"a2", "A1"}, false},
        {GTree::kTreeSortEntries, 2, {"a2", "A1"}, true},
        {GTree::kTreeSortEntries, 3, {"a2", "A1"}, false},
        {0, 1, {"A1", "a2"}, true},
        {0, 0, {"a2", "A1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.treeFlags) + " " + std::to_string(c.options));
        makeTree(GTree::kTreeRetainObjects | c.treeFlags);
        ASSERT_TRUE(tree->setExpanded(root(), true));
        // Set after the root is expanded, so that the option applies to the fill of Folder A and
        // not to that of the root. It has to be set in each round, since makeTree made a new
        // informer.
        informer->childOptions = c.options;
        GTreeEntry* folder = entryOf(folderA);
        ASSERT_TRUE(tree->fill(folder));
        EXPECT_EQ(subTexts(*tree, folder), c.order);
        EXPECT_EQ((folder->flags & GTreeEntry::kEntrySorted) != 0, c.sorted);
    }
}

TEST_F(GTreeTest, RefreshKeepsAnExpandedFolderExpandedAndACollapsedOneCollapsedButFilled) {
    expandA();
    GTreeEntry* folder = entryOf(folderA);
    // The ID is copied because the refresh replaces the sub-entries, after which the old entry can
    // no longer be read.
    const int32 oldFirst = folder->firstSubEntry()->ID;
    EXPECT_TRUE(tree->refresh(folder));
    EXPECT_EQ(informer->log, (Texts{"sub-entries Folder A", "children Folder A"}));
    EXPECT_TRUE(folder->flags & GTreeEntry::kEntryExpanded);
    EXPECT_TRUE(folder->flags & GTreeEntry::kEntrySorted);
    EXPECT_EQ(subTexts(*tree, folder), (Texts{"A1", "a2"}));
    EXPECT_NE(folder->firstSubEntry()->ID, oldFirst) << "new entries";

    ASSERT_TRUE(tree->setExpanded(folder, false));
    EXPECT_TRUE(tree->refresh(folder));
    EXPECT_FALSE(folder->flags & GTreeEntry::kEntryExpanded);
    EXPECT_TRUE(folder->flags & GTreeEntry::kEntryFilled);
    EXPECT_EQ(folder->countSubEntries(false), 2);
}

// --- structure edits ---

TEST_F(GTreeTest, RemovingAndMovingRefuseMixedParentsTheRootAndTargetsInside) {
    expandA();
    GTreeEntry* folder = entryOf(folderA);
    GTreeEntry* entryA1 = entryOf(a1);
    GTreeEntry* entryA2 = entryOf(a2);
    GTreeEntry* leaf = entryOf(leafB);
    GTreeEntry* emptyEntry = entryOf(empty);
    // Each of these calls must be refused before the informer is asked and before anything
    // changes. The root is tried both first and second in a list, so checking the first entry
    // alone would not be enough.
    struct Case {
        const char* label;
        bool move;
        std::vector<GTreeEntry*> entries;
        GTreeEntry* target;
    } cases[] = {
        {"remove from two parents", false, {entryA1, leaf}, nullptr},
        {"remove the root", false, {root()}, nullptr},
        {"remove the root after another entry", false, {leaf, root()}, nullptr},
        {"move from two parents", true, {entryA1, leaf}, emptyEntry},
        {"move a folder into its own entry", true, {folder}, entryA1},
        {"move an entry onto itself", true, {folder}, folder},
        {"move the root", true, {root(), leaf}, folder},
        {"move to no target", true, {leaf}, nullptr},
    };
    const uint32 before = tree->flags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CmLinkedList list;
        for (GTreeEntry* entry : c.entries)
            list.add(entry);
        EXPECT_FALSE(c.move ? tree->moveEntries(&list, c.target) : tree->removeEntries(&list));
        // The message is evaluated just when the check fails, that is when the log has an entry,
        // so front() is not called on an empty log.
        EXPECT_TRUE(informer->log.empty()) << informer->log.front();
        EXPECT_EQ(subTexts(*tree, root()), (Texts{"Empty", "Folder A", "leaf b"}));
        EXPECT_EQ(subTexts(*tree, folder), (Texts{"A1", "a2"}));
    }
    // Compared once after the loop: a refused call must not leave the modified mark or another
    // flag behind.
    EXPECT_EQ(tree->flags, before);
    EXPECT_FALSE(tree->moveEntry(folder, entryA1));
    EXPECT_FALSE(tree->moveEntry(folder, folder));
    EXPECT_FALSE(tree->moveEntry(root(), folder));
    EXPECT_FALSE(tree->removeEntry(root()));

    CmLinkedList both;
    both.add(entryA1);
    both.add(entryA2);
    // Two entries of one parent reach the informer as a single request that names both.
    EXPECT_TRUE(tree->removeEntries(&both));
    EXPECT_EQ(informer->log, (Texts{"remove A1,a2 from Folder A"}));
    EXPECT_FALSE(folder->hasSubEntries());
    EXPECT_EQ(folder->subEntries, nullptr) << "the emptied list is dropped";
    EXPECT_EQ(folder->firstSubEntry(), nullptr);
}

TEST_F(GTreeTest, ARefusingInformerChangesNothing) {
    expandA();
    informer->allowRemove = false;
    informer->allowMove = false;
    GTreeEntry* entryA1 = entryOf(a1);
    GTreeEntry* leaf = entryOf(leafB);
    EXPECT_FALSE(tree->removeEntry(entryA1));
    CmLinkedList list;
    list.add(entryA1);
    EXPECT_FALSE(tree->removeEntries(&list));
    EXPECT_FALSE(tree->moveEntries(&list, entryOf(empty)));
    EXPECT_FALSE(tree->moveEntry(leaf, entryOf(folderA)));
    // The two removals log one line each. Moving into Empty first fills it, as it was never
    // opened, and then asks for the move. Folder A is already filled, so the last call logs just
    // the move. The fill of Empty found no children, so the modified mark stays clear as well.
    EXPECT_EQ(informer->log,
              (Texts{"remove A1 from Folder A", "remove A1 from Folder A", "sub-entries Empty", "children Empty",
                     "move A1 from Folder A to Empty", "move leaf b from Root to Folder A"}));
    EXPECT_EQ(subTexts(*tree, entryOf(folderA)), (Texts{"A1", "a2"}));
    EXPECT_EQ(subTexts(*tree, root()), (Texts{"Empty", "Folder A", "leaf b"}));
    EXPECT_FALSE(tree->flags & GTree::kTreeModified);
}

TEST_F(GTreeTest, MovesTakeTheEntryUnderTheTargetAndRefreshFilledFoldersThroughTheInformer) {
    expandA();
    tree->flags &= ~GTree::kTreeModified;
    GTreeEntry* leaf = entryOf(leafB);
    // Named folders are moved by the tree itself.
    GTreeEntry* named = tree->insertFolder(root(), "Named", -1);
    GTreeEntry* other = tree->insertFolder(root(), "Other", -1);
    // insertFolder sets the mark too; it is cleared so that the check below speaks for the move
    // alone.
    tree->flags &= ~GTree::kTreeModified;
    EXPECT_TRUE(tree->moveEntry(named, other));
    EXPECT_EQ(named->getParentEntry(), other);
    EXPECT_TRUE(tree->flags & GTree::kTreeModified);

    // Between two informer-filled folders the informer's model decides: both are refilled.
    informer->log.clear();
    CmLinkedList list;
    list.add(leaf);
    // The recording informer agrees to the move but leaves its model as it is. The refill of the
    // root replaces its sub-entries, so leaf, named and other must not be used after this call.
    EXPECT_TRUE(tree->moveEntries(&list, entryOf(folderA)));
    EXPECT_EQ(informer->log, (Texts{"move leaf b from Root to Folder A", "sub-entries Root", "children Root"}))
        << "the target lies inside the common parent, so only the parent is refilled";
    EXPECT_EQ(subTexts(*tree, root()), (Texts{"Empty", "Folder A", "leaf b"}))
        << "the refill follows the model, which kept the leaf; the named folders went with the old entries";
}

TEST_F(GTreeTest, ObservedObjectsThatGoAwayTakeTheirEntriesAlong) {
    makeTree(GTree::kTreeRetainObjects | GTree::kTreeSortEntries | GTree::kTreeObserveObjects);
    expandA();
    GTreeEntry* entryA1 = entryOf(a1);
    // Keeps the entry alive after the tree drops it, so that its list pointer can be read below.
    entryA1->addRef();
    // The data model drops A1 and announces it.
    a1->addRef();
    // The node must leave the model before the announcement. The tree refills the parent in
    // response, and a node still listed there would come back as a new entry. The extra reference
    // above keeps a1 alive once the model lets go of it.
    folderA->children.remove(a1);
    a1->changed(kDestroyed);
    EXPECT_EQ(subTexts(*tree, entryOf(folderA)), (Texts{"a2"}));
    EXPECT_EQ(informer->log, (Texts{"sub-entries Folder A", "children Folder A"})) << "the parent is refilled";
    EXPECT_EQ(entryA1->getList(), nullptr);
    EXPECT_TRUE(entryOf(folderA)->removeSubEntry(entryA1)) << "removing it again succeeds";
    entryA1->release();
    a1->release();

    // One object shown twice: each entry leaves, the second after the first already went.
    TestNode* shared = new TestNode("shared", false);
    // One reference for each of the two child lists. Traced to the end: 2 for the lists, 4 with
    // both entries, 2 after the lists let go, 3 with the one taken below, and 1 once both entries
    // are gone.
    shared->addRef();
    folderA->children.add(shared);
    empty->children.add(shared);
    // Folder A is already filled and needs a refresh to show the new child. Empty was never
    // filled, so expanding it is enough.
    ASSERT_TRUE(tree->refresh(entryOf(folderA)));
    ASSERT_TRUE(tree->setExpanded(entryOf(empty), true));
    ASSERT_EQ(entryOf(empty)->countSubEntries(false), 1);
    folderA->children.remove(shared);
    empty->children.remove(shared);
    shared->addRef();
    shared->changed(kDestroyed);
    EXPECT_EQ(tree->findEntry(shared), nullptr);
    EXPECT_EQ(shared->getRefCount(), 1) << "both entries released their references";
    shared->release();
}

TEST_F(GTreeTest, OtherChangesOfAnObservedObjectResortItsRow) {
    makeTree(GTree::kTreeRetainObjects | GTree::kTreeSortEntries | GTree::kTreeObserveObjects);
    expandA();
    RecordingDependent viewer;
    informer->addViewer(&viewer);
    // The digit sorts before the letter of A1, so the row has to move from second to first place.
    a2->setName("0 first");
    a2->changed(kChanged);
    EXPECT_EQ(subTexts(*tree, entryOf(folderA)), (Texts{"0 first", "A1"}));
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_EQ(viewer.calls[0].sender, entryOf(a2));
    EXPECT_EQ(viewer.calls[0].message, GTreeInformer::kUpdateRedraw | GTreeInformer::kUpdateRefilled);
    // The viewer recorded the flags while it was being called. The bit is set for the length of
    // that call, so a viewer has to read it there and then.
    EXPECT_TRUE(viewer.calls[0].flags & GTreeEntry::kEntryResorted);
    EXPECT_FALSE(entryOf(a2)->flags & GTreeEntry::kEntryResorted) << "transient";
    // The viewer lives on the stack and the informer until TearDown, so it has to be taken off the
    // list before the test ends.
    informer->removeViewer(&viewer);
}

TEST_F(GTreeTest, TheModifiedMarkFollowsStructureChangesTheInformerDidNotHandle) {
    expandA();
    GTreeEntry* gone = tree->insertFolder(root(), "gone", -1);
    // The changes run in table order on one tree, and later rows build on earlier ones; clearing
    // comes near the end because the rows before it need the entries. The lambdas look up their
    // entries when they run, not when the table is built, so a row finds what the rows before it
    // left.
    struct Case {
        const char* label;
        std::function<void()> change;
        bool modified;
    } cases[] = {
        {"a new folder", [&] { tree->insertFolder(root(), "new", -1); }, true},
        {"an informer removal", [&] { tree->removeEntry(entryOf(a1)); }, false},
        {"a named removal", [&] { tree->removeEntry(gone); }, true},
        {"a move", [&] { tree->moveEntry(entryOf(a2), entryOf(empty)); }, true},
        {"expanding a filled folder", [&] { tree->setExpanded(entryOf(folderA), true); }, false},
        {"sorting", [&] { root()->sortSubEntries(tree); }, false},
        {"filling with entries", [&] { tree->refresh(entryOf(folderA)); }, true},
        {"clearing", [&] { tree->clear(); }, true},
        {"a new root", [&] { tree->setRootObject(rootNode); }, true},
    };
    for (const Case& c : cases) {
        // Cleared before each row, as the mark would otherwise carry over from the one before.
        tree->flags &= ~GTree::kTreeModified;
        c.change();
        EXPECT_EQ((tree->flags & GTree::kTreeModified) != 0, c.modified) << c.label;
    }
    EXPECT_EQ(tree->lastID, 0) << "a new root starts the count again";
    EXPECT_EQ(root()->dataObject, rootNode);
}

// The queries change nothing. Each block breaks a single condition and restores it before the
// next, so a false answer has one cause.
TEST_F(GTreeTest, TheViewersChecksFollowFlagsAndInformer) {
    expandA();
    GTreeEntry* folder = entryOf(folderA);
    GTreeEntry* entryA1 = entryOf(a1);
    GTreeEntry* leaf = entryOf(leafB);
    EXPECT_TRUE(tree->canMove(leaf, folder));
    EXPECT_FALSE(tree->canMove(leaf, root())) << "already its parent";
    EXPECT_FALSE(tree->canMove(folder, entryA1)) << "inside itself";
    EXPECT_FALSE(tree->canMove(root(), folder));
    EXPECT_TRUE(tree->canRemove(folder, false));
    EXPECT_FALSE(tree->canRemove(root(), false));
    EXPECT_TRUE(tree->canAccept(folder, a1));

    // The removal check goes down the whole branch: one blocked leaf inside is enough to keep
    // Folder A from being removed.
    informer->undraggable.insert(a1);
    EXPECT_FALSE(tree->canRemove(folder, false)) << "a nested entry that cannot be dragged";
    EXPECT_FALSE(tree->canRemove(entryA1, false));
    informer->undraggable.clear();

    informer->allowDrop = false;
    EXPECT_FALSE(tree->canMove(leaf, folder));
    EXPECT_FALSE(tree->canAccept(folder, a1));
    informer->allowDrop = true;
    informer->flags |= GTreeInformer::kInformerNoMove;
    EXPECT_FALSE(tree->canMove(leaf, folder));
    informer->flags = 0;

    folder->flags &= ~GTreeEntry::kEntryAcceptsEntries;
    EXPECT_FALSE(tree->canMove(leaf, folder));
    EXPECT_FALSE(tree->canAccept(folder, a1));
    folder->flags |= GTreeEntry::kEntryAcceptsEntries;
    leaf->flags &= ~GTreeEntry::kEntryMovable;
    EXPECT_FALSE(tree->canMove(leaf, folder));
    EXPECT_FALSE(tree->canRemove(leaf, false));
}

TEST_F(GTreeTest, ObjectsAreInsertedOnlyWhenTheInformerTakesThem) {
    expandA();
    GTreeEntry* folder = entryOf(folderA);
    auto* x = new TestNode("x", false);
    auto* y = new TestNode("y", false);
    CmLinkedList objects;
    objects.add(x);
    objects.add(y);
    CmLinkedList none;
    EXPECT_FALSE(tree->insertObjects(folder, &none));
    EXPECT_FALSE(tree->insertObjects(tree->insertFolder(root(), "named", -1), &objects)) << "no data object";
    EXPECT_TRUE(informer->log.empty());
    informer->allowInsert = false;
    EXPECT_FALSE(tree->insertObjects(folder, &objects));
    EXPECT_EQ(folder->countSubEntries(false), 2);
    informer->allowInsert = true;
    EXPECT_TRUE(tree->insertObjects(folder, &objects));
    // One line from the refused call and one from the accepted one. The empty list and the folder
    // without a data object were turned down before the informer was asked. No fill is logged
    // either: x and y are added as entries directly and sorted in.
    EXPECT_EQ(informer->log, (Texts{"insert x,y", "insert x,y"}));
    EXPECT_EQ(subTexts(*tree, folder), (Texts{"A1", "a2", "x", "y"}));
    x->release();
    y->release();
}

TEST_F(GTreeTest, CurrentFolderAndBranchQueries) {
    ASSERT_TRUE(tree->setExpanded(root(), true));
    GTreeEntry* folder = entryOf(folderA);
    // Has to come before the counts below, since it creates the entries of a1 and a2.
    EXPECT_TRUE(tree->setCurrentFolder(folder, true));
    EXPECT_TRUE(folder->flags & GTreeEntry::kEntryCurrentFolder);
    EXPECT_EQ(folder->countSubEntries(false), 2) << "opening it as current folder fills it";
    EXPECT_TRUE(tree->setCurrentFolder(folder, false));
    EXPECT_FALSE(folder->flags & GTreeEntry::kEntryCurrentFolder);

    EXPECT_EQ(root()->findSubEntry(folderA), folder);
    EXPECT_EQ(root()->findSubEntry(a1), nullptr) << "direct sub-entries only";
    // Three entries lie directly under the root and two more in Folder A, which makes 5; the root
    // itself is not counted. Empty counts as a folder although it has not been filled.
    EXPECT_EQ(root()->countObjects(true), 5);
    EXPECT_EQ(root()->countObjects(false), 3);
    EXPECT_EQ(root()->countFolders(true), 2);
    EXPECT_TRUE(root()->containsObjectEqual(a1, true));
    EXPECT_FALSE(root()->containsObjectEqual(a1, false));
    EXPECT_TRUE(root()->contains(entryOf(a1), true));
    EXPECT_FALSE(root()->contains(entryOf(a1), false));
    EXPECT_EQ(entryOf(a1)->getDepth(), 2);
    EXPECT_EQ(root()->subEntryAt(1), folder);
    EXPECT_EQ(root()->subEntryAt(3), nullptr);
}

TEST_F(GTreeTest, WithObservedObjectsMovesAreLeftToTheirNotifications) {
    makeTree(GTree::kTreeRetainObjects | GTree::kTreeSortEntries | GTree::kTreeObserveObjects);
    expandA();
    CmLinkedList list;
    list.add(entryOf(leafB));
    // True means that the informer accepted the move. With observed objects the tree neither moves
    // the entry nor refills a folder, and the entry stays put until the model announces a change.
    // The modified mark is set all the same.
    EXPECT_TRUE(tree->moveEntries(&list, entryOf(folderA)));
    EXPECT_EQ(informer->log, (Texts{"move leaf b from Root to Folder A"}));
    EXPECT_EQ(entryOf(leafB)->getParentEntry(), root()) << "not moved here";
    EXPECT_TRUE(tree->flags & GTree::kTreeModified);
}

// --- lifetime: links, references, copies ---

TEST(GTreeLifetimeTest, AnInformerLinksItselfOnlyToATreeWithoutOneAndUnlinksOnlyItself) {
    auto* tree = new GTree("Root", nullptr, 0);
    auto* first = new GTreeInformer(tree, 0);
    EXPECT_EQ(tree->informer, first);
    // A second informer still takes its own reference on the tree, even though it is not linked: 1
    // from new plus 2 informers makes 3.
    auto* second = new GTreeInformer(tree, 0);
    EXPECT_EQ(tree->informer, first) << "not replaced";
    EXPECT_EQ(tree->getRefCount(), 3);
    second->release();
    EXPECT_EQ(tree->informer, first) << "the linked informer stays linked";
    first->release();
    EXPECT_EQ(tree->informer, nullptr);
    EXPECT_EQ(tree->getRefCount(), 1);

    // A tree holds no reference on a linked informer and does not release it.
    auto* unowned = new GTreeInformer;
    tree->setInformer(unowned);
    tree->release();
    EXPECT_EQ(unowned->getRefCount(), 1);
    unowned->release();
}

TEST(GTreeLifetimeTest, CopiesHoldReferencesOfTheirOwn) {
    auto* object = new GModel("object");
    auto* tree = new GTree("Root", nullptr, GTree::kTreeRetainObjects);
    GTreeEntry* folder = tree->insertFolder(tree->root, "Folder", -1);
    GTreeEntry* data = tree->insertObject(folder, object, nullptr, -1);
    tree->insertFolder(folder, "Deep", -1);
    // The count is followed to the end: 1 from new, 2 with the entry, 3 with the copied tree, 4
    // with the copied folder, back to 2 when both copies go, and 1 after the tree.
    EXPECT_EQ(object->getRefCount(), 2);

    CmObject* copy = tree->clone();
    ASSERT_NE(copy, nullptr);
    auto* treeCopy = static_cast<GTree*>(copy);
    EXPECT_EQ(treeCopy->informer, nullptr);
    EXPECT_EQ(treeCopy->lastID, tree->lastID);
    // A copied tree keeps its entries' IDs, so the same ID finds the counterpart. An entry copied
    // on its own starts with ID 0 instead.
    GTreeEntry* copiedData = treeCopy->findEntryByID(data->ID);
    ASSERT_NE(copiedData, nullptr);
    EXPECT_NE(copiedData, data);
    EXPECT_EQ(copiedData->dataObject, object);
    EXPECT_EQ(copiedData->getTree(), treeCopy);
    EXPECT_EQ(object->getRefCount(), 3);

    CmObject* entryCopy = folder->clone();
    auto* folderCopy = static_cast<GTreeEntry*>(entryCopy);
    EXPECT_EQ(folderCopy->ID, 0);
    EXPECT_EQ(folderCopy->countSubEntries(true), 2);
    EXPECT_EQ(folderCopy->firstSubEntry()->getParentEntry(), folderCopy);
    // Equality goes by the data object. The two copies of data share one and are equal, while
    // folders without one are unequal even with the same name.
    EXPECT_TRUE(folderCopy->isEqual(folder) == false) << "named entries never equal others";
    EXPECT_TRUE(copiedData->isEqual(data));
    EXPECT_EQ(object->getRefCount(), 4);
    entryCopy->release();
    copy->release();
    EXPECT_EQ(object->getRefCount(), 2);
    tree->release();
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();

    GContainerTree container("Root", nullptr, GTree::kTreeSortEntries);
    CmObject* containerCopy = container.clone();
    EXPECT_TRUE(containerCopy->isTypeOf("GContainerTree"));
    EXPECT_EQ(static_cast<GTree*>(containerCopy)->flags, uint32(GTree::kTreeSortEntries));
    containerCopy->release();
}

TEST(GTreeLifetimeTest, TheClassRecordsMakeEmptyTreesAndEntries) {
    for (const char* name : {"GTree", "GContainerTree"}) {
        CmObject* made = FClassRegistry::createObject(name);
        ASSERT_NE(made, nullptr) << name;
        auto* tree = static_cast<GTree*>(made);
        EXPECT_TRUE(made->isKindOf("GTree"));
        ASSERT_NE(tree->root, nullptr);
        // A tree made through its class record still has a root entry, with no data object and an
        // empty name, so code may use root at once.
        EXPECT_EQ(tree->root->dataObject, nullptr);
        EXPECT_TRUE(tree->getRootName().isEmpty());
        EXPECT_EQ(tree->flags, 0u);
        made->release();
    }
    EXPECT_EQ(FClassRegistry::findClass("GTree")->getVersion(), 2);
    EXPECT_EQ(FClassRegistry::findClass("GContainerTree")->getVersion(), 0);
    EXPECT_EQ(FClassRegistry::findClass("GTreeEntry")->getVersion(), 3);
    CmObject* made = FClassRegistry::createObject("GTreeEntry");
    auto* entry = static_cast<GTreeEntry*>(made);
    EXPECT_EQ(entry->flags, GTreeEntry::kDefaultFlags);
    EXPECT_EQ(entry->rowCount, -1);
    EXPECT_TRUE(made->isKindOf("CmIDLink"));
    // Viewers cache row counts beyond 16 bits.
    entry->rowCount = 70000;
    EXPECT_EQ(entry->rowCount, 70000);
    made->release();
}

TEST(GTreeLifetimeTest, TakingOverMovesTheRootAndAnnounces) {
    GTree source("Source", nullptr, GTree::kTreeSortEntries);
    source.insertFolder(source.root, "child", -1);
    // Differs from the count that one insertion leaves, so the check below shows that the counter
    // is handed over with the root.
    source.lastID = 5;
    // Root and flags are noted beforehand, because taking over leaves the source without a root.
    // The flags include the modified mark set by the insertion.
    GTreeEntry* sourceRoot = source.root;
    const uint32 sourceFlags = source.flags;
    GTree target("Target", nullptr, 0);
    RecordingDependent dependent;
    target.addDependent(&dependent);
    target.takeOver(&source);
    EXPECT_EQ(source.root, nullptr);
    EXPECT_EQ(target.root, sourceRoot);
    EXPECT_EQ(sourceRoot->getTree(), &target);
    EXPECT_EQ(target.lastID, 5);
    EXPECT_EQ(target.flags, sourceFlags);
    EXPECT_TRUE(sourceRoot->flags & GTreeEntry::kEntryExpanded);
    // The announcement is read after the pending changes have been delivered, and one call is
    // expected for the whole takeover.
    deliverChanges();
    ASSERT_EQ(dependent.calls.size(), 1u);
    EXPECT_EQ(dependent.calls[0].sender, &target);
    EXPECT_EQ(dependent.calls[0].message, kChanged);
    // The dependent was declared after the target and is destroyed first, so it has to be removed
    // before that.
    target.removeDependent(&dependent);
    EXPECT_EQ(source.countEntries(GTreeIterator::kWalkAll), 0) << "a tree without root walks nothing";
}

TEST(GTreeLifetimeTest, ADeepBranchIsReleasedWithoutDeepRecursion) {
    auto* tree = new GTree("Root", nullptr, 0);
    // Built from the bottom up, so that no insertion walks a long way up.
    GTreeEntry* chain = nullptr;
    GTreeEntry* entry = nullptr;
    for (int32 i = 0; i < 100000; i++) {
        auto* level = new GTreeEntry(tree, "level", nullptr, nullptr);
        if (chain) {
            ASSERT_TRUE(level->insertSubEntry(tree, chain, -1));
        }
        if (!entry) entry = level;
        chain = level;
    }
    ASSERT_TRUE(tree->root->insertSubEntry(tree, chain, -1));
    // The root has depth 0, so the lowest of the 100000 levels has depth 100000.
    EXPECT_EQ(entry->getDepth(), 100000);
    EXPECT_EQ(tree->root->countSubEntries(true), 100000);
    EXPECT_TRUE(tree->root->contains(entry, true));
    // This drops the last reference and takes down 100000 nested levels. One nested call per level
    // could use up the stack, so the release has to work without recursing down the branch.
    tree->release();
}
