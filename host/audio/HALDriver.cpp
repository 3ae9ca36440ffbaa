/*
 * Implements the ASIO driver calls on one or two Core Audio devices that share a single
 * process-wide state record. The expected order is selectDevice, ASIOInit to open the hardware,
 * ASIOCreateBuffers to fix the buffer size and store the host's callbacks, then ASIOStart, which
 * settles formats and starts the processing thread before the devices. Stopping, disposing and
 * exiting take this down again. The channels of both devices form one global numbering, translated
 * to a device and a local channel where a call needs it.
 */
#include "host/audio/HALDriver.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FThread.h"
#include "host/audio/ASIOXThread.h"
#include "host/audio/HALAudioDevice.h"
#include "host/audio/HALAudioStreamInfo.h"
#include "host/audio/HALDeviceList.h"
#include "platform/PlatNib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const std::int32_t kAsioBufferSizes[11] = {64, 128, 192, 256, 384, 512, 768, 1024, 2048, 4096, 0};

namespace {

HALDriverState state;
// Kept by name, since a rebuilt list may give a device another index. It outlives ASIOExit, so the
// next ASIOInit looks for the same device. Until selectDevice has run, the starting text is looked
// up like any other name.
char selectedName[32] = "**Undefined**";

struct BitPair {
    std::int32_t input, output;
};
// Tried from the top until one fits: output depth is given up before input depth, and both are
// reduced last.
constexpr BitPair kUsbBits[] = {{24, 24}, {24, 16}, {16, 24}, {16, 16}};
constexpr std::int64_t kUsbBandwidth = 6912000;

constexpr std::uint32_t kHaltControlSelector = 0x484C5443; // 'HLTC'
constexpr std::uint32_t kPopupSignature = 0x41435053;      // 'ACPS'

// Cuts the text to size - 1 characters and terminates it. The size must be at least 1, as 0 would
// wrap around in the subtraction.
void copyText(char* to, const char* from, std::size_t size) {
    const std::size_t n = strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// Without a pool or a preferences group the answer is 256. The stored number is not limited here;
// callers clamp it to the range they offer.
std::int32_t preferredBufferSize() {
    std::int32_t size = 256;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* group = pool->getDefaults(kAsioPreferencesGroup, 0, false))
            group->getInt(kAsioBufferSizeKey, size);
    return size;
}

void storePreferredBufferSize(std::int32_t size) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    if (FDefaults* group = pool->getDefaults(kAsioPreferencesGroup, 0, true)) {
        group->setInt(kAsioBufferSizeKey, size);
        if (pool->isLoaded()) pool->save(false);
    }
}

std::int32_t totalChannels(bool isInput) {
    std::int32_t n = 0;
    for (int i = 0; i < state.deviceCount; ++i)
        n += state.devices[i]->channelCount(isInput);
    return n;
}

// The device that holds a global channel number, and the channel's number on it.
HALAudioDevice* deviceOfChannel(long channel, bool isInput, long& local) {
    if (channel < 0) return nullptr;
    // The devices' channels are laid end to end. With 8 inputs on the first device and 4 on the
    // second, channel 9 becomes local channel 1 of the second; channel 12 is still 4 after the
    // first subtraction, matches no device and gives null.
    local = channel;
    for (int i = 0; i < state.deviceCount; ++i) {
        const std::int32_t n = state.devices[i]->channelCount(isInput);
        if (local < n) return state.devices[i];
        local -= n;
    }
    return nullptr;
}

void deleteDevices() {
    for (int i = state.deviceCount - 1; i >= 0; --i) {
        state.devices[i]->close();
        delete state.devices[i];
        state.devices[i] = nullptr;
    }
    state.deviceCount = 0;
}

// The thread object is deleted only after join has returned. Clearing the pointer lets ASIOStop
// and ASIOExit both call this without harm.
void endThread() {
    if (!state.thread) return;
    state.thread->quit();
    state.thread->join();
    delete state.thread;
    state.thread = nullptr;
}

} // namespace

HALDriverState& driverState() {
    return state;
}

HALDeviceList& deviceList() {
    static HALDeviceList* list = new HALDeviceList; // its listener may still be called at exit
    return *list;
}

// A bad index returns -1 and empties the caller's text, so no earlier name stays in it. The copy
// is bounded by the smaller of the caller's length and the 32 bytes of a display name.
int getDeviceName(int index, char* name, int length) {
    const HALDeviceListEntry* entry = deviceList().at(index);
    if (!entry) {
        if (name && length > 0) name[0] = 0;
        return -1;
    }
    if (name && length > 0) copyText(name, entry->displayName, std::size_t(std::min(length, 32)));
    return 0;
}

// Only records the choice; an open device is not touched until the next ASIOInit. A bad index
// keeps the previous choice.
int selectDevice(int index) {
    const HALDeviceListEntry* entry = deviceList().at(index);
    if (!entry) return -1;
    copyText(selectedName, entry->displayName, sizeof selectedName);
    return 0;
}

// Rebuilds a dirty list, so it should come before getDeviceName and selectDevice, which use the
// list as it stands. A result of -2 tells a failed read from an empty list, which gives 0.
int getDeviceCount() {
    if (deviceList().isDirty() && !deviceList().rebuild()) return -2;
    return deviceList().getCount();
}

long hostMessage(long selector, long value) {
    // Loaded once, so the test and the call use the same pointer even if another thread clears the
    // callbacks in between.
    ASIOCallbacks* callbacks = state.callbacks;
    return callbacks && callbacks->asioMessage ? callbacks->asioMessage(selector, value, nullptr, nullptr) : 0;
}

// The exchange lets one request through until the flag is cleared again by ASIOInit or ASIOStart.
// Without callbacks the flag stays untouched, so a notice that arrives before ASIOCreateBuffers
// does not use up the one request.
void requestReset() {
    if (!state.callbacks) return;
    bool expected = false;
    if (state.resetPending.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        hostMessage(kAsioResetRequest, 0);
}

void fillTimeInfo(const HALBufferSet& set) {
    AsioTimeInfo& info = state.time.timeInfo;
    const UInt64 nanos = AudioConvertHostTimeToNanos(set.now.mHostTime);
    info.systemTime.hi = (nanos >> 32) & 0xffffffffu;
    info.systemTime.lo = nanos & 0xffffffffu;
    const auto position = std::uint64_t(set.samplePosition);
    // ASIO carries 64-bit values as two halves: position 0x100000200 is stored as hi 1 and lo
    // 0x200.
    info.samplePosition.hi = (position >> 32) & 0xffffffffu;
    info.samplePosition.lo = position & 0xffffffffu;
    // The rate flagged valid here is not written by this function; ASIOInit, ASIOSetSampleRate and
    // ASIOCreateBuffers keep it current in the same record.
    info.flags = kSystemTimeValid | kSamplePositionValid | kSampleRateValid;
    info.speed = 1.0;
    state.time.timeCode.speed = 1.0;
    state.time.timeCode.timeCodeSamples = {0, 0};
    state.time.timeCode.flags = 8;
}

// The choice of callback was settled in ASIOCreateBuffers by asking the host. With time info the
// host gets a pointer to the shared record, so fillTimeInfo has to run first.
void callHostBufferSwitch(long half) {
    ASIOCallbacks* callbacks = state.callbacks;
    if (!callbacks) return;
    if (state.hostTimeInfo) {
        if (callbacks->bufferSwitchTimeInfo) callbacks->bufferSwitchTimeInfo(&state.time, half, ASIOTrue);
    } else if (callbacks->bufferSwitch) {
        callbacks->bufferSwitch(half, ASIOTrue);
    }
}

ASIOError ASIOInit(ASIODriverInfo* info) {
    // The device slots are overwritten below, so devices still open from an earlier init must be
    // closed and deleted first.
    if (state.deviceCount > 0) ASIOExit();
    if (deviceList().isDirty() && !deviceList().rebuild()) {
        if (info) copyText(info->errorMessage, "Unable to create CoreAudio Device List", sizeof info->errorMessage);
        return ASE_NotPresent;
    }
    const HALDeviceListEntry* entry = deviceList().find(selectedName);
    if (!entry) return ASE_NotPresent;
    // The entry points into the list's vector, which a rebuild refills; the copy does not depend
    // on it.
    const HALDeviceListEntry chosen = *entry;
    state.cineWave = false;
    state.kx7 = std::strncmp(chosen.displayName, "KX7 (", 5) == 0 || std::strncmp(chosen.displayName, "KX5 (", 5) == 0;
    state.deviceCount = 0;
    auto* first = new HALAudioDevice(chosen.id, state);
    if (!first->open()) {
        delete first;
        if (info) copyText(info->errorMessage, "ASIO cannot detect hardware properties.", sizeof info->errorMessage);
        return ASE_HWMalfunction;
    }
    state.devices[0] = first;
    state.deviceCount = 1;

    // A device without outputs looks for a companion of the same manufacturer that has some. Names
    // are compared up to the last parenthesis, so "Box (1)" and "Box (2)" match on the 4
    // characters "Box ". A name starting with CineWave is compared on those 8 characters alone.
    if (first->channelCount(false) == 0) {
        std::size_t length = std::strlen(chosen.displayName);
        if (const char* paren = std::strrchr(chosen.displayName, '(')) length = std::size_t(paren - chosen.displayName);
        if (std::strncmp(chosen.displayName, "CineWave", 8) == 0) {
            state.cineWave = true;
            length = 8;
        }
        for (std::int32_t i = 0; i < deviceList().getCount(); ++i) {
            const HALDeviceListEntry* other = deviceList().at(i);
            if (other->id == chosen.id || std::strcmp(other->manufacturer, chosen.manufacturer) != 0 ||
                std::strncmp(other->displayName, chosen.displayName, length) != 0)
                continue;
            auto* companion = new HALAudioDevice(other->id, state);
            // The first match that opens and has outputs becomes the second device, and so the one
            // lastDevice returns. If none does, the driver runs with inputs only.
            if (companion->open()) {
                if (companion->channelCount(false) > 0) {
                    state.devices[1] = companion;
                    state.deviceCount = 2;
                    break;
                }
                companion->close();
            }
            delete companion;
        }
    }

    // Starting values that hold until ASIOCreateBuffers brings the host's size.
    state.bufferSize = 256;
    state.inputLatencyBase = state.outputLatencyBase = 256;
    state.measuredInputLatency = 0;
    double rate = 0;
    state.sampleRate = first->getSampleRate(rate) && rate > 0 ? rate : 44100.0;
    state.started = false;
    state.resetPending = false;
    state.bufferPeriod = 0;
    // A stored rate of 0 equals no running rate, so the first fitUsbBandwidth after an init
    // applies its formats instead of taking them as already set.
    state.usbRate = 0;
    state.usbMinimal = false;
    state.usbInputBits = state.usbOutputBits = state.usbInputsInUse = state.usbOutputsInUse = 0;
    state.callbacks = nullptr;
    state.currentHalf = 0;
    // A single device calls the host inside its IOProc; a pair leaves that to the processing
    // thread.
    state.ioProcMode = state.deviceCount < 2;
    state.overload = 0;
    state.consumed = 0;
    state.produced = 0;
    state.pending[0] = state.pending[1] = nullptr;
    state.time = {};
    state.time.timeInfo.sampleRate = state.sampleRate;

    if (info) {
        info->asioVersion = 2;
        info->driverVersion = 1;
        copyText(info->name, chosen.displayName, sizeof info->name);
        copyText(info->errorMessage, "No ASIO Driver Error", sizeof info->errorMessage);
    }
    if (state.kx7) FThread::sleep(500);
    return ASE_OK;
}

// Stops before deleting, so the devices are told to stop while their objects still exist. Calling
// it with nothing open does no harm and still returns ASE_OK.
ASIOError ASIOExit() {
    if (state.started) ASIOStop();
    endThread();
    deleteDevices();
    state.callbacks = nullptr;
    return ASE_OK;
}

ASIOError ASIOStart() {
    if (state.deviceCount == 0 || !state.callbacks) return ASE_NotPresent;
    if (state.started) return ASE_OK;
    // Held while the formats change, so requestReset calls made meanwhile, such as from a hardware
    // notice, do not reach the host.
    state.resetPending = true;
    const ASIOError prepared = prepareFormats(state.sampleRate);
    state.resetPending = false;
    if (prepared != ASE_OK) return prepared;
    // Counters and pending sets are cleared before the thread exists, so it cannot pick up work
    // left from an earlier run.
    state.overload = 0;
    state.consumed = 0;
    state.produced = 0;
    state.pending[0] = state.pending[1] = nullptr;
    // Created before any device starts, so an IOProc finds the thread in place.
    state.thread = new ASIOXThread(state);
    state.thread->start("FThread");
    state.started = false;
    state.currentHalf = 0;
    state.time.timeInfo.samplePosition = {0, 0};
    // Devices do not run before started is set, so the host sees no period before ASIOStart ends.
    for (int i = state.deviceCount - 1; i >= 0; --i) {
        FThread::sleep(5);
        if (!state.devices[i]->start()) {
            // The loop runs downwards, so the devices already started are those with a higher
            // index. If device 0 of a pair fails, device 1 is stopped here.
            for (int j = i + 1; j < state.deviceCount; ++j)
                state.devices[j]->stop();
            endThread();
            return ASE_NotPresent;
        }
    }
    state.started = true;
    return ASE_OK;
}

ASIOError ASIOStop() {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (!state.started) return ASE_OK;
    if (state.devices[0]->isUsb()) FThread::sleep(100);
    // Cleared before the devices are stopped, the mirror of ASIOStart, which sets it once they all
    // run. The thread is ended last, after the devices that supply its work.
    state.started = false;
    for (int i = 0; i < state.deviceCount; ++i)
        state.devices[i]->stop();
    endThread();
    return ASE_OK;
}

ASIOError ASIOGetChannels(long* numInputChannels, long* numOutputChannels) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (numInputChannels) *numInputChannels = totalChannels(true);
    if (numOutputChannels) *numOutputChannels = totalChannels(false);
    return ASE_OK;
}

ASIOError ASIOGetLatencies(long* inputLatency, long* outputLatency) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    const bool threadMode = !state.ioProcMode;
    HALAudioDevice& first = *state.devices[0];
    HALAudioDevice& last = *state.lastDevice();
    // Input figures come from the first device and output figures from the last, which are the
    // same object when there is only one. With a buffer of 256, a safety offset of 32 and a
    // latency of 20, the sum is 308; thread mode adds another buffer and gives 564.
    long in = state.inputLatencyBase + first.side(true).getSafetyOffset() + first.side(true).getLatency();
    long out = state.outputLatencyBase + last.side(false).getSafetyOffset() + last.side(false).getLatency();
    if (threadMode) {
        in += state.inputLatencyBase;
        out += state.outputLatencyBase;
    }
    // With two devices a measured input latency, once it is known, replaces the computed sum; 0
    // means not measured yet.
    if (state.deviceCount > 1 && state.measuredInputLatency != 0) in = state.measuredInputLatency;
    if (inputLatency) *inputLatency = in;
    if (outputLatency) *outputLatency = out;
    return ASE_OK;
}

ASIOError ASIOGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    long low = 32, high = 2048;
    for (int i = 0; i < state.deviceCount; ++i) {
        // Narrows the range to what every device accepts: 64 to 1024 on one and 32 to 4096 on the
        // other give 64 to 1024.
        low = std::max<long>(low, state.devices[i]->getMinimumBufferSize());
        high = std::min<long>(high, state.devices[i]->getMaximumBufferSize());
    }
    // std::clamp needs an upper bound that is not below the lower one, which the inner max
    // guarantees even when the devices' ranges do not overlap.
    const long preferred = std::clamp<long>(preferredBufferSize(), low, std::max(low, high));
    if (minSize) *minSize = low;
    if (maxSize) *maxSize = high;
    if (preferredSize) *preferredSize = preferred;
    if (granularity) *granularity = 0;
    return ASE_OK;
}

ASIOError ASIOCanSampleRate(ASIOSampleRate sampleRate) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    return state.devices[0]->canSampleRate(sampleRate) ? ASE_OK : ASE_NoClock;
}

ASIOError ASIOGetSampleRate(ASIOSampleRate* currentRate) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (currentRate) *currentRate = state.sampleRate;
    return ASE_OK;
}

ASIOError ASIOSetSampleRate(ASIOSampleRate sampleRate) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (sampleRate == state.sampleRate) return ASE_OK;
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(sampleRate > 0)) return ASE_NoClock;
    // Collected before any device changes its rate. A crossing on any of them ends in a reset
    // request once the new rate is in place.
    bool crossed = false;
    for (int i = 0; i < state.deviceCount; ++i)
        crossed = crossed || state.devices[i]->crossesHighRate(sampleRate);
    const bool wasStarted = state.started;
    if (wasStarted) ASIOStop();
    for (int i = 0; i < state.deviceCount; ++i)
        if (!state.devices[i]->canSampleRate(sampleRate) || !state.devices[i]->setSampleRate(sampleRate))
            return ASE_NoClock;
    state.sampleRate = sampleRate;
    state.time.timeInfo.sampleRate = sampleRate;
    if (ASIOCallbacks* host = state.callbacks; host && host->sampleRateDidChange) host->sampleRateDidChange(sampleRate);
    // Nanoseconds per buffer, cut to a whole number: 512 samples at 48000 Hz give 10666666.
    state.bufferPeriod = std::int64_t(double(state.bufferSize) * 1e9 / sampleRate);
    // The restart goes through ASIOStart because that is where formats are fitted to the new rate.
    // The host is then told to resynchronise.
    if (wasStarted) {
        FThread::sleep(333);
        ASIOStart();
        hostMessage(kAsioResyncRequest, 0);
    }
    if (crossed && !state.resetPending) requestReset();
    return ASE_OK;
}

ASIOError ASIOGetClockSources(ASIOClockSource* clocks, long* numSources) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (!clocks || !numSources) return ASE_InvalidParameter;
    // Carries the array's capacity in and the number of sources out. If the device cannot list its
    // clocks, the host gets one source named Internal, marked as current, so the array needs room
    // for at least one entry.
    long count = *numSources;
    if (state.devices[0]->getClockSources(clocks, count) != ASE_OK) {
        clocks[0] = {0, -1, -1, ASIOTrue, {}};
        copyText(clocks[0].name, "Internal", sizeof clocks[0].name);
        count = 1;
    }
    *numSources = count;
    return ASE_OK;
}

ASIOError ASIOSetClockSource(long reference) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    const ASIOError result = state.devices[0]->setClockSource(reference);
    // Only a bad reference keeps its own error code; every other failure is reported as
    // ASE_NotPresent.
    return result == ASE_OK ? ASE_OK : (result == ASE_InvalidParameter ? ASE_InvalidParameter : ASE_NotPresent);
}

ASIOError ASIOGetSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    // Both values come from the time record last filled for the host, not from a fresh hardware
    // query, so they advance once per buffer.
    if (sPos) *sPos = state.time.timeInfo.samplePosition;
    if (tStamp) *tStamp = state.time.timeInfo.systemTime;
    return ASE_OK;
}

ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (!info) return ASE_InvalidParameter;
    const long global = info->channel;
    long local = 0;
    HALAudioDevice* device = deviceOfChannel(global, info->isInput != 0, local);
    if (!device) return ASE_InvalidParameter;
    // The device knows only its own numbering, so the local number is lent to the record for the
    // call and the host's number put back, also when the call fails.
    info->channel = local;
    const ASIOError result = device->getChannelInfo(*info);
    info->channel = global;
    return result;
}

ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize, ASIOCallbacks* callbacks) {
    if (state.deviceCount == 0) return ASE_NotPresent;
    if (bufferSize < 32 || bufferSize > 2048 || numChannels < 0 || (numChannels > 0 && !bufferInfos))
        return ASE_InvalidParameter;
    state.bufferSize = std::int32_t(bufferSize);
    state.inputLatencyBase = state.outputLatencyBase = std::int32_t(bufferSize);
    const std::int32_t inputs = totalChannels(true), outputs = totalChannels(false);
    if (inputs == 0 && outputs == 0) return ASE_NotPresent;
    // Every channel is checked before anything is allocated, so a bad number needs no clean-up.
    // The limit of 127 matches the 128 entries of the tables in HALBufferSet.
    for (long i = 0; i < numChannels; ++i) {
        const long channel = bufferInfos[i].channelNum;
        if (channel < 0 || channel > 127 || channel >= (bufferInfos[i].isInput ? inputs : outputs))
            return ASE_InvalidParameter;
    }
    for (int i = 0; i < state.deviceCount; ++i)
        if (!state.devices[i]->setBufferSize(std::int32_t(bufferSize))) return ASE_InvalidParameter;
    for (long i = 0; i < numChannels; ++i) {
        long local = 0;
        HALAudioDevice* device = deviceOfChannel(bufferInfos[i].channelNum, bufferInfos[i].isInput != 0, local);
        if (!device) continue;
        // The device works on a copy that holds its local channel number; only the two buffer
        // pointers go back, so the host's channel number stays as it was.
        ASIOBufferInfo localInfo = bufferInfos[i];
        localInfo.channelNum = local;
        if (!device->allocateChannel(localInfo)) {
            // Frees the channels already allocated by this loop as well, on every device.
            ASIODisposeBuffers();
            return ASE_NoMemory;
        }
        bufferInfos[i].buffers[0] = localInfo.buffers[0];
        bufferInfos[i].buffers[1] = localInfo.buffers[1];
    }
    state.bufferPeriod = std::int64_t(double(bufferSize) * 1e9 / state.sampleRate);
    // Must precede the question below, because hostMessage answers 0 while no callbacks are stored
    // and the host would then never be given time info.
    state.callbacks = callbacks;
    state.hostTimeInfo = hostMessage(kAsioSupportsTimeInfo, 0) != 0;
    if (state.hostTimeInfo) {
        AsioTimeInfo& info = state.time.timeInfo;
        info.speed = 1.0;
        info.systemTime = {0, 0};
        info.samplePosition = {0, 0};
        info.sampleRate = state.sampleRate;
        info.flags = 7;
        state.time.timeCode.speed = 1.0;
        state.time.timeCode.timeCodeSamples = {0, 0};
        state.time.timeCode.flags = kTcValid | kTcRunning;
    }
    return ASE_OK;
}

ASIOError ASIODisposeBuffers() {
    if (state.deviceCount == 0) return ASE_NotPresent;
    // The devices must be stopped before their channel buffers are freed, or an IOProc could still
    // use them.
    if (state.started && ASIOStop() != ASE_OK) return ASE_NotPresent;
    for (int i = 0; i < state.deviceCount; ++i)
        state.devices[i]->freeChannels();
    // Without callbacks ASIOStart refuses to run until ASIOCreateBuffers is called again.
    state.callbacks = nullptr;
    return ASE_OK;
}

ASIOError ASIOControlPanel() {
    if (!plat::hasNib("ASIOControlPanel")) return ASE_NotPresent;
    std::unique_ptr<plat::NibWindow> window = plat::createWindowFromNib("ASIOControlPanel", "Window");
    if (!window) return ASE_OK;
    plat::NibPopup* popup = window->findPopup(kPopupSignature, 0);
    long low = 32, high = 2048, preferred = 256, granularity = 0;
    // The panel also opens with no device present: the query then fails, and the full range with
    // the stored preference is used instead.
    if (ASIOGetBufferSize(&low, &high, &preferred, &granularity) != ASE_OK) {
        low = 32;
        high = 2048;
        preferred = std::clamp<long>(preferredBufferSize(), low, high);
    }
    if (popup) {
        popup->items.clear();
        popup->value = 0;
        for (int i = 0; kAsioBufferSizes[i] != 0; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", kAsioBufferSizes[i]);
            popup->items.push_back({text, kAsioBufferSizes[i] >= low && kAsioBufferSizes[i] <= high, std::uint32_t(i)});
            // The pop-up counts from 1 and 0 means no selection. 256 has index 3 in the table and
            // is shown as value 4, which the OK command turns back into index 3.
            if (kAsioBufferSizes[i] == preferred) popup->value = i + 1;
        }
        popup->maximum = std::int32_t(popup->items.size());
    }
    plat::runAppModalLoopForWindow(*window, [](plat::NibWindow& shown, std::uint32_t command) {
        if (command == plat::kNibCommandCancel) {
            plat::quitAppModalLoopForWindow(shown);
            return true;
        }
        if (command != plat::kNibCommandOK) return false;
        plat::quitAppModalLoopForWindow(shown);
        const plat::NibPopup* sizes = shown.findPopup(kPopupSignature, 0);
        const std::int32_t v = sizes ? sizes->value : 0;
        // A pop-up showing no size (a stored size the table lacks) stores nothing.
        if (v < 1 || v > 10) return true;
        // Stored before the reset is requested, so a host that reloads reads the new size from
        // ASIOGetBufferSize.
        storePreferredBufferSize(kAsioBufferSizes[v - 1]);
        requestReset();
        return true;
    });
    return ASE_OK;
}

ASIOError ASIOFuture(long selector, void* params) {
    if (selector == kAsioCanTimeInfo) return ASE_SUCCESS;
    // A first byte of 1 moves the host call to the processing thread, any other value back into
    // the IOProc. Accepted with exactly one device, so a pair keeps its thread mode. The cast
    // matters because long can be wider than 32 bits.
    if (std::uint32_t(selector) == kHaltControlSelector && state.deviceCount == 1 && params) {
        state.ioProcMode = *static_cast<const unsigned char*>(params) != 1;
        return ASE_SUCCESS;
    }
    return ASE_NotPresent;
}

ASIOError ASIOOutputReady() {
    if (state.deviceCount == 0) return ASE_NotPresent;
    return ASE_OK;
}

// The reduced variant is tried only when no bit pair fits at full size. Devices that are not USB
// get their formats whatever the USB result, and stream usage is updated last on every device.
ASIOError prepareFormats(double rate) {
    ASIOError result = fitUsbBandwidth(rate, false);
    if (result == ASE_HWMalfunction) result = fitUsbBandwidth(rate, true);
    for (int i = 0; i < state.deviceCount; ++i) {
        HALAudioDevice& device = *state.devices[i];
        if (!device.isUsb()) device.setFormats(rate, 0, 0, false, true);
        device.updateStreamUsage();
    }
    return result;
}

ASIOError fitUsbBandwidth(double rate, bool minimal) {
    bool anyUsb = false;
    const BitPair* chosen = nullptr;
    std::int32_t inputsInUse = 0, outputsInUse = 0;
    for (const BitPair& bits : kUsbBits) {
        // The limit covers all USB devices together, so their needs are added up per pair. If
        // 24/24 needs 9000000 and 24/16 needs 6800000, the second is taken and the rest are not
        // tried. The use counts start afresh with each pair, or they would be counted twice.
        std::int64_t sum = 0;
        inputsInUse = outputsInUse = 0;
        for (int i = 0; i < state.deviceCount; ++i) {
            HALAudioDevice& device = *state.devices[i];
            if (!device.isUsb()) continue;
            anyUsb = true;
            sum += device.bandwidth(rate, bits.input, bits.output, minimal);
            inputsInUse += device.inUse(true);
            outputsInUse += device.inUse(false);
        }
        if (sum <= kUsbBandwidth) {
            chosen = &bits;
            break;
        }
    }
    if (!anyUsb) return ASE_OK;
    if (!chosen) return ASE_HWMalfunction;
    // Nothing that decides the format has changed since it was last applied, so the format changes
    // and their waits are skipped.
    if (rate == state.usbRate && minimal == state.usbMinimal && chosen->input == state.usbInputBits &&
        chosen->output == state.usbOutputBits && inputsInUse == state.usbInputsInUse &&
        outputsInUse == state.usbOutputsInUse)
        return ASE_OK;
    if (state.kx7) FThread::sleep(500);
    // High rates go through a small format first. When the final formats are then set one by one,
    // a device not yet reached no longer holds its earlier, possibly larger one.
    if (rate >= 64000) {
        for (int i = 0; i < state.deviceCount; ++i)
            if (state.devices[i]->isUsb()) state.devices[i]->setFormats(44100, 16, 16, true, false);
        FThread::sleep(150);
    }
    for (int i = 0; i < state.deviceCount; ++i)
        if (state.devices[i]->isUsb()) state.devices[i]->setFormats(rate, chosen->input, chosen->output, minimal, true);
    // Remembered for the comparison above at the next start.
    state.usbRate = rate;
    state.usbMinimal = minimal;
    state.usbInputBits = chosen->input;
    state.usbOutputBits = chosen->output;
    state.usbInputsInUse = inputsInUse;
    state.usbOutputsInUse = outputsInUse;
    FThread::sleep(150);
    return ASE_OK;
}
