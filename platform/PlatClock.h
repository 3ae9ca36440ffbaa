#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

// The time base of the user interface: milliseconds since the process started. Waits go through
// the clock, so that a fake clock can run them at once while tests script the time.
class Clock {
public:
    static constexpr std::int64_t kForever = INT64_MAX / 4;

    virtual ~Clock() = default;
    virtual std::int64_t now() = 0;
    // Blocks until the deadline, until fd (unless -1) is readable or until wake is called; true
    // when fd became readable.
    virtual bool waitUntil(std::int64_t deadline, int fd) = 0;
    // Ends a wait early; any thread.
    virtual void wake() {}
    // Whether the tick clock reads this clock in steps of 1/60 s; scripted clocks are read
    // exactly.
    virtual bool stepsInTicks() const { return false; }
};

// The clock in use: the real one unless a fake one is installed.
Clock& currentClock();
// Null puts the real clock back.
void setClock(Clock* replacement);

// Ticks of 1/60 s since the process started.
std::uint32_t tickCount();
// The tick clock in milliseconds: the real clock in steps of 1/60 s (ticks × 1000 / 60), a fake
// one as it is set. 32 bits that wrap after about 49.7 days, so callers compare differences in
// unsigned arithmetic.
std::uint32_t tickMilliseconds();

// For tests that only script the tick clock: a process-wide fake clock, installed at that time
// by the first call, until it is cleared (the real clock is back then).
void setFakeTickMilliseconds(std::uint32_t milliseconds);
void advanceFakeTickMilliseconds(std::uint32_t milliseconds);
void clearFakeClock();

// A clock that only moves when told to; a wait moves it to the deadline at once.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t start = 0) : time(start) {}
    std::int64_t now() override { return time.load(std::memory_order_acquire); }
    bool waitUntil(std::int64_t deadline, int fd) override;
    void set(std::int64_t milliseconds) { time.store(milliseconds, std::memory_order_release); }
    void advance(std::int64_t milliseconds) { time.fetch_add(milliseconds, std::memory_order_acq_rel); }

private:
    std::atomic<std::int64_t> time;
};

// Installs a fake clock for a scope.
class ScopedFakeClock : public FakeClock {
public:
    explicit ScopedFakeClock(std::int64_t start = 0) : FakeClock(start) { setClock(this); }
    ~ScopedFakeClock() override { setClock(nullptr); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};

} // namespace plat
