#pragma once

#include "framework/ui/controls/UControl.h"

class FViewNode;
class IController;

// A control whose children are alternatives: the child at the value's position (counted from
// the value's minimum) is shown and enabled, the others hidden and disabled. It can take the
// shown child's size and make its ancestors follow. The skin element is "alternative".
class UAlternateView : public UControl {
    CM_DECLARE_CLASS(UAlternateView, UControl)
public:
    enum : int32 { kResizeToChild = 0x1, kResizeParents = 0x2, kAlwaysActive = 0x4 };

    UAlternateView(const URect& frame, UValue* value, int32 flags);
    UAlternateView(const UAlternateView& other) : UControl(other), flags(other.flags) {}
    CmObject* clone() const override { return new UAlternateView(*this); }
    int32 getStyle() const { return flags; }

    // The value's changes choose the child.
    void update(CmObject* sender, int32 message) override;
    // "Wheel" is not taken; other messages go to the child at the value's position counted
    // from 0 (not from the minimum), else to the control.
    int32 notify(FMessage* message) override;
    bool addView(UView* child) override;
    bool attached(UView* parent) override;
    // Its value is not the value under the mouse.
    bool isPickable() const override { return false; }

private:
    void choose();
    void resizeAncestors();

    int32 flags;
};

// The view's frame grows or shrinks to the union of its children's frames plus the extra (and its
// own frame's border around the client area); a negative extra leaves that side alone. Without
// children nothing happens.
void resizeToFitChildren(UView* view, int32 extraWidth, int32 extraHeight);

// The "alternative" control class: a UAlternateView with the node's frame, the controller's value
// named like the node, and flags from the node's "style" text.
UView* alternativeControlFactory(FViewNode* node, IController* controller);
// Registers the class once under "alternative"; true when it is registered.
bool registerAlternativeControlClass();
