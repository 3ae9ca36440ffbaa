#pragma once

#include "framework/ui/controls/UControl.h"

class GAction;
class UBitmap;

// The behaviour of every switch: the mode and style word, the click and Return handling of the
// nine modes, the focus frame, an attached action and the "Switch Mouse Down" message. It draws
// nothing of its own.
class USwitchBase : public UControl {
    CM_DECLARE_CLASS(USwitchBase, UControl)
public:
    // Modes (the low byte of the style) and style flags.
    enum : int32 {
        kPush = 0,
        kOnOff = 1,
        kOn = 2,
        kButton = 3,
        kMenu = 4,
        kCommandMenu = 5,
        kRepeat = 6,
        kMultiple = 7,
        kNotify = 8,
        kModeMask = 0xFF,
        kImmediate = 0x100,
        kHideDisabledTitle = 0x200,
        kRollover = 0x400,
        kNoDraw = 0x800,
        kModifiedClick = 0x1000,
        kClickThrough = 0x2000,
        kShaped = 0x4000,
        kScheme = 0x8000,
        kAction = 0x10000
    };
    static constexpr const char* kMouseDownMessage = "Switch Mouse Down";
    static constexpr const char* kTagArgument = "Tag";
    static constexpr const char* kControlArgument = "Control";
    // The repeat mode's first and later intervals, and how long a key press holds a switch.
    static constexpr uint32 kFirstRepeat = 250, kRepeatInterval = 50;
    static constexpr int32 kKeyHold = 130;
    // Return.
    static constexpr uint8 kReturnKey = 4;

    // The style word of a skin's "style" text: the first mode keyword found (push, onoff, on,
    // multiple, menu, commandmenu, repeat, button, notify) and every flag keyword.
    static int32 parseStyle(const char* text);

    // Style 0, no bitmap, no action, the control's default value.
    USwitchBase();
    // An own two-state value.
    USwitchBase(const URect& frame, UBitmap* bitmap, int32 style);
    // A null value: an own two-state value. The bitmap gets a reference.
    USwitchBase(const URect& frame, UValue* value, UBitmap* bitmap, int32 style);
    USwitchBase(const USwitchBase& other);
    ~USwitchBase() override;
    CmObject* clone() const override { return new USwitchBase(*this); }

    // --- the operations switches add, in table order ---
    // As is; no redraw.
    virtual void setStyle(int32 newStyle) { style = newStyle; }
    virtual int32 getStyle() const { return style; }
    // Keeps a reference to the new bitmap (null allowed) and invalidates the client area.
    virtual void setBitmap(UBitmap* newBitmap);
    // Renames the attached action, or attaches a new one.
    virtual void setAction(const char* category, const char* name);

    int32 getMode() const { return style & kModeMask; }
    UBitmap* getBitmap() const { return bitmap; }
    GAction* getAction() const { return action; }

    // The frame strip: frames per state (3 with rollover, else 2), state groups, the group of
    // the value (0 while it is disabled) and the state (0 normal, 1 pressed, 2 hover).
    int32 getFramesPerState() const { return (style & kRollover) ? 3 : 2; }
    int32 getStateCount() const;
    int32 getGroupIndex() const;
    int32 getStateIndex() const;

    // "Switch Mouse Down" to the value's controller, when it has one and the value is enabled;
    // whether the controller handled it.
    bool sendMouseDownMessage();

    void update(CmObject* sender, int32 message) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override { return true; }
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    void drawFocus(bool focused) override;

protected:
    void ownTwoStateValue();
    // Draws the whole client area at once.
    void redrawAll();
    void setPressed(bool state);
    // Press tracking of the modes that track: false when released outside.
    bool trackPress();
    // Runs the tracking step until the buttons are up.
    static void waitForRelease();
    void performAction();
    // A member of a radio group stays on after Return: the group names the member that is on.
    bool inRadioGroup() const;
    // The focus frame into an own port.
    void drawFocusFrame(bool focused);

    int32 style = 0;
    UBitmap* bitmap = nullptr;
    GAction* action = nullptr;
};
