#include "sampler/dsp/PitchPattern.h"

#include "sampler/files/VstFileStream.h"

PitchPattern::PitchPattern() {
    for (auto& entry : stepTable) {
        entry[0] = 255;
        entry[1] = 0;
    }
    recompute();
}

void PitchPattern::recompute() {
    currentValue = startValues[currentIndex];
    const int8 difference = static_cast<int8>(endValues[currentIndex] - startValues[currentIndex]);
    direction = difference > 1 ? int8(1) : (difference < -1 ? int8(-1) : difference);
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
        recompute();
        return true;
    }
    enabled = false;
    if (start >= 0) stream.seek(start, 0);
    return false;
}

bool PitchPattern::selectByKey(int8 key) {
    if (keys[currentIndex] == key) {
        currentValue = startValues[currentIndex];
        return true;
    }
    for (int i = 0; i < kPatternCount; i++) {
        if (keys[i] == key) {
            currentIndex = static_cast<int8>(i);
            recompute();
            return true;
        }
    }
    return false;
}

void PitchPattern::setStartValue(int index, int8 value) {
    if (!valid(index)) return;
    startValues[index] = value;
    recompute();
}

void PitchPattern::setEndValue(int index, int8 value) {
    if (!valid(index)) return;
    endValues[index] = value;
    recompute();
}

void PitchPattern::setKey(int index, int8 key) {
    if (valid(index)) keys[index] = key;
}

void PitchPattern::setExtraValue(int index, int8 value) {
    if (valid(index)) extraValues[index] = value;
}
