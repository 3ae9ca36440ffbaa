/*
 * Converts a key between its number and its text: the display follows the showAsNumber flag, while
 * typed text goes through the same parser whatever the flag says.
 */
#include "sampler/editor/VsKeyValue.h"

#include "sampler/files/SamplerHelpers.h"

#include <cstdio>

VsKeyValue::VsKeyValue(int32 defaultKey) : UIntDefValue(0, 127, defaultKey) {
    setWantsEditMessages(true);
}

void VsKeyValue::toString(FTypes::String& out) const {
    char text[kNoteNameSize];
    if (showAsNumber)
        std::snprintf(text, sizeof text, "%d", int(getValue()));
    else
        getNoteName(getValue(), text);
    out.assign(text);
}

void VsKeyValue::fromString(const char* text) {
    // -1 for an unreadable text, which the range makes 0.
    setValue(parseNoteName(text));
    notifyController();
}
