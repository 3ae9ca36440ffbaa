#pragma once

#include "framework/foundation/FUnknown.h"

// A typed value that interface operations pass by value: a 64-bit integer, a double, an 8-bit
// text or an interface. With the owned flag the value owns its text (an array) or holds a
// reference on its object; without it the value borrows them. A script engine also passes script
// function values (their handle in the low 32 bits) and texts it allocated through the framework's
// allocator (kEngineAllocated), which are freed there.
class FTaggedValue {
public:
    enum Type : uint16 {
        kEmpty = 0,
        kInteger = 0x01,
        kFloat = 0x02,
        kString = 0x04,
        kObject = 0x08,
        kOwned = 0x10,
        kEngineAllocated = 0x100,
        kFunction = 0x200
    };

    FTaggedValue() = default;
    explicit FTaggedValue(int64 v) : type(kInteger) { value.integer = v; }
    explicit FTaggedValue(double v) : type(kFloat) { value.real = v; }
    // Borrows the text or the object unless owned is set.
    FTaggedValue(const char* text, bool owned) : type(uint16(kString | (owned ? kOwned : 0))) { value.text = text; }
    FTaggedValue(FUnknown* object, bool owned) : type(uint16(kObject | (owned ? kOwned : 0))) { value.object = object; }
    static FTaggedValue function(int32 handle) {
        FTaggedValue out;
        out.type = kFunction;
        out.value.integer = int64(uint32(handle));
        return out;
    }
    // A copy of the text in the framework's allocator, flagged so that clear frees it there: how an
    // engine hands out texts it made.
    static FTaggedValue allocatedText(const char* text);
    // A copy owns a duplicate of a text and a reference of an object.
    FTaggedValue(const FTaggedValue& other) { copyFrom(other); }
    FTaggedValue& operator=(const FTaggedValue& other);
    ~FTaggedValue() { clear(); }

    // Frees an owned text or releases an owned object, then empties the value.
    void clear();
    // Clears this value, then takes the other's value as it is (a borrowed text stays borrowed),
    // leaving the other empty.
    void adopt(FTaggedValue&& other) {
        if (this == &other) return;
        clear();
        type = other.type;
        value = other.value;
        other.type = kEmpty;
        other.value.integer = 0;
    }

    uint16 getType() const { return type; }
    bool isOwned() const { return (type & kOwned) != 0; }
    int64 getInt() const { return (type & kInteger) ? value.integer : 0; }
    double getFloat() const { return (type & kFloat) ? value.real : 0.0; }
    const char* getString() const { return (type & kString) ? value.text : nullptr; }
    FUnknown* getObject() const { return (type & kObject) ? value.object : nullptr; }
    // The handle of a script function value, else 0.
    int32 getFunction() const { return (type & kFunction) ? int32(uint32(uint64(value.integer))) : 0; }

private:
    void copyFrom(const FTaggedValue& other);

    uint16 type = kEmpty;
    union {
        int64 integer;
        double real;
        const char* text;
        FUnknown* object;
    } value{0};
};
