#pragma once

#include <cstdint>

namespace plat {

// The tick clock: milliseconds since the process first asked, advancing in steps of 1/60 s. It is
// 32 bits wide and wraps after about 49.7 days, so callers compare differences in unsigned
// arithmetic.
uint32_t tickMilliseconds();

// Tests set the clock: from then on tickMilliseconds answers exactly the value set, until the
// fake clock is cleared.
void setFakeTickMilliseconds(uint32_t milliseconds);
void advanceFakeTickMilliseconds(uint32_t milliseconds);
void clearFakeClock();

} // namespace plat
