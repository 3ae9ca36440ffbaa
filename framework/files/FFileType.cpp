/*
 * Describes a file type by several alternative identifiers and keeps two process-wide lists, one
 * of known types and one of detector functions. Two types match as soon as one identifier agrees,
 * which lets findType turn a single text into a probe that is tried as extension, MIME type and
 * four-character code. detect works from content instead: it hands the first bytes of a stream to
 * the detectors until one names a type.
 */
#include "framework/files/FFileType.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/files/FileTypeInfo.h"
#include "framework/object/CmTArray.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FFileType, CmObject, 0)

namespace {

// The registries are reached through functions so that registrations from static initialisers of
// other units find them constructed.
CmTArray<FFileType*>& fileTypes() {
    static CmTArray<FFileType*> list(0, 10);
    return list;
}

CmTArray<FFileType::Detector>& detectors() {
    static CmTArray<FFileType::Detector> list(0, 10);
    return list;
}

// Both texts set and equal in the string class's default comparison mode.
bool sameIdentifier(const FString& a, const FString& b) { return !a.isEmpty() && !b.isEmpty() && a.compare(b, 0) == 0; }

void assignLower(FString& target, const char* text) {
    target.assign(text);
    target.toLower();
}

// Keeps room for the terminator: with a capacity of 4, a five-character text becomes its first 3
// characters and a zero. The capacity must be at least 1, since 0 - 1 would wrap to a huge size.
void copyCut(char* out, const FString& text, size_t capacity) {
    size_t n = size_t(text.length());
    if (n > capacity - 1)
        n = capacity - 1;
    std::memcpy(out, text.str(), n);
    out[n] = 0;
}

} // namespace

FFileType::FFileType(const char* description_, const char* macType_, const char* dosExtension_,
                     const char* unixExtension_, const char* mimeType_, const char* mimeType2_)
    : macType(makeMacType(macType_)), description(description_) {
    assignLower(dosExtension, dosExtension_);
    assignLower(unixExtension, unixExtension_);
    assignLower(mimeType, mimeType_);
    assignLower(mimeType2, mimeType2_);
}

FFileType::FFileType(int32 type) : macType(type) {}

FFileType::FFileType(const FFileType& other)
    : CmObject(other), macType(other.macType), dosExtension(other.dosExtension), unixExtension(other.unixExtension),
      mimeType(other.mimeType), mimeType2(other.mimeType2), description(other.description) {}

FFileType& FFileType::operator=(const FFileType& other) {
    if (this != &other) {
        macType = other.macType;
        dosExtension = other.dosExtension;
        unixExtension = other.unixExtension;
        mimeType = other.mimeType;
        mimeType2 = other.mimeType2;
        description = other.description;
    }
    return *this;
}

// Packs the first four characters with the first in the highest byte and pads with zeros: "ab"
// gives 0x61620000. Setting text to null at the terminator stops the loop from reading past it.
// Null or empty text gives 0, which stands for no type, and characters after the fourth are
// ignored.
int32 FFileType::makeMacType(const char* text) {
    uint32 code = 0;
    for (int i = 0; i < 4; i++) {
        unsigned char c = (text && text[0]) ? static_cast<unsigned char>(*text++) : 0;
        if (c == 0)
            text = nullptr;
        code = (code << 8) | c;
    }
    return int32(code);
}

void FFileType::setDosType(const char* extension) { assignLower(dosExtension, extension); }
void FFileType::setUnixType(const char* extension) { assignLower(unixExtension, extension); }

void FFileType::setMimeTypes(const char* type, const char* type2) {
    assignLower(mimeType, type);
    assignLower(mimeType2, type2);
}

void FFileType::clear() {
    macType = 0;
    dosExtension.assign(nullptr);
    unixExtension.assign(nullptr);
    mimeType.assign(nullptr);
    mimeType2.assign(nullptr);
    description.assign(nullptr);
}

// A description alone does not make a type set, as it plays no part in matching.
bool FFileType::isSet() const {
    return !dosExtension.isEmpty() || !unixExtension.isEmpty() || !mimeType.isEmpty() || macType != 0;
}

bool FFileType::matches(const FFileType& other) const {
    // Empty identifiers never agree, so two blank types do not match. The relation is not
    // transitive: one type may match a second by extension and the second a third by MIME type,
    // while the first and third share nothing. The MIME types are also compared crosswise, so
    // their order does not matter.
    return sameIdentifier(dosExtension, other.dosExtension) || (macType != 0 && macType == other.macType) ||
           sameIdentifier(unixExtension, other.unixExtension) || sameIdentifier(mimeType, other.mimeType) ||
           sameIdentifier(mimeType2, other.mimeType2) || sameIdentifier(mimeType, other.mimeType2) ||
           sameIdentifier(mimeType2, other.mimeType);
}

void FFileType::toInfo(FileTypeInfo* info) const {
    if (!info)
        return;
    info->macType = macType;
    copyCut(info->extension, dosExtension, sizeof info->extension);
    copyCut(info->description, description, sizeof info->description);
}

void FFileType::fromInfo(const FileTypeInfo* info) {
    if (!info)
        return;
    macType = info->macType;
    // The record's texts need not be terminated.
    assignLower(dosExtension, FString(info->extension, int32(strnlen(info->extension, sizeof info->extension))).str());
    description.assign(info->description, int32(strnlen(info->description, sizeof info->description)));
    // Nothing is taken from the record for these three; old values left here would let matches()
    // still find the previous type.
    unixExtension.assign(nullptr);
    mimeType.assign(nullptr);
    mimeType2.assign(nullptr);
}

// Equality is matches(), so a blank type is not even equal to itself.
bool FFileType::isEqual(const CmObject* other) const {
    return other && other->isKindOf("FFileType") && matches(*static_cast<const FFileType*>(other));
}

// The fields carry no tags, so their order must stay the one write() uses. MIME types are not in
// the stream and keep their present values.
bool FFileType::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream)
        return true;
    int32 type = 0;
    if (stream->readInt32(&type))
        macType = type;
    dosExtension.readStream(*stream);
    unixExtension.readStream(*stream);
    description.readStream(*stream);
    return true;
}

bool FFileType::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream)
        return true;
    stream->writeInt32(macType);
    dosExtension.writeStream(*stream);
    unixExtension.writeStream(*stream);
    description.writeStream(*stream);
    return true;
}

bool FFileType::storeAttributes(FAttributes& attributes) {
    if (macType != 0) attributes.setInt("MacType", macType);
    if (!dosExtension.isEmpty()) attributes.setString("DosType", dosExtension, true);
    if (!unixExtension.isEmpty()) attributes.setString("UnixType", unixExtension, true);
    if (!description.isEmpty()) attributes.setString("Name", description, true);
    return true;
}

bool FFileType::loadAttributes(FAttributes& attributes) {
    attributes.getInt("MacType", macType);
    attributes.getString("DosType", dosExtension);
    attributes.getString("UnixType", unixExtension);
    attributes.getString("Name", description);
    return true;
}

// No reference is added here and no function takes a type off the list, so a registered type must
// live as long as lookups can run.
void FFileType::registerFileType(FFileType* type) {
    if (type)
        fileTypes().add(type);
}

void FFileType::registerDetector(Detector detector) {
    if (detector)
        detectors().add(detector);
}

int32 FFileType::getRegisteredCount() {
    return fileTypes().getCount();
}

FFileType* FFileType::findType(const char* text) {
    if (!text)
        return nullptr;
    FFileType probe;
    assignLower(probe.dosExtension, text);
    probe.unixExtension = probe.dosExtension;
    probe.mimeType = probe.dosExtension;
    // Made from the text as given, not the lower-cased copy, because the code is compared as a
    // number: "TEXT" and "text" differ here. The probe's second MIME type stays empty, yet a
    // registered type's second one is still found through the crosswise comparison.
    probe.macType = makeMacType(text);
    CmTArray<FFileType*>& list = fileTypes();
    for (int i = 0; i < list.getCount(); i++)
        if (list.at(i) && list.at(i)->matches(probe))
            return list.at(i);
    return nullptr;
}

FFileType* FFileType::detect(FStream* stream) {
    if (!stream)
        return nullptr;
    // Zero-filled, so that bytes beyond a short stream have a defined value; the count passed on
    // tells a detector how many are real.
    unsigned char head[1024] = {};
    // This advances the stream by up to 1024 bytes and nothing moves it back, so a caller that
    // wants the content afterwards must reposition it.
    int64 count = stream->read(head, sizeof head);
    if (count <= 0)
        return nullptr;
    CmTArray<Detector>& list = detectors();
    // The first detector to answer a type wins, so one that would accept almost anything hides
    // those after it.
    for (int i = 0; i < list.getCount(); i++)
        if (FFileType* type = list.at(i) ? list.at(i)(head, long(count)) : nullptr)
            return type;
    return nullptr;
}
