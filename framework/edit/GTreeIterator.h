#pragma once

#include "framework/foundation/FTypes.h"

#include <vector>

class GTree;
class GTreeEntry;

// A filtered depth-first walk over a GTree, forwards and backwards: either the whole tree from
// the root, or the sub-entries of one entry. The n-th entry it visits with a viewer's flags is
// that viewer's row n, and its depth the row's indentation. The iterator holds plain pointers:
// it stays valid while the structure does not change, apart from the entry it stands on.
class GTreeIterator {
public:
    enum : uint32 {
        kIterAnyEntry = 0x01,       // no effect; passed instead of kIterFoldersOnly
        kIterFoldersOnly = 0x02,    // only entries with kEntryFolder
        kIterObjectsOnly = 0x04,    // only entries with a data object
        kIterDescend = 0x08,        // into sub-entries; without it only the start level
        kIterExpandedOnly = 0x10,   // only into expanded entries
        kIterInformerFilter = 0x20, // only entries the informer accepts, and only into those
        // The walks in use: every entry, every data entry, every accepted entry, a tree viewer's
        // rows and a folder viewer's.
        kWalkAll = kIterDescend | kIterAnyEntry,
        kWalkObjects = kIterDescend | kIterObjectsOnly,
        kWalkAccepted = kIterInformerFilter | kIterDescend | kIterAnyEntry,
        kWalkTreeRows = kIterExpandedOnly | kWalkAccepted,
        kWalkFolderRows = kIterExpandedOnly | kIterInformerFilter | kIterDescend | kIterFoldersOnly
    };

    // The whole tree, positioned on the first accepted entry (the root when accepted).
    GTreeIterator(GTree* tree, uint32 flags);
    // The sub-entries of entry (not entry itself), positioned on the first accepted one.
    GTreeIterator(GTree* tree, GTreeEntry* entry, uint32 flags);

    bool isDone() const { return currentEntry == nullptr; }
    GTreeEntry* current() const { return currentEntry; }
    // The current entry; then one accepted entry on (or back).
    GTreeEntry* next();
    GTreeEntry* previous();
    // Back to the first accepted entry / to the last one.
    void reset();
    void toLast();
    // The current entry's depth below the start: tree form root 0, entry form sub-entries 0.
    int32 getDepth() const { return int32(parents.size()); }

private:
    bool accepts(GTreeEntry* entry) const;
    bool canDescend(GTreeEntry* entry) const;
    GTreeEntry* stepForward(GTreeEntry* entry);
    GTreeEntry* stepBack(GTreeEntry* entry);
    GTreeEntry* descendToLast(GTreeEntry* entry);

    GTreeEntry* currentEntry = nullptr;
    GTree* tree;
    uint32 flags;
    // The entries whose sub-entries are being walked, innermost last; not counted.
    std::vector<GTreeEntry*> parents;
    GTreeEntry* start;
    // The start entry's sub-entries are walked, not the start entry itself.
    bool childMode;
};

// Chooses entries for GTree::collectEntries.
class GTreeEntryMatcher {
public:
    virtual ~GTreeEntryMatcher() = default;
    virtual bool matches(GTreeEntry* entry) = 0;
};
