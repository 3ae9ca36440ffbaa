/*
 * Drives one Core Audio device, moving samples between its interleaved float buffers and one
 * buffer per ASIO channel. open() reads the properties, builds both stream infos and installs the
 * listeners and IOProc; setBufferSize(), allocateChannel() and start() then follow in that order,
 * since each relies on what the one before stored. While started, ioProc() picks one of two buffer
 * sets, copies through copy() and calls processBuffer(). A changed layout seen there or in
 * propertyListener() leads to requestReset() instead of a repair in place. stop() must come before
 * freeChannels(), because it reads the in-use counts that freeChannels() clears.
 */
#include "host/audio/HALAudioDevice.h"

#include "host/audio/ASIOXThread.h"
#include "host/audio/HALAudioStreamInfo.h"
#include "host/audio/HALDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

HALAudioDevice::HALAudioDevice(AudioDeviceID id, HALDriverState& state) : id(id), state(state) {}

HALAudioDevice::~HALAudioDevice() {
    // The IOProc is removed before the channel memory it copies to and from is released.
    removeInstalled();
    freeChannels();
}

// Asks for the property's size first and refuses an empty value or one larger than the caller's
// buffer, so a list that is too long fails as a whole instead of arriving cut. The got value is
// written only once the read itself was tried.
OSStatus HALAudioDevice::getProperty(bool isInput, AudioDevicePropertyID property, UInt32 size, void* data, UInt32* got,
                                     UInt32 channel) const {
    UInt32 needed = 0;
    Boolean writable = 0;
    const OSStatus info = AudioDeviceGetPropertyInfo(id, channel, isInput, property, &needed, &writable);
    if (info != noErr) return info;
    if (needed == 0 || needed > size) return kAudioHardwareBadPropertySizeError;
    UInt32 read = size;
    const OSStatus result = AudioDeviceGetProperty(id, channel, isInput, property, &read, data);
    if (got) *got = read;
    return result;
}

// Writes only when the property exists on that side and channel, is writable and has exactly the
// given size. Callers can therefore try a control that a channel may lack and simply get an error
// back.
OSStatus HALAudioDevice::setProperty(bool isInput, AudioDevicePropertyID property, UInt32 size, const void* data,
                                     UInt32 channel) {
    UInt32 needed = 0;
    Boolean writable = 0;
    if (AudioDeviceGetPropertyInfo(id, channel, isInput, property, &needed, &writable) != noErr || !writable)
        return kAudioHardwareIllegalOperationError;
    if (needed != size) return kAudioHardwareBadPropertySizeError;
    return AudioDeviceSetProperty(id, nullptr, channel, isInput, property, size, data);
}

std::int32_t HALAudioDevice::channelCount(bool isInput) const {
    const HALAudioStreamInfo* info = isInput ? inputInfo.get() : outputInfo.get();
    // The cap of 128 matches the channel tables in the buffer sets. Before open() has created the
    // stream infos the count is 0.
    return info ? std::min(info->getChannels(), 128) : 0;
}

bool HALAudioDevice::open() {
    if (getProperty(false, kAudioObjectPropertyName, sizeof name, name) != noErr ||
        getProperty(false, kAudioObjectPropertyManufacturer, sizeof manufacturer, manufacturer) != noErr)
        return false;
    name[sizeof name - 1] = 0;
    manufacturer[sizeof manufacturer - 1] = 0;
    UInt32 value = 0;
    if (getProperty(false, kAudioDevicePropertyDeviceIsAlive, 4, &value) != noErr || value == 0) return false;
    alive = std::int32_t(value);
    // Transport is asked on the output side first and on the input side if that fails. The result
    // decides isUsb(), which changes how sample rates are handled.
    if (getProperty(false, kAudioDevicePropertyTransportType, 4, &transport) != noErr &&
        getProperty(true, kAudioDevicePropertyTransportType, 4, &transport) != noErr)
        transport = kAudioDeviceTransportTypeOther;
    if (transport == kAudioDeviceTransportTypeBuiltIn) std::strcpy(name, "Built-in Audio");
    started = false;
    AudioValueRange range{};
    if (getProperty(false, kAudioDevicePropertyBufferFrameSizeRange, sizeof range, &range) == noErr) {
        minimumBufferSize = std::int32_t(range.mMinimum);
        maximumBufferSize = std::int32_t(range.mMaximum);
    } else {
        minimumBufferSize = 512;
        maximumBufferSize = 4096;
    }
    if (getProperty(true, kAudioDevicePropertyClockSource, 4, &clockSource) != noErr) clockSource = 0;
    inputInfo = std::make_unique<HALAudioStreamInfo>(*this, true);
    outputInfo = std::make_unique<HALAudioStreamInfo>(*this, false);
    // The stream infos read only streams and formats when constructed. The buffer layout that
    // copy() and silenceOutput() compare against has to be loaded separately here.
    inputInfo->readConfiguration();
    outputInfo->readConfiguration();
    // The wildcard delivers changes of every property on master channel 0 of each side, and
    // propertyListener() picks out the ones that matter. If either registration fails, both are
    // taken back.
    if (AudioDeviceAddPropertyListener(id, 0, true, kAudioPropertyWildcardPropertyID, propertyListener, this) !=
            noErr ||
        AudioDeviceAddPropertyListener(id, 0, false, kAudioPropertyWildcardPropertyID, propertyListener, this) !=
            noErr) {
        removeInstalled();
        return false;
    }
    listenersInstalled = true;
    if (AudioDeviceAddIOProc(id, ioProc, this) != noErr) {
        removeInstalled();
        return false;
    }
    ioProcInstalled = true;
    return true;
}

void HALAudioDevice::removeInstalled() {
    if (ioProcInstalled) AudioDeviceRemoveIOProc(id, ioProc);
    ioProcInstalled = false;
    AudioDeviceRemovePropertyListener(id, 0, true, kAudioPropertyWildcardPropertyID, propertyListener);
    AudioDeviceRemovePropertyListener(id, 0, false, kAudioPropertyWildcardPropertyID, propertyListener);
    listenersInstalled = false;
}

void HALAudioDevice::close() {
    removeInstalled();
}

bool HALAudioDevice::start() {
    // With no channel allocated there is nothing to move, so this succeeds without starting the
    // hardware; stop() tests the same counts to mirror it.
    if (inputsInUse == 0 && outputsInUse == 0) return true;
    sampleCounter = 0;
    // Set before AudioDeviceStart because the IOProc may run before that call returns, and
    // ioProc() ignores cycles while the flag is false. The counter is reset earlier still, as
    // ioProc() advances it.
    started = true;
    if (AudioDeviceStart(id, ioProc) != noErr) {
        started = false;
        return false;
    }
    return true;
}

bool HALAudioDevice::stop() {
    if (started && (inputsInUse > 0 || outputsInUse > 0)) {
        // Cleared before the hardware is stopped, so cycles that still arrive return at once
        // without touching the buffers.
        started = false;
        return AudioDeviceStop(id, ioProc) == noErr;
    }
    started = false;
    return true;
}

// Stores the frame count that later allocations and copies use. Existing channel blocks are not
// resized, so channels have to be allocated after this call.
bool HALAudioDevice::setBufferSize(std::int32_t frames) {
    if (frames < minimumBufferSize || frames > maximumBufferSize) return false;
    // Stored before the hardware is told: propertyListener() compares the reported size with this
    // field, and the driver's own change must not look like a foreign one that needs a reset.
    bufferSize = frames;
    const UInt32 value = UInt32(frames);
    // A new frame size changes the byte size of each hardware buffer. The layout is read again
    // because copy() rejects buffers whose byte size differs from the stored one.
    for (bool isInput : {true, false})
        if (channelCount(isInput) > 0 && setProperty(isInput, kAudioDevicePropertyBufferFrameSize, 4, &value) == noErr)
            side(isInput).readConfiguration();
    return true;
}

// Gives one channel its two halves from a single zeroed block. With a buffer size of 512 the block
// holds 1024 floats and the second half starts at element 512. On failure both returned pointers
// are null.
bool HALAudioDevice::allocateChannel(ASIOBufferInfo& info) {
    const bool isInput = info.isInput != 0;
    const long channel = info.channelNum;
    info.buffers[0] = info.buffers[1] = nullptr;
    if (channel < 0 || channel >= 128 || bufferSize <= 0) return false;
    float*& first = isInput ? sets[0].inputs[channel] : sets[0].outputs[channel];
    float*& second = isInput ? sets[1].inputs[channel] : sets[1].outputs[channel];
    // Only the first half's pointer owns memory; the second points into the same block and must
    // never be freed. Allocating a channel again replaces its block.
    std::free(first);
    first = second = nullptr;
    auto* block = static_cast<float*>(std::calloc(std::size_t(bufferSize) * 2, sizeof(float)));
    if (!block) return false;
    first = block;
    second = block + bufferSize;
    info.buffers[0] = first;
    info.buffers[1] = second;
    std::int32_t& used = isInput ? inputsInUse : outputsInUse;
    // Holds the highest allocated channel plus one, not a count of allocations: channels 0 and 5
    // alone give 6. The channels between them keep null pointers, which the copy loops skip.
    used = std::max(used, std::int32_t(channel + 1));
    return true;
}

void HALAudioDevice::freeChannels() {
    for (int c = 0; c < 128; ++c) {
        // Freeing the first set's pointer releases both halves. Channels that were never allocated
        // are null, which free() accepts.
        std::free(sets[0].inputs[c]);
        std::free(sets[0].outputs[c]);
        sets[0].inputs[c] = sets[1].inputs[c] = nullptr;
        sets[0].outputs[c] = sets[1].outputs[c] = nullptr;
    }
    inputsInUse = outputsInUse = 0;
}

// Asks each side that has channels for its closest match to the rate and accepts only an exact
// one. One refusing side is enough to fail, and so is a device without channels.
bool HALAudioDevice::canSampleRate(double rate) {
    for (bool isInput : {true, false}) {
        if (isInput && channelCount(true) == 0) continue;
        if (!isInput && channelCount(false) == 0) continue;
        AudioStreamBasicDescription format{};
        format.mSampleRate = rate;
        UInt32 size = sizeof format;
        if (AudioDeviceGetProperty(id, 0, isInput, kAudioDevicePropertyStreamFormatMatch, &size, &format) != noErr ||
            format.mSampleRate != rate)
            return false;
    }
    return channelCount(true) > 0 || channelCount(false) > 0;
}

// Reads the cached physical format, not the hardware, and prefers the input side when both have
// channels. The rate argument is left untouched on failure.
bool HALAudioDevice::getSampleRate(double& rate) const {
    if (channelCount(true) > 0) {
        rate = inputInfo->getPhysicalFormat().mSampleRate;
        return true;
    }
    if (channelCount(false) > 0) {
        rate = outputInfo->getPhysicalFormat().mSampleRate;
        return true;
    }
    return false;
}

bool HALAudioDevice::setSampleRate(double rate) {
    if (inputInfo->getPhysicalFormat().mSampleRate == rate && outputInfo->getPhysicalFormat().mSampleRate == rate)
        return true;
    // On USB devices no format is changed here, yet the call succeeds; setFormats() is the path
    // that applies a rate to them.
    if (isUsb()) return true;
    bool ok = true;
    // The call stands before "&& ok" so that the output side is still tried after the input side
    // failed. Zero bits accepts any depth, and the null buffer table makes each stream take its
    // widest format.
    for (bool isInput : {true, false})
        if (side(isInput).getStreamCount() > 0) ok = side(isInput).setPhysicalFormats(rate, 0, nullptr, 0, true) && ok;
    return ok;
}

// Tells whether a USB device would move from one side of 64 kHz to the other. From 48000 to 96000
// is true, from 44100 to 48000 is false; other transports give false.
bool HALAudioDevice::crossesHighRate(double rate) const {
    double current = 0;
    if (!isUsb() || !getSampleRate(current) || current <= 0) return false;
    return rate >= 64000 ? current < 64000 : current > 64000;
}

// On entry count is the room in the caller's array, on success the number of entries filled. The
// id list is read from the device once and then reused, and setClockSource() takes indexes into
// it.
ASIOError HALAudioDevice::getClockSources(ASIOClockSource* clocks, long& count) {
    const bool isInput = channelCount(true) > 0;
    if (!isInput && channelCount(false) == 0) return ASE_NotPresent;
    if (!clockSourcesRead) {
        UInt32 got = 0;
        if (getProperty(isInput, kAudioDevicePropertyClockSources, sizeof clockSourceIds, clockSourceIds, &got) !=
            noErr)
            return ASE_NotPresent;
        // The property is an array of 4-byte ids, so 12 bytes returned mean three sources.
        clockSourceCount = std::int32_t(got / 4);
        clockSourcesRead = true;
    }
    const long n = std::min<long>(count, clockSourceCount);
    if (n <= 0) return ASE_NotPresent;
    for (long i = 0; i < n; ++i) {
        ASIOClockSource& clock = clocks[i];
        clock = {};
        clock.index = i;
        clock.associatedChannel = -1;
        clock.associatedGroup = -1;
        clock.isCurrentSource = clockSourceIds[i] == clockSource ? ASIOTrue : ASIOFalse;
        UInt32 sourceId = clockSourceIds[i];
        // The translation carries the source id in and has the name written straight into the
        // 32-byte field of the entry. A failed lookup leaves an empty name but keeps the entry.
        AudioValueTranslation translation{&sourceId, 4, clock.name, 32};
        UInt32 size = sizeof translation;
        if (AudioDeviceGetProperty(id, 0, isInput, kAudioDevicePropertyClockSourceNameForID, &size, &translation) !=
            noErr)
            clock.name[0] = 0;
        clock.name[31] = 0;
    }
    count = n;
    return ASE_OK;
}

ASIOError HALAudioDevice::setClockSource(long index) {
    const bool isInput = channelCount(true) > 0;
    if (!isInput && channelCount(false) == 0) return ASE_NotPresent;
    // The count is 0 until getClockSources() has read the list, so before that every index is
    // refused.
    if (index < 0 || index >= clockSourceCount) return ASE_InvalidParameter;
    const UInt32 wanted = clockSourceIds[index];
    if (wanted == clockSource) return ASE_OK;
    if (setProperty(isInput, kAudioDevicePropertyClockSource, 4, &wanted) != noErr) return ASE_NotPresent;
    clockSource = wanted;
    return ASE_OK;
}

ASIOError HALAudioDevice::getChannelInfo(ASIOChannelInfo& info) const {
    const long channel = info.channel;
    if (channel < 0 || channel > 127) return ASE_InvalidParameter;
    const bool isInput = info.isInput != 0;
    // The type is fixed because copy() exchanges 32-bit floats with the channel buffers whatever
    // the physical format is.
    info.type = ASIOSTFloat32LSB;
    info.channelGroup = 0;
    // A channel counts as active once allocateChannel() has given it memory.
    info.isActive = (isInput ? sets[0].inputs[channel] : sets[0].outputs[channel]) ? ASIOTrue : ASIOFalse;
    // Formatted in full, then cut to the 32-byte field.
    char text[64];
    if (state.kx7)
        std::snprintf(text, sizeof text, "%.22s %c", name, char('A' + channel));
    else if (isInput && inputInfo->getChannels() == 2)
        std::snprintf(text, sizeof text, "%.22s %c", name, channel % 2 == 0 ? 'L' : 'R');
    else if (isInput)
        std::snprintf(text, sizeof text, "%.22s %d", name, int(channel + 1));
    else
        std::snprintf(text, sizeof text, "%.28s %d", name, int(channel + 1));
    // The precision limits keep room for the suffix: 28 characters, a space and two digits make
    // 31, which just fits in front of the terminator.
    const std::size_t n = std::min<std::size_t>(std::strlen(text), sizeof info.name - 1);
    std::memcpy(info.name, text, n);
    info.name[n] = 0;
    return ASE_OK;
}

bool HALAudioDevice::setFormats(double rate, std::int32_t inputBits, std::int32_t outputBits, bool minimal,
                                bool update) {
    // Both sides are evaluated before the results are joined, so a failing input does not keep the
    // output from being set. With minimal, only the first channel is considered instead of all
    // channels in use.
    const bool in = inputInfo->setPhysicalFormats(rate, minimal ? 1 : inputsInUse, sets[0].inputs, inputBits, update);
    const bool out =
        outputInfo->setPhysicalFormats(rate, minimal ? 1 : outputsInUse, sets[0].outputs, outputBits, update);
    return in && out;
}

std::int64_t HALAudioDevice::bandwidth(double rate, std::int32_t inputBits, std::int32_t outputBits,
                                       bool minimal) const {
    return inputInfo->bandwidth(rate, minimal ? 1 : inputsInUse, sets[0].inputs, inputBits) +
           outputInfo->bandwidth(rate, minimal ? 1 : outputsInUse, sets[0].outputs, outputBits);
}

// Switches hardware streams on or off to match the allocated channels, so it belongs after
// allocation. The layout is read first because setStreamUsage() maps channels to streams with it.
void HALAudioDevice::updateStreamUsage() {
    for (bool isInput : {true, false}) {
        side(isInput).readConfiguration();
        side(isInput).setStreamUsage(isInput ? sets[0].inputs : sets[0].outputs, inUse(isInput), ioProc);
    }
    AudioDeviceID systemOutput = 0;
    UInt32 size = 4;
    // The device that plays the system sounds keeps its volume; the loop below is for other
    // devices only.
    if (AudioHardwareGetProperty(kAudioHardwarePropertyDefaultSystemOutputDevice, &size, &systemOutput) == noErr &&
        systemOutput == id)
        return;
    const Float32 level = 0.5f;
    // Starts at 0, the master channel, and includes the last numbered one, hence "<=". Channels
    // without a writable volume are turned down by setProperty() and the result is ignored.
    for (std::int32_t channel = 0; channel <= outputInfo->getConfigurationChannels(); ++channel)
        setProperty(false, kAudioDevicePropertyVolumeDecibels, 4, &level, UInt32(channel));
}

// Scales the sample to a 32-bit integer, reorders its three low bytes and scales back; the top
// byte is dropped. An integer of 0x12345678 becomes 0x56347800 for output and 0x34785600 for
// input.
float HALAudioDevice::kx7Convert(float sample, bool output) {
    // The scale lies just under the integer limit so that rounding stays in range: 1.0 gives
    // 2147483646.99999, which truncates to 2147483646.
    std::int32_t g = 0;
    if (sample > 0)
        g = std::int32_t(double(sample) * 2147483646.49999 + 0.5);
    else if (sample < 0)
        g = std::int32_t(double(sample) * 2147483646.49999 - 0.5);
    const auto u = std::uint32_t(g);
    const std::uint32_t b0 = u & 0xff, b1 = (u >> 8) & 0xff, b2 = (u >> 16) & 0xff;
    const std::uint32_t y = output ? (b1 << 24 | b2 << 16 | b0 << 8) : (b2 << 24 | b0 << 16 | b1 << 8);
    return float(double(std::int32_t(y)) * (1.0 / 2147483647.0));
}

// Moves one cycle between the hardware buffers and the channel buffers, in the direction given by
// input. True means the buffers no longer match the stored layout and the caller should ask for a
// reset; false means done, or no layout to work with.
bool HALAudioDevice::copy(AudioBufferList* data, float* const* channels, std::int32_t used, bool input) {
    const AudioBufferList* configuration = side(input).getConfiguration();
    if (!configuration) return false;
    if (data->mNumberBuffers != configuration->mNumberBuffers) return true;
    const std::int32_t frames = bufferSize;
    // KX7 inputs arrive in another channel order.
    int order[128];
    for (int c = 0; c < 128; ++c)
        order[c] = c;
    const std::int32_t total = side(input).getConfigurationChannels();
    if (input && state.kx7) {
        if (total == 4) {
            order[0] = 2;
            order[1] = 3;
            order[2] = 0;
            order[3] = 1;
        } else if (total == 2) {
            order[0] = 1;
            order[1] = 0;
        }
    }
    // Device channel number of the current buffer's first channel. It advances past buffers
    // without data too, or later channels would land in the wrong place.
    std::int32_t base = 0;
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b) {
        AudioBuffer& buffer = data->mBuffers[b];
        const AudioBuffer& expected = configuration->mBuffers[b];
        // A stream that is switched off arrives with a null data pointer and is skipped.
        if (buffer.mData) {
            // The last test keeps the loops inside the buffer: two channels of 512 frames at 4
            // bytes need 4096 bytes. It is done in 64 bits so that the product cannot overflow.
            if (buffer.mNumberChannels != expected.mNumberChannels || buffer.mDataByteSize != expected.mDataByteSize ||
                std::int64_t(buffer.mNumberChannels) * frames * 4 > std::int64_t(buffer.mDataByteSize))
                return true;
            const auto stride = std::int32_t(buffer.mNumberChannels);
            // Limits the work to channels in use. With 3 in use and two stereo buffers, the first
            // gets 2 and the second 1; once base reaches the used count the result is zero or
            // negative and the loops do nothing.
            const std::int32_t n = std::min(stride, used - base);
            auto* hal = static_cast<float*>(buffer.mData);
            auto channelBuffer = [&](std::int32_t c) -> float* {
                // Index 128 marks a channel beyond the tables and yields null, which the loops
                // treat like an unallocated channel.
                const std::int32_t index = base + c < 128 ? order[base + c] : 128;
                return index < 128 ? channels[index] : nullptr;
            };
            if (stride % 2 == 1) {
                for (std::int32_t c = 0; c < n; ++c) {
                    float* asio = channelBuffer(c);
                    if (!asio) continue;
                    float* at = hal + c;
                    for (std::int32_t i = 0; i < frames; ++i, at += stride) {
                        if (state.kx7)
                            (input ? asio[i] : *at) = kx7Convert(input ? *at : asio[i], !input);
                        else if (input)
                            asio[i] = *at;
                        else
                            *at = asio[i];
                    }
                }
            } else {
                for (std::int32_t c = 0; c < n; c += 2) {
                    float* left = channelBuffer(c);
                    // The last pair may be only half in use; right is then null and the
                    // single-channel branch below handles left alone.
                    float* right = c + 1 < n ? channelBuffer(c + 1) : nullptr;
                    float* at = hal + c;
                    if (left && right) {
                        for (std::int32_t i = 0; i < frames; ++i, at += stride) {
                            if (input) {
                                left[i] = at[0];
                                right[i] = at[1];
                            } else {
                                at[0] = left[i];
                                at[1] = right[i];
                            }
                        }
                    } else if (float* only = left ? left : right) {
                        // The lone channel keeps its place in the pair, so the neighbouring sample
                        // is neither read nor written.
                        const std::int32_t offset = left ? 0 : 1;
                        for (std::int32_t i = 0; i < frames; ++i, at += stride)
                            (input ? only[i] : at[offset]) = input ? at[offset] : only[i];
                    }
                }
            }
        }
        base += std::int32_t(buffer.mNumberChannels);
    }
    return false;
}

bool HALAudioDevice::copyInput(const AudioBufferList* data, HALBufferSet& set) {
    // The const is cast away only to share copy(); with input set it writes to the channel buffers
    // alone.
    return copy(const_cast<AudioBufferList*>(data), set.inputs, inputsInUse, true);
}

bool HALAudioDevice::copyOutput(AudioBufferList* data, HALBufferSet& set) {
    return copy(data, set.outputs, outputsInUse, false);
}

void HALAudioDevice::silenceOutput(AudioBufferList* data) {
    const AudioBufferList* configuration = outputInfo->getConfiguration();
    if (!data || !configuration || data->mNumberBuffers != configuration->mNumberBuffers) return;
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        if (data->mBuffers[b].mData) std::memset(data->mBuffers[b].mData, 0, data->mBuffers[b].mDataByteSize);
}

OSStatus HALAudioDevice::ioProc(AudioDeviceID, const AudioTimeStamp* now, const AudioBufferList* inputData,
                                const AudioTimeStamp* inputTime, AudioBufferList* outputData,
                                const AudioTimeStamp* outputTime, void* client) {
    auto* device = static_cast<HALAudioDevice*>(client);
    // Cycles before start() or after stop() are ignored, and the acquire load makes the counter
    // reset in start() visible here.
    if (!device || !device->started.load(std::memory_order_acquire) || !now) return noErr;
    HALDriverState& state = device->state;
    // The half is chosen once per cycle, so the input copy, the processing and the output copy
    // below work on the same set even if currentHalf changes in between.
    HALBufferSet& set = device->sets[state.currentHalf.load(std::memory_order_acquire) & 1];
    // A thread two buffers behind still works on this half: it is neither read nor written here.
    const bool threadMode = !state.ioProcMode.load(std::memory_order_acquire);
    const bool halfInUse =
        threadMode &&
        state.produced.load(std::memory_order_acquire) - state.consumed.load(std::memory_order_acquire) >= 2;
    // Advances even when the half is skipped, so positions keep following the hardware. With 512
    // frames the first cycle is stamped 512.
    device->sampleCounter += device->bufferSize;
    if (!halfInUse) {
        if (inputTime) set.inputTime = *inputTime;
        if (outputTime) set.outputTime = *outputTime;
        set.now = *now;
        set.samplePosition = device->sampleCounter;
    }
    auto output = [&] {
        // Silence replaces the channel data during an overload or while the half is still in use.
        if (state.overload.load(std::memory_order_acquire) > 0 || halfInUse)
            device->silenceOutput(outputData);
        else if (outputData && device->copyOutput(outputData, set))
            requestReset();
    };
    if (inputData && !halfInUse && device->copyInput(inputData, set)) requestReset();
    // In IOProc mode the processing runs inside this call, so its result can go out in the same
    // cycle. In thread mode the half's present content is sent first, before processBuffer() is
    // called for it.
    if (!threadMode) {
        processBuffer(state, *device, set);
        output();
    } else {
        output();
        processBuffer(state, *device, set);
    }
    return noErr;
}

OSStatus HALAudioDevice::propertyListener(AudioDeviceID deviceId, UInt32, Boolean isInput,
                                          AudioDevicePropertyID property, void* client) {
    // The client is the open device: closing removes the listener, which waits for a running call.
    auto* device = static_cast<HALAudioDevice*>(client);
    if (!device || device->id != deviceId) return noErr;
    switch (property) {
    case kAudioDevicePropertyDeviceIsAlive: {
        UInt32 value = 0;
        UInt32 size = 4;
        const OSStatus result = AudioDeviceGetProperty(deviceId, 0, isInput, property, &size, &value);
        if (result != noErr) {
            // A device that went answers nothing more: it is not alive.
            requestReset();
            return result;
        }
        if (value == 0) requestReset();
        return noErr;
    }
    case kAudioDevicePropertyBufferFrameSize: {
        UInt32 value = 0;
        UInt32 size = 4;
        const OSStatus result = AudioDeviceGetProperty(deviceId, 0, isInput, property, &size, &value);
        if (result != noErr) return result;
        // A change made by setBufferSize() matches the stored value and passes quietly; any other
        // size calls for a reset.
        if (std::int32_t(value) != device->bufferSize) requestReset();
        return noErr;
    }
    case kAudioDeviceProcessorOverload:
        hostMessage(kAsioOverload, 0);
        return noErr;
    case kAudioDevicePropertyStreamConfiguration: {
        HALAudioStreamInfo& info = device->side(isInput != 0);
        const AudioBufferList* kept = info.getConfiguration();
        // A side without a stored layout or without channels has nothing that could become
        // invalid.
        if (!kept || info.getConfigurationChannels() == 0) return noErr;
        UInt32 size = 0;
        Boolean writable = 0;
        if (AudioDeviceGetPropertyInfo(deviceId, 0, isInput, property, &size, &writable) != noErr ||
            size < sizeof(AudioBufferList)) {
            requestReset();
            return noErr;
        }
        // Held in 64-bit words because AudioBufferList contains pointers and needs their
        // alignment. The size is rounded up: 20 bytes take three words.
        std::vector<std::uint64_t> current((size + 7) / 8, 0);
        if (AudioDeviceGetProperty(deviceId, 0, isInput, property, &size, current.data()) != noErr) return noErr;
        const auto* list = reinterpret_cast<const AudioBufferList*>(current.data());
        // A buffer count that the returned size cannot hold counts as a difference, which also
        // stops the loop from reading past the data. Byte sizes are not compared, so a new frame
        // size alone causes no reset here.
        bool differs = list->mNumberBuffers != kept->mNumberBuffers || audioBufferListSize(list->mNumberBuffers) > size;
        for (UInt32 b = 0; !differs && b < list->mNumberBuffers; ++b)
            differs = list->mBuffers[b].mNumberChannels != kept->mBuffers[b].mNumberChannels;
        if (differs) requestReset();
        return noErr;
    }
    case kAudioDevicePropertyStreams:
        requestReset();
        return noErr;
    default:
        return noErr;
    }
}
