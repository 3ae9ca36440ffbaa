#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmContainer;
class GTreeEntry;
class GTreeEntryMatcher;
class GTreeInformer;

// The tree model behind every tree and folder viewer: entries under one root entry, each standing
// for a data object or a plain name. What the tree must know about data objects (their texts,
// whether they are folders, their children, whether they may be dropped, dragged, removed or
// moved, how they sort) it asks its informer; folders of data objects are filled lazily from it.
// The structure operations never notify the tree's dependents: announcing a change is the
// caller's job.
class GTree : public CmObject {
    CM_DECLARE_CLASS(GTree, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 {
        kTreeAdoptObjects = 0x01,   // new entries take over the caller's reference on their objects
        kTreeRetainObjects = 0x02,  // new entries add a reference on their objects
        kTreeSortEntries = 0x04,    // new entries sort their sub-entries
        kTreeObserveObjects = 0x08, // entries follow changes of their objects
        kTreeStoreFilled = 0x10,    // informer-supplied sub-entries are stored like others
        kTreeModified = 0x100       // the structure changed since the tree was read or stored
    };

    GTree() : GTree(nullptr, nullptr, 0) {}
    // A root entry named rootName for rootObject (either may be null).
    GTree(const char* rootName, CmObject* rootObject, uint32 flags);
    // A copy of the whole structure (entries, IDs, flags), holding references of its own on the
    // data objects the source holds; the copy has no informer.
    GTree(const GTree& other);
    GTree& operator=(const GTree&) = delete;
    ~GTree() override;
    CmObject* clone() const override { return new GTree(*this); }

    // Binary form (class version 2): the root (null when it was filled by the informer), then the
    // flags without kTreeModified.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Attribute form: "Root" and "Flags".
    bool storeAttributes(FAttributes& attributes) override;
    // False, unchanged, without a "Root" entry.
    bool loadAttributes(FAttributes& attributes) override;

    // Whether the entry has (folder) sub-entries, asking the informer or filling it first.
    virtual bool hasSubEntries(GTreeEntry* entry, bool foldersOnly);

    // A plain link, no reference: the informer holds one on the tree.
    void setInformer(GTreeInformer* newInformer) { informer = newInformer; }
    // Lets the informer supply a folder's sub-entries; true for a folder it filled before.
    bool fill(GTreeEntry* entry);
    // Expanding fills first and fails for a folder left empty.
    bool setExpanded(GTreeEntry* entry, bool expand);
    bool setCurrentFolder(GTreeEntry* entry, bool on);
    // Drops and refills a folder's sub-entries, keeping it expanded and sorted as it was.
    bool refresh(GTreeEntry* entry);
    // Drops the root's sub-entries.
    void clear();
    // Replaces the root by an unnamed entry for the object.
    void setRootObject(CmObject* object);
    // Takes over the other tree's root, last ID and flags, and announces the change.
    void takeOver(GTree* other);

    // Index -1 puts the new entry at its sorted place, or at the end.
    GTreeEntry* insertObject(GTreeEntry* parent, CmObject* object, const char* name, int32 index);
    GTreeEntry* insertFolder(GTreeEntry* parent, const char* name, int32 index);
    // One new sub-entry per object, once the informer took the objects into its data model.
    bool insertObjects(GTreeEntry* parent, CmContainer* objects);
    // Inserts an existing entry that stands in no list, adopting the caller's reference.
    bool insertEntry(GTreeEntry* parent, GTreeEntry* entry, int32 index);
    bool removeEntry(GTreeEntry* entry);
    // The entries must share one parent entry.
    bool removeEntries(CmContainer* entries);
    bool moveEntry(GTreeEntry* entry, GTreeEntry* target);
    bool moveEntries(CmContainer* entries, GTreeEntry* target);
    // The checks of the viewers before a drop, a removal or drag, and a move.
    bool canAccept(GTreeEntry* target, CmObject* object);
    bool canRemove(GTreeEntry* entry, bool nested);
    bool canMove(GTreeEntry* entry, GTreeEntry* target);
    // The sort order of two siblings: < 0, 0 or > 0.
    int32 compareEntries(GTreeEntry* a, GTreeEntry* b) { return compareSiblings(this, a, b); }
    // The informer's text of a data entry (null without informer), else the name ("" when empty).
    const char* getText(GTreeEntry* entry);
    // Adds the entries selected in the informer's viewers.
    bool getSelectedEntries(CmContainer* out);

    // Whole-tree queries, each a depth-first walk of every entry, expanded or not.
    GTreeEntry* findEntry(CmObject* object);
    GTreeEntry* findEntryEqual(CmObject* object);
    GTreeEntry* findParentEqual(CmObject* object);
    bool removeObject(CmObject* object);
    bool removeObjectEqual(CmObject* object);
    GTreeEntry* findEntryByID(int32 id);
    bool containsObject(CmObject* object);
    bool collectEntries(GTreeEntryMatcher* matcher, CmContainer* out);
    // Queries over the entries an iterator with these flags accepts.
    int32 countEntries(uint32 iteratorFlags);
    GTreeEntry* entryAt(int32 index, uint32 iteratorFlags);
    CmObject* objectAt(int32 index, uint32 iteratorFlags);
    int32 indexOf(GTreeEntry* entry, uint32 iteratorFlags);
    int32 indexOfObject(CmObject* object, uint32 iteratorFlags);
    // The texts from below upTo down to entry, joined by the separator; false (out possibly
    // partial) at a data entry without text.
    bool getPath(GTreeEntry* entry, FString& out, char separator, GTreeEntry* upTo);
    // Resolves a path of texts from the root (start null) or below start, filling unopened folders
    // unless dontFill; only the first entry of a level with the matching text is tried.
    GTreeEntry* findEntryByPath(const char* path, char separator, GTreeEntry* start, bool dontFill);

    // Whole-tree operations.
    void fillAll();
    // Collapsing keeps the root expanded.
    bool expandAll(bool expand);
    // Drops every informer-supplied sub-entry list.
    void forgetFilled();
    void invalidateRowCounts();
    // Gives every entry the root's sort key and re-sorts every entry's sub-entries.
    void sortAll();

    // The root's name and data object.
    const FString& getRootName() const;
    CmObject* getRootObject() const;

    // The next free entry ID: lastID + 1, or at the top of the range the lowest unused one.
    int32 nextID();
    // The highest ID of any entry, 0 when there is none (or all are lower).
    int32 highestID();

    // Sibling order, also without a tree: informer order for two data entries, else folders after
    // the other entries, movable after fixed ones, then by name; a negative sort key of the
    // parent reverses the informer's and the name order.
    static int32 compareSiblings(const GTree* tree, GTreeEntry* a, GTreeEntry* b);

    uint32 flags;
    // The highest entry ID handed out.
    int32 lastID = 0;
    // Owned; null only after reading an archive whose root was not stored, or after another
    // tree took the root over.
    GTreeEntry* root = nullptr;
    GTreeInformer* informer = nullptr;

private:
    void releaseRoot();
    // Whether a reader may take the entry as this tree's new root.
    bool acceptsReadRoot(GTreeEntry* entry) const;
    // The text a path lookup compares: the informer's or the name, "" when none.
    const char* pathText(GTreeEntry* entry);
};

// A tree registered under a class name of its own (class version 0, so its stored flags are
// not read back).
class GContainerTree : public GTree {
    CM_DECLARE_CLASS(GContainerTree, GTree)
    CM_DECLARE_CLASS_RECORD()
public:
    GContainerTree() = default;
    GContainerTree(const char* rootName, CmObject* rootObject, uint32 flags) : GTree(rootName, rootObject, flags) {}
    GContainerTree(const GContainerTree& other) : GTree(other) {}
    ~GContainerTree() override;
    CmObject* clone() const override { return new GContainerTree(*this); }
};
