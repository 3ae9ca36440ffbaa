#pragma once

#include <string>

namespace plat {

// The two-letter code of the language the user reads (the first of LC_ALL, LC_MESSAGES and
// LANG that is set, as "de_DE.UTF-8" gives "de"), in lower case; empty for the C and POSIX
// locales or when nothing is set.
std::string getUserLanguageCode();

} // namespace plat

#include <vector>

namespace plat {

// The user's languages in order of preference, as English names ("German", "Brazilian
// Portuguese"): the entries of LANGUAGE (colon-separated), then the first of LC_ALL, LC_MESSAGES
// and LANG that is set. Unknown languages and duplicates are left out.
std::vector<std::string> getUserLanguageNames();
// The localisations of the program's bundle: the names of its Resources/<Name>.lproj folders.
std::vector<std::string> getBundleLocalizations();
// The available localisations the user reads, best match first (case-insensitive names).
std::vector<std::string> getPreferredLocalizations(const std::vector<std::string>& available);
// The program's 8-bit texts are Japanese when the user's locale is ja_*.
bool usesJapaneseTextEncoding();
// From LC_ALL, LC_MEASUREMENT or LANG: 0 U.S. units (territories US, LR, MM), 1 metric, -1 unknown
// (nothing set, C or POSIX).
int getMeasurementSystem();

} // namespace plat
