#pragma once

#include "framework/ui/controls/UControl.h"

class UBitmapFont;
class UBrush;
class UFont;
class UIntValue;
class UScrollValue;
class UScrollView;
class UTimer;

// How a scroll display draws its text: it makes the two text displays the ticker moves and
// measures their text.
class UScrollDisplayDef : public CmObject {
    CM_DECLARE_CLASS(UScrollDisplayDef, CmObject)
public:
    UScrollDisplayDef() = default;
    CmObject* clone() const override { return new UScrollDisplayDef(*this); }
    // A full text display (style 0x200) on the value.
    virtual UControl* createTextDisplay(const URect& rect, UValue* value);
    // The width of the display's text in its own font; 0 for a view that is no text display.
    virtual int32 measureText(UView* display);
};

// The same with a bitmap font (one reference held).
class UBitmapScrollDisplayDef : public UScrollDisplayDef {
    CM_DECLARE_CLASS(UBitmapScrollDisplayDef, UScrollDisplayDef)
public:
    explicit UBitmapScrollDisplayDef(UBitmapFont* font);
    UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other);
    UBitmapScrollDisplayDef& operator=(const UBitmapScrollDisplayDef&) = delete;
    ~UBitmapScrollDisplayDef() override;
    CmObject* clone() const override { return new UBitmapScrollDisplayDef(*this); }

    UControl* createTextDisplay(const URect& rect, UValue* value) override;
    int32 measureText(UView* display) override;

private:
    UBitmapFont* font;
};

// A ticker: a text moving sideways through the frame in an endless loop (mode 0) or as one fast
// pass that ends at the start of the text (mode 1). A click starts or stops it; a drag moves the
// text by hand.
class UScrollDisplay : public UControl {
    CM_DECLARE_CLASS(UScrollDisplay, UControl)
public:
    static constexpr int32 kOwnStyle = 0x480;
    static constexpr int32 kHeaderHeight = 16;

    // A null text value: an own text value; a null definition or mode value: own ones.
    UScrollDisplay(const URect& frame, UValue* text, int32 scrollStyle, UScrollDisplayDef* definition, UIntValue* mode,
                   const char* name);
    UScrollDisplay(const UScrollDisplay&) = delete;
    UScrollDisplay& operator=(const UScrollDisplay&) = delete;
    ~UScrollDisplay() override;
    // A display of its own on the same text, definition and mode value, with the same gap, step
    // and interval.
    CmObject* clone() const override;

    void setRunning(bool state);
    bool isRunning() const { return running; }
    void setMode(int32 mode);
    int32 getMode() const;
    void setBackground(const UBrush& brush);
    void setFont(const UFont& font);
    void setGap(int32 pixels) { gap = pixels; }
    void setStep(int32 pixels) { step = pixels; }
    void setInterval(int32 milliseconds) { interval = milliseconds; }
    int32 getGap() const { return gap; }
    int32 getStep() const { return step; }
    int32 getInterval() const { return interval; }
    int32 getPosition() const;
    // Where the repetition starts: the length of one loop.
    int32 getLoopLength() const;
    UTimer* getTimer() const { return timer; }
    UScrollView* getScrollView() const { return scrollView; }

    void update(CmObject* sender, int32 message) override;
    // "Timer": one step.
    int32 notify(FMessage* message) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool isPickable() const override { return false; }

private:
    void layout();
    int32 passStart() const;

    int32 scrollStyle = 0;
    int32 gap = 10;
    int32 step = 1;
    int32 interval = 150;
    bool running = false;
    UIntValue* modeValue = nullptr;
    UScrollView* scrollView = nullptr;
    UScrollValue* position = nullptr;
    UControl* first = nullptr;
    UControl* second = nullptr;
    UView* content = nullptr;
    UTimer* timer = nullptr;
    UScrollDisplayDef* definition = nullptr;
};
