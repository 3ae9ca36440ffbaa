#pragma once

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/menus/USwitch.h"

class UStringValue;
class UTextEdit;

// A switch with a text title: drawn by the scheme as a button when it has no bitmap, grown to
// fit its title, and renamed in place on a double click with "edit".
class UTextSwitch : public USwitch {
    CM_DECLARE_CLASS(UTextSwitch, USwitch)
public:
    static constexpr const char* kRemoveEditControl = "Remove EditControl";
    // What the title needs beyond its text.
    static constexpr int32 kTitleMargin = 25;

    UTextSwitch() = default;
    // The title is the string value's text; a reference is held. The string value must be given.
    UTextSwitch(const URect& frame, UBitmap* bitmap, int32 style, UValue* value, UStringValue* stringValue);
    // An own string value holding the text.
    UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style, UValue* value);
    // An own two-state value too; a style whose two lowest bits are not both 0 colours the title
    // as a label.
    UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style);
    UTextSwitch(const UTextSwitch& other);
    ~UTextSwitch() override;
    CmObject* clone() const override { return new UTextSwitch(*this); }

    void setFont(const UFont& value) { font = value; }
    const UFont& getFont() const { return font; }
    void setTextOffset(const UPoint& offset) { textOffset = offset; }
    void setJustification(int32 bits) { justification = bits; }
    int32 getJustification() const { return justification; }
    UStringValue* getStringValue() const { return stringValue; }
    UTextEdit* getEditor() const { return editor; }
    // "On" as the title's look sees it.
    bool isOn() const;

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    void setName(const char* text) override;
    // Grows (never shrinks) to the title's width plus the margin, only without a bitmap.
    void sizeToFit(int32 marginX, int32 marginY) override;

private:
    void initialise(const char* title);
    void openEditor();
    void closeEditor();

    UFont font;
    UPoint textOffset;
    UStringValue* stringValue = nullptr;
    UTextEdit* editor = nullptr;
    int32 justification = 0;
};
