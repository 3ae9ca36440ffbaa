#pragma once

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"

// The look of the user interface: standard pens, brushes, fonts and metrics, and the key colour
// that disabled images key out. The window, dialog, third and current schemes are process-wide
// pointers, each holding a reference.
class UScheme : public CmObject {
    CM_DECLARE_CLASS(UScheme, CmObject)
public:
    static constexpr int32 kStandardCount = 16;

    UScheme();
    UScheme(const UScheme&) = delete;
    UScheme& operator=(const UScheme&) = delete;

    // Entry 0 outside the tables.
    const UBrush& getBrush(int32 index) const;
    const UPen& getPen(int32 index) const;
    // Font 0 is the standard dialog font.
    const UFont& getFont(int32 index) const;
    int32 getMetric(int32 index) const;
    const UColor& getKeyColor() const { return keyColor; }
    void setKeyColor(const UColor& color) { keyColor = color; }

    // The window scheme when one is set, else a default one of the process.
    static UScheme* getSystemScheme();
    static UScheme* getWindowScheme() { return windowScheme; }
    // Takes a reference to the new scheme, releases the old one.
    static void setWindowScheme(UScheme* scheme);

private:
    static UScheme* windowScheme;

    UBrush brushes[kStandardCount];
    UPen pens[kStandardCount];
    UFont fonts[kStandardCount];
    int32 metrics[kStandardCount];
    UColor keyColor{1};
};
