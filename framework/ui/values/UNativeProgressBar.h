#pragma once

#include "framework/ui/controls/UDialogControl.h"

// The progress bar of the progress windows, its value the progress (0..1 until set otherwise).
// While it is attached to a shown window it keeps a bar of its own in 1/10000 steps, centred
// vertically at the theme's progress-bar thickness, and draws it.
class UNativeProgressBar : public UDialogControl {
    CM_DECLARE_CLASS(UNativeProgressBar, UDialogControl)
public:
    enum : int32 { kIndeterminate = 4 };
    enum : int32 { kNativeMaximum = 10000 };
    // The theme's thicknesses of large and normal bars and the control sizes that go with them.
    enum : int32 { kLargeThicknessMetric = 32, kNormalThicknessMetric = 58, kSizeNormal = 0, kSizeLarge = 2 };

    UNativeProgressBar(const URect& frame, int32 style);
    UNativeProgressBar(const UNativeProgressBar& other);
    CmObject* clone() const override { return new UNativeProgressBar(*this); }

    int32 getStyle() const { return style; }
    void setStyle(int32 bits);
    void addStyle(int32 bits) { setStyle(style | bits); }
    void removeStyle(int32 bits) { setStyle(style & ~bits); }

    bool attached(UView* parent) override;
    bool removed(UView* parent) override;
    // A change moves the bar when it moves by at least one step.
    void update(CmObject* sender, int32 message) override;
    bool setEnabled(bool state) override;
    bool draw(const URect& updateRect) override;

    // The bar while attached: its rect in the view, its value (0..10000), the control size.
    bool hasNativeBar() const { return native.made; }
    const URect& getBarRect() const { return native.rect; }
    int32 getBarValue() const { return native.value; }
    int32 getBarMaximum() const { return native.maximum; }
    int32 getControlSize() const { return native.size; }
    // How often the bar's value changed since it was made.
    int32 getBarChanges() const { return native.changes; }

    // Any view's client rect from its frame; true.
    static bool recomputeClientRect(UView* view);

private:
    struct NativeBar {
        bool made = false;
        URect rect;
        int32 value = 0;
        int32 maximum = kNativeMaximum;
        int32 size = kSizeLarge;
        int32 changes = 0;
    };

    int32 style;
    NativeBar native;
};
