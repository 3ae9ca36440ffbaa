#pragma once

#include "framework/ui/views/UView.h"

// Keeps its first child centred or pushed to an edge inside itself, or (adjust mode) gives its
// second child the first child's width or height. The skin element is "align".
class UAlignView : public UView {
    CM_DECLARE_CLASS(UAlignView, UView)
public:
    enum : int32 { kHCenter = 0x01, kVCenter = 0x02, kRight = 0x04, kBottom = 0x08, kHAdjust = 0x10, kVAdjust = 0x20 };

    UAlignView(const URect& frame, int32 flags) : UView(frame), flags(flags) {}
    UAlignView(const UAlignView& other) : UView(other), flags(other.flags) {}
    CmObject* clone() const override { return new UAlignView(*this); }
    int32 getAlignment() const { return flags; }
    bool isAdjusting() const { return (flags & (kHAdjust | kVAdjust)) != 0; }

    // Places the first child by the flags; in adjust mode, with exactly two children, the second
    // takes the client bounds cut to the first's height (vadjust) or width (hadjust).
    void align();

    bool addView(UView* child) override;
    // In adjust mode the children follow their attachments first.
    bool sizeChanged(const URect& oldClientRect) override;
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;

private:
    int32 flags;
};
