/*
 * Keeps one value in a union and lets the flag word alone decide how that word is read, copied,
 * released and archived. A setter that replaces the value gives up the old one while the old flags
 * still describe it, then rebuilds the flags from the two marks and the new kind. An owned text is
 * a CmString held through the object member, so it is released and archived the way an object is.
 */
#include "framework/attributes/FAttributeValue.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmString.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

CM_IMPLEMENT_CLASS(FAttributeValue, CmObject, 0)

namespace {

locale_t cLocale() {
    // Made on the first call and kept for the life of the process. Under a locale with a decimal
    // comma, plain strtod would read "1.5" as 1.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

// Parsing stops at the first character that does not fit, so "12abc" gives 12; numbers beyond the
// int64 range are clamped to its limits.
int64 FAttributeValue::parseInt(const char* text) {
    return text ? int64(std::strtoll(text, nullptr, 10)) : 0;
}

bool FAttributeValue::parseFloat(const char* text, double& out) {
    out = 0;
    if (!text) return false;
    char* end = nullptr;
    locale_t locale = cLocale();
    double v = locale ? strtod_l(text, &end, locale) : std::strtod(text, &end);
    // An unmoved end means no number was found: "abc" gives false and 0, whereas "2.5x" gives true
    // and 2.5.
    if (end == text) return false;
    out = v;
    return true;
}

FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other) {
    const uint16 marks = other.getMarks();
    switch (other.getKind()) {
    case kObject:
        // Original and copy each release what they own, so an owned object must be cloned; sharing
        // the pointer would release one reference twice. An owned value whose object is null takes
        // the other branch and stays null.
        if ((other.flags & kOwned) && other.value.object) {
            value.object = other.value.object->clone();
            flags = uint16(kOwned | kObject | marks);
        } else {
            value.object = other.value.object;
            // The whole flag word is taken over here, kNotCopied included, while the cases that
            // rebuild it keep just the kind, the ownership and the two marks.
            flags = other.flags;
            if ((flags & kShared) && value.object) value.object->incRef();
        }
        break;
    case kInterface:
        value.unknown = other.value.unknown;
        flags = uint16(other.flags | kInterface | kMark1);
        if ((flags & kShared) && value.unknown) value.unknown->addRef();
        break;
    case kString:
        if (other.flags & kReferenced) {
            value.text = other.value.text;
            flags = uint16(kString | kReferenced | marks);
        } else {
            CmString* source = other.ownedText();
            // A missing source text becomes an empty one, so the copy's getString returns "" where
            // the original's returns null.
            value.object = new CmString(source ? source->str() : "");
            flags = uint16(kString | marks);
        }
        break;
    default:
        value = other.value;
        flags = uint16(other.getKind() | marks);
        break;
    }
}

FAttributeValue::~FAttributeValue() {
    releaseValue();
}

CmString* FAttributeValue::ownedText() const {
    return isOwnedText() ? static_cast<CmString*>(value.object) : nullptr;
}

// Borrowed objects, referenced texts and interfaces without kShared are just forgotten. An owned
// and a shared object are released alike, once, since both hold exactly one reference.
void FAttributeValue::releaseValue() {
    if (flags & kObject) {
        if ((flags & (kShared | kOwned)) && value.object) value.object->release();
    } else if (flags & kInterface) {
        if ((flags & kShared) && value.unknown) value.unknown->release();
    } else if ((flags & kString) && !(flags & kReferenced)) {
        if (value.object) value.object->release();
    }
    // Clearing the word makes a second call harmless, which matters because the flags still name
    // the old kind.
    value.integer = 0;
}

void FAttributeValue::setInt(int64 v) {
    releaseValue();
    // Just the two marks survive: 0x8048, a marked text with kNotCopied, becomes 0x0041.
    flags = uint16(getMarks() | kInteger);
    value.integer = v;
}

void FAttributeValue::setFloat(double v) {
    releaseValue();
    flags = uint16(getMarks() | kFloat);
    value.real = v;
}

void FAttributeValue::setObject(CmObject* object, uint16 ownership) {
    // Storing the held object again has to stop here: releaseValue could drop its last reference
    // before incRef runs. The kind is compared too because the union word of another kind may hold
    // the same bits.
    if (getKind() == kObject && value.object == object) return;
    releaseValue();
    // Exactly one kind: kind bits in the ownership argument would make the word ambiguous.
    flags = uint16(getMarks() | (ownership & ~kKindMask) | kObject);
    value.object = object;
    if ((flags & kShared) && object) object->incRef();
}

void FAttributeValue::setInterface(FUnknown* object, uint16 ownership) {
    if (getKind() == kInterface && value.unknown == object) return;
    releaseValue();
    flags = uint16(getMarks() | (ownership & ~kKindMask) | kInterface | kMark1);
    value.unknown = object;
    if ((flags & kShared) && object) object->addRef();
}

void FAttributeValue::setPointer(void* pointer) {
    releaseValue();
    flags = uint16(getMarks() | kPointer);
    value.pointer = pointer;
}

void FAttributeValue::setString(const char* text, bool reference) {
    // A referenced text belongs to the caller, so the pointer is simply overwritten with nothing
    // released.
    if (getKind() == kString && (flags & kReferenced)) {
        if (reference)
            value.text = text;
        else
            value.object = new CmString(text);
    } else if (getKind() == kString) {
        auto* owned = static_cast<CmString*>(value.object);
        if (!reference) {
            // The CmString is reused when there is one. It can be null, since releaseValue clears
            // the word but leaves the kind.
            if (owned)
                owned->assign(text);
            else
                value.object = new CmString(text);
        } else {
            if (owned) owned->release();
            value.text = text;
        }
    } else {
        releaseValue();
        if (reference)
            value.text = text;
        else
            value.object = new CmString(text);
    }
    // Set last, because the branches above still need the old flags to know what the value held.
    flags = uint16(getMarks() | kString | (reference ? kReferenced : 0));
}

namespace {

const char* textOfObject(CmObject* object) {
    if (object && object->isKindOf("CmString")) return static_cast<CmString*>(object)->str();
    return nullptr;
}

} // namespace

const char* FAttributeValue::getString() const {
    switch (getKind()) {
    case kString:
        if (flags & kReferenced) return value.text;
        return value.object ? static_cast<CmString*>(value.object)->str() : nullptr;
    case kObject:
        return textOfObject(value.object);
    default:
        return nullptr;
    }
}

// A text "3.7" gives 3 here and 3.7 from getFloat; a float value of 3.7 gives 0. An object that is
// not a CmString has no text and also gives 0.
int64 FAttributeValue::getInt() const {
    switch (getKind()) {
    case kInteger:
        return value.integer;
    case kString:
    case kObject:
        return parseInt(getString());
    default:
        return 0;
    }
}

double FAttributeValue::getFloat() const {
    switch (getKind()) {
    case kFloat:
        return value.real;
    case kString:
    case kObject: {
        double v = 0;
        parseFloat(getString(), v);
        return v;
    }
    default:
        return 0;
    }
}

CmObject* FAttributeValue::detachObject() {
    if (getKind() != kObject) return nullptr;
    CmObject* object = value.object;
    // With the pointer cleared, the destructor no longer releases the object although the
    // ownership flags stay set.
    value.object = nullptr;
    return object;
}

// Bits 10 to 14 must be clear, and exactly one storable kind must be set. 0x0022, an owned object,
// passes; 0x0018, a referenced text, fails on its ownership bit, and 0x0003 fails because it names
// two kinds.
bool FAttributeValue::isStorableFlags(uint16 word) {
    constexpr uint16 kUnknownBits = 0x7C00;
    if (word & kUnknownBits) return false;
    switch (word & kKindMask) {
    case kInteger:
    case kFloat:
    case kString: // only an owned text has a stored form
        return (word & kOwnershipMask) == 0;
    case kObject:
        return true;
    default:
        // Interfaces, raw pointers and empty values have no stored form.
        return false;
    }
}

bool FAttributeValue::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt16u(flags)) return false;
    if (!isStorableFlags(flags)) return false;
    switch (getKind()) {
    case kObject:
        archive.writeObject(value.object, true);
        break;
    case kString:
        archive.writeObject(value.object, true);
        break;
    case kInteger:
        if (!stream->writeInt64(value.integer)) return false;
        break;
    case kFloat:
        if (!stream->writeDouble(value.real)) return false;
        break;
    default:
        return false;
    }
    // The outcome of writeObject is taken from the archive status, so an error already pending
    // there makes even a number's write return false.
    return archive.getStatus() == FArchive::kStatusOk;
}

bool FAttributeValue::read(FArchive& archive) {
    // Meant for new values; anything held before is given up so that the word read can never
    // reinterpret an older value.
    releaseValue();
    // Zero flags keep the cell empty until a payload arrives; a failed number read therefore
    // leaves nothing for the destructor to misread.
    flags = 0;
    FStream* stream = archive.getStream();
    uint16 word = 0;
    if (!stream || !stream->readInt16u(&word)) return false;
    if (!isStorableFlags(word)) {
        if (archive.getStatus() == FArchive::kStatusOk) archive.setStatus(FArchive::kWrongKind);
        return false;
    }
    if (archive.getStatus() != FArchive::kStatusOk) return false;
    switch (word & kKindMask) {
    case kObject: {
        CmObject* object = archive.readObject("CmObject", true);
        // The reader owns the reference the archive hands out: a value stored borrowed comes
        // back owned, so that the object neither leaks nor outlives the archive unheld.
        if (!(word & kOwnershipMask)) word = uint16(word | kOwned);
        // Object and flags are stored before the status is checked, so whatever the archive
        // returned is released with this value even when the read failed. A stored word 0x0002 has
        // become 0x0022 by this point.
        value.object = object;
        flags = word;
        return archive.getStatus() == FArchive::kStatusOk;
    }
    case kString: {
        // Asking for a CmString matters because getString and setString cast the object without
        // checking its class.
        CmObject* text = archive.readObject("CmString", true);
        value.object = text;
        flags = word;
        return archive.getStatus() == FArchive::kStatusOk;
    }
    case kInteger: {
        int64 v = 0;
        if (!stream->readInt64(&v)) return false;
        value.integer = v;
        flags = word;
        return true;
    }
    case kFloat: {
        double v = 0;
        if (!stream->readDouble(&v)) return false;
        value.real = v;
        flags = word;
        return true;
    }
    default:
        return false;
    }
}
