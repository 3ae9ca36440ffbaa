#pragma once

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/views/UView.h"

class UValue;

// A text of several lines, word-wrapped inside the view with a justification. The text is the
// view's name; the view can follow a value's text form, and when editable a click edits the
// text in a modal dialog and the context menu offers "Copy".
class UTextView : public UView {
    CM_DECLARE_CLASS(UTextView, UView)
public:
    enum : int32 {
        kLeft = 0x1,
        kRight = 0x2,
        kTop = 0x10,
        kBottom = 0x20,
        // Wrapping by the view's width, the behaviour of every view (kept for callers).
        kMultiLine = 0x10,
        kEditable = 0x1000,
        // The text is shortened to one line width by cutting its middle.
        kTruncateMiddle = 0x2000
    };
    static constexpr int32 kCopyTag = 1;

    UTextView();
    // Font 1 of the view's scheme; with a value the text is its text form, and the view follows it.
    UTextView(const URect& frame, const char* text, int32 style, UValue* value = nullptr);
    // Frame, text, font and style; the value is shared with a reference of its own.
    UTextView(const UTextView& other);
    UTextView& operator=(const UTextView&) = delete;
    ~UTextView() override;
    CmObject* clone() const override { return new UTextView(*this); }

    // Stored without redrawing.
    virtual void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    const char* getText() const { return getName().str() ? getName().str() : ""; }
    void setText(const char* value) { setName(value); }
    int32 getStyle() const { return style; }
    UValue* getValue() const { return value; }
    // The style word of the skin's "just" attribute: 0 for exactly "center", else the bits of its
    // keywords as whole words, 0x1 without any.
    static int32 styleFromJustification(const char* just);

    void update(CmObject* sender, int32 message) override;
    // With kEditable: "ContextMenu" adds "Copy", "MenuSelect" tag 1 copies the text.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    // With kEditable the click edits the text in a dialog.
    bool mouseDown(const UPoint& where) override;
    // Only a different text is stored and redrawn.
    void setName(const char* text) override;
    bool sizeChanged(const URect& oldClientRect) override;

private:
    UFont font;
    int32 style = 0;
    UValue* value = nullptr;
};
