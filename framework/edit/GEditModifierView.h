#pragma once

#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UView.h"

class GEditModifierPool;
class GEditModifiers;
class UMatrixView;
class UStringList;
class UTextDisplay;

// The cells of the action matrix: the action's name and its combination, "(none)" for 0.
class PToolActionDef : public UMatrixDef {
public:
    PToolActionDef() = default;
    PToolActionDef(const PToolActionDef& other) = default;
    CmObject* clone() const override { return new PToolActionDef(*this); }
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;

    // The set whose actions the matrix shows; not owned.
    GEditModifiers* current = nullptr;
};

// The page of the modifier sets: the sets on the left, their actions and combinations on the
// right, the keys held now, and "Assign", which gives the selected action the held keys.
class GEditModifierView : public UView {
    CM_DECLARE_CLASS(GEditModifierView, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kCategoryTag = 1000, kAssignTag = 1001 };

    GEditModifierView() = default;
    // The pool is not owned.
    GEditModifierView(const URect& rect, GEditModifierPool* pool);
    GEditModifierView(const GEditModifierView&) = delete;
    GEditModifierView& operator=(const GEditModifierView&) = delete;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UView::update;
    // Shows the held keys when they change.
    void idle(const int32& now) override;
    bool attached(UView* parent) override;
    bool removed(UView* parent) override;

    UStringList* getCategories() const { return categories; }
    UMatrixView* getMatrix() const { return matrix; }
    UTextDisplay* getModifierDisplay() const { return modifierDisplay; }
    GEditModifiers* getCurrentSet() const { return actionDef ? actionDef->current : nullptr; }
    int32 getHeldModifiers() const { return heldModifiers; }

    // The modifier part of a key text for the combination.
    static void modifierText(int32 combination, FTypes::String& out);

private:
    void assign();

    GEditModifierPool* pool = nullptr;
    UStringList* categories = nullptr;
    UMatrixView* matrix = nullptr;
    PToolActionDef* actionDef = nullptr;
    int32 heldModifiers = 0;
    UTextDisplay* modifierDisplay = nullptr;
};
