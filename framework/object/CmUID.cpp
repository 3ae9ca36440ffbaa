#include "framework/object/CmUID.h"

#include "framework/attributes/FAttributes.h"
#include "framework/object/FString.h"

CM_IMPLEMENT_CLASS(CmUID, CmObject, 0)

namespace {

constexpr int32 kBits = 128;
constexpr int32 kGroupBits = 5;

// The value of a hexadecimal digit; 0 for any other character.
uint8 hexValue(char c) {
    if (c >= '0' && c <= '9') return uint8(c - '0');
    if (c >= 'A' && c <= 'F') return uint8(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return uint8(c - 'a' + 10);
    return 0;
}

// The value of a compact-form character; -1 for one the form never writes.
int32 compactValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'V') return c - 'A' + 10;
    return -1;
}

} // namespace

bool CmUID::isEqual(const CmObject* other) const {
    return other && other->isKindOf("CmUID") && *static_cast<const CmUID*>(other) == static_cast<const FUID&>(*this);
}

bool CmUID::write(FArchive& archive) {
    char digits[33];
    FUID::toString(digits);
    FString(digits).write(archive);
    return true;
}

bool CmUID::read(FArchive& archive) {
    FString digits;
    if (digits.read(archive)) fromHexText(digits.str());
    return true;
}

bool CmUID::storeAttributes(FAttributes& attributes) {
    char digits[33];
    FUID::toString(digits);
    attributes.setString(kGuidAttribute, digits, true);
    return true;
}

bool CmUID::loadAttributes(FAttributes& attributes) {
    const char* text = attributes.getString(kGuidAttribute);
    return fromString(text ? text : "");
}

void CmUID::toString(FTypes::String& out) const {
    char digits[33];
    FUID::toString(digits);
    out.assign(digits);
}

void CmUID::fromHexText(const char* text) {
    if (!text || !text[0]) return;
    int32 length = 0;
    while (length < 32 && text[length])
        length++;
    TUID bytes;
    copyTo(bytes);
    for (int32 i = 0; i < length; i += 2) {
        const uint8 high = hexValue(text[i]);
        const uint8 low = i + 1 < length ? hexValue(text[i + 1]) : 0;
        bytes[i / 2] = uint8(high << 4 | low);
    }
    assign(bytes);
}

void CmUID::toCompactString(char* buffer) const {
    if (!buffer) return;
    const TUID& bytes = getData();
    for (int32 k = 0; k < kCompactLength; k++) {
        int32 value = 0;
        for (int32 b = 0; b < kGroupBits; b++) {
            const int32 bit = k * kGroupBits + b;
            if (bit < kBits) value |= ((bytes[bit >> 3] >> (bit & 7)) & 1) << b;
        }
        buffer[k] = char(value < 10 ? '0' + value : 'A' + value - 10);
    }
    buffer[kCompactLength] = 0;
}

bool CmUID::fromCompactString(const char* text) {
    if (!text) return false;
    TUID bytes = {};
    for (int32 k = 0; k < kCompactLength; k++) {
        const int32 value = compactValue(text[k]);
        // The last group has only three bits: more would run past the identifier's last byte.
        const int32 width = kBits - k * kGroupBits < kGroupBits ? kBits - k * kGroupBits : kGroupBits;
        if (value < 0 || value >= (1 << width)) return false;
        for (int32 b = 0; b < width; b++) {
            const int32 bit = k * kGroupBits + b;
            if (value & (1 << b)) bytes[bit >> 3] = uint8(bytes[bit >> 3] | (1 << (bit & 7)));
        }
    }
    assign(bytes);
    return true;
}
