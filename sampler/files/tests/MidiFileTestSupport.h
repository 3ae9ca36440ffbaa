#pragma once

// A small standard MIDI file writer of the tests' own: tracks built event by event, with or
// without their status bytes (running status), and files whose chunk lengths may lie.

#include "framework/foundation/FTypes.h"

#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8>;

// A variable-length quantity, 7 bits a byte, most significant first.
inline Bytes quantity(uint32 value) {
    Bytes out{uint8(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), uint8(0x80 | (value & 0x7F)));
    return out;
}

inline void append(Bytes& to, const Bytes& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline void bigEndian(Bytes& to, uint32 value, int32 bytes) {
    for (int32 i = bytes - 1; i >= 0; i--)
        to.push_back(uint8(value >> (8 * i)));
}

// One track's bytes; every event is a delta in ticks and the bytes after it, written as given (a
// channel message without its status byte runs on the status before it).
class Track {
public:
    Track& event(uint32 delta, std::initializer_list<uint8> message) {
        append(bytes, quantity(delta));
        bytes.insert(bytes.end(), message);
        return *this;
    }
    Track& meta(uint32 delta, uint8 type, const Bytes& data) {
        append(bytes, quantity(delta));
        bytes.push_back(0xFF);
        bytes.push_back(type);
        append(bytes, quantity(uint32(data.size())));
        append(bytes, data);
        return *this;
    }
    Track& tempo(uint32 delta, uint32 microsecondsPerQuarter) {
        return meta(
            delta, 0x51,
            {uint8(microsecondsPerQuarter >> 16), uint8(microsecondsPerQuarter >> 8), uint8(microsecondsPerQuarter)});
    }
    // kind 0xF0 (a message, data without the F0) or 0xF7 (an escape or a continuation).
    Track& sysex(uint32 delta, uint8 kind, const Bytes& data) {
        append(bytes, quantity(delta));
        bytes.push_back(kind);
        append(bytes, quantity(uint32(data.size())));
        append(bytes, data);
        return *this;
    }
    Track& end(uint32 delta = 0) { return meta(delta, 0x2F, {}); }
    Track& raw(std::initializer_list<uint8> data) {
        bytes.insert(bytes.end(), data);
        return *this;
    }

    Bytes bytes;
};

// A chunk: its tag, its length (the body's unless declared says otherwise) and its body.
inline Bytes chunk(const char* tag, const Bytes& body, std::optional<uint32> declared = std::nullopt) {
    Bytes out(tag, tag + 4);
    bigEndian(out, declared ? *declared : uint32(body.size()), 4);
    append(out, body);
    return out;
}

inline Bytes header(uint32 format, uint32 tracks, uint32 division) {
    Bytes body;
    bigEndian(body, format, 2);
    bigEndian(body, tracks, 2);
    bigEndian(body, division, 2);
    return chunk("MThd", body);
}

// A whole file of the tracks given, the header counting them.
inline Bytes file(uint32 format, uint32 division, const std::vector<Track>& tracks) {
    Bytes out = header(format, uint32(tracks.size()), division);
    for (const Track& track : tracks)
        append(out, chunk("MTrk", track.bytes));
    return out;
}

inline void write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace miditest
