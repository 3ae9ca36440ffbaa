/*
 * Pairs what each window takes with what its destructor gives back: one close for an owned stream,
 * one reference for a shared one.
 */
#include "framework/files/FFileArchiveSubStream.h"

#include "framework/files/FNFileSystem.h"

FFileArchiveSubStream::FFileArchiveSubStream(FStream* stream, int64 start, int64 length, int32 flags, bool ownsStream)
    : FStreamProxy(stream, start, length, flags), owning(ownsStream) {
    if (stream && !owning) stream->addRef();
}

// The copy never owns, so its destructor releases just the reference added here; clone() refuses
// owning windows beforehand.
FFileArchiveSubStream::FFileArchiveSubStream(const FFileArchiveSubStream& other) : FStreamProxy(other), owning(false) {
    if (FStream* stream = getStream()) stream->addRef();
}

FFileArchiveSubStream::~FFileArchiveSubStream() {
    FStream* stream = getStream();
    if (!stream) return;
    if (owning)
        FNFileSystem::getGlobal()->closeStream(stream);
    else
        stream->release();
}

CmObject* FFileArchiveSubStream::clone() const {
    return owning ? nullptr : new FFileArchiveSubStream(*this);
}
