#include "platform/PlatMidiJack.h"

#include "platform/PlatJackLibrary.h"
#include "platform/PlatMidiAlsa.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace plat::midi::jack {

namespace {

// Refs of this backend lie between the virtual backend's and the sequencer's.
constexpr Ref kFirstRef = 0x20000000;
constexpr std::size_t kMaxInputs = 8;
// Frame events handed to a connection at a time.
constexpr std::size_t kChunk = 512;

// The client library's MIDI calls, opened at run time as the audio backend opens its own.
struct Api {
    void* library = nullptr;
    decltype(&jack_port_register) portRegister = nullptr;
    decltype(&jack_port_get_buffer) portBuffer = nullptr;
    decltype(&jack_midi_get_event_count) eventCount = nullptr;
    decltype(&jack_midi_event_get) eventGet = nullptr;
    decltype(&jack_midi_get_lost_event_count) lostCount = nullptr;

    bool load() {
        return loadJackLibrary(library, [&](auto& bind) {
            bind(portRegister, "jack_port_register");
            bind(portBuffer, "jack_port_get_buffer");
            bind(eventCount, "jack_midi_get_event_count");
            bind(eventGet, "jack_midi_event_get");
            bind(lostCount, "jack_midi_get_lost_event_count");
        });
    }
};

Api& api() {
    static Api jack;
    return jack;
}

// One input port. The process call reads port, read and connection without a lock; a change
// clears read (or port) first and waits for the running period before it touches the rest.
struct Input {
    std::atomic<jack_port_t*> port{nullptr};
    std::atomic<FrameReadProc> read{nullptr};
    std::atomic<void*> connection{nullptr};
};

struct State {
    // Guards attaching, detaching and connecting; never held while calling out.
    std::mutex lock;
    jack_client_t* client = nullptr;
    std::array<Input, kMaxInputs> inputs;
    std::atomic<bool> attached{false};
    std::atomic<int> inPeriod{0};
    std::atomic<std::uint64_t> period{0};
    std::atomic<std::uint64_t> lost{0};
    // The process thread's own.
    FrameEvent chunk[kChunk];
};

// Constant-initialised and never destroyed (nothing in it needs it), so that neither a first call
// on the audio thread nor a process thread still running at exit meets it half made or gone, and a
// module that is unloaded leaves nothing behind.
static_assert(std::is_trivially_destructible_v<State>);
constinit State theState{};

State& state() {
    return theState;
}

// Waits until no process call is between its first and its last look at the inputs.
void waitForPeriod(State& s) {
    while (s.inPeriod.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

// "virtual" and "alsa" leave JACK MIDI out.
bool wanted() {
    const char* chosen = std::getenv("SAMPLER_MIDI");
    return !chosen || !*chosen || std::strcmp(chosen, "auto") == 0 || std::strcmp(chosen, "jack") == 0;
}

std::int32_t uniqueIDOf(std::size_t index) {
    std::vector<std::int32_t> taken;
    std::int32_t id = 0;
    for (std::size_t i = 0; i <= index; ++i)
        taken.push_back(id = alsa::uniqueIDFor("JACK", inputNames()[i], taken));
    return id;
}

bool isMessage(const jack_midi_event_t& event) {
    if (event.size == 0 || event.size > 3 || !event.buffer) return false;
    const std::uint8_t status = event.buffer[0];
    return status >= 0x80 && status != 0xF0 && status != 0xF7;
}

} // namespace

const std::vector<const char*>& inputNames() {
    static const std::vector<const char*> names{"MIDI In"};
    return names;
}

void attachClient(jack_client_t* client) {
    if (!client || !wanted() || !api().load()) return;
    State& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.client) return;
        s.client = client;
        for (std::size_t i = 0; i < inputNames().size() && i < kMaxInputs; ++i)
            s.inputs[i].port.store(
                api().portRegister(client, inputNames()[i], JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0),
                std::memory_order_seq_cst);
        s.attached.store(true, std::memory_order_seq_cst);
    }
    noteSetupChanged();
}

void detachClient(jack_client_t* client) {
    State& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!client || s.client != client) return;
        s.attached.store(false, std::memory_order_seq_cst);
        for (Input& input : s.inputs) {
            input.port.store(nullptr, std::memory_order_seq_cst);
            input.read.store(nullptr, std::memory_order_seq_cst);
        }
        waitForPeriod(s);
        for (Input& input : s.inputs)
            input.connection.store(nullptr, std::memory_order_release);
        s.client = nullptr;
    }
    noteSetupChanged();
}

void readPeriod(std::uint32_t frames) {
    State& s = state();
    s.inPeriod.store(1, std::memory_order_seq_cst);
    const std::uint64_t period = s.period.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (s.attached.load(std::memory_order_seq_cst))
        for (Input& input : s.inputs) {
            jack_port_t* port = input.port.load(std::memory_order_seq_cst);
            const FrameReadProc read = input.read.load(std::memory_order_seq_cst);
            if (!port || !read) continue;
            void* connection = input.connection.load(std::memory_order_acquire);
            void* buffer = api().portBuffer(port, frames);
            if (!buffer) continue;
            const std::uint32_t count = api().eventCount(buffer);
            if (const std::uint32_t missed = api().lostCount(buffer))
                s.lost.fetch_add(missed, std::memory_order_relaxed);
            std::size_t n = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                jack_midi_event_t event{};
                if (api().eventGet(&event, buffer, i) != 0 || !isMessage(event)) continue;
                FrameEvent& out = s.chunk[n++];
                out.frame = event.time;
                out.size = std::uint8_t(event.size);
                for (std::size_t b = 0; b < 3; ++b)
                    out.bytes[b] = b < event.size ? event.buffer[b] : 0;
                if (n == kChunk) {
                    read(s.chunk, n, period, connection);
                    n = 0;
                }
            }
            if (n > 0) read(s.chunk, n, period, connection);
        }
    s.inPeriod.store(0, std::memory_order_release);
}

bool available() {
    return state().attached.load(std::memory_order_acquire);
}

std::uint64_t currentPeriod() {
    return state().period.load(std::memory_order_acquire);
}

std::uint64_t lostEvents() {
    return state().lost.load(std::memory_order_relaxed);
}

bool isJackRef(Ref ref) {
    return ref >= kFirstRef && ref < kFirstRef + kMaxInputs;
}

std::vector<EndpointEntry> sources() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<EndpointEntry> out;
    if (!s.attached.load(std::memory_order_acquire)) return out;
    for (std::size_t i = 0; i < inputNames().size() && i < kMaxInputs; ++i)
        if (s.inputs[i].port.load(std::memory_order_acquire))
            out.push_back(EndpointEntry{Ref(kFirstRef + i), 0, inputNames()[i], uniqueIDOf(i)});
    return out;
}

int connect(Ref source, FrameReadProc read, void* connection) {
    if (!isJackRef(source) || !read) return kInvalidObject;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Input& input = s.inputs[source - kFirstRef];
    if (!s.attached.load(std::memory_order_acquire) || !input.port.load(std::memory_order_acquire))
        return kInvalidObject;
    if (input.read.exchange(nullptr, std::memory_order_seq_cst)) waitForPeriod(s);
    input.connection.store(connection, std::memory_order_release);
    input.read.store(read, std::memory_order_seq_cst);
    return kNoError;
}

int disconnect(Ref source) {
    if (!isJackRef(source)) return kInvalidObject;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Input& input = s.inputs[source - kFirstRef];
    input.read.store(nullptr, std::memory_order_seq_cst);
    waitForPeriod(s);
    input.connection.store(nullptr, std::memory_order_release);
    return kNoError;
}

} // namespace plat::midi::jack
