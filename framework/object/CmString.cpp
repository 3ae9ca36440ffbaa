#include "framework/object/CmString.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/object/CmContainer.h"

CM_IMPLEMENT_CLASS(CmString, CmObject, 0)

CmString::~CmString() = default;

bool CmString::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("CmString")) return FString::compare(*static_cast<const CmString*>(other), 0) == 0;
    return other == this;
}

int32 CmString::compare(const CmObject* other) const {
    if (other && other->isKindOf("CmString")) return FString::compare(*static_cast<const CmString*>(other), 0);
    return CmObject::compare(other);
}

uint32 CmString::hash(uint32 modulus) const {
    if (modulus == 0) return 0;
    uint32 h = 0;
    for (const char* p = str(); *p; p++)
        h = (h * 64 + uint32(static_cast<unsigned char>(*p))) % modulus;
    return h;
}

bool CmString::read(FArchive& archive) {
    return archive.getStream() && readStream(*archive.getStream());
}

bool CmString::write(FArchive& archive) {
    return archive.getStream() && writeStream(*archive.getStream());
}

bool CmString::storeAttributes(FAttributes& attributes) {
    return attributes.setString("s", *this, false);
}

bool CmString::loadAttributes(FAttributes& attributes) {
    return attributes.getString("s", *this);
}

namespace {

void addPart(CmContainer& out, const char* start, int32 length, bool trim) {
    auto* part = new CmString(start, length);
    if (trim) part->trim();
    // The owning container takes the only reference; a part it refuses is given back.
    if (part->isEmpty() || !out.add(part)) part->release();
}

} // namespace

int32 CmString::split(const char* text, CmContainer& out, char separator, bool trim) {
    out.setOwnership(CmContainer::kOwning);
    FString copy(text);
    const char* start = copy.str();
    const bool caseSensitive = getDefaultCaseSensitive();
    const char wanted = charToUpper(separator);
    const char* p = start;
    for (; *p; p++) {
        if (caseSensitive ? *p != separator : charToUpper(*p) != wanted) continue;
        addPart(out, start, int32(p - start), trim);
        start = p + 1;
    }
    addPart(out, start, int32(p - start), trim);
    return out.getCount();
}
