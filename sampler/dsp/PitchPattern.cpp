/*
 * Turns played keys into transposed ones while stepping through a row of offsets. mapNoteOn reads
 * the offset at the running position, advances the position and records the pair; mapNoteOff looks
 * the pair up, so a remembered key is released at the pitch it started with even if the pattern
 * has changed since. begin derives position and direction from the current row and has to follow a
 * change of row, start or end.
 */
#include "sampler/dsp/PitchPattern.h"

#include "sampler/files/VstFileStream.h"

#include <algorithm>

namespace {

// Lies outside the key range 0..127, so it cannot be mistaken for a held key.
constexpr uint8 kFree = 255;

// Stored starts and ends are bytes of any value; they index the four offsets.
int boundedPosition(int position) {
    return std::clamp(position, 0, PitchPattern::kPatternCount - 1);
}

} // namespace

PitchPattern::PitchPattern() {
    reset();
}

void PitchPattern::reset() {
    // Row 0 alternates between positions 0 and 1, row 1 stays at 0, row 2 stays at 1 and row 3
    // runs 1, 0, 1, 0.
    static constexpr int8 kKeys[kPatternCount] = {24, 25, 26, 27}, kStarts[kPatternCount] = {0, 0, 1, 1},
                          kEnds[kPatternCount] = {1, 0, 1, 0};
    for (auto& entry : stepTable) {
        entry[0] = kFree;
        entry[1] = 0;
    }
    heldCount = 0;
    currentIndex = 0;
    for (int i = 0; i < kPatternCount; i++) {
        extraValues[i] = 0;
        keys[i] = kKeys[i];
        startValues[i] = kStarts[i];
        endValues[i] = kEnds[i];
    }
    enabled = false;
    begin();
}

void PitchPattern::begin() {
    currentValue = startValues[currentIndex];
    // The difference is taken in 8 bits, as the stored bytes are.
    const int8 difference = int8(endValues[currentIndex] - startValues[currentIndex]);
    direction = int8(std::clamp(int(difference), -1, 1));
}

int PitchPattern::mapNoteOn(int key) {
    // The sum is taken in int, so it is bounded instead of wrapping: key 120 with an offset of 12
    // gives 127.
    const int mapped = std::clamp(key + int(extraValues[boundedPosition(currentValue)]), 0, 127);
    const int end = endValues[currentIndex];
    int next = int(currentValue) + direction;
    // Past the end the position jumps back to the start: start 0 and end 2 run 0, 1, 2, 0. A
    // direction of 0 matches neither test and stays put.
    if ((direction > 0 && next > end) || (direction < 0 && next < end)) next = startValues[currentIndex];
    currentValue = int8(next);
    if (key >= 0 && key < 128) {
        // The same key struck twice takes two entries, and each release frees one. With no entry
        // free the note is still mapped but not remembered.
        for (auto& entry : stepTable)
            if (entry[0] == kFree) {
                entry[0] = uint8(key);
                entry[1] = uint8(mapped);
                heldCount++;
                break;
            }
    }
    return mapped;
}

int PitchPattern::mapNoteOff(int key) {
    for (auto& entry : stepTable)
        if (entry[0] != kFree && int(entry[0]) == key) {
            // Only the first byte marks the entry as free, so the mapped key can still be returned
            // below.
            entry[0] = kFree;
            heldCount--;
            return entry[1];
        }
    return key;
}

bool PitchPattern::save(VstFileStream& stream) {
    if (!stream.writeInt32(1)) return false;
    stream.writeInt16(enabled ? 1 : 0);
    for (int i = 0; i < kPatternCount; i++) {
        stream.writeInt8(extraValues[i]);
        stream.writeInt8(keys[i]);
        stream.writeInt8(startValues[i]);
        stream.writeInt8(endValues[i]);
    }
    return true;
}

bool PitchPattern::load(VstFileStream& stream) {
    const int64 start = stream.tell();
    int32 count = 0;
    uint16 flag = 0xFFFF;
    int8 bytes[kPatternCount * 4];
    // A record cut short is refused like an invalid one, so no pattern is half read.
    if (stream.readInt32(count) && stream.readUInt16(flag) && count > 0 && flag <= 1 &&
        stream.readBytes(bytes, sizeof bytes)) {
        enabled = flag == 1;
        for (int i = 0; i < kPatternCount; i++) {
            extraValues[i] = bytes[i * 4];
            keys[i] = bytes[i * 4 + 1];
            startValues[i] = bytes[i * 4 + 2];
            endValues[i] = bytes[i * 4 + 3];
        }
        // The held keys are left alone, so notes sounding during a load still find their mapping.
        begin();
        return true;
    }
    enabled = false;
    if (start >= 0) stream.seek(start, 0);
    return false;
}

bool PitchPattern::selectByKey(int8 key) {
    // The current row wins over others with the same key and just goes back to its start;
    // otherwise the lowest matching index is taken.
    if (keys[currentIndex] == key) {
        currentValue = startValues[currentIndex];
        return true;
    }
    for (int i = 0; i < kPatternCount; i++) {
        if (keys[i] == key) {
            currentIndex = static_cast<int8>(i);
            begin();
            return true;
        }
    }
    return false;
}

void PitchPattern::setStartValue(int index, int8 value) {
    if (!valid(index)) return;
    startValues[index] = value;
    // This runs even when another row was edited, so the running position returns to the current
    // row's start.
    begin();
}

void PitchPattern::setEndValue(int index, int8 value) {
    if (!valid(index)) return;
    endValues[index] = value;
    begin();
}

void PitchPattern::setKey(int index, int8 key) {
    if (valid(index)) keys[index] = key;
}

void PitchPattern::setOffset(int position, int8 semitones) {
    if (valid(position)) extraValues[position] = semitones;
}
