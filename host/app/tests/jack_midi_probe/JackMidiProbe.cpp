// A JACK peer of the standalone program for its MIDI tests: one client sends MIDI into
// "Wendelbar:MIDI In", another records "Wendelbar:out_1". Both follow JACK's frame clock, so the
// distance from a message's frame to the first sample of its sound is measured exactly.
//
// jack-midi-probe notes|burst [recording.wav]
//   notes: note-on 60, a full pitch bend up and a note-off, on channel 1 and then on channel 10;
//          each note must start within one period of its frame at 261.6 Hz, bend to 293.7 Hz
//          and stop at its note-off.
//   burst: 1,000 messages in one period, the last a note-on, which must start at its frame.
// A note that starts late while JACK lost its time (an xrun as it started), or one whose messages
// the sender's own late period missed, is played again, up to four times. Exits 0 when the
// recording shows what was sent, 1 with the reason, 77 when no server answers or when every try
// of a note lost JACK's time (a machine too loaded to judge the timing on).

#include "sampler/plugin/tests/WavTestSupport.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kMidiIn = "Wendelbar:MIDI In";
constexpr const char* kOut = "Wendelbar:out_1";
constexpr double kSeconds = 40.0;
constexpr float kSound = 1e-3f;

struct Message {
    std::uint32_t at = 0; // frames after the first recorded period
    std::uint8_t size = 0;
    std::uint8_t bytes[3] = {};
};

// The main thread's messages to the sender's process call, in time order.
class Queue {
public:
    bool push(const Message& message) {
        const std::size_t tail = last.load(std::memory_order_relaxed);
        if (tail - first.load(std::memory_order_acquire) >= kSize) return false;
        items[tail % kSize] = message;
        last.store(tail + 1, std::memory_order_release);
        return true;
    }
    const Message* peek() {
        const std::size_t head = first.load(std::memory_order_relaxed);
        return head == last.load(std::memory_order_acquire) ? nullptr : &items[head % kSize];
    }
    void pop() { first.store(first.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool empty() const { return first.load(std::memory_order_acquire) == last.load(std::memory_order_acquire); }

private:
    static constexpr std::size_t kSize = 4096;
    Message items[kSize];
    std::atomic<std::size_t> first{0}, last{0};
};

struct Probe {
    jack_client_t* sender = nullptr;
    jack_client_t* recorder = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* audioIn = nullptr;
    std::uint32_t period = 0;
    std::uint32_t rate = 0;
    Queue queue;
    std::atomic<int> late{0}, refused{0};
    std::vector<float> samples;
    std::uint32_t anchor = 0;
    std::atomic<bool> anchored{false};
    std::atomic<std::size_t> recorded{0};
    // Where the recording stood at each xrun JACK reported.
    static constexpr int kMaxXruns = 4096;
    std::uint32_t xrunFrames[kMaxXruns] = {};
    std::atomic<int> xruns{0};
};

int sendPeriod(jack_nframes_t frames, void* argument) {
    Probe& probe = *static_cast<Probe*>(argument);
    void* buffer = jack_port_get_buffer(probe.midiOut, frames);
    jack_midi_clear_buffer(buffer);
    if (!probe.anchored.load(std::memory_order_acquire)) return 0;
    const std::uint32_t start = jack_last_frame_time(probe.sender) - probe.anchor;
    while (const Message* message = probe.queue.peek()) {
        const std::int64_t offset = std::int64_t(message->at) - std::int64_t(start);
        if (offset >= std::int64_t(frames)) break;
        // A message whose frame went by goes at the period's start, so that no note-off is lost.
        if (offset < 0) probe.late.fetch_add(1);
        const jack_nframes_t at = offset < 0 ? 0 : jack_nframes_t(offset);
        if (jack_midi_event_write(buffer, at, message->bytes, message->size) != 0) probe.refused.fetch_add(1);
        probe.queue.pop();
    }
    return 0;
}

int recordPeriod(jack_nframes_t frames, void* argument) {
    Probe& probe = *static_cast<Probe*>(argument);
    const jack_nframes_t now = jack_last_frame_time(probe.recorder);
    if (!probe.anchored.load(std::memory_order_acquire)) {
        probe.anchor = now;
        probe.anchored.store(true, std::memory_order_release);
    }
    const std::size_t at = std::uint32_t(now - probe.anchor);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.audioIn, frames));
    // A clock that went back after an xrun overwrites nothing already read.
    if (in && at >= probe.recorded.load(std::memory_order_relaxed) && at + frames <= probe.samples.size()) {
        std::memcpy(&probe.samples[at], in, frames * sizeof(float));
        probe.recorded.store(at + frames, std::memory_order_release);
    }
    return 0;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "jack-midi-probe: %s\n", why.c_str());
    return 1;
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

template <class Test> bool within(double seconds, Test test) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (test()) return true;
        sleepFor(0.02);
    }
    return test();
}

class Session {
public:
    explicit Session(Probe& probe) : probe(probe) {}

    std::uint32_t frames(double seconds) const { return std::uint32_t(std::lround(seconds * probe.rate)); }
    std::uint32_t now() const { return std::uint32_t(probe.recorded.load(std::memory_order_acquire)); }
    // The start of a period at least this far ahead.
    std::uint32_t periodAhead(double seconds) const {
        return (now() + frames(seconds)) / probe.period * probe.period + probe.period;
    }
    bool send(std::uint32_t at, std::initializer_list<int> bytes) {
        Message message;
        message.at = at;
        for (int b : bytes)
            message.bytes[message.size++] = std::uint8_t(b);
        return probe.queue.push(message);
    }
    bool recordedUntil(std::uint32_t at, double timeout) {
        return within(timeout, [&] { return now() >= at; });
    }
    float peak(std::uint32_t from, std::uint32_t to) const {
        float top = 0;
        for (std::uint32_t i = from; i < to && i < now(); ++i)
            top = std::max(top, std::fabs(probe.samples[i]));
        return top;
    }
    double seconds(std::uint32_t frame) const { return double(frame) / probe.rate; }
    // Whether JACK reported an xrun while the recording was between the two frames.
    bool xrunBetween(std::uint32_t from, std::uint32_t to) const {
        const int count = std::min(probe.xruns.load(std::memory_order_acquire), Probe::kMaxXruns);
        for (int i = 0; i < count; ++i)
            if (probe.xrunFrames[i] + probe.period >= from && probe.xrunFrames[i] <= to) return true;
        return false;
    }
    std::vector<float> recording() const {
        return std::vector<float>(probe.samples.begin(), probe.samples.begin() + std::ptrdiff_t(now()));
    }

    // A short note sent again and again until it is heard, then silence: the program's audio runs.
    bool warmUp() {
        for (int attempt = 0; attempt < 120; ++attempt) {
            const std::uint32_t at = periodAhead(0.05);
            send(at, {0x90, 72, 60});
            send(at + frames(0.05), {0x80, 72, 0});
            if (!recordedUntil(at + frames(0.4), 30.0)) return false;
            if (peak(at, at + frames(0.4)) > kSound) {
                return within(20.0, [&] {
                    const std::uint32_t end = now();
                    return end > frames(0.5) && peak(end - frames(0.5), end) < 1e-4f;
                });
            }
        }
        return false;
    }

    // The first sample from a frame on that is louder than the level.
    std::int64_t onsetFrom(std::uint32_t from, float level = kSound) const {
        for (std::uint32_t i = from; i < now(); ++i)
            if (std::fabs(probe.samples[i]) > level) return i;
        return -1;
    }

private:
    Probe& probe;
};

void writeWav(const std::string& path, const std::vector<float>& samples, std::size_t count, std::uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = std::uint32_t(count * 4);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3);
    u16(1);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(32);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

// The median of the fundamentals of 50 ms windows: a period the loaded machine dropped spoils one.
double pitchOf(const wavtest::Render& render, double from, double to) {
    std::vector<double> found;
    for (double t = from; t + 0.05 <= to + 1e-9; t += 0.05)
        found.push_back(render.fundamental(t, t + 0.05));
    std::sort(found.begin(), found.end());
    return found.empty() ? 0.0 : found[found.size() / 2];
}

// The result of a check whose every try lost JACK's time.
constexpr int kTimingUnjudged = 77;

constexpr int kTries = 4;

// A note-on's sound that starts a period or more after its frame while JACK reported an xrun: the
// lateness is JACK's, not the program's, and the note is tried again.
bool onsetLate(const Probe& probe, const Session& session, std::uint32_t frame) {
    const std::int64_t onset = session.onsetFrom(frame);
    const bool startedLate = onset < 0 || onset - std::int64_t(frame) >= std::int64_t(probe.period);
    return startedLate && session.xrunBetween(frame - 2 * probe.period, frame + session.frames(0.25));
}

int checkNote(Probe& probe, Session& session, int c) {
    const std::uint32_t period = probe.period;
    const double noteHz = 440.0 * std::pow(2.0, -9.0 / 12.0);
    const double bentHz = noteHz * std::pow(2.0, 2.0 / 12.0);
    const std::string channel = "channel " + std::to_string(c + 1);
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        // Frame 100 of a period, where the note-on is sent.
        const std::uint32_t base = session.periodAhead(0.3) + 100;
        const int lateBefore = probe.late.load();
        session.send(base, {0x90 | c, 60, 100});
        session.send(base + session.frames(0.5), {0xE0 | c, 0x7F, 0x7F});
        session.send(base + session.frames(1.0), {0x80 | c, 60, 0});
        session.send(base + session.frames(1.8), {0xE0 | c, 0x00, 0x40});
        if (!session.recordedUntil(base + session.frames(2.2), 60.0)) return fail("the recording stopped");
        if (probe.refused.load()) return fail("JACK did not take every message in its period");
        // A message the sender's own late period missed, or a sound late with an xrun: JACK's time.
        // An xrun anywhere in the try may have taken the bend or the note-off with its period.
        const bool late = probe.late.load() != lateBefore || onsetLate(probe, session, base) ||
                          session.xrunBetween(base - 2 * period, base + session.frames(2.0));
        // What the recorder wrote so far, which it no longer touches.
        const wavtest::Render render(session.recording(), int(probe.rate));
        const double t = session.seconds(base);
        const double off = t + 1.0;
        const std::int64_t onset = session.onsetFrom(base);
        const std::int64_t latency = onset - std::int64_t(base);
        const std::int64_t audible = session.onsetFrom(base - period, 0.0f) - std::int64_t(base);
        const double played = pitchOf(render, t + 0.15, t + 0.45);
        const double bent = pitchOf(render, t + 0.65, t + 0.95);
        const double held = render.rms(off - 0.1, off);
        const double after = render.rms(off + 0.4, off + 0.5);
        std::printf("%s: first sample %lld frames after the note-on's frame, -60 dB %lld frames (%.2f ms) after it, "
                    "period %u; %.2f Hz, bent %.2f Hz; level %.4f before the note-off, %.4f 0.4 s after%s\n",
                    channel.c_str(), static_cast<long long>(audible), static_cast<long long>(latency),
                    1000.0 * double(latency) / probe.rate, period, played, bent, held, after,
                    late ? " (JACK lost its time: tried again)" : "");
        if (late) continue;
        if (onset < 0) return fail(channel + ": the note never sounded");
        if (session.peak(base - session.frames(0.3), base) > kSound)
            return fail(channel + ": sound before the note-on");
        if (std::fabs(played / noteHz - 1.0) > 0.005) return fail(channel + ": key 60 is not at 261.6 Hz");
        if (std::fabs(bent / bentHz - 1.0) > 0.005) return fail(channel + ": the bend is not two semitones up");
        if (held < 0.005) return fail(channel + ": the note did not last until its note-off");
        if (after > 0.1 * held) return fail(channel + ": the note did not stop at its note-off");
        if (latency >= std::int64_t(period)) return fail(channel + ": the note started a period or more late");
        return 0;
    }
    return kTimingUnjudged;
}

int checkNotes(Probe& probe, Session& session) {
    int result = 0;
    for (int c : {0, 9}) {
        const int one = checkNote(probe, session, c);
        if (one == 1) return 1;
        result = std::max(result, one);
    }
    return result;
}

int checkBurst(Probe& probe, Session& session) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const std::uint32_t start = session.periodAhead(0.3);
        const std::uint32_t last = probe.period - 6;
        const int lateBefore = probe.late.load();
        // 998 controller messages over the period, then the note-on and one more at its frame.
        for (int i = 0; i < 998; ++i)
            session.send(start + std::uint32_t(i) * (last - 1) / 998, {0xB0, 1, i & 0x7F});
        const std::uint32_t note = start + last;
        session.send(note, {0x90, 60, 100});
        session.send(note, {0xB0, 1, 0});
        session.send(note + session.frames(0.5), {0x80, 60, 0});
        if (!session.recordedUntil(note + session.frames(1.5), 60.0)) return fail("the recording stopped");
        if (probe.refused.load())
            return fail("JACK did not take the burst in one period: " + std::to_string(probe.refused.load()) +
                        " refused");
        const bool late = probe.late.load() != lateBefore || onsetLate(probe, session, note);
        const std::int64_t onset = session.onsetFrom(note);
        const std::int64_t latency = onset - std::int64_t(note);
        const std::int64_t audible = session.onsetFrom(note - probe.period, 0.0f) - std::int64_t(note);
        std::printf("burst of 1000 messages in one period: the last note-on's first sample %lld frames after its "
                    "frame, -60 dB %lld frames after it%s\n",
                    static_cast<long long>(audible), static_cast<long long>(latency),
                    late ? " (JACK lost its time: tried again)" : "");
        if (late) continue;
        if (session.peak(start - session.frames(0.3), note) > kSound) return fail("sound before the burst's note-on");
        if (onset < 0) return fail("the burst's note never sounded");
        if (latency >= std::int64_t(probe.period)) return fail("the burst's note started a period or more late");
        return 0;
    }
    return kTimingUnjudged;
}

} // namespace

int main(int argc, char** argv) {
    const std::string test = argc > 1 ? argv[1] : "";
    if (test != "notes" && test != "burst") {
        std::fprintf(stderr, "usage: jack-midi-probe notes|burst [recording.wav]\n");
        return 2;
    }
    Probe probe;
    jack_status_t status{};
    probe.sender = jack_client_open("midi-probe-send", JackNoStartServer, &status);
    probe.recorder = probe.sender ? jack_client_open("midi-probe-rec", JackNoStartServer, &status) : nullptr;
    if (!probe.sender || !probe.recorder) {
        std::fprintf(stderr, "jack-midi-probe: no JACK server answers\n");
        return 77;
    }
    probe.period = jack_get_buffer_size(probe.sender);
    probe.rate = jack_get_sample_rate(probe.sender);
    probe.samples.assign(std::size_t(kSeconds * probe.rate), 0.0f);
    probe.midiOut = jack_port_register(probe.sender, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    probe.audioIn = jack_port_register(probe.recorder, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!probe.midiOut || !probe.audioIn) return fail("could not register the probe's ports");
    jack_set_process_callback(probe.sender, sendPeriod, &probe);
    jack_set_process_callback(probe.recorder, recordPeriod, &probe);
    jack_set_xrun_callback(
        probe.recorder,
        [](void* argument) {
            Probe& self = *static_cast<Probe*>(argument);
            const int index = self.xruns.load(std::memory_order_relaxed);
            if (index < Probe::kMaxXruns)
                self.xrunFrames[index] = std::uint32_t(self.recorded.load(std::memory_order_acquire));
            self.xruns.store(index + 1, std::memory_order_release);
            return 0;
        },
        &probe);
    if (jack_activate(probe.sender) != 0 || jack_activate(probe.recorder) != 0) return fail("could not activate");
    const bool found = within(
        120.0, [&] { return jack_port_by_name(probe.sender, kMidiIn) && jack_port_by_name(probe.sender, kOut); });
    if (!found) return fail(std::string("no ") + kMidiIn + " and " + kOut);
    // A loaded server may answer a request late and refuse it: asked again until it takes it.
    const auto connected = [](jack_client_t* client, const char* from, const char* to) {
        return within(20.0, [&] {
            const int answer = jack_connect(client, from, to);
            return answer == 0 || answer == EEXIST;
        });
    };
    if (!connected(probe.sender, jack_port_name(probe.midiOut), kMidiIn) ||
        !connected(probe.recorder, kOut, jack_port_name(probe.audioIn)))
        return fail("could not connect to the program's ports");
    Session session(probe);
    int result = 0;
    if (!within(10.0, [&] { return probe.anchored.load(); }))
        result = fail("the recorder never ran");
    else if (!session.warmUp())
        result = fail("the program never sounded a note sent to " + std::string(kMidiIn));
    else
        result = test == "notes" ? checkNotes(probe, session) : checkBurst(probe, session);
    jack_deactivate(probe.sender);
    jack_deactivate(probe.recorder);
    if (probe.xruns.load()) std::printf("JACK reported %d xruns while the probe ran\n", probe.xruns.load());
    if (result == kTimingUnjudged)
        std::printf("jack-midi-probe: JACK lost its time around every try, so the timing is not judged\n");
    if (argc > 2) writeWav(argv[2], probe.samples, probe.recorded.load(), probe.rate);
    jack_client_close(probe.sender);
    jack_client_close(probe.recorder);
    return result;
}
