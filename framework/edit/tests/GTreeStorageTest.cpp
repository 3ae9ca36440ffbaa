/*
 * Writes trees and entries in the binary archive form and the attribute form, reads them back and
 * compares, then feeds the readers old layouts, cut data and contradictory structures. write() and
 * read() pass an object through memory, while ArchiveBytes composes an archive field by field
 * where a test needs an exact layout. The fixture's tree mixes entries inserted by hand with
 * folders marked as filled by an informer, because the two forms treat those marks differently.
 * CountedModel's live count is shared by the tests, so a test has to release what it reads or the
 * checks for zero fail.
 */
#include "framework/edit/GTree.h"

#include "TreeTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Bytes = std::vector<uint8>;

// A model that counts its live instances; made by name when an archive is read.
class CountedModel : public GModel {
    CM_DECLARE_CLASS(CountedModel, GModel)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit CountedModel(const char* name = nullptr) : GModel(name) { live++; }
    // Copies must be counted too, because the destructor counts down for them as well; without
    // this a clone would push the count below zero.
    CountedModel(const CountedModel& other) : GModel(other) { live++; }
    ~CountedModel() override { live--; }
    CmObject* clone() const override { return new CountedModel(*this); }
    static int32 live;
};
int32 CountedModel::live = 0;
CM_IMPLEMENT_CLASS(CountedModel, GModel, 0)

Bytes write(CmObject* object) {
    // The result is a copy of the stream's data, so it stays valid after the stream and the
    // archive are gone.
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(object));
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// The object read from the bytes (null when the read failed), with the archive's status.
CmObject* read(Bytes bytes, const char* kind, int32* status = nullptr) {
    // Taken by value because the stream wants a pointer to non-const data. An empty vector is
    // passed as null with size 0, which the cut-off test uses for its first length.
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    CmObject* object = archive.readObject(kind);
    // The status belongs to the local archive, so it is taken before the function ends. The caller
    // releases the object that is returned.
    if (status) *status = archive.getStatus();
    return object;
}

GTree* readTree(const Bytes& bytes, int32* status = nullptr) {
    return static_cast<GTree*>(read(bytes, "GTree", status));
}

// Writes archives by hand, numbering classes and objects as the simple archive does.
class ArchiveBytes {
public:
    // Starts an object of the class; answers the object's number for back-references.
    int32 object(const char* className, int16 version) {
        // Classes and objects draw from one sequence of numbers. The first object("GTreeEntry", 3)
        // writes -1, the name and the version, makes the class number 1 and answers 2; the second
        // writes 0x80000001 and answers 3. The version is written only with the first object of a
        // class, so a different one passed later has no effect.
        auto known = classes.find(className);
        if (known == classes.end()) {
            stream.writeInt32(-1);
            stream.writeSizedString(className);
            stream.writeInt16(version);
            classes[className] = next++;
        } else {
            stream.writeInt32(int32(uint32(known->second) | 0x80000000u));
        }
        // Given out before the object's fields are written, which lets a test refer to an object
        // from inside itself.
        return next++;
    }
    // Zero stands for no object, which is why the numbering starts at 1.
    void null() { stream.writeInt32(0); }
    void reference(int32 number) { stream.writeInt32(number); }
    void flags(uint16 value) { stream.writeInt16u(value); }
    void count(int32 value) { stream.writeInt32(value); }
    void text(const char* value) { stream.writeSizedString(value); }
    void id(int32 value) { stream.writeInt32(value); }
    // A childless named entry of version 3 without data object.
    int32 leaf(const char* name, int32 entryId = 0) {
        // The order is the layout of a version 3 entry: data object, flags, number of sub-entries,
        // the sub-entries, name, ID. A parent's name and ID therefore come after all its children.
        const int32 number = object("GTreeEntry", 3);
        null();
        flags(GTreeEntry::kDefaultFlags);
        count(0);
        text(name);
        id(entryId);
        return number;
    }
    Bytes bytes() const { return Bytes(stream.getData(), stream.getData() + stream.getSize()); }

    FMemoryStream stream;

private:
    std::map<std::string, int32> classes;
    int32 next = 1;
};

// Root / { Plain (expanded, current) / { p1 }, Filled (informer-filled, expanded) / { f1 },
//          Kept (informer-filled, kept, expanded, current) / { k1 } }
class GTreeStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree adopts the models made below, so nothing here releases them; releasing the tree
        // has to free all four.
        tree = new GTree("Root", nullptr, GTree::kTreeAdoptObjects | GTree::kTreeSortEntries);
        plain = tree->insertFolder(tree->root, "Plain", -1);
        tree->insertFolder(plain, "p1", -1);
        filled = tree->insertObject(tree->root, new CountedModel("Filled"), nullptr, -1);
        tree->insertObject(filled, new CountedModel("f1"), nullptr, -1);
        kept = tree->insertObject(tree->root, new CountedModel("Kept"), nullptr, -1);
        tree->insertObject(kept, new CountedModel("k1"), nullptr, -1);
        // The marks are set directly and no informer is attached, so the tree holds exactly these
        // entries.
        plain->flags |= GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder;
        filled->flags |= GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded;
        kept->flags |= GTreeEntry::kEntryFilled | GTreeEntry::kEntryKeepFilled | GTreeEntry::kEntryExpanded |
                       GTreeEntry::kEntryCurrentFolder;
        tree->root->flags |= GTreeEntry::kEntryExpanded;
    }
    // Runs after each test of the fixture, so a model leaked by a copy shows up here too.
    void TearDown() override {
        releaseObject(tree);
        EXPECT_EQ(CountedModel::live, 0);
    }
    // Folders inserted by hand carry their name in the entry, the others in their model, so both
    // are compared. Answers the first match in walk order, or null, which a caller must check for
    // when the entry may be missing.
    static GTreeEntry* named(GTree* in, const char* name) {
        for (GTreeIterator it(in, GTreeIterator::kWalkAll); !it.isDone();) {
            GTreeEntry* entry = it.next();
            auto* model = dynamic_cast<GModel*>(entry->dataObject);
            if (entry->name == name || (model && model->getName() == name)) return entry;
        }
        return nullptr;
    }

    GTree* tree = nullptr;
    GTreeEntry *plain = nullptr, *filled = nullptr, *kept = nullptr;
};

} // namespace

TEST_F(GTreeStorageTest, ABinaryRoundTripDropsInformerEntriesUnlessKeptAndKeepsIDs) {
    // Leaves a gap in the IDs: p2 gets 41 while the earlier entries have low ones. A lastID worked
    // out from the number of entries would then be wrong in the copy.
    tree->lastID = 40;
    GTreeEntry* later = tree->insertFolder(plain, "p2", -1);
    EXPECT_TRUE(tree->flags & GTree::kTreeModified);
    const Bytes bytes = write(tree);
    EXPECT_FALSE(tree->flags & GTree::kTreeModified) << "writing clears the mark";

    int32 status = -1;
    GTree* copy = readTree(bytes, &status);
    ASSERT_NE(copy, nullptr) << status;
    EXPECT_EQ(status, 0);
    // kTreeModified is missing from the copy too, although it was set when the write began.
    EXPECT_EQ(copy->flags, uint32(GTree::kTreeAdoptObjects | GTree::kTreeSortEntries));
    EXPECT_EQ(copy->lastID, later->ID) << "the highest ID read";
    EXPECT_EQ(copy->root->getTree(), copy);
    EXPECT_STREQ(copy->getRootName().str(), "Root");

    GTreeEntry* readPlain = named(copy, "Plain");
    ASSERT_NE(readPlain, nullptr);
    EXPECT_EQ(readPlain->ID, plain->ID);
    EXPECT_EQ(readPlain->flags & (GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder),
              GTreeEntry::kEntryExpanded)
        << "the current-folder mark never survives";
    EXPECT_EQ(subTexts(*copy, readPlain), (Texts{"p1", "p2"}));

    // The entry and its model are kept, but f1 is not. Without its filled mark the folder counts
    // as never opened, so an informer can supply the sub-entries again.
    GTreeEntry* readFilled = named(copy, "Filled");
    ASSERT_NE(readFilled, nullptr);
    EXPECT_FALSE(readFilled->hasSubEntries());
    EXPECT_FALSE(readFilled->flags & (GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded))
        << "unfilled and collapsed, to be filled again";
    EXPECT_TRUE(readFilled->flags & GTreeEntry::kEntryOwnsObject);

    GTreeEntry* readKept = named(copy, "Kept");
    ASSERT_NE(readKept, nullptr);
    // kEntryKeepFilled makes the difference to Filled: k1 is written along with its folder, and
    // the filled and expanded marks remain true.
    EXPECT_EQ(readKept->countSubEntries(false), 1);
    EXPECT_EQ(readKept->flags &
                  (GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder),
              GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded);
    EXPECT_EQ(readKept->firstSubEntry()->getParentEntry(), readKept);

    GTreeEntry* fresh = copy->insertFolder(copy->root, "fresh", -1);
    EXPECT_EQ(fresh->ID, later->ID + 1) << "new entries follow the highest ID read";
    copy->release();
}

// With the filled mark on the root, the binary form drops the whole content, and the copy has no
// root. Counting must then give 0 and inserting must answer null until setRootObject() makes a new
// root.
TEST_F(GTreeStorageTest, AFilledRootIsStoredOnlyInTheAttributeFormWithStoreFilled) {
    tree->root->flags |= GTreeEntry::kEntryFilled;
    tree->flags |= GTree::kTreeStoreFilled;
    GTree* copy = readTree(write(tree));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->root, nullptr) << "the binary form leaves it out whatever the tree flags";
    EXPECT_EQ(copy->countEntries(GTreeIterator::kWalkAll), 0);
    EXPECT_EQ(copy->insertFolder(copy->root, "x", -1), nullptr);
    copy->setRootObject(nullptr);
    EXPECT_NE(copy->insertFolder(copy->root, "x", -1), nullptr) << "still usable";
    copy->release();

    for (bool storeFilled : {true, false}) {
        if (storeFilled)
            tree->flags |= GTree::kTreeStoreFilled;
        else
            tree->flags &= ~GTree::kTreeStoreFilled;
        // Set again in each round because storing clears it, so the check below would otherwise
        // prove nothing the second time.
        tree->flags |= GTree::kTreeModified;
        FAttributes attributes;
        EXPECT_TRUE(tree->storeAttributes(attributes));
        EXPECT_FALSE(tree->flags & GTree::kTreeModified) << "storing clears the mark";
        EXPECT_EQ(attributes.contains("Root"), storeFilled);
        // The tree's flags are compared after the mark was cleared, so the stored value must not
        // contain the mark either.
        EXPECT_EQ(attributes.getInt("Flags"), int64(tree->flags));
    }
}

TEST_F(GTreeStorageTest, TheAttributeFormRoundTripsThroughXml) {
    tree->flags |= GTree::kTreeModified;
    FMemoryStream stream;
    ASSERT_TRUE(saveObjectToXmlStream(&stream, "Tree", tree));
    EXPECT_FALSE(tree->flags & GTree::kTreeModified);
    stream.seek(0, 0);
    auto* copy = new GTree;
    // Preset to a flag that is not in the stored value, to show that loading replaces the flags
    // and does not add to them.
    copy->flags = GTree::kTreeModified;
    ASSERT_TRUE(loadObjectFromXmlStream(&stream, "Tree", copy));
    EXPECT_EQ(copy->flags, uint32(GTree::kTreeAdoptObjects | GTree::kTreeSortEntries));
    // Root, Plain, p1, Filled, Kept and k1.
    EXPECT_EQ(copy->countEntries(GTreeIterator::kWalkAll), 6) << "Filled's sub-entry is not stored";
    GTreeEntry* readFilled = named(copy, "Filled");
    ASSERT_NE(readFilled, nullptr);
    EXPECT_EQ(readFilled->flags & (GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded),
              GTreeEntry::kEntryFilled | GTreeEntry::kEntryExpanded)
        << "the attribute form keeps the marks as stored";
    EXPECT_FALSE(readFilled->hasSubEntries());
    EXPECT_FALSE(named(copy, "Plain")->flags & GTreeEntry::kEntryCurrentFolder);
    EXPECT_EQ(named(copy, "Kept")->countSubEntries(false), 1);
    EXPECT_EQ(named(copy, "p1")->ID, named(tree, "p1")->ID);
    EXPECT_EQ(copy->lastID, tree->lastID);
    EXPECT_EQ(copy->root->getTree(), copy);

    // Filled and empty, it stays empty until refreshed through an informer.
    auto* informer = new RecordingInformer(copy);
    // The filled mark says there is nothing left to ask for, so fill() succeeds without a request
    // and expanding fails for lack of sub-entries. refresh() is what gets the informer asked
    // despite the mark.
    EXPECT_FALSE(copy->setExpanded(readFilled, true));
    EXPECT_TRUE(copy->fill(readFilled));
    EXPECT_TRUE(informer->log.empty());
    EXPECT_TRUE(copy->refresh(readFilled));
    EXPECT_FALSE(informer->log.empty()) << "asked again after the refresh";
    informer->release();
    copy->release();

    GTree missing;
    FAttributes empty;
    EXPECT_FALSE(missing.loadAttributes(empty));
    EXPECT_NE(missing.root, nullptr) << "unchanged without a root";
}

// The two forms differ for this class: the binary copy comes back with flags 0, the attribute copy
// with the flags given here.
TEST(GTreeStorageFormTest, AContainerTreeKeepsTheFlagsItWasMadeWith) {
    GContainerTree container("Box", nullptr, GTree::kTreeSortEntries | GTree::kTreeStoreFilled);
    container.insertFolder(container.root, "inside", -1);
    // Written behind the tree as a probe. If the tree's reader took too few or too many bytes,
    // this object would not be found at its place.
    GModel after("after");
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(&container));
        ASSERT_TRUE(archive.writeObject(&after));
    }
    // Reads from the first stream's memory, so that stream has to stay alive and unchanged
    // meanwhile.
    FMemoryStream in(stream.getData(), int32(stream.getSize()));
    FSimpleArchive archive(&in, false);
    CmObject* read = archive.readObject("GContainerTree");
    ASSERT_NE(read, nullptr);
    auto* copy = static_cast<GContainerTree*>(read);
    EXPECT_EQ(copy->flags, 0u) << "class version 0: the stored flags are not taken";
    EXPECT_EQ(copy->root->countSubEntries(false), 1);
    CmObject* next = archive.readObject("GModel");
    ASSERT_NE(next, nullptr) << "the object after the tree reads from its place";
    EXPECT_STREQ(static_cast<GModel*>(next)->getName().str(), "after");
    next->release();
    read->release();

    FMemoryStream xml;
    ASSERT_TRUE(saveObjectToXmlStream(&xml, "Tree", &container));
    xml.seek(0, 0);
    GContainerTree loaded;
    ASSERT_TRUE(loadObjectFromXmlStream(&xml, "Tree", &loaded));
    EXPECT_EQ(loaded.flags, uint32(GTree::kTreeSortEntries | GTree::kTreeStoreFilled))
        << "the attribute form keeps them";
    EXPECT_EQ(subTexts(loaded, loaded.root), (Texts{"inside"}));
}

// The layouts are written by hand because write() produces the current one. Each block leaves out
// or replaces what its version did not have, and the reader has to fill in defaults.
TEST(GTreeStorageFormTest, HandMadeOlderVersionsReadAsTheirLayoutSays) {
    // A tree of version 0: a root, no flags.
    {
        ArchiveBytes a;
        a.object("GTree", 0);
        a.object("GTreeEntry", 3);
        a.null();
        a.flags(GTreeEntry::kDefaultFlags | GTreeEntry::kEntryExpanded);
        // One child follows at once; the root's own name and ID come after it.
        a.count(1);
        a.leaf("child", 7);
        a.text("root");
        a.id(0);
        int32 status = -1;
        GTree* tree = readTree(a.bytes(), &status);
        ASSERT_NE(tree, nullptr) << status;
        EXPECT_EQ(tree->flags, 0u);
        EXPECT_EQ(subTexts(*tree, tree->root), (Texts{"child"}));
        // Taken from the child: lastID is the highest ID in the tree, not the root's 0.
        EXPECT_EQ(tree->lastID, 7);
        tree->release();
    }
    // Entries of version 2 have no ID.
    {
        ArchiveBytes a;
        a.object("GTreeEntry", 2);
        a.null();
        a.flags(GTreeEntry::kDefaultFlags);
        a.count(0);
        a.text("old");
        CmObject* entry = read(a.bytes(), "GTreeEntry");
        ASSERT_NE(entry, nullptr);
        // The data ends after the name, so the entry keeps the default ID.
        EXPECT_EQ(static_cast<GTreeEntry*>(entry)->ID, 0);
        EXPECT_STREQ(static_cast<GTreeEntry*>(entry)->getName(), "old");
        entry->release();
    }
    // Entries of version 1 take their sub-entries from an archived list, whatever its mode.
    for (int16 mode : {int16(0), int16(1), int16(2)}) {
        ArchiveBytes a;
        a.object("GTreeEntry", 1);
        a.null();
        a.flags(GTreeEntry::kDefaultFlags);
        // Where later versions have a plain number of sub-entries, version 1 has a list object
        // with its mode, its count and then the entries.
        a.object("CmIDLinkedList", 0);
        a.stream.writeInt16(mode);
        a.count(2);
        for (const char* name : {"first", "second"}) {
            a.object("GTreeEntry", 1);
            a.null();
            a.flags(GTreeEntry::kDefaultFlags);
            // An entry without sub-entries stores null in place of the list.
            a.null();
            a.text(name);
        }
        a.text("parent");
        CmObject* object = read(a.bytes(), "GTreeEntry");
        ASSERT_NE(object, nullptr) << mode;
        auto* entry = static_cast<GTreeEntry*>(object);
        EXPECT_EQ(entry->countSubEntries(false), 2);
        EXPECT_EQ(entry->lastSubEntry()->getParentEntry(), entry);
        // A count of 2 would mean that the reader kept its own reference, and the entry would
        // outlive its parent.
        EXPECT_EQ(entry->firstSubEntry()->getRefCount(), 1) << "the list holds the only reference";
        object->release();
    }
}

// Two entries share one model. With flags 0 the entries do not own it and the test's own reference
// keeps it alive; with kTreeRetainObjects they hold references themselves. Releasing the tree and
// then the test's reference frees it in both cases.
TEST(GTreeStorageFormTest, DataObjectsReadAreReleasedWhateverTheStoredFlags) {
    for (uint32 treeFlags : {0u, uint32(GTree::kTreeRetainObjects)}) {
        auto* shared = new CountedModel("shared");
        auto* tree = new GTree("Root", nullptr, treeFlags);
        tree->insertObject(tree->root, shared, nullptr, -1);
        tree->insertObject(tree->insertFolder(tree->root, "Folder", -1), shared, nullptr, -1);
        const Bytes bytes = write(tree);
        tree->release();
        shared->release();
        ASSERT_EQ(CountedModel::live, 0);

        GTree* copy = readTree(bytes);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(CountedModel::live, 1) << "stored once, read as one object";
        GTreeEntry* first = copy->root->firstSubEntry();
        EXPECT_EQ((first->flags & GTreeEntry::kEntryOwnsObject) != 0, treeFlags != 0) << "the flags stay as stored";
        // One reference for each of the two entries, even when the stored flags say that they do
        // not own the object.
        EXPECT_EQ(first->dataObject->getRefCount(), 2);
        copy->release();
        EXPECT_EQ(CountedModel::live, 0) << treeFlags;
    }
}

// --- damaged and hostile input ---

TEST_F(GTreeStorageTest, ArchivesCutAtEveryOffsetFailCleanly) {
    // Tries each proper prefix, from no bytes at all up to one byte short. The full length is left
    // out because it reads successfully.
    const Bytes bytes = write(tree);
    for (size_t length = 0; length < bytes.size(); length++) {
        int32 status = 0;
        CmObject* read = readTree(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)), &status);
        EXPECT_EQ(read, nullptr) << length;
        EXPECT_NE(status, 0) << length;
        // Has something to do only if a check above failed; it keeps that failure from also
        // upsetting the count of live models.
        releaseObject(read);
    }
    // Filled, f1, Kept and k1. Models made before a read broke off must have been freed with the
    // partial tree.
    EXPECT_EQ(CountedModel::live, 4) << "only the original tree's models are left";

    // Read directly into a tree in use, which keeps working with whatever root was read.
    const Bytes entryBytes = write(tree->root);
    auto* target = new GTree("Target", nullptr, 0);
    auto* informer = new RecordingInformer(target);
    // Half of the root entry's data, so the read breaks off inside it.
    FMemoryStream stream(const_cast<uint8*>(entryBytes.data()), int32(entryBytes.size() / 2));
    FSimpleArchive archive(&stream, false);
    EXPECT_FALSE(target->read(archive));
    // The old root "Target" is not kept when the read fails, and the informer stays attached to a
    // tree without a root until setRootObject() supplies one.
    EXPECT_EQ(target->root, nullptr);
    EXPECT_EQ(target->countEntries(GTreeIterator::kWalkAll), 0);
    target->setRootObject(nullptr);
    EXPECT_NE(target->insertFolder(target->root, "again", -1), nullptr);
    informer->release();
    target->release();
}

// Each case builds one entry whose data breaks a single rule. The read must answer null and set a
// status other than 0, and it must come to an end, which matters most for the cases that contain a
// cycle.
TEST(GTreeStorageFormTest, HostileCountsVersionsAndReferencesAreRefused) {
    struct Case {
        const char* label;
        std::function<void(ArchiveBytes&)> make;
    } cases[] = {
        {"count -1",
         [](ArchiveBytes& a) {
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(-1);
         }},
        {"count 2^31-1 that the data cannot hold",
         [](ArchiveBytes& a) {
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             // Three items follow, two of them null, so a reader that relied on the count would
             // run out of data or reserve far too much memory.
             a.count(INT32_MAX);
             a.null();
             a.leaf("one");
             a.null();
         }},
        {"an entry of version 0",
         [](ArchiveBytes& a) {
             // The fields are those of a readable version 3 entry, so the version number alone is
             // the reason for the refusal.
             a.object("GTreeEntry", 0);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(0);
             a.text("zero");
             a.id(1);
         }},
        {"a version-1 list holding a link that is no entry",
         [](ArchiveBytes& a) {
             a.object("GTreeEntry", 1);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.object("CmIDLinkedList", 0);
             // This mode is accepted in the test of older versions, so the refusal comes from the
             // CmIDLink in the list.
             a.stream.writeInt16(1);
             a.count(1);
             a.object("CmIDLink", 0);
             a.text("parent");
         }},
        {"a sub-entry that is the entry itself",
         [](ArchiveBytes& a) {
             // The number is known before the entry is complete, so the reference below points to
             // an object that is still being read.
             const int32 self = a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(1);
             a.reference(self);
             a.text("self");
             a.id(1);
         }},
        {"a sub-entry that is an ancestor",
         [](ArchiveBytes& a) {
             const int32 top = a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(1);
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(1);
             // Accepting this would close a circle, top to child to top: walks down would not end,
             // and neither would the way up through the parents.
             a.reference(top);
             a.text("child");
             a.id(2);
             a.text("top");
             a.id(1);
         }},
        {"an entry placed twice",
         [](ArchiveBytes& a) {
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(2);
             const int32 placed = a.leaf("placed", 2);
             // The second of the two sub-entries is the first one again. An entry has one parent
             // and one place among its siblings, so it cannot be listed twice.
             a.reference(placed);
             a.text("top");
             a.id(1);
         }},
        {"an entry placed in two lists",
         [](ArchiveBytes& a) {
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(2);
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(1);
             const int32 placed = a.leaf("placed", 3);
             a.text("first");
             a.id(2);
             a.object("GTreeEntry", 3);
             a.null();
             a.flags(GTreeEntry::kDefaultFlags);
             a.count(1);
             // "placed" already belongs to "first"; taking it here as well would leave two folders
             // claiming an entry that can name only one parent.
             a.reference(placed);
             a.text("second");
             a.id(4);
             a.text("top");
             a.id(1);
         }},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case, so that its class and object numbers start at 1 again.
        ArchiveBytes a;
        c.make(a);
        int32 status = 0;
        CmObject* entry = read(a.bytes(), "GTreeEntry", &status);
        EXPECT_EQ(entry, nullptr) << c.label;
        EXPECT_NE(status, 0) << c.label;
        releaseObject(entry);
    }
}

// Nesting costs the sender only a few bytes for a level, while a reader that calls itself for each
// level uses up stack. The read has to stop with an error long before 100000 levels, yet 100
// levels must still work.
TEST(GTreeStorageFormTest, NestingBeyondTheBoundEndsTheRead) {
    constexpr int32 depth = 100000;
    ArchiveBytes a;
    a.object("GTree", 2);
    for (int32 i = 0; i < depth; i++) {
        a.object("GTreeEntry", 3);
        a.null();
        a.flags(GTreeEntry::kDefaultFlags);
        a.count(1);
    }
    a.leaf("bottom");
    // Closes the levels from the inside out, since each name and ID follows the sub-entries: the
    // innermost level gets ID 1 and the root the highest.
    for (int32 i = 0; i < depth; i++) {
        a.text("level");
        a.id(i + 1);
    }
    // A tree of version 2 has its flags after the root entry.
    a.stream.writeInt32u(0);
    int32 status = 0;
    EXPECT_EQ(readTree(a.bytes(), &status), nullptr);
    EXPECT_NE(status, 0);

    // Within the bound the same layout reads.
    ArchiveBytes shallow;
    shallow.object("GTree", 2);
    for (int32 i = 0; i < 100; i++) {
        shallow.object("GTreeEntry", 3);
        shallow.null();
        shallow.flags(GTreeEntry::kDefaultFlags);
        shallow.count(1);
    }
    shallow.leaf("bottom", INT32_MAX);
    for (int32 i = 0; i < 100; i++) {
        shallow.text("level");
        shallow.id(i + 1);
    }
    shallow.stream.writeInt32u(0);
    GTree* tree = readTree(shallow.bytes(), &status);
    ASSERT_NE(tree, nullptr) << status;
    // The 100 levels and "bottom".
    EXPECT_EQ(tree->countEntries(GTreeIterator::kWalkAll), 101);
    EXPECT_EQ(tree->lastID, INT32_MAX);
    // IDs at the top of the range: new entries still get IDs no entry has.
    GTreeEntry* first = tree->insertFolder(tree->root, "new", -1);
    GTreeEntry* second = tree->insertFolder(tree->root, "newer", -1);
    // lastID is already the largest int32, so counting on from it would overflow. IDs 1 to 100 are
    // taken by the levels, which makes 101 the lowest free one, and 102 the next.
    EXPECT_EQ(first->ID, 101);
    EXPECT_EQ(second->ID, 102);
    EXPECT_EQ(tree->findEntryByID(INT32_MAX)->getName(), std::string("bottom"));
    // Writing the deepest trees the reader takes works; deeper ones are refused.
    EXPECT_FALSE(write(tree).empty());
    tree->release();
}

// Attribute loading has two outcomes here: a tree without a usable root is refused and keeps the
// one it had, while an entry skips unusable items in "SubEntries" and still loads.
TEST(GTreeStorageFormTest, HostileAttributeFormsAreRefusedOrTrimmed) {
    // Without "Root", or with a root of another kind.
    GTree tree("Kept", nullptr, GTree::kTreeSortEntries);
    // Kept to show after the refused loads that the root is the same object, not an equal one.
    GTreeEntry* original = tree.root;
    FAttributes none;
    EXPECT_FALSE(tree.loadAttributes(none));
    FAttributes wrongKind;
    GModel model("model");
    wrongKind.setObject("Root", &model, 0);
    EXPECT_FALSE(tree.loadAttributes(wrongKind));
    // The live root of another tree.
    GTree other("Other", nullptr, 0);
    FAttributes foreign;
    // Stores the root entry itself, not a copy. If the load took it, two trees would hold one root
    // and other would lose its own.
    other.storeAttributes(foreign);
    EXPECT_FALSE(tree.loadAttributes(foreign));
    EXPECT_EQ(tree.root, original);
    EXPECT_EQ(other.root->getTree(), &other);

    // "SubEntries" of other classes, and one entry listed twice.
    auto* twice = new GTreeEntry;
    twice->name = "twice";
    FAttributes entryAttributes;
    entryAttributes.setString("Name", "parent", true);
    // Three items go in: a model, which is no entry and is skipped, then the same entry twice, of
    // which one is kept.
    entryAttributes.queueObject("SubEntries", &model, false);
    entryAttributes.queueObject("SubEntries", twice, false);
    entryAttributes.queueObject("SubEntries", twice, false);
    GTreeEntry parent;
    EXPECT_TRUE(parent.loadAttributes(entryAttributes));
    EXPECT_EQ(parent.countSubEntries(false), 1);
    EXPECT_EQ(parent.firstSubEntry(), twice);
    FAttributes numbers;
    // The value has the right name but is a number, not an object, so there is nothing to add and
    // loading still succeeds.
    numbers.queueInt("SubEntries", 3);
    GTreeEntry plain;
    EXPECT_TRUE(plain.loadAttributes(numbers));
    EXPECT_FALSE(plain.hasSubEntries());
    // Gives up the test's own reference; parent still holds the entry until it is destroyed at the
    // end.
    twice->release();
}

// Entries keep references to their sub-entries and data objects, so a circle among them would
// never be freed. Loading must drop the links that lead back and keep the rest of the document.
TEST(GTreeStorageFormTest, ADocumentCannotMakeAnEntryHoldItselfOrAnAncestor) {
    // As the XML reader records them: A lists B; B names A as its data object and lists A and itself.
    auto* attributesA = new FAttributes;
    auto* attributesB = new FAttributes;
    auto* instanceA = new FXmlInstance(1, "GTreeEntry", attributesA);
    auto* instanceB = new FXmlInstance(2, "GTreeEntry", attributesB);
    auto referenceTo = [](FXmlInstance* target) {
        auto* reference = new FXmlReference(target->getID());
        // The target is set by hand, so loading finds a reference that is already resolved.
        reference->setTarget(target);
        return reference;
    };
    attributesA->setString("Name", "A", true);
    attributesA->queueObject("SubEntries", instanceB, true);
    attributesB->setString("Name", "B", true);
    // A is still being loaded when B asks for it, and it is B's parent, so this link leads
    // straight back up.
    attributesB->setObject("DataObject", referenceTo(instanceA), 1);
    attributesB->queueObject("SubEntries", referenceTo(instanceA), true);
    attributesB->queueObject("SubEntries", referenceTo(instanceB), true);
    FAttributes document;
    document.setObject("Root", instanceA, 1);

    GTree tree;
    ASSERT_TRUE(tree.loadAttributes(document));
    EXPECT_EQ(tree.root->name, "A");
    // B remains as A's sub-entry. Its three links, to A as data object, to A as sub-entry and to
    // itself, are all dropped without failing the load.
    ASSERT_EQ(tree.root->countSubEntries(true), 1);
    GTreeEntry* b = tree.root->firstSubEntry();
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(b->dataObject, nullptr);
    EXPECT_FALSE(b->hasSubEntries());
}
