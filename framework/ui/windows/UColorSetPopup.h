#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/windows/UOptionPopup.h"

class UColorSet;

// An option pop-up whose value is an entry index of a colour set (-1 the default colour): it
// paints itself in that entry's colour and pops up the set's colours beside itself.
class UColorSetPopup : public UOptionPopup {
    CM_DECLARE_CLASS(UColorSetPopup, UOptionPopup)
public:
    enum : int32 {
        kNoDefaultPaint = 0x00400000,
        kNoDisabledPaint = 0x00800000,
        kNoPopup = 0x01000000,
        kArrow = 0x02000000,
        kPassWheel = 0x08000000
    };

    // Holds a reference on the set; without one the set counts as empty.
    UColorSetPopup(UColorSet* set, const URect& rect, int32 style, UValue* value);
    UColorSetPopup(const UColorSetPopup& other);
    ~UColorSetPopup() override;
    CmObject* clone() const override { return new UColorSetPopup(*this); }

    UColorSet* getSet() const { return set; }
    // The colour of the default entry, or the default colour when there is none.
    const UColor& getDefaultColor() const;
    int32 getDefaultIndex() const { return defaultIndex; }
    void setDefaultIndex(int32 index);
    void setDefaultColor(const UColor& color);
    // The colour the value stands for: the default colour for -1, else the entry's (white out of
    // range).
    UColor getShownColor() const;

    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool showPopup() override;

private:
    UColorSet* set;
    int32 defaultIndex = -1;
    UColor defaultColor{7};
};
