#pragma once
// The system libraries the platform layer opens at their first call. Where a caller can fail
// softly (no database, no ALSA device, no display), it asks for its library first; any other first
// call opens the library itself and ends the process when the library cannot be opened.

namespace plat {

// The graphics, audio and database libraries, by soname.
inline constexpr const char* kCairoLibrary = "libcairo.so.2";
inline constexpr const char* kAlsaLibrary = "libasound.so.2";
inline constexpr const char* kX11Library = "libX11.so.6";
inline constexpr const char* kXextLibrary = "libXext.so.6";
inline constexpr const char* kSqliteLibrary = "libsqlite3.so.0";

// Opens the library and binds all of its listed calls; false when it or one of them is missing.
bool loadLazyLibrary(const char* soname);
bool isLazyLibraryLoaded(const char* soname);

} // namespace plat
