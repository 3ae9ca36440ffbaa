#pragma once

#include "framework/foundation/FUnknown.h"

// The defaults store as components see it: values under a group name and a key, always in the
// group's version 0. Setters answer false and getters false or null when no group can be had
// (the pool closed, a null or empty group name).
class IDefaultPool : public FUnknown {
public:
    virtual bool setInt(const char* group, const char* key, int32 value) = 0;
    // False when the key is absent; out is then untouched.
    virtual bool getInt(const char* group, const char* key, int32& out) = 0;
    virtual bool setFloat(const char* group, const char* key, double value) = 0;
    virtual bool getFloat(const char* group, const char* key, double& out) = 0;
    // The text is copied.
    virtual bool setString(const char* group, const char* key, const char* text) = 0;
    // The text belongs to the pool and stays valid while the value is unchanged.
    virtual const char* getString(const char* group, const char* key) = 0;

    static constexpr FUID iid{0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13};

protected:
    ~IDefaultPool() = default;
};

class IDefaultPool2 : public IDefaultPool {
public:
    // A framework object is stored owned by the pool with a reference of its own; any other
    // interface is kept as a pointer without a reference. Null removes the key.
    virtual bool setObject(const char* group, const char* key, FUnknown* object) = 0;
    // No reference is added.
    virtual FUnknown* getObject(const char* group, const char* key) = 0;

    static constexpr FUID iid{0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IDefaultPool2() = default;
};
