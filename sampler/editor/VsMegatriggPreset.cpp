/*
 * Converts the trigger-logic numbers to and from named text attributes of preset elements. store()
 * writes everything in one call: three "Condition" elements, then one each for the terms, the
 * operators and the grouping. restore() handles one element per call and picks the fields by
 * element name, so the names in both methods have to stay the same.
 */
#include "sampler/editor/VsMegatriggPreset.h"

#include "sampler/editor/PresetNumbers.h"

#include <cstdio>
#include <cstring>

namespace {

// Fields named prefix0, prefix1 ... of one element.
void writeNumbered(IPresetStoreCallback* callback, const char* element, const char* prefix, const int32_t* fields,
                   int count) {
    // Four rows are enough for the largest group, the play-if terms; a larger count would write
    // past these arrays.
    char names[4][16];
    char texts[4][CPresetObject::kNumberTextSize];
    const char* nameList[4];
    const char* textList[4];
    for (int i = 0; i < count; i++) {
        std::snprintf(names[i], sizeof names[i], "%s%d", prefix, i);
        // The lists only point into the local buffers, which therefore have to last until
        // writeElement() returns.
        nameList[i] = names[i];
        textList[i] = CPresetObject::formatInt(texts[i], CPresetObject::kNumberTextSize, fields[i]);
    }
    callback->writeElement(element, count, nameList, textList);
}

// Rebuilds the names writeNumbered() made, for example "bool0" to "bool2" for the operators.
void readNumbered(IPresetRestoreCallback* callback, const char* prefix, int32_t* fields, int count) {
    char name[16];
    for (int i = 0; i < count; i++) {
        std::snprintf(name, sizeof name, "%s%d", prefix, i);
        presetnumbers::readInt(callback, name, fields[i]);
    }
}

} // namespace

bool VsMegatriggPreset::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    static const char* const kConditionNames[3] = {"cond", "min", "max"};
    // The conditions carry no number of their own, so their order is what tells them apart when
    // they are read back.
    for (int i = 0; i < kConditions; i++) {
        char texts[3][kNumberTextSize];
        const char* values[3] = {formatInt(texts[0], kNumberTextSize, conditionKind[i]),
                                 formatInt(texts[1], kNumberTextSize, conditionMin[i]),
                                 formatInt(texts[2], kNumberTextSize, conditionMax[i])};
        callback->writeElement("Condition", 3, kConditionNames, values);
    }
    writeNumbered(callback, "PlayIf", "playif", playIf, kPlayIfCount);
    writeNumbered(callback, "Bool", "bool", boolValues, kBoolCount);
    char text[kNumberTextSize];
    static const char* const kLogicName[1] = {"value"};
    const char* logicValue[1] = {formatInt(text, kNumberTextSize, logic)};
    callback->writeElement("Logic", 1, kLogicName, logicValue);
    return true;
}

bool VsMegatriggPreset::restore(IPresetRestoreCallback* callback) {
    const char* name = callback ? callback->getElementName() : nullptr;
    if (!name) return false;
    if (std::strcmp(name, "Condition") == 0) {
        const int position = callback->getElementIndex();
        // The element index picks the array slot: the third condition has index 2, and a fourth is
        // refused before it could write past the arrays.
        if (position < 0 || position >= kConditions) return false;
        presetnumbers::readInt(callback, "cond", conditionKind[position]);
        presetnumbers::readInt(callback, "min", conditionMin[position]);
        presetnumbers::readInt(callback, "max", conditionMax[position]);
    } else if (std::strcmp(name, "PlayIf") == 0) {
        readNumbered(callback, "playif", playIf, kPlayIfCount);
    } else if (std::strcmp(name, "Bool") == 0) {
        readNumbered(callback, "bool", boolValues, kBoolCount);
    } else if (std::strcmp(name, "Logic") == 0) {
        presetnumbers::readInt(callback, "value", logic);
    } else {
        return false;
    }
    return true;
}
