/*
 * Exercises the object archive from both sides: some tests write objects and compare the bytes or
 * the graph read back, others assemble bytes by hand and check how reading them fails. ArchiveNode
 * supplies nested and shared objects, putInt32 and putClass build the entries, and readFrom runs
 * one read and hands back the object with the archive's status. Classes and objects draw their
 * numbers from one sequence starting at 1, so the order of the entries decides what a later
 * reference means.
 */
#include "framework/files/FSimpleArchive.h"

#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A node of an object graph: a number and up to two children written as nested entries.
class ArchiveNode : public CmObject {
    CM_DECLARE_CLASS(ArchiveNode, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // The node owns one reference per child pointer, so a child used on both sides must have been
    // counted twice. In a leaf both pointers are null, which releaseObject has to accept.
    ~ArchiveNode() override {
        releaseObject(left);
        releaseObject(right);
    }
    // The value goes first, then left, then right, and read() depends on that order. A null child
    // still takes up an entry, the tag 0, so two child entries follow the value in every case.
    bool write(FArchive& archive) override {
        archive.getStream()->writeInt32(value);
        archive.writeObject(left);
        archive.writeObject(right);
        return true;
    }
    bool read(FArchive& archive) override {
        // A stored value of -1 stands for data the object refuses.
        if (!archive.getStream()->readInt32(&value) || value == -1)
            return false;
        // The reference that readObject returns passes to the node. A child that was read before a
        // later failure is therefore released together with the node.
        left = archive.readObject("ArchiveNode");
        right = archive.readObject("ArchiveNode");
        // A null child is a valid result, so the pointers cannot tell a failure from an empty
        // side; only the archive's status can.
        return archive.getStatus() == 0;
    }
    int32 value = 0;
    CmObject* left = nullptr;
    CmObject* right = nullptr;
};
// Reading finds the class by its stored name, so the node has to be registered. The hand-built
// archives below pass the same 3 to putClass as the version.
CM_IMPLEMENT_CLASS(ArchiveNode, CmObject, 3)

std::vector<uint8> bytesOf(FMemoryStream& stream) {
    // Copies the whole content from its start, so the result stays usable after the stream has
    // been destroyed or repositioned.
    auto* data = static_cast<const uint8*>(stream.getData());
    return std::vector<uint8>(data, data + stream.getSize());
}

// Appends the number with its lowest byte first: 5 becomes 05 00 00 00 and 0x80000001 becomes 01
// 00 00 80. The shift works on the unsigned value, so negative tags such as -1 come out as plain
// bit patterns.
void putInt32(std::vector<uint8>& out, int32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8(uint32(v) >> (8 * i)));
}

// Appends the entry for a class met for the first time: the tag -1, the name's length with its
// terminator, the name itself and a two-byte version. "CmObject" takes 4 + 4 + 9 + 2 = 19 bytes.
// The data of the first object of that class follows directly, without a tag of its own.
void putClass(std::vector<uint8>& out, const char* name, int16 version) {
    putInt32(out, -1);
    putInt32(out, int32(std::strlen(name) + 1));
    out.insert(out.end(), name, name + std::strlen(name) + 1);
    out.push_back(uint8(version));
    out.push_back(uint8(version >> 8));
}

// Reads one root object from the bytes; the archive's status comes back in status.
CmObject* readFrom(std::vector<uint8>& bytes, int32& status, const char* kind = nullptr) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    // The archive and stream end with this function, so the caller is left with a reference of its
    // own and must release it. A null kind accepts an object of whichever class is stored.
    CmObject* result = archive.readObject(kind);
    status = archive.getStatus();
    return result;
}

} // namespace

TEST(FSimpleArchiveTest, WritesTheDocumentedBytes) {
    auto* a = new CmObject;
    auto* b = new CmObject;
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(a));
        EXPECT_TRUE(archive.writeObject(a));
        EXPECT_TRUE(archive.writeObject(b));
        EXPECT_TRUE(archive.writeObject(nullptr));
        EXPECT_EQ(archive.getStatus(), 0);
    }
    std::vector<uint8> expected;
    putClass(expected, "CmObject", 0); // class 1, object 2
    // Writing the same object again stores just its number.
    putInt32(expected, 2);
    // The high bit marks a new object of a known class, and the remaining bits are the class
    // number: 0x80000001 means class 1.
    putInt32(expected, int32(0x80000001u)); // object 3
    putInt32(expected, 0);
    EXPECT_EQ(bytesOf(stream), expected);
    a->release();
    b->release();
}

TEST(FSimpleArchiveTest, SharedObjectsKeepTheirIdentity) {
    auto* shared = new ArchiveNode;
    shared->value = 7;
    auto* root = new ArchiveNode;
    root->value = 1;
    root->left = shared;
    // The root's destructor releases left and right separately, so the second pointer needs its
    // own reference.
    shared->addRef();
    root->right = shared;
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(root));
    }
    root->release();

    std::vector<uint8> bytes = bytesOf(stream);
    int32 status = -1;
    CmObject* read = readFrom(bytes, status, "ArchiveNode");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, 0);
    auto* node = static_cast<ArchiveNode*>(read);
    EXPECT_EQ(node->value, 1);
    ASSERT_NE(node->left, nullptr);
    EXPECT_EQ(node->left, node->right);
    EXPECT_EQ(static_cast<ArchiveNode*>(node->left)->value, 7);
    // The root's two references and nothing left behind by the archive.
    EXPECT_EQ(node->left->getRefCount(), 2);
    EXPECT_EQ(node->getRefCount(), 1);
    read->release();
}

TEST(FSimpleArchiveTest, UnregisteredWritesAreStoredInFullEachTime) {
    auto* a = new CmObject;
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        archive.writeObject(a, false);
        archive.writeObject(a, false);
    }
    std::vector<uint8> expected;
    putClass(expected, "CmObject", 0);
    // The class is remembered even though the object is not: the second copy refers to class 1
    // instead of repeating the name.
    putInt32(expected, int32(0x80000001u));
    EXPECT_EQ(bytesOf(stream), expected);

    std::vector<uint8> bytes = bytesOf(stream);
    FMemoryStream in(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&in, false);
    CmObject* first = archive.readObject(nullptr, false);
    CmObject* second = archive.readObject(nullptr, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    first->release();
    second->release();
    a->release();
}

TEST(FSimpleArchiveTest, ClassVersionIsSetWhileTheObjectReads) {
    auto* node = new ArchiveNode;
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        archive.writeObject(node);
    }
    node->release();
    // Writing left the position at the end of the stream, so reading has to start over from the
    // first byte.
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readClass(), ArchiveNode::getStaticClassInfo());
    // Only the class entry has been consumed and no object is being read, so the version is still
    // 0 although the class was declared with 3.
    EXPECT_EQ(archive.getVersion(), 0);
}

TEST(FSimpleArchiveTest, BadInputGivesTheArchiveErrors) {
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
        int32 status;
    };
    std::vector<Case> cases;
    {
        Case c{"unknown class", {}, FArchive::kObjectFailed};
        putClass(c.bytes, "NoSuchClassAnywhere", 0);
        cases.push_back(c);
    }
    {
        Case c{"object number never read", {}, FArchive::kObjectFailed};
        putInt32(c.bytes, 5);
        cases.push_back(c);
    }
    {
        Case c{"class number never read", {}, FArchive::kObjectFailed};
        putInt32(c.bytes, int32(0x80000003u));
        cases.push_back(c);
    }
    {
        Case c{"number that names a class", {}, FArchive::kObjectFailed};
        // The root takes 4 as its value, then finds tag 1 for its left child. Number 1 belongs to
        // the class, so it must not be handed out as an object. The root's own read then returns
        // false as well, but the inner kObjectFailed remains the reported status.
        putClass(c.bytes, "ArchiveNode", 3); // class 1, root 2
        putInt32(c.bytes, 4);
        putInt32(c.bytes, 1); // left: object 1 is a class
        cases.push_back(c);
    }
    {
        Case c{"truncated tag", {0x01, 0x02}, FArchive::kObjectFailed};
        cases.push_back(c);
    }
    {
        Case c{"empty stream", {}, FArchive::kObjectFailed};
        cases.push_back(c);
    }
    {
        Case c{"sized string longer than the stream", {}, FArchive::kObjectFailed};
        putInt32(c.bytes, -1);
        // The count promises 2147483647 bytes while a single one follows, so it cannot be taken as
        // a length that is really there.
        putInt32(c.bytes, 0x7FFFFFFF);
        c.bytes.push_back('A');
        cases.push_back(c);
    }
    {
        Case c{"negative string count", {}, FArchive::kObjectFailed};
        putInt32(c.bytes, -1);
        putInt32(c.bytes, -1);
        cases.push_back(c);
    }
    {
        Case c{"abstract class", {}, FArchive::kObjectFailed};
        putClass(c.bytes, "FStream", 0);
        cases.push_back(c);
    }
    {
        Case c{"wrong kind", {}, FArchive::kWrongKind};
        // These bytes are a valid archive; the read fails only because the loop below asks for an
        // ArchiveNode.
        putClass(c.bytes, "CmObject", 0);
        cases.push_back(c);
    }
    for (Case& c : cases) {
        int32 status = 0;
        CmObject* result = readFrom(c.bytes, status, c.status == FArchive::kWrongKind ? "ArchiveNode" : nullptr);
        EXPECT_EQ(result, nullptr) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        // Has an object to release only if the expectation above failed.
        releaseObject(result);
    }
}

TEST(FSimpleArchiveTest, BackReferenceToAnObjectThatFailedToLoad) {
    std::vector<uint8> bytes;
    putClass(bytes, "ArchiveNode", 3); // class 1, object 2
    putInt32(bytes, -1);               // the object refuses its data
    putInt32(bytes, 2);                // a later back-reference to object 2

    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    // Clears the first error so that the next status is the back-reference's own. Number 2 stays
    // taken by the failed object but must not yield a pointer to it.
    archive.status = 0; // a reader that skips the damaged element
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectFailed);
}

// Fault: a back-reference to an object still being read made it hold itself; it was never freed.
TEST(FSimpleArchiveTest, ABackReferenceToAnObjectStillBeingReadIsRefused) {
    for (int32 target : {2, 3}) {
        std::vector<uint8> bytes;
        putClass(bytes, "ArchiveNode", 3); // class 1, root 2
        putInt32(bytes, 7);
        putInt32(bytes, int32(0x80000001u)); // left: class 1 again, object 3
        putInt32(bytes, 8);
        // Target 2 closes a ring through the root, target 3 makes the child its own left side.
        // Both numbers are already assigned at this point, but neither object has finished
        // reading.
        putInt32(bytes, target); // its left: the root, or itself
        int32 status = 0;
        EXPECT_EQ(readFrom(bytes, status), nullptr) << target;
        EXPECT_EQ(status, FArchive::kObjectFailed) << target;
    }
}

TEST(FSimpleArchiveTest, EveryTruncationOfAValidArchiveFailsCleanly) {
    auto* root = new ArchiveNode;
    root->left = new ArchiveNode;
    root->left->addRef();
    root->right = root->left;
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        archive.writeObject(root);
    }
    root->release();
    std::vector<uint8> bytes = bytesOf(stream);
    // The full archive has 46 bytes: 22 for the class entry, 4 for the root's value, 16 for the
    // left child with its tag, value and two null entries, and 4 for the reference on the right.
    // The loop stops at 45, where just the last byte of that reference is missing.
    for (size_t n = 0; n < bytes.size(); n++) {
        std::vector<uint8> cut(bytes.begin(), bytes.begin() + long(n));
        int32 status = 0;
        CmObject* result = readFrom(cut, status);
        EXPECT_EQ(result, nullptr) << n;
        EXPECT_NE(status, 0) << n;
        releaseObject(result);
    }
}

TEST(FSimpleArchiveTest, TableKeysOrderByTheFullAddress) {
    // The high address is 0x800000000, whose lower 32 bits are all zero. A comparison cut to 32
    // bits would see 0 against 0x10 and put it first. The cast before the shift keeps the top bit
    // from being lost where pointers have 64 bits.
    FPointer low(reinterpret_cast<void*>(0x10)), high(reinterpret_cast<void*>(std::uintptr_t(0x80000000u) << 4));
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
    FPointer same(reinterpret_cast<void*>(0x10));
    EXPECT_EQ(low.compare(&same), 0);
    CmObject* copy = high.clone();
    EXPECT_EQ(copy->compare(&high), 0);
    copy->release();
}
