#pragma once

#include <string>

namespace plat {

// Per-user folders beyond the application's base folders.
enum SpecialFolderKind : int {
    // The application's preferences folder: the base folder of kind 1 (PlatFolders.h).
    kPreferencesSpecialFolder = 1,
    // Data the application keeps for the user: $SAMPLER_APPLICATION_SUPPORT_DIR, else
    // $XDG_DATA_HOME, else ~/.local/share.
    kApplicationSupportFolder = 2,
    // The user's own folders: home, then the XDG user directories (the XDG_<NAME>_DIR
    // variable, else the entry of user-dirs.dirs in the configuration folder, else ~/<Name>).
    kUserFolder = 5,
    kMusicFolder = 6,
    kDocumentsFolder = 7,
    kMoviesFolder = 8,
    kPicturesFolder = 9
};

// Replaces the application-support folder (absolute paths only), so that tests never touch the
// user's own folders.
constexpr const char* kApplicationSupportFolderVariable = "SAMPLER_APPLICATION_SUPPORT_DIR";

// The folder's full path without a trailing '/' ("/" stays "/"), or the empty text when the kind
// is unknown or the folder cannot be found. With create, missing folders on the way are made
// (mode 0700, as user data folders are) and the empty text comes back when that fails.
std::string getSpecialFolder(int kind, bool create);

} // namespace plat
