#include "framework/ui/drawing/UScheme.h"

UScheme* UScheme::windowScheme = nullptr;

namespace {
// margin, buttonheight, buttonwidth, datafieldheight, datafieldwidth, datafieldborder,
// scrollbarwidth, listrowheight, radiobuttonheight, checkboxheight, texteditframe, listboxframe,
// tabheight, tabwidth, taboverlap, columnheaderheight.
constexpr int32 kDefaultMetrics[UScheme::kStandardCount] = {8, 20, 70, 16, 60, 1, 15, 16, 16, 16, 2, 1, 22, 80, 4, 17};
} // namespace

UScheme::UScheme() {
    for (int32 i = 0; i < kStandardCount; ++i)
        metrics[i] = kDefaultMetrics[i];
}

const UBrush& UScheme::getBrush(int32 index) const {
    return brushes[index >= 0 && index < kStandardCount ? index : 0];
}

const UPen& UScheme::getPen(int32 index) const {
    return pens[index >= 0 && index < kStandardCount ? index : 0];
}

const UFont& UScheme::getFont(int32 index) const {
    return fonts[index >= 0 && index < kStandardCount ? index : 0];
}

int32 UScheme::getMetric(int32 index) const {
    return index >= 0 && index < kStandardCount ? metrics[index] : 0;
}

UScheme* UScheme::getSystemScheme() {
    if (windowScheme) return windowScheme;
    static UScheme* fallback = new UScheme;
    return fallback;
}

void UScheme::setWindowScheme(UScheme* scheme) {
    if (scheme) scheme->addRef();
    if (windowScheme) windowScheme->release();
    windowScheme = scheme;
}
