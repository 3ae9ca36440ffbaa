#pragma once

#include <cstdint>

namespace plat {

// Fills 16 bytes with a fresh random (version 4) identifier; false when the system gives no
// random bytes.
bool generateUuid(std::uint8_t bytes[16]);

} // namespace plat
