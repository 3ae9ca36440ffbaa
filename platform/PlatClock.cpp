/*
 * Supplies the time and waits of the user interface from a real clock built on steady time and
 * poll, or from whichever clock is installed in an atomic pointer. The tick functions look that
 * pointer up on each call, so a swap takes effect at the next reading.
 */
#include "platform/PlatClock.h"

#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point processStart = SteadyClock::now();

// Waits with poll on the given descriptor and an event descriptor that wake signals.
class RealClock : public Clock {
public:
    RealClock() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~RealClock() override {
        if (wakeFd >= 0) close(wakeFd);
    }

    std::int64_t now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - processStart).count();
    }

    bool waitUntil(std::int64_t deadline, int fd) override {
        const std::int64_t remaining = deadline - now();
        if (remaining <= 0) return false;
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
        // The cap keeps huge deadlines such as kForever within poll's int timeout, so a false
        // result can come before the deadline.
        const int timeout = remaining > 60000 ? 60000 : int(remaining);
        if (poll(fds, fd >= 0 ? 2 : 1, timeout) <= 0) return false;
        if (fds[0].revents & POLLIN) {
            eventfd_t value;
            // Reading resets the counter, so several wakes end one wait; left unread, it would end
            // every later wait at once.
            eventfd_read(wakeFd, &value);
        }
        return fd >= 0 && (fds[1].revents & POLLIN);
    }

    void wake() override {
        if (wakeFd >= 0) eventfd_write(wakeFd, 1);
    }

    bool stepsInTicks() const override { return true; }

private:
    int wakeFd;
};

RealClock& realClock() {
    static RealClock instance;
    return instance;
}

std::atomic<Clock*> installed{nullptr};

} // namespace

Clock& currentClock() {
    Clock* fake = installed.load(std::memory_order_acquire);
    return fake ? *fake : realClock();
}

void setClock(Clock* replacement) {
    installed.store(replacement, std::memory_order_release);
}

std::uint32_t tickCount() {
    return std::uint32_t(currentClock().now() * 60 / 1000);
}

std::uint32_t tickMilliseconds() {
    Clock& source = currentClock();
    const std::int64_t now = source.now();
    // Integer division drops the part tick: 40 ms gives 2 ticks, which read back as 33 ms.
    return std::uint32_t(source.stepsInTicks() ? now * 60 / 1000 * 1000 / 60 : now);
}

namespace {
FakeClock& tickFake() {
    static FakeClock fake;
    return fake;
}
} // namespace

void setFakeTickMilliseconds(std::uint32_t milliseconds) {
    // The time is set before the clock is installed, so readers don't meet the previous value.
    tickFake().set(milliseconds);
    setClock(&tickFake());
}

void advanceFakeTickMilliseconds(std::uint32_t milliseconds) {
    tickFake().advance(milliseconds);
}

void clearFakeClock() {
    setClock(nullptr);
}

bool FakeClock::waitUntil(std::int64_t deadline, int) {
    std::int64_t current = now();
    // A failed exchange reloads current, so time never moves backwards: from 100, a deadline of
    // 150 gives 150 and one of 80 leaves 100.
    while (deadline > current && !time.compare_exchange_weak(current, deadline, std::memory_order_acq_rel)) {
    }
    return false;
}

} // namespace plat
