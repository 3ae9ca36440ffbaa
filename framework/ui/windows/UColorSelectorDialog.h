#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/views/UPanel.h"

class UColorCell;
class UColorCellArray;
class UColorSelector;
class UColorValue;
class UIntValue;
class USlider;
class UValueBox;

// The system's own colour dialog: red, green and blue from 0 to 255, a brightness that scales a
// base colour, the standard colours, a preview and a "#RRGGBB" field. "Apply" and "OK" give the
// composed colour to the selector.
class UColorSelectorDialog : public UModalDialog {
    CM_DECLARE_CLASS(UColorSelectorDialog, UModalDialog)
public:
    // The controller tags of the dialog's values.
    enum : int32 {
        kTagOK = 0,
        kTagApply = 1,
        kTagCancel = 2,
        kTagStandardColor = 3,
        kTagBrightnessSlider = 4,
        kTagBrightness = 5,
        kTagComponent = 6,
        kTagColorField = 7
    };

    UColorSelectorDialog(const URect& frame, UColorSelector* selector);
    ~UColorSelectorDialog() override;
    // The views and values of one dialog belong to its own tree: a member-wise copy would share
    // them, so none is made.
    CmObject* clone() const override { return nullptr; }

    // The controller side of every control, by the sender's tag.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    const UColor& getBaseColor() const { return baseColor; }
    UIntValue* getBrightness() const { return brightness; }
    UIntValue* getRed() const { return red; }
    UIntValue* getGreen() const { return green; }
    UIntValue* getBlue() const { return blue; }
    UIntValue* getStandardIndex() const { return standardIndex; }
    UColorValue* getColorValue() const { return colorValue; }
    USlider* getBrightnessSlider() const { return brightnessSlider; }
    UColorCell* getPreview() const { return preview; }
    UColorCellArray* getStandardColors() const { return standardColors; }

private:
    void apply();
    void brightnessStep();
    // Red, green and blue and the preview from the colour; the base colour follows.
    void takeComponents(const UColor& color);
    void setBase(const UColor& color);
    UColor composed() const;

    UColorSelector* selector;
    UColor baseColor;
    USlider* brightnessSlider = nullptr;
    UValueBox* brightnessBox = nullptr;
    UIntValue* brightness = nullptr;
    UIntValue* red = nullptr;
    UIntValue* green = nullptr;
    UIntValue* blue = nullptr;
    UIntValue* standardIndex = nullptr;
    UColorValue* colorValue = nullptr;
    UColorCellArray* standardColors = nullptr;
    UColorCell* preview = nullptr;
};
