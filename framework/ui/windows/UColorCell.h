#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UColor.h"

class UDrawPort;
class UIDescription;

// A small control showing the colour of its colour value, with optional frame decorations; a
// click tells the value's controller with "ColorCell Selected".
class UColorCell : public UControl {
    CM_DECLARE_CLASS(UColorCell, UControl)
    CM_DECLARE_CLONE(UColorCell)
public:
    enum : int32 {
        kOffscreen = 0x01,
        kBorder = 0x02,
        kOutline = 0x04,
        kSelection = 0x08,
        kClick = 0x10,
        kDoubleClick = 0x20
    };
    static constexpr const char* kSelectedMessage = "ColorCell Selected";

    // Takes a reference on the value, which holds 0xRRGGBB.
    UColorCell(const URect& rect, UValue* value, int32 style);
    // Over a new colour value of its own.
    UColorCell(const URect& rect, const UColor& color, int32 style);
    UColorCell(const UColorCell& other) = default;

    void setColor(const UColor& color);
    // One colour object shared by all cells: copy it before the next call.
    const UColor& getColor() const;
    bool isSelected() const { return selected; }
    // Redraws at once when the state changes.
    void setSelected(bool state);
    int32 getStyle() const { return style; }

    // The ring colour of the "selection" style: the skin's scheme colour "dialogback", black
    // until it is read from the skin's description.
    static UColor& dialogBackColor();
    // Copies the description's "dialogback" colour, when it has one.
    static void loadDialogBackColor(const UIDescription* description);
    // The style bits of a skin style text: its keywords found as substrings.
    static int32 styleFromText(const char* text);

    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool isPickable() const override { return false; }

private:
    void paint(UDrawPort& port);

    bool selected = false;
    int32 style;
};
