#pragma once

#include "framework/foundation/FTypes.h"

class VstFileStream;

// A program's transposition pattern: four offsets in semitones walked by one of four rows (each
// from a start position towards an end position and back), and the keys currently held with the
// key each was mapped to. Rows are selected by key; the stored form keeps offsets, row keys,
// starts, ends and the enabled flag.
class PitchPattern {
public:
    static constexpr int kPatternCount = 4;
    // Bytes of the stored record: count, flag and four bytes per pattern.
    static constexpr int kStoredSize = 22;

    PitchPattern();
    virtual ~PitchPattern() = default;

    // Writes the record; false when the count could not be written (nothing further is).
    virtual bool save(VstFileStream& stream);
    // Reads a record; on an invalid or short record clears the enabled flag, puts the stream back
    // where it was and answers false, the patterns unchanged.
    virtual bool load(VstFileStream& stream);

    // Nothing held, row 0, no offsets, the rows' keys, starts and ends as made, off.
    void reset();
    // The current row from its start: its position and its step (-1, 0 or +1).
    void begin();
    // The key transposed by the offset at the current position (bounded to 0..127), remembered
    // while held; the position then steps along the row.
    int mapNoteOn(int key);
    // The key the held key was mapped to, which is no longer held; an unknown key as it is.
    int mapNoteOff(int key);
    int getHeldCount() const { return heldCount; }

    // Makes the pattern with this key current; false (nothing changed) when none has it.
    bool selectByKey(int8 key);
    // Indices outside 0..3 are ignored.
    void setStartValue(int index, int8 value);
    void setEndValue(int index, int8 value);
    // Stores the key only: the current pattern and its running value stay.
    void setKey(int index, int8 key);
    // The offset in semitones at a position.
    void setOffset(int position, int8 semitones);
    void setEnabled(bool on) { enabled = on; }

    int8 getKey(int index) const { return valid(index) ? keys[index] : int8(0); }
    int8 getStartValue(int index) const { return valid(index) ? startValues[index] : int8(0); }
    int8 getEndValue(int index) const { return valid(index) ? endValues[index] : int8(0); }
    int8 getOffset(int position) const { return valid(position) ? extraValues[position] : int8(0); }
    bool isEnabled() const { return enabled; }
    int getCurrentIndex() const { return currentIndex; }
    int8 getCurrentValue() const { return currentValue; }
    int8 getDirection() const { return direction; }
    // A held key and the key it was mapped to; 255 first marks a free entry.
    const uint8* getStepEntry(int index) const { return index >= 0 && index < 128 ? stepTable[index] : nullptr; }

private:
    static bool valid(int index) { return index >= 0 && index < kPatternCount; }
    int8 extraValues[kPatternCount] = {0, 0, 0, 0};
    int8 keys[kPatternCount] = {24, 25, 26, 27};
    int8 startValues[kPatternCount] = {0, 0, 1, 1};
    int8 endValues[kPatternCount] = {1, 0, 1, 0};
    uint8 stepTable[128][2];
    int32 heldCount = 0;
    bool enabled = false;
    int8 currentIndex = 0;
    int8 currentValue = 0;
    int8 direction = 0;
};
