#pragma once

#include "framework/ui/controls/UControl.h"

class UBitmap;
class UBitmapCollection;
class UDrawPort;

// The skinned scroll bar: drawn from a collection of skin frames (arrows with a pressed half,
// track, thumb with caps, optional track caps) and tracking the mouse itself, with auto-repeat
// and a page press that turns into a thumb drag once the thumb reaches the mouse. Frames 0-5
// (12, 13) serve a vertical bar, 6-11 (14, 15) a horizontal one.
class UBitmapScrollBar : public UControl {
    CM_DECLARE_CLASS(UBitmapScrollBar, UControl)
public:
    enum : uint32 { kVertical = 0x1, kTrackCaps = 0x2, kWholeTrack = 0x4, kNoArrows = 0x8 };
    enum : int32 { kNone = 0, kFirstArrow = 1, kSecondArrow = 2, kPageBack = 3, kPageForward = 4, kThumb = 5 };
    // Frames of a vertical bar; a horizontal bar's are 6 further (its track caps 2 further).
    enum : int32 { kArrowFrame = 0, kTrackFrame = 2, kBodyFrame = 3, kStartCapFrame = 4, kEndCapFrame = 5 };
    static constexpr uint32 kFirstRepeat = 500, kRepeatInterval = 20;

    UBitmapScrollBar() = default;
    // A null value: an own scroll value. The collection gets a reference.
    UBitmapScrollBar(const URect& frame, UBitmapCollection* bitmaps, uint32 style, UValue* value, bool stretch,
                     int32 minimumThumbExtra, int32 drawMode);
    UBitmapScrollBar(const UBitmapScrollBar& other);
    UBitmapScrollBar& operator=(const UBitmapScrollBar&) = delete;
    ~UBitmapScrollBar() override;
    CmObject* clone() const override { return new UBitmapScrollBar(*this); }

    virtual int32 getRange() const;
    virtual uint32 getStyle() const { return style; }

    bool isVertical() const { return vertical; }
    int32 getEndInset() const { return endInset; }
    int32 getThickness() const { return thickness; }
    int32 getTrackLength() const { return trackLength; }
    int32 getThumbLength() const { return thumbLength; }
    int32 getLineStep() const { return lineStep; }
    int32 getPageStep() const { return pageStep; }
    int32 getPressedPart() const { return pressedPart; }
    bool hasNoThumb() const { return noThumb; }
    bool isTooShort() const { return tooShort; }
    // The thumb along the full thickness; the whole client area while nothing scrolls.
    URect computeThumbRect();

    void update(CmObject* sender, int32 message) override;
    // "Wheel": steps the value (0.002 of its range with Shift); the axis plays no part.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool sizeChanged(const URect& oldClientRect) override;

private:
    // A frame of the bar's orientation (vertical index), or null when the collection lacks it.
    UBitmap* frameAt(int32 verticalIndex) const;
    int32 length() const { return vertical ? getHeight() : getWidth(); }
    // A frame's length along the bar, 0 when it is missing.
    int32 lengthOf(UBitmap* bitmap) const;
    void drawArrow(UDrawPort& port, int32 which, const URect& rect);
    void drawTrack(UDrawPort& port, const URect& thumb, int32 piece);
    void drawThumb(UDrawPort& port, URect thumb);
    // The bitmap over the rect: tiled at its natural size, or stretched.
    void fill(UDrawPort& port, UBitmap* bitmap, const URect& rect);
    void sendToWindow(const char* name);

    bool tile = false;
    bool noThumb = false;
    bool tooShort = false;
    bool vertical = false;
    int32 trackLength = 1;
    int32 minimumThumbExtra = 2;
    int32 drawMode = 4;
    int32 pressedPart = kNone;
    UBitmapCollection* bitmaps = nullptr;
    int32 range = 0;
    int32 lineStep = 1;
    int32 pageStep = 5;
    int32 thumbLength = 0;
    int16 endInset = 0;
    int16 thickness = 0;
    uint32 style = 0;
};
