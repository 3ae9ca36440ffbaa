/*
 * Holds one direction of a HALAudioDevice as stored values, which the inline getters return as
 * they stand without asking the hardware. The format and bandwidth methods take the channel buffer
 * table next to rate and bit depth, because the channels that have buffers decide how many
 * channels a stream must carry. The driver adds the latency and safety offset kept here to its
 * buffer size when it reports latencies.
 */
#pragma once

#include "platform/PlatAudio.h"

#include <cstdint>
#include <memory>
#include <vector>

class HALAudioDevice;

// One direction of a device: its streams, their configuration, formats and latency.
class HALAudioStreamInfo {
public:
    HALAudioStreamInfo(HALAudioDevice& device, bool isInput);

    void readStreams();
    bool readConfiguration();
    void readFormats();
    bool findPhysicalFormat(AudioStreamID stream, double rate, std::int32_t minimum, std::int32_t bits,
                            AudioStreamBasicDescription& format) const;
    bool setPhysicalFormats(double rate, std::int32_t count, float* const* buffers, std::int32_t bits, bool update);
    std::int64_t bandwidth(double rate, std::int32_t count, float* const* buffers, std::int32_t bits) const;
    bool setStreamUsage(float* const* buffers, std::int32_t inUse, AudioDeviceIOProc ioProc);

    bool isInput() const { return input; }
    std::int32_t getConfigurationChannels() const { return configurationChannels; }
    std::int32_t getChannels() const { return channels; }
    std::int32_t getStreamCount() const { return std::int32_t(streams.size()); }
    // Null while nothing is stored. The pointer aims into the vector, so it must not be kept
    // across a change of the configuration.
    const AudioBufferList* getConfiguration() const {
        return configuration.empty() ? nullptr : reinterpret_cast<const AudioBufferList*>(configuration.data());
    }
    const AudioStreamBasicDescription& getStreamFormat() const { return streamFormat; }
    const AudioStreamBasicDescription& getPhysicalFormat() const { return physicalFormat; }
    std::int32_t getLatency() const { return latency; }
    std::int32_t getSafetyOffset() const { return safetyOffset; }

private:
    // The minimum channel count asked of a single stream for the channels that have buffers.
    std::int32_t minimumChannels(std::int32_t count, float* const* buffers) const;

    HALAudioDevice& device;
    bool input;
    std::int32_t configurationChannels = 0;
    std::int32_t channels = 0;
    std::vector<AudioStreamID> streams;
    // The bytes of an AudioBufferList, kept in 64-bit words so that the block is aligned for the
    // pointers inside it.
    std::vector<std::uint64_t> configuration;
    AudioStreamBasicDescription streamFormat{};
    AudioStreamBasicDescription physicalFormat{};
    std::int32_t latency = 0;
    std::int32_t safetyOffset = 0;
};
