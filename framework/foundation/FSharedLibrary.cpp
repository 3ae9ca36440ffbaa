#include "framework/foundation/FSharedLibrary.h"

#include "framework/foundation/FTypesString.h"
#include "platform/PlatLibrary.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kBundleExtension = ".bundle";

// The parts joined into out, when they fit the loader's path size with a terminator.
bool joinPath(std::string& out, std::initializer_list<std::string_view> parts) {
    size_t size = 1;
    for (std::string_view part : parts)
        size += part.size();
    if (size > size_t(FSharedLibrary::kMaxPathSize)) return false;
    out.clear();
    for (std::string_view part : parts)
        out.append(part);
    return true;
}

} // namespace

FSharedLibrary::FSharedLibrary(const char* path, bool addExtension) {
    if (!path) return;
    std::string_view given(path);
    std::string buffer;
    if (joinPath(buffer, {given, addExtension ? kBundleExtension : std::string_view()})) {
        handle = plat::openBundle(buffer.c_str());
        isBundle = handle != nullptr;
    }
    if (!handle) {
        std::string_view extension = addExtension ? std::string_view(plat::kLibraryExtension) : std::string_view();
        FTypes::String module;
        if (!given.starts_with('/') && getModulePath(module)) {
            std::string_view modulePath(module.str());
            size_t slash = modulePath.rfind('/');
            if (slash != std::string_view::npos &&
                joinPath(buffer, {modulePath.substr(0, slash + 1), given, extension}))
                handle = plat::openLibrary(buffer.c_str());
        }
        if (!handle && joinPath(buffer, {given, extension})) handle = plat::openLibrary(buffer.c_str());
    }
    loaded = handle != nullptr;
}

void* FSharedLibrary::getFunction(const char* name) {
    if (!loaded || !handle || !name) return nullptr;
    if (isBundle) return plat::findSymbol(handle, name);
    void* symbol = plat::findOwnSymbol(handle, name);
    if (symbol && !firstSymbol) firstSymbol = symbol;
    return symbol;
}

void FSharedLibrary::unload() {
    if (loaded && isBundle) plat::closeLibrary(handle);
    handle = nullptr;
}

bool FSharedLibrary::getModulePath(FTypes::String& path) {
    std::string file;
    if (!plat::getModuleFile(reinterpret_cast<const void*>(&FSharedLibrary::getModulePath), file)) return false;
    path.assign(file.c_str());
    return true;
}
