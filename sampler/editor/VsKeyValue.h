#pragma once

#include "framework/ui/values/UIntDefValue.h"

// A MIDI key 0..127 shown as a note name ("C  3" for 60), or as its number while the page asks
// for numbers, and typed as either. Its controller hears "BeginEdit" and "EndEdit", so a page
// sees a drag on a key begin and end.
class VsKeyValue : public UIntDefValue {
    CM_DECLARE_CLASS(VsKeyValue, UIntDefValue)
    CM_DECLARE_CLONE(VsKeyValue)
public:
    explicit VsKeyValue(int32 defaultKey = 0);
    VsKeyValue(const VsKeyValue& other) = default;
    VsKeyValue& operator=(const VsKeyValue&) = delete;

    void toString(FTypes::String& out) const override;
    // A note name or a number; an unreadable text stores 0. The controller is told in every case.
    void fromString(const char* text) override;

    // Set by the page, which then tells the value it changed so that its controls redraw.
    bool showAsNumber = false;
};
