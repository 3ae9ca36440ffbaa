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

const plat::ResourceHandle& UResource::getHandle() {
    if (named || handle) return handle;
    const char* code = getTypeCode(type);
    // Before the platform initialisation the program's own map is opened on demand.
    int32 file = resourceFile ? resourceFile : programResourceFile;
    if (file == 0) file = plat::openResourceMap(plat::resourcesFolder());
    if (!code || file <= 0) return handle;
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
    // A name that climbs out of the resources folder names nothing.
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    const std::string folder = bundleFolder.empty() ? plat::resourcesFolder() : bundleFolder;
    return folder.empty() ? std::string() : folder + "/" + name;
}

int64 UResource::getSize() {
    if (!named) return 0;
    if (size < 0) {
        std::error_code error;
        const std::string path = namedPath();
        const auto bytes = path.empty() ? std::uintmax_t(0) : std::filesystem::file_size(path, error);
        size = path.empty() || error ? 0 : int64(bytes);
    }
    return size;
}

FStream* UResource::openStream() {
    if (named) {
        const std::string path = namedPath();
        if (path.empty() || !std::filesystem::is_regular_file(path)) return nullptr;
        auto* file = new FNPath(path.c_str(), FPath::kFile);
        FStream* stream = FNFileSystem::getNative().openRead(file, FFileSystem::kModeRead, nullptr);
        file->release();
        return stream;
    }
    const plat::ResourceHandle& bytes = getHandle();
    if (!bytes) return nullptr;
    auto* stream = new FMemoryStream;
    stream->write(bytes->data(), int64(bytes->size()));
    stream->rewind();
    return stream;
}
