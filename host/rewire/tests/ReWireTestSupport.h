/*
 * One allocation holds all that the drive records point to: the channel buffers one after another,
 * then the input events, then the output events. A test fills the input side with requests, frames
 * and events, calls startBatch to clear the output side, runs the batch and looks at the buffers
 * and served bits.
 */
#pragma once

// Helpers of the ReWire tests: unique link names per test process, and a mixer's drive records
// with their buffers in the mixer's low memory.
#include "host/rewire/ReWireBridgeIPC.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// The same base gives the same name within a process, so links open at once need different bases.
inline std::string uniqueIpcName(const char* base) {
    return std::string(base) + std::to_string(getpid());
}

// Buffers the drive records address with 32-bit words.
class MixerRecords {
public:
    // A failed allocation leaves memory null and the buffer addresses 0, so a test checks memory
    // before it adds events. The channels must fit the entries of input.buffers.
    MixerRecords(int channels, int frames, int eventCapacity = 2048)
        : channelCount(channels), frameCount(frames), capacity(eventCapacity) {
        // For 2 channels of 64 frames the samples take 2 * 64 * 4 = 512 bytes; the factor 2 on the
        // events covers the input and the output list.
        bytes = std::size_t(channels) * std::size_t(frames) * sizeof(float) +
                std::size_t(eventCapacity) * 2 * sizeof(ReWireEventRecord);
        memory = plat::allocateMixerMemory(bytes);
        std::memset(&input, 0, sizeof input);
        std::memset(&output, 0, sizeof output);
        input.size = sizeof input;
        output.size = sizeof output;
        if (!memory) return;
        auto* base = static_cast<char*>(memory);
        for (int i = 0; i < channels; ++i)
            input.buffers[i] = plat::mixerAddress(base + std::size_t(i) * std::size_t(frames) * sizeof(float));
        inEvents = reinterpret_cast<ReWireEventRecord*>(base + std::size_t(channels) * std::size_t(frames) * 4);
        outEvents = inEvents + eventCapacity;
        input.events.records = plat::mixerAddress(inEvents);
        input.events.capacity = eventCapacity;
        output.events.records = plat::mixerAddress(outEvents);
        output.events.capacity = eventCapacity;
    }
    ~MixerRecords() { plat::freeMixerMemory(memory, bytes); }
    MixerRecords(const MixerRecords&) = delete;
    MixerRecords& operator=(const MixerRecords&) = delete;

    float* buffer(int i) const { return plat::fromMixerAddress<float>(input.buffers[i]); }
    // Filling with a value no batch renders, such as -1, shows afterwards which samples were left
    // untouched.
    void fill(float value) {
        for (int c = 0; c < channelCount; ++c)
            if (float* b = buffer(c))
                for (int s = 0; s < frameCount; ++s)
                    b[s] = value;
    }
    // The defaults are a note-on for key 60 with velocity 100. The closing 7 is a marker that the
    // batch test finds again in the event's copied field.
    void addEvent(std::uint16_t type, std::int32_t position, std::uint16_t channel = 0, std::uint16_t status = 0x90,
                  std::uint16_t data1 = 60, std::uint16_t data2 = 100) {
        // The count is not checked against the capacity, so callers add at most that many events.
        ReWireEventRecord& record = inEvents[input.events.count++];
        std::memset(&record, 0, sizeof record);
        record.type = type;
        record.position = position;
        const std::uint16_t words[6] = {0, channel, status, data1, data2, 7};
        std::memcpy(record.words, words, sizeof words);
    }
    void request(int channel) { ReWireFramework::setBit(input.requestedChannels, channel); }
    void setFrames(std::int32_t frames) { input.timing[1] = frames; }
    // Without this, served bits of the previous batch would pass for new ones. Requests and input
    // events stay, so they apply to the next batch as well.
    void startBatch() {
        std::memset(output.servedChannels, 0, sizeof output.servedChannels);
        output.events.count = 0;
    }

    int channelCount;
    int frameCount;
    int capacity;
    std::size_t bytes = 0;
    void* memory = nullptr;
    ReWireEventRecord* inEvents = nullptr;
    ReWireEventRecord* outEvents = nullptr;
    ReWireDriveAudioInput input;
    ReWireDriveAudioOutput output;
};
