/*
 * Checks the node tree: names among siblings, path building and lookup, ownership, and the
 * attribute form, then the binary identifiers that spell out a path. Trees are built with child(),
 * which hangs a new node under its parent and leaves its deletion to the tree. The identifier
 * tests assemble raw bytes with appendRecord and appendComponent and put them into an FNodeID
 * through identifierOf, which the test must release.
 */
#include "host/devices/nodes/FNode.h"

#include "framework/attributes/FAttributes.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"
#include "host/devices/nodes/FNodeID.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The node may come back with another name than the one given, since addChild numbers a name that
// a sibling already has.
FNode* child(FNode& parent, const char* name) {
    auto* node = new FNode(name, nullptr);
    EXPECT_TRUE(parent.addChild(node));
    return node;
}

// The output starts as "stale" so that a getPath which left it untouched would show up where an
// empty path is expected.
std::string pathOf(FNode* node, FNode* relativeTo = nullptr) {
    FString out("stale");
    node->getPath(out, relativeTo);
    return out.str();
}

TEST(FNodeTest, SiblingNamesStayUnique) {
    FNode root("Root", nullptr);
    FNode* first = child(root, "N");
    FNode* second = child(root, "N");
    FNode* third = child(root, "N");
    EXPECT_STREQ(first->getName().str(), "N");
    EXPECT_STREQ(second->getName().str(), "N 2");
    EXPECT_STREQ(third->getName().str(), "N 3");

    // A node's own present name does not count as taken, so setting it again changes nothing.
    second->setName("N 2");
    EXPECT_STREQ(second->getName().str(), "N 2");
    // "N" belongs to the first node and "N 2" to the second, so the count, which starts at 2,
    // arrives at 3.
    third->setName("N");
    EXPECT_STREQ(third->getName().str(), "N 3") << "its own numbered name is the first free one";
    // The number is appended to the whole requested name, so "N 2" becomes "N 2 2" and not "N 3".
    first->setName("N 2");
    EXPECT_STREQ(first->getName().str(), "N 2 2") << "a taken name gets the first free number of its own";

    // A name with a format directive is text, not a format.
    FNode* percent = child(root, "100%s %d");
    FNode* again = child(root, "100%s %d");
    EXPECT_STREQ(percent->getName().str(), "100%s %d");
    EXPECT_STREQ(again->getName().str(), "100%s %d 2");

    FNode orphan("Kept", nullptr);
    // An empty text is ignored and the old name stays, whereas null clears the name.
    orphan.setName("");
    EXPECT_STREQ(orphan.getName().str(), "Kept");
    orphan.setName(nullptr);
    EXPECT_TRUE(orphan.getName().isEmpty());
}

TEST(FNodeTest, LongNamesCollideWithoutEndlessNumbering) {
    // Longer than any fixed candidate buffer: a cut candidate would be the same for every number.
    for (size_t length : {1023u, 1024u, 5000u}) {
        FNode root;
        const std::string name(length, 'x');
        FNode* first = child(root, name.c_str());
        FNode* second = child(root, name.c_str());
        EXPECT_EQ(first->getName().length(), int32(length));
        // The second name must be complete and two characters longer: 1024 characters become 1026.
        EXPECT_EQ(std::string(second->getName().str()), name + " 2");
    }
}

TEST(FNodeTest, PathsAndLookups) {
    FNode root("Root", nullptr);
    FNode* a = child(root, "A");
    FNode* b = child(*a, "B");
    // The top node's name is left out of a path, so B gives "A\B" without "Root". Measured from A
    // it is just "B", and from the node itself nothing.
    EXPECT_EQ(pathOf(&root), "");
    EXPECT_EQ(pathOf(b), "A\\B");
    EXPECT_EQ(pathOf(b, a), "B");
    EXPECT_EQ(pathOf(b, b), "");

    EXPECT_EQ(root.findByPath("A\\B"), b);
    EXPECT_EQ(root.findByPath("A"), a);
    // An empty path means the start node itself, unless the second argument rules that out.
    EXPECT_EQ(root.findByPath(""), &root);
    EXPECT_EQ(root.findByPath("", false), nullptr);
    // A separator at the end or at the start leaves an empty component, which matches no child and
    // is not skipped.
    EXPECT_EQ(root.findByPath("A\\"), nullptr);
    EXPECT_EQ(root.findByPath("A\\C"), nullptr);
    EXPECT_EQ(root.findByPath("\\A"), nullptr);

    // A name holding the separator is kept, and no path reaches it.
    FNode* slashed = child(root, "X\\Y");
    EXPECT_STREQ(slashed->getName().str(), "X\\Y");
    EXPECT_EQ(root.findByPath("X\\Y"), nullptr);
    EXPECT_EQ(root.findChild("X\\Y"), slashed);

    EXPECT_TRUE(root.isAncestorOf(b));
    EXPECT_FALSE(b->isAncestorOf(&root));
    EXPECT_EQ(b->getRoot(), &root);
    // The leaves are B and "X\Y"; A has a child and is not counted.
    EXPECT_EQ(root.countLeaves(), 2);

    CmArray collected(0, 10);
    root.collectNodes(collected, true, true);
    ASSERT_EQ(collected.getCount(), 4);
    EXPECT_EQ(collected.at(0), &root);
    // B comes ahead of its parent A, although the start node comes before both. Code that walks
    // this list must not expect parents first throughout.
    EXPECT_EQ(collected.at(1), b);
    EXPECT_EQ(collected.at(2), a);
}

TEST(FNodeTest, FindChildTakesTheTranslatedName) {
    const std::string table = "<?xml version=\"1.0\"?>\n<LanguageTable><language key=\"us\">English</language>"
                              "</LanguageTable>\n<StringTable><String Key=\"Mixer\"><us>Mischpult</us></String>"
                              "</StringTable>\n";
    ASSERT_TRUE(UTranslator::get().parseTranslations(table.data(), int32(table.size()), false));
    // The strings only count if the translator picks the "us" column in this environment;
    // otherwise there is nothing to check.
    if (std::string(UTranslator::translate("Mixer")) != "Mischpult") GTEST_SKIP() << "translations not active";
    FNode root;
    FNode* mixer = child(root, "Mixer");
    // findChild also accepts the translated text, while findChildByName compares the stored name
    // alone.
    EXPECT_EQ(root.findChild("Mischpult"), mixer);
    EXPECT_EQ(root.findChildByName("Mischpult"), nullptr);
    UTranslator::get().reset();
}

TEST(FNodeTest, RefusesChildrenThatWouldMakeLoopsOrBeOwnedTwice) {
    FNode root("Root", nullptr);
    FNode* a = child(root, "A");
    FNode* b = child(*a, "B");
    // Root is an ancestor of B, so this would close a loop. A refused call leaves both nodes where
    // they were.
    EXPECT_FALSE(b->addChild(&root));
    EXPECT_FALSE(a->addChild(a));
    EXPECT_FALSE(root.addChild(b)) << "B belongs to A";
    EXPECT_FALSE(b->insertChild(a, 0));
    EXPECT_TRUE(a->addChild(b)) << "already a child: nothing happens";
    EXPECT_EQ(a->countChildren(), 1);

    // Removing detaches the node without deleting it, which is why B can go straight into another
    // parent. At position 0 it then stands before A.
    EXPECT_TRUE(a->removeChild(b));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(root.insertChild(b, 0));
    EXPECT_EQ(root.getChild(0), b);
    EXPECT_EQ(root.getChild(5), nullptr);
}

TEST(FNodeTest, AttributeFormRecreatesTheChildren) {
    FNode root("Root", nullptr);
    child(root, "A");
    child(*child(root, "B"), "C");
    FAttributes attributes;
    ASSERT_TRUE(root.storeAttributes(attributes));
    ASSERT_TRUE(attributes.makeSelfContained());

    FNode copy;
    ASSERT_TRUE(copy.loadAttributes(attributes));
    EXPECT_STREQ(copy.getName().str(), "Root");
    ASSERT_EQ(copy.countChildren(), 2);
    EXPECT_EQ(pathOf(copy.findByPath("B\\C")), "B\\C");
}

// Shifts make the bytes independent of the machine: 0x12345678 gives 12 34 56 78 in big endian
// order and 78 56 34 12 otherwise.
void appendRecord(std::vector<uint8>& bytes, uint32 word, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8(bigEndian ? word >> (24 - 8 * i) : word >> (8 * i)));
}

// A component is the tag, a count that includes the closing zero, then the text and that zero.
// "Root" has the count 5 and takes 13 bytes.
void appendComponent(std::vector<uint8>& bytes, const std::string& text, bool bigEndian) {
    appendRecord(bytes, FNodeID::kComponentTag, bigEndian);
    appendRecord(bytes, uint32(text.size() + 1), bigEndian);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

FNodeID* identifierOf(const std::vector<uint8>& bytes) {
    auto* id = new FNodeID;
    id->write(bytes.data(), int64(bytes.size()));
    return id;
}

TEST(FNodeTest, NodeIDsGiveTheirPathInEitherByteOrder) {
    for (bool bigEndian : {true, false}) {
        std::vector<uint8> bytes;
        for (const char* part : {"Root", "Mixer", "Channel 1"})
            appendComponent(bytes, part, bigEndian);
        appendRecord(bytes, 0x454E4420, bigEndian); // another tag ends the path
        FNodeID* id = identifierOf(bytes);
        FString path;
        // With false the first component, here "Root", is left out of the text.
        EXPECT_TRUE(id->getPathText(path, false)) << bigEndian;
        EXPECT_STREQ(path.str(), "Mixer\\Channel 1");
        EXPECT_TRUE(id->getPathText(path, true));
        EXPECT_STREQ(path.str(), "Root\\Mixer\\Channel 1");
        id->release();
    }

    FNodeID written;
    written.appendComponent("A");
    written.appendComponent("B");
    // The clone must carry the bytes as well as the class, as its path is read below without the
    // source.
    auto* copy = static_cast<FNodeID*>(written.clone());
    EXPECT_TRUE(copy->isEqual(written));
    EXPECT_TRUE(copy->isKindOf("FMemoryStream"));
    FString path;
    EXPECT_TRUE(copy->getPathText(path, true));
    EXPECT_STREQ(path.str(), "A\\B");
    copy->release();
    EXPECT_TRUE(FNodeID().isEqual(FNodeID()));
}

TEST(FNodeTest, BadNodeIDRecordsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    };
    std::vector<uint8> good;
    appendComponent(good, "Root", true);
    std::vector<Case> cases;
    // A foreign word in first place is an error; after at least one component it merely ends the
    // path.
    cases.push_back({"no tag", {0x12, 0x34, 0x56, 0x78}});
    // Each count follows a valid "Root" record and has three bytes behind it. 100 is more than
    // those three, and 0x80000000 would turn negative in a signed 32-bit number.
    for (uint32 count : {50001u, 0x80000000u, 0x7FFFFFFFu, 100u}) {
        std::vector<uint8> bytes = good;
        appendRecord(bytes, FNodeID::kComponentTag, true);
        appendRecord(bytes, count, true);
        bytes.insert(bytes.end(), {'a', 'b', 0});
        cases.push_back({"oversized or cut count", bytes});
    }
    std::vector<uint8> cut = good;
    // This drops the "t" and the closing zero, so the count of 5 has only three bytes left to
    // cover.
    cut.resize(cut.size() - 2);
    cases.push_back({"cut text", cut});
    std::vector<uint8> cutCount = good;
    appendRecord(cutCount, FNodeID::kComponentTag, true);
    cutCount.push_back(0);
    cases.push_back({"cut count", cutCount});
    for (const Case& c : cases) {
        FNodeID* id = identifierOf(c.bytes);
        // Failure must also empty the output: neither "stale" nor the "Root" read before a bad
        // record may remain.
        FString path("stale");
        EXPECT_FALSE(id->getPathText(path, true)) << c.what;
        EXPECT_TRUE(path.isEmpty()) << c.what;
        id->release();
    }
}

} // namespace
