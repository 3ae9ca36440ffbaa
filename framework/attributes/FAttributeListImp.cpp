/*
 * Offers a named-value list through the component interface: a call finds its entry by name and
 * leaves any conversion to the value cell, so an entry of a kind that does not convert reads as 0
 * or null rather than as an error. Binary data is kept as a CmBuffer object entry owned by the
 * list. Texts and binary data are handed out as pointers into the stored entries, so they last
 * only while the entry is unchanged.
 */
#include "framework/attributes/FAttributeListImp.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmBuffer.h"

namespace {
// Components get an empty list from the host under either identifier.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IAttributeList::iid.getData(), FAttributeListImp::create); });
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IAttributeList2::iid.getData(), FAttributeListImp::create); });
    }
} hostClassRegistration;
} // namespace

FAttributeListImp::FAttributeListImp(FNamedValueList* shared)
    : list(shared ? shared : new FNamedValueList), ownsList(shared == nullptr) {}

FAttributeListImp::~FAttributeListImp() {
    if (ownsList) delete list;
}

FUnknown* FAttributeListImp::create() {
    // The cast picks one of the two FUnknown bases; a plain conversion from the class would be
    // ambiguous.
    return static_cast<IAttributeList2*>(new FAttributeListImp);
}

int32 FAttributeListImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IAttributeList::iid == iid || IAttributeList2::iid == iid) {
        addRef();
        *obj = static_cast<IAttributeList2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FAttributeListImp::setInt(const char* name, int64 value) {
    return list->setInt(name, value);
}

int64 FAttributeListImp::getInt(const char* name) {
    FStringIDAttribute* entry = list->find(name);
    return entry ? entry->getInt() : 0;
}

// True tells only that the name exists: a float entry gives true with 0. A null value makes this a
// pure presence test.
bool FAttributeListImp::getInt(const char* name, int64* value) {
    FStringIDAttribute* entry = list->find(name);
    if (!entry) return false;
    if (value) *value = entry->getInt();
    return true;
}

bool FAttributeListImp::setFloat(const char* name, double value) {
    return list->setFloat(name, value);
}

double FAttributeListImp::getFloat(const char* name) {
    FStringIDAttribute* entry = list->find(name);
    return entry ? entry->getFloat() : 0;
}

bool FAttributeListImp::getFloat(const char* name, double* value) {
    FStringIDAttribute* entry = list->find(name);
    if (!entry) return false;
    if (value) *value = entry->getFloat();
    return true;
}

bool FAttributeListImp::setString(const char* name, const char* text) {
    return list->setString(name, text, 0);
}

const char* FAttributeListImp::getString(const char* name) {
    FStringIDAttribute* entry = list->find(name);
    return entry ? entry->getString() : nullptr;
}

bool FAttributeListImp::contains(const char* name) {
    return list->find(name) != nullptr;
}

bool FAttributeListImp::remove(const char* name) {
    return list->remove(name);
}

bool FAttributeListImp::isEmpty() {
    return list->isEmpty();
}

// Returns the number of entries in the list, not the number copied: with an integer, a text and a
// binary entry the result is 3 while target receives 2. A null target just asks for the count.
// Marks are not passed on.
int32 FAttributeListImp::copyTo(IAttributeList* target) {
    list->makeContainer();
    const int32 count = list->getCount();
    if (!target) return count;
    for (int32 i = 0; i < count; i++) {
        FStringIDAttribute* entry = list->at(i);
        switch (entry->getFlags() & FAttributeValue::kKindMask) {
        case FAttributeValue::kInteger:
            target->setInt(entry->getKey(), entry->getInt());
            break;
        case FAttributeValue::kFloat:
            target->setFloat(entry->getKey(), entry->getFloat());
            break;
        case FAttributeValue::kString:
            target->setString(entry->getKey(), entry->getString());
            break;
        default:
            break;
        }
    }
    return count;
}

bool FAttributeListImp::setBinary(const char* name, const void* data, int32 size) {
    if (!name || !data || size == 0) return false;
    auto* buffer = new CmBuffer(uint32(size));
    buffer->put(data, uint32(size));
    // Ownership 1 hands the new buffer's only reference to the entry, which releases it when it is
    // replaced or removed.
    return list->setObject(name, buffer, 1);
}

bool FAttributeListImp::getBinary(const char* name, const void** data, int32* size) {
    if (!name || !data || !size) return false;
    // The kind check is what makes the cast valid; a text or another object under this name gives
    // null, and the outputs stay untouched.
    auto* buffer = static_cast<CmBuffer*>(list->getObject(name, "CmBuffer"));
    if (!buffer) return false;
    *data = buffer->getData();
    *size = int32(buffer->getFillSize());
    return true;
}

const void* FAttributeListImp::getBinaryData(const char* name, int32 minimumSize) {
    auto* buffer = static_cast<CmBuffer*>(list->getObject(name, "CmBuffer"));
    // The comparison is unsigned: asking for 16 bytes of a 12-byte buffer gives null, and so does
    // -1, which becomes 4294967295.
    if (!buffer || buffer->getFillSize() < uint32(minimumSize)) return nullptr;
    return buffer->getData();
}

bool FAttributeListImp::setObject(const char* name, FUnknown* object) {
    // A null object removes the entry, and the result is true even when there was none.
    if (!object) return list->setObject(name, nullptr, 0);
    if (CmObject* framework = CmObject::fromUnknown(object)) return list->setObject(name, framework, 0);
    // Another component's object: kept as an interface that holds the caller's reference.
    bool stored = list->setInterface(name, object, 2);
    // By now the entry holds its own reference, either just added or kept from storing the same
    // object before. Releasing the caller's one earlier could destroy the object.
    object->release();
    return stored;
}

FUnknown* FAttributeListImp::getObject(const char* name) {
    return list->getObject(name, "CmObject");
}
