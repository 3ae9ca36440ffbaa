// The JACK backend: one device "JACK" with sixteen single-channel output streams and two input
// streams, at the server's buffer size and its one rate. The client library is opened at run
// time, so the program runs where none is installed, and any library that serves the JACK
// interface will do. The IOProcs run inside the server's process callback; size and rate
// changes and the server's shutdown become notices. out_1 and out_2 are connected to
// system:playback_1 and _2 unless SAMPLER_JACK_CONNECT=0. The MIDI layer's JACK input ports live
// on the same client and are read at the start of each process call.

#include "platform/PlatAudioModel.h"
#include "platform/PlatJackLibrary.h"
#include "platform/PlatMidiJack.h"

#include <jack/jack.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <type_traits>

namespace plat::audio {

namespace {

// Number of output ports. Each is a stream of one channel, so stream index and port index are the
// same.
constexpr int kOutputs = 16;
constexpr int kInputs = 2;
constexpr const char* kClientName = "Wendelbar";

// The entry points looked up at run time. decltype takes the types from jack.h without creating a
// link dependency, so a signature cannot drift from the header. The pointers may be called only
// after load() has succeeded.
struct JackApi {
    void* library = nullptr;
    decltype(&jack_client_open) clientOpen = nullptr;
    decltype(&jack_client_close) clientClose = nullptr;
    decltype(&jack_activate) activate = nullptr;
    decltype(&jack_deactivate) deactivate = nullptr;
    decltype(&jack_port_register) portRegister = nullptr;
    decltype(&jack_port_get_buffer) portBuffer = nullptr;
    decltype(&jack_port_name) portName = nullptr;
    decltype(&jack_get_buffer_size) bufferSize = nullptr;
    decltype(&jack_get_sample_rate) sampleRate = nullptr;
    decltype(&jack_set_process_callback) setProcess = nullptr;
    decltype(&jack_set_thread_init_callback) setThreadInit = nullptr;
    decltype(&jack_set_buffer_size_callback) setBufferSizeCallback = nullptr;
    decltype(&jack_set_sample_rate_callback) setSampleRateCallback = nullptr;
    decltype(&jack_on_shutdown) onShutdown = nullptr;
    decltype(&jack_connect) connect = nullptr;

    bool load() {
        return loadJackLibrary(library, [&](auto& bind) {
            bind(clientOpen, "jack_client_open");
            bind(clientClose, "jack_client_close");
            bind(activate, "jack_activate");
            bind(deactivate, "jack_deactivate");
            bind(portRegister, "jack_port_register");
            bind(portBuffer, "jack_port_get_buffer");
            bind(portName, "jack_port_name");
            bind(bufferSize, "jack_get_buffer_size");
            bind(sampleRate, "jack_get_sample_rate");
            bind(setProcess, "jack_set_process_callback");
            bind(setThreadInit, "jack_set_thread_init_callback");
            bind(setBufferSizeCallback, "jack_set_buffer_size_callback");
            bind(setSampleRateCallback, "jack_set_sample_rate_callback");
            bind(onShutdown, "jack_on_shutdown");
            bind(connect, "jack_connect");
        });
    }
};

// One table for the whole program, shared by the backend, its callbacks and the probe.
JackApi& api() {
    static JackApi jack;
    return jack;
}

// Null when the library cannot be loaded or no server is running. JackNoStartServer keeps the mere
// attempt from launching a server. The caller owns the client and has to close it.
jack_client_t* openClient(const char* name) {
    if (!api().load()) return nullptr;
    jack_status_t status{};
    return api().clientOpen(name, JackNoStartServer, &status);
}

// Passed to the server as the argument of most callbacks, so its address must not change and it
// must outlive the client. populate creates it and release deletes it after closing the client.
struct JackDevice {
    jack_client_t* client = nullptr;
    Device* device = nullptr;
    jack_port_t* outputs[kOutputs] = {};
    jack_port_t* inputs[kInputs] = {};
    // True between a successful activate and either the server's shutdown or release. start
    // reports this value.
    std::atomic<bool> active{false};
    // The callbacks store the server's latest values here; Device itself is changed later, in
    // refresh, so the process thread does not meet a device altered by a callback.
    std::atomic<UInt32> serverFrames{0};
    std::atomic<UInt32> serverRate{0};
};

// Called by the server once per cycle on its realtime thread, so nothing here may block. Port
// buffers are fetched anew in each call, because JACK does not promise the same address in the
// next cycle.
int process(jack_nframes_t frames, void* argument) {
    auto& jack = *static_cast<JackDevice*>(argument);
    Device& device = *jack.device;
    plat::midi::jack::readPeriod(frames);
    // JACK does not clear output buffers, so ports that get no samples must be zeroed or they
    // would play whatever the memory holds.
    auto clearOutputs = [&] {
        for (jack_port_t* port : jack.outputs)
            std::memset(api().portBuffer(port, frames), 0, frames * sizeof(float));
    };
    // Buffers of another size (a size change not yet taken over) are left alone.
    const UInt32 bytes = frames * sizeof(float);
    // At 512 frames a stream's buffer must be exactly 2048 bytes to be copied. On a mismatch the
    // input is not filled, and the output port gets silence instead of a partial block.
    const bool ran = runPeriod(
        device, AudioGetCurrentHostTime(),
        [&](AudioBufferList& list) {
            for (UInt32 s = 0; s < list.mNumberBuffers && s < UInt32(kInputs); ++s)
                if (list.mBuffers[s].mData && list.mBuffers[s].mDataByteSize == bytes)
                    std::memcpy(list.mBuffers[s].mData, api().portBuffer(jack.inputs[s], frames), bytes);
        },
        [&](AudioBufferList& list) {
            for (UInt32 s = 0; s < list.mNumberBuffers && s < UInt32(kOutputs); ++s) {
                void* port = api().portBuffer(jack.outputs[s], frames);
                if (list.mBuffers[s].mData && list.mBuffers[s].mDataByteSize == bytes)
                    std::memcpy(port, list.mBuffers[s].mData, bytes);
                else
                    std::memset(port, 0, bytes);
            }
        });
    // No IOProc ran, for example because the device is stopped, so the ports are silenced here.
    // This is why stop() has nothing to do.
    if (!ran) clearOutputs();
    // Zero tells the server to go on calling; another value would drop the client from processing.
    return 0;
}

// Runs on the process thread before its first period: the stack the render's first blocks reach
// is faulted in here, so those blocks take no page faults. Only where that much is left below
// this frame with room to spare: the server's library may already use much of a small stack.
constexpr size_t kTouchedStack = 192 * 1024;
// Left free below the touched area for the calls made while touching it.
constexpr size_t kStackMargin = 64 * 1024;

// Must not be inlined: the array would then belong to touchStack's own frame, and the space would
// be claimed before the check there had run.
[[gnu::noinline]] void touchStackPages() {
    char stack[kTouchedStack];
    // One write per 4096-byte page is enough to have it mapped: 48 writes for 192 KiB.
    for (size_t i = 0; i < kTouchedStack; i += 4096)
        stack[i] = 0;
    // The stores stay: the compiler takes the array as read.
    asm volatile("" : : "r"(stack) : "memory");
}

// The thread-init callback. If the bounds of the stack cannot be found, it returns without
// touching anything, and the pages are faulted in later as they are used.
void touchStack(void*) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* lowest = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known || !lowest) return;
    // The stack grows downwards, so the distance from this frame to the lowest address is what
    // remains. It must be at least 192 + 64 = 256 KiB. Testing here > bottom first keeps the
    // unsigned subtraction from wrapping.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const auto bottom = reinterpret_cast<uintptr_t>(lowest);
    if (here > bottom && here - bottom >= kTouchedStack + kStackMargin) touchStackPages();
}

// The exchange yields the previous size, so a call that repeats the current one raises no notice.
// The device keeps its old size until refresh, and process skips the mismatched buffers in
// between.
int bufferSizeChanged(jack_nframes_t frames, void* argument) {
    auto& jack = *static_cast<JackDevice*>(argument);
    const UInt32 before = jack.serverFrames.exchange(frames, std::memory_order_acq_rel);
    if (before != frames) raiseNotice(*jack.device, kNoticeFrames);
    return 0;
}

int sampleRateChanged(jack_nframes_t rate, void* argument) {
    auto& jack = *static_cast<JackDevice*>(argument);
    const UInt32 before = jack.serverRate.exchange(rate, std::memory_order_acq_rel);
    // A value replacing 0 is the first one, not a change. The rate is part of the stream formats,
    // hence the layout notice where the size has its own.
    if (before != 0 && before != rate) raiseNotice(*jack.device, kNoticeLayout);
    return 0;
}

void shutdown(void* argument) {
    auto& jack = *static_cast<JackDevice*>(argument);
    // Makes later starts fail and tells release not to deactivate a client whose server is gone.
    // Alive is cleared before the notice, so its receiver finds the final state.
    jack.active.store(false, std::memory_order_release);
    jack.device->alive.store(0, std::memory_order_release);
    raiseNotice(*jack.device, kNoticeAlive);
}

// Creates the streams on the first call and afterwards only replaces their formats, so stream ids
// survive a change of rate. Each stream has a single format, since the server dictates the rate.
void setStreams(Device& device, UInt32 rate) {
    for (int side = 0; side < 2; ++side) {
        const bool input = side == 1;
        auto& streams = device.streams[side];
        const int count = input ? kInputs : kOutputs;
        if (streams.empty())
            for (int i = 0; i < count; ++i) {
                Stream stream;
                stream.id = newStreamId();
                stream.input = input;
                stream.writable = false;
                streams.push_back(stream);
            }
        for (Stream& stream : streams) {
            stream.formats = {linearFormat(double(rate), 1)};
            stream.physical = stream.formats[0];
        }
    }
}

class JackBackend : public Backend {
public:
    const char* name() const override { return "jack"; }

    void populate() override {
        jack_client_t* client = openClient(kClientName);
        if (!client) {
            std::fprintf(stderr, "audio: no JACK server answers\n");
            // Without a server no device is created, and the list has no JACK entry.
            return;
        }
        Device& device = newDevice();
        auto* jack = new JackDevice;
        jack->client = client;
        jack->device = &device;
        device.backendData = jack;
        device.name = "JACK";
        device.maker = "JACK";
        device.transport = kAudioDeviceTransportTypeVirtual;
        device.defaultOutput = true;
        const UInt32 frames = api().bufferSize(client);
        const UInt32 rate = api().sampleRate(client);
        // Stored before the callbacks are registered, so that they compare against real values.
        jack->serverFrames = frames;
        jack->serverRate = rate;
        // Equal limits leave the current server size as the one choice; it can change only from
        // the server's side.
        device.frames = device.minFrames = device.maxFrames = frames;
        setStreams(device, rate);
        device.volume.assign(kOutputs + 1, 0.0f);
        device.rebuildLists();
        char portName[16];
        // Ports are registered before activation, because process uses them from its first call.
        for (int i = 0; i < kOutputs; ++i) {
            std::snprintf(portName, sizeof portName, "out_%d", i + 1);
            jack->outputs[i] = api().portRegister(client, portName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        }
        for (int i = 0; i < kInputs; ++i) {
            std::snprintf(portName, sizeof portName, "in_%d", i + 1);
            jack->inputs[i] = api().portRegister(client, portName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }
        plat::midi::jack::attachClient(client);
        // JACK takes callbacks only while the client is inactive, so all of them are set before
        // activate.
        api().setProcess(client, process, jack);
        api().setThreadInit(client, touchStack, nullptr);
        api().setBufferSizeCallback(client, bufferSizeChanged, jack);
        api().setSampleRateCallback(client, sampleRateChanged, jack);
        api().onShutdown(client, shutdown, jack);
        // Active from the start: the process callback runs IOProcs only while one is started.
        if (api().activate(client) == 0) {
            // If activation fails, the device stays listed but start refuses it.
            jack->active = true;
            // Only the exact value "0" turns the connections off; unset or anything else leaves
            // them on.
            const char* connect = std::getenv("SAMPLER_JACK_CONNECT");
            if (!connect || std::strcmp(connect, "0") != 0)
                for (int i = 0; i < 2; ++i) {
                    char target[32];
                    std::snprintf(target, sizeof target, "system:playback_%d", i + 1);
                    // Connections can be made only for an active client. The port's full name is
                    // asked for, since the server may have given the client another name if this
                    // one was taken. The result is not used, so outputs without such a target stay
                    // unconnected.
                    api().connect(client, api().portName(jack->outputs[i]), target);
                }
        }
    }

    // Nothing is opened here: the client has been running since populate, so the answer is just
    // whether it still is.
    bool start(Device& device) override {
        auto* jack = static_cast<JackDevice*>(device.backendData);
        return jack && jack->active.load(std::memory_order_acquire);
    }
    void stop(Device&) override {}

    // The server's size and rate, read when their notices are delivered.
    void refresh(Device& device) override {
        auto* jack = static_cast<JackDevice*>(device.backendData);
        if (!jack) return;
        // After a shutdown the MIDI layer must let go of the client as well, even if size and rate
        // are unchanged and the function returns below.
        if (device.alive.load(std::memory_order_acquire) == 0) plat::midi::jack::detachClient(jack->client);
        const UInt32 frames = jack->serverFrames.load(std::memory_order_acquire);
        const UInt32 rate = jack->serverRate.load(std::memory_order_acquire);
        if (frames == device.frames && rate == UInt32(device.rate())) return;
        // Lives until the end of the function, so the size and the stream formats change within
        // the same reconfiguration.
        Reconfigure change(device);
        device.frames = device.minFrames = device.maxFrames = frames;
        setStreams(device, rate);
    }

    // Undoes populate in reverse. The MIDI layer detaches while the client still exists, and the
    // client is closed before the JackDevice is deleted, because the callbacks hold its address
    // until then.
    void release(Device& device) override {
        auto* jack = static_cast<JackDevice*>(device.backendData);
        if (!jack) return;
        plat::midi::jack::detachClient(jack->client);
        // The exchange lets deactivate run at most once, and not after a shutdown; the client
        // still has to be closed in that case.
        if (jack->active.exchange(false)) api().deactivate(jack->client);
        api().clientClose(jack->client);
        delete jack;
        device.backendData = nullptr;
    }
};

} // namespace

std::unique_ptr<Backend> makeJackBackend() {
    return std::make_unique<JackBackend>();
}

// Connects under a name of its own and closes again at once, leaving no device, port or callback
// behind. False covers both a missing library and a missing server.
bool jackServerAnswers() {
    jack_client_t* client = openClient("Wendelbar probe");
    if (!client) return false;
    api().clientClose(client);
    return true;
}

} // namespace plat::audio
