// Reads arbitrary bytes as a standard MIDI file. A file read must come out whole and in order:
// every event in time order with its time from the tempo map, its bytes inside the reader's data
// (read through, for the sanitizer to see), its track among the file's; a file refused must say
// why and keep nothing.

#include "sampler/files/MidiFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MidiFileReader reader;
    if (!reader.read(data, size)) {
        if (reader.getError().empty() || !reader.getEvents().empty() || !reader.getTempoMap().empty()) __builtin_trap();
        return 0;
    }
    if (!reader.getError().empty() || reader.getTempoMap().empty()) __builtin_trap();
    uint64_t payload = 0;
    for (const MidiFileEvent& event : reader.getEvents())
        payload += event.dataLength;
    if (payload > size) __builtin_trap();
    const MidiFileEvent* previous = nullptr;
    for (const MidiFileEvent& event : reader.getEvents()) {
        if (previous && (event.tick < previous->tick || event.seconds < previous->seconds)) __builtin_trap();
        if (event.track >= reader.getTrackCount() || event.tick > reader.getEndTick()) __builtin_trap();
        if (reader.secondsAt(event.tick) != event.seconds) __builtin_trap();
        if (event.isChannelMessage()) {
            if (event.dataLength != 0 || event.bytes[1] > 0x7F || event.bytes[2] > 0x7F) __builtin_trap();
        } else {
            if (uint64_t(event.dataOffset) + event.dataLength > payload) __builtin_trap();
            const uint8_t* bytes = reader.getData(event);
            volatile uint8_t sum = 0;
            for (uint32_t i = 0; i < event.dataLength; i++)
                sum = uint8_t(sum + bytes[i]);
        }
        previous = &event;
    }
    return 0;
}
