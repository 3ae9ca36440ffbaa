#pragma once

#include "framework/ui/views/UView.h"

class UValue;

// A view bound to one value: it holds one reference to the value and is its dependent, follows
// its enabled state, redraws when it changes and steps it with the mouse wheel. Without a value
// it makes its own integer value 0..100. Controls take the keyboard focus on a click; their look
// and their mouse and key handling belong to the subclasses.
class UControl : public UView {
    CM_DECLARE_CLASS(UControl, UView)
public:
    // An own value 0..100 that the control does not depend on yet: setValue binds it.
    UControl();
    // Takes a reference to the value (a null one makes an own 0..100) and copies its enabled
    // state.
    UControl(const URect& frame, UValue* value, const char* name = nullptr);
    // An own integer value of that range, set to value; with a default, one that resets to it.
    UControl(const URect& frame, const char* name, int32 value, int32 min, int32 max);
    UControl(const URect& frame, const char* name, int32 value, int32 min, int32 max, int32 defaultValue);
    // Shares the value, with a reference and a dependency of its own.
    UControl(const UControl& other);
    ~UControl() override;
    CmObject* clone() const override { return new UControl(*this); }

    // No reference added; never null.
    UValue* getValue() const { return value; }

    // --- the operations controls add, in table order ---
    // Shows and edits that value from then on (a null one makes an own 0..100); the old one is
    // let go. In a window on screen the new value reports a change, so the control redraws.
    virtual void setValue(UValue* newValue);
    // Shown as (or no longer as) its dialog's default button.
    virtual void setDefault(bool state);
    // The value's own setValue: the controller is not told.
    virtual void setIntValue(int32 v);
    virtual int32 getIntValue() const;
    virtual int32 getMin() const;
    virtual void setMin(int32 minimum);
    virtual int32 getMax() const;
    virtual void setMax(int32 maximum);
    // The number limited to the value's range.
    virtual int32 clampValue(int32 v) const;
    // The value's enabled state, then the view's own.
    virtual void enable(bool state);
    virtual bool isEnabled() const;
    // The controller and tag go to the value (not owned).
    virtual void setController(CmObject* controller, int32 tag);
    virtual void setTag(int32 tag);
    virtual int32 getTag() const;
    // Whether the desktop's search for the value under the mouse may hand out this value.
    virtual bool isPickable() const { return true; }

    // Controls the user operates answer true; display-only ones false.
    virtual bool takesInput() const { return true; }
    bool isDefault() const { return defaultButton; }

    // From the value: 1 it changed (the enabled state is copied, the control redraws), 2 it goes
    // away (the control falls back to an own 0..100).
    void update(CmObject* sender, int32 message) override;
    // "Wheel": steps the value; other messages are not handled.
    int32 notify(FMessage* message) override;
    // The window controller's answer to "GetToolTip", else the view's own text.
    void getToolTip(FString& out, const UPoint& where) override;

    // A left click with exactly the modifiers of "Reset to Default Value" in the "Controls" group
    // resets the value to its default; true when it did (knobs, sliders and value boxes then do
    // nothing more).
    bool handleResetClick();
    // Hands the click to the value's controller when it offers IValueClickHandler.
    void notifyControllerClick();
    // The first base view above the view that can take the controller focus gets it.
    static void takeControllerFocus(UView* view);

    // One step of a mouse-tracking loop: the controller's idle work, the window system's mouse
    // events (so that the held buttons and the mouse follow them) and fresh modifier bits; false
    // when there is no controller to run it.
    static bool trackStep();

    static constexpr const char* kModifierGroup = "Controls";
    static constexpr const char* kResetEntry = "Reset to Default Value";

protected:
    void bindValue(UValue* newValue);
    void unbindValue();

    UValue* value = nullptr;
    bool defaultButton = false;
};
