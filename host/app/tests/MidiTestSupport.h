#pragma once

// A caller's block of MIDI event records, as the engines prepare one, and what the collector
// wrote into it.
#include "host/app/WendelbarMidi.h"
#include "platform/PlatVst2.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using MidiBytes = std::array<int, 3>;

// A caller's event block: records and a pointer array of the given capacity.
class EventBlock {
public:
    explicit EventBlock(int capacity) : records(std::size_t(capacity)) {
        storage.assign((offsetof(VstEvents, events) + std::size_t(capacity) * sizeof(VstEvent*) + 7) / 8, 0);
        auto* list =
            reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(storage.data()) + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].type = kVstMidiType;
            records[i].byteSize = sizeof(VstMidiEvent);
            list[i] = reinterpret_cast<VstEvent*>(&records[i]);
        }
    }
    VstEvents* get() { return reinterpret_cast<VstEvents*>(storage.data()); }
    std::vector<MidiBytes> collect(WendelbarMidi& midi) {
        const int32 n = midi.collectEvents(get(), int32(records.size()));
        EXPECT_EQ(get()->numEvents, n);
        std::vector<MidiBytes> out;
        for (int32 i = 0; i < n; ++i) {
            const char* data = records[std::size_t(i)].midiData;
            out.push_back({uint8(data[0]), uint8(data[1]), uint8(data[2])});
        }
        return out;
    }

    // With the frames of a block of the given length and period.
    std::vector<std::pair<int, MidiBytes>> collectAt(WendelbarMidi& midi, int32 blockFrames, std::uint64_t period) {
        const int32 n = midi.collectEvents(get(), int32(records.size()), blockFrames, period);
        std::vector<std::pair<int, MidiBytes>> out;
        for (int32 i = 0; i < n; ++i) {
            const VstMidiEvent& record = records[std::size_t(i)];
            out.push_back({record.deltaFrames,
                           {uint8(record.midiData[0]), uint8(record.midiData[1]), uint8(record.midiData[2])}});
        }
        return out;
    }

private:
    std::vector<VstMidiEvent> records;
    std::vector<std::uint64_t> storage;
};
