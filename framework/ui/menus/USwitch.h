#pragma once

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/menus/USwitchBase.h"

#include <functional>

class UDrawPort;

// The bitmap button: a vertical strip of frames chosen by the value's group and the press and
// hover state, with an optional alpha-shaped hit area. It never steps its value with the wheel.
class USwitch : public USwitchBase {
    CM_DECLARE_CLASS(USwitch, USwitchBase)
public:
    USwitch() = default;
    // Both size themselves to one frame of the bitmap.
    USwitch(const URect& frame, UBitmap* bitmap, int32 style);
    USwitch(const URect& frame, UValue* value, UBitmap* bitmap, int32 style);
    USwitch(const USwitch& other) = default;
    CmObject* clone() const override { return new USwitch(*this); }

    // The bitmap height over all frames (integer division); the view's height without a bitmap.
    int32 getFrameHeight() const;
    int32 getFrameIndex() const { return getGroupIndex() * getFramesPerState() + getStateIndex(); }
    // Right edge at left + bitmap width, bottom at top + frame height.
    void sizeToBitmap();
    // The current frame over the client area, with the bitmap mode; never beyond the frame.
    void drawFrame(UDrawPort& port, int16 mode);

    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    // With "shaped", a click on a pixel of alpha 0 is not taken.
    bool mouseDown(const UPoint& where) override;

    // Whether the shaped test lets the click at the point through.
    bool hitsShape(const UPoint& where) const;

protected:
    // Draws at once when nothing behind the switch shows through, else repaints the window.
    bool redrawAtOnce(const URect& rect, bool direct);
};

// A switch with an icon centred on its frame.
class UIconSwitch : public USwitch {
    CM_DECLARE_CLASS(UIconSwitch, USwitch)
public:
    UIconSwitch() = default;
    UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, int32 style, UValue* value = nullptr);
    UIconSwitch(const UIconSwitch& other);
    ~UIconSwitch() override;
    CmObject* clone() const override { return new UIconSwitch(*this); }

    // Keeps a reference; a shown switch draws at once.
    virtual void setIcon(UBitmap* newIcon);
    virtual UBitmap* getIcon() const { return icon; }
    bool draw(const URect& updateRect) override;

private:
    UBitmap* icon = nullptr;
};

// A switch that blinks at 2 Hz while it is on and its blink value is at its minimum.
class UBlinkSwitch : public USwitch {
    CM_DECLARE_CLASS(UBlinkSwitch, USwitch)
public:
    enum : uint32 { kBlinking = 0x10000 };
    static constexpr uint32 kPeriod = 500;

    UBlinkSwitch() = default;
    // Style "onoff" + "immediate"; depends on the blink value (no reference: the value tells when
    // it goes away).
    UBlinkSwitch(const URect& frame, UBitmap* bitmap, UValue* value, UValue* blinkValue);
    UBlinkSwitch(const UBlinkSwitch& other);
    ~UBlinkSwitch() override;
    CmObject* clone() const override { return new UBlinkSwitch(*this); }

    bool isBlinking() const { return (flags & kBlinking) != 0; }
    UValue* getBlinkValue() const { return blinkValue; }
    void update(CmObject* sender, int32 message) override;
    // "Idle": the phase of the tick count.
    int32 notify(FMessage* message) override;

private:
    bool blinkCondition() const;
    void checkBlinking();
    void stopBlinking(bool redrawNow);

    UValue* blinkValue = nullptr;
};

// A switch whose face a function of its creator paints: (port, client rect, pressed, value).
class UCustomSwitch : public USwitch {
    CM_DECLARE_CLASS(UCustomSwitch, USwitch)
public:
    using DrawFunction = std::function<void(UDrawPort&, const URect&, bool, UValue*)>;

    UCustomSwitch() = default;
    UCustomSwitch(const URect& frame, UValue* value, DrawFunction function, int32 style, UBitmap* bitmap);
    UCustomSwitch(const URect& frame, DrawFunction function, int32 style, UBitmap* bitmap);
    UCustomSwitch(const UCustomSwitch& other) = default;
    CmObject* clone() const override { return new UCustomSwitch(*this); }

    void setDrawFunction(DrawFunction function) { drawFunction = std::move(function); }
    bool draw(const URect& updateRect) override;

private:
    DrawFunction drawFunction;
};

// A switch that shows one of two texts in one of two fonts by its state.
class UStateTextSwitch : public USwitch {
    CM_DECLARE_CLASS(UStateTextSwitch, USwitch)
public:
    UStateTextSwitch() = default;
    UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* normalText, const char* activeText, UValue* value,
                     int32 style);
    UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* normalText, const char* activeText, int32 style);
    UStateTextSwitch(const UStateTextSwitch& other) = default;
    CmObject* clone() const override { return new UStateTextSwitch(*this); }

    void setTextRect(const URect& rect) { textRect = rect; }
    void setFonts(const UFont& active, const UFont& normal) {
        activeFont = active;
        normalFont = normal;
    }
    // The text drawn now, or null when the style draws none.
    const char* getShownText() const;
    bool draw(const URect& updateRect) override;

private:
    void initialise(const char* normalText, const char* activeText);
    bool showsActive() const;

    UFont activeFont;
    UFont normalFont;
    FString activeText;
    FString normalText;
    URect textRect;
};
