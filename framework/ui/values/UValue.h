#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"

// The observable value of the user interface; in the base class a boolean held in the flag word.
// Dependents hear of changes through the dependency manager (deferred unless immediate); the
// controller, a single object, is told through update(value, 1) only by setAndNotify and its
// kin, and gets "BeginEdit"/"EndEdit" messages when it asked for them.
class UValue : public CmObject {
    CM_DECLARE_CLASS(UValue, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UValue)
public:
    enum : uint32 {
        kStyleMask = 0x0F,
        kQuietUntilWatched = 0x10,
        kOwnsController = 0x20,
        kState = 0x100,
        kEnabled = 0x200,
        kEditing = 0x400,
        kNotificationsOff = 0x800,
        kImmediate = 0x1000,
        kEditBracketing = 0x2000,
        kOption2 = 0x4000,
        kUnitSteps = 0x8000,
        kEditMessages = 0x10000
    };
    enum : int32 { kTypeBoolean = 0, kTypeInteger = 1, kTypeFloat = 2, kTypeText = 3 };

    static constexpr const char* kBeginEdit = "BeginEdit";
    static constexpr const char* kEndEdit = "EndEdit";
    static constexpr const char* kValueArgument = "Value";

    // Off, style 1, enabled, tag 0, no controller.
    UValue() = default;
    // Flags, tag and controller; a copy of an owning value holds a reference of its own on the
    // controller, so that either may go first.
    UValue(const UValue& other);
    UValue& operator=(const UValue&) = delete;
    // Releases an owned controller, tells the dependents code 2 at once and drops the queued
    // changes of this value.
    ~UValue() override;

    // Clears the quiet-until-watched flag.
    void addDependent(CmObject* dependent) override;
    // Nothing while notifications are off or nobody watched yet; at once when immediate, else
    // deferred to the idle loop.
    void changed(int32 message) override;

    // Releases the previous controller when it was owned (unless it is the same one); the value
    // owns the new one only when owned is true and there is one.
    virtual void setController(CmObject* controller, int32 tag, bool owned);
    virtual void setTag(int32 newTag) { tag = newTag; }
    virtual int32 getTag() const { return tag; }
    // Any non-zero value is on; the controller is not told.
    virtual void setValue(int32 value);
    virtual int32 getValue() const { return (flags & kState) ? 1 : 0; }
    virtual int32 getMin() const { return 0; }
    virtual void setMin(int32 minimum) {}
    virtual int32 getMax() const { return 1; }
    virtual void setMax(int32 maximum) {}
    // Raised to the minimum first, then lowered to the maximum.
    virtual int32 bound(int32 value) const;
    // 0 for an empty range.
    virtual float getNormalized() const;
    // min + (max - min) * x, truncated toward zero.
    virtual void setNormalized(float x);
    virtual void setEnabled(bool state);
    virtual bool isEnabled() const { return (flags & kEnabled) != 0; }
    virtual void enableNotifications(bool state) { setFlag(kNotificationsOff, !state); }
    virtual void setImmediate(bool state) { setFlag(kImmediate, state); }
    virtual void decrement();
    virtual void increment();
    virtual void copyFrom(UValue* other);
    // Back to the default through setAndNotify, in an edit bracket when bracketing is on; false
    // when the value has no default.
    virtual bool resetToDefault();
    virtual bool getDefault(int32& out) const { return false; }
    virtual bool setDefault(int32 value) { return false; }
    // setValue, then the controller is told, whether or not the value changed.
    virtual void setAndNotify(int32 value);
    virtual void notifyController();
    virtual void beginEdit();
    virtual void endEdit();
    virtual void setEditBracketing(bool state) { setFlag(kEditBracketing, state); }
    virtual bool isEditBracketing() const { return (flags & kEditBracketing) != 0; }
    virtual void setUnitSteps(bool state) { setFlag(kUnitSteps, state); }
    virtual bool hasUnitSteps() const { return (flags & kUnitSteps) != 0; }
    virtual bool isEditing() const { return (flags & kEditing) != 0; }
    virtual void setEditingFlag(bool state) { setFlag(kEditing, state); }
    virtual void toString(FTypes::String& out) const;
    // The text the value would show for v, or at normalized x; nobody hears of the round trip.
    virtual void formatValue(int32 value, FTypes::String& out);
    virtual void formatNormalized(float x, FTypes::String& out);
    // A second text for subclasses; the same as toString here.
    virtual void getString(FTypes::String& out) const { toString(out); }
    // On exactly for the text of the on state, off for anything else.
    virtual void fromString(const char* text);
    virtual void setStyle(int32 style) { flags = (flags & ~uint32(kStyleMask)) | (uint32(style) & kStyleMask); }
    virtual int32 getStyle() const { return int32(flags & kStyleMask); }

    virtual int32 getValueType() const { return kTypeBoolean; }
    // The controller, without a reference.
    virtual CmObject* getController() const { return controller; }
    // setValue, then notifyController when notify is set.
    virtual void setValueNotify(int32 value, bool notify);
    // The float face of the value; the base maps it onto the integer operations.
    virtual float getFloatValue() const { return float(getValue()); }
    virtual void setFloatValue(float x, bool notify) { setValueNotify(toInt32(x), notify); }
    virtual float getFloatMin() const { return float(getMin()); }
    virtual float getFloatMax() const { return float(getMax()); }
    virtual void setFloatMin(float x) { setMin(toInt32(x)); }
    virtual void setFloatMax(float x) { setMax(toInt32(x)); }
    // Rounded to the nearest integer.
    virtual bool setDefaultFromFloat(float x) { return setDefault(toInt32(double(x) + 0.5)); }
    virtual bool getDefaultAsFloat(float* out) const;

    uint32 getFlags() const { return flags; }
    bool getFlag(uint32 mask) const { return (flags & mask) != 0; }

    // The texts of the boolean states.
    static const char* getOnText() { return "On"; }
    static const char* getOffText() { return "Off"; }

    // Truncated toward zero and clamped into the int32 range; NaN gives 0.
    static int32 toInt32(double x);
    // A number read from the start of text the way "%f" reads it, in the C locale, with the first
    // "," taken as the decimal point; false (out 0) when nothing can be read.
    static bool readNumber(const char* text, float& out);

protected:
    void setFlag(uint32 mask, bool state) { flags = state ? (flags | mask) : (flags & ~mask); }
    // Sends "BeginEdit" or "EndEdit" when the controller wants edit messages.
    void sendEditMessage(const char* name);

    uint32 flags = kEnabled | 1;
    int32 tag = 0;
    CmObject* controller = nullptr;
};
