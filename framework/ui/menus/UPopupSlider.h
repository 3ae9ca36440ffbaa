#pragma once

#include "framework/ui/application/IController.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/views/UPopupWindow.h"

class UControl;
class UValue;

// The transient window with one slider that small controls open for a long drag: it opens beside
// the control with the slider's handle under the hidden pointer, the slider's own drag runs while
// the button stays down, and at the release the window closes and the pointer comes back where it
// was. One at a time. A skin may give it its own look with the templates "PopupSliderHorizontal"
// and "PopupSliderVertical", whose control bound to the value "popupSlider" is the slider.
class UPopupSlider : public UPopupWindow, public IController {
    CM_DECLARE_CLASS(UPopupSlider, UPopupWindow)
public:
    // Orientation flags: bit 0x1 vertical.
    enum : int32 { kVertical = 1, kHorizontal = 8 };
    static constexpr const char* kValueName = "popupSlider";
    static constexpr const char* kHorizontalTemplate = "PopupSliderHorizontal";
    static constexpr const char* kVerticalTemplate = "PopupSliderVertical";

    // Makes the slider of pop-ups that no template describes; the scheme's standard slider when
    // unset or when it makes none.
    using SliderHook = UControl* (*)(const URect& rect, UValue* value, int32 style);
    static SliderHook createSliderHook;

    // The whole interaction, from the click to the release; the view asked for it (may be null).
    static void popup(UView* view, const UPoint& screenPoint, UValue* value, int32 flags);
    // The pop-up now open, null when none.
    static UPopupSlider* getCurrent() { return current; }

    UPopupSlider(UValue* value, int32 flags);
    // Puts the pointer back where it was when the pop-up was opened.
    ~UPopupSlider() override;
    CmObject* clone() const override { return nullptr; }

    UControl* getSliderControl() const { return slider; }
    UValue* getPopupValue() const { return value; }
    const UPoint& getSavedMouse() const { return savedMouse; }
    int32 getFlags() const { return flags; }

    // Tells its dependents that it goes (2), puts the pointer back and closes.
    void close() override;
    // A value of its template with tag 1 that changes closes it.
    using UPopupWindow::update;
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override { return UPopupWindow::notify(message); }

    // --- IController: references through it count nothing ---
    CmObject* getObject() override { return this; }
    // The value for "popupSlider"; nothing else.
    CmObject* getValue(const char* name) override;
    // The control built on the value is the slider.
    UView* viewCreated(UView* view, FViewNode* description) override;

private:
    bool buildFromTemplate();
    void buildStandard();
    // Saves the pointer and moves it onto the handle of the value.
    void placePointer();
    void restorePointer();

    UControl* slider = nullptr;
    UValue* value = nullptr;
    UPoint savedMouse;
    int32 flags = 0;
    bool pointerSaved = false;
    bool closing = false;

    static UPopupSlider* current;
};
