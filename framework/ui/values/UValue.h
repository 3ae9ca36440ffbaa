#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/values/IValue2.h"

class IPlugController;

// The observable value of the user interface; in the base class a boolean held in the flag word.
// Dependents hear of changes through the dependency manager (deferred unless immediate); the
// controller, a single object, is told through update(value, 1) only by setAndNotify and its
// kin, and gets "BeginEdit"/"EndEdit" messages when it asked for them.
class UValue : public CmObject, public IValue2 {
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
    static constexpr const char* kValueAttribute = "Value";
    static constexpr const char* kMinAttribute = "Min";
    static constexpr const char* kMaxAttribute = "Max";

    // Off, style 1, enabled, tag 0, no controller.
    UValue() = default;
    // Flags, tag and controller; a copy of an owning value holds a reference of its own on the
    // controller, so that either may go first.
    UValue(const UValue& other);
    UValue& operator=(const UValue&) = delete;
    // Releases an owned controller, tells the dependents code 2 at once and drops the queued
    // changes of this value.
    ~UValue() override;

    // The three value levels answer with the IValue2 part.
    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // Clears the quiet-until-watched flag.
    void addDependent(CmObject* dependent) override;
    // Nothing while notifications are off or nobody watched yet; at once when immediate, else
    // deferred to the idle loop.
    void changed(int32 message) override;

    // The value as one 32-bit integer; reading sets it without telling the controller.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "Value", "Min" and "Max" as integers; loading applies those present, range first.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Releases the previous controller when it was owned (unless it is the same one); the value
    // owns the new one only when owned is true and there is one.
    virtual void setController(CmObject* controller, int32 tag, bool owned);
    virtual void setTag(int32 newTag) { tag = newTag; }
    int32 getTag() const override { return tag; }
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
    float getNormalized() const override;
    // min + (max - min) * x, truncated toward zero.
    virtual void setNormalized(float x);
    void setEnabled(bool state) override;
    bool isEnabled() const override { return (flags & kEnabled) != 0; }
    virtual void enableNotifications(bool state) { setFlag(kNotificationsOff, !state); }
    virtual void setImmediate(bool state) { setFlag(kImmediate, state); }
    virtual void decrement();
    virtual void increment();
    virtual void copyFrom(UValue* other);
    // Back to the default through setAndNotify, in an edit bracket when bracketing is on; false
    // when the value has no default.
    bool resetToDefault() override;
    virtual bool getDefault(int32& out) const { return false; }
    virtual bool setDefault(int32 value) { return false; }
    // setValue, then the controller is told, whether or not the value changed.
    void setAndNotify(int32 value) override;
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
    void fromString(const char* text) override;
    // Whether "BeginEdit" and "EndEdit" go to the controller.
    bool wantsEditMessages() const { return (flags & kEditMessages) != 0; }
    void setWantsEditMessages(bool state) { setFlag(kEditMessages, state); }
    virtual void setStyle(int32 style) { flags = (flags & ~uint32(kStyleMask)) | (uint32(style) & kStyleMask); }
    virtual int32 getStyle() const { return int32(flags & kStyleMask); }

    int32 getValueType() const override { return kTypeBoolean; }
    // The controller, without a reference.
    CmObject* getController() const override { return controller; }
    // setValue, then notifyController when notify is set.
    void setValueNotify(int32 value, bool notify) override;
    // The float face of the value; the base maps it onto the integer operations.
    float getFloatValue() const override { return float(getValue()); }
    void setFloatValue(float x, bool notify) override { setValueNotify(toInt32(x), notify); }
    float getFloatMin() const override { return float(getMin()); }
    float getFloatMax() const override { return float(getMax()); }
    void setFloatMin(float x) override { setMin(toInt32(x)); }
    void setFloatMax(float x) override { setMax(toInt32(x)); }
    // Rounded to the nearest integer.
    bool setDefaultFromFloat(float x) override { return setDefault(toInt32(double(x) + 0.5)); }
    bool getDefaultAsFloat(float* out) const override;

    // The interface operations that have no equal among the class operations above.
    int32 getIntValue() override { return getValue(); }
    void getDisplayText(char text[128]) override;
    int32 getIntMin() override { return getMin(); }
    int32 getIntMax() override { return getMax(); }
    // Binds a component's controller through an owned adapter; null unbinds.
    void setPlugController(IPlugController* plug, int32 newTag) override;
    void setNotificationsEnabled(bool state) override { enableNotifications(state); }
    void edit(bool begin) override;
    bool isInEdit() override { return isEditing(); }
    void copyText(char* buffer, int32* size) override;
    void setTextNotify(const char* text, bool notify) override;
    void setNormalizedNotify(float x, bool notify) override;
    void setIntMin(int32 minimum) override { setMin(minimum); }
    void setIntMax(int32 maximum) override { setMax(maximum); }
    bool getOption(int32 which) override;
    void setOption(int32 which, bool state) override;

    // The interface of object for components, with one reference for the caller: that of the
    // object's wrapper when the foundation makes one, else the object's own as a value.
    static IValue2* getValueInterface(CmObject* object);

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

// The owned controller of one value whose controller is a component: changes go to the
// component's valueChanged, edit brackets to its edit listener when it has one. The component's
// interface is not counted: it must outlive the binding.
class UPlugTarget : public CmObject {
    CM_DECLARE_CLASS(UPlugTarget, CmObject)
public:
    explicit UPlugTarget(IPlugController* plug) : plug(plug) {}
    UPlugTarget(const UPlugTarget&) = delete;
    UPlugTarget& operator=(const UPlugTarget&) = delete;

    void update(CmObject* sender, int32 message) override;
    // 1 for "BeginEdit" and "EndEdit", whether or not a listener heard them; 0 otherwise.
    int32 notify(FMessage* message) override;

    IPlugController* getPlugController() const { return plug; }

private:
    IPlugController* plug;
};
