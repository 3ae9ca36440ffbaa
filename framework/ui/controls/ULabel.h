#pragma once

#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UFont.h"

// A one-line text that takes no input. Option 1 sizes it to its text; a font of its own replaces
// the scheme's.
class ULabel : public UTextView {
    CM_DECLARE_CLASS(ULabel, UTextView)
public:
    enum : int32 { kSizeToText = 1 };

    ULabel(const URect& frame, const char* text, int32 style) : UTextView(frame, text, style & ~kMultiLine, 0) {}
    ULabel(const URect& frame, const char* text, int32 style, int32 options);
    CmObject* clone() const override { return new ULabel(*this); }

    // Resizes the label to the text when it sizes itself.
    void setFont(const UFont& value);
    bool draw(const URect& updateRect) override;

private:
    void sizeToText();

    int32 options = 0;
    bool ownFont = false;
    UFont font;
};
