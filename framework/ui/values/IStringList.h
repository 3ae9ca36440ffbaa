/*
 * Declares how callers add, replace, read and remove the texts of a list, by index or by content,
 * without knowing the class that stores them; holders share it by reference count.
 */
#pragma once

#include "framework/foundation/FUnknown.h"

// The entries of a list value.
class IStringList : public FUnknown {
public:
    virtual void addString(const char* text) = 0;
    virtual void addStrings(const char* const* texts) = 0;
    virtual bool setStringAt(int32 index, const char* text) = 0;
    virtual const char* getStringAt(int32 index) const = 0;
    virtual void removeAll() = 0;
    virtual bool removeAt(int32 index) = 0;
    virtual int32 getCount() const = 0;
    virtual bool contains(const char* text) const = 0;

    static constexpr FUID iid{0xDF8E5839, 0x0F8549C9, 0x90CF0650, 0x359F5176};

protected:
    ~IStringList() = default;
};
