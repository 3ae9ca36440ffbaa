#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UMarkerValue.h"

class UDrawPort;

// Shows its value as a filled bar through a draw routine of its owner, and a second value as a
// marker line two pixels thick. A display only: the wheel never moves it and the desktop's search
// for the value under the mouse passes it by.
class UBarScale : public UControl {
    CM_DECLARE_CLASS(UBarScale, UControl)
public:
    enum : int32 { kBarVertical = 2 };
    enum : int32 { kBarPartEmpty = 3, kBarPartFilled = 4, kBarPartBackground = 5 };
    using DrawFunc = int32 (*)(int32 part, UBarScale* scale, UDrawPort* port, URect* rect);

    UBarScale();
    // A null value makes an own 0..100; the marker value is followed, not counted.
    UBarScale(const URect& frame, int32 style, DrawFunc drawFunc, UValue* value, UValue* markerValue);
    UBarScale(const UBarScale& other);
    UBarScale& operator=(const UBarScale&) = delete;
    CmObject* clone() const override { return new UBarScale(*this); }

    void setMarkerValue(UValue* marker) { markerValue.set(marker); }
    UValue* getMarkerValue() const { return markerValue.get(); }
    int32 getStyle() const { return style; }

    virtual float getNormalizedValue();
    virtual float getNormalizedMarker();

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    // The whole bar, whatever the area.
    bool draw(const URect& area) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool redraw(const URect& area) override;
    bool isPickable() const override { return false; }
    bool takesInput() const override { return false; }

private:
    void callDraw(int32 part, UDrawPort& port, URect rect);

    UMarkerValue markerValue{this};
    int32 style = 0;
    DrawFunc drawFunc = nullptr;
};
