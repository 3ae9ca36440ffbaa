#pragma once

#include <string>

namespace plat {

// The file extension of a shared object on this platform.
constexpr const char* kLibraryExtension = ".so";

// Opens the shared object at a file path, binding all of it at once and keeping its symbols to
// itself. A path without '/' names a file in the current folder: the system's library search
// paths are never consulted. Null for a null or empty path or a file that does not load.
void* openLibrary(const char* path);

// The folder of a bundle's code inside its Contents folder.
constexpr const char* kBundleCodeFolder = "x86_64-linux";

// The string value of a key in an Info.plist; empty when the file or the key is missing.
std::string readInfoPlistString(const char* plistPath, const char* key);

// A bundle is a folder whose code lies in Contents/x86_64-linux: the file CFBundleExecutable of
// Contents/Info.plist names, else the one executable there, else <folder name less its
// extension>. Empty for a null or empty path; the file need not exist.
std::string getBundleExecutable(const char* bundlePath);
// A string of the bundle's Contents/Info.plist (CFBundleVersion, for one); empty when missing.
std::string getBundleInfoString(const char* bundlePath, const char* key);
// Opens a bundle's code as openLibrary does; null when it is not a folder or its code does not load.
void* openBundle(const char* bundlePath);

// The address of a symbol exported by the library or by the libraries it brought in with it;
// null when there is none.
void* findSymbol(void* library, const char* name);
// Only symbols that the library's own file defines.
void* findOwnSymbol(void* library, const char* name);

// Gives up one opening; the code is unmapped once nothing holds it. False for a null handle or
// when the system refuses.
bool closeLibrary(void* library);

// True when the shared object at the path (as openLibrary takes it) is mapped, without opening it.
bool isLibraryLoaded(const char* path);

// The absolute path of the file of the loaded module (program or shared object) that holds the
// address; false for an address outside every module or a module without a file name.
bool getModuleFile(const void* address, std::string& path);

} // namespace plat
