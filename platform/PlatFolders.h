#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// The application's base folders, numbered as native paths number them.
enum BaseFolderKind : int {
    kPreferencesFolder = 1, // $XDG_CONFIG_HOME/<application name>, else ~/.config/<application name>
    kTemporaryFolder = 2,   // $TMPDIR, else /tmp
    kContentsFolder = 3,    // the Contents folder of the bundle directory the running module lies in
    kFourthFolder = 4       // nothing sets it: never available
};

// Environment variables that replace a base folder (absolute paths only), so that tests and
// sandboxed runs never touch the user's own folders.
constexpr const char* kPreferencesFolderVariable = "SAMPLER_PREFERENCES_DIR";
constexpr const char* kTemporaryFolderVariable = "SAMPLER_TEMP_DIR";
constexpr const char* kContentsFolderVariable = "SAMPLER_CONTENTS_DIR";

// The process-wide application name that names the preferences folder; "Uninitialized" until the
// application sets it. Names that are empty, "." or ".." or that hold a '/' are refused (false,
// the name stays).
bool setApplicationName(const char* name);
std::string getApplicationName();

// A path without trailing '/' ("/" stays "/").
std::string withoutTrailingSlashes(std::string path);
// An environment value that names an absolute path, without trailing '/'; else the empty text.
std::string absoluteVariable(const char* variable);
// The user's home folder: $HOME when absolute, else the password database; empty when unknown.
std::string homeFolder();

// The full path of a base folder without a trailing '/' ("/" stays "/"), or the empty text when
// the kind is unknown or the folder cannot be found. The folder need not exist.
std::string getBaseFolder(int kind);

// The Contents folder for a module file: the nearest folder named "Contents" above it (a bundle
// directory holds Contents/<platform>/<module>), else the module's own folder; empty for a
// relative path.
std::string findContentsFolder(const std::string& modulePath);

// The file of the module (program or shared object) this layer is linked into; empty when the
// system cannot tell.
std::string getModulePath();

// Item queries on UTF-8 paths. Null paths answer false.
// The item can be opened for reading (asked without waiting: a FIFO answers at once).
bool itemExists(const char* path);
// Whether the file at the path is one to read: a regular file. Something else standing there (a
// FIFO, a device, a socket) is skipped with a message on stderr naming it; nothing is opened, so
// nothing waits. False for a missing item or a folder, without a message.
bool isFileToRead(const char* path);
// The file at the path opened for reading ("rb") without waiting for a FIFO's writer; null for
// a missing item, a folder, or anything but a regular file (the last with the message above).
std::FILE* openFileToRead(const char* path);
// The item is a folder (links followed).
bool folderExists(const char* path);
// The item itself is a symbolic link (not followed).
bool isSymbolicLink(const char* path);
// Makes one folder (permissions 0777 less the umask): 0, or the system error number.
int makeFolder(const char* path);
// The names of a folder's entries without "." and "..", in the system's order; false when the
// folder cannot be read.
bool listFolder(const char* path, std::vector<std::string>& names);

// Up to size bytes from the start of a file: the count read, -1 when it cannot be read or is no
// plain file (a folder, a FIFO, a device), which is never waited for.
std::int64_t readFileStart(const char* path, void* buffer, std::size_t size);

// What the system tells about an item beyond its kind. There are no packages, type codes or
// creator codes on this platform: hasTypeCode is false and both codes 0.
struct ItemInfo {
    bool isFolder = false;
    bool isPackage = false;
    bool isInvisible = false; // the name begins with '.'
    bool hasTypeCode = false;
    std::uint32_t typeCode = 0;
    std::uint32_t creatorCode = 0;
};
// False when the item does not exist.
bool getItemInfo(const char* path, ItemInfo& info);
// What getItemInfo tells of an item a folder listing has just found by its name, without asking
// the disk again.
ItemInfo listedItemInfo(const char* name, bool isFolder);

// Type and creator codes have nowhere to live here: reading gives 0 for both and writing keeps
// nothing; both succeed for an existing item and fail for a missing one.
bool getTypeAndCreator(const char* path, std::uint32_t& type, std::uint32_t& creator);
bool setTypeAndCreator(const char* path, std::uint32_t type, std::uint32_t creator);
// Files have no resource fork here: always 0.
std::int64_t getResourceForkSize(const char* path);

// Content-modification and creation times in seconds since 1970 (UTC). The creation time is the
// file system's birth time where it keeps one, else the modification time. False for a missing
// item.
struct ItemTimes {
    std::int64_t modified = 0;
    std::int64_t created = 0;
};
bool getItemTimes(const char* path, ItemTimes& times);

// Aliases are symbolic links. When the path is one, target becomes the absolute path of what the
// chain of links leads to and the answer is true; otherwise (no link, a broken link, a loop)
// false with target unchanged.
bool resolveAlias(const char* path, std::string& target);

// A file URL ("file:///a/b%20c"; a folder gets a trailing '/') for an absolute path; empty for a
// relative one.
std::string makeFileUrl(const char* path, bool isFolder);
// The path of a "file://" URL with an empty or "localhost" host, percent escapes decoded; false
// for other URLs, bad escapes or an escaped zero byte.
bool fileUrlToPath(const char* url, std::string& path);

} // namespace plat
