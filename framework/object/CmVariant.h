#pragma once

#include "framework/object/CmObject.h"

#include "framework/foundation/FTypesString.h"

class FTaggedValue;
class UValue;

// A dynamically typed value: empty, a 64-bit integer, a double, a text or an object, owning its
// text or object when flag 0x10 is set. Numbers and texts convert freely; number texts are read
// and written in the C locale.
class CmVariant : public CmObject {
    CM_DECLARE_CLASS(CmVariant, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmVariant)
public:
    enum : uint16 { kEmpty = 0, kInteger = 0x1, kObject = 0x2, kFloat = 0x4, kString = 0x8, kOwned = 0x10 };
    static constexpr uint16 kKindMask = 0xF;

    CmVariant() = default;
    CmVariant(int32 v) : type(kInteger) { value.integer = v; }
    CmVariant(int64 v) : type(kInteger) { value.integer = v; }
    CmVariant(double v) : type(kFloat) { value.real = v; }
    // Borrowed, not copied.
    CmVariant(const char* text) : type(kString) { value.text = const_cast<char*>(text); }
    CmVariant(const CmVariant& other) : CmObject(other) { *this = other; }
    CmVariant& operator=(const CmVariant& other);
    ~CmVariant() override { clear(); }

    void clear();
    void setInt(int64 v);
    void setDouble(double v);
    // With copy an owned duplicate, else the pointer itself, borrowed (null allowed).
    void setString(const char* text, bool copy);
    // A borrowed text becomes an owned duplicate.
    void ownString();
    void setOwned(bool state);
    // A CmObject behind the interface is borrowed; any other interface is wrapped (and retained)
    // in an owned CmDelegatingUnknown.
    void setObject(FUnknown* object);

    uint16 getType() const { return type; }
    uint16 getKind() const { return type & kKindMask; }
    bool isEmpty() const { return getKind() == kEmpty; }
    bool isInt() const { return getKind() == kInteger; }
    bool isFloat() const { return getKind() == kFloat; }
    bool isString() const { return getKind() == kString; }
    bool isObject() const { return getKind() == kObject; }
    bool isOwned() const { return (type & kOwned) != 0; }

    int64 getInt64() const;
    double getDouble() const;
    const char* getString() const { return isString() ? value.text : nullptr; }
    // The object when it is of that kind (any, for null).
    CmObject* getObject(const char* className = nullptr) const;
    // Texts as they are, integers "%lld", doubles with two decimals, CmString and CmTime objects
    // by their texts; false (out unchanged) for the empty kind and other objects.
    bool toString(FTypes::String& out) const;

    bool isEqualValue(const CmVariant& other) const;
    // Positive when this sorts after other.
    int32 compareValue(const CmVariant& other) const;

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    // "type" (the flag word) and by kind "lValue", "fValue", "str" or "obj".
    bool storeAttributes(FAttributes& attributes) override;
    // Only the flag words storeAttributes writes are taken; false (empty) for a missing or
    // other "type".
    bool loadAttributes(FAttributes& attributes) override;

    FTaggedValue toTaggedValue() const;
    void assignToTaggedValue(FTaggedValue& target) const;
    void assignFromTaggedValue(const FTaggedValue& source);
    void assignToValue(UValue* target) const;

private:
    uint16 type = kEmpty;
    union {
        int64 integer;
        double real;
        char* text;
        CmObject* object;
    } value{0};
};
