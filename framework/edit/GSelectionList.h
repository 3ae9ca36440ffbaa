#pragma once

#include "framework/edit/GSelection.h"
#include "framework/object/CmDLinkedList.h"

// The ordinary selection: the selected objects in the order they were added, each at most once.
// Every change while notifying is announced deferred, through the dependency manager.
class GSelectionList : public GSelection {
    CM_DECLARE_CLASS(GSelectionList, GSelection)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GSelectionList)
public:
    explicit GSelectionList(GViewer* owner = nullptr) : GSelection(owner) {}
    // The same owner, flags and object pointers (no clones).
    GSelectionList(const GSelectionList& other);
    GSelectionList& operator=(const GSelectionList&) = delete;
    ~GSelectionList() override;

    // False, announcing nothing, for an object already held.
    bool add(CmObject* obj) override;
    // Removal by identity; a change is announced also when nothing was held.
    bool remove(CmObject* obj) override;
    bool removeCurrent(CmIterator& iterator) override;
    void removeAll() override;
    // Identity, no isEqual.
    bool contains(CmObject* obj) const override;
    CmIterator* newIterator() const override;
    int32 getSelectionKind() const override { return 1; }

private:
    void announce() {
        if (isNotifying()) deferChanged(kChanged);
    }

    CmDLinkedList items;
};
