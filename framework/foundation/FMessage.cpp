#include "framework/foundation/FMessage.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(FMessage, CmObject, 0)

FMessage::~FMessage() = default;

int32 FMessage::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMessage)
    return CmObject::queryInterface(iid, obj);
}

FMessage* FMessage::fromInterface(FUnknown* message) {
    CmObject* object = CmObject::fromUnknown(message);
    return object && object->isKindOf("FMessage") ? static_cast<FMessage*>(object) : nullptr;
}

bool FMessage::setObject(const char* key, CmObject* object, int32 ownership) {
    return arguments.setObject(key, object, ownership);
}

const char* FMessage::getString(const char* key) const {
    const FStringIDAttribute* entry = arguments.find(key);
    return entry ? entry->getString() : nullptr;
}

int64 FMessage::getInt(const char* key) const {
    const FStringIDAttribute* entry = arguments.find(key);
    return entry ? entry->getInt() : 0;
}

double FMessage::getFloat(const char* key) const {
    const FStringIDAttribute* entry = arguments.find(key);
    return entry ? entry->getFloat() : 0.0;
}

void* FMessage::getPointer(const char* key) const {
    const FStringIDAttribute* entry = arguments.find(key);
    return entry ? entry->getPointer() : nullptr;
}

bool FMessage::write(FArchive& archive) {
    return name.write(archive) && arguments.write(archive);
}

bool FMessage::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 count = 0;
    if (!stream || !name.read(archive) || !stream->readInt32(&count)) return false;
    if (count <= 0) return true;
    arguments.makeContainer()->removeAll();
    // Every argument read consumes bytes, so a huge count ends with the data.
    for (int32 i = 0; i < count; i++) {
        auto* entry = new FStringIDAttribute;
        if (entry->read(archive)) {
            arguments.add(entry);
            continue;
        }
        entry->release();
        const int32 status = archive.getStatus();
        if (status != FArchive::kObjectReadFailed && status != FArchive::kObjectFailed) return false;
        archive.setStatus(FArchive::kStatusOk);
    }
    return true;
}

int32 FMessage::setMessageName(const char* text) {
    setName(text);
    return kResultOk;
}

int32 FMessage::setIntAttribute(const char* key, int64 value) {
    return setInt(key, value) ? kResultOk : kResultFalse;
}

int32 FMessage::getIntAttribute(const char* key, int64& value) {
    value = getInt(key);
    return hasAttribute(key) ? kResultOk : kResultFalse;
}

int32 FMessage::setFloatAttribute(const char* key, double value) {
    return setFloat(key, value) ? kResultOk : kResultFalse;
}

int32 FMessage::getFloatAttribute(const char* key, double& value) {
    value = getFloat(key);
    return hasAttribute(key) ? kResultOk : kResultFalse;
}

int32 FMessage::setStringAttribute(const char* key, const char* text) {
    return setString(key, text) ? kResultOk : kResultFalse;
}
