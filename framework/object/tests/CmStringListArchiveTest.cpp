/*
 * Writes linked lists of strings to a memory stream and reads them back. One test uses a complete
 * object entry and checks contents, ownership and reference counts. The other reads the list's
 * bare form, where an overlong string stops the load halfway and the part already read must
 * remain.
 */
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The assertions need a function returning void, and a failed one leaves only this helper; the
// calling test goes on.
void writeList(FMemoryStream& stream, CmLinkedList& list) {
    FSimpleArchive archive(&stream, true);
    ASSERT_TRUE(archive.writeObject(&list));
    ASSERT_EQ(archive.getStatus(), 0);
}

} // namespace

TEST(CmStringListArchiveTest, OwningListOfStringsRoundTrips) {
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    for (const char* text : {"one", "two", "three", ""})
        list.add(new CmString(text));
    FMemoryStream stream;
    writeList(stream, list);

    stream.rewind();
    // Declared outside the block because the object has to outlive the archive, whose end comes
    // before the reference counts are checked.
    CmObject* read = nullptr;
    {
        FSimpleArchive archive(&stream, false);
        read = archive.readObject("CmLinkedList");
    }
    ASSERT_NE(read, nullptr);
    auto* copy = static_cast<CmLinkedList*>(read);
    EXPECT_EQ(copy->getOwnership(), CmContainer::kOwning);
    ASSERT_EQ(copy->getCount(), 4);
    for (int32 i = 0; i < 4; i++) {
        EXPECT_TRUE(copy->at(i)->isEqual(list.at(i))) << i;
        EXPECT_EQ(copy->at(i)->getRefCount(), 1); // the archive gave back its references
    }
    read->release();
}

TEST(CmStringListArchiveTest, AFailedThirdStringKeepsTheFirstTwo) {
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    list.add(new CmString("a"));
    list.add(new CmString("b"));
    list.add(new CmString(std::string(60000, 'c').c_str())); // over the stream form's limit
    // The list's own form, without an entry of its own, read back into an existing list.
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        // Writing the overlong string succeeds; the limit shows only when it is read.
        ASSERT_TRUE(list.write(archive));
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    auto* target = new CmLinkedList;
    EXPECT_FALSE(target->read(archive));
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    // The ownership was taken over before the elements, so the failed load keeps it together with
    // "a" and "b". The caller still has to release the partly filled list.
    EXPECT_EQ(target->getOwnership(), CmContainer::kOwning);
    ASSERT_EQ(target->getCount(), 2);
    EXPECT_STREQ(static_cast<CmString*>(target->at(1))->str(), "b");
    target->release();
}
