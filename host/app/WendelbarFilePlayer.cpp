/*
 * Sends a MIDI file's channel messages to a virtual source in real time. load() copies the events,
 * addSource() creates the source, and start() launches a thread whose run() waits for each event's
 * time, injects it and marks the channel's last note for reportSilentPrograms(). Call load() and
 * addSource() before start(), because run() reads events and source without a lock. stop() ends
 * the thread before it removes the source.
 */
#include "host/app/WendelbarFilePlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// How many bytes a channel message has on the wire.
std::size_t messageSize(std::uint8_t status) {
    // The channel sits in the low four bits, so 0xC5 is kind 0xC0 and has 2 bytes, while 0x93 is
    // 0x90 and has 3.
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

// The player starts its time line a little ahead, so the first event is not late.
constexpr std::uint64_t kLeadNanos = 50000000;
// A note's program is looked at once the instrument has had time to bind the program changes
// sent with it.
constexpr std::uint64_t kSettleNanos = 200000000;

std::uint64_t nowNanos() {
    return plat::midi::hostTimeToNanos(plat::midi::currentHostTime());
}

} // namespace

WendelbarFilePlayer::~WendelbarFilePlayer() {
    stop();
}

bool WendelbarFilePlayer::load(const char* path) {
    std::vector<render::MidiEvent> read;
    if (!path || !render::readMidiFile(path, read)) return false;
    filePath = path;
    events.clear();
    for (const render::MidiEvent& event : read)
        events.push_back(
            {event.seconds, std::vector<std::uint8_t>(event.bytes, event.bytes + messageSize(event.bytes[0]))});
    return true;
}

void WendelbarFilePlayer::addSource() {
    if (!source) source = plat::midi::addVirtualSource(kSourceName, kUniqueID);
}

std::string WendelbarFilePlayer::getPortName() {
    return std::to_string(kUniqueID);
}

void WendelbarFilePlayer::start(std::function<void()> done) {
    // A thread that has run to its end stays joinable, so a second start() does nothing until
    // stop() has joined it.
    if (thread.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }
    finished.store(false, std::memory_order_release);
    thread = std::thread([this, done = std::move(done)]() mutable { run(std::move(done)); });
}

void WendelbarFilePlayer::stop() {
    {
        // Set under the lock, so waitUntil() cannot miss the wake between its test and its sleep.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    // Only after the join, since run() injects into source until it returns.
    if (source) plat::midi::removeVirtualEndpoint(source);
    source = 0;
}

bool WendelbarFilePlayer::waitUntil(std::uint64_t hostTime) {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        if (stopping) return false;
        const std::uint64_t now = plat::midi::hostTimeToNanos(plat::midi::currentHostTime());
        const std::uint64_t due = plat::midi::hostTimeToNanos(hostTime);
        if (now >= due) return true;
        wake.wait_for(guard, std::chrono::nanoseconds(due - now));
    }
}

void WendelbarFilePlayer::run(std::function<void()> done) {
    const std::uint64_t origin = plat::midi::hostTimeToNanos(plat::midi::currentHostTime()) + kLeadNanos;
    // An event at 1.5 s falls due at origin + 1,500,000,000 ns; a negative time counts as 0.
    auto at = [origin](double seconds) {
        return plat::midi::nanosToHostTime(origin + std::uint64_t(std::llround(std::max(0.0, seconds) * 1e9)));
    };
    double last = 0.0;
    for (const Event& event : events) {
        const std::uint64_t time = at(event.seconds);
        if (!waitUntil(time)) return;
        plat::midi::injectPackets(source, {plat::midi::Packet{time, event.bytes}});
        // A velocity of 0 ends a note, so it is not marked; the floor of 1 keeps a time apart from
        // 0, which means none.
        if ((event.bytes[0] & 0xF0) == 0x90 && event.bytes.size() > 2 && event.bytes[2] > 0)
            noteNanos[event.bytes[0] & 0x0F].store(std::max<std::uint64_t>(nowNanos(), 1), std::memory_order_release);
        last = event.seconds;
    }
    if (!waitUntil(at(last + kTailSeconds))) return;
    finished.store(true, std::memory_order_release);
    if (done) done();
}

void WendelbarFilePlayer::reportSilentPrograms(const std::function<int(int)>& programOf) {
    const std::uint64_t now = nowNanos();
    for (int channel = 0; channel < 16; channel++) {
        std::uint64_t at = noteNanos[channel].load(std::memory_order_acquire);
        // The exchange fails when the player stored a newer note meanwhile; that note then waits
        // for a later call.
        if (at == 0 || now < at + kSettleNanos ||
            !noteNanos[channel].compare_exchange_strong(at, 0, std::memory_order_acq_rel))
            continue;
        const int program = programOf(channel);
        if (said.firstTime(channel, program))
            std::fprintf(stderr, "%s: channel %d plays program %d, which is empty in the bank: its notes are silent\n",
                         filePath.c_str(), channel + 1, program);
    }
}
