/*
 * Keeps one settings group as a name, a version and a list of typed values; the accessors work by
 * a lookup or a store in that list. Readers answer from the entry found under the key and fall
 * back to a neutral result when there is none. The name alone decides identity, so two groups that
 * differ in version or values still compare equal. Storing and loading are mirror steps over the
 * same member names.
 */
#include "framework/foundation/FDefaults.h"

#include "framework/attributes/FAttributes.h"

#include <cctype>
#include <strings.h>

FDefaults::FDefaults(const char* groupName, int32 groupVersion) : name(groupName), version(groupVersion) {}

FDefaults::FDefaults(const FDefaults& other)
    : CmObject(other), name(other.name), values(other.values), version(other.version) {}

FDefaults::~FDefaults() = default;

bool FDefaults::isEqual(const CmObject* other) const {
    return other && other->isKindOf("FDefaults") && compare(other) == 0;
}

int32 FDefaults::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FDefaults")) return -1;
    // The sign of strcasecmp is reduced to -1, 0 or 1, as its magnitude has no fixed meaning.
    const int order = strcasecmp(name.str(), static_cast<const FDefaults*>(other)->name.str());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Bytes are lowered first so that names equal under compare hash alike. "Ab" gives 97 * 31 + 98 =
// 3105, which is 1 for modulus 16. Long names wrap around in 32 bits, and modulus 0 answers 0
// instead of dividing by it.
uint32 FDefaults::hash(uint32 modulus) const {
    if (modulus == 0) return 0;
    uint32 h = 0;
    for (const char* c = name.str(); *c; c++)
        h = h * 31 + uint32(std::tolower(static_cast<unsigned char>(*c)));
    return h % modulus;
}

bool FDefaults::storeAttributes(FAttributes& attributes) {
    attributes.setString(kGroupMember, name, true);
    if (version != 0) attributes.setInt(kVersionMember, version);
    attributes.storeAdditionalAttributes(values, kValuesMember);
    return true;
}

bool FDefaults::loadAttributes(FAttributes& attributes) {
    if (const char* text = attributes.getString(kGroupMember)) name.assign(text);
    // A missing member leaves the present value standing. Version 0 is stored by omission, so it
    // comes back as 0 in a group still at its default version.
    int32 storedVersion = 0;
    if (attributes.getInt(kVersionMember, storedVersion)) version = storedVersion;
    attributes.loadAdditionalAttributes(values, kValuesMember, false);
    return true;
}

const char* FDefaults::getString(const char* key) const {
    FStringIDAttribute* entry = values.find(key);
    return entry ? entry->getString() : nullptr;
}

int32 FDefaults::getInt(const char* key) const {
    // A stored 4294967301 (2^32 + 5) reads as 5.
    return int32(getInt64(key));
}

// The result tells an absent key from a stored 0, which the one-argument form cannot.
bool FDefaults::getInt(const char* key, int32& out) const {
    FStringIDAttribute* entry = values.find(key);
    if (!entry) return false;
    out = int32(entry->getInt());
    return true;
}

int64 FDefaults::getInt64(const char* key) const {
    FStringIDAttribute* entry = values.find(key);
    return entry ? entry->getInt() : 0;
}

bool FDefaults::getInt64(const char* key, int64& out) const {
    FStringIDAttribute* entry = values.find(key);
    if (!entry) return false;
    out = entry->getInt();
    return true;
}

double FDefaults::getFloat(const char* key) const {
    FStringIDAttribute* entry = values.find(key);
    return entry ? entry->getFloat() : 0.0;
}

bool FDefaults::getFloat(const char* key, double& out) const {
    FStringIDAttribute* entry = values.find(key);
    if (!entry) return false;
    out = entry->getFloat();
    return true;
}

CmObject* FDefaults::getObject(const char* key, const char* kind) const {
    return values.getObject(key, kind);
}

bool FDefaults::setInt64(const char* key, int64 value) {
    return values.setInt(key, value);
}

bool FDefaults::setFloat(const char* key, double value) {
    return values.setFloat(key, value);
}

bool FDefaults::setString(const char* key, const char* text) {
    return values.setString(key, text, 0);
}

bool FDefaults::setObject(const char* key, CmObject* object) {
    FStringIDAttribute* entry = object ? values.find(key) : nullptr;
    // The flag matters because an entry can hold this same object without owning a reference; the
    // one handed over is then still needed and goes on to the list.
    if (entry && entry->getObject() == object && (entry->getFlags() & FAttributeValue::kOwned)) {
        // The entry owns a reference already; the one handed over now is surplus.
        object->release();
        return true;
    }
    return values.setObject(key, object, 1);
}

bool FDefaults::setInterface(const char* key, FUnknown* object) {
    return values.setInterface(key, object, 1);
}

bool FDefaults::initInt(const char* key, int32 value) {
    // The lookup comes first and stops the store, so false means either that the key was taken or
    // that the store failed.
    return !contains(key) && setInt(key, value);
}

bool FDefaults::initInt64(const char* key, int64 value) {
    return !contains(key) && setInt64(key, value);
}

bool FDefaults::initFloat(const char* key, double value) {
    return !contains(key) && setFloat(key, value);
}

bool FDefaults::initString(const char* key, const char* text) {
    return !contains(key) && setString(key, text);
}

bool FDefaults::remove(const char* key) {
    return values.remove(key);
}
