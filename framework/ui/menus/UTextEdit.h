#pragma once

#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/menus/UTextEditCell.h"

// A text display whose value is typed in place: with the keyboard focus a native edit field lies
// over its value area, and when the focus goes the typed text goes to the value. Return and Enter
// commit and pass the focus on (not with "no-navigation"), Esc drops the text, the arrows step an
// integer or list value.
class UTextEdit : public UTextDisplay {
    CM_DECLARE_CLASS(UTextEdit, UTextDisplay)
public:
    // Style bits added to the display's.
    enum : int32 { kImmediate = 0x8000, kAlwaysNotify = 0x10000, kCloseAfterEdit = 0x20000 };
    struct StyleWord {
        const char* word;
        int32 bits;
    };
    // The keywords of the "edit" tag beyond the display's.
    static const StyleWord kStyleWords[];
    static const int32 kStyleWordCount;

    // A null value becomes an own empty text.
    UTextEdit(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    // An own text value holding the text.
    UTextEdit(const URect& frame, int32 style, const char* text, const char* name, int32 displayWidth = -1);
    UTextEdit(const UTextEdit& other);
    CmObject* clone() const override { return new UTextEdit(*this); }

    UTextEditCell& getCell() { return cell; }
    bool isEditing() const { return cell.isEditing(); }

    // --- display and control operations ---
    void setStyle(int32 bits) override;
    // Empty for a disabled value with "hide-inactive", else the cell's (the field's while editing).
    void getText(FTypes::String& out) const override;
    void setText(const char* text) override;
    void setValue(UValue* newValue) override;
    bool isPickable() const override { return true; }
    // A value that goes ends the edit without taking its text.
    void update(CmObject* sender, int32 message) override;

    // --- view operations ---
    void focusGained() override;
    void focusLost() override;
    bool frameMoved() override;
    bool removed(UView* parent) override;
    bool attached(UView* parent) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    // Del pushes an immediate edit's text; every key-up counts as handled.
    bool keyUp(const UKeyCode& key) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    int32 notify(FMessage* message) override;
    void idle(const int32& now) override {}

protected:
    // The brush of the field: the own one, else the scheme's data-field (LED) background.
    const UBrush& editBrush() const { return fillBrush(); }

    UTextEditCell cell;

private:
    void initialise();
};

// A text edit whose field and display mask the text; its value holds the clear text.
class UPasswordDisplay : public UTextEdit {
    CM_DECLARE_CLASS(UPasswordDisplay, UTextEdit)
public:
    // While drawing the style has this bit, and the text reads as one "*" per character.
    enum : int32 { kMasked = 0x8000 };

    UPasswordDisplay(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    UPasswordDisplay(const URect& frame, int32 style, const char* text, const char* name, int32 displayWidth = -1);
    UPasswordDisplay(const UPasswordDisplay& other) : UTextEdit(other) {}
    CmObject* clone() const override { return new UPasswordDisplay(*this); }

    void getText(FTypes::String& out) const override;
    void drawText(UDrawPort& port, const URect& rect) override;
};
