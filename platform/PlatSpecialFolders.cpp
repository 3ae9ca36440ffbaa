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
