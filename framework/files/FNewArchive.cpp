/*
 * Writes object graphs to a stream and rebuilds them, storing a position in place of a class or
 * registered object met before. writeObject stores a class part and a zero length, lets the object
 * write itself, then goes back to fill in the length. readObject mirrors it: readClassPart finds
 * the class, a new instance reads its data, and the stream then goes to the end the length gives.
 * Nested objects pass through the same two methods, so all levels share depth, status and the
 * tables. Positions count from startPosition, so a reader must start where the writer did.
 */
#include "framework/files/FNewArchive.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FClassRegistry.h"

#include <cstring>
#include <memory>

namespace {
constexpr int32 kClassTag = -1;
constexpr int32 kBaseClassTag = -2;
constexpr uint32 kClassReference = 0x80000000u;
constexpr int64 kMaxPosition = 0x7FFFFFFF;
} // namespace

FNewArchive::FNewArchive(FStream* stream_, bool forWriting)
    : FArchive(stream_, forWriting), startPosition(0), loadedObjects(forWriting ? 0 : 4096, 4096),
      loadedClasses(forWriting ? 0 : 100, 100) {
    const int64 at = stream ? stream->tell() : 0;
    startPosition = at > 0 ? at : 0;
}

// Entries emptied by dropLoaded were released there and are passed over. The holds are the
// references retainLoaded took over from callers.
FNewArchive::~FNewArchive() {
    for (int32 i = loadedObjects.getCount() - 1; i >= 0; i--) {
        FLoadedCmObject& entry = loadedObjects.at(i);
        if (!entry.object) continue;
        for (int32 n = 0; n < entry.holds; n++)
            entry.object->decRef();
        entry.object->decRef(); // the table's own
    }
    for (CmObject* object : writtenObjects)
        object->release();
}

// Returns false in every case, so that "write || fail()" both records the error and gives the
// caller's result. An error already recorded is kept.
bool FNewArchive::fail(int32 code) {
    // A broken stream is the more precise reason.
    if (getStatus() == kStatusOk) status = code;
    return false;
}

// The upper limit leaves bit 31 clear: an object id then reads back as a positive int32, while a
// class reference, which sets that bit, reads back as a negative one.
bool FNewArchive::position(uint32& out) {
    const int64 relative = stream->tell() - startPosition;
    if (relative < 0 || relative > kMaxPosition) return fail();
    out = uint32(relative);
    return true;
}

uint32 FNewArchive::readPosition() {
    return uint32(stream->tell() - startPosition);
}

// One map serves class records and objects alike, keyed by address.
int32 FNewArchive::writtenPosition(const void* address) const {
    auto it = written.find(address);
    return it == written.end() ? -1 : it->second;
}

// Writing.

bool FNewArchive::writeClassPart(FClass* record) {
    const int32 known = writtenPosition(record);
    // A class whose header tag stands at 12 is stored as 0x8000000C.
    if (known >= 0) return stream->writeInt32(int32(uint32(known) | kClassReference)) || fail();
    // Nearest base first. The walk may stop at the first base already written, because that base's
    // own bases were written before it or in the same walk.
    for (FClass* base = record->getBase(); base && writtenPosition(base) < 0; base = base->getBase()) {
        uint32 at = 0;
        if (!position(at)) return false;
        if (!stream->writeInt32(kBaseClassTag) || !stream->writeSizedString(base->getName()) ||
            !stream->writeInt16(base->getVersion()))
            return fail();
        written.emplace(base, int32(at));
    }
    uint32 at = 0;
    if (!position(at)) return false;
    if (!stream->writeInt32(kClassTag) || !stream->writeSizedString(record->getName()) ||
        !stream->writeInt16(record->getVersion()))
        return fail();
    written.emplace(record, int32(at));
    return true;
}

bool FNewArchive::writeClass(FClass* record) {
    if (!isWriting() || !stream || !record || getStatus() != kStatusOk) return false;
    // readClassPart takes a length after the class part, so an empty one must follow here.
    return writeClassPart(record) && (stream->writeInt32(0) || fail());
}

bool FNewArchive::writeObject(CmObject* object, bool registerObject) {
    if (!isWriting() || !stream || getStatus() != kStatusOk) return false;
    // Zero is free to mean null: an id is the position of a length field, and at least a four-byte
    // tag stands before that.
    if (!object) return stream->writeInt32(0) || fail();
    if (registerObject) {
        const int32 id = writtenPosition(object);
        if (id >= 0) return stream->writeInt32(id) || fail();
    }
    FClass* record = object->getClassInfo();
    // Deeper graphs (or cycles of unregistered objects) would not be read back anyway.
    if (!record || depth >= kMaxNesting) return fail();
    if (!writeClassPart(record)) return false;
    uint32 placeholder = 0;
    if (!position(placeholder)) return false;
    if (!stream->writeInt32(0)) return fail();
    // Entered before the object writes itself, so that a cycle back to it ends in an id and not in
    // endless nesting. readObject refuses such an id while the object is still being read.
    if (registerObject && written.emplace(object, int32(placeholder)).second) {
        object->incRef();
        writtenObjects.push_back(object);
    }

    depth++;
    const bool ok = object->write(*this);
    depth--;
    if (!ok) return fail();

    const int64 end = stream->tell();
    // The length leaves out its own four bytes. With startPosition 100 and placeholder 20 the
    // field stands at 120 and the data at 124, so an end at 150 gives 26.
    const int64 length = end - (startPosition + placeholder) - 4;
    if (end - startPosition > kMaxPosition || length < 0) return fail();
    // The stream must stand at the end again before anything else is written, or the next entry
    // would overwrite this object's data.
    if (stream->seek(startPosition + placeholder, 0) < 0 || !stream->writeInt32(int32(length)) ||
        stream->seek(end, 0) != end)
        return fail();
    // An object's write may return true although an entry inside it failed, so the status has the
    // last word.
    return getStatus() == kStatusOk;
}

// Reading.

const FLoadedFClass* FNewArchive::findClass(uint32 at) {
    // Lower-bound search, which needs the table sorted by position: low ends at the first entry
    // not below the wanted position, and one equality test settles whether it is the right one.
    int32 low = 0, high = loadedClasses.getCount();
    while (low < high) {
        const int32 mid = low + (high - low) / 2;
        if (loadedClasses.at(mid).position < at)
            low = mid + 1;
        else
            high = mid;
    }
    return low < loadedClasses.getCount() && loadedClasses.at(low).position == at ? &loadedClasses.at(low) : nullptr;
}

FLoadedCmObject* FNewArchive::findObject(uint32 at) {
    int32 low = 0, high = loadedObjects.getCount();
    while (low < high) {
        const int32 mid = low + (high - low) / 2;
        if (loadedObjects.at(mid).position < at)
            low = mid + 1;
        else
            high = mid;
    }
    return low < loadedObjects.getCount() && loadedObjects.at(low).position == at ? &loadedObjects.at(low) : nullptr;
}

void FNewArchive::skip(int32 length) {
    if (length > 0) stream->seek(length, 1);
}

FClass* FNewArchive::readClassPart(ClassPart& part, bool inPlace) {
    part = ClassPart{};
    // A lookup in place leaves the status alone, because the caller then merely finds the class
    // still unknown and skips the object.
    auto shortRead = [&](int32 code) -> FClass* {
        if (!inPlace) status = code;
        return nullptr;
    };
    if (!stream) return shortRead(kObjectFailed);
    // Taken before the tag is read, since the position of the tag is what later references name.
    uint32 header = readPosition();
    if (!stream->readInt32(&part.tag)) return shortRead(kObjectFailed);

    while (part.tag == kBaseClassTag) {
        if (inPlace && findClass(header)) return nullptr;
        std::unique_ptr<char[]> name(stream->readSizedString());
        if (!name) return shortRead(kWrongKind);
        int16 storedVersion = 0;
        if (!stream->readInt16(&storedVersion)) return shortRead(kObjectFailed);
        FClass* record = FClassRegistry::findClass(name.get());
        // Unregistered classes are entered too, without a record, so that a later reference finds
        // the header known and skips its data without going back to it.
        loadedClasses.add(FLoadedFClass{header, record, record ? storedVersion : int16(-1)});
        header = readPosition();
        if (!stream->readInt32(&part.tag)) return shortRead(kObjectFailed);
    }
    // Null or an object id, which has no length after it; readObject goes on from the tag.
    if (part.tag >= 0) return nullptr;

    if (part.tag == kClassTag) {
        if (inPlace && findClass(header)) return nullptr;
        // No name: the caller reports the entry as damaged.
        std::unique_ptr<char[]> name(stream->readSizedString());
        if (!name) return nullptr;
        int16 storedVersion = 0;
        // A negative length would lead the reader backwards.
        if (!stream->readInt16(&storedVersion) || !stream->readInt32(&part.length) || part.length < 0)
            return shortRead(kObjectFailed);
        FClass* record = FClassRegistry::findClass(name.get());
        loadedClasses.add(FLoadedFClass{header, record, record ? storedVersion : int16(-1)});
        if (record) {
            part.version = storedVersion;
            part.record = record;
            return record;
        }
        // Tag 0 makes an object of an unknown class look like a null object to readObject: it
        // returns null without an error, and the next entry can be read.
        if (!inPlace) {
            skip(part.length);
            part.tag = 0;
        }
        return nullptr;
    }

    if (inPlace) return nullptr;
    // The length belongs to this entry, not to the header referred to, so it is read before
    // readHeadersAt moves the stream away.
    if (!stream->readInt32(&part.length) || part.length < 0) return shortRead(kObjectFailed);
    const uint32 at = uint32(part.tag) & ~kClassReference;
    const FLoadedFClass* entry = findClass(at);
    if (!entry) {
        readHeadersAt(at);
        entry = findClass(at);
    }
    if (entry && entry->record) {
        part.version = entry->version;
        part.record = entry->record;
        return entry->record;
    }
    skip(part.length);
    part.tag = 0;
    return nullptr;
}

void FNewArchive::readHeadersAt(uint32 at) {
    const int64 back = stream->tell();
    const int64 target = startPosition + at;
    if (stream->seek(target, 0) == target) {
        // What counts is the entries added to loadedClasses; the part itself is dropped. If
        // nothing readable stands there, the caller's second findClass fails and the data is
        // skipped.
        ClassPart ignored;
        readClassPart(ignored, true);
    }
    stream->seek(back, 0);
}

FClass* FNewArchive::readClass() {
    if (isWriting()) return nullptr;
    ClassPart part;
    FClass* record = readClassPart(part, false);
    // Unlike in readObject, the version stays set after the call, so that the caller can ask for
    // it.
    if (record) version = part.version;
    return record;
}

void FNewArchive::dropLoaded(CmObject* object) {
    for (int32 i = loadedObjects.getCount() - 1; i >= 0; i--) {
        FLoadedCmObject& entry = loadedObjects.at(i);
        if (entry.object != object) continue;
        for (int32 n = 0; n < entry.holds; n++)
            object->decRef();
        object->decRef();
        // The entry itself stays, without an object, and readObject refuses a reference that finds
        // it empty.
        entry.object = nullptr;
        entry.holds = 0;
        return;
    }
}

CmObject* FNewArchive::readObject(const char* kind, bool registerObject) {
    if (isWriting()) return nullptr;
    ClassPart part;
    FClass* record = readClassPart(part, false);

    if (record) {
        const int64 dataStart = stream->tell();
        const int64 dataEnd = dataStart + part.length;
        // The reference that comes with the new instance is the one the caller gets; the table
        // takes its own below.
        CmObject* object = depth < kMaxNesting ? record->createInstance() : nullptr;
        if (!object) {
            // Skipped, so that a reader that goes on after the failure finds the next entry.
            status = kObjectFailed;
            stream->seek(dataEnd, 0);
            return nullptr;
        }
        if (kind && !object->isKindOf(kind)) {
            object->release();
            status = kWrongKind;
            return nullptr;
        }
        // The position of the length field, the same number the writer used as placeholder: data
        // at 124 with startPosition 100 gives 20.
        const uint32 at = uint32(dataStart - startPosition - 4);
        if (registerObject) {
            object->incRef();
            loadedObjects.add(FLoadedCmObject{at, object, 0, true});
        }
        // Nested reads set the version to that of their own class. Restoring it lets the outer
        // object go on asking for its own version after reading a child.
        const int32 savedVersion = version;
        version = part.version;
        depth++;
        bool ok = object->read(*this);
        depth--;
        // Looked up again by position and not kept as a pointer, because nested reads add entries
        // to the table and may move it.
        if (registerObject)
            if (FLoadedCmObject* entry = findObject(at)) entry->reading = false;
        version = savedVersion;
        const int64 end = stream->tell();
        // Data read beyond the length is not the object's: the entry is damaged, and going back
        // would read bytes twice.
        if (end > dataEnd) ok = false;
        if (!ok) {
            // The table's reference goes first, then the caller's. After that the stream moves
            // past the data, so that the next entry can still be read.
            if (registerObject) dropLoaded(object);
            object->release();
            status = kObjectReadFailed;
            if (end < dataEnd) stream->seek(dataEnd, 0);
            return nullptr;
        }
        // An object may read less than was stored; the rest of its data is skipped.
        if (end != dataEnd) stream->seek(dataEnd, 0);
        return object;
    }

    if (status != kStatusOk || part.tag == 0) return nullptr;
    // Negative tags left over here come from class parts that could not be read.
    if (part.tag < 1) {
        status = kObjectFailed;
        return nullptr;
    }
    FLoadedCmObject* entry = findObject(uint32(part.tag));
    // An object still being read, reached from inside its own read, would hold itself through the
    // reference: damaged data, whose cycle nothing would ever release.
    if (!entry || !entry->object || entry->reading) {
        status = kObjectFailed;
        return nullptr;
    }
    CmObject* object = entry->object;
    if (kind && !object->isKindOf(kind)) {
        status = kWrongKind;
        return nullptr;
    }
    // A back-reference gives the caller a reference of its own, just as a newly read object does.
    object->incRef();
    return object;
}

int32 FNewArchive::getClassVersion(const char* className) {
    if (isWriting() || !className) return 0;
    for (int32 i = 0; i < loadedClasses.getCount(); i++) {
        const FLoadedFClass& entry = loadedClasses.at(i);
        if (entry.record && std::strcmp(entry.record->getName(), className) == 0) return entry.version;
    }
    // Zero is also a possible stored version, so it does not prove that the class was not read.
    return 0;
}

bool FNewArchive::retainLoaded(CmObject* object) {
    if (isWriting() || !object) return false;
    for (int32 i = loadedObjects.getCount() - 1; i >= 0; i--) {
        FLoadedCmObject& entry = loadedObjects.at(i);
        if (entry.object == object) {
            // No incRef here: the count records the caller's reference, which dropLoaded or the
            // destructor gives back.
            entry.holds++;
            return true;
        }
    }
    return false;
}
