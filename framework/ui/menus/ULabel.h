#pragma once

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/views/UView.h"

// A static one-line text, not bound to a value: its text is the view's name. It can size itself
// to its text around its alignment point.
class ULabel : public UView {
    CM_DECLARE_CLASS(ULabel, UView)
public:
    // Alignment bits; no horizontal (vertical) bit centres that way.
    enum : int32 { kLeft = 0x1, kRight = 0x2, kTop = 0x10, kBottom = 0x20 };
    // Options.
    enum : int32 { kAutoWidth = 0x1 };

    ULabel() = default;
    // The current scheme's label font in its label colour; "autowidth" sizes it at once.
    ULabel(const URect& frame, const char* text, int32 alignment, int32 options = 0);
    ULabel(const ULabel& other) = default;
    CmObject* clone() const override { return new ULabel(*this); }

    // --- the operation the label adds ---
    // With "autowidth" the label sizes itself to the text.
    virtual void setFont(const UFont& value);

    const UFont& getFont() const { return font; }
    int32 getAlignment() const { return alignment; }
    int32 getOptions() const { return options; }

    bool draw(const URect& updateRect) override;
    // The same text changes nothing; another one sizes the label ("autowidth") and repaints it.
    void setName(const char* text) override;
    // Repaints when the text moves inside the label: as its alignment says.
    bool sizeChanged(const URect& oldClientRect) override;
    // The text's width + 2 and height around the alignment point; the margins are not used.
    void sizeToFit(int32 marginX = 0, int32 marginY = 0) override;

private:
    UFont font;
    int32 alignment = 0;
    int32 options = 0;
};

// A label that can blink: while it blinks it shows during the later half of every period.
class UBlinkLabel : public ULabel {
    CM_DECLARE_CLASS(UBlinkLabel, ULabel)
public:
    static constexpr int32 kDefaultPeriod = 500;

    UBlinkLabel(const URect& frame, const char* text, int32 alignment, int32 options = 0)
        : ULabel(frame, text, alignment, options) {}
    UBlinkLabel(const UBlinkLabel& other) : ULabel(other), period(other.period) {}
    ~UBlinkLabel() override;
    CmObject* clone() const override { return new UBlinkLabel(*this); }

    // On: the controller's idle step drives it; off: it stops and shows.
    void setBlinking(bool state);
    bool isBlinking() const { return blinking; }
    void setPeriod(int32 milliseconds) { period = milliseconds > 0 ? milliseconds : kDefaultPeriod; }
    int32 getPeriod() const { return period; }

    // "Idle": shown or hidden by the controller's clock; other messages are not handled.
    int32 notify(FMessage* message) override;

private:
    bool blinking = false;
    int32 period = kDefaultPeriod;
};
