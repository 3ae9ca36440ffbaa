/*
 * Keeps what one side of a device, input or output, reports about its streams, buffer layout and
 * formats, and picks physical formats for it. Streams are read first, as the format code works
 * through their ids, and the layout is loaded by a separate call. findPhysicalFormat() is the
 * shared core: counting channels, setting formats and estimating bandwidth all go through it.
 * Cached values change only when read again, so a format change needs the update step to be seen
 * by the device object.
 */
#include "host/audio/HALAudioStreamInfo.h"

#include "host/audio/HALAudioDevice.h"
#include "host/audio/HALDriver.h"

#include <cstring>

HALAudioStreamInfo::HALAudioStreamInfo(HALAudioDevice& device, bool isInput) : device(device), input(isInput) {
    // The order matters: readFormats() uses the first stream for the physical format and all of
    // them for the channel count.
    readStreams();
    readFormats();
}

void HALAudioStreamInfo::readStreams() {
    streams.clear();
    UInt32 size = 0;
    Boolean writable = 0;
    if (AudioDeviceGetPropertyInfo(device.getId(), 0, input, kAudioDevicePropertyStreams, &size, &writable) != noErr ||
        size < 4)
        return;
    streams.resize(size / 4);
    size = UInt32(streams.size() * 4);
    if (AudioDeviceGetProperty(device.getId(), 0, input, kAudioDevicePropertyStreams, &size, streams.data()) != noErr ||
        size < 4) {
        streams.clear();
        return;
    }
    // The second call may return fewer ids than announced, so the list is cut to what really came
    // back.
    streams.resize(size / 4);
}

// On failure the channel count stays 0 while the previously stored list is kept, so users have to
// look at both.
bool HALAudioStreamInfo::readConfiguration() {
    configurationChannels = 0;
    UInt32 size = 0;
    Boolean writable = 0;
    if (AudioDeviceGetPropertyInfo(device.getId(), 0, input, kAudioDevicePropertyStreamConfiguration, &size,
                                   &writable) != noErr ||
        size < sizeof(AudioBufferList))
        return false;
    std::vector<std::uint64_t> copy((size + 7) / 8, 0);
    if (AudioDeviceGetProperty(device.getId(), 0, input, kAudioDevicePropertyStreamConfiguration, &size, copy.data()) !=
            noErr ||
        size < sizeof(AudioBufferList))
        return false;
    const auto* list = reinterpret_cast<const AudioBufferList*>(copy.data());
    // A count beyond what the size holds is not trusted.
    if (audioBufferListSize(list->mNumberBuffers) > size) return false;
    // Swapping vectors moves no elements, so list still points at valid data, now owned by
    // configuration.
    configuration.swap(copy);
    for (UInt32 i = 0; i < list->mNumberBuffers; ++i)
        configurationChannels += std::int32_t(list->mBuffers[i].mNumberChannels);
    return true;
}

void HALAudioStreamInfo::readFormats() {
    streamFormat = {};
    if (device.getProperty(input, kAudioDevicePropertyStreamFormat, sizeof streamFormat, &streamFormat) != noErr)
        streamFormat = {};
    // A format other than linear PCM counts as having no channels.
    if (streamFormat.mFormatID != kAudioFormatLinearPCM) streamFormat.mChannelsPerFrame = 0;
    physicalFormat = {};
    UInt32 size = sizeof physicalFormat;
    // Without a readable physical format the sample rate of the stream format stands in, so the
    // format search below still has a rate to match.
    if (streams.empty() ||
        AudioStreamGetProperty(streams[0], 0, kAudioStreamPropertyPhysicalFormat, &size, &physicalFormat) != noErr) {
        physicalFormat = {};
        physicalFormat.mSampleRate = streamFormat.mSampleRate;
    }
    latency = 0;
    safetyOffset = 0;
    UInt32 value = 0;
    if (device.getProperty(input, kAudioDevicePropertyLatency, 4, &value) == noErr) latency = std::int32_t(value);
    if (device.getProperty(input, kAudioDevicePropertySafetyOffset, 4, &value) == noErr)
        safetyOffset = std::int32_t(value);
    // Sums the widest PCM format of each stream at the current rate. This can exceed
    // configurationChannels, which counts the channels in the layout as it is now.
    channels = 0;
    for (AudioStreamID stream : streams) {
        AudioStreamBasicDescription format{};
        if (findPhysicalFormat(stream, physicalFormat.mSampleRate, 0, 0, format))
            channels += std::int32_t(format.mChannelsPerFrame);
    }
}

// With a minimum it picks the narrowest format that has enough channels, with 0 the widest. From
// formats of 2, 8 and 10 channels, a minimum of 3 gives 8 and 0 gives 10. Among equals the later
// entry wins, and 0 bits accepts any depth.
bool HALAudioStreamInfo::findPhysicalFormat(AudioStreamID stream, double rate, std::int32_t minimum, std::int32_t bits,
                                            AudioStreamBasicDescription& format) const {
    // For these devices the cached physical format is the answer whatever rate or depth was asked
    // for.
    if (device.getState().cineWave) {
        format = physicalFormat;
        return true;
    }
    UInt32 size = 0;
    Boolean writable = 0;
    if (AudioStreamGetPropertyInfo(stream, 0, kAudioStreamPropertyPhysicalFormats, &size, &writable) != noErr ||
        size < sizeof(AudioStreamBasicDescription))
        return false;
    std::vector<AudioStreamBasicDescription> formats(size / sizeof(AudioStreamBasicDescription));
    size = UInt32(formats.size() * sizeof(AudioStreamBasicDescription));
    if (AudioStreamGetProperty(stream, 0, kAudioStreamPropertyPhysicalFormats, &size, formats.data()) != noErr)
        return false;
    formats.resize(size / sizeof(AudioStreamBasicDescription));
    bool found = false;
    for (AudioStreamBasicDescription candidate : formats) {
        // A rate of 0 in the list stands for any rate, so the wanted one is filled in before it is
        // compared and handed out.
        if (candidate.mSampleRate == 0) candidate.mSampleRate = rate;
        if (candidate.mSampleRate != rate || candidate.mFormatID != kAudioFormatLinearPCM) continue;
        if (bits != 0 && candidate.mBitsPerChannel != UInt32(bits)) continue;
        if (minimum > 0) {
            if (candidate.mChannelsPerFrame < UInt32(minimum)) continue;
            if (!found || candidate.mChannelsPerFrame <= format.mChannelsPerFrame) format = candidate;
        } else if (!found || candidate.mChannelsPerFrame >= format.mChannelsPerFrame) {
            format = candidate;
        }
        found = true;
    }
    return found;
}

// Channel numbers match a format's channels directly only when there is a single stream; otherwise
// 0 lets each stream take its widest format. Allocated channels 0 and 4 need 5. An unused side
// gives 1 with a buffer table and 0 without.
std::int32_t HALAudioStreamInfo::minimumChannels(std::int32_t count, float* const* buffers) const {
    if (streams.size() != 1) return 0;
    if (count > 0) {
        std::int32_t highest = -1;
        for (std::int32_t c = 0; c < count && c < 128; ++c)
            if (buffers && buffers[c]) highest = c;
        return highest + 1;
    }
    return buffers ? 1 : 0;
}

bool HALAudioStreamInfo::setPhysicalFormats(double rate, std::int32_t count, float* const* buffers, std::int32_t bits,
                                            bool update) {
    const std::int32_t minimum = minimumChannels(count, buffers);
    // Streams are switched one after another, so a false return can come after earlier ones have
    // already changed.
    for (AudioStreamID stream : streams) {
        AudioStreamBasicDescription chosen{};
        if (!findPhysicalFormat(stream, rate, minimum, bits, chosen)) return false;
        UInt32 size = 0;
        Boolean writable = 0;
        if (AudioStreamGetPropertyInfo(stream, 0, kAudioStreamPropertyPhysicalFormat, &size, &writable) == noErr &&
            writable) {
            AudioStreamBasicDescription current{};
            size = sizeof current;
            // The 36 bytes cover the sample rate and the seven fields after it, leaving out the
            // reserved word at the end. An equal format is not set again.
            if (AudioStreamGetProperty(stream, 0, kAudioStreamPropertyPhysicalFormat, &size, &current) == noErr &&
                std::memcmp(&current, &chosen, 36) != 0) {
                if (AudioStreamSetProperty(stream, nullptr, 0, kAudioStreamPropertyPhysicalFormat, sizeof chosen,
                                           &chosen) != noErr)
                    return false;
                physicalFormat = chosen;
            }
        }
    }
    // Brings the cached channel count, latency and layout in line with the new formats.
    if (update) {
        readFormats();
        readConfiguration();
    }
    return true;
}

std::int64_t HALAudioStreamInfo::bandwidth(double rate, std::int32_t count, float* const* buffers,
                                           std::int32_t bits) const {
    if (streams.size() != 1) return 0;
    std::int32_t minimum = 1;
    if (count > 0) {
        std::int32_t highest = -1;
        for (std::int32_t c = 0; c < count && c < 128; ++c)
            if (buffers && buffers[c]) highest = c;
        minimum = highest + 1;
    }
    AudioStreamBasicDescription format{};
    // No matching format gives a huge cost rather than an error. It is small enough that the sum
    // of both sides still fits in 64 bits.
    if (!findPhysicalFormat(streams[0], rate, minimum, bits, format)) return 0x0000FFFFFFFFFFFFll;
    // Bits per second: 24 bits, 2 channels and 48000 Hz give 2304000.
    return std::int64_t(double(format.mBitsPerChannel) * double(format.mChannelsPerFrame) * format.mSampleRate);
}

bool HALAudioStreamInfo::setStreamUsage(float* const* buffers, std::int32_t inUse, AudioDeviceIOProc ioProc) {
    const AudioBufferList* list = getConfiguration();
    // Flags are derived by pairing buffer s with stream s, so the two counts have to agree.
    if (configurationChannels <= 0 || !list || list->mNumberBuffers != streams.size()) return false;
    // One flag per stream, however many streams there are.
    const UInt32 n = UInt32(streams.size());
    std::vector<std::uint64_t> storage((streamUsageSize(n) + 7) / 8, 0);
    auto* usage = reinterpret_cast<AudioHardwareIOProcStreamUsage*>(storage.data());
    usage->mIOProc = reinterpret_cast<void*>(ioProc);
    usage->mNumberStreams = n;
    std::int32_t base = 0;
    for (UInt32 s = 0; s < n; ++s) {
        const auto ch = std::int32_t(list->mBuffers[s].mNumberChannels);
        bool on = false;
        // A stream is on if at least one of its channels has a buffer. With two stereo streams and
        // only channel 2 allocated, the flags become 0 and 1.
        for (std::int32_t c = base; c < base + ch && c < inUse && c < 128; ++c)
            on = on || (buffers && buffers[c]);
        usage->mStreamIsOn[s] = on ? 1 : 0;
        base += ch;
    }
    return device.setProperty(input, kAudioDevicePropertyIOProcStreamUsage, streamUsageSize(n), usage) == noErr;
}
