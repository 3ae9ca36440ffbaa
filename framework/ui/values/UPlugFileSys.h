#pragma once

#include "framework/files/FFileSystem.h"

#include <vector>

class IPlugFileAccess;

// A component's file access as a file system, read only: a skin the component supplies loads its
// resources through it. Every file is read whole into memory.
class UPlugFileSys : public FFileSystem {
    CM_DECLARE_CLASS(UPlugFileSys, FFileSystem)
public:
    // The largest file a component may hand over.
    static constexpr int32 kMaxFileSize = 256 * 1024 * 1024;

    // Holds one reference on the access; null refuses every open.
    explicit UPlugFileSys(IPlugFileAccess* access);
    // Shares the access; streams stay with the file system that opened them.
    UPlugFileSys(const UPlugFileSys& other);
    UPlugFileSys& operator=(const UPlugFileSys&) = delete;
    ~UPlugFileSys() override;
    CmObject* clone() const override { return new UPlugFileSys(*this); }

    // Reading only (modes 1 and 4); null for an empty or unreadable file.
    FStream* openRead(FPath* path, int32 mode, int32* error) override;
    // Only streams this file system opened.
    bool closeStream(FStream* stream) override;
    bool exists(FPath* path) override { return true; }
    int64 getSize(FPath* path) override;
    int64 getStreamSize(FStream* stream) override;

private:
    IPlugFileAccess* access;
    // The streams it opened and not yet closed: only their buffers are its own to free.
    std::vector<FStream*> opened;
};
