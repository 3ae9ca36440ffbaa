#pragma once

#include <cstdint>

namespace plat {

// Bytes an unprivileged user may still write on the volume that holds the existing item at
// path (a UTF-8 POSIX path); false, out untouched, when the volume cannot be asked.
bool getVolumeFreeBytes(const char* path, std::uint64_t& out);

} // namespace plat
