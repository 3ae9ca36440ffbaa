#pragma once

#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/menus/UTextEditCell.h"

#include <atomic>

class UStringListValue;

// The numeric field of the toolkit: a text display of a value that is typed in place, stepped
// with small arrows at its right end, with the keys and the wheel, stepped or dragged with the
// mouse as the process-wide mouse mode says, opened as a pop-up slider, and optionally underlined
// by a thin value bar.
class UValueBox : public UTextDisplay {
    CM_DECLARE_CLASS(UValueBox, UTextDisplay)
public:
    // Style bits added to the display's.
    enum : int32 {
        kNoUpDown = 0x8000,
        kPopupSlider = 0x10000,
        kPopupVerticalSlider = 0x20000,
        kNoSlider = 0x40000,
        kValueBar = 0x80000,
        kBilinear = 0x100000,
        kCloseAfterEdit = 0x200000
    };
    // The mouse modes: 0 text input on a left click, 1 steps on left and right clicks, 2 steps on
    // a left click and by dragging.
    enum : int32 { kModeTextInput = 0, kModeClickSteps = 1, kModeDragSteps = 2 };
    // The arrows' states.
    enum : int32 { kArrowsUp = 0, kUpPressed = 1, kDownPressed = 2 };
    struct StyleWord {
        const char* word;
        int32 bits;
    };
    // The keywords of the "valuebox" tag beyond the display's.
    static const StyleWord kStyleWords[];
    static const int32 kStyleWordCount;

    // An own integer value of that range, set to the initial value.
    UValueBox(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum, const char* name,
              int32 displayWidth = -1);
    // A null value becomes an own 0..100.
    UValueBox(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    UValueBox(const UValueBox& other);
    CmObject* clone() const override { return new UValueBox(*this); }

    // --- the process-wide mouse mode ---
    static int32 getMouseMode() { return mouseMode.load(std::memory_order_relaxed); }
    // Outside 0..2 counts as 0.
    static void setMouseMode(int32 mode);
    // Hands a preference manager the choice "Value Box/Time Control Mode" (folder "Editing" /
    // "Controls"): its value (tag 123) and the mouse mode follow each other, stored in the
    // defaults under "UValueBox" / "Mouse Mode". The preference value, or null when the
    // application keeps no preference manager (no sink set).
    static UStringListValue* registerMouseModePreference();
    // How a preference manager takes a choice preference: folder path, title, value.
    using PreferenceSink = void (*)(const char* folder, const char* title, UStringListValue* value);
    static void setPreferenceSink(PreferenceSink sink);
    static constexpr const char* kPreferenceSection = "UValueBox";
    static constexpr const char* kPreferenceKey = "Mouse Mode";
    static constexpr int32 kPreferenceTag = 123;

    UTextEditCell& getCell() { return cell; }
    bool isEditing() const { return cell.isEditing(); }
    bool hasArrows() const { return !(style & kNoUpDown); }
    // n units: over a range wider than 149 without unit steps 1 % of the range each, else single
    // increments or decrements; inside the value's edit brackets.
    void step(int32 n);
    // The arrows' column (frame coordinates) and the bar strip; empty without them.
    URect arrowColumn() const;
    URect barStrip() const;
    // The handle's rect in the strip for the value.
    URect barHandle(const URect& strip) const;
    int32 getArrowState() const { return arrowState; }

    // --- display and control operations ---
    void updateClientRect() override;
    void sizeToFit(int32 marginX = 0, int32 marginY = 0) override;
    bool wantsFocus() const override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    void drawFocus(bool focused) override {}
    bool mouseDown(const UPoint& where) override;
    bool mouseDownOutsideClient(const UPoint& frameRelative) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    bool removed(UView* parent) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;
    void setValue(UValue* newValue) override;
    bool isPickable() const override { return true; }

protected:
    UTextEditCell cell;

private:
    void initialise();
    // step without the brackets, for the gestures that hold them open.
    void stepInside(int32 n);
    int32 modifiers() const;
    // The value's edit brackets around a gesture.
    void openBrackets();
    void closeBrackets();
    void drawArrows(UDrawPort& port, int32 state);
    void drawBar(UDrawPort& port);
    void popup(bool below);
    void rateLoop(const UPoint& where);
    void clickStepLoop(int32 direction);
    void dragStepLoop();
    void arrowLoop();

    int32 arrowState = kArrowsUp;

    static std::atomic<int32> mouseMode;
};

// A reduced value box that only keeps its value's text: it draws its background and no text.
class USegmentedValueBox : public UTextDisplay {
    CM_DECLARE_CLASS(USegmentedValueBox, UTextDisplay)
public:
    USegmentedValueBox(const URect& frame, int32 style, const char* name, UValue* value);
    USegmentedValueBox(const USegmentedValueBox& other) = default;
    CmObject* clone() const override { return new USegmentedValueBox(*this); }

    const FString& getValueText() const { return valueText; }

    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override { return UView::redraw(rect); }
    bool mouseDown(const UPoint& where) override { return UView::mouseDown(where); }
    bool keyDown(const UKeyCode& key) override { return true; }
    void focusLost() override { invalidateAll(); }
    void update(CmObject* sender, int32 message) override;

private:
    FString valueText;
    FString otherText;
    int32 first = 0;
    int32 second = 0;
};
