#pragma once

#include "framework/foundation/FUID.h"
#include "framework/object/CmObject.h"

namespace FTypes {
class String;
}

// A 16-byte identifier as an object, so that containers and archives can hold it. Equal to
// another CmUID with the same bytes; order and hash are the object's own (address).
//
// Text forms: 32 upper-case hexadecimal digits in byte order, and a compact form of 26
// characters '0'-'9', 'A'-'V', five bits each, taken from bit 0 of byte 0 upwards.
class CmUID : public CmObject, public FUID {
    CM_DECLARE_CLASS(CmUID, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmUID)
public:
    static constexpr int32 kCompactLength = 26;
    static constexpr const char* kGuidAttribute = "GUID";

    CmUID() = default;
    explicit CmUID(const TUID bytes) : FUID(bytes) {}
    CmUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4) : FUID(w1, w2, w3, w4) {}
    explicit CmUID(const FUID& id) : FUID(id) {}
    CmUID(const CmUID& other) : CmObject(other), FUID(other) {}
    CmUID& operator=(const CmUID& other) {
        assign(other);
        return *this;
    }

    bool isEqual(const CmObject* other) const override;

    // The 32 digits as an FString stream string; true whatever the stream did.
    bool write(FArchive& archive) override;
    // Reads the digits leniently (fromHexText); true, unchanged when no string could be read.
    bool read(FArchive& archive) override;
    // The digits as "GUID".
    bool storeAttributes(FAttributes& attributes) override;
    // Exactly 32 digits from "GUID"; false when it is missing or of another length.
    bool loadAttributes(FAttributes& attributes) override;

    using FUID::toString;
    // The 32 digits into a buffer of at least 33 bytes.
    void toHexString(char* buffer) const { FUID::toString(buffer); }
    void toString(FTypes::String& out) const;
    // Of a longer text only the first 32 characters count; pair k sets byte k, a character that is
    // no hexadecimal digit gives 0, an odd last character sets only the high four bits, and bytes
    // past the text keep their values. An empty text changes nothing.
    void fromHexText(const char* text);

    // The compact form into a buffer of at least 27 bytes.
    void toCompactString(char* buffer) const;
    // Reads the first 26 characters of the compact form; false, unchanged, for a shorter text or
    // a character that the form cannot hold there.
    bool fromCompactString(const char* text);
};
