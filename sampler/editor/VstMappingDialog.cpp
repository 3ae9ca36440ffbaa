/*
 * Splits each key into a note and an octave list and joins them again after a change. A change
 * runs through update to readKeyRange, which stores the joined keys in keyRange, and on to
 * showKeyRange, which corrects them for the mapping mode and writes them back to the lists. The
 * mode has no field of its own but is read from the seven switches, so these must be settled
 * before showKeyRange runs.
 */
#include "sampler/editor/VstMappingDialog.h"

#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/support/KeyPitch.h"

#include <algorithm>

namespace {

const char* const kNotes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", nullptr};
// The index is key / 12, so the names run two behind it: key 36 has index 3 and shows as C in
// octave "1".
const char* const kOctaves[] = {"-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", nullptr};
// The order must match the mode constants, since mode m has the tag kFirstMode + m.
const char* const kModeNames[VstMappingDialog::kModeCount] = {"chroma",    "noteName", "noteNumber", "whiteKeys",
                                                              "blackKeys", "stack",    "velocity"};

int32 clampKey(int32 key) {
    return std::clamp(key, 0, 127);
}

} // namespace

VstMappingDialog::VstMappingDialog(const KeyRange& range, int32 mode, bool useRoot)
    : UDialogController("mappingDialog"), keyRange(range) {
    values.addBoolValue(this, kOk, "ok");
    values.addBoolValue(this, kCancel, "cancel");
    values.addValue(new UStringListValue(kNotes), this, kNoteStart, "noteStart");
    values.addValue(new UStringListValue(kOctaves), this, kOctaveStart, "octaveStart");
    values.addValue(new UStringListValue(kNotes), this, kNoteEnd, "noteEnd");
    values.addValue(new UStringListValue(kOctaves), this, kOctaveEnd, "octaveEnd");
    values.addBoolValue(this, kUseRootKey, "useRootKey")->setValue(useRoot ? 1 : 0);
    if (mode < 0 || mode >= kModeCount) mode = kChromatic;
    for (int32 m = 0; m < kModeCount; m++)
        values.addBoolValue(this, kFirstMode + m, kModeNames[m])->setValue(m == mode ? 1 : 0);
    // Comes last because it reads the mode from the switches and writes to the lists made above.
    showKeyRange(range);
}

int32 VstMappingDialog::getMappingMode() {
    for (int32 m = 0; m < kModeCount; m++)
        if (values.getTagValue(kFirstMode + m) > 0) return m;
    return kChromatic;
}

VstMappingDialog::KeyRange VstMappingDialog::readKeyRange() {
    // Octave "8" reaches past the keys from G on: the keys end at 127.
    keyRange.start = clampKey(values.getTagValue(kOctaveStart) * 12 + values.getTagValue(kNoteStart));
    // Octave "8" has index 10, so with B it gives 10 * 12 + 11 = 131, which is kept as 127.
    keyRange.end = clampKey(values.getTagValue(kOctaveEnd) * 12 + values.getTagValue(kNoteEnd));
    return keyRange;
}

void VstMappingDialog::showKeyRange(const KeyRange& range) {
    keyRange.start = clampKey(range.start);
    keyRange.end = clampKey(range.end);
    const int32 mode = getMappingMode();
    // A black start moves down to its white neighbour, 37 to 36. Key 0 is a C, so the step cannot
    // go below 0.
    if (mode == kWhiteKeys && KeyPitch::isBlackKey(keyRange.start)) keyRange.start--;
    if (mode == kBlackKeys && !KeyPitch::isBlackKey(keyRange.start)) {
        const int32 note = keyRange.start % 12;
        // E and B have a white key right above them and need two steps: 40 goes to 42, but 36 to
        // 37.
        keyRange.start += note == 4 || note == 11 ? 2 : 1;
        // Past G8 lies no key: the last black key, F#8, is the start.
        if (keyRange.start > 127) keyRange.start = 126;
    }
    // Follows the correction of the start, which can pass the end: with black keys, 40 to 40
    // becomes 42 to 42.
    if (keyRange.end < keyRange.start) keyRange.end = keyRange.start;
    values.setTagValue(kOctaveStart, keyRange.start / 12);
    values.setTagValue(kNoteStart, keyRange.start % 12);
    values.setTagValue(kOctaveEnd, keyRange.end / 12);
    values.setTagValue(kNoteEnd, keyRange.end % 12);
    // The end is kept in keyRange even while its lists are disabled.
    const bool withEnd = mode == kStack || mode == kVelocity;
    values.enableTag(kOctaveEnd, withEnd);
    values.enableTag(kNoteEnd, withEnd);
}

CmObject* VstMappingDialog::findValue(const char* name, int32) {
    return name ? values.getValue(name) : nullptr;
}

void VstMappingDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf(UValue::kClassName)) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    if (tag == kOk || tag == kCancel) {
        closeDialog();
        return;
    }
    if (tag >= kFirstMode && tag < kFirstMode + kModeCount) {
        // The modes are a radio group: the one on stays on.
        if (value->getValue() <= 0) {
            value->setValue(1);
            return;
        }
        for (int32 m = 0; m < kModeCount; m++)
            if (kFirstMode + m != tag && values.getTagValue(kFirstMode + m) > 0) {
                // The old mode must be off before the range is shown again. getMappingMode returns
                // the first switch that is on, so chroma left on would hide a newly chosen
                // whiteKeys and the start would be corrected for the wrong mode.
                values.setTagValue(kFirstMode + m, 0);
                break;
            }
        showKeyRange(readKeyRange());
        return;
    }
    // The four list tags are adjacent. useRootKey lies outside them and needs no action here.
    if (tag >= kNoteStart && tag <= kOctaveEnd) showKeyRange(readKeyRange());
}
