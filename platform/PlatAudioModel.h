#pragma once

// The device model under the audio hardware layer, shared by its backends. Properties are read
// and set on the main thread under the model's lock; a period runs on the backend's thread
// without any lock: a change of a device's buffers first waits until no period is running and
// makes periods skip until it is done.

#include "platform/PlatAudio.h"

#include <array>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace plat::audio {

struct Stream {
    AudioStreamID id = 0;
    bool input = false;
    std::vector<AudioStreamBasicDescription> formats;
    AudioStreamBasicDescription physical{};
    bool writable = true;
};

struct IOProcEntry {
    AudioDeviceIOProc proc = nullptr;
    void* client = nullptr;
    std::atomic<bool> running{false};
};

struct Listener {
    AudioDevicePropertyID property;
    bool input;
    AudioDevicePropertyListenerProc proc;
    void* client;
};

// Bits of notices raised on audio threads, delivered later by the notifier.
enum Notice : UInt32 { kNoticeAlive = 1, kNoticeFrames = 2, kNoticeOverload = 4, kNoticeLayout = 8 };

struct Device {
    AudioDeviceID id = 0;
    std::string name, maker;
    UInt32 transport = kAudioDeviceTransportTypeOther;
    bool namesReadable = true;
    std::atomic<UInt32> alive{1};
    bool present = true;
    // Index 0 the output side, 1 the input side.
    std::vector<Stream> streams[2];
    UInt32 frames = 512, minFrames = 64, maxFrames = 4096;
    bool rangeReadable = true;
    std::vector<UInt32> clocks;
    std::vector<std::string> clockNames;
    UInt32 clock = 0;
    UInt32 latency[2] = {0, 0}, safety[2] = {0, 0};
    std::vector<Float32> volume;
    bool defaultOutput = false;
    std::vector<Listener> listeners;

    std::array<IOProcEntry, 4> procs;
    std::atomic<int> runningProcs{0};
    // The buffer lists a period hands to the IOProcs, one per side, and their samples.
    std::vector<float> store[2];
    std::vector<std::uint64_t> list[2];
    std::atomic<bool> reconfiguring{false};
    std::atomic<int> inPeriod{0};
    std::atomic<UInt64> cycles{0};
    UInt64 sampleTime = 0;
    UInt64 startHost = 0;
    std::atomic<UInt32> notices{0};
    void* backendData = nullptr;

    AudioBufferList* bufferList(int side) { return reinterpret_cast<AudioBufferList*>(list[side].data()); }
    double rate() const;
    UInt32 sideChannels(int side) const;
    // Rebuilds the buffer lists from the streams' formats and the buffer size.
    void rebuildLists();
};

// Waits for the running period to end and keeps further ones out while the scope lasts.
class Reconfigure {
public:
    explicit Reconfigure(Device& device);
    ~Reconfigure();
    Reconfigure(const Reconfigure&) = delete;
    Reconfigure& operator=(const Reconfigure&) = delete;

private:
    Device& device;
};

// One period of a device: input is called to fill the input lists, then every started IOProc
// runs, then output takes the output lists. False when the period was skipped. No lock, no
// allocation.
template <class Input, class Output> bool runPeriod(Device& device, UInt64 hostNow, Input&& input, Output&& output) {
    device.inPeriod.store(1, std::memory_order_seq_cst);
    if (device.reconfiguring.load(std::memory_order_seq_cst) || device.runningProcs.load() == 0) {
        device.inPeriod.store(0, std::memory_order_release);
        return false;
    }
    AudioBufferList* in = device.bufferList(1);
    AudioBufferList* out = device.bufferList(0);
    input(*in);
    for (UInt32 b = 0; b < out->mNumberBuffers; ++b)
        if (out->mBuffers[b].mData)
            std::fill_n(static_cast<float*>(out->mBuffers[b].mData), out->mBuffers[b].mDataByteSize / 4, 0.0f);
    const double rate = device.rate() > 0 ? device.rate() : 44100.0;
    const UInt64 period = UInt64(double(device.frames) * 1e9 / rate);
    AudioTimeStamp now{double(device.sampleTime), hostNow, 1.0,
                       kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid, 0};
    AudioTimeStamp inTime = now, outTime = now;
    inTime.mSampleTime -= device.frames;
    inTime.mHostTime = hostNow > period ? hostNow - period : 0;
    outTime.mSampleTime += device.frames;
    outTime.mHostTime = hostNow + period;
    for (IOProcEntry& entry : device.procs)
        if (entry.proc && entry.running.load(std::memory_order_seq_cst))
            entry.proc(device.id, &now, in->mNumberBuffers ? in : nullptr, &inTime, out->mNumberBuffers ? out : nullptr,
                       &outTime, entry.client);
    output(*out);
    device.sampleTime += device.frames;
    device.cycles.fetch_add(1, std::memory_order_release);
    device.inPeriod.store(0, std::memory_order_release);
    return true;
}

// Waits until no period of the device is running (one that sees a stopped IOProc skips it).
void waitForPeriod(Device& device);

// Raises a notice from an audio thread: no lock, no allocation.
void raiseNotice(Device& device, Notice notice);

// A backend: fills the model with its devices and runs their periods.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Adds the backend's devices to the model (under its lock).
    virtual void populate() = 0;
    virtual bool start(Device& device) = 0;
    virtual void stop(Device& device) = 0;
    // A new buffer size or stream format, asked for while the device's periods are kept out.
    virtual bool applyFrames(Device& device, UInt32 frames) { return true; }
    virtual bool applyFormat(Device& device, Stream& stream, const AudioStreamBasicDescription& format) { return true; }
    // Leaves the device before it is dropped from the model.
    virtual void release(Device& device) {}
    // Brings the model up to date with the hardware before notices raised on audio threads are
    // delivered (under the model's lock).
    virtual void refresh(Device& device) {}
};

// The model: devices under one lock. New devices come from the backends.
std::mutex& modelLock();
Device& newDevice();
AudioStreamID newStreamId();
// Null when there is no such device (or it is gone).
Device* findDevice(AudioDeviceID id);
void noteHardware(AudioHardwarePropertyID property);
void noteDevice(AudioDeviceID id, bool input, AudioDevicePropertyID property);

std::unique_ptr<Backend> makeNullBackend();
std::unique_ptr<Backend> makeFileBackend();
std::unique_ptr<Backend> makeAlsaBackend();
std::unique_ptr<Backend> makeJackBackend();
// Whether a JACK server answers (auto picks JACK then).
bool jackServerAnswers();

} // namespace plat::audio
