#include "framework/edit/GMaxUndoValue.h"

#include <cstring>

bool GMaxUndoValue::isTypeOf(const char* name) const {
    return name && std::strcmp(name, "GMaxUndoValue") == 0;
}

bool GMaxUndoValue::isKindOf(const char* name) const {
    return name && (std::strcmp(name, "GMaxUndoValue") == 0 || UValue::isKindOfName(name));
}

void GMaxUndoValue::toString(FTypes::String& out) const {
    if (value >= maximum)
        out.assign(kInfinity);
    else
        UIntValue::toString(out);
}

void GMaxUndoValue::fromString(const char* text) {
    if (text && text[0] >= '0' && text[0] <= '9')
        UIntValue::fromString(text);
    else
        setAndNotify(maximum);
}
