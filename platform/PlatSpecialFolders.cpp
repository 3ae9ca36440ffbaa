#include "platform/PlatSpecialFolders.h"

#include "platform/PlatFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string absoluteVariable(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/') return std::string();
    return withoutTrailingSlashes(value);
}

std::string homeFolder() {
    std::string home = absoluteVariable("HOME");
    if (!home.empty()) return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return withoutTrailingSlashes(found->pw_dir);
    return std::string();
}

std::string applicationSupportFolder() {
    std::string folder = absoluteVariable(kApplicationSupportFolderVariable);
    if (!folder.empty()) return folder;
    folder = absoluteVariable("XDG_DATA_HOME");
    if (!folder.empty()) return folder;
    const std::string home = homeFolder();
    if (home.empty()) return std::string();
    return (home == "/" ? std::string() : home) + "/.local/share";
}

// Makes every missing folder of an absolute path.
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return folderExists(path.c_str());
}

} // namespace

std::string getSpecialFolder(int kind, bool create) {
    std::string folder;
    if (kind == kPreferencesSpecialFolder)
        folder = getBaseFolder(kPreferencesFolder);
    else if (kind == kApplicationSupportFolder)
        folder = applicationSupportFolder();
    if (folder.empty()) return folder;
    if (create && !makeFolders(folder)) return std::string();
    return folder;
}

} // namespace plat
