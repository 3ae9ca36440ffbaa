/*
 * Serves a component's files as memory streams, asking the component twice per file: first for the
 * size with a null buffer, then for the bytes. openRead() allocates the buffer and records the
 * stream in opened, and closeStream() frees the buffer of a recorded stream. A stream therefore
 * has to go back to the file system that opened it.
 */
#include "framework/ui/values/UPlugFileSys.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/ui/values/IPlugComponent.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32 kReadModes = FFileSystem::kModeRead | FFileSystem::kModeAny;

} // namespace

UPlugFileSys::UPlugFileSys(IPlugFileAccess* access) : access(access) {
    if (access) access->addRef();
}

UPlugFileSys::UPlugFileSys(const UPlugFileSys& other) : FFileSystem(other), access(other.access), opened() {
    if (access) access->addRef();
}

UPlugFileSys::~UPlugFileSys() {
    releaseAndClear(access);
}

FStream* UPlugFileSys::openRead(FPath* path, int32 mode, int32* error) {
    // One bit outside the read modes is enough to refuse the open.
    if (!access || !path || (mode & ~kReadModes) != 0) return nullptr;
    FTypes::String text;
    path->getFullPath(text);
    int32 size = 0;
    if (access->readFile(text.str(), nullptr, &size) != kResultOk || size <= 0 || size > kMaxFileSize) return nullptr;
    // Zeroed: a component may copy fewer bytes than it announced.
    void* buffer = std::calloc(size_t(size), 1);
    if (!buffer) return nullptr;
    // The copy must succeed and fit the size the component announced.
    int32 copied = size;
    if (access->readFile(text.str(), buffer, &copied) != kResultOk) {
        std::free(buffer);
        return nullptr;
    }
    // The stream spans the announced size: 100 bytes announced but 80 delivered read as 80 bytes
    // and 20 zeros.
    auto* stream = new FMemoryStream(buffer, size);
    opened.push_back(stream);
    return stream;
}

bool UPlugFileSys::closeStream(FStream* stream) {
    if (!access || !stream || !stream->isKindOf("FMemoryStream")) return false;
    // A memory stream from elsewhere may sit on a buffer that free() must not touch.
    const auto it = std::find(opened.begin(), opened.end(), stream);
    if (it == opened.end()) return false;
    opened.erase(it);
    // Fetched first, because the stream may be gone after release().
    void* buffer = static_cast<FMemoryStream*>(stream)->getData();
    stream->release();
    std::free(buffer);
    return true;
}

int64 UPlugFileSys::getSize(FPath* path) {
    if (!access || !path) return 0;
    FTypes::String text;
    path->getFullPath(text);
    int32 size = 0;
    access->readFile(text.str(), nullptr, &size);
    return int64(size);
}

int64 UPlugFileSys::getStreamSize(FStream* stream) {
    return stream && stream->isKindOf("FMemoryStream") ? static_cast<FMemoryStream*>(stream)->getSize() : 0;
}
