/*
 * Turns a modulation snapshot into a flat run of named preset elements and rebuilds it from them,
 * one element per restore call. Matrix rows are written without an index and are matched by
 * element position, while shaping records and curves carry an "idx", so the rows have to lead the
 * sequence. The attribute names written by store and read by restore must stay in step. The object
 * owns its curves, whether they were handed over or created during a restore. The two row queries
 * skip rows whose destination is 0.
 */
#include "sampler/editor/VsModulationPreset.h"

#include "sampler/editor/PresetNumbers.h"
#include "sampler/editor/XFadeEnvelope.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextSize = CPresetObject::kNumberTextSize;

void writeShaping(IPresetStoreCallback* callback, const char* element, int index,
                  const VsModulationPreset::RangeOffsetFunction& shaping) {
    // These names pair by position with the values below, and readShaping looks them up by the
    // same spelling.
    static const char* const kNames[4] = {"idx", "range", "offset", "func"};
    // One buffer per attribute, because all four texts must exist together when writeElement is
    // called.
    char texts[4][kTextSize];
    const char* values[4] = {CPresetObject::formatInt(texts[0], kTextSize, index),
                             CPresetObject::formatDouble(texts[1], kTextSize, shaping.range),
                             CPresetObject::formatDouble(texts[2], kTextSize, shaping.offset),
                             CPresetObject::formatInt(texts[3], kTextSize, shaping.function)};
    callback->writeElement(element, 4, kNames, values);
}

void readShaping(IPresetRestoreCallback* callback, VsModulationPreset::RangeOffsetFunction* records, int count) {
    // count must be the length of records, since it sets the upper bound passed for the index: 7
    // for the eight source records, 3 for the four controllers.
    VsModulationPreset::RangeOffsetFunction& shaping = records[callback->getIntAttribute("idx", 0, count - 1)];
    presetnumbers::readFloat(callback, "range", shaping.range);
    presetnumbers::readFloat(callback, "offset", shaping.offset);
    presetnumbers::readInt(callback, "func", shaping.function);
}

} // namespace

VsModulationPreset::~VsModulationPreset() {
    for (XFadeEnvelope*& curve : curves) {
        delete curve;
        curve = nullptr;
    }
}

void VsModulationPreset::setCurve(int slot, XFadeEnvelope* curve) {
    if (slot < 0 || slot >= kCurves) {
        // Ownership passes with the call even when the slot is out of range, so the caller must
        // not use the curve afterwards.
        delete curve;
        return;
    }
    // Setting the pointer a slot already holds must not delete it, or the slot would keep a
    // dangling curve.
    if (curves[slot] != curve) delete curves[slot];
    curves[slot] = curve;
}

bool VsModulationPreset::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    static const char* const kEntryNames[7] = {"src", "srcVal", "mod", "modVal", "dst", "rangeLo", "rangeHi"};
    // Rows that are off are written too; leaving one out would move each later row up a position
    // on restore.
    for (const ModulationEntry& row : rows) {
        char texts[7][kTextSize];
        const char* values[7] = {
            formatInt(texts[0], kTextSize, row.source),      formatDouble(texts[1], kTextSize, row.sourceValue),
            formatInt(texts[2], kTextSize, row.amount),      formatDouble(texts[3], kTextSize, row.amountValue),
            formatInt(texts[4], kTextSize, row.destination), formatDouble(texts[5], kTextSize, row.rangeLo),
            formatDouble(texts[6], kTextSize, row.rangeHi)};
        callback->writeElement("Entry", 7, kEntryNames, values);
    }
    static const char* const kControllerNames[kControllers] = {"c0", "c1", "c2", "c3"};
    char texts[kControllers][kTextSize];
    const char* values[kControllers];
    for (int i = 0; i < kControllers; i++)
        values[i] = formatInt(texts[i], kTextSize, controllerNumbers[i]);
    callback->writeElement("Controller", kControllers, kControllerNames, values);
    for (int i = 0; i < kControllers; i++)
        writeShaping(callback, "ControllerROF", i, controllerShaping[i]);
    for (int i = 0; i < kSources; i++)
        writeShaping(callback, "ROF", i, sourceShaping[i]);
    // Empty slots are skipped without shifting the others, because each curve is stored with its
    // slot number.
    for (int i = 0; i < kCurves; i++)
        if (curves[i]) curves[i]->storeAs(callback, "XFade", i);
    return true;
}

// Returns false without a callback or element name, for an unknown name, and for an "Entry"
// positioned outside the twelve rows.
bool VsModulationPreset::restore(IPresetRestoreCallback* callback) {
    const char* name = callback ? callback->getElementName() : nullptr;
    if (!name) return false;
    if (std::strcmp(name, "Entry") == 0) {
        const int position = callback->getElementIndex();
        if (position < 0 || position >= kRows) return false;
        ModulationEntry& row = rows[position];
        presetnumbers::readInt(callback, "src", row.source);
        presetnumbers::readFloat(callback, "srcVal", row.sourceValue);
        presetnumbers::readInt(callback, "mod", row.amount);
        presetnumbers::readFloat(callback, "modVal", row.amountValue);
        presetnumbers::readInt(callback, "dst", row.destination);
        presetnumbers::readFloat(callback, "rangeLo", row.rangeLo);
        presetnumbers::readFloat(callback, "rangeHi", row.rangeHi);
        return true;
    }
    if (std::strcmp(name, "Controller") == 0) {
        char key[16];
        for (int i = 0; i < kControllers; i++) {
            // Builds "c0" to "c3", the keys that store lists in kControllerNames.
            std::snprintf(key, sizeof key, "c%d", i);
            presetnumbers::readInt(callback, key, controllerNumbers[i]);
        }
        return true;
    }
    if (std::strcmp(name, "ROF") == 0) {
        readShaping(callback, sourceShaping, kSources);
        return true;
    }
    if (std::strcmp(name, "ControllerROF") == 0) {
        readShaping(callback, controllerShaping, kControllers);
        return true;
    }
    if (std::strcmp(name, "XFade") == 0) {
        const int slot = callback->getIntAttribute("idx", 0, kCurves - 1);
        // Allocated on first use; a repeated "idx" restores into the existing curve.
        if (!curves[slot]) curves[slot] = new XFadeEnvelope(XFadeEnvelope::kMaxPoints);
        return curves[slot]->restore(callback);
    }
    return false;
}

// Packs the rows together, so original positions are lost: with rows 0, 3 and 7 in use, they land
// in out[0] to out[2] and 3 is returned. Entries past the count stay untouched.
int VsModulationPreset::copyActiveRows(ModulationEntry* out) const {
    int count = 0;
    for (const ModulationEntry& row : rows)
        if (row.destination != 0) out[count++] = row;
    return count;
}

int VsModulationPreset::countUsedAmountSlots(bool* flags) const {
    for (int i = 0; i < kRows; i++)
        flags[i] = false;
    int count = 0;
    // Ignores codes outside the Amount range and counts a slot once however often it is named.
    auto mark = [&](int32_t code) {
        if (code < kFirstAmountCode || code > kLastAmountCode) return;
        bool& flag = flags[code - kFirstAmountCode];
        if (!flag) count++;
        flag = true;
    };
    for (const ModulationEntry& row : rows) {
        if (row.destination == 0) continue;
        mark(row.source);
        mark(row.amount);
        // For example, source 24 marks flags[2], and destination 8 in the same row maps to 8 - 6 +
        // 22 = 24, the same flag, so the two together add one to the count.
        mark(row.destination);
        // The destinations "Amount 1".."Amount 12" write into a slot as well.
        if (row.destination >= kFirstAmountDestination && row.destination <= kLastAmountDestination)
            mark(row.destination - kFirstAmountDestination + kFirstAmountCode);
    }
    return count;
}
