/*
 * Builds small trees and checks walking them in both directions, finding entries by object, ID,
 * matcher and path, and running operations over a whole tree. The fixture's folders are variously
 * expanded, collapsed, stripped of the folder flag or rejected by the informer, so that different
 * walk flags leave out different entries. The free-standing tests start from a TestNode model
 * instead and let a RecordingInformer fill the tree; its log then shows which folders were asked,
 * and in what order. An informer is made with the tree's address and is released while that tree
 * still exists.
 */
#include "framework/edit/GTreeIterator.h"

#include "TreeTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// R / { A / { a1 (object), a2 (collapsed) / { x (object) } },
//       B (no folder) / { b1 (object folder) },
//       C (refused by the informer) / { c1 (object) } }
class GTreeIteratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        informer = new RecordingInformer(&tree);
        r = tree.root;
        a = tree.insertFolder(r, "A", -1);
        a1 = tree.insertObject(a, &a1Node, nullptr, -1);
        a2 = tree.insertFolder(a, "a2", -1);
        x = tree.insertObject(a2, &xNode, nullptr, -1);
        b = tree.insertFolder(r, "B", -1);
        // B keeps accepting sub-entries without the folder flag, so a walk limited to folders can
        // skip B and still find the folder b1 below it.
        b->flags &= ~GTreeEntry::kEntryFolder;
        b1 = tree.insertObject(b, &b1Node, nullptr, -1);
        c = tree.insertFolder(r, "C", -1);
        c1 = tree.insertObject(c, &c1Node, nullptr, -1);
        // a2 is left out here on purpose: while it is collapsed, x is missing from walks that
        // follow expansion.
        for (GTreeEntry* e : {r, a, b, c})
            e->flags |= GTreeEntry::kEntryExpanded;
        informer->rejected.insert(c);
    }
    void TearDown() override { informer->release(); }

    // With tree flags 0 the entries do not own their data objects. That is why the nodes can be
    // plain members, which are destroyed before the tree because they are declared after it.
    GTree tree{"R", nullptr, 0};
    RecordingInformer* informer = nullptr;
    TestNode a1Node{"a1", false}, xNode{"x", false}, b1Node{"b1", true}, c1Node{"c1", false};
    GTreeEntry *r, *a, *a1, *a2, *x, *b, *b1, *c, *c1;
};

} // namespace

// Each case is walked forward, then backward, and whole-tree cases are also checked by index.
// Depth counts from the root in a whole-tree walk, but from the sub-entries of a start entry: a1
// is "2a1" from the tree and "0a1" from A. The start entry itself is not visited, and a collapsed
// one such as a2 still yields its x.
TEST_F(GTreeIteratorTest, TheFlagsInUseVisitTheirEntriesAtTheirDepthsBothWays) {
    struct Case {
        const char* start; // null: the whole tree
        uint32 flags;
        Texts expected;
    } cases[] = {
        {nullptr, 0x08, {"0R", "1A", "2a1", "2a2", "3x", "1B", "2b1", "1C", "2c1"}},
        {nullptr, 0x09, {"0R", "1A", "2a1", "2a2", "3x", "1B", "2b1", "1C", "2c1"}},
        {nullptr, 0x0C, {"2a1", "3x", "2b1", "2c1"}},
        {nullptr, 0x29, {"0R", "1A", "2a1", "2a2", "3x", "1B", "2b1"}},
        {nullptr, 0x39, {"0R", "1A", "2a1", "2a2", "1B", "2b1"}},
        {nullptr, 0x3A, {"0R", "1A", "2a2"}},
        {"R", 0x01, {"0A", "0B", "0C"}},
        {"A", 0x04, {"0a1"}},
        {"R", 0x21, {"0A", "0B"}},
        {"R", 0x23, {"0A"}},
        {"R", 0x31, {"0A", "0B"}},
        {"R", 0x33, {"0A"}},
        {"a2", 0x31, {"0x"}},
    };
    for (const Case& c : cases) {
        // The trace shows the flags in decimal, so a failure in the 0x29 case reads "tree 41".
        SCOPED_TRACE(std::string(c.start ? c.start : "tree") + " " + std::to_string(c.flags));
        GTreeEntry* start = c.start ? (std::string(c.start) == "R"   ? r
                                       : std::string(c.start) == "A" ? a
                                                                     : a2)
                                    : nullptr;
        GTreeIterator forward = start ? GTreeIterator(&tree, start, c.flags) : GTreeIterator(&tree, c.flags);
        EXPECT_EQ(walk(tree, forward), c.expected);
        EXPECT_TRUE(forward.isDone());
        EXPECT_EQ(forward.next(), nullptr);

        // From the last entry back, also after the iterator had moved on.
        forward.reset();
        // One step off the first entry, so that toLast() is tried from the middle of a walk.
        forward.next();
        forward.toLast();
        Texts backwards;
        while (!forward.isDone()) {
            // previous() answers the entry the iterator stands on and then moves, so the depth
            // must be read before the call.
            const int32 depth = forward.getDepth();
            backwards.push_back(std::to_string(depth) + tree.getText(forward.previous()));
        }
        EXPECT_EQ(backwards, (Texts(c.expected.rbegin(), c.expected.rend())));

        // The index functions take no start entry, so cases with one have nothing to compare here.
        if (!start) {
            const int32 count = tree.countEntries(c.flags);
            EXPECT_EQ(count, int32(c.expected.size()));
            // Valid indexes run from 0 to count - 1; both neighbours of that range answer null.
            EXPECT_EQ(tree.entryAt(count, c.flags), nullptr);
            EXPECT_EQ(tree.entryAt(-1, c.flags), nullptr);
            for (int32 i = 0; i < count; i++)
                EXPECT_EQ(tree.indexOf(tree.entryAt(i, c.flags), c.flags), i);
        }
    }
    EXPECT_EQ(tree.indexOf(x, GTreeIterator::kWalkTreeRows), -1) << "inside a collapsed folder";
    // Counted from 0 in walk order: R, A, a1, a2, x.
    EXPECT_EQ(tree.indexOfObject(&xNode, GTreeIterator::kWalkAll), 4);
    EXPECT_EQ(tree.objectAt(2, GTreeIterator::kWalkAll), &a1Node);
}

// The walk begins at the first entry that qualifies, and entries keep their true depth: A is still
// at 1 although R is left out.
TEST_F(GTreeIteratorTest, FoldersOnlyUnderARootThatIsNoFolderStartBelowIt) {
    r->flags &= ~GTreeEntry::kEntryFolder;
    GTreeIterator it(&tree, GTreeIterator::kIterFoldersOnly | GTreeIterator::kIterDescend);
    EXPECT_EQ(it.current(), a);
    EXPECT_EQ(it.getDepth(), 1);
    EXPECT_EQ(walk(tree, it), (Texts{"1A", "2a2", "2b1", "1C"}));
    GTreeIterator none(&tree, b1, GTreeIterator::kIterAnyEntry);
    EXPECT_TRUE(none.isDone()) << "an entry without sub-entries";
}

TEST_F(GTreeIteratorTest, LookupsFindByObjectIDEqualityAndMatcher) {
    EXPECT_EQ(tree.findEntry(&xNode), x);
    EXPECT_EQ(tree.findEntry(nullptr), nullptr);
    TestNode twin("x", false);
    // The twin has the same text as xNode but is another object.
    EXPECT_EQ(tree.findEntryEqual(&twin), nullptr) << "models compare by identity";
    EXPECT_EQ(tree.findEntryEqual(&xNode), x);
    EXPECT_EQ(tree.findParentEqual(&xNode), a2);
    EXPECT_TRUE(tree.containsObject(&b1Node));
    EXPECT_EQ(tree.findEntryByID(b->ID), b);

    // Tests the entry's own name, not its displayed text. x was inserted with an object and no
    // name, so it does not match although its text is one letter long.
    struct Named : GTreeEntryMatcher {
        bool matches(GTreeEntry* entry) override { return entry->name.length() == 1; }
    } oneLetter;
    CmLinkedList found;
    EXPECT_TRUE(tree.collectEntries(&oneLetter, &found));
    EXPECT_EQ(found.getCount(), 4) << "R, A, B and C";

    EXPECT_TRUE(tree.removeObject(&xNode));
    EXPECT_EQ(tree.findEntry(&xNode), nullptr);
    EXPECT_FALSE(tree.removeObject(&xNode));
}

// The path starts just below upTo, or at the root when upTo is null, and replaces what the string
// held before.
TEST_F(GTreeIteratorTest, PathsJoinTextsBelowUpTo) {
    FString path("untouched");
    EXPECT_TRUE(tree.getPath(x, path, '/', nullptr));
    EXPECT_STREQ(path.str(), "R/A/a2/x");
    EXPECT_TRUE(tree.getPath(x, path, ':', a));
    EXPECT_STREQ(path.str(), "a2:x");
    EXPECT_TRUE(tree.getPath(r, path, '/', nullptr));
    EXPECT_STREQ(path.str(), "R") << "the root alone has no separator";
    EXPECT_TRUE(tree.getPath(a, path, '/', a));
    EXPECT_STREQ(path.str(), "R") << "entry equal to upTo leaves out untouched";

    CmObject plain;
    GTreeEntry* textless = tree.insertObject(a2, &plain, nullptr, -1);
    // A failed call has already changed the string, so the result must be checked before the path
    // is used.
    EXPECT_FALSE(tree.getPath(textless, path, '/', nullptr)) << "the informer has no text for it";
    EXPECT_STREQ(path.str(), "R/A/a2") << "partial";
}

TEST_F(GTreeIteratorTest, PathLookupTriesOnlyTheFirstMatchOfALevel) {
    GTreeEntry* dupEmpty = tree.insertFolder(a, "dup", -1);
    GTreeEntry* dupFull = tree.insertFolder(a, "dup", -1);
    GTreeEntry* z = tree.insertFolder(dupFull, "z", -1);
    EXPECT_EQ(tree.findEntryByPath("R", '/', nullptr, true), r);
    EXPECT_EQ(tree.findEntryByPath("R/A/a2/x", '/', nullptr, true), x);
    // With a start folder the first part is looked up among its sub-entries; without one it must
    // be the root's text.
    EXPECT_EQ(tree.findEntryByPath("a2/x", '/', a, true), x);
    EXPECT_EQ(tree.findEntryByPath("R/A/dup", '/', nullptr, true), dupEmpty);
    EXPECT_EQ(tree.findEntryByPath("dup/z", '/', a, true), nullptr) << "the second dup is not tried";
    EXPECT_EQ(tree.findEntryByPath("z", '/', dupFull, true), z);
    EXPECT_EQ(tree.findEntryByPath("Q/A", '/', nullptr, true), nullptr) << "the first must be the root";
    EXPECT_EQ(tree.findEntryByPath("", '/', nullptr, true), nullptr);
    EXPECT_EQ(tree.findEntryByPath(nullptr, '/', nullptr, true), nullptr);
    // The trailing separator asks for one more part below R, with empty text, and nothing matches
    // it.
    EXPECT_EQ(tree.findEntryByPath("R/", '/', nullptr, true), nullptr);
}

TEST(GTreeLookupTest, APathIsResolvedThroughFoldersNeverOpenedUnlessFillingIsOff) {
    auto* rootNode = new TestNode("Root", true);
    TestNode* folder = rootNode->add("Folder", true);
    TestNode* inner = folder->add("Inner", true);
    TestNode* leaf = inner->add("leaf", false);
    GTree tree(nullptr, rootNode, GTree::kTreeRetainObjects);
    auto* informer = new RecordingInformer(&tree);
    EXPECT_EQ(tree.findEntryByPath("Root/Folder/Inner/leaf", '/', nullptr, true), nullptr);
    EXPECT_TRUE(informer->log.empty());
    GTreeEntry* found = tree.findEntryByPath("Root/Folder/Inner/leaf", '/', nullptr, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->dataObject, leaf);
    // Folders are asked from the top down, twice each, and the leaf at the end of the path is not
    // asked.
    EXPECT_EQ(informer->log, (Texts{"sub-entries Root", "children Root", "sub-entries Folder", "children Folder",
                                    "sub-entries Inner", "children Inner"}));
    informer->release();
    rootNode->release();
}

// The steps build on each other: the sorting checks need the filled tree, and the refill at the
// end needs the forgotten one.
TEST(GTreeLookupTest, WholeTreeOperationsFillExpandForgetAndSort) {
    auto* rootNode = new TestNode("Root", true);
    TestNode* one = rootNode->add("One", true);
    one->add("b", false);
    one->add("a", false);
    TestNode* two = rootNode->add("Two", true);
    two->add("y", false);
    two->add("x", false);
    rootNode->add("Empty", true);
    GTree tree(nullptr, rootNode, GTree::kTreeRetainObjects | GTree::kTreeSortEntries);
    auto* informer = new RecordingInformer(&tree);

    EXPECT_TRUE(tree.expandAll(true));
    // Root, One, b, a, Two, y, x and Empty.
    EXPECT_EQ(tree.countEntries(GTreeIterator::kWalkAll), 8) << "every folder filled";
    EXPECT_EQ(tree.countEntries(GTreeIterator::kWalkTreeRows), 8);
    EXPECT_FALSE(tree.findEntry(rootNode->child(2))->flags & GTreeEntry::kEntryExpanded)
        << "the empty folder cannot be expanded";
    EXPECT_TRUE(tree.expandAll(false));
    EXPECT_TRUE(tree.root->flags & GTreeEntry::kEntryExpanded) << "the root stays expanded";
    // Root, One, Two and Empty; the leaves are hidden in their collapsed folders.
    EXPECT_EQ(tree.countEntries(GTreeIterator::kWalkTreeRows), 4);

    GTreeEntry* oneEntry = tree.findEntry(one);
    GTreeEntry* twoEntry = tree.findEntry(two);
    tree.root->setSortKey(-1);
    tree.sortAll();
    // One was not given a key itself; it has the root's after the sort.
    EXPECT_EQ(oneEntry->sortKey, -1);
    EXPECT_EQ(subTexts(tree, oneEntry), (Texts{"b", "a"}));
    EXPECT_EQ(subTexts(tree, tree.root), (Texts{"Two", "One", "Empty"})) << "the informer's order, reversed";
    const Texts rootOrder = subTexts(tree, tree.root);
    oneEntry->reverseSubEntries();
    EXPECT_EQ(subTexts(tree, oneEntry), (Texts{"a", "b"}));
    EXPECT_EQ(subTexts(tree, twoEntry), (Texts{"y", "x"})) << "only that folder flips";
    EXPECT_EQ(subTexts(tree, tree.root), rootOrder);
    EXPECT_EQ(tree.root->sortKey, -1);

    oneEntry->rowCount = 3;
    tree.invalidateRowCounts();
    EXPECT_EQ(oneEntry->rowCount, -1);

    // oneEntry and twoEntry are no longer part of the tree after this call.
    tree.forgetFilled();
    EXPECT_FALSE(tree.root->hasSubEntries()) << "the root's entries came from the informer too";
    EXPECT_FALSE(tree.root->flags & (GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded));
    // Cleared so that the size below counts the requests of fillAll() alone.
    informer->log.clear();
    tree.fillAll();
    EXPECT_EQ(tree.countEntries(GTreeIterator::kWalkAll), 8);
    EXPECT_EQ(informer->log.size(), 8u) << "root, One, Two and Empty asked twice each";
    informer->release();
    rootNode->release();
}
