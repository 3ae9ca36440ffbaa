#pragma once

#include "framework/ui/controls/UCheckBoxBase.h"

class UFilmStrip;

// A check box whose box is a frame of a strip of six equally tall frames, top to bottom: off,
// off pressed, off disabled, on, on pressed, on disabled. It holds one reference to the strip;
// without one it draws no box and measures 0.
class UBitmapCheckBox : public UCheckBoxBase {
    CM_DECLARE_CLASS(UBitmapCheckBox, UCheckBoxBase)
public:
    static constexpr int32 kFrames = 6;

    UBitmapCheckBox(const URect& frame, UValue* value, const char* title, UFilmStrip* strip);
    UBitmapCheckBox(const UBitmapCheckBox& other);
    UBitmapCheckBox& operator=(const UBitmapCheckBox&) = delete;
    ~UBitmapCheckBox() override;
    CmObject* clone() const override { return new UBitmapCheckBox(*this); }

    UFilmStrip* getStrip() const { return strip; }
    // The strip's width and a sixth of its height.
    int32 getBoxSize() override;
    int32 getBoxHeight() override;
    // The frame of the state: 3 when on, plus 2 disabled, else plus 1 pressed.
    int32 getFrameIndex() const;
    void drawBox(UDrawPort& port) override;
    // A strip with transparent pixels has the window paint the background behind it first.
    bool redraw(const URect& rect) override;

private:
    UFilmStrip* strip = nullptr;
};

// A bitmap box that acts as one button of a radio group, as wide as its title when made.
class UBitmapRadioButton : public UBitmapCheckBox {
    CM_DECLARE_CLASS(UBitmapRadioButton, UBitmapCheckBox)
public:
    UBitmapRadioButton(const URect& frame, UValue* value, const char* title, UFilmStrip* strip);
    UBitmapRadioButton(const UBitmapRadioButton& other) = default;
    CmObject* clone() const override { return new UBitmapRadioButton(*this); }
};
