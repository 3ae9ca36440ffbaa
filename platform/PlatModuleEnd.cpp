#include "platform/PlatModuleEnd.h"

#include <mutex>

namespace plat {

namespace {

struct Release {
    void (*release)(void*);
    void* context;
};

// Fixed room, so that the list itself is nothing the module's end has to free.
constexpr int kMostReleases = 128;
std::mutex releasesLock;
Release releases[kMostReleases];
int releaseCount = 0;

} // namespace

void atModuleEnd(void (*release)(void*), void* context) {
    std::lock_guard<std::mutex> guard(releasesLock);
    if (release && releaseCount < kMostReleases) releases[releaseCount++] = {release, context};
}

void runModuleEnd() {
    for (;;) {
        Release next{};
        {
            std::lock_guard<std::mutex> guard(releasesLock);
            if (releaseCount == 0) return;
            next = releases[--releaseCount];
        }
        next.release(next.context);
    }
}

} // namespace plat
