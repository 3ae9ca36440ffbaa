#pragma once

#include "framework/foundation/FTypes.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One event of a standard MIDI file at its place in the file's time.
struct MidiFileEvent {
    // Ticks from the start of the file; a format 2 file's tracks follow one another.
    uint64 tick = 0;
    // Seconds from the start of the file, by the tempo map.
    double seconds = 0.0;
    // A sysex or meta event's bytes in the reader's getData() (after the length; for F0 without
    // the F0).
    uint32 dataOffset = 0;
    uint32 dataLength = 0;
    // The track the event came from, counted from 0.
    uint16 track = 0;
    // A channel message's status and data bytes (running status resolved; an unused byte 0);
    // 0xF0 or 0xF7 for a sysex event; 0xFF and the type for a meta event.
    uint8 bytes[3] = {};

    bool isChannelMessage() const { return bytes[0] >= 0x80 && bytes[0] < 0xF0; }
    bool isSysex() const { return bytes[0] == 0xF0 || bytes[0] == 0xF7; }
    bool isMeta() const { return bytes[0] == 0xFF; }
};

// A point of the tempo map: from tick on, a quarter note lasts microsecondsPerQuarter; seconds is
// the time of tick.
struct MidiTempoPoint {
    uint64 tick = 0;
    double seconds = 0.0;
    uint32 microsecondsPerQuarter = 0;
};

// The one reader of standard MIDI files: formats 0 and 1 merged into one timeline, format 2 with
// its tracks played one after another (each starting at the default tempo). Every event of the
// file comes out in time order, events of the same tick in file order; running status is resolved
// (and outlives meta and sysex events, which some writers expect), sysex and meta events keep their
// bytes, and the tempo events of all tracks make the tempo map.
// Files are checked against their own lengths and against limits that keep what a file can ask
// bounded; a file that fails gets a one-line error and no events.
class MidiFileReader {
public:
    // Files larger than this are refused before they are read.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;
    // 120 beats per minute until the file sets a tempo.
    static constexpr uint32 kDefaultTempo = 500000;
    static constexpr uint8 kMetaEndOfTrack = 0x2F;
    static constexpr uint8 kMetaTempo = 0x51;

    bool read(const uint8* bytes, size_t size);
    bool readFile(const char* path);

    // Why the last read failed, in a few words ("SMPTE time division is not supported"); empty
    // after a read that succeeded.
    const std::string& getError() const { return error; }

    int32 getFormat() const { return format; }
    int32 getTrackCount() const { return trackCount; }
    int32 getTicksPerQuarter() const { return ticksPerQuarter; }
    const std::vector<MidiFileEvent>& getEvents() const { return events; }
    const std::vector<MidiTempoPoint>& getTempoMap() const { return tempoMap; }
    const uint8* getData(const MidiFileEvent& event) const { return data.data() + event.dataOffset; }
    // The last track's end: the latest end-of-track (or last event) of the file, in ticks.
    uint64 getEndTick() const { return endTick; }
    // The time of a tick by the tempo map.
    double secondsAt(uint64 tick) const;

private:
    using TempoChanges = std::vector<std::pair<uint64, uint32>>;

    void clear();
    bool fail(std::string text);
    bool parse(const uint8* file, size_t size);
    // One track's events from the file's bytes [at, end); its end tick in trackEnd.
    bool readTrack(const uint8* file, size_t at, size_t end, int32 index, uint64 startTick, uint64& trackEnd,
                   TempoChanges& tempos);
    // The tempo map of the (tick, microseconds per quarter) changes, then every event's time.
    void placeEvents(TempoChanges& tempos);

    std::vector<MidiFileEvent> events;
    std::vector<MidiTempoPoint> tempoMap;
    std::vector<uint8> data;
    std::string error;
    int32 format = 0;
    int32 trackCount = 0;
    int32 ticksPerQuarter = 0;
    uint64 endTick = 0;
};
