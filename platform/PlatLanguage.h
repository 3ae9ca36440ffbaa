#pragma once

#include <string>

namespace plat {

// The two-letter code of the language the user reads (the first of LC_ALL, LC_MESSAGES and
// LANG that is set, as "de_DE.UTF-8" gives "de"), in lower case; empty for the C and POSIX
// locales or when nothing is set.
std::string getUserLanguageCode();

} // namespace plat
