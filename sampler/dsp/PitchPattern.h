#pragma once

#include "framework/foundation/FTypes.h"

class VstFileStream;

// Four key-selected patterns, each running from a start value towards an end value; one is
// current and the record tracks its running value and direction. Kept for the stored form of older
// programs.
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

    // Makes the pattern with this key current; false (nothing changed) when none has it.
    bool selectByKey(int8 key);
    // Indices outside 0..3 are ignored.
    void setStartValue(int index, int8 value);
    void setEndValue(int index, int8 value);
    // Stores the key only: the current pattern and its running value stay.
    void setKey(int index, int8 key);
    void setExtraValue(int index, int8 value);
    void setEnabled(bool on) { enabled = on; }

    int8 getKey(int index) const { return valid(index) ? keys[index] : int8(0); }
    int8 getStartValue(int index) const { return valid(index) ? startValues[index] : int8(0); }
    int8 getEndValue(int index) const { return valid(index) ? endValues[index] : int8(0); }
    int8 getExtraValue(int index) const { return valid(index) ? extraValues[index] : int8(0); }
    bool isEnabled() const { return enabled; }
    int getCurrentIndex() const { return currentIndex; }
    int8 getCurrentValue() const { return currentValue; }
    int8 getDirection() const { return direction; }
    // Two bytes per key, the first 255; no operation gives them a meaning.
    const uint8* getStepEntry(int key) const { return key >= 0 && key < 128 ? stepTable[key] : nullptr; }

private:
    static bool valid(int index) { return index >= 0 && index < kPatternCount; }
    // The current pattern's running value back to its start, its direction from start to end.
    void recompute();

    int8 extraValues[kPatternCount] = {0, 0, 0, 0};
    int8 keys[kPatternCount] = {24, 25, 26, 27};
    int8 startValues[kPatternCount] = {0, 0, 1, 1};
    int8 endValues[kPatternCount] = {1, 0, 1, 0};
    uint8 stepTable[128][2];
    bool enabled = false;
    int8 currentIndex = 0;
    int8 currentValue = 0;
    int8 direction = 0;
};
