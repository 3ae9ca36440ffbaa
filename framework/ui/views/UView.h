#pragma once

#include "framework/object/CmObject.h"

// The base of the view tree. So far only what the event loop drives: idle time and the
// highlighted state; a view that goes away tells the platform controller.
class UView : public CmObject {
    CM_DECLARE_CLASS(UView, CmObject)
public:
    enum : uint32 { kHighlighted = 0x10 };

    UView() = default;
    UView(const UView& other) : CmObject(other), flags(other.flags) {}
    UView& operator=(const UView&) = delete;
    ~UView() override;

    // Called on each view that asked the controller for idle time; now in milliseconds.
    virtual void idle(const int32& now) {}
    virtual void setHighlighted(bool state);
    bool isHighlighted() const { return (flags & kHighlighted) != 0; }

protected:
    uint32 flags = 0;
};
