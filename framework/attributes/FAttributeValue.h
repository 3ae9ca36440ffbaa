#pragma once

#include "framework/object/CmObject.h"

class CmString;

// One typed value cell: an int64, a double, a text, an object, an interface or a raw pointer,
// with a 16-bit flag word telling the kind, how the value holds what it points at, and two
// caller's marks that survive every later change of the value.
//
// Ownership of objects: owned (the value took over the caller's reference), shared (the value
// added its own reference), or borrowed (no reference; the caller keeps the object alive).
// Texts are either an owned copy (a CmString) or a referenced pointer that the caller keeps
// alive and unchanged for as long as the value refers to it.
class FAttributeValue : public CmObject {
    CM_DECLARE_CLASS(FAttributeValue, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FAttributeValue)
public:
    enum Flags : uint16 {
        kInteger = 0x0001,
        kObject = 0x0002,
        kFloat = 0x0004,
        kString = 0x0008,
        kShared = 0x0010, // objects and interfaces: own reference held; texts: referenced
        kReferenced = 0x0010,
        kOwned = 0x0020,
        kMark1 = 0x0040, // transient: list writers leave the entry out
        kMark2 = 0x0080, // the attribute tree leaves the member out when it clones
        kInterface = 0x0100,
        kPointer = 0x0200,
        kNotCopied = 0x8000, // list copies leave the entry out
        kKindMask = 0x030F,
        kMarkMask = 0x00C0,
        kOwnershipMask = 0x0030
    };

    FAttributeValue() = default;
    // marks 1 and 2 in bits 0 and 1 of m.
    explicit FAttributeValue(uint32 m) : flags(uint16((m & 3) << 6)) {}
    // Owned objects are cloned, shared ones get a reference, owned texts are copied; borrowed
    // objects and referenced texts are pointed to again (their owner must keep them alive for
    // the copy too).
    FAttributeValue(const FAttributeValue& other);
    FAttributeValue& operator=(const FAttributeValue&) = delete;
    ~FAttributeValue() override;

    // Gives up the held value as the flags say; the flags stay, the value word becomes 0.
    void releaseValue();

    void setInt(int64 v);
    void setFloat(double v);
    // ownership kOwned, kShared or 0 (borrowed); further non-kind bits go into the flags as
    // given. Storing the object the value already holds changes nothing, whatever the ownership.
    void setObject(CmObject* object, uint16 ownership);
    // An interface always carries mark 1; only kShared makes the value hold a reference.
    void setInterface(FUnknown* object, uint16 ownership);
    void setPointer(void* pointer);
    // With reference, the value keeps the pointer itself: the caller keeps the text alive and
    // unchanged until the value is changed or destroyed. Without, the value owns a copy.
    void setString(const char* text, bool reference);

    // The conversions: integers and floats are not converted into each other; texts (and
    // CmString objects) are parsed in the C locale.
    int64 getInt() const;
    double getFloat() const;
    // A text value's text, or the text of a CmString object value; null otherwise. Valid until
    // the value changes.
    const char* getString() const;
    void* getPointer() const { return getKind() == kPointer ? value.pointer : nullptr; }
    // The raw object of an object value (no reference added), else null.
    CmObject* getObject() const { return getKind() == kObject ? value.object : nullptr; }
    FUnknown* getInterface() const { return getKind() == kInterface ? value.unknown : nullptr; }
    // Hands the object to the caller with whatever reference the value held; the flags stay.
    CmObject* detachObject();

    uint16 getFlags() const { return flags; }
    // The kind bits alone: kInteger, kObject, kFloat, kString, kInterface, kPointer or 0.
    uint16 getKind() const { return uint16(flags & kKindMask); }
    uint16 getMarks() const { return uint16(flags & kMarkMask); }
    bool isOwnedText() const { return getKind() == kString && !(flags & kReferenced); }

    // Binary archive form: uint16 flags, then the payload of the kind (object and owned text
    // through the archive's object form, int64, double). Only flag words the writer produces
    // are written and accepted when read; another word fails with the archive status kWrongKind.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    static bool isStorableFlags(uint16 word);

    // Decimal int64 by strtoll; 0 for null or no number.
    static int64 parseInt(const char* text);
    // A double as "%lf" reads it, in the C locale; false (and 0) when nothing was converted.
    static bool parseFloat(const char* text, double& out);

protected:
    void setFlags(uint16 word) { flags = word; }

private:
    CmString* ownedText() const;

    union {
        int64 integer;
        double real;
        CmObject* object;
        FUnknown* unknown;
        const char* text;
        void* pointer;
    } value{0};
    uint16 flags = 0;
};
