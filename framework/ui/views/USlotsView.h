#pragma once

#include "framework/ui/views/URowColumn.h"

#include <vector>

// What the owner of the slots supplies to a slots view.
class ISlotSource {
public:
    virtual ~ISlotSource() = default;
    virtual int32 getSlotCount(int32 context) = 0;
    virtual bool isSlotEmpty(int32 index, int32 context) = 0;
    // A new view (one reference for the caller) showing the slot, or null.
    virtual UView* createSlotView(int32 index, int32 context) = 0;
};

// A column with one view per slot, from the first slot up to the last used one plus the first
// empty slot after it. Child i shows slot i. It has no class record of its own.
class USlotsView : public URowColumn {
public:
    // The source is not owned and must outlive the view.
    USlotsView(const URect& frame, int32 context, ISlotSource* source);
    CmObject* clone() const override { return URowColumn::clone(); }

    // "Update Slot" with the integer "Index" updates that slot.
    int32 notify(FMessage* message) override;
    // False for an index outside the slots.
    bool updateSlot(int32 index);
    // Gives the parent the slots view's size.
    void fitParent();

private:
    bool isEmpty(int32 index) { return source->isSlotEmpty(index, context); }
    void appendSlot(int32 index);

    int32 context;
    ISlotSource* source;
    // The slot each child shows; a slot whose view the source refused has no child.
    std::vector<int32> slotOfChild;
};
