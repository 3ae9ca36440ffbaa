/*
 * Reads a standard MIDI file from memory or disk into one event list with times in ticks and
 * seconds. parse checks the header and walks the chunks, and readTrack collects each track's
 * events and tempo changes in ticks. Seconds can only be worked out once all tracks are read,
 * because a tempo change in one track may apply to events of another; placeEvents does this last.
 * A failed read leaves the reader empty except for its error text, and secondsAt uses the tempo
 * map of the last successful read.
 */
#include "sampler/files/MidiFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32 bigEndian32(const uint8* p) {
    // The bytes are widened before shifting: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

uint32 bigEndian16(const uint8* p) {
    return uint32(p[0]) << 8 | p[1];
}

enum class Quantity { kRead, kPastEnd, kTooLong };

// A variable-length quantity: 7 bits a byte, high bit set on all but the last, at most 4 bytes.
Quantity readQuantity(const uint8* file, size_t& at, size_t end, uint32& value) {
    value = 0;
    for (int32 i = 0; i < 4; i++) {
        if (at >= end) return Quantity::kPastEnd;
        const uint8 byte = file[at++];
        // The bytes 0x81 0x48 give 1 * 128 + 72 = 200. Four bytes reach at most 0x0FFFFFFF, so the
        // shift loses nothing.
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return Quantity::kRead;
    }
    return Quantity::kTooLong;
}

std::string hexByte(uint8 byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

void MidiFileReader::clear() {
    events.clear();
    tempoMap.clear();
    data.clear();
    error.clear();
    format = 0;
    trackCount = 0;
    ticksPerQuarter = 0;
    endTick = 0;
}

bool MidiFileReader::fail(std::string text) {
    error = std::move(text);
    return false;
}

bool MidiFileReader::read(const uint8* bytes, size_t size) {
    clear();
    bool read = false;
    try {
        read = parse(bytes, size);
    } catch (const std::bad_alloc&) {
        read = fail("not enough memory for its events");
    }
    if (!read) {
        // clear also erases the error, so the text is moved aside while the partly filled lists
        // are dropped.
        std::string why = std::move(error);
        clear();
        error = std::move(why);
    }
    return read;
}

bool MidiFileReader::readFile(const char* path) {
    clear();
    // Non-blocking, so that a FIFO or device at the path cannot hold the reader.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    // Asking the open descriptor rather than the path makes sure the file checked is the file
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a file");
    }
    if (uint64(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        return fail("larger than 16 MiB, more than a MIDI file is read");
    }
    std::vector<uint8> bytes(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A read may deliver less than asked or be interrupted by a signal, so the loop goes on
        // until the buffer is full. A count of 0 means the file shrank after its size was taken.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return fail(std::string("cannot be read: ") + (n < 0 ? std::strerror(errno) : "it ended early"));
        }
        got += size_t(n);
    }
    ::close(fd);
    return read(bytes.data(), bytes.size());
}

bool MidiFileReader::parse(const uint8* file, size_t size) {
    if (size > kMaxFileBytes) return fail("larger than 16 MiB, more than a MIDI file is read");
    if (!file || size < 8 || std::memcmp(file, "MThd", 4) != 0) return fail("not a standard MIDI file");
    const uint32 headerLength = bigEndian32(file + 4);
    if (headerLength < 6) return fail("a MIDI file header of " + std::to_string(headerLength) + " bytes, not 6");
    // With the two checks before it, this guarantees that bytes 8 to 13 exist. The subtraction
    // cannot wrap, since size is at least 8 here.
    if (headerLength > size - 8) return fail("the MIDI file header runs past the end of the file");
    format = int32(bigEndian16(file + 8));
    trackCount = int32(bigEndian16(file + 10));
    const uint32 division = bigEndian16(file + 12);
    if (format > 2) return fail("MIDI file format " + std::to_string(format) + " is unknown");
    if (division & 0x8000) return fail("SMPTE time division is not supported, only ticks per quarter note");
    // ticksPerQuarter divides every time calculation later on.
    if (division == 0) return fail("a time division of 0 ticks per quarter note");
    ticksPerQuarter = int32(division);

    TempoChanges tempos;
    // A header longer than 6 bytes is accepted and its extra bytes are stepped over.
    size_t at = 8 + size_t(headerLength);
    uint64 start = 0;
    // Only track chunks advance the count. Other chunks still use up at least 8 bytes each, so the
    // loop ends.
    for (int32 track = 0; track < trackCount;) {
        const std::string tracksRead = std::to_string(track) + " of " + std::to_string(trackCount) + " tracks";
        if (size - at < 8) return fail("the file ends after " + tracksRead);
        const bool isTrack = std::memcmp(file + at, "MTrk", 4) == 0;
        const uint32 length = bigEndian32(file + at + 4);
        // This keeps at within size after every chunk, which the unsigned subtractions here rely
        // on.
        if (length > size - at - 8)
            return fail((isTrack ? "track " + std::to_string(track + 1) : "a chunk after " + tracksRead) +
                        " runs past the end of the file: " + std::to_string(length) + " bytes long, " +
                        std::to_string(size - at - 8) + " left");
        at += 8;
        // Chunks of other types are skipped, as readers must.
        if (isTrack) {
            // Each track of a format 2 file is a sequence of its own, starting at the default tempo.
            if (format == 2 && track > 0) tempos.push_back({start, kDefaultTempo});
            uint64 trackEnd = 0;
            // Format 2 tracks are laid end to end: if the first ends at tick 960, the second
            // starts there. In the other formats every track starts at tick 0.
            if (!readTrack(file, at, at + length, track, format == 2 ? start : 0, trackEnd, tempos)) return false;
            endTick = std::max(endTick, trackEnd);
            if (format == 2) start = trackEnd;
            track++;
        }
        // Moves by the chunk's stated length, not to where readTrack stopped, so bytes after an
        // end-of-track event are passed over.
        at += length;
    }
    placeEvents(tempos);
    return true;
}

bool MidiFileReader::readTrack(const uint8* file, size_t at, size_t end, int32 index, uint64 startTick,
                               uint64& trackEnd, TempoChanges& tempos) {
    auto failAt = [&](size_t where, const std::string& what) {
        return fail("track " + std::to_string(index + 1) + ": " + what + " at byte " + std::to_string(where));
    };
    uint64 tick = startTick;
    // The last channel status, reused when an event starts with a data byte; 0 means none has been
    // seen in this track.
    uint8 status = 0;
    while (at < end) {
        const size_t deltaAt = at;
        uint32 delta = 0;
        const Quantity read = readQuantity(file, at, end, delta);
        if (read == Quantity::kTooLong) return failAt(deltaAt, "a delta time longer than 4 bytes");
        if (read == Quantity::kPastEnd) return failAt(deltaAt, "a delta time that runs past the track's end");
        tick += delta;
        // A last delta with no event after it still moves the track's end.
        if (at == end) break;
        const size_t eventAt = at;
        const uint8 first = file[at];
        MidiFileEvent event;
        event.tick = tick;
        event.track = uint16(index);
        // These three carry their own length. They leave status alone, so a running status
        // continues after them.
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            at++;
            event.bytes[0] = first;
            if (first == 0xFF) {
                if (at == end) return failAt(eventAt, "a meta event that runs past the track's end");
                event.bytes[1] = file[at++];
            }
            uint32 length = 0;
            const Quantity readLength = readQuantity(file, at, end, length);
            if (readLength == Quantity::kTooLong) return failAt(eventAt, "an event length longer than 4 bytes");
            if (readLength == Quantity::kPastEnd || length > end - at)
                return failAt(eventAt, "an event that runs past the track's end");
            const uint8* payload = file + at;
            at += length;
            // An offset is kept rather than a pointer because data may move as it grows.
            event.dataOffset = uint32(data.size());
            event.dataLength = length;
            data.insert(data.end(), payload, payload + length);
            events.push_back(event);
            if (first != 0xFF) continue;
            // The bytes 07 A1 20 give 500000 microseconds a quarter note, or 120 beats a minute.
            // The length test keeps the three reads inside the payload.
            if (event.bytes[1] == kMetaTempo && length >= 3) {
                const uint32 tempo = uint32(payload[0]) << 16 | uint32(payload[1]) << 8 | payload[2];
                // A tempo of 0 would stop time; such an event keeps the tempo before it.
                if (tempo > 0) tempos.push_back({tick, tempo});
            }
            if (event.bytes[1] == kMetaEndOfTrack) {
                trackEnd = tick;
                return true;
            }
            continue;
        }
        if (first > 0xF0) return failAt(eventAt, "the system message " + hexByte(first) + ", which no file holds");
        // A new status byte is consumed; a data byte stays in place and is read below under the
        // old status. After 90 3C 64, a delta of 0 and then 3E 64 make a second 0x90 event.
        if (first & 0x80) {
            status = first;
            at++;
        } else if (status == 0) {
            return failAt(eventAt, "a data byte without a status");
        }
        // Program change (0xC) and channel pressure (0xD) have one data byte, the other channel
        // messages two.
        const size_t count = (status >> 4) == 0xC || (status >> 4) == 0xD ? 1 : 2;
        if (count > end - at) return failAt(eventAt, "an event that runs past the track's end");
        event.bytes[0] = status;
        for (size_t i = 0; i < count; i++) {
            if (file[at + i] & 0x80)
                return failAt(at + i, "the status byte " + hexByte(file[at + i]) + " where a data byte belongs");
            event.bytes[1 + i] = file[at + i];
        }
        at += count;
        events.push_back(event);
    }
    // A track that runs out without an end-of-track event is accepted and ends at its last tick.
    trackEnd = tick;
    return true;
}

void MidiFileReader::placeEvents(TempoChanges& tempos) {
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Tracks were read one after another: merged by tick, in file order within a tick.
    if (format != 2) std::stable_sort(events.begin(), events.end(), byTick);
    // Stable and by tick alone, so that among changes at one tick the last one added wins below.
    // In format 2 this lets a track's own tempo at its start override the default pushed just
    // before it.
    std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const double scale = 1e6 * ticksPerQuarter;
    // The point at tick 0 means the map is never empty here and every event has a point at or
    // before it. A tempo change at tick 0 replaces its value.
    tempoMap.push_back({0, 0.0, kDefaultTempo});
    for (const auto& [tick, tempo] : tempos) {
        MidiTempoPoint& last = tempoMap.back();
        if (tick == last.tick) {
            last.microsecondsPerQuarter = tempo;
            continue;
        }
        // Each point's time builds on the one before. With 480 ticks a quarter at 500000, a change
        // at tick 960 falls at 960 * 500000 / 480000000 = 1 second; at 250000 from there, tick
        // 1440 falls at 1.25 seconds.
        const double seconds = last.seconds + double(tick - last.tick) * last.microsecondsPerQuarter / scale;
        tempoMap.push_back({tick, seconds, tempo});
    }
    size_t point = 0;
    for (MidiFileEvent& event : events) {
        // One forward pass over the map is enough because the events are in tick order; point
        // never moves back. An event on a change's own tick already belongs to the new point.
        while (point + 1 < tempoMap.size() && tempoMap[point + 1].tick <= event.tick)
            point++;
        const MidiTempoPoint& at = tempoMap[point];
        event.seconds = at.seconds + double(event.tick - at.tick) * at.microsecondsPerQuarter / scale;
    }
}

double MidiFileReader::secondsAt(uint64 tick) const {
    if (tempoMap.empty()) return 0.0;
    auto after = std::upper_bound(tempoMap.begin(), tempoMap.end(), tick,
                                  [](uint64 t, const MidiTempoPoint& point) { return t < point.tick; });
    // upper_bound finds the first point after tick. The point at tick 0 is never after it, so
    // stepping back one stays inside the map. Ticks beyond the last point continue at its tempo.
    const MidiTempoPoint& at = *(after - 1);
    return at.seconds + double(tick - at.tick) * at.microsecondsPerQuarter / (1e6 * ticksPerQuarter);
}
