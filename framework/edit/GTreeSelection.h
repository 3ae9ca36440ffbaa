#pragma once

#include "framework/edit/GSelection.h"
#include "framework/object/CmLinkedList.h"

class GTreeEntry;

// The rows selected in a tree or folder viewer: entries, never data objects, in the order they
// were added. Its iterator hands out what the rows stand for (the informer's selection object of
// each data object, else the data object, else the entry); newItemIterator the entries.
class GTreeSelection : public GSelection {
    CM_DECLARE_CLASS(GTreeSelection, GSelection)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GTreeSelection)
public:
    explicit GTreeSelection(GViewer* owner = nullptr) : GSelection(owner) {}
    GTreeSelection(const GTreeSelection& other);
    GTreeSelection& operator=(const GTreeSelection&) = delete;
    ~GTreeSelection() override;

    // False for null and, while notifying, for an entry already held.
    bool add(CmObject* entry) override;
    // That very pointer.
    bool remove(CmObject* entry) override;
    bool removeCurrent(CmIterator& iterator) override;
    void removeAll() override;
    // The entry itself or an entry whose data object it is.
    bool contains(CmObject* object) const override;
    CmIterator* newIterator() const override;
    CmIterator* newItemIterator() const override;
    int32 getSelectionKind() const override { return 1; }

    // The entries in the order they were added; not owned.
    const CmLinkedList& getEntries() const { return entries; }
    GTreeEntry* firstEntry() const;
    GTreeEntry* lastEntry() const;
    bool holdsEntry(const GTreeEntry* entry) const;

private:
    void announce() {
        if (isNotifying()) deferChanged(kChanged);
    }
    CmLinkedList entries;
};
