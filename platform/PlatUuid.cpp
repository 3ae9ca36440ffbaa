/*
 * Draws 16 bytes from getrandom, resuming after signals and short reads, and fills the caller's
 * array only on success.
 */
#include "platform/PlatUuid.h"

#include <cerrno>
#include <sys/random.h>

namespace plat {

bool generateUuid(std::uint8_t bytes[16]) {
    std::uint8_t buffer[16];
    size_t got = 0;
    while (got < sizeof buffer) {
        ssize_t n = getrandom(buffer + got, sizeof buffer - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        got += size_t(n);
    }
    // Only the marker bits change: 0xFF becomes 0x4F in byte 6 and 0xBF in byte 8.
    buffer[6] = std::uint8_t((buffer[6] & 0x0F) | 0x40);
    buffer[8] = std::uint8_t((buffer[8] & 0x3F) | 0x80);
    for (int i = 0; i < 16; i++)
        bytes[i] = buffer[i];
    return true;
}

} // namespace plat
