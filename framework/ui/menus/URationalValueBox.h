#pragma once

#include "framework/ui/menus/UTextDisplay.h"

class URationalValue;
class UTextEdit;
class UUpDownBox;

// A fraction (numerator/denominator) as an edit field between two small arrow boxes: the left
// one steps the numerator, the right one the denominator, which stays at 1 or more.
class URationalValueBox : public UTextDisplay {
    CM_DECLARE_CLASS(URationalValueBox, UTextDisplay)
public:
    enum : int32 { kNumeratorTag = 6, kDenominatorTag = 7, kMaximum = 10000 };

    // A null value becomes an own fraction 1/1.
    URationalValueBox(const URect& frame, int32 style, const char* name, UValue* value);
    URationalValueBox(const URationalValueBox& other);
    CmObject* clone() const override { return new URationalValueBox(*this); }

    UTextEdit* getEditField() const { return edit; }
    UUpDownBox* getNumeratorBox() const { return numeratorBox; }
    UUpDownBox* getDenominatorBox() const { return denominatorBox; }
    // The box's value when it is a fraction, or the one behind a proxy; null otherwise.
    URationalValue* getRationalValue() const;

    // From the arrow boxes (tags 6 and 7): a new numerator or denominator; from the fraction: the
    // boxes follow it.
    void update(CmObject* sender, int32 message) override;
    void updateClientRect() override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override { return true; }
    void setFont(const UFont& value) override;
    void setJustification(uint8 bits) override;
    void setBrush(const UBrush& value) override;
    void setStyle(int32 bits) override;

private:
    void build();
    void layout();
    // The fraction's parts into the two boxes.
    void showParts();

    UTextEdit* edit = nullptr;
    UUpDownBox* numeratorBox = nullptr;
    UUpDownBox* denominatorBox = nullptr;
};
