#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UColor.h"

// Lets the user choose one colour: mode 0 runs the system's own colour dialog, any other mode the
// platform's colour picker. Every colour it accepts reaches the dependents with changed(1).
class UColorSelector : public CmObject {
    CM_DECLARE_CLASS(UColorSelector, CmObject)
    CM_DECLARE_CLONE(UColorSelector)
public:
    explicit UColorSelector(int32 mode = 0) : mode(mode) {}
    UColorSelector(const UColor& start, int32 mode) : mode(mode) { setColor(start); }
    UColorSelector(const UColorSelector& other) : CmObject(other), mode(other.mode), color(other.color) {}
    UColorSelector& operator=(const UColorSelector&) = delete;

    // Copies the colour and tells the dependents.
    void setColor(const UColor& value);
    const UColor& getColor() const { return color; }
    void getColor(UColor& out) const { out = color; }
    int32 getMode() const { return mode; }

    // The dialog always answers true; the picker true when the user chose a colour (its Cancel
    // brings back the colour the run started with).
    bool run();
    // Whether the last dialog run ended without "OK" (Cancel or the window's close): callers that
    // followed the applied colours live restore their own state then.
    bool wasCancelled() const { return cancelled; }
    void setCancelled(bool state) { cancelled = state; }

    // The defaults group "UColorSelector" gets its "Window Location" when it is empty (a start-up
    // hook).
    static void initializeDefaults();

private:
    int32 mode;
    UColor color;
    bool cancelled = false;
};
