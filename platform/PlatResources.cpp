/*
 * Reads numbered resources as whole files into shared, read-only byte vectors. openResourceMap
 * turns a folder into a reference, useResourceFile makes it current, and get1Resource searches
 * only the folder behind it. Opening a map does not select it. The folder list and the current
 * reference are shared by the whole process and have no lock, so calls must not overlap between
 * threads.
 */
#include "platform/PlatResources.h"
#include "platform/PlatFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

struct ResourceMaps {
    std::vector<std::string> folders; // reference n is folders[n - 1]
    std::int16_t current = 0;
};

ResourceMaps& maps() {
    static ResourceMaps state;
    return state;
}

} // namespace

std::string resourcesFolder() {
    if (const char* folder = std::getenv("SAMPLER_RESOURCES_DIR"); folder && *folder) return folder;
#ifdef SAMPLER_BUILD_RESOURCES_DIR
    return SAMPLER_BUILD_RESOURCES_DIR;
#else
    return {};
#endif
}

std::int16_t openResourceMap(const std::string& folder) {
    std::error_code error;
    // The error_code overload turns a failed check into false instead of an exception.
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::path(folder) / "rsrc", error)) return -1;
    ResourceMaps& state = maps();
    for (std::size_t i = 0; i < state.folders.size(); i++)
        if (state.folders[i] == folder) return std::int16_t(i + 1);
    // 32767 is the largest reference an int16 can hold. Folders are not removed, so a reference
    // stays valid once given.
    if (state.folders.size() >= 32767) return -1;
    state.folders.push_back(folder);
    return std::int16_t(state.folders.size());
}

std::int16_t currentResourceFile() {
    return maps().current;
}

void useResourceFile(std::int16_t reference) {
    // Stored unchecked; an unknown reference shows up later as an empty folder and a null
    // resource.
    maps().current = reference;
}

std::string resourceMapFolder(std::int16_t reference) {
    const ResourceMaps& state = maps();
    if (reference < 1 || std::size_t(reference) > state.folders.size()) return {};
    return state.folders[std::size_t(reference - 1)];
}

ResourceHandle get1Resource(const char* type, std::int32_t id) {
    const std::string folder = resourceMapFolder(currentResourceFile());
    // A separator or dot name would lead the path out of the type's own folder.
    if (folder.empty() || !type || !*type || std::string(type).find('/') != std::string::npos ||
        std::string(type) == "." || std::string(type) == "..")
        return nullptr;
    const std::string path = folder + "/rsrc/" + type + "/" + std::to_string(id);
    if (!isFileToRead(path.c_str())) return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    // An empty file gives a handle to an empty vector, distinct from the null of a missing one.
    return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(file),
                                                             std::istreambuf_iterator<char>());
}

void releaseResource(ResourceHandle& handle) {
    handle.reset();
}

} // namespace plat
