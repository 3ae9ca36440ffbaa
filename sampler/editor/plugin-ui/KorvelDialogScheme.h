#pragma once

#include "framework/ui/controls/UDelegatingScheme.h"

// The editor's dialog scheme: its own background (colour and brush 28) and text font (9) over the
// window scheme; pens keep the dialog remapping, and controls are always the standard ones.
class KorvelDialogScheme : public UDialogScheme {
public:
    static constexpr int32 kBackgroundIndex = 28;
    static constexpr int32 kTextFontIndex = 9;

    explicit KorvelDialogScheme(UScheme* delegate);
    KorvelDialogScheme(const KorvelDialogScheme& other) = default;
    CmObject* clone() const override { return new KorvelDialogScheme(*this); }

    const UColor& getColor(int32 index) const override;
    const UBrush& getBrush(int32 index) const override;
    const UFont& getFont(int32 index) const override;
    UView* createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) override;

private:
    // The table's default font, taken at the first call for the text font.
    mutable UFont font;
    mutable bool fontTaken = false;
    UBrush brush{1};
};
