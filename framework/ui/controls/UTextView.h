#pragma once

#include "framework/ui/views/UView.h"

#include <string>

// A view showing a text of its own in one of its scheme's fonts; style bit 0x10 wraps the text
// into lines that fit the view's width, otherwise only the text's line breaks end lines.
class UTextView : public UView {
    CM_DECLARE_CLASS(UTextView, UView)
public:
    enum : int32 { kMultiLine = 0x10 };

    UTextView(const URect& frame, const char* text, int32 style, int32 fontIndex);
    CmObject* clone() const override { return new UTextView(*this); }

    const std::string& getText() const { return text; }
    void setText(const char* value);
    int32 getStyle() const { return style; }
    int32 getFontIndex() const { return fontIndex; }

    bool draw(const URect& updateRect) override;

private:
    std::string text;
    int32 style;
    int32 fontIndex;
};
