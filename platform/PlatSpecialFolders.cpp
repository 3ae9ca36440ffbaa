/*
 * Finds the per-user folder for a kind by trying sources in order of precedence, and makes it on
 * request. Environment variables win over the user's user-dirs.dirs entry, which wins over a
 * default name below the home folder. An empty string means "not found" at each stage, so a lookup
 * simply falls through to the next source. Nothing is cached, so each call reads the environment
 * and, where needed, the file again.
 */
#include "platform/PlatSpecialFolders.h"

#include "platform/PlatFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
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
    // A home of "/" is dropped before joining, which gives "/.local/share" instead of a path with
    // two leading slashes.
    return (home == "/" ? std::string() : home) + "/.local/share";
}

// Makes every missing folder of an absolute path.
bool makeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash. "/a/b" makes "/a" first and then, with no
    // slash left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        // A name that already exists is accepted here even if it is not a folder; the check after
        // the loop catches that case for the last part.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return folderExists(path.c_str());
}

// Ties a kind to its key, which serves both as the environment variable and as the name in
// user-dirs.dirs, and to the default name below home.
struct UserDirectory {
    int kind;
    const char* key;
    const char* fallback;
};
constexpr UserDirectory kUserDirectories[] = {{kMusicFolder, "XDG_MUSIC_DIR", "Music"},
                                              {kDocumentsFolder, "XDG_DOCUMENTS_DIR", "Documents"},
                                              {kMoviesFolder, "XDG_VIDEOS_DIR", "Videos"},
                                              {kPicturesFolder, "XDG_PICTURES_DIR", "Pictures"}};

// The entry of user-dirs.dirs: KEY="$HOME/Name" or KEY="/absolute"; empty when missing.
std::string userDirsEntry(const char* key, const std::string& home) {
    std::string config = absoluteVariable("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (config.empty()) return {};
    const std::string dirs = config + "/user-dirs.dirs";
    if (!isFileToRead(dirs.c_str())) return {};
    std::ifstream file(dirs);
    std::string line;
    const std::string prefix = std::string(key) + "=\"";
    while (std::getline(file, line)) {
        // The key must stand at the very start of the line, so commented-out entries do not match.
        // The first match decides: if its value is unusable the result is empty and later lines
        // are not read.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        const size_t quote = value.find('"');
        if (quote == std::string::npos) return {};
        value.resize(quote);
        // With home "/home/u", "$HOME/Music" becomes "/home/u/Music". A value that is still not
        // absolute after this counts as missing.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        return value.empty() || value[0] != '/' ? std::string() : withoutTrailingSlashes(value);
    }
    return {};
}

std::string userFolder(int kind) {
    const std::string home = homeFolder();
    if (kind == kUserFolder) return home;
    for (const UserDirectory& entry : kUserDirectories) {
        if (entry.kind != kind) continue;
        std::string folder = absoluteVariable(entry.key);
        if (folder.empty()) folder = userDirsEntry(entry.key, home);
        if (folder.empty() && !home.empty()) folder = home + "/" + entry.fallback;
        return folder;
    }
    return {};
}

} // namespace

// The user's folders are recognised by the range of their numbers, so those kinds must stay
// consecutive. A number inside it that has no table entry gives the empty text, like an unknown
// kind.
std::string getSpecialFolder(int kind, bool create) {
    std::string folder;
    if (kind == kPreferencesSpecialFolder)
        folder = getBaseFolder(kPreferencesFolder);
    else if (kind == kApplicationSupportFolder)
        folder = applicationSupportFolder();
    else if (kind >= kUserFolder && kind <= kPicturesFolder)
        folder = userFolder(kind);
    if (folder.empty()) return folder;
    if (create && !makeFolders(folder)) return std::string();
    return folder;
}

} // namespace plat
