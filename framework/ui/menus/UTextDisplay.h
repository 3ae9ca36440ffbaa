#pragma once

#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"

class UDrawPort;
class UScheme;

// The control that shows its value as one line of text: the value's text, optionally followed
// by a units text, in a value area that may be framed, with the view's name as a title beside
// it. The base of the text edits, value boxes and option menus.
class UTextDisplay : public UControl {
    CM_DECLARE_CLASS(UTextDisplay, UControl)
public:
    // Style bits; 0x8000 and above belong to the subclasses.
    enum : int32 {
        kBorder = 0x1,
        kNoTitle = 0x2,
        kTitleRight = 0x4,
        kHideInactive = 0x8,
        kSizeDisplay = 0x10,
        kLed = 0x20,
        kLedMixMap = 0x40,
        kFitString = 0x80,
        kNoNavigation = 0x100,
        kTransparent = 0x200,
        kShowDefault = 0x400,
        kDoubleClick = 0x800,
        kAutoToolTip = 0x1000,
        kNoDraw = 0x2000,
        kAcceptsDrop = 0x4000
    };
    // Justification bits; no horizontal (vertical) bit centres that way.
    enum : uint8 { kLeft = 0x01, kRight = 0x02, kTop = 0x10, kBottom = 0x20 };
    // A null value becomes an own empty text value. A display width of -1 is not given.
    UTextDisplay(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    UTextDisplay(const UTextDisplay& other);
    CmObject* clone() const override { return new UTextDisplay(*this); }

    // --- the operations the display adds, in table order ---
    // Text on a filled background from then on; "ledmixmap" gives it the data-field colour.
    virtual void setFont(const UFont& font);
    virtual void setJustification(uint8 bits) { justification = bits; }
    virtual void setBrush(const UBrush& brush);
    virtual void setStyle(int32 bits) { style = bits; }
    virtual int32 getStyle() const { return style; }
    // Limited to the frame width; the client rect follows.
    virtual void setDisplayWidth(int32 pixels);
    // The value's text, empty while the value is disabled with "hide-inactive".
    virtual void getText(FTypes::String& out) const;
    // The value reads the text while it is enabled.
    virtual void setText(const char* text);
    virtual void setUnits(const char* text) { units = text ? text : ""; }
    // The font the value's text is drawn with: one shared font that the next call overwrites.
    virtual const UFont& getTextFont();
    virtual void drawText(UDrawPort& port, const URect& rect);

    uint8 getJustification() const { return justification; }
    int32 getDisplayWidth() const { return displayWidth; }
    const FString& getUnits() const { return units; }
    const UFont& getFont() const { return font; }
    const UBrush& getBrush() const { return brush; }

    // --- view and control operations ---
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool redraw(const URect& rect) override;
    const UBrush& getBackground() const override { return brush; }
    // Clicks a child does not take go to the value's controller as "TD Mouse Down".
    bool mouseDown(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool setEnabled(bool enabled) override;
    void setName(const char* text) override;
    bool setFrame(const URect& frame, bool invalidate) override;
    bool sizeChanged(const URect& oldClientRect) override;
    void sizeToFit(int32 marginX, int32 marginY) override;
    void updateClientRect() override;
    void drawFocus(bool focused) override {}
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    bool dragOver(const UPoint& where, UDragPack* pack) override;
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;
    // The wheel goes on to the enclosing views.
    int32 notify(FMessage* message) override;
    bool isPickable() const override { return false; }

protected:
    // Defaults of the fields for copies made field by field.
    UTextDisplay() = default;
    enum : uint8 { kOwnBrush = 0x01, kOwnFont = 0x02 };

    UScheme* scheme() const;
    // The width of the title in the title font.
    int32 titleWidth() const;
    // What the title and the value area add beside the client width: 4, or 5 framed in the LED
    // look, or 4 and both plain frames.
    int32 titleGap() const;
    // The brush the value area is filled with.
    const UBrush& fillBrush() const;
    // The displayed text with its units.
    void getTextWithUnits(FTypes::String& out) const;
    // The title beside the value area framed (frame coordinates).
    void drawTitle(UDrawPort& port, const URect& framed);
    // With kBorder, the frame around the value area r (frame coordinates): a line in the text
    // colour in the LED look, else the scheme's field, or with transparentFrame only its frame;
    // r becomes the framed area.
    void drawBorder(UDrawPort& port, URect& r, bool transparentFrame);

    UFont font;
    UBrush brush;
    uint8 justification = 0;
    uint8 ownLook = 0;
    int32 style = 0;
    int32 displayWidth = -1;
    FString units;
};

// A text display that draws its whole text without shortening and without underline.
class UFullTextDisplay : public UTextDisplay {
    CM_DECLARE_CLASS(UFullTextDisplay, UTextDisplay)
public:
    using UTextDisplay::UTextDisplay;
    UFullTextDisplay(const UFullTextDisplay& other) : UTextDisplay(other) {}
    CmObject* clone() const override { return new UFullTextDisplay(*this); }
    void drawText(UDrawPort& port, const URect& rect) override;
};
