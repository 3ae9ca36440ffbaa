#include "platform/PlatLibrary.h"
#include "platform/PlatFolders.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// A path that the loader takes as a file, never as a name to search for.
std::string filePath(const char* path) {
    std::string file = path;
    if (file.find('/') == std::string::npos) file.insert(0, "./");
    return file;
}

// The loaded module that holds an address, or null.
link_map* moduleOf(const void* address, Dl_info& info) {
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
    return map;
}

} // namespace

void* openLibrary(const char* path) {
    if (!path || !path[0]) return nullptr;
    return dlopen(filePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string readInfoPlistString(const char* plistPath, const char* key) {
    if (!plistPath || !key || !isFileToRead(plistPath)) return std::string();
    std::ifstream in(plistPath);
    if (!in) return std::string();
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::size_t at = all.find("<key>" + std::string(key) + "</key>");
    if (at == std::string::npos) return std::string();
    const std::size_t open = all.find("<string>", at);
    const std::size_t close = open == std::string::npos ? open : all.find("</string>", open);
    if (close == std::string::npos) return std::string();
    return all.substr(open + 8, close - open - 8);
}

namespace {

// The CFBundleExecutable string of an Info.plist; empty when there is none.
std::string plistExecutable(const std::string& plist) {
    std::string name = readInfoPlistString(plist.c_str(), "CFBundleExecutable");
    // A name, never a path out of the folder.
    return name.find('/') == std::string::npos && name != "." && name != ".." ? name : std::string();
}

// The one executable regular file of a folder; empty when there is none or more than one.
std::string onlyExecutable(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::string();
    std::string found;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        const std::string path = folder + "/" + name;
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0) {
            found = name;
            ++count;
        }
    }
    closedir(dir);
    return count == 1 ? found : std::string();
}

} // namespace

std::string getBundleExecutable(const char* bundlePath) {
    if (!bundlePath || !bundlePath[0]) return std::string();
    std::string folder = bundlePath;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string contents = folder + (folder.back() == '/' ? "" : "/") + "Contents";
    const std::string code = contents + "/" + kBundleCodeFolder;
    std::string name = plistExecutable(contents + "/Info.plist");
    if (name.empty()) name = onlyExecutable(code);
    if (name.empty()) {
        size_t slash = folder.rfind('/');
        name = slash == std::string::npos ? folder : folder.substr(slash + 1);
        // A leading dot starts a hidden name, not an extension.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
    }
    return code + "/" + name;
}

std::string getBundleInfoString(const char* bundlePath, const char* key) {
    if (!bundlePath || !bundlePath[0] || !key) return std::string();
    return readInfoPlistString((std::string(bundlePath) + "/Contents/Info.plist").c_str(), key);
}

void* openBundle(const char* bundlePath) {
    struct stat status {};
    if (!bundlePath || !bundlePath[0] || stat(bundlePath, &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
    return openLibrary(getBundleExecutable(bundlePath).c_str());
}

void* findSymbol(void* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void* findOwnSymbol(void* library, const char* name) {
    void* symbol = findSymbol(library, name);
    link_map* own = nullptr;
    if (!symbol || dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
    Dl_info info{};
    return moduleOf(symbol, info) == own ? symbol : nullptr;
}

bool closeLibrary(void* library) {
    return library && dlclose(library) == 0;
}

bool isLibraryLoaded(const char* path) {
    if (!path || !path[0]) return false;
    void* library = dlopen(filePath(path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // The look-up counts as an opening of its own.
    if (library) dlclose(library);
    return library != nullptr;
}

bool getModuleFile(const void* address, std::string& path) {
    Dl_info info{};
    link_map* map = moduleOf(address, info);
    if (!map) return false;
    // The program itself has no name of its own in the loader's list; dladdr reports how it was
    // started, which may be a relative or a bare name.
    if (map->l_name && !map->l_name[0]) {
        char buffer[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0) {
            buffer[n] = 0;
            path = buffer;
            return true;
        }
    }
    if (!info.dli_fname || !info.dli_fname[0]) return false;
    if (info.dli_fname[0] == '/') {
        path = info.dli_fname;
        return true;
    }
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return false;
    path = resolved;
    return true;
}

} // namespace plat
