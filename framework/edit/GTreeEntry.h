#pragma once

#include "framework/object/CmIDLink.h"
#include "framework/object/FString.h"

#include <cstdlib>

class CmIDLinkedList;
class GTree;

// One row of a GTree: a data object (any object of the program's data model) or a plain named
// entry, with flags, a sort key and the row count the viewers cache. An entry stands in its
// parent's sub-entry list, which owns it; its own sub-entries are linked through their own links,
// so inserting and unlinking allocate nothing. The parent is the parent entry, or the tree itself
// for the root.
class GTreeEntry : public CmIDLink {
    CM_DECLARE_CLASS(GTreeEntry, CmIDLink)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint16 {
        kEntryOwnsObject = 0x0001,     // the entry holds a reference on its data object
        kEntrySorted = 0x0002,         // sub-entries are kept in sorted order
        kEntryMarked = 0x0004,         // free for the informer's use
        kEntryCurrentFolder = 0x0008,  // the folder a folder viewer shows
        kEntryExpanded = 0x0010,       // sub-entries are shown in tree views
        kEntryMovable = 0x0020,        // may be dragged, moved, removed and renamed in place
        kEntryAcceptsEntries = 0x0040, // accepts dropped and moved entries
        kEntryFilled = 0x0100,         // the sub-entries came from the informer
        kEntryFolder = 0x0200,         // can have sub-entries
        kEntryObservesObject = 0x0400, // registered as dependent of the data object
        kEntryKeepFilled = 0x0800,     // informer-supplied sub-entries are stored like others
        kEntryResorted = 0x1000,       // transient: moved to a new sorted place
        kEntryRefilling = 0x2000       // transient: about to be refilled
    };
    static constexpr uint16 kDefaultFlags = kEntryFolder | kEntryAcceptsEntries | kEntryMovable;
    // Deeper entries are neither read nor written: a reader of outside bytes must not recurse
    // without bound.
    static constexpr int32 kMaxDepth = 1000;

    // The entry made by class name for reading.
    GTreeEntry();
    // Flags from the tree's (sorted, observing, keep filled); with a data object the tree's
    // retain or adopt flag decides whether the entry holds a reference on it. A null parent is
    // the tree.
    GTreeEntry(GTree* tree, const char* name, CmObject* parent, CmObject* dataObject);
    // A copy of the whole branch: the same data objects (with references of its own where the
    // source holds them), names and flags, and copies of every sub-entry. The copy itself starts
    // with ID 0, sort key 0 and an unknown row count, under the source's parent but in no list.
    GTreeEntry(const GTreeEntry& other);
    GTreeEntry& operator=(const GTreeEntry&) = delete;
    ~GTreeEntry() override;
    CmObject* clone() const override { return new GTreeEntry(*this); }

    bool isEqual(const CmObject* other) const override;
    // Changes of the data object, in a tree that observes its objects: going away (2) removes
    // the entry and refills its parent, any other change refreshes the entry's row.
    void update(CmObject* sender, int32 message) override;

    // Binary form (class version 3): data object, flags, count and sub-entries, name, ID.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Attribute form: "DataObject", "Flags", "Name", "SubEntries", "ID".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Creates, numbers and inserts a new sub-entry; index -1 is its sorted place, or the end.
    GTreeEntry* createSubEntry(GTree* tree, const char* name, CmObject* object, int32 index);
    // Inserts an entry that stands in no list, adopting the caller's reference; refuses this
    // entry itself and its ancestors.
    bool insertSubEntry(GTree* tree, GTreeEntry* entry, int32 index);
    // Unlinks and releases a sub-entry.
    bool removeSubEntry(GTreeEntry* sub);
    bool insertSorted(GTree* tree, GTreeEntry* entry);
    // Moves one sub-entry to its sorted place, after its text or key changed.
    void resortSubEntry(GTree* tree, GTreeEntry* sub);
    void sortSubEntries(GTree* tree);
    // Flips the sort direction and the order.
    void reverseSubEntries();
    // Drops all sub-entries and the filled mark.
    void clearSubEntries();

    void setSortKey(int16 key) { sortKey = key; }
    // The key's absolute value minus 1: -1 without a sort column.
    int32 getSortColumn() const { return std::abs(int32(sortKey)) - 1; }
    // False, unchanged, for an entry with a data object.
    bool setName(const char* text);
    // Null for an entry with a data object, else the name ("" when empty).
    const char* getName() const;

    GTreeEntry* firstSubEntry() const;
    GTreeEntry* lastSubEntry() const;
    GTreeEntry* subEntryAt(int32 index) const;
    // The direct sub-entry holding that very object.
    GTreeEntry* findSubEntry(CmObject* object) const;
    bool hasSubEntries() const;
    int32 countSubEntries(bool deep) const;
    int32 countFolders(bool deep) const;
    int32 countObjects(bool deep) const;
    bool containsObjectEqual(CmObject* object, bool deep) const;
    // The entry is a sub-entry (a descendant when deep) of this one.
    bool contains(const GTreeEntry* entry, bool deep) const;
    // Has sub-entries or kEntryFolder.
    bool isFolder() const;
    // The number of ancestor entries: 0 for the root.
    int32 getDepth() const;
    // The tree at the top of the parent chain, or null.
    GTree* getTree() const;
    // The row count becomes unknown here and on every ancestor.
    void invalidateRowCount();

    // The parent when it is an entry, else null.
    GTreeEntry* getParentEntry() const;
    // The neighbours in the parent's list; null at the ends and for an entry in no list.
    GTreeEntry* nextSibling() const;
    GTreeEntry* previousSibling() const;
    // The entry after this one in a depth-first walk of the branch under top (every entry,
    // expanded or not); null after the last one.
    GTreeEntry* nextInBranch(const GTreeEntry* top) const;

    int32 ID = 0;
    CmObject* dataObject = nullptr;
    CmIDLinkedList* subEntries = nullptr;
    CmObject* parent = nullptr;
    FString name;
    // Rows under the entry as the viewers count them; -1 unknown. Never stored.
    int32 rowCount = -1;
    uint16 flags = kDefaultFlags;
    int16 sortKey = 0;

private:
    friend class GTree;
    // What a copy keeps of its source: the copied entry itself starts anew (ID and sort key 0),
    // the entries below it keep their sort keys, and a copy of a whole tree keeps everything.
    enum class Copy { Entry, Branch, Tree };
    // One entry without its sub-entries.
    GTreeEntry(const GTreeEntry& other, Copy kind);
    // Copies of every entry below source, under this entry.
    void copyBranch(const GTreeEntry& source, Copy kind);

    // Takes over the caller's reference on a new data object, dropping the old one.
    void setDataObject(CmObject* object);
    void observe();
    void stopObserving();
    // The list, made owning on first use.
    CmIDLinkedList& ensureList();
    // Drops an emptied list.
    void dropEmptyList();
    // Appends an entry that a reader took from outside data; false (the caller keeps it) for an
    // entry that already stands somewhere, is being read, or lies on the reader's way to here.
    bool adoptRead(GTreeEntry* sub);
    // Outside data may name the entry itself, or one it is being read under, as its data object:
    // the entry would hold itself.
    bool refusesDataObject(CmObject* object) const;
    // Whether a reader may take the entry as a new sub-entry or root.
    bool isFresh() const { return !getList() && !claimed && !loading; }
    bool readSubEntries(FArchive& archive, int32 version);

    // Releases a sub-entry list without recursing down the branches that die with it.
    static void dropList(CmIDLinkedList* list);

    // The reference on the data object that this entry took, whatever the flags say.
    bool holdsObject = false;
    // Registered as dependent of the data object.
    bool observing = false;
    // Set while the entry reads or loads itself, so that outside data cannot make it its own
    // sub-entry or data object.
    bool loading = false;
    // Taken by a reader as sub-entry or root: outside data may not place it twice.
    bool claimed = false;
};
