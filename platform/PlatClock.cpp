#include "platform/PlatClock.h"

#include <atomic>
#include <ctime>

namespace plat {

namespace {

std::atomic<bool> fakeClock{false};
std::atomic<uint32_t> fakeMilliseconds{0};

uint64_t monotonicTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 60 + uint64_t(now.tv_nsec) * 60 / 1000000000;
}

} // namespace

uint32_t tickMilliseconds() {
    if (fakeClock.load(std::memory_order_acquire)) return fakeMilliseconds.load(std::memory_order_relaxed);
    static const uint64_t start = monotonicTicks();
    return uint32_t((monotonicTicks() - start) * 1000 / 60);
}

void setFakeTickMilliseconds(uint32_t milliseconds) {
    fakeMilliseconds.store(milliseconds, std::memory_order_relaxed);
    fakeClock.store(true, std::memory_order_release);
}

void advanceFakeTickMilliseconds(uint32_t milliseconds) {
    fakeMilliseconds.fetch_add(milliseconds, std::memory_order_relaxed);
}

void clearFakeClock() {
    fakeClock.store(false, std::memory_order_release);
}

} // namespace plat
