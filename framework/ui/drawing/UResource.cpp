/*
 * Turns a resource reference into a handle, a path, a size or a stream, by one of two routes. A
 * numbered resource goes through lookupFile() and getHandle(), which loads it once and keeps the
 * handle until release(). A named one never gets a handle: namedPath() builds its path and
 * getPath() hands it out only for an existing regular file. getSize() and openStream() choose the
 * route by the named flag.
 */
#include "framework/ui/drawing/UResource.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"

#include <filesystem>

int32 UResource::programResourceFile = 0;

UResource::UResource(int32 resourceType, int32 resourceId, int32 file)
    : type(resourceType), id(resourceId), resourceFile(file) {}

UResource::UResource(int32 resourceType, const char* resourceName, const char* bundle)
    : type(resourceType), named(true), name(resourceName ? resourceName : ""), bundleFolder(bundle ? bundle : "") {}

// The handle is left out, so the copy loads its own when asked, but a size already known is
// carried over.
UResource::UResource(const UResource& other)
    : type(other.type), id(other.id), resourceFile(other.resourceFile), named(other.named), name(other.name),
      bundleFolder(other.bundleFolder), knownSize(other.knownSize) {}

const char* UResource::getTypeCode(int32 resourceType) {
    switch (resourceType) {
    case kPicture:
        return "PICT";
    case kCursor:
        return "CURS";
    case kData:
        return "DATA";
    case kText:
        return "TEXT";
    default:
        return nullptr;
    }
}

int32 UResource::lookupFile() const {
    // Before the platform initialisation the program's own map is opened on demand.
    int32 file = resourceFile ? resourceFile : programResourceFile;
    if (file == 0) file = plat::openResourceMap(plat::resourcesFolder());
    return file > 0 ? file : 0;
}

const plat::ResourceHandle& UResource::getHandle() {
    if (named || handle) return handle;
    const char* code = getTypeCode(type);
    const int32 file = lookupFile();
    if (!code || file == 0) return handle;
    // The lookup works on the current resource file, which other code may rely on, so it is saved
    // and put back.
    const int16 saved = plat::currentResourceFile();
    plat::useResourceFile(int16(file));
    handle = plat::get1Resource(code, id);
    plat::useResourceFile(saved);
    return handle;
}

void UResource::release() {
    if (!named) plat::releaseResource(handle);
}

std::string UResource::namedPath() const {
    // Names come from skins: one that climbs out of the resources folder names nothing.
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute()) return {};
    // The test goes by whole path parts: a/../b is refused even though it would stay inside the
    // folder, while a..b passes.
    for (const auto& part : relative)
        if (part == "..") return {};
    const std::string folder = bundleFolder.empty() ? plat::resourcesFolder() : bundleFolder;
    return folder.empty() ? std::string() : folder + "/" + name;
}

FNPath* UResource::getPath() const {
    if (!named) return nullptr;
    const std::string path = namedPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return nullptr;
    return new FNPath(path.c_str(), FPath::kFile);
}

int64 UResource::getSize() {
    // A size of 0 does not count as known, so an empty or missing resource is looked up again at
    // each call.
    if (knownSize > 0) return knownSize;
    if (named) {
        if (FNPath* path = getPath()) {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(namedPath(), error);
            knownSize = error ? 0 : int64(uint32(bytes));
            path->release();
        }
        return knownSize;
    }
    // Measuring a numbered resource has to load it. It is released only if this call loaded it, so
    // a handle obtained earlier stays loaded.
    const bool wasLoaded = handle != nullptr;
    const plat::ResourceHandle& bytes = getHandle();
    knownSize = bytes ? int64(bytes->size()) : 0;
    if (!wasLoaded) release();
    return knownSize;
}

FStream* UResource::openStream() {
    if (named) {
        FNPath* path = getPath();
        if (!path) return nullptr;
        FStream* stream = FNFileSystem::getNative().openRead(path, FFileSystem::kModeRead, nullptr);
        path->release();
        return stream;
    }
    const plat::ResourceHandle& bytes = getHandle();
    if (!bytes) return nullptr;
    if (knownSize <= 0) knownSize = int64(bytes->size());
    if (knownSize <= 0) return nullptr;
    // The stream keeps its own copy: the handle may be released while the stream lives.
    auto* stream = new FMemoryStream;
    stream->write(bytes->data(), knownSize);
    // Writing leaves the position at the end; the reader must start at the first byte.
    stream->rewind();
    return stream;
}
