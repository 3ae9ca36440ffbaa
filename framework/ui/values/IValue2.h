#pragma once

#include "framework/foundation/FUnknown.h"

class CmObject;
class IPlugController;

// The lowest level of a value as components see it: something with a text and an integer.
class IParameter : public FUnknown {
public:
    // The text, at most 127 characters and a terminating zero.
    virtual void getDisplayText(char text[128]) = 0;
    virtual void fromString(const char* text) = 0;
    virtual int32 getIntValue() = 0;
    virtual void setAndNotify(int32 value) = 0;
    virtual int32 getIntMin() = 0;
    virtual int32 getIntMax() = 0;

    static constexpr FUID iid{0x0466B780, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IParameter() = default;
};

// A value that a component's controller can watch, enable and bracket edits of.
class IValue : public IParameter {
public:
    // No controller for null; otherwise the component hears of changes with the tag.
    virtual void setPlugController(IPlugController* controller, int32 tag) = 0;
    // 0 boolean, 1 integer, 2 float, 3 text.
    virtual int32 getValueType() const = 0;
    virtual int32 getTag() const = 0;
    virtual void setNotificationsEnabled(bool state) = 0;
    virtual void setEnabled(bool state) = 0;
    virtual bool isEnabled() const = 0;
    virtual void edit(bool begin) = 0;
    virtual bool isInEdit() = 0;

    static constexpr FUID iid{0x7996D80C, 0x0C444221, 0xBD9EA6D8, 0x79F33A3E};

protected:
    ~IValue() = default;
};

// Every value of the framework, used by code that does not know the value classes.
class IValue2 : public IValue {
public:
    // With buffer and size: cut to size - 1 characters; buffer alone: the whole text; size alone:
    // the length of the text plus 1.
    virtual void copyText(char* buffer, int32* size) = 0;
    // Without notify only the dependents hear of it, not the controller.
    virtual void setTextNotify(const char* text, bool notify) = 0;
    virtual void setValueNotify(int32 value, bool notify) = 0;
    virtual void setIntMin(int32 minimum) = 0;
    virtual void setIntMax(int32 maximum) = 0;
    virtual float getFloatValue() const = 0;
    virtual void setFloatValue(float x, bool notify) = 0;
    virtual float getFloatMin() const = 0;
    virtual float getFloatMax() const = 0;
    virtual void setFloatMin(float x) = 0;
    virtual void setFloatMax(float x) = 0;
    virtual float getNormalized() const = 0;
    virtual void setNormalizedNotify(float x, bool notify) = 0;
    // No reference added.
    virtual CmObject* getController() const = 0;
    virtual bool resetToDefault() = 0;
    virtual bool setDefaultFromFloat(float x) = 0;
    virtual bool getDefaultAsFloat(float* out) const = 0;
    // 1 edit bracketing, 2 a flag that only its callers give a meaning.
    virtual bool getOption(int32 which) = 0;
    virtual void setOption(int32 which, bool state) = 0;

    static constexpr FUID iid{0x5220E2C6, 0x4521450E, 0xAF2381AF, 0x28BD2208};

protected:
    ~IValue2() = default;
};
