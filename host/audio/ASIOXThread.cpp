/*
 * Moves device buffers from the IOProc to the host, either straight from the IOProc or through a
 * separate thread. In the threaded path processBuffer publishes a buffer in one of two pending
 * slots, counts it as produced and wakes the thread, which calls the host and counts it as
 * consumed. The distance between the two counts shows how far the thread is behind; it decides
 * when to boost the thread and when to drop a buffer. Drops raise an overload count that makes the
 * thread leave out host calls until it has worked the count off.
 */
#include "host/audio/ASIOXThread.h"

#include "host/audio/HALAudioDevice.h"
#include "host/audio/HALAudioStreamInfo.h"
#include "host/audio/HALDriver.h"

#include <cstring>
#include <ctime>
#include <sched.h>

ASIOXThread::ASIOXThread(HALDriverState& state) : state(state) {
    setPriority(4);
}

ASIOXThread::~ASIOXThread() = default;

void ASIOXThread::quit() {
    // Stored before the post, so the thread woken by it sees the flag and leaves its loop.
    quitting.store(true, std::memory_order_release);
    semaphore.post();
}

int32 ASIOXThread::run() {
    // The thread's handle and its original schedule are written before running is released; wake
    // uses the handle only after it has seen running.
    machThread = pthread_self();
    saveThreadPolicy(machThread, &saved, sizeof saved);
    running.store(true, std::memory_order_release);
    for (;;) {
        semaphore.wait();
        if (quitting.load(std::memory_order_acquire)) break;
        applyWantedSchedule();
        if (!state.started.load(std::memory_order_acquire)) continue;
        const std::int32_t half = state.consumed.load(std::memory_order_acquire) % 2;
        if (HALBufferSet* set = state.pending[half].load(std::memory_order_acquire)) fillTimeInfo(*set);
        // The host is called only while the count is negative, and then the count is restored.
        // Otherwise the pass is skipped and the decrement stays: one overload at -1 gives 255, so
        // 256 passes are skipped before the host is called again.
        const std::int32_t before = state.overload.fetch_sub(1, std::memory_order_acq_rel);
        if (before < 0) {
            callHostBufferSwitch(half);
            state.overload.fetch_add(1, std::memory_order_acq_rel);
            if (skipped) {
                skipped = false;
                hostMessage(kAsioResyncRequest, 0);
            }
        } else {
            skipped = true;
        }
        // Skipped passes count as consumed too, which is how the thread catches up. The count
        // moves only after the host call has returned.
        state.consumed.fetch_add(1, std::memory_order_acq_rel);
    }
    running.store(false, std::memory_order_release);
    return 0x4153494f; // 'ASIO'
}

void ASIOXThread::wake() {
    semaphore.post();
    if (!running.load(std::memory_order_acquire)) return;
    // The buffer just published is already counted, so 1 is normal and 2 means the one before it
    // is not finished.
    const std::int32_t behind =
        state.produced.load(std::memory_order_acquire) - state.consumed.load(std::memory_order_acquire);
    // The thread changes its own schedule when it wakes: a schedule change takes locks and calls
    // the system, which the IOProc must not.
    if (behind >= 2) {
        boosted.store(1, std::memory_order_release);
        scheduleWanted.store(1, std::memory_order_release);
        handOff(machThread, 1);
    } else if (boosted.load(std::memory_order_acquire)) {
        boosted.store(0, std::memory_order_release);
        scheduleWanted.store(2, std::memory_order_release);
    }
}

void ASIOXThread::applyWantedSchedule() {
    // The exchange takes a request once; if boost and restore were both asked since the last pass,
    // the later one wins.
    const std::int32_t wanted = scheduleWanted.exchange(0, std::memory_order_acq_rel);
    if (wanted == 1) {
        // A fifth more than the buffer period: 5000000 asks for 6000000. A result above the
        // 8000000 limit of setThreadPolicy is refused and not counted as a boost.
        const std::int64_t period = state.bufferPeriod * 12 / 10;
        if (setThreadPolicy(machThread, nullptr, period)) boosts.fetch_add(1, std::memory_order_acq_rel);
    } else if (wanted == 2) {
        setThreadPolicy(machThread, &saved, 0);
    }
}

void ASIOXThread::overload() {
    // Calls in quick succession add up: from -1 the count goes to 255, 511 and 767, then rises by
    // only 64 a call, and the eighth call reaches 1087 and ends the thread.
    const std::int32_t before = state.overload.fetch_add(256, std::memory_order_acq_rel);
    if (before <= 512) return;
    const std::int32_t now = state.overload.fetch_add(-192, std::memory_order_acq_rel) - 192;
    if (now > 1024) {
        quitting.store(true, std::memory_order_release);
        requestReset();
    }
}

void processBuffer(HALDriverState& state, HALAudioDevice& device, HALBufferSet& set) {
    if (!state.started.load(std::memory_order_acquire) || &device != state.lastDevice()) return;
    measureInputLatency(state, device);
    const std::int32_t produced = state.produced.load(std::memory_order_acquire);
    const std::int32_t consumed = state.consumed.load(std::memory_order_acquire);
    if (state.ioProcMode.load(std::memory_order_acquire)) {
        // The thread may still be in the host with an earlier buffer; equal counts mean it has
        // finished, so the host is not entered from both sides.
        if (produced != consumed) return;
        fillTimeInfo(set);
        const std::int32_t half = state.currentHalf.load(std::memory_order_acquire);
        callHostBufferSwitch(half);
        state.currentHalf.store(1 - half, std::memory_order_release);
        return;
    }
    if (produced - consumed > 1) {
        hostMessage(kAsioOverload, 0);
        if (state.thread) state.thread->overload();
        return;
    }
    // The slot is filled before the count and the wake, since the thread finds it through consumed
    // % 2 once woken.
    state.pending[produced % 2].store(&set, std::memory_order_release);
    state.produced.store(produced + 1, std::memory_order_release);
    state.currentHalf.store((produced + 1) % 2, std::memory_order_release);
    if (state.thread) state.thread->wake();
}

void measureInputLatency(HALDriverState& state, HALAudioDevice& device) {
    if (state.deviceCount < 2 || state.currentHalf.load(std::memory_order_acquire) != 1 ||
        device.side(false).getConfigurationChannels() == 0)
        return;
    const auto rate = std::int64_t(state.sampleRate);
    const std::int64_t position = device.bufferSet(1).samplePosition;
    // Measures only about one second into the stream: at 48000 Hz with 512 samples, positions
    // 48000 to 49536.
    if (position < rate || position > rate + 3 * std::int64_t(state.bufferSize)) return;
    const HALAudioDevice& first = *state.devices[0];
    const auto d =
        std::int64_t(device.bufferSet(1).outputTime.mHostTime) - std::int64_t(first.bufferSet(1).inputTime.mHostTime);
    // The time between the last device's two halves stands for one buffer, so d / b is the latency
    // in buffers and the clock's unit cancels out. With 512 samples, d of 15 ms and b of 10 ms it
    // is 768 samples.
    const auto b =
        std::int64_t(device.bufferSet(1).outputTime.mHostTime) - std::int64_t(device.bufferSet(0).outputTime.mHostTime);
    // Equal output times or an input time after the output time measure nothing.
    if (b <= 0 || d < 0) return;
    state.measuredInputLatency.store(std::int32_t(std::int64_t(state.bufferSize) * d / b), std::memory_order_release);
    hostMessage(kAsioResyncRequest, 0);
}

// With a saved record the period is ignored and the record's schedule is put back; without one the
// period must lie in range before the thread is made real-time. A null thread means the caller.
bool setThreadPolicy(pthread_t thread, const ThreadPolicyRecord* saved, std::int64_t periodNanos) {
    if (!thread) thread = pthread_self();
    if (saved) {
        if (saved->kind == kThreadPolicyTimeConstraint || saved->kind == kThreadPolicyExtended ||
            saved->kind == kThreadPolicyPrecedence || saved->kind == kThreadPolicyNone)
            return plat::setThreadSchedule(thread, saved->schedule);
        return false;
    }
    if (periodNanos < 100000 || periodNanos > 8000000) return false;
    return setTimeConstraint(thread, periodNanos);
}

void saveThreadPolicy(pthread_t thread, ThreadPolicyRecord* record, std::size_t size) {
    // Too small a size leaves the record untouched.
    if (!record || size < 64) return;
    if (!thread) thread = pthread_self();
    plat::ThreadSchedule schedule;
    *record = {};
    if (!plat::getThreadSchedule(thread, schedule)) {
        record->kind = kThreadPolicyNone;
        return;
    }
    record->schedule = schedule;
    record->kind = schedule.policy == SCHED_FIFO || schedule.policy == SCHED_RR ? kThreadPolicyTimeConstraint
                                                                                : kThreadPolicyExtended;
}

bool setTimeConstraint(pthread_t thread, std::int64_t nanos) {
    if (!thread) thread = pthread_self();
    // The system has no period-based class: a real-time priority stands for the constraint.
    return plat::setThreadSchedule(thread, {SCHED_FIFO, kBoostPriority});
}

void handOff(pthread_t, std::int32_t milliseconds) {
    // Gives up the processor so the boosted thread can run; never sleeps on the audio thread.
    if (milliseconds > 0) sched_yield();
}

std::int64_t threadCpuTime(pthread_t thread) {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
    timespec used{};
    if (clock_gettime(clock, &used) != 0) return 0;
    // Whole milliseconds, the rest cut off: 2 s and 345678901 ns give 2345.
    return std::int64_t(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}
