/*
 * Reads and raises the process's own soft resource limits, never touching the hard ones.
 */
#include "platform/PlatLimits.h"

#include <sys/resource.h>

namespace plat {

bool raiseOpenFileLimit(std::uint64_t count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < count) {
        rlimit raised = limit;
        // With a soft limit of 1024, a hard limit of 4096 and a count of 8192, the soft limit
        // becomes 4096 and stays there, though the answer is false.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= count ? rlim_t(count) : limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) != 0) return false;
        limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= count;
}

bool raiseStackLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return false;
    if (limit.rlim_cur == limit.rlim_max) return true;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_STACK, &limit) == 0;
}

std::uint64_t getOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    // No limit is reported as the largest value, keeping 0 for failure.
    return limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : std::uint64_t(limit.rlim_cur);
}

} // namespace plat
