#pragma once

#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextDisplay.h"

// The field in which the user presses the key combination to assign: instead of editing text it
// captures the pressed key and shows its text. Tab, Shift+Tab, the page keys, F1 and bare
// modifiers keep their usual meaning in the dialog. Its dependents hear of each captured key.
class UKeyCodeEdit : public UTextDisplay {
    CM_DECLARE_CLASS(UKeyCodeEdit, UTextDisplay)
public:
    UKeyCodeEdit(const URect& frame, int32 style);
    UKeyCodeEdit(const UKeyCodeEdit& other) : UTextDisplay(other), keyCode(other.keyCode) {}
    UKeyCodeEdit& operator=(const UKeyCodeEdit&) = delete;
    CmObject* clone() const override { return new UKeyCodeEdit(*this); }

    bool keyDown(const UKeyCode& key) override;
    // A click gives the field the keyboard focus.
    bool mouseDown(const UPoint& where) override;
    // Both swap the colours of text and background, so the focused field shows inverted.
    void focusGained() override;
    void focusLost() override;

    // The last captured key, its letter upper-case.
    UKeyCode keyCode;

private:
    void swapColours();
};
