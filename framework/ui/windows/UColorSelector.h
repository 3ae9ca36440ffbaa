#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UColor.h"

// The colour picker: running it lets the user pick a colour, and every colour the user moves to
// reaches the selector's dependents as a change with the selector as sender.
class UColorSelector : public CmObject {
    CM_DECLARE_CLASS(UColorSelector, CmObject)
    CM_DECLARE_CLONE(UColorSelector)
public:
    explicit UColorSelector(int32 mode = 0) : mode(mode) {}
    UColorSelector(const UColorSelector& other) : CmObject(other), mode(other.mode), color(other.color) {}
    UColorSelector& operator=(const UColorSelector&) = delete;

    // Sets the colour and tells the dependents when it differs.
    void setColor(const UColor& value);
    const UColor& getColor() const { return color; }
    void getColor(UColor& out) const { out = color; }
    int32 getMode() const { return mode; }

    // True when the user accepted. Cancel brings the colour back to where the run started, so
    // dependents that followed the changes return as well.
    bool run();

private:
    int32 mode;
    UColor color;
};
