#pragma once

#include "framework/object/CmContainer.h"

class GViewer;

// The objects selected in one viewer, held by identity and never retained: whoever deletes a
// selected object takes it out of the selection first. After every delivered change its
// dependents hear of it first, then the owning viewer, through update (selection, 1).
class GSelection : public CmContainer {
    CM_DECLARE_CLASS(GSelection, CmContainer)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 { kNotifying = 0x1 };

    explicit GSelection(GViewer* owner = nullptr) : owner(owner) {}
    GSelection(const GSelection& other) : CmContainer(other), owner(other.owner), flags(other.flags) {}
    GSelection& operator=(const GSelection&) = delete;
    ~GSelection() override;

    CmObject* clone() const override = 0;
    bool contains(CmObject* obj) const override = 0;
    // Not supported: false, nothing removed.
    bool removeAt(int32 index) override { return false; }
    // Tells the owning viewer, whatever the change was.
    void onChanged() override;

    // The stored items themselves, where newIterator hands out something else; the caller
    // deletes it.
    virtual CmIterator* newItemIterator() const { return newIterator(); }
    // The kinds of selection this is, as a bit mask a tool's kinds are compared with.
    virtual int32 getSelectionKind() const = 0;
    // Switching on announces one change at once; either switch to the current state does nothing.
    virtual void setNotifying(bool on);
    // Called by the viewer just before it empties and releases a selection a new tool refuses.
    virtual void prepareDiscard() {}

    bool isNotifying() const { return (flags & kNotifying) != 0; }
    GViewer* getOwner() const { return owner; }
    void setOwner(GViewer* viewer) { owner = viewer; }

protected:
    GViewer* owner = nullptr;
    uint32 flags = kNotifying;
};
