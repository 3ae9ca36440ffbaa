#pragma once

#include "framework/object/CmObject.h"

class FStream;

// The common base of the binary object archives: the stream, the direction, the status that every
// object's read and write checks, and the version of the object being read. How objects are laid
// out is up to the concrete archives. Subclasses that override one form of readObject or
// writeObject bring the other in with a using-declaration.
class FArchive {
public:
    enum : int32 {
        kStatusOk = 0,
        kObjectReadFailed = -97, // an object's own read answered false
        kObjectFailed = -98,     // an object or class could not be resolved, made or written
        kStreamInvalid = -99,    // the stream is no longer valid
        kWrongKind = -100        // an object of another kind, or an unreadable class name
    };

    using Callback = void (*)();

    // The stream is neither owned nor counted: it must outlive the archive.
    FArchive(FStream* stream, bool writing) : stream(stream), writing(writing) {}
    FArchive(const FArchive&) = delete;
    FArchive& operator=(const FArchive&) = delete;
    virtual ~FArchive() = default;

    virtual CmObject* readObject(const char* kind) { return readObject(kind, true); }
    virtual bool writeObject(CmObject* object) { return writeObject(object, true); }
    // Writes a reference to the object (null allowed); registered objects written again are
    // stored as back-references.
    virtual bool writeObject(CmObject* object, bool registerObject) = 0;
    // The next object, made by class name or resolved from a back-reference; objects not of the
    // kind asked for are refused. The caller owns one reference.
    virtual CmObject* readObject(const char* kind, bool registerObject) = 0;
    virtual int32 getVersion() { return version; }
    // The version the named class was stored with; 0 when the archive does not know.
    virtual int32 getClassVersion(const char* className) { return 0; }
    // Keeps one reference of a loaded object until the archive goes; false when not supported.
    virtual bool retainLoaded(CmObject* object) { return false; }

    // The status, turned into kStreamInvalid when it is still 0 and the stream says it is not
    // valid; from then on it stays.
    int32 getStatus();
    void setStatus(int32 code) { status = code; }
    // Ends an object's read or write of its members: a failed member marks the stream invalid
    // unless an error is already recorded; answers whether the archive is still sound.
    bool finishMembers(bool ok) {
        if (!ok && status == kStatusOk) status = kStreamInvalid;
        return getStatus() == kStatusOk;
    }

    FStream* getStream() const { return stream; }
    bool isWriting() const { return writing; }
    bool isReading() const { return !writing; }

    // A process-wide list of functions, run in the order they were added.
    static void addCallback(Callback callback);
    static void runCallbacks();

    // Public: a reader that can go on after a damaged element sets it back to 0.
    int32 status = kStatusOk;

protected:
    FStream* stream;
    bool writing;
    int32 version = 0;
};
