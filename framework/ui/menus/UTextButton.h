#pragma once

#include "framework/ui/controls/UDialogControl.h"

class UTimer;
namespace plat {
struct ThemeButtonDrawInfo;
}

// The standard push button, drawn with the theme's push button and its name as the title. A click
// released over it, or Return while it has the focus, sets its value to the maximum and tells the
// value's controller. A dialog's default button pulses: a 100 ms timer keeps redrawing it while
// it is attached.
class UTextButton : public UDialogControl {
    CM_DECLARE_CLASS(UTextButton, UDialogControl)
public:
    UTextButton(const URect& frame, int32 style, UValue* value, const char* title);
    // A copy starts its own timer when attached.
    UTextButton(const UTextButton& other);
    UTextButton& operator=(const UTextButton&) = delete;
    ~UTextButton() override;
    CmObject* clone() const override { return new UTextButton(*this); }

    int32 getStyle() const { return style; }
    bool isActive() const { return active; }
    double getAttachTime() const { return attachTime; }
    UTimer* getTimer() const { return timer; }
    // The theme's button kind for a button rect of that height: 0 normal, 26 small, 27 mini.
    static int32 kindForHeight(int32 height);
    // The theme's push-button heights, metrics 19 and 35, read once.
    static int32 getPushButtonHeight() { return pushButtonHeight; }
    static int32 getSmallPushButtonHeight() { return smallPushButtonHeight; }

    bool attached(UView* parent) override;
    bool removed(UView* parent) override;
    // "Timer" redraws a default button; the wheel is not taken.
    int32 notify(FMessage* message) override;
    bool setActive(bool state) override;
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override { return true; }
    bool redraw(const URect& rect) override;
    void focusGained() override;
    void focusLost() override;
    // Return presses the button; Enter does not.
    bool keyDown(const UKeyCode& key) override;
    bool mouseDown(const UPoint& where) override;
    void setName(const char* text) override;
    // The old outline, focus ring included, is repainted first.
    bool setFrame(const URect& frame, bool invalidate) override;
    // Wide enough for the title, never narrower: the attachment tells which edge stays.
    void sizeToFit(int32 marginX = 0, int32 marginY = 0) override;
    bool sizeChanged(const URect& oldClientRect) override { return true; }

private:
    // The rect the theme draws the button in: the client rect less 3 on every side, in frame
    // coordinates.
    URect buttonRect() const;
    plat::ThemeButtonDrawInfo drawInfo() const;
    void repaintNow();

    int32 style;
    bool active = true;
    double attachTime = 0;
    UTimer* timer = nullptr;

    static int32 pushButtonHeight;
    static int32 smallPushButtonHeight;
};
