/*
 * Keeps the stream's reference count right while handlers are copied, destroyed or given another
 * stream: each handler holds one reference to the stream it points at.
 */
#include "framework/net/FUrlHandler.h"

#include "framework/files/FStream.h"

FUrlHandler::FUrlHandler(const FUrlHandler& other) : CmObject(other), url(other.url), stream(other.stream) {
    if (stream) stream->addRef();
}

FUrlHandler::~FUrlHandler() {
    releaseObject(stream);
}

void FUrlHandler::setStream(FStream* newStream) {
    if (newStream == stream) {
        // The caller's reference is one too many.
        releaseObject(newStream);
        return;
    }
    releaseObject(stream);
    stream = newStream;
}
