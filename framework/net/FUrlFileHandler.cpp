/*
 * Serves "file" URLs by having the process-wide file system open the native path of the URL, and
 * keeps the resulting stream with its size until close or the next open.
 */
#include "framework/net/FUrlFileHandler.h"

#include "framework/files/FFileSystem.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FInitializer.h"
#include "framework/net/FUrl.h"

#include <atomic>

namespace {

std::atomic<bool> registered{false};

bool registerAtStartUp() {
    return FUrlFileHandler::registerProtocol();
}

FInitializer fileHandlerInitializer(registerAtStartUp, "FUrlFileHandler", nullptr);

} // namespace

bool FUrlFileHandler::registerProtocol() {
    // The exchange sets the flag and tells its old value in one atomic step, so of two threads
    // racing here just one adds the entry.
    if (registered.exchange(true)) return true;
    return FUrl::registerProtocol("file", 0, create);
}

FUrlHandler* FUrlFileHandler::create(FUrl* url) {
    return url ? new FUrlFileHandler(url) : nullptr;
}

bool FUrlFileHandler::open() {
    setStream(nullptr);
    contentLength = 0;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FNPath* path = url ? url->toNativePath() : nullptr;
    if (!fileSystem || !path) {
        releaseObject(path);
        return false;
    }
    FStream* opened = fileSystem->openRead(path, FFileSystem::kModeAny, nullptr);
    // The path served the open call alone; releasing it before the result is tested covers both
    // outcomes.
    path->release();
    if (!opened) return false;
    contentLength = fileSystem->getStreamSize(opened);
    setStream(opened);
    return true;
}

bool FUrlFileHandler::close() {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!stream || !fileSystem) return false;
    // closeStream releases the stream whatever it answers.
    FStream* closing = stream;
    // Cleared first, because the destructor would otherwise release the same reference again.
    stream = nullptr;
    return fileSystem->closeStream(closing);
}
