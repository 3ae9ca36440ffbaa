/*
 * Hosts one ASIO driver: picks a device by name, opens it, makes buffers for the active channels
 * and converts between the driver's sample format and the engine's floats. On a buffer switch a
 * static callback stores the time stamps and calls processBuffer, which runs the processor and
 * then writes the outputs; inputs are converted when the processor asks for them. The device list,
 * channel tables and time stamps are file-level state, so the code is built around a single live
 * AsioSetup. The order is select, load, create buffers, start, and the reverse to close.
 */
#include "host/audio/AsioSetup.h"

#include "host/audio/HALDriver.h"
#include "host/audio/IAsioSetupProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Created by loadAsioDriver or the AsioSetup constructor, whichever runs first, and deleted by the
// AsioSetup destructor.
AsioDriverList* driverList = nullptr;
AsioChannel inputs[128];
AsioChannel outputs[128];
// Lives at file level because the driver keeps using the table after ASIOCreateBuffers has
// returned.
ASIOCallbacks callbacks{};
double systemTime = 0;
double samplePosition = 0;
ASIOTime lastTime{};
// Depth of processBuffer calls; only the outermost one does any work.
int nesting = 0;

// How one ASIO sample type is laid out: bits is the size of the container, and shift is how far a
// sample sits below the top of a 32-bit word.
struct TypeRow {
    ASIOSampleType type;
    std::int32_t bits;
    std::int32_t shift;
    bool swap;
    bool isFloat;
};
// In the right-aligned types the shift is 32 minus the significant bits: 18-bit samples in 32-bit
// words have shift 14. A type without a row ends up with containerBits 0 and is not converted.
constexpr TypeRow kSampleTypes[] = {
    {ASIOSTInt16MSB, 16, 0, true, false},     {ASIOSTInt24MSB, 24, 0, true, false},
    {ASIOSTInt32MSB, 32, 0, true, false},     {ASIOSTFloat32MSB, 32, 0, true, true},
    {ASIOSTInt32MSB16, 32, 16, true, false},  {ASIOSTInt32MSB18, 32, 14, true, false},
    {ASIOSTInt32MSB20, 32, 12, true, false},  {ASIOSTInt32MSB24, 32, 8, true, false},
    {ASIOSTInt16LSB, 16, 0, false, false},    {ASIOSTInt24LSB, 24, 0, false, false},
    {ASIOSTInt32LSB, 32, 0, false, false},    {ASIOSTFloat32LSB, 32, 0, false, true},
    {ASIOSTInt32LSB16, 32, 16, false, false}, {ASIOSTInt32LSB18, 32, 14, false, false},
    {ASIOSTInt32LSB20, 32, 12, false, false}, {ASIOSTInt32LSB24, 32, 8, false, false},
};

// Joins two 32-bit halves into one number: hi 1 and lo 5 give 4294967301. A double holds such
// values exactly up to 2 to the 53rd.
double fromHiLo(unsigned long hi, unsigned long lo) {
    return double(hi) * 4294967296.0 + double(lo);
}

} // namespace

// Converters.

void convertInt32To16(void* buffer, long n) {
    auto* in = static_cast<std::int32_t*>(buffer);
    auto* out = static_cast<std::int16_t*>(buffer);
    // Keeps the upper half of each word, so 0x12345678 becomes 0x1234. Going upwards works in
    // place because the narrower write never gets ahead of the read.
    for (long i = 0; i < n; ++i)
        out[i] = std::int16_t(in[i] >> 16);
}

void convertInt32Low16To16(void* buffer, long n) {
    auto* in = static_cast<std::int32_t*>(buffer);
    auto* out = static_cast<std::int16_t*>(buffer);
    for (long i = 0; i < n; ++i)
        out[i] = std::int16_t(in[i] & 0xffff);
}

// Takes the 16 bits that start at bit shift and drops those above: with shift 8, 0x00123456
// becomes 0x1234.
void convertInt32ShiftedTo16(void* buffer, long n, int shift) {
    auto* in = static_cast<std::int32_t*>(buffer);
    auto* out = static_cast<std::int16_t*>(buffer);
    for (long i = 0; i < n; ++i)
        out[i] = std::int16_t((in[i] >> shift) & 0xffff);
}

void convertInt24To16(void* buffer, long n) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Samples are little-endian, so byte 0 of each three is the least significant and is the one
    // dropped.
    for (long i = 0; i < n; ++i) {
        bytes[2 * i] = bytes[3 * i + 1];
        bytes[2 * i + 1] = bytes[3 * i + 2];
    }
}

void reverseEndian(void* buffer, int width, long n) {
    // Other widths leave the buffer untouched; a single byte has no order to reverse.
    if (width < 2 || width > 4) return;
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (long i = 0; i < n; ++i)
        std::reverse(bytes + i * width, bytes + (i + 1) * width);
}

// Moves right-aligned samples to the top of the word and then keeps the upper 16, 24 or 32 bits.
// The byte swap has to come first, since the shift needs words in native order. With shift 8 and
// width 2, 0x00123456 becomes 0x12345600 and is stored as 0x1234.
void shiftInt32(void* buffer, int shift, int width, bool reverse, long n) {
    if (reverse) reverseEndian(buffer, 4, n);
    auto* words = static_cast<std::int32_t*>(buffer);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (long i = 0; i < n; ++i) {
        // Shifting as unsigned lets the sign bits fall off the top without signed overflow.
        const auto v = std::uint32_t(words[i]) << shift;
        if (width == 2) {
            const auto h = std::uint16_t(v >> 16);
            std::memcpy(bytes + 2 * i, &h, 2);
        } else if (width == 3) {
            bytes[3 * i] = std::uint8_t(v >> 8);
            bytes[3 * i + 1] = std::uint8_t(v >> 16);
            bytes[3 * i + 2] = std::uint8_t(v >> 24);
        } else {
            words[i] = std::int32_t(v);
        }
    }
}

void convertInt32To24(void* buffer, long n) {
    auto* words = static_cast<std::int32_t*>(buffer);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (long i = 0; i < n; ++i) {
        const auto v = std::uint32_t(words[i]);
        bytes[3 * i] = std::uint8_t(v >> 8);
        bytes[3 * i + 1] = std::uint8_t(v >> 16);
        bytes[3 * i + 2] = std::uint8_t(v >> 24);
    }
}

void convertInt16To24(void* buffer, long n) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Runs from the last sample down because the output is wider than the input. Going up, sample
    // 0 would write byte 2, which is still the unread low byte of sample 1.
    for (long i = n - 1; i >= 0; --i) {
        const unsigned char lo = bytes[2 * i], hi = bytes[2 * i + 1];
        bytes[3 * i] = 0;
        bytes[3 * i + 1] = lo;
        bytes[3 * i + 2] = hi;
    }
}

void convertInt24To32(void* buffer, long n) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (long i = n - 1; i >= 0; --i) {
        // All three bytes are read before any is written, because for the first samples the source
        // and target bytes overlap.
        const unsigned char b0 = bytes[3 * i], b1 = bytes[3 * i + 1], b2 = bytes[3 * i + 2];
        bytes[4 * i] = 0;
        bytes[4 * i + 1] = b0;
        bytes[4 * i + 2] = b1;
        bytes[4 * i + 3] = b2;
    }
}

void convertInt16To32(void* buffer, long n) {
    auto* in = static_cast<std::int16_t*>(buffer);
    auto* out = static_cast<std::int32_t*>(buffer);
    // Goes downwards so that a wide write does not cover samples still to be read. The value lands
    // in the upper half: 1 becomes 65536, and -1 becomes 0xFFFF0000.
    for (long i = n - 1; i >= 0; --i)
        out[i] = std::int32_t(std::uint32_t(std::uint16_t(in[i])) << 16);
}

// The driver list.

AsioDriverList::AsioDriverList() {
    const int n = ::getDeviceCount();
    // A negative result from the platform counts as no devices.
    count = n > 0 ? n : 0;
}

std::int32_t AsioDriverList::getNames(char** names, std::int32_t max) {
    std::int32_t n = 0;
    // Stops at the first index the platform refuses, so the result is the number of names filled
    // in, at most max. Each entry must point to 32 bytes.
    while (n < max && ::getDeviceName(n, names[n], 32) == 0)
        ++n;
    return n;
}

bool AsioDriverList::getCurrentName(char* name) {
    return current >= 0 && ::getDeviceName(current, name, 32) == 0;
}

// Finds the device by name rather than by a remembered index, and refreshes the count on the way.
// With duplicate names the first match is taken.
bool AsioDriverList::select(const char* name) {
    const int n = ::getDeviceCount();
    if (n > 0) count = n;
    char found[32];
    for (int i = 0; i < 255 && ::getDeviceName(i, found, 32) == 0; ++i)
        if (std::strncmp(found, name, 32) == 0) {
            // The index is recorded before the device is opened, so it moves even when
            // selectDevice fails. A caller that wants to go back must have saved the old name.
            current = i;
            return ::selectDevice(i) == 0;
        }
    return false;
}

bool loadAsioDriver(const char* name) {
    if (!driverList) driverList = new AsioDriverList;
    return driverList->select(name);
}

// The driver host.

AsioSetup::AsioSetup(IAsioSetupProcessor* processor, bool openDefault) : processor(processor) {
    // The static callbacks reach the object through this pointer, so it is set before a driver can
    // be opened.
    instance = this;
    callbacks = {bufferSwitch, sampleRateDidChange, asioMessage, bufferSwitchTimeInfo};
    for (int i = 0; i < 128; ++i) {
        inputs[i] = {};
        outputs[i] = {};
        inputs[i].channelNumber = outputs[i].channelNumber = i;
    }
    // A new host starts with the first output pair on and all inputs off.
    outputs[0].active = outputs[1].active = true;
    if (!driverList) driverList = new AsioDriverList;
    if (openDefault) {
        const int index = findDriver(getDefaultDriverName());
        // If the default name is not in the list, the first device is tried instead.
        selectDriver(index >= 0 ? index : 0);
    }
}

AsioSetup::~AsioSetup() {
    // The driver stops before the processor is forgotten: its thread may be calling it.
    if (running) {
        ASIOStop();
        running = false;
    }
    // With the pointer cleared, the stop inside unloadDriver no longer calls the processor, which
    // may already be going away.
    processor = nullptr;
    unloadDriver();
    delete driverList;
    driverList = nullptr;
    if (instance == this) instance = nullptr;
}

// Buffers come first, then the processor, then the driver, because callbacks can arrive as soon as
// ASIOStart is called. Buffers that already exist are kept, and a running driver is not started
// again.
bool AsioSetup::start() {
    if (!createBuffers()) return false;
    if (processor) processor->started();
    if (!running) running = ASIOStart() == ASE_OK;
    return running;
}

// The driver is halted before its buffers are freed. The processor is told even if nothing was
// running, so its stopped method must accept repeated calls.
void AsioSetup::stop() {
    if (running) {
        ASIOStop();
        running = false;
    }
    disposeBuffers();
    if (processor) processor->stopped();
}

// Opens the selected device and reads its channel counts, preferred buffer size and rate. It does
// nothing if a driver is already loaded, and closes ASIO again if the counts or sizes can't be
// read.
bool AsioSetup::loadDriver() {
    if (loaded) return true;
    ASIODriverInfo info{};
    if (ASIOInit(&info) != ASE_OK) return false;
    long in = 0, out = 0, low = 0, high = 0, preferred = 0, granularity = 0;
    if (ASIOGetChannels(&in, &out) != ASE_OK || ASIOGetBufferSize(&low, &high, &preferred, &granularity) != ASE_OK) {
        ASIOExit();
        return false;
    }
    // The channel tables and inputConverted have 128 entries, so channels beyond that are left
    // out.
    inputCount = int(std::min<long>(in, 128));
    outputCount = int(std::min<long>(out, 128));
    bufferSize = int(preferred);
    double rate = 0;
    ASIOGetSampleRate(&rate);
    // A driver that reports no rate is asked for 44100 and then read again, and 44100 is assumed
    // if it still reports none.
    if (rate == 0) {
        ASIOSetSampleRate(44100);
        ASIOGetSampleRate(&rate);
    }
    sampleRate = rate > 0 ? rate : 44100;
    if (processor) processor->setBlockSizeAndRate(bufferSize, sampleRate);
    // This call is a probe: ASE_OK means the driver wants to be told when output is ready, and
    // processBuffer then does so after each buffer.
    postOutput = ASIOOutputReady() == ASE_OK;
    loaded = true;
    return true;
}

// Stops first, because the buffers must be disposed of while the driver is still open. A pending
// reset is dropped, as the driver that asked for it is closed.
void AsioSetup::unloadDriver() {
    stop();
    if (loaded) ASIOExit();
    loaded = false;
    inputCount = outputCount = 0;
    bufferSize = 0;
    resetRequested = false;
}

// Switches to another device and restarts if the old one was running. If the new one can't be
// selected it tries the previous device, then the first that opens, so true does not prove that
// the requested device is in use.
bool AsioSetup::selectDriver(int index) {
    char name[64] = {};
    if (!getDriverName(name, index)) return false;
    char current[64] = {};
    if (driverList->getCurrentIndex() >= 0 && loaded && getDriverName(current, -1) && std::strcmp(current, name) == 0)
        return true;
    // Both the running state and the old name are taken before unloadDriver and select, which
    // overwrite them.
    const bool wasRunning = running;
    const bool hadCurrent = getDriverName(current, -1);
    unloadDriver();
    bool selected = driverList->select(name);
    if (!selected && hadCurrent) selected = driverList->select(current);
    if (!selected) selected = selectFirstDriver();
    if (!selected || !loadDriver()) return false;
    return wasRunning ? start() : true;
}

// Only selects a device; the caller still has to call loadDriver.
bool AsioSetup::selectFirstDriver() {
    unloadDriver();
    char name[64] = {};
    for (int i = 0; getDriverName(name, i); ++i)
        if (driverList->select(name)) return true;
    return false;
}

bool AsioSetup::reloadDriver() {
    const bool wasRunning = running;
    // Unloading first clears loaded, so selectDriver can't take its early return for a device that
    // is already current. It also clears running, which is why the restart is decided here from
    // wasRunning.
    const int index = driverList->getCurrentIndex();
    unloadDriver();
    const bool ok = selectDriver(index);
    // The processor hears about the outcome either way; the argument is true when the reload
    // failed.
    if (processor) processor->outputsChanged(!ok);
    if (!ok) return false;
    loadDriver();
    return wasRunning ? start() : true;
}

// Carries out a reset the driver asked for earlier. The exchange takes the flag in one step, so
// several requests before this call lead to one reload.
void AsioSetup::checkReset() {
    bool expected = true;
    if (resetRequested.compare_exchange_strong(expected, false)) reloadDriver();
}

int AsioSetup::findDriver(const char* name) {
    char found[64];
    const int count = getDriverCount();
    for (int i = 0; i < count; ++i)
        if (getDriverName(found, i) && std::strcmp(found, name) == 0) return i;
    return -1;
}

// Builds the name list afresh on each call and copies one entry. It writes 32 bytes and ends the
// text at byte 31; on failure the name is empty. Only the first 64 devices can be named.
bool AsioSetup::getDriverName(char* name, int index) {
    name[0] = 0;
    if (index < 0) index = driverList->getCurrentIndex();
    if (index < 0) return false;
    char storage[64][32];
    char* names[64];
    for (int i = 0; i < 64; ++i)
        names[i] = storage[i];
    const int n = driverList->getNames(names, 64);
    if (index >= n) return false;
    std::memcpy(name, storage[index], 32);
    name[31] = 0;
    return true;
}

int AsioSetup::getDriverCount() {
    return driverList ? driverList->getCount() : 0;
}
int AsioSetup::getCurrentDriverIndex() {
    return driverList ? driverList->getCurrentIndex() : -1;
}

bool AsioSetup::isInputChannelActive(int channel) const {
    return channel >= 0 && channel < inputCount && inputs[channel].active;
}
bool AsioSetup::isOutputChannelActive(int channel) const {
    return channel >= 0 && channel < outputCount && outputs[channel].active;
}

// Channels switch in pairs: channel 5 gives even 4, so 4 and 5 change together. Buffers exist only
// for active channels, so a running driver is stopped and started to build the new set. A channel
// out of range is ignored, and the result is still true.
bool AsioSetup::setChannelActive(bool input, int channel, bool active) {
    const int even = channel & ~1;
    if (!loaded || channel < 0 || even >= (input ? inputCount : outputCount) || even + 1 >= 128) return true;
    AsioChannel* list = input ? inputs : outputs;
    if (list[even].active != active) {
        const bool wasRunning = running;
        if (wasRunning) stop();
        list[even].active = list[even + 1].active = active;
        if (wasRunning) start();
    }
    return true;
}
bool AsioSetup::setInputChannelActive(int channel, bool active) {
    return setChannelActive(true, channel, active);
}
bool AsioSetup::setOutputChannelActive(int channel, bool active) {
    return setChannelActive(false, channel, active);
}

bool AsioSetup::getInputChannelName(char* name, int channel) {
    name[0] = 0;
    if (!loaded || channel < 0 || channel >= inputCount) return false;
    ASIOChannelInfo info{};
    info.channel = channel;
    info.isInput = ASIOTrue;
    if (ASIOGetChannelInfo(&info) != ASE_OK) return false;
    std::memcpy(name, info.name, 32);
    return true;
}

bool AsioSetup::getOutputChannelName(char* name, int channel) {
    name[0] = 0;
    if (!loaded || channel < 0 || channel >= outputCount) return false;
    ASIOChannelInfo info{};
    info.channel = channel;
    info.isInput = ASIOFalse;
    if (ASIOGetChannelInfo(&info) != ASE_OK) return false;
    std::memcpy(name, info.name, 32);
    return true;
}

float* AsioSetup::getInputBuffer(int channel) {
    if (channel < 0 || channel > 127 || !inputs[channel].active) return nullptr;
    // Inputs are converted on first request in each pass, so channels nobody reads cost nothing.
    if (!inputConverted[channel]) convertInput(channel);
    return inputs[channel].hostBuffers[currentHalf];
}

float* AsioSetup::getOutputBuffer(int channel) {
    if (channel < 0 || channel > 127 || !outputs[channel].active) return nullptr;
    // The processor fills this buffer during its process call; convertOutputs reads the same half
    // afterwards.
    return outputs[channel].hostBuffers[currentHalf];
}

double AsioSetup::getSamplePosition() const {
    return samplePosition;
}
double AsioSetup::getSystemTime() const {
    return systemTime;
}

int AsioSetup::getInputLatency() {
    long in = 0, out = 0;
    return loaded && ASIOGetLatencies(&in, &out) == ASE_OK ? int(in) : 0;
}
int AsioSetup::getOutputLatency() {
    long in = 0, out = 0;
    return loaded && ASIOGetLatencies(&in, &out) == ASE_OK ? int(out) : 0;
}

// The driver is halted while the rate changes and restarted only if it was running. If it refuses
// the new rate, the previous one is set again and the processor resumes with its old settings.
bool AsioSetup::setSampleRate(double rate) {
    if (rate == sampleRate) return true;
    if (running) ASIOStop();
    if (processor) processor->stopped();
    const double previous = sampleRate;
    const bool ok = ASIOSetSampleRate(rate) == ASE_OK;
    if (!ok) {
        ASIOSetSampleRate(previous);
        if (processor) processor->started();
    } else {
        sampleRate = rate;
        if (processor) {
            processor->setBlockSizeAndRate(bufferSize, rate);
            processor->started();
        }
    }
    if (running) running = ASIOStart() == ASE_OK;
    return ok;
}

bool AsioSetup::setClockSource(int index) {
    if (index == currentClockSource) return true;
    if (ASIOSetClockSource(index) != ASE_OK) return false;
    currentClockSource = index;
    return true;
}

// Besides fetching the name, this updates the source count and the current source from the driver.
// A negative index asks for the current source.
bool AsioSetup::getClockSourceName(char* name, int index) {
    name[0] = 0;
    if (!loaded) return false;
    ASIOClockSource sources[32] = {};
    // Goes in as the capacity of the array and comes back as the number of sources.
    long count = 32;
    if (ASIOGetClockSources(sources, &count) != ASE_OK) return false;
    clockSourceCount = int(count);
    for (long i = 0; i < count; ++i)
        if (sources[i].isCurrentSource) {
            currentClockSource = int(i);
            break;
        }
    if (index < 0) index = currentClockSource;
    if (index >= count) return false;
    std::memcpy(name, sources[index].name, 32);
    name[31] = 0;
    return true;
}

void AsioSetup::refreshClockSources() {
    char name[32];
    // The names are thrown away; the loop runs for the count and current source that each call
    // stores, and ends at the first index past the list.
    for (int i = 0; getClockSourceName(name, i); ++i) {
    }
}

bool AsioSetup::openControlPanel() {
    return ASIOControlPanel() == ASE_OK;
}

void AsioSetup::outputReady() {
    if (postOutput) ASIOOutputReady();
}

// Only raises a flag, because a reload disposes of the buffers and closes the driver, which must
// not happen inside the driver's own callback.
void AsioSetup::requestReset() {
    resetRequested.store(true, std::memory_order_release);
}

AsioChannel& AsioSetup::inputChannel(int i) {
    return inputs[std::clamp(i, 0, 127)];
}
AsioChannel& AsioSetup::outputChannel(int i) {
    return outputs[std::clamp(i, 0, 127)];
}

void AsioSetup::setChannelFormat(AsioChannel& channel, ASIOSampleType type) {
    // Cleared first, so an unlisted type leaves containerBits 0 and the channel is skipped.
    channel.containerBits = channel.shift = 0;
    channel.byteSwap = channel.isFloat = false;
    for (const TypeRow& row : kSampleTypes)
        if (row.type == type) {
            channel.containerBits = row.bits;
            channel.shift = row.shift;
            channel.byteSwap = row.swap;
            channel.isFloat = row.isFloat;
        }
}

bool AsioSetup::createBuffers() {
    if (buffersCreated) return true;
    std::vector<ASIOBufferInfo> records;
    // Runs parallel to records: entry r is the channel that receives the buffers of record r.
    std::vector<AsioChannel*> owners;
    for (int i = 0; i < inputCount; ++i)
        if (inputs[i].active) {
            records.push_back({ASIOTrue, i, {nullptr, nullptr}});
            owners.push_back(&inputs[i]);
        }
    for (int i = 0; i < outputCount; ++i)
        if (outputs[i].active) {
            records.push_back({ASIOFalse, i, {nullptr, nullptr}});
            owners.push_back(&outputs[i]);
        }
    if (ASIOCreateBuffers(records.data(), long(records.size()), bufferSize, &callbacks) != ASE_OK) return false;
    buffersCreated = true;
    for (std::size_t r = 0; r < records.size(); ++r) {
        AsioChannel& channel = *owners[r];
        channel.driverBuffers[0] = records[r].buffers[0];
        channel.driverBuffers[1] = records[r].buffers[1];
        for (float*& host : channel.hostBuffers) {
            // Drops any buffer left from before, then allocates a zeroed one, so an unfilled
            // output starts as silence.
            std::free(host);
            host = static_cast<float*>(std::calloc(std::size_t(bufferSize), sizeof(float)));
        }
        ASIOChannelInfo info{};
        info.channel = records[r].channelNum;
        info.isInput = records[r].isInput;
        if (ASIOGetChannelInfo(&info) == ASE_OK) setChannelFormat(channel, info.type);
    }
    return true;
}

void AsioSetup::disposeBuffers() {
    if (buffersCreated) {
        ASIODisposeBuffers();
        buffersCreated = false;
    }
    // Covers all 128 entries and not just the active ones, since the active flags may have changed
    // since the buffers were made.
    for (AsioChannel* list : {inputs, outputs})
        for (int i = 0; i < 128; ++i) {
            for (float*& host : list[i].hostBuffers) {
                std::free(host);
                host = nullptr;
            }
            list[i].driverBuffers[0] = list[i].driverBuffers[1] = nullptr;
        }
}

void AsioSetup::processBuffer(long index) {
    // If the driver calls back again while a buffer is being processed, the inner call returns
    // without touching currentHalf or the buffers.
    if (nesting++ == 0) {
        currentHalf = int(index & 1);
        // Must happen before the processor runs, or it would get input converted in an earlier
        // pass.
        std::memset(inputConverted, 0, sizeof inputConverted);
        if (processor) processor->process();
        convertOutputs();
        if (postOutput) ASIOOutputReady();
    }
    --nesting;
}

void AsioSetup::convertOutputs() {
    const long n = bufferSize;
    for (int c = 0; c < outputCount; ++c) {
        AsioChannel& channel = outputs[c];
        void* d = channel.driverBuffers[currentHalf];
        float* h = channel.hostBuffers[currentHalf];
        // Channels without buffers or with an unknown format are left as the driver has them.
        if (!channel.active || !d || !h || channel.containerBits == 0) continue;
        if (channel.isFloat) {
            std::memcpy(d, h, std::size_t(n) * sizeof(float));
        } else {
            // The integers replace the floats in the host buffer, so the processor can't expect
            // its earlier output there in a later pass. A sample of 0.5 becomes 1073741823, which
            // is 16383 in a 16-bit container and 65535 with shift 14.
            auto* words = reinterpret_cast<std::int32_t*>(h);
            for (long i = 0; i < n; ++i)
                // NaN compares false everywhere and would pass the clamp into the conversion.
                words[i] = std::isnan(h[i]) ? 0 : std::int32_t(double(std::clamp(h[i], -1.0f, 1.0f)) * 2147483647.0);
            auto* bytes = static_cast<unsigned char*>(d);
            if (channel.containerBits == 32) {
                auto* out = static_cast<std::int32_t*>(d);
                for (long i = 0; i < n; ++i)
                    out[i] = channel.shift ? words[i] >> channel.shift : words[i];
            } else if (channel.containerBits == 24) {
                for (long i = 0; i < n; ++i) {
                    const auto v = std::uint32_t(words[i]);
                    bytes[3 * i] = std::uint8_t(v >> 8);
                    bytes[3 * i + 1] = std::uint8_t(v >> 16);
                    bytes[3 * i + 2] = std::uint8_t(v >> 24);
                }
            } else if (channel.containerBits == 16) {
                auto* out = static_cast<std::int16_t*>(d);
                for (long i = 0; i < n; ++i)
                    out[i] = std::int16_t(words[i] >> 16);
            }
        }
        // Swapped last, once the samples are in their final width.
        if (channel.byteSwap) reverseEndian(d, channel.containerBits / 8, n);
    }
}

void AsioSetup::convertInput(int channelIndex) {
    AsioChannel& channel = inputs[channelIndex];
    void* d = channel.driverBuffers[currentHalf];
    float* h = channel.hostBuffers[currentHalf];
    const long n = bufferSize;
    if (!d || !h || channel.containerBits == 0) return;
    // This swaps the driver's own buffer in place, so a second conversion in the same pass would
    // undo it; inputConverted prevents that.
    if (channel.byteSwap) reverseEndian(d, channel.containerBits / 8, n);
    auto* words = reinterpret_cast<std::int32_t*>(h);
    // Right-aligned samples move to the top of the word, so that one scale fits each integer
    // format.
    if (channel.shift) {
        const auto* in = static_cast<const std::int32_t*>(d);
        for (long i = 0; i < n; ++i)
            words[i] = std::int32_t(std::uint32_t(in[i]) << channel.shift);
    } else if (channel.containerBits == 16) {
        // The packed samples are copied into the host buffer and widened there, which leaves the
        // driver's data as it is.
        std::memcpy(h, d, std::size_t(2 * n));
        convertInt16To32(h, n);
    } else if (channel.containerBits == 24) {
        std::memcpy(h, d, std::size_t(3 * n));
        convertInt24To32(h, n);
    } else {
        std::memcpy(h, d, std::size_t(4 * n));
    }
    // Float samples were copied as they are. Integers are scaled to about -1 to 1: the 16-bit
    // value 0x4000 is widened to 0x40000000 and gives about 0.5.
    if (!channel.isFloat)
        for (long i = 0; i < n; ++i)
            h[i] = float(double(words[i]) * (1.0 / 2147483647.0));
    inputConverted[channelIndex] = true;
}

void AsioSetup::bufferSwitch(long index, ASIOBool) {
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    // This form of the callback brings no times, so they are asked for; if that fails, both read 0
    // for this buffer.
    if (ASIOGetSamplePosition(&position, &stamp) == ASE_OK) {
        systemTime = fromHiLo(stamp.hi, stamp.lo);
        samplePosition = fromHiLo(position.hi, position.lo);
    } else {
        systemTime = samplePosition = 0;
    }
    if (instance) instance->processBuffer(index);
}

// The times come with the call and are stored before processing, so the processor can read them.
// With null params the earlier times stay in place.
ASIOTime* AsioSetup::bufferSwitchTimeInfo(ASIOTime* params, long index, ASIOBool) {
    if (params) {
        systemTime = fromHiLo(params->timeInfo.systemTime.hi, params->timeInfo.systemTime.lo);
        samplePosition = fromHiLo(params->timeInfo.samplePosition.hi, params->timeInfo.samplePosition.lo);
    }
    if (instance) instance->processBuffer(index);
    if (params) lastTime = *params;
    return &lastTime;
}

// Only the stored rate changes; the processor is not told here.
void AsioSetup::sampleRateDidChange(ASIOSampleRate rate) {
    if (instance) instance->sampleRate = rate;
}

long AsioSetup::asioMessage(long selector, long value, void*, double*) {
    switch (selector) {
    case kAsioSelectorSupported:
        // The selectors named here have to match the cases below that return an answer.
        return value == kAsioEngineVersion || value == kAsioResetRequest || value == kAsioSupportsTimeInfo ? 1 : 0;
    case kAsioEngineVersion:
        return 2;
    case kAsioResetRequest:
        if (instance) instance->requestReset();
        return 1;
    case kAsioSupportsTimeInfo:
        return 1;
    default:
        return 0;
    }
}
