#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UFont.h"

class UDrawPort;

// The base of the check boxes and radio buttons: a box followed by the view's name as a title.
// A click or, in modal dialogs, Space switches the value between its minimum ("off") and maximum
// ("on"); the subclasses draw the box. A radio box cannot be switched off by the user; a push box
// sends "on" and then "off" at every click.
class UCheckBoxBase : public UControl {
    CM_DECLARE_CLASS(UCheckBoxBase, UControl)
public:
    enum : uint16 { kRadio = 0x1, kOwnFont = 0x2, kPush = 0x4, kActive = 0x8 };

    UCheckBoxBase();
    UCheckBoxBase(const URect& frame, UValue* value, const char* title);
    UCheckBoxBase(const UCheckBoxBase& other) = default;
    CmObject* clone() const override { return new UCheckBoxBase(*this); }

    // --- the operations the check boxes add, in table order ---
    // The title's font from then on.
    virtual void setFont(const UFont& value);
    virtual void drawBox(UDrawPort& port) {}
    // The width of the box; its height for the round and square native boxes.
    virtual int32 getBoxSize() { return 0; }
    virtual int32 getBoxHeight() { return getBoxSize(); }

    uint16 getCheckFlags() const { return checkFlags; }
    void setCheckFlag(uint16 bit, bool state) { checkFlags = state ? (checkFlags | bit) : (checkFlags & ~bit); }
    const UFont& getFont() const { return font; }
    // The value is not at its minimum.
    bool isOn() const;

    // The width fits the title in the dialog scheme's label font: box + 1 without a title, else
    // title + box + 10; left, top and bottom stay. The margins are not used.
    void sizeToFit(int32 marginX = 0, int32 marginY = 0) override;
    bool draw(const URect& updateRect) override;
    void drawFocus(bool focused) override;
    bool mouseDown(const UPoint& where) override;
    // Space, in modal dialogs only.
    bool keyDown(const UKeyCode& key) override;
    bool setActive(bool active) override;
    void focusGained() override;
    void focusLost() override;
    bool redraw(const URect& rect) override;

protected:
    // Where the box goes: at the left edge, centred vertically.
    URect boxRect();
    // The title's font: the scheme's label font, or the own one.
    UFont titleFont();

    UFont font;
    uint16 checkFlags = kActive;
};
