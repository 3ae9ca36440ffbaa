#pragma once

#include "framework/foundation/FTypes.h"

class IVstCopyProgress;
class IVstFileStream;
class VstFileStream;
class VstPath;

// The file system every file of the sampler's own file layer goes through. This base answers for
// plain files of the disk; the installed plug-in file system adds mounted content archives.
// Paths are POSIX texts in UTF-8.
class IVstFileSystem {
public:
    // Bytes the display name may take, its terminator included.
    static constexpr int32 kDisplayNameSize = 1024;
    static constexpr int32 kCopyChunkSize = 16384;
    // Seconds from 1 January 1904 back to the 1901 epoch of CmTime.
    static constexpr int64 kSeconds1901To1904 = int64(3) * 365 * 86400;

    IVstFileSystem() = default;
    IVstFileSystem(const IVstFileSystem&) = delete;
    IVstFileSystem& operator=(const IVstFileSystem&) = delete;
    virtual ~IVstFileSystem();

    // The file or folder opens for reading.
    virtual bool exists(const VstPath& path);
    // True when the folder exists or mkdir makes it.
    virtual bool createFolder(const VstPath& path);
    // The path as the user sees it, into out (kDisplayNameSize bytes), in the program's 8-bit text.
    virtual void getDisplayName(char* out, const VstPath& path);
    // A chunked copy of the whole source over the destination.
    virtual bool copyFile(const VstPath& source, const VstPath& destination, int32 flags, IVstCopyProgress* progress);
    // Local standard time of the last content change in seconds since 1 January 1904; 0 when the
    // path is empty or the file has none.
    virtual int64 getModificationTime(const VstPath& path);
    // The inner stream for the owner's path in that mode, or null; the owner destroys it.
    virtual IVstFileStream* openStream(VstFileStream* owner, int32 mode);

    // Moves 16384-byte chunks from the source (opened for reading) to the destination (opened for
    // writing) until a read gives nothing; after each write the progress hears the running total
    // and may stop the copy. True only when the copy reached the end of the source. Neither
    // stream is closed.
    static bool copyStreamData(VstFileStream* source, VstFileStream* destination, IVstCopyProgress* progress);

    // The process-wide file system: the built-in native one unless another is installed; null
    // puts the native one back.
    static IVstFileSystem* getGlobal();
    static void setGlobal(IVstFileSystem* fileSystem);
    static IVstFileSystem& getNative();
};
