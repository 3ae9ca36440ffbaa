/*
 * Tests a message, a name with a set of named arguments, from three sides: the class itself, its
 * IMessage interface, and its archive form. Arguments can be numbers, text, raw pointers, objects
 * or interfaces, and for objects the tests follow who owns the reference. A counting argument
 * class shows through its number of live objects whether an argument was leaked or deleted. For
 * archiving, helpers turn a message into bytes and back, so that tests can inspect, change or cut
 * the bytes between writing and reading.
 */
#include "framework/foundation/FMessage.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A counted argument object with a key and an archive form, registered by name.
class Counted : public CmObject {
    CM_DECLARE_CLASS(Counted, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(Counted)
public:
    explicit Counted(int32 key = 0) : key(key) { live++; }
    // Copies must be counted too, since the destructor counts down for every object; otherwise a
    // clone would drive the number below zero.
    Counted(const Counted& other) : CmObject(other), key(other.key) { live++; }
    ~Counted() override { live--; }
    bool read(FArchive& archive) override { return archive.getStream()->readInt32(&key); }
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(key); }

    int32 key;
    // The number of objects alive, shared by all tests; the fixture expects it back at 0 after
    // each one.
    static inline int live = 0;
};
CM_IMPLEMENT_CLASS(Counted, CmObject, 0)

// An interface-only object standing in for a component.
class Component : public FUnknown {
public:
    virtual ~Component() = default;
    // Refuses every identifier, so no way leads from this interface to a CmObject.
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed because the object lives on the stack and must not be deleted by a
    // release.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
};

using Bytes = std::vector<uint8>;

Bytes archived(FMessage& message) {
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(&message, true));
    }
    // The bytes are copied out because the stream ends with this call.
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// The message's own form alone, without the archive's class part.
Bytes ownForm(FMessage& message) {
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(message.write(archive));
    }
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Takes the bytes by value, so the stream works on a private copy. An empty array is passed as a
// null pointer with size 0, and the status is fetched while the archive still exists.
bool readOwnForm(FMessage& message, Bytes bytes, int32* status = nullptr) {
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    const bool ok = message.read(archive);
    if (status) *status = archive.getStatus();
    return ok;
}

int32 countAt(const Bytes& bytes, size_t offset) {
    int32 count = 0;
    // Copied bytewise, since the offset need not be a multiple of four.
    std::memcpy(&count, bytes.data() + offset, 4);
    return count;
}

class FMessageTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are gone, so an argument object still alive here was
    // not released by its message.
    void TearDown() override { EXPECT_EQ(Counted::live, 0); }
};

} // namespace

TEST_F(FMessageTest, NamesCompareInTheDefaultModeAndMissingIsEmpty) {
    FMessage unnamed;
    // A name that was not set has a null text inside, while the interface getter below turns it
    // into an empty string.
    EXPECT_EQ(unnamed.getName().getText(), nullptr);
    EXPECT_TRUE(unnamed.hasName(""));
    EXPECT_TRUE(unnamed.hasName(nullptr));
    EXPECT_STREQ(unnamed.getMessageName(), "");

    FMessage update("Update");
    EXPECT_TRUE(update.hasName("Update"));
    EXPECT_FALSE(update.hasName("update"));
    EXPECT_FALSE(update.hasName("Update2"));
    EXPECT_TRUE(update.isMessage("Update"));
    EXPECT_EQ(update.setMessageName("Other"), kResultOk);
    EXPECT_TRUE(update.hasName("Other"));
}

TEST_F(FMessageTest, ArgumentsOfEveryKind) {
    FMessage message("m");
    // The container is only made once an argument is set, so a message without arguments has none.
    EXPECT_EQ(message.getArguments().getContainer(), nullptr);
    message.setInt("int", -7);
    message.setFloat("float", 2.5);
    message.setString("text", "hello");
    message.setString("number", "42");
    int dummy = 0;
    message.setPointer("pointer", &dummy);

    EXPECT_EQ(message.getInt("int"), -7);
    // Text is converted to a number on request, but a number is not converted to text: asking for
    // "int" as a string gives null.
    EXPECT_EQ(message.getInt("number"), 42);
    EXPECT_EQ(message.getInt("missing"), 0);
    EXPECT_EQ(message.getFloat("float"), 2.5);
    EXPECT_EQ(message.getFloat("missing"), 0.0);
    EXPECT_STREQ(message.getString("text"), "hello");
    EXPECT_EQ(message.getString("int"), nullptr);
    EXPECT_EQ(message.getString("missing"), nullptr);
    EXPECT_EQ(message.getPointer("pointer"), &dummy);
    EXPECT_EQ(message.getPointer("int"), nullptr);
    EXPECT_EQ(message.getObject("int"), nullptr);

    EXPECT_TRUE(message.hasAttribute("text"));
    EXPECT_TRUE(message.removeAttribute("text"));
    EXPECT_FALSE(message.hasAttribute("text"));
    EXPECT_FALSE(message.removeAttribute("text"));

    message.setInt("int", 3);
    // Five arguments were set and "text" was removed; setting "int" again replaces its value,
    // which leaves four.
    EXPECT_EQ(message.getArguments().getCount(), 4);
    EXPECT_EQ(message.getInt("int"), 3);
}

TEST_F(FMessageTest, ObjectArgumentsFollowTheirOwnership) {
    auto* object = new Counted(1);
    {
        FMessage message("m");
        // The last parameter decides the ownership: 0 borrows the object and leaves its count
        // alone, 1 takes over the caller's reference, and 2 adds a reference of the message's own.
        message.setObject("borrowed", object, 0);
        EXPECT_EQ(object->getRefCount(), 1);
        message.setObject("shared", object, 2);
        EXPECT_EQ(object->getRefCount(), 2);
        message.setObject("owned", new Counted(2), 1);
        EXPECT_EQ(Counted::live, 2);
        EXPECT_EQ(message.getObject("borrowed"), object);
        EXPECT_EQ(static_cast<Counted*>(message.getObject("owned"))->key, 2);

        // Setting a null object removes the argument, which also gives back the shared reference,
        // so the count falls from 2 to 1.
        message.setObject("shared", nullptr, 0);
        EXPECT_FALSE(message.hasAttribute("shared"));
        EXPECT_EQ(object->getRefCount(), 1);
        message.setObject("absent", nullptr, 1);
        EXPECT_FALSE(message.hasAttribute("absent"));

        // An interface argument gives the CmObject behind it, or nothing.
        Component component;
        message.getArguments().setInterface("component", &component, 0);
        message.getArguments().setInterface("object", object, 0);
        EXPECT_EQ(message.getObject("component"), nullptr);
        EXPECT_EQ(message.getObject("object"), object);
    }
    // The end of the message deleted the owned object and left the borrowed one, whose single
    // reference still belongs to this test.
    EXPECT_EQ(Counted::live, 1);
    object->release();
}

TEST_F(FMessageTest, CopiesCloneArgumentsAndLeaveOutNotCopiedOnes) {
    FMessage message("Original");
    message.setInt("int", 5);
    message.setObject("owned", new Counted(9), 1);
    message.setInt("hidden", 0);
    // The argument is first made as a number, then its value is replaced by an object with both
    // flags: the message owns it, and copies of the message leave it out.
    message.getArguments().find("hidden")->setObject(new Counted(3),
                                                     uint16(FAttributeValue::kOwned | FAttributeValue::kNotCopied));

    CmObject* cloned = message.clone();
    ASSERT_NE(cloned, nullptr);
    ASSERT_TRUE(cloned->isKindOf("FMessage"));
    auto* copy = static_cast<FMessage*>(cloned);
    EXPECT_TRUE(copy->hasName("Original"));
    EXPECT_EQ(copy->getInt("int"), 5);
    EXPECT_FALSE(copy->hasAttribute("hidden"));
    ASSERT_NE(copy->getObject("owned"), nullptr);
    // The copy has its own clone of the object, not a second reference to the same one.
    EXPECT_NE(copy->getObject("owned"), message.getObject("owned"));
    EXPECT_EQ(static_cast<Counted*>(copy->getObject("owned"))->key, 9);
    // Alive are the original's "owned" and "hidden" objects and the one clone; a copied "hidden"
    // would make it four.
    EXPECT_EQ(Counted::live, 3);
    copy->release();
    EXPECT_EQ(Counted::live, 2);

    // Copying a message without arguments must not create a container for the copy.
    FMessage empty, emptyCopy(empty);
    EXPECT_EQ(emptyCopy.getArguments().getContainer(), nullptr);
}

TEST_F(FMessageTest, InterfaceSide) {
    auto* message = new FMessage("m");
    void* side = nullptr;
    ASSERT_EQ(message->queryInterface(IMessage::iid.getData(), &side), kResultOk);
    // The void pointer holds the address of the IMessage part, so it has to be cast to that type
    // and not to FMessage. From there fromInterface finds the object.
    auto* asInterface = static_cast<IMessage*>(side);
    // The query added a reference for the caller, which the interface's release gives back further
    // down.
    EXPECT_EQ(message->getRefCount(), 2);
    EXPECT_EQ(FMessage::fromInterface(asInterface), message);

    // Both start at -1, so the zeros seen after the failed reads must have been written by the
    // calls.
    int64 i = -1;
    double f = -1;
    EXPECT_EQ(asInterface->getIntAttribute("n", i), kResultFalse);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(asInterface->getFloatAttribute("x", f), kResultFalse);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(asInterface->setIntAttribute("n", 12), kResultOk);
    EXPECT_EQ(asInterface->setFloatAttribute("x", 0.5), kResultOk);
    EXPECT_EQ(asInterface->setStringAttribute("s", "text"), kResultOk);
    EXPECT_EQ(asInterface->getIntAttribute("n", i), kResultOk);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(asInterface->getFloatAttribute("x", f), kResultOk);
    EXPECT_EQ(f, 0.5);
    EXPECT_STREQ(asInterface->getStringAttribute("s"), "text");
    EXPECT_EQ(asInterface->getStringAttribute("none"), nullptr);
    EXPECT_EQ(asInterface->release(), 1u);

    // Other identifiers are the root object's.
    EXPECT_EQ(message->queryInterface(IMessenger::iid.getData(), &side), kNoInterface);
    EXPECT_EQ(side, nullptr);
    Component component;
    // The component cannot lead to any CmObject; the string below is a CmObject, but not a
    // message. Both give null.
    EXPECT_EQ(FMessage::fromInterface(&component), nullptr);
    CmString text("x");
    EXPECT_EQ(FMessage::fromInterface(&text), nullptr);
    message->release();
}

TEST_F(FMessageTest, ClassRecordsAndHostClasses) {
    CmObject* made = FClassRegistry::createInstance("FMessage");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FMessage"));
    EXPECT_TRUE(static_cast<FMessage*>(made)->hasName(""));
    made->release();

    // The hooks register the makers for the interface identifiers, so they have to run before an
    // instance is asked for.
    FHostClasses::runRegistrationHooks();
    FUnknown* side = FHostClasses::createInstance(IMessage::iid.getData());
    ASSERT_NE(side, nullptr);
    FMessage* fromHost = FMessage::fromInterface(side);
    ASSERT_NE(fromHost, nullptr);
    // The maker hands over its one reference, so the single release below ends the object.
    EXPECT_EQ(fromHost->getRefCount(), 1);
    EXPECT_STREQ(static_cast<IMessage*>(side)->getMessageName(), "");
    side->release();

    FUnknown* messenger = FHostClasses::createInstance(IMessenger::iid.getData());
    ASSERT_NE(FMessenger::instance, nullptr);
    // The host lookup must lead to the same messenger that the static instance points at, not to a
    // separate one.
    EXPECT_EQ(messenger, static_cast<IMessenger*>(FMessenger::instance));
}

TEST_F(FMessageTest, ArchiveRoundTripLeavesOutPointersAndTransientArguments) {
    FMessage message("Load Preset");
    message.setInt("int", -3);
    message.setFloat("float", 0.75);
    message.setString("text", "Piano");
    message.setObject("object", new Counted(77), 1);
    message.setPointer("pointer", &message);
    // The last parameter marks the argument as transient, which keeps it out of the archive.
    message.getArguments().setInt("transient", 1, 1);

    Bytes bytes = archived(message);
    Bytes own = ownForm(message);
    // The name in its sized form, then the count of the archived arguments.
    const size_t nameBytes = 4 + std::strlen("Load Preset") + 1;
    EXPECT_EQ(countAt(own, 0), int32(nameBytes - 4));
    // Six arguments were set, but the pointer and the transient one are neither written nor
    // counted.
    EXPECT_EQ(countAt(own, nameBytes), 4);

    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    CmObject* read = archive.readObject("FMessage");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kStatusOk);
    auto* back = static_cast<FMessage*>(read);
    EXPECT_TRUE(back->hasName("Load Preset"));
    EXPECT_EQ(back->getArguments().getCount(), 4);
    EXPECT_EQ(back->getInt("int"), -3);
    EXPECT_EQ(back->getFloat("float"), 0.75);
    EXPECT_STREQ(back->getString("text"), "Piano");
    ASSERT_NE(back->getObject("object"), nullptr);
    EXPECT_EQ(static_cast<Counted*>(back->getObject("object"))->key, 77);
    EXPECT_FALSE(back->hasAttribute("pointer"));
    EXPECT_FALSE(back->hasAttribute("transient"));
    read->release();

    // A message without name or arguments.
    FMessage empty;
    Bytes emptyBytes = ownForm(empty);
    // Four bytes for a name length of 0 and four for an argument count of 0.
    EXPECT_EQ(emptyBytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    // Starts with a name, to show that reading an empty one replaces it.
    FMessage emptyBack("stale");
    EXPECT_TRUE(readOwnForm(emptyBack, emptyBytes));
    EXPECT_TRUE(emptyBack.hasName(""));
}

TEST_F(FMessageTest, ArgumentsOfUnknownClassesAreSkipped) {
    // Last in the message: the simple archive cannot step over an unknown object's data.
    FMessage message("m");
    message.setInt("a", 1);
    message.setString("b", "kept");
    message.setObject("z", new Counted(2), 1);
    Bytes bytes = ownForm(message);
    const char from[] = "Counted";
    // The search leaves out the closing zero. The replacement has the same seven characters, so
    // the lengths stored in the bytes stay right and only the class name becomes unknown.
    auto at = std::search(bytes.begin(), bytes.end(), from, from + 7);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, "Unknown", 7);

    FMessage back;
    int32 status = -1;
    // An argument whose class cannot be made is dropped without failing the read or setting an
    // error status; the two before it are kept.
    EXPECT_TRUE(readOwnForm(back, bytes, &status));
    EXPECT_EQ(status, FArchive::kStatusOk);
    EXPECT_EQ(back.getArguments().getCount(), 2);
    EXPECT_EQ(back.getInt("a"), 1);
    EXPECT_STREQ(back.getString("b"), "kept");
    EXPECT_FALSE(back.hasAttribute("z"));
}

TEST_F(FMessageTest, HostileBytesFailCleanly) {
    FMessage message("Truncated");
    message.setInt("a", 1);
    message.setString("b", "text");
    message.setObject("c", new Counted(5), 1);
    message.setFloat("d", 1.5);
    Bytes bytes = ownForm(message);
    const int32 total = message.getArguments().getCount();

    // Cut at every offset: never a complete message.
    for (size_t n = 0; n < bytes.size(); n++) {
        FMessage back;
        const bool ok = readOwnForm(back, Bytes(bytes.begin(), bytes.begin() + long(n)));
        // A cut form may be accepted in part, so success alone is not an error. What must not
        // happen is success together with the full name and all four arguments.
        EXPECT_FALSE(ok && back.getArguments().getCount() == total && back.hasName("Truncated")) << n;
    }

    // Counts and name lengths no stream holds.
    const size_t nameBytes = 4 + std::strlen("Truncated") + 1;
    struct Case {
        // Where the four bytes are overwritten: 0 is the name length, and nameBytes, here 4 + 9 +
        // 1 = 14, is the argument count.
        size_t offset;
        int32 value;
        bool ok;
    };
    const Case cases[] = {
        {nameBytes, 0x7FFFFFFF, false}, // the arguments end with the data
        {nameBytes, -5, true},          // no arguments
        {0, 0x7FFFFFFF, false},         // a name longer than the data
        {0, -2, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that just one field is wrong at a time.
        Bytes hostile = bytes;
        std::memcpy(hostile.data() + c.offset, &c.value, 4);
        FMessage back;
        EXPECT_EQ(readOwnForm(back, hostile), c.ok) << c.offset << " " << c.value;
        if (c.ok) {
            EXPECT_EQ(back.getArguments().getCount(), 0);
        }
    }

    // A name and no count.
    FMessage back;
    // The first 14 bytes hold the whole name, so the read gets past it and fails at the count,
    // which is not taken as 0.
    EXPECT_FALSE(readOwnForm(back, Bytes(bytes.begin(), bytes.begin() + long(nameBytes))));
}
