#pragma once

#include "platform/PlatAudioUnit.h"

#include <cstdint>
#include <vector>

// A small Audio Unit host: opens a unit through its entry's factory, sets its format and maximum
// frames, initializes it, hands each block's MIDI in before rendering it into its own buffers.
class AuTestHost {
public:
    struct Midi {
        std::uint8_t status, data1, data2;
        std::uint32_t offset;
    };

    explicit AuTestHost(plat::ComponentFactory factory) : unit(plat::OpenComponent(factory)) {}
    ~AuTestHost() { plat::CloseComponent(unit); }
    AuTestHost(const AuTestHost&) = delete;
    AuTestHost& operator=(const AuTestHost&) = delete;

    plat::ComponentInstance instance() const { return unit; }

    plat::ComponentResult setFormat(double rate, std::uint32_t channelCount) {
        const plat::AudioStreamBasicDescription format = plat::canonicalFormat(rate, channelCount);
        const plat::ComponentResult result = plat::AudioUnitSetProperty(
            unit, plat::kAudioUnitProperty_StreamFormat, plat::kAudioUnitScope_Output, 0, &format, sizeof format);
        if (result == 0) channels.assign(channelCount, {});
        return result;
    }
    plat::ComponentResult setMaxFrames(std::uint32_t frames) {
        return plat::AudioUnitSetProperty(unit, plat::kAudioUnitProperty_MaximumFramesPerSlice,
                                          plat::kAudioUnitScope_Global, 0, &frames, sizeof frames);
    }
    plat::ComponentResult initialize() { return plat::AudioUnitInitialize(unit); }
    // What a host does before it starts rendering.
    plat::ComponentResult reset() { return plat::AudioUnitReset(unit, plat::kAudioUnitScope_Global, 0); }

    // The block's MIDI, then one render into the host's buffers (one per channel).
    plat::OSStatus render(std::uint32_t frames, const std::vector<Midi>& midi = {}) {
        for (const Midi& message : midi)
            plat::MusicDeviceMIDIEvent(unit, message.status, message.data1, message.data2, message.offset);
        plat::AudioBufferListHolder holder(std::uint32_t(channels.size()));
        for (std::size_t c = 0; c < channels.size(); ++c) {
            channels[c].assign(frames, 0.0f);
            holder.list().mBuffers[c].mData = channels[c].data();
            holder.list().mBuffers[c].mDataByteSize = frames * sizeof(float);
        }
        plat::AudioTimeStamp stamp;
        stamp.mSampleTime = sampleTime;
        plat::AudioUnitRenderActionFlags flags = 0;
        const plat::OSStatus result = plat::AudioUnitRender(unit, &flags, &stamp, 0, frames, &holder.list());
        sampleTime += frames;
        return result;
    }
    const std::vector<float>& output(std::size_t channel) const { return channels[channel]; }

private:
    plat::ComponentInstance unit;
    std::vector<std::vector<float>> channels;
    double sampleTime = 0.0;
};
