#pragma once

#include "framework/ui/controls/UCheckBoxBase.h"

// The theme's check box, as dialogs show it: on while the value is not 0.
class UCustomCheckBox : public UCheckBoxBase {
    CM_DECLARE_CLASS(UCustomCheckBox, UCheckBoxBase)
public:
    UCustomCheckBox(const URect& frame, UValue* value, const char* title) : UCheckBoxBase(frame, value, title) {}
    UCustomCheckBox(const UCustomCheckBox& other) = default;
    CmObject* clone() const override { return new UCustomCheckBox(*this); }

    // The theme's check-box metrics 50 (width) and 2 (height).
    int32 getBoxSize() override;
    int32 getBoxHeight() override;
    void drawBox(UDrawPort& port) override;

protected:
    // Inactive while disabled or in an inactive window, pressed while highlighted; on while the
    // value is not 0; the focus ring while it has the keyboard focus.
    void drawThemeBox(UDrawPort& port, int32 kind);
};

// The standard check box: a theme check box as wide as its title.
class UCheckBox : public UCustomCheckBox {
    CM_DECLARE_CLASS(UCheckBox, UCustomCheckBox)
public:
    UCheckBox(const URect& frame, UValue* value, const char* title);
    UCheckBox(const UCheckBox& other) = default;
    CmObject* clone() const override { return new UCheckBox(*this); }
};

// The theme's radio button: a radio box, square as the theme's metric 52.
class UCustomRadioButton : public UCustomCheckBox {
    CM_DECLARE_CLASS(UCustomRadioButton, UCustomCheckBox)
public:
    UCustomRadioButton(const URect& frame, UValue* value, const char* title);
    UCustomRadioButton(const UCustomRadioButton& other) = default;
    CmObject* clone() const override { return new UCustomRadioButton(*this); }

    int32 getBoxSize() override;
    int32 getBoxHeight() override { return getBoxSize(); }
    void drawBox(UDrawPort& port) override;
};

// A 13 x 13 data-field box with a cross while the value is not at its minimum.
class UCrossBox : public UCheckBoxBase {
    CM_DECLARE_CLASS(UCrossBox, UCheckBoxBase)
public:
    UCrossBox(const URect& frame, UValue* value, const char* title) : UCheckBoxBase(frame, value, title) {}
    UCrossBox(const UCrossBox& other) = default;
    CmObject* clone() const override { return new UCrossBox(*this); }

    int32 getBoxSize() override { return 13; }
    void drawBox(UDrawPort& port) override;
};
