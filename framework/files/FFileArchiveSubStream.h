#pragma once

#include "framework/files/FStreamProxy.h"

// A window on an archive file that reads one entry. It keeps the stream it reads alive: either a
// stream of its own on the archive file, which it closes through the native file system when it
// goes, or the archive's shared stream, on which it holds a reference, so that a window left open
// after the archive was closed reads nothing instead of a stream that is gone.
class FFileArchiveSubStream : public FStreamProxy {
    CM_DECLARE_CLASS(FFileArchiveSubStream, FStreamProxy)
public:
    // ownsStream: the window takes over the caller's stream and closes it; otherwise it adds a
    // reference of its own.
    FFileArchiveSubStream(FStream* stream, int64 start, int64 length, int32 flags, bool ownsStream);
    FFileArchiveSubStream& operator=(const FFileArchiveSubStream&) = delete;
    ~FFileArchiveSubStream() override;

    // A window on the shared stream is copied with a reference of its own; an open file of its
    // own cannot be shared, so such a window has no copy.
    CmObject* clone() const override;

    bool ownsStream() const { return owning; }

private:
    FFileArchiveSubStream(const FFileArchiveSubStream& other);

    bool owning;
};
