#pragma once

#include "framework/ui/views/UView.h"

class UValue;

// A view bound to one value. Controls take the keyboard focus on a click.
class UControl : public UView {
    CM_DECLARE_CLASS(UControl, UView)
public:
    // Takes a reference to the value (may be null).
    UControl(const URect& frame, UValue* value, const char* name = nullptr);
    UControl(const UControl& other);
    ~UControl() override;
    CmObject* clone() const override { return new UControl(*this); }

    // No reference added.
    UValue* getValue() const { return value; }
    // The value's enabled state, then the view's own.
    void enable(bool state);
    int32 getTag() const;
    int32 getIntValue() const;
    // The controller and tag go to the value (not owned).
    void setController(CmObject* controller, int32 tag);
    // Controls the user operates answer true; display-only ones false.
    virtual bool takesInput() const { return true; }
    // A single click with exactly the modifiers of "Reset to Default Value" in the "Controls"
    // group resets the value to its default; other clicks are the view's.
    bool mouseDown(const UPoint& where) override;

    static constexpr const char* kModifierGroup = "Controls";
    static constexpr const char* kResetEntry = "Reset to Default Value";

private:
    UValue* value = nullptr;
};
