#pragma once

#include "framework/foundation/FUnknown.h"

struct FileTypeInfo;
class IBStream;
class IPath;
class ITime;

// The native file system as components reach it. Paths and streams come as interfaces of native
// paths and file streams. Results: 0 success, 1 failure, 2 invalid argument (a missing argument
// or a path that is no native path).
class IFileSystem : public FUnknown {
public:
    // The mode's low four bits; out receives the stream's IBStream part (null on failure).
    virtual int32 openWrite(FUnknown* path, uint32 mode, IBStream** out) = 0;
    virtual int32 openRead(FUnknown* path, uint32 mode, IBStream** out) = 0;
    virtual int32 closeStream(FUnknown* stream) = 0;
    // A folder path goes with its contents.
    virtual int32 remove(FUnknown* path) = 0;
    // 0 when it exists, else 1; *out tells the same.
    virtual int32 exists(FUnknown* path, bool* out) = 0;
    virtual int32 rename(FUnknown* path, const char* newName) = 0;
    virtual int32 move(FUnknown* source, FUnknown* destination, bool updateSource) = 0;
    // In place; 0 when the name was changed, 1 when it was valid.
    virtual int32 makeValidName(char* name) = 0;
    // A file URL's path (escapes decoded) or the text itself; a new native path for the caller.
    virtual int32 createPath(const char* text, IPath** out) = 0;
    virtual int32 selectFile(bool save, const char* title, const FileTypeInfo* type, IPath** out) = 0;
    virtual int32 folderExists(FUnknown* path) = 0;
    virtual int32 createFolder(FUnknown* path) = 0;
    // 0 with *out 0 for a native path.
    virtual int32 checkPath(FUnknown* path, int32* out) = 0;

    static constexpr FUID iid{0xE75C4FCC, 0x3E32494D, 0x85F22763, 0x851CEED4};

protected:
    ~IFileSystem() = default;
};

class IFileSystem2 : public IFileSystem {
public:
    virtual int32 selectFolder(bool mayCreate, const char* title, FUnknown* start, IPath** out) = 0;
    // which 0: the modification time, 1: the creation time, into a time object.
    virtual int32 getTime(FUnknown* path, int32 which, ITime* out) = 0;
    // flags bit 4 a save dialog, bit 2 an open dialog, else several files into a new path list
    // (a list object of native paths) in *out.
    virtual int32 runFileSelector(const char* title, const FileTypeInfo* types, int32 count, int16 typeIndex,
                                  FUnknown* start, int32 flags, FUnknown** out) = 0;

    static constexpr FUID iid{0xA1EBF758, 0x29F542BB, 0x8C3F6165, 0xA2284D4B};

protected:
    ~IFileSystem2() = default;
};
