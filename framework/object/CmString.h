#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmContainer;

// A text as an object, so that it can be counted, kept in containers, compared, sorted, hashed
// and archived. Equality and order are those of the texts in the default comparison mode.
class CmString : public CmObject, public FString {
    CM_DECLARE_CLASS(CmString, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmString)
public:
    CmString() = default;
    CmString(const char* text, int32 n = -1) : FString(text, n) {}
    CmString(int32 count, char c) : FString(count, c) {}
    CmString(const FTypes::String& other, int32 n = -1) : FString(other, n) {}
    CmString(FTypes::StringPart part) : FString(part) {}
    CmString(const CmString& other) : CmObject(other), FString(other) {}
    CmString& operator=(const CmString& other) {
        assign(other);
        return *this;
    }
    CmString& operator=(const FTypes::String& other) {
        assign(other);
        return *this;
    }
    CmString& operator=(const char* text) {
        assign(text);
        return *this;
    }
    ~CmString() override;

    using FString::compare;
    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    // h = h * 64 + byte over the text, in unsigned 32-bit arithmetic, reduced by the modulus
    // at each step; 0 for an empty text or modulus.
    uint32 hash(uint32 modulus) const override;

    // The text in FString's stream form.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Stores the text as "s" without copying it: the member points into this string's own
    // buffer, so the string must stay alive and unchanged for as long as the set (or a clone of
    // it) is used, unless the set is first made self-contained. A container storing its elements
    // keeps them alive that long; any other caller keeps a reference while it uses the set.
    bool storeAttributes(FAttributes& attributes) override;
    // The text of "s" (a text member or a string object); false when there is none.
    bool loadAttributes(FAttributes& attributes) override;

    // Cuts text at each separator (found as in the default comparison mode) into new strings
    // added to out, which becomes owning; parts left empty (after trimming white space when
    // trim is set) are dropped. Answers the number of elements out then holds.
    static int32 split(const char* text, CmContainer& out, char separator, bool trim);
};
