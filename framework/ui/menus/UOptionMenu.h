#pragma once

#include "framework/ui/menus/UTextDisplay.h"

class CmObject;
class UMenu;
class UMenuValue;

// The pop-up menu control: a text display of its value's current entry with an arrow area at the
// right of its value area. A click pops up every entry below the control and the chosen one
// becomes the value; the wheel and the arrow keys step through the entries. The entries are the
// items of a menu value's menu, or the texts an integer value gives for each number of its range;
// a proxy stands for the value behind it.
class UOptionMenu : public UTextDisplay {
    CM_DECLARE_CLASS(UOptionMenu, UTextDisplay)
public:
    // Style bits beside those of the text display (plain integers, so that they combine with
    // the text display's).
    static constexpr int32 kNoDropDown = 0x8000, kPopDown = 0x10000, kCommandMenu = 0x20000, kUpdateItems = 0x40000,
                           kMenuBreak = 0x80000, kPopupSelect = 0x100000, kRolloverLook = 0x200000,
                           kInvisible = 0x400000, kHideFirst = 0x800000;
    // The menu flag that "menubreak" sets.
    static constexpr uint32 kMenuBreakFlag = 0x4;
    // A value menu or list holds at most this many entries, around the current one.
    static constexpr int32 kMaxEntries = 2000;
    // The arrow directions of drawArrow.
    enum : int32 { kArrowLeft = 0, kArrowRight = 1, kArrowUp = 2, kArrowDown = 3 };

    // A missing value becomes an own empty text. A titled control takes the focus when clicked
    // and fits itself to its title unless "size-display" is set.
    UOptionMenu(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    // Over a new menu value of the menu (tag or index mode), which only the control holds; the
    // menu gets a reference of the value's.
    UOptionMenu(const URect& frame, int32 style, UMenu* menu, const char* name, int32 displayWidth, bool tagMode);
    UOptionMenu(const UOptionMenu& other);
    CmObject* clone() const override { return new UOptionMenu(*this); }

    // --- the operations the control adds ---
    // The menu of the value (a proxy looked through) when it is a menu value, else null.
    virtual UMenu* getMenu() const;
    // A new menu value of the menu in index mode, with the old value's controller and tag.
    virtual void setMenu(UMenu* menu);

    UMenuValue* getMenuValue() const;
    // Where the list of "popupselect" opens: left and top move it from the bottom left of the
    // client area; a width and a height above 0 size the list.
    const URect& getPopupRect() const { return popupRect; }
    void setPopupRect(const URect& rect) { popupRect = rect; }
    bool isPressed() const { return pressed; }
    void drawPopupArrowArea(UDrawPort& port);

    // A small arrow centred in the rect, in the port's pen.
    static void drawArrow(UDrawPort& port, const URect& rect, int32 direction);
    // A new menu of the value's entries (tag = the number, the target's), the current one checked
    // unless noMarks; the caller releases it.
    static UMenu* buildValueMenu(UValue* value, CmObject* target, bool breakFlag, bool noMarks);
    // The value's entries popped up at the screen point; the chosen one is set and notified. The
    // chosen position (a menu value in tag mode) or number, -1 when nothing was chosen.
    static int32 popupValueMenu(const UPoint& where, UValue* value, bool breakFlag, bool noMarks);
    // The style word of an "optmenu" tag's style text: the text display's keywords and the option
    // menu's, whole words only; "popdown" unless the text has "nopopdown".
    static int32 styleFromText(const char* text);

    // --- view, object and text display operations ---
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override { return true; }
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    void drawFocus(bool focused) override {}
    bool sizeChanged(const URect& oldClientRect) override;
    void sizeToFit(int32 marginX, int32 marginY) override;
    void updateClientRect() override;
    bool mouseDownOutsideClient(const UPoint& frameRelative) override;
    // "Wheel" steps the entries, over separators; other messages go to the text display.
    int32 notify(FMessage* message) override;
    void getText(FTypes::String& out) const override;
    const UFont& getTextFont() override;
    bool isPickable() const override { return true; }

protected:
    UOptionMenu() = default;

private:
    // The value behind a proxy; the value itself otherwise.
    UValue* resolvedValue() const;
    int32 arrowWidth() const;
    bool hasArrowArea() const { return !(style & kNoDropDown); }
    bool isMouseOver() const;
    // The arrow area shown pressed (or no longer) at once.
    void showPressed();
    void popupMenu(UMenuValue* menuValue, const UPoint& where);
    void popupBuiltMenu(UValue* target, const UPoint& where);
    void popupList(UValue* target);

    URect popupRect;
    bool pressed = false;
};
