#include "platform/PlatAudio.h"

#include "platform/PlatAudioModel.h"
#include "platform/PlatOpen.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>

namespace plat::audio {

namespace {

UInt64 monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return UInt64(now.tv_sec) * 1000000000ull + UInt64(now.tv_nsec);
}

struct HardwareListener {
    AudioHardwarePropertyID property;
    AudioHardwarePropertyListenerProc proc;
    void* client;
};

struct PendingNotice {
    bool hardware;
    AudioDeviceID device;
    bool input;
    UInt32 property;
};

// Delivers notices on a thread of its own, as the hardware layer does, so no listener runs on
// the thread that caused the change or on an audio thread.
class Notifier {
public:
    ~Notifier() { stop(); }
    void post(const PendingNotice& notice) {
        {
            std::lock_guard<std::mutex> hold(lock);
            queue.push_back(notice);
            ensureThread();
        }
        wake.notify_all();
    }
    void poke() { wake.notify_all(); }
    void flush() {
        std::unique_lock<std::mutex> hold(lock);
        ensureThread();
        const UInt64 target = passes + 2;
        wake.notify_all();
        done.wait(hold, [&] { return passes >= target || !running; });
    }
    void stop() {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!running) return;
            running = false;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    // Held while a listener runs, so removing one waits until it has returned.
    std::recursive_mutex delivery;

private:
    void ensureThread() {
        if (running) return;
        running = true;
        thread = std::thread([this] { loop(); });
    }
    void loop();

    std::mutex lock;
    std::condition_variable wake, done;
    std::deque<PendingNotice> queue;
    UInt64 passes = 0;
    bool running = false;
    std::thread thread;
};

struct Model {
    std::mutex lock;
    std::vector<std::unique_ptr<Device>> devices;
    // Devices that went stay allocated, so a period still running on one never touches freed memory.
    std::vector<std::unique_ptr<Device>> gone;
    std::vector<HardwareListener> hardwareListeners;
    std::unique_ptr<Backend> backend;
    AudioObjectID nextId = 100;
    bool timed = false;
    Notifier notifier;
};

Model& theModel() {
    static Model* model = new Model; // lives until exit; backends' threads may still read it
    return *model;
}

Backend& backend();

void Notifier::loop() {
    std::unique_lock<std::mutex> hold(lock);
    while (running) {
        std::deque<PendingNotice> batch;
        batch.swap(queue);
        hold.unlock();
        // Notices raised on audio threads.
        std::vector<PendingNotice> raised;
        {
            std::lock_guard<std::mutex> model(theModel().lock);
            for (auto& device : theModel().devices) {
                const UInt32 bits = device->notices.exchange(0, std::memory_order_acq_rel);
                if (bits && theModel().backend) theModel().backend->refresh(*device);
                if (bits & kNoticeAlive)
                    raised.push_back({false, device->id, false, kAudioDevicePropertyDeviceIsAlive});
                if (bits & kNoticeFrames)
                    raised.push_back({false, device->id, false, kAudioDevicePropertyBufferFrameSize});
                if (bits & kNoticeOverload) raised.push_back({false, device->id, false, kAudioDeviceProcessorOverload});
                if (bits & kNoticeLayout) raised.push_back({false, device->id, false, kAudioDevicePropertyStreams});
            }
        }
        batch.insert(batch.end(), raised.begin(), raised.end());
        {
            std::lock_guard<std::recursive_mutex> deliver(delivery);
            for (const PendingNotice& notice : batch) {
                if (notice.hardware) {
                    std::vector<HardwareListener> listeners;
                    {
                        std::lock_guard<std::mutex> model(theModel().lock);
                        listeners = theModel().hardwareListeners;
                    }
                    for (const HardwareListener& l : listeners)
                        if (l.property == notice.property || l.property == kAudioPropertyWildcardPropertyID)
                            l.proc(notice.property, l.client);
                    continue;
                }
                std::vector<Listener> listeners;
                {
                    std::lock_guard<std::mutex> model(theModel().lock);
                    for (auto& device : theModel().devices)
                        if (device->id == notice.device) listeners = device->listeners;
                }
                for (const Listener& l : listeners)
                    if ((l.property == notice.property || l.property == kAudioPropertyWildcardPropertyID) &&
                        l.input == notice.input)
                        l.proc(notice.device, 0, notice.input, notice.property, l.client);
            }
        }
        hold.lock();
        ++passes;
        done.notify_all();
        if (queue.empty()) wake.wait_for(hold, std::chrono::milliseconds(5));
    }
    done.notify_all();
}

Device* findLocked(AudioDeviceID id) {
    for (auto& device : theModel().devices)
        if (device->id == id && device->present) return device.get();
    return nullptr;
}

// A device that went keeps its listeners and IOProcs until its clients remove them.
Device* findEvenGoneLocked(AudioDeviceID id) {
    for (auto* list : {&theModel().devices, &theModel().gone})
        for (auto& device : *list)
            if (device->id == id) return device.get();
    return nullptr;
}

IOProcEntry* findProc(Device& device, AudioDeviceIOProc proc) {
    for (IOProcEntry& entry : device.procs)
        if (entry.proc == proc) return &entry;
    return nullptr;
}

// The last IOProc to stop stops the hardware.
void stopProc(Device& device, IOProcEntry& entry) {
    if (entry.running.exchange(false) && device.runningProcs.fetch_sub(1) == 1) backend().stop(device);
}

Stream* findStreamLocked(AudioStreamID id) {
    for (auto& device : theModel().devices)
        for (auto& side : device->streams)
            for (Stream& stream : side)
                if (stream.id == id) return &stream;
    return nullptr;
}

Device* deviceOfStreamLocked(AudioStreamID id) {
    for (auto& device : theModel().devices)
        for (auto& side : device->streams)
            for (Stream& stream : side)
                if (stream.id == id) return device.get();
    return nullptr;
}

Backend& backend() {
    Model& model = theModel();
    if (!model.backend) {
        const char* chosen = std::getenv("SAMPLER_AUDIO");
        std::string name = chosen && *chosen ? chosen : "";
        if (name.empty()) name = isHeadlessSession() ? "null" : "auto";
        if (name == "auto") name = jackServerAnswers() ? "jack" : "alsa";
        if (name == "file")
            model.backend = makeFileBackend();
        else if (name == "alsa")
            model.backend = makeAlsaBackend();
        else if (name == "jack")
            model.backend = makeJackBackend();
        if (!model.backend) model.backend = makeNullBackend();
        model.backend->populate();
    }
    return *model.backend;
}

// The lock and the backend, which is made on first use.
struct ModelHold {
    ModelHold() : hold(theModel().lock) { backend(); }
    std::unique_lock<std::mutex> hold;
};

bool isStringProperty(UInt32 property) {
    return property == kAudioObjectPropertyName || property == kAudioObjectPropertyManufacturer;
}

int sideOf(Boolean isInput) {
    return isInput ? 1 : 0;
}

// The device side's format as the IOProc sees it: interleaved floats at the first stream's rate.
AudioStreamBasicDescription sideFormat(const Device& device, int side) {
    AudioStreamBasicDescription format{};
    if (device.streams[side].empty()) return format;
    format = device.streams[side][0].physical;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    format.mBitsPerChannel = 32;
    format.mBytesPerFrame = format.mBytesPerPacket = 4 * format.mChannelsPerFrame;
    format.mFramesPerPacket = 1;
    return format;
}

// The size of a device property, 0 when the device has none; writable where it can be set.
UInt32 devicePropertySize(const Device& device, int side, UInt32 property, bool& writable) {
    writable = false;
    const auto& streams = device.streams[side];
    switch (property) {
    case kAudioObjectPropertyName:
        return device.namesReadable ? UInt32(device.name.size() + 1) : 0;
    case kAudioObjectPropertyManufacturer:
        return device.namesReadable ? UInt32(device.maker.size() + 1) : 0;
    case kAudioDevicePropertyTransportType:
    case kAudioDevicePropertyDeviceIsAlive:
    case kAudioDevicePropertyLatency:
    case kAudioDevicePropertySafetyOffset:
        return 4;
    case kAudioDevicePropertyBufferFrameSize:
        writable = true;
        return 4;
    case kAudioDevicePropertyBufferFrameSizeRange:
        return device.rangeReadable ? UInt32(sizeof(AudioValueRange)) : 0;
    case kAudioDevicePropertyClockSource:
        writable = !device.clocks.empty();
        return device.clocks.empty() ? 0 : 4;
    case kAudioDevicePropertyClockSources:
        return UInt32(4 * device.clocks.size());
    case kAudioDevicePropertyClockSourceNameForID:
        return device.clocks.empty() ? 0 : UInt32(sizeof(AudioValueTranslation));
    case kAudioDevicePropertyStreams:
        return UInt32(4 * streams.size());
    case kAudioDevicePropertyStreamConfiguration:
        return audioBufferListSize(UInt32(streams.size()));
    case kAudioDevicePropertyStreamFormat:
    case kAudioDevicePropertyStreamFormatMatch:
        return streams.empty() ? 0 : UInt32(sizeof(AudioStreamBasicDescription));
    case kAudioDevicePropertyVolumeDecibels:
        writable = side == 0 && !streams.empty();
        return writable ? 4 : 0;
    case kAudioDevicePropertyIOProcStreamUsage:
        writable = !streams.empty();
        return streams.empty() ? 0 : streamUsageSize(UInt32(streams.size()));
    default:
        return 0;
    }
}

OSStatus readDeviceProperty(Device& device, UInt32 channel, int side, UInt32 property, UInt32* size, void* data) {
    bool writable = false;
    const UInt32 full = devicePropertySize(device, side, property, writable);
    if (!size || !data) return kAudioHardwareIllegalOperationError;
    if (full == 0) return kAudioHardwareUnknownPropertyError;
    if (isStringProperty(property)) {
        // A short buffer gets the text cut, and terminated.
        if (*size == 0) return kAudioHardwareBadPropertySizeError;
        const std::string& text = property == kAudioObjectPropertyName ? device.name : device.maker;
        const std::size_t n = std::min<std::size_t>(text.size(), *size - 1);
        std::memcpy(data, text.data(), n);
        static_cast<char*>(data)[n] = 0;
        *size = UInt32(n + 1);
        return noErr;
    }
    auto put = [&](const void* value, UInt32 bytes) -> OSStatus {
        if (*size < bytes) return kAudioHardwareBadPropertySizeError;
        std::memcpy(data, value, bytes);
        *size = bytes;
        return noErr;
    };
    auto put32 = [&](UInt32 value) { return put(&value, 4); };
    const auto& streams = device.streams[side];
    switch (property) {
    case kAudioDevicePropertyTransportType:
        return put32(device.transport);
    case kAudioDevicePropertyDeviceIsAlive:
        return put32(device.alive.load());
    case kAudioDevicePropertyLatency:
        return put32(device.latency[side]);
    case kAudioDevicePropertySafetyOffset:
        return put32(device.safety[side]);
    case kAudioDevicePropertyBufferFrameSize:
        return put32(device.frames);
    case kAudioDevicePropertyBufferFrameSizeRange: {
        const AudioValueRange range{double(device.minFrames), double(device.maxFrames)};
        return put(&range, sizeof range);
    }
    case kAudioDevicePropertyClockSource:
        return put32(device.clock);
    case kAudioDevicePropertyClockSources:
        return put(device.clocks.data(), full);
    case kAudioDevicePropertyClockSourceNameForID: {
        if (*size < sizeof(AudioValueTranslation)) return kAudioHardwareBadPropertySizeError;
        auto* translation = static_cast<AudioValueTranslation*>(data);
        if (!translation->mInputData || translation->mInputDataSize != 4 || !translation->mOutputData ||
            translation->mOutputDataSize == 0)
            return kAudioHardwareIllegalOperationError;
        UInt32 id = 0;
        std::memcpy(&id, translation->mInputData, 4);
        const auto it = std::find(device.clocks.begin(), device.clocks.end(), id);
        if (it == device.clocks.end()) return kAudioHardwareIllegalOperationError;
        const std::size_t index = std::size_t(it - device.clocks.begin());
        const std::string text = index < device.clockNames.size() ? device.clockNames[index] : "Internal";
        const std::size_t n = std::min<std::size_t>(text.size(), translation->mOutputDataSize - 1);
        std::memcpy(translation->mOutputData, text.data(), n);
        static_cast<char*>(translation->mOutputData)[n] = 0;
        return noErr;
    }
    case kAudioDevicePropertyStreams: {
        if (*size < full) return kAudioHardwareBadPropertySizeError;
        auto* ids = static_cast<AudioStreamID*>(data);
        for (std::size_t i = 0; i < streams.size(); ++i)
            ids[i] = streams[i].id;
        *size = full;
        return noErr;
    }
    case kAudioDevicePropertyStreamConfiguration: {
        if (*size < full) return kAudioHardwareBadPropertySizeError;
        auto* list = static_cast<AudioBufferList*>(data);
        list->mNumberBuffers = UInt32(streams.size());
        for (std::size_t i = 0; i < streams.size(); ++i) {
            const UInt32 ch =
                streams[i].physical.mFormatID == kAudioFormatLinearPCM ? streams[i].physical.mChannelsPerFrame : 0;
            list->mBuffers[i] = {ch, ch * device.frames * 4, nullptr};
        }
        *size = full;
        return noErr;
    }
    case kAudioDevicePropertyStreamFormat: {
        const AudioStreamBasicDescription format = sideFormat(device, side);
        return put(&format, sizeof format);
    }
    case kAudioDevicePropertyStreamFormatMatch: {
        if (*size < sizeof(AudioStreamBasicDescription)) return kAudioHardwareBadPropertySizeError;
        auto* format = static_cast<AudioStreamBasicDescription*>(data);
        const double wanted = format->mSampleRate;
        double best = streams[0].physical.mSampleRate;
        for (const Stream& stream : streams)
            for (const auto& offered : stream.formats)
                if (offered.mSampleRate == wanted) best = wanted;
        *format = sideFormat(device, side);
        format->mSampleRate = best;
        *size = sizeof(AudioStreamBasicDescription);
        return noErr;
    }
    case kAudioDevicePropertyVolumeDecibels: {
        const Float32 value = channel < device.volume.size() ? device.volume[channel] : 0.0f;
        return put(&value, 4);
    }
    case kAudioDevicePropertyIOProcStreamUsage: {
        if (*size < full) return kAudioHardwareBadPropertySizeError;
        auto* usage = static_cast<AudioHardwareIOProcStreamUsage*>(data);
        usage->mNumberStreams = UInt32(streams.size());
        for (std::size_t i = 0; i < streams.size(); ++i)
            usage->mStreamIsOn[i] = 1;
        *size = full;
        return noErr;
    }
    default:
        return kAudioHardwareUnknownPropertyError;
    }
}

} // namespace

double Device::rate() const {
    for (const auto& side : streams)
        if (!side.empty()) return side[0].physical.mSampleRate;
    return 0;
}

UInt32 Device::sideChannels(int side) const {
    UInt32 n = 0;
    for (const Stream& stream : streams[side])
        n += stream.physical.mFormatID == kAudioFormatLinearPCM ? stream.physical.mChannelsPerFrame : 0;
    return n;
}

void Device::rebuildLists() {
    for (int side = 0; side < 2; ++side) {
        const auto& side_streams = streams[side];
        store[side].assign(std::size_t(sideChannels(side)) * frames, 0.0f);
        list[side].assign((audioBufferListSize(UInt32(side_streams.size())) + 7) / 8, 0);
        AudioBufferList* l = bufferList(side);
        l->mNumberBuffers = UInt32(side_streams.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < side_streams.size(); ++i) {
            const Stream& stream = side_streams[i];
            const UInt32 ch =
                stream.physical.mFormatID == kAudioFormatLinearPCM ? stream.physical.mChannelsPerFrame : 0;
            l->mBuffers[i] = {ch, ch * frames * 4, ch ? store[side].data() + offset : nullptr};
            offset += std::size_t(ch) * frames;
        }
    }
}

Reconfigure::Reconfigure(Device& device) : device(device) {
    device.reconfiguring.store(true, std::memory_order_seq_cst);
    while (device.inPeriod.load(std::memory_order_seq_cst) != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

Reconfigure::~Reconfigure() {
    device.rebuildLists();
    device.reconfiguring.store(false, std::memory_order_seq_cst);
}

void waitForPeriod(Device& device) {
    while (device.inPeriod.load(std::memory_order_seq_cst) != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void raiseNotice(Device& device, Notice notice) {
    device.notices.fetch_or(notice, std::memory_order_acq_rel);
    // The notifier polls; no wake-up call from an audio thread.
}

std::mutex& modelLock() {
    return theModel().lock;
}

Device& newDevice() {
    Model& model = theModel();
    model.devices.push_back(std::make_unique<Device>());
    Device& device = *model.devices.back();
    device.id = model.nextId++;
    return device;
}

AudioStreamID newStreamId() {
    return theModel().nextId++;
}

Device* findDevice(AudioDeviceID id) {
    return findLocked(id);
}

void noteHardware(AudioHardwarePropertyID property) {
    theModel().notifier.post({true, 0, false, property});
}
void noteDevice(AudioDeviceID id, bool input, AudioDevicePropertyID property) {
    theModel().notifier.post({false, id, input, property});
}

// The null backend: devices as tests describe them, run by steps or by a timer thread.
namespace {

struct NullTimer {
    std::thread thread;
    std::atomic<bool> stop{false};
};

class NullBackend : public Backend {
public:
    const char* name() const override { return "null"; }
    void populate() override {
        AudioDeviceDescription description;
        description.name = "Null Audio";
        description.maker = "Sampler";
        description.transport = kAudioDeviceTransportTypeBuiltIn;
        description.inputs.push_back(streamOffering({44100, 48000, 96000}, {2}));
        description.outputs.push_back(streamOffering({44100, 48000, 96000}, {2}));
        description.defaultOutput = true;
        addLocked(description);
    }
    bool start(Device& device) override {
        if (!theModel().timed) return true;
        auto* timer = new NullTimer;
        device.backendData = timer;
        timer->thread = std::thread([&device, timer] {
            UInt64 next = monotonicNanos();
            while (!timer->stop.load(std::memory_order_acquire)) {
                runPeriod(
                    device, AudioGetCurrentHostTime(), [](AudioBufferList&) {}, [](AudioBufferList&) {});
                const double rate = device.rate() > 0 ? device.rate() : 44100.0;
                next += UInt64(double(device.frames) * 1e9 / rate);
                timespec at{time_t(next / 1000000000ull), long(next % 1000000000ull)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            }
        });
        return true;
    }
    void stop(Device& device) override {
        auto* timer = static_cast<NullTimer*>(device.backendData);
        if (!timer) return;
        timer->stop.store(true, std::memory_order_release);
        timer->thread.join();
        delete timer;
        device.backendData = nullptr;
    }
    void release(Device& device) override { stop(device); }

    static AudioDeviceID addLocked(const AudioDeviceDescription& description) {
        Device& device = newDevice();
        device.name = description.name;
        device.maker = description.maker;
        device.transport = description.transport;
        device.namesReadable = description.namesReadable;
        device.alive = description.alive ? 1 : 0;
        device.frames = description.frames;
        device.minFrames = description.minFrames;
        device.maxFrames = description.maxFrames;
        device.rangeReadable = description.rangeReadable;
        device.clocks = description.clockSources;
        device.clockNames = description.clockNames;
        device.clock = device.clocks.empty() ? 0 : device.clocks[0];
        device.latency[0] = device.latency[1] = description.latency;
        device.safety[0] = device.safety[1] = description.safetyOffset;
        device.defaultOutput = description.defaultOutput;
        for (int side = 0; side < 2; ++side)
            for (const AudioStreamDescription& offered : side ? description.inputs : description.outputs) {
                Stream stream;
                stream.id = newStreamId();
                stream.input = side == 1;
                stream.formats = offered.formats;
                stream.writable = offered.physicalWritable;
                if (offered.current < offered.formats.size()) stream.physical = offered.formats[offered.current];
                device.streams[side].push_back(stream);
            }
        device.volume.assign(device.sideChannels(0) + 1, 0.0f);
        device.rebuildLists();
        return device.id;
    }
};

} // namespace

std::unique_ptr<Backend> makeNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace plat::audio

using namespace plat::audio;

OSStatus AudioHardwareGetPropertyInfo(AudioHardwarePropertyID property, UInt32* size, Boolean* writable) {
    ModelHold hold;
    if (writable) *writable = 0;
    UInt32 n = 0;
    if (property == kAudioHardwarePropertyDevices) {
        for (auto& device : theModel().devices)
            n += device->present;
        n *= 4;
    } else if (property == kAudioHardwarePropertyDefaultSystemOutputDevice) {
        n = 4;
    } else {
        return kAudioHardwareUnknownPropertyError;
    }
    if (size) *size = n;
    return noErr;
}

OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* size, void* data) {
    ModelHold hold;
    if (!size || !data) return kAudioHardwareIllegalOperationError;
    if (property == kAudioHardwarePropertyDevices) {
        std::vector<AudioDeviceID> ids;
        for (auto& device : theModel().devices)
            if (device->present) ids.push_back(device->id);
        const UInt32 bytes = UInt32(4 * ids.size());
        if (*size < bytes) return kAudioHardwareBadPropertySizeError;
        std::memcpy(data, ids.data(), bytes);
        *size = bytes;
        return noErr;
    }
    if (property == kAudioHardwarePropertyDefaultSystemOutputDevice) {
        if (*size < 4) return kAudioHardwareBadPropertySizeError;
        AudioDeviceID id = 0;
        for (auto& device : theModel().devices)
            if (device->present && device->defaultOutput && !id) id = device->id;
        std::memcpy(data, &id, 4);
        *size = 4;
        return noErr;
    }
    return kAudioHardwareUnknownPropertyError;
}

OSStatus AudioHardwareAddPropertyListener(AudioHardwarePropertyID property, AudioHardwarePropertyListenerProc proc,
                                          void* clientData) {
    if (!proc) return kAudioHardwareIllegalOperationError;
    ModelHold hold;
    theModel().hardwareListeners.push_back({property, proc, clientData});
    return noErr;
}

OSStatus AudioHardwareRemovePropertyListener(AudioHardwarePropertyID property, AudioHardwarePropertyListenerProc proc) {
    std::lock_guard<std::recursive_mutex> deliver(theModel().notifier.delivery);
    ModelHold hold;
    // One entry goes, the last one added: the call names no client.
    auto& listeners = theModel().hardwareListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (it->property == property && it->proc == proc) {
            listeners.erase(std::next(it).base());
            return noErr;
        }
    return kAudioHardwareIllegalOperationError;
}

OSStatus AudioDeviceGetPropertyInfo(AudioDeviceID id, UInt32 channel, Boolean isInput, AudioDevicePropertyID property,
                                    UInt32* size, Boolean* writable) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    bool canWrite = false;
    const UInt32 n = devicePropertySize(*device, sideOf(isInput), property, canWrite);
    if (n == 0 && property != kAudioDevicePropertyStreams && property != kAudioDevicePropertyClockSources)
        return kAudioHardwareUnknownPropertyError;
    if (size) *size = n;
    if (writable) *writable = canWrite;
    return noErr;
}

OSStatus AudioDeviceGetProperty(AudioDeviceID id, UInt32 channel, Boolean isInput, AudioDevicePropertyID property,
                                UInt32* size, void* data) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    return readDeviceProperty(*device, channel, sideOf(isInput), property, size, data);
}

OSStatus AudioDeviceSetProperty(AudioDeviceID id, const AudioTimeStamp* when, UInt32 channel, Boolean isInput,
                                AudioDevicePropertyID property, UInt32 size, const void* data) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    const int side = sideOf(isInput);
    bool writable = false;
    const UInt32 full = devicePropertySize(*device, side, property, writable);
    if (full == 0 || !writable || !data) return kAudioHardwareIllegalOperationError;
    if (size != full) return kAudioHardwareBadPropertySizeError;
    UInt32 value = 0;
    std::memcpy(&value, data, std::min<UInt32>(4, size));
    switch (property) {
    case kAudioDevicePropertyBufferFrameSize: {
        if (value < device->minFrames || value > device->maxFrames) return kAudioHardwareIllegalOperationError;
        if (value == device->frames) return noErr;
        {
            Reconfigure change(*device);
            if (!backend().applyFrames(*device, value)) return kAudioHardwareUnspecifiedError;
            device->frames = value;
        }
        noteDevice(id, false, property);
        noteDevice(id, true, property);
        return noErr;
    }
    case kAudioDevicePropertyClockSource:
        if (std::find(device->clocks.begin(), device->clocks.end(), value) == device->clocks.end())
            return kAudioHardwareIllegalOperationError;
        device->clock = value;
        noteDevice(id, isInput, property);
        return noErr;
    case kAudioDevicePropertyVolumeDecibels: {
        if (channel >= device->volume.size()) return kAudioHardwareIllegalOperationError;
        std::memcpy(&device->volume[channel], data, 4);
        return noErr;
    }
    case kAudioDevicePropertyIOProcStreamUsage: {
        const auto* usage = static_cast<const AudioHardwareIOProcStreamUsage*>(data);
        if (usage->mNumberStreams != device->streams[side].size()) return kAudioHardwareBadPropertySizeError;
        return noErr;
    }
    default:
        return kAudioHardwareIllegalOperationError;
    }
}

OSStatus AudioDeviceAddPropertyListener(AudioDeviceID id, UInt32 channel, Boolean isInput,
                                        AudioDevicePropertyID property, AudioDevicePropertyListenerProc proc,
                                        void* clientData) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    if (!proc) return kAudioHardwareIllegalOperationError;
    device->listeners.push_back({property, isInput != 0, proc, clientData});
    return noErr;
}

OSStatus AudioDeviceRemovePropertyListener(AudioDeviceID id, UInt32 channel, Boolean isInput,
                                           AudioDevicePropertyID property, AudioDevicePropertyListenerProc proc) {
    std::lock_guard<std::recursive_mutex> deliver(theModel().notifier.delivery);
    ModelHold hold;
    Device* device = findEvenGoneLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    auto& listeners = device->listeners;
    const auto end = std::remove_if(listeners.begin(), listeners.end(), [&](const Listener& l) {
        return l.property == property && l.input == (isInput != 0) && l.proc == proc;
    });
    listeners.erase(end, listeners.end());
    return noErr;
}

OSStatus AudioStreamGetPropertyInfo(AudioStreamID id, UInt32 channel, AudioDevicePropertyID property, UInt32* size,
                                    Boolean* writable) {
    ModelHold hold;
    Stream* stream = findStreamLocked(id);
    if (!stream) return kAudioHardwareBadStreamError;
    UInt32 n = 0;
    bool canWrite = false;
    if (property == kAudioStreamPropertyPhysicalFormat) {
        n = sizeof(AudioStreamBasicDescription);
        canWrite = stream->writable;
    } else if (property == kAudioStreamPropertyPhysicalFormats) {
        n = UInt32(stream->formats.size() * sizeof(AudioStreamBasicDescription));
    } else {
        return kAudioHardwareUnknownPropertyError;
    }
    if (size) *size = n;
    if (writable) *writable = canWrite;
    return noErr;
}

OSStatus AudioStreamGetProperty(AudioStreamID id, UInt32 channel, AudioDevicePropertyID property, UInt32* size,
                                void* data) {
    ModelHold hold;
    Stream* stream = findStreamLocked(id);
    if (!stream) return kAudioHardwareBadStreamError;
    if (!size || !data) return kAudioHardwareIllegalOperationError;
    if (property == kAudioStreamPropertyPhysicalFormat) {
        if (*size < sizeof(AudioStreamBasicDescription)) return kAudioHardwareBadPropertySizeError;
        std::memcpy(data, &stream->physical, sizeof(AudioStreamBasicDescription));
        *size = sizeof(AudioStreamBasicDescription);
        return noErr;
    }
    if (property == kAudioStreamPropertyPhysicalFormats) {
        const UInt32 bytes = UInt32(stream->formats.size() * sizeof(AudioStreamBasicDescription));
        if (*size < bytes) return kAudioHardwareBadPropertySizeError;
        if (bytes) std::memcpy(data, stream->formats.data(), bytes);
        *size = bytes;
        return noErr;
    }
    return kAudioHardwareUnknownPropertyError;
}

OSStatus AudioStreamSetProperty(AudioStreamID id, const AudioTimeStamp* when, UInt32 channel,
                                AudioDevicePropertyID property, UInt32 size, const void* data) {
    ModelHold hold;
    Stream* stream = findStreamLocked(id);
    Device* device = deviceOfStreamLocked(id);
    if (!stream || !device) return kAudioHardwareBadStreamError;
    if (property != kAudioStreamPropertyPhysicalFormat || !stream->writable || !data)
        return kAudioHardwareIllegalOperationError;
    if (size != sizeof(AudioStreamBasicDescription)) return kAudioHardwareBadPropertySizeError;
    AudioStreamBasicDescription wanted;
    std::memcpy(&wanted, data, sizeof wanted);
    const bool offered = std::any_of(stream->formats.begin(), stream->formats.end(), [&](const auto& f) {
        return (f.mSampleRate == wanted.mSampleRate || f.mSampleRate == 0) && f.mFormatID == wanted.mFormatID &&
               f.mChannelsPerFrame == wanted.mChannelsPerFrame && f.mBitsPerChannel == wanted.mBitsPerChannel;
    });
    if (!offered || wanted.mSampleRate <= 0) return kAudioDeviceUnsupportedFormatError;
    {
        Reconfigure change(*device);
        if (!backend().applyFormat(*device, *stream, wanted)) return kAudioDeviceUnsupportedFormatError;
        // Every stream of the device runs at one rate.
        for (auto& side : device->streams)
            for (Stream& other : side)
                other.physical.mSampleRate = wanted.mSampleRate;
        stream->physical = wanted;
    }
    noteDevice(device->id, stream->input, kAudioDevicePropertyStreamConfiguration);
    return noErr;
}

OSStatus AudioDeviceAddIOProc(AudioDeviceID id, AudioDeviceIOProc proc, void* clientData) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    if (!proc) return kAudioHardwareIllegalOperationError;
    IOProcEntry* free = findProc(*device, nullptr);
    if (!free) return kAudioHardwareIllegalOperationError;
    Reconfigure change(*device);
    free->client = clientData;
    free->proc = proc;
    return noErr;
}

OSStatus AudioDeviceRemoveIOProc(AudioDeviceID id, AudioDeviceIOProc proc) {
    ModelHold hold;
    Device* device = findEvenGoneLocked(id);
    IOProcEntry* entry = device ? findProc(*device, proc) : nullptr;
    if (!entry) return kAudioHardwareIllegalOperationError;
    stopProc(*device, *entry);
    Reconfigure change(*device);
    entry->proc = nullptr;
    entry->client = nullptr;
    return noErr;
}

OSStatus AudioDeviceStart(AudioDeviceID id, AudioDeviceIOProc proc) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    if (!device->alive.load()) return kAudioHardwareNotRunningError;
    IOProcEntry* entry = findProc(*device, proc);
    if (!entry) return kAudioHardwareIllegalOperationError;
    if (entry->running.load()) return noErr;
    if (device->runningProcs.load() == 0) {
        device->sampleTime = 0;
        device->cycles = 0;
        device->startHost = AudioGetCurrentHostTime();
    }
    entry->running.store(true, std::memory_order_release);
    if (device->runningProcs.fetch_add(1) == 0 && !backend().start(*device)) {
        entry->running = false;
        device->runningProcs.fetch_sub(1);
        return kAudioHardwareUnspecifiedError;
    }
    return noErr;
}

OSStatus AudioDeviceStop(AudioDeviceID id, AudioDeviceIOProc proc) {
    ModelHold hold;
    Device* device = findEvenGoneLocked(id);
    if (!device) return kAudioHardwareBadDeviceError;
    IOProcEntry* entry = findProc(*device, proc);
    if (!entry) return kAudioHardwareIllegalOperationError;
    stopProc(*device, *entry);
    // Once stopped, the IOProc is not running on another thread either.
    waitForPeriod(*device);
    return noErr;
}

UInt64 AudioGetCurrentHostTime() {
    return monotonicNanos();
}
UInt64 AudioConvertHostTimeToNanos(UInt64 hostTime) {
    return hostTime;
}
UInt64 AudioConvertNanosToHostTime(UInt64 nanos) {
    return nanos;
}

namespace plat {

AudioStreamBasicDescription linearFormat(double rate, UInt32 channels, UInt32 bits) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = bits == 32 ? kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked : kAudioFormatFlagIsPacked;
    format.mBitsPerChannel = bits;
    format.mChannelsPerFrame = channels;
    format.mBytesPerFrame = format.mBytesPerPacket = channels * ((bits + 7) / 8);
    format.mFramesPerPacket = 1;
    return format;
}

AudioStreamDescription streamOffering(const std::vector<double>& rates, const std::vector<UInt32>& channels,
                                      UInt32 bits) {
    AudioStreamDescription stream;
    for (double rate : rates)
        for (UInt32 n : channels)
            stream.formats.push_back(linearFormat(rate, n, bits));
    return stream;
}

std::string audioBackendName() {
    ModelHold hold;
    return backend().name();
}

void clearAudioDevices() {
    closeAudioHardware();
    noteHardware(kAudioHardwarePropertyDevices);
}

void closeAudioHardware() {
    ModelHold hold;
    Model& model = theModel();
    for (auto& device : model.devices) {
        device->present = false;
        device->alive = 0;
        backend().release(*device);
        model.gone.push_back(std::move(device));
    }
    model.devices.clear();
}

AudioDeviceID addAudioDevice(const AudioDeviceDescription& description) {
    AudioDeviceID id = 0;
    {
        ModelHold hold;
        id = NullBackend::addLocked(description);
    }
    noteHardware(kAudioHardwarePropertyDevices);
    return id;
}

bool removeAudioDevice(AudioDeviceID id) {
    {
        ModelHold hold;
        Model& model = theModel();
        auto it = std::find_if(model.devices.begin(), model.devices.end(),
                               [&](const auto& device) { return device->id == id && device->present; });
        if (it == model.devices.end()) return false;
        (*it)->alive = 0;
        (*it)->present = false;
        backend().release(**it);
        model.gone.push_back(std::move(*it));
        model.devices.erase(it);
    }
    // The device's listeners hear it go before the hardware list changes.
    {
        std::lock_guard<std::recursive_mutex> deliver(theModel().notifier.delivery);
        std::vector<Listener> listeners;
        {
            std::lock_guard<std::mutex> hold(theModel().lock);
            for (auto& device : theModel().gone)
                if (device->id == id) listeners = device->listeners;
        }
        for (const Listener& l : listeners)
            if (l.property == kAudioDevicePropertyDeviceIsAlive || l.property == kAudioPropertyWildcardPropertyID)
                l.proc(id, 0, l.input, kAudioDevicePropertyDeviceIsAlive, l.client);
    }
    noteHardware(kAudioHardwarePropertyDevices);
    return true;
}

bool stepAudioDevice(AudioDeviceID id) {
    Device* device = nullptr;
    {
        ModelHold hold;
        device = findLocked(id);
        if (!device) return false;
    }
    const double rate = device->rate() > 0 ? device->rate() : 44100.0;
    const UInt64 host = device->startHost + UInt64(double(device->sampleTime) * 1e9 / rate);
    return runPeriod(
        *device, host, [](AudioBufferList&) {}, [](AudioBufferList&) {});
}

bool setAudioDeviceStartTime(AudioDeviceID id, UInt64 hostTime) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device || device->runningProcs.load() == 0) return false;
    device->startHost = hostTime;
    return true;
}

bool changeAudioBufferSize(AudioDeviceID id, UInt32 frames) {
    {
        ModelHold hold;
        Device* device = findLocked(id);
        if (!device || frames < device->minFrames || frames > device->maxFrames) return false;
        Reconfigure change(*device);
        device->frames = frames;
    }
    noteDevice(id, false, kAudioDevicePropertyBufferFrameSize);
    return true;
}

void noteAudioDeviceProperty(AudioDeviceID id, Boolean isInput, AudioDevicePropertyID property) {
    noteDevice(id, isInput != 0, property);
}

void setAudioDevicesTimed(bool timed) {
    ModelHold hold;
    theModel().timed = timed;
}

std::vector<float> lastAudioOutput(AudioDeviceID id, UInt32 stream) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return {};
    AudioBufferList* list = device->bufferList(0);
    if (stream >= list->mNumberBuffers || !list->mBuffers[stream].mData) return {};
    const auto* data = static_cast<const float*>(list->mBuffers[stream].mData);
    return std::vector<float>(data, data + list->mBuffers[stream].mDataByteSize / 4);
}

void setAudioInput(AudioDeviceID id, UInt32 stream, const std::vector<float>& interleaved) {
    ModelHold hold;
    Device* device = findLocked(id);
    if (!device) return;
    AudioBufferList* list = device->bufferList(1);
    if (stream >= list->mNumberBuffers || !list->mBuffers[stream].mData) return;
    const std::size_t n = std::min<std::size_t>(interleaved.size(), list->mBuffers[stream].mDataByteSize / 4);
    std::copy_n(interleaved.begin(), n, static_cast<float*>(list->mBuffers[stream].mData));
}

UInt64 audioDeviceCycles(AudioDeviceID id) {
    ModelHold hold;
    Device* device = findLocked(id);
    return device ? device->cycles.load() : 0;
}

void flushAudioNotices() {
    theModel().notifier.flush();
}

} // namespace plat
