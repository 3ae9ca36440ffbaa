#pragma once

#include "framework/foundation/FUnknown.h"

// Named typed values for components, sorted by name. Texts handed out belong to the list and
// stay valid while the entry is unchanged.
class IAttributeList : public FUnknown {
public:
    virtual bool setInt(const char* name, int64 value) = 0;
    // 0 when absent.
    virtual int64 getInt(const char* name) = 0;
    virtual bool getInt(const char* name, int64* value) = 0;
    virtual bool setFloat(const char* name, double value) = 0;
    virtual double getFloat(const char* name) = 0;
    virtual bool getFloat(const char* name, double* value) = 0;
    // The list keeps a copy.
    virtual bool setString(const char* name, const char* text) = 0;
    virtual const char* getString(const char* name) = 0;
    virtual bool contains(const char* name) = 0;
    virtual bool remove(const char* name) = 0;
    virtual bool isEmpty() = 0;
    // Gives the integers, floats and texts to target; answers the number of entries.
    virtual int32 copyTo(IAttributeList* target) = 0;

    static constexpr FUID iid{0xEDBE024B, 0x94EB4191, 0x9A0CE1E3, 0x9E98018F};

protected:
    ~IAttributeList() = default;
};

// Adds bytes and objects.
class IAttributeList2 : public IAttributeList {
public:
    // The list keeps a copy of the bytes; false for a null name or data or a size of 0.
    virtual bool setBinary(const char* name, const void* data, int32 size) = 0;
    virtual bool getBinary(const char* name, const void** data, int32* size) = 0;
    // The bytes when there are at least minimumSize of them, else null.
    virtual const void* getBinaryData(const char* name, int32 minimumSize) = 0;
    // A framework object is kept borrowed; any other component object with the caller's reference.
    virtual bool setObject(const char* name, FUnknown* object) = 0;
    // No reference is added.
    virtual FUnknown* getObject(const char* name) = 0;

    static constexpr FUID iid{0x7EB175D7, 0x6C6D43B4, 0xAD946475, 0x746484DC};

protected:
    ~IAttributeList2() = default;
};
