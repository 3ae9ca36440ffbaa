#include "framework/files/FSimpleArchive.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FClassRegistry.h"

#include <memory>

CM_IMPLEMENT_CLASS(FIndex, CmObject, 0)
CM_IMPLEMENT_CLASS(FPointer, CmObject, 0)

int32 FPointer::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FPointer"))
        return CmObject::compare(other);
    auto a = reinterpret_cast<std::uintptr_t>(value);
    auto b = reinterpret_cast<std::uintptr_t>(static_cast<const FPointer*>(other)->value);
    return a == b ? 0 : (a > b ? 1 : -1);
}

namespace {
constexpr int32 kNewClassTag = -1;
constexpr uint32 kClassFlag = 0x80000000u;
} // namespace

FSimpleArchive::FSimpleArchive(FStream* stream_, bool forWriting)
    : FArchive(stream_, forWriting), loaded(forWriting ? 0 : 4096, 4096), written(3) {
    if (!forWriting)
        loaded.add(FLoaded{}); // numbers start at 1
}

FSimpleArchive::~FSimpleArchive() {
    for (int32 i = 0; i < loaded.getCount(); i++) {
        const FLoaded& entry = loaded.at(i);
        if (!entry.isClass && entry.item)
            static_cast<CmObject*>(entry.item)->release();
    }
}

bool FSimpleArchive::fail(int32 code) {
    status = code;
    return false;
}

int32 FSimpleArchive::numberOf(const void* item) {
    return written.find(FWritten{reinterpret_cast<std::uintptr_t>(item), 0})->number;
}

void FSimpleArchive::registerWritten(const void* item) {
    written.add(FWritten{reinterpret_cast<std::uintptr_t>(item), nextNumber++});
}

bool FSimpleArchive::writeClass(FClass* record) {
    if (!record || !stream)
        return fail(kObjectFailed);
    if (int32 n = numberOf(record))
        return stream->writeInt32(int32(uint32(n) | kClassFlag)) || fail(kObjectFailed);
    if (!stream->writeInt32(kNewClassTag) || !stream->writeSizedString(record->getName()) ||
        !stream->writeInt16(record->getVersion()))
        return fail(kObjectFailed);
    registerWritten(record);
    return true;
}

bool FSimpleArchive::writeObject(CmObject* object, bool registerObject) {
    if (!isWriting() || !stream || getStatus() != 0)
        return false;
    if (!object)
        return stream->writeInt32(0) || fail(kObjectFailed);
    if (registerObject) {
        if (int32 n = numberOf(object))
            return stream->writeInt32(n) || fail(kObjectFailed);
    }
    if (!writeClass(object->getClassInfo()))
        return false;
    if (registerObject)
        registerWritten(object);
    if (!object->write(*this) && status == 0)
        status = kObjectFailed;
    return getStatus() == 0;
}

FClass* FSimpleArchive::readClassPart(int32& tag, int32& classVersion) {
    tag = 0;
    classVersion = 0;
    if (!stream || !stream->readInt32(&tag)) {
        status = kObjectFailed;
        tag = 0;
        return nullptr;
    }
    if (tag >= 0)
        return nullptr;
    if (tag == kNewClassTag) {
        std::unique_ptr<char[]> name(stream->readSizedString());
        if (!name)
            return nullptr;
        int16 storedVersion = 0;
        if (!stream->readInt16(&storedVersion)) {
            status = kObjectFailed;
            return nullptr;
        }
        FClass* record = FClassRegistry::findClass(name.get());
        FLoaded entry;
        entry.version = classVersion = storedVersion;
        entry.item = record;
        entry.isClass = true;
        loaded.add(entry);
        return record;
    }
    int32 n = int32(uint32(tag) & ~kClassFlag);
    if (n > 0 && n < loaded.getCount() && loaded.at(n).isClass) {
        classVersion = loaded.at(n).version;
        return static_cast<FClass*>(loaded.at(n).item);
    }
    return nullptr;
}

FClass* FSimpleArchive::readClass() {
    int32 tag = 0, classVersion = 0;
    return readClassPart(tag, classVersion);
}

CmObject* FSimpleArchive::readObject(const char* kind, bool registerObject) {
    if (isWriting())
        return nullptr;
    int32 tag = 0, classVersion = 0;
    FClass* record = readClassPart(tag, classVersion);

    if (record) {
        CmObject* object = record->createInstance();
        int32 index = loaded.getCount();
        if (registerObject) {
            FLoaded entry;
            entry.item = object;
            if (object)
                object->addRef();
            loaded.add(entry);
        }
        if (!object) {
            // The object's data can't be skipped without its class.
            status = kObjectFailed;
            return nullptr;
        }
        int32 savedVersion = version;
        version = classVersion;
        bool ok = object->read(*this);
        version = savedVersion;
        if (!ok || (kind && !object->isKindOf(kind))) {
            if (registerObject && index < loaded.getCount()) {
                // Back-references to an object that failed must not reach it.
                loaded.at(index).item = nullptr;
                object->release();
            }
            object->release();
            // A nested failure already set the more precise status.
            if (status == 0)
                status = ok ? kWrongKind : kObjectReadFailed;
            return nullptr;
        }
        if (registerObject && index < loaded.getCount())
            loaded.at(index).complete = true;
        return object;
    }

    if (status != 0 || tag == 0)
        return nullptr;
    if (tag > 0 && tag < loaded.getCount() && !loaded.at(tag).isClass && loaded.at(tag).item &&
        loaded.at(tag).complete) {
        auto* object = static_cast<CmObject*>(loaded.at(tag).item);
        if (kind && !object->isKindOf(kind)) {
            status = kWrongKind;
            return nullptr;
        }
        object->addRef();
        return object;
    }
    status = kObjectFailed;
    return nullptr;
}
