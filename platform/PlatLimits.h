#pragma once

#include <cstdint>

namespace plat {

// Raises the process's soft limit of open files to at least the count, within its hard limit; a
// limit already as high stays. Whether the soft limit now reaches the count (failures change
// nothing).
bool raiseOpenFileLimit(std::uint64_t count);
// Raises the soft stack limit to the hard limit; whether it is there now.
bool raiseStackLimit();
// The soft limit of open files; 0 when unknown.
std::uint64_t getOpenFileLimit();

} // namespace plat
