#pragma once

#include "framework/ui/drawing/UPoint.h"

class GManipulator;
class GViewer;
class UCursor;

// An editing tool: what a press in a viewer does, the cursor over it and the kind of selection it
// works on. The viewer holds a reference on its own tool and tells it which viewer it serves.
class GTool : public CmObject {
    CM_DECLARE_CLASS(GTool, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kToolCrossHair = 0x1 };

    GTool() = default;
    GTool(const GTool& other) : CmObject(other), flags(other.flags), selectionKind(other.selectionKind) {}
    GTool& operator=(const GTool&) = delete;
    CmObject* clone() const override { return new GTool(*this); }

    // The selection kinds the tool works on, as bits; 0 asks for none.
    virtual int32 getSelectionKind() { return selectionKind; }
    // Not counted.
    virtual void setViewer(GViewer* newViewer) { viewer = newViewer; }
    virtual void mouseMoved(const UPoint& where, bool inside) {}
    // The cursor over the point (one reference for the caller), or null for the default one.
    virtual UCursor* getCursor(const UPoint& where) { return nullptr; }
    // The manipulator that tracks a press at the point (the caller destroys it), or null.
    virtual GManipulator* createManipulator(GViewer* target, const UPoint& where) { return nullptr; }
    virtual bool finishManipulation(GManipulator* manipulator) { return false; }

    GViewer* getViewer() const { return viewer; }
    bool hasCrossHair() const { return (flags & kToolCrossHair) != 0; }

    // The modifier keys of the "Drag & Drop" set: the combination that turns a drop into a copy,
    // into a copy that shares the data, and that constrains a drag to one axis. Without the set
    // Option, Shift+Option and Command; a set without the action gives 0.
    static int32 getCopyModifiers();
    static int32 getSharedCopyModifiers();
    static int32 getConstraintModifiers();
    static constexpr const char* kDragDropGroup = "Drag & Drop";

    int32 flags = 0;
    int32 selectionKind = 1;
    // The modifier keys held while the mouse is over the viewer.
    int32 modifiers = 0;

protected:
    GViewer* viewer = nullptr;
};
