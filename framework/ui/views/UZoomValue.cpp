/*
 * Keeps an integer position and a zoom factor in step: setValue derives the zoom from the
 * position, applyZoom the position from the zoom.
 */
#include "framework/ui/views/UZoomValue.h"

#include <algorithm>
#include <cmath>

UZoomValue::UZoomValue(double min, int32 max) : UIntValue(0, 10000), minZoom(min), maxZoom(double(max)) {}

void UZoomValue::setValue(int32 newValue) {
    const int32 v = bound(newValue);
    // An unchanged position leaves the zoom alone, so an exact factor given to setZoom is not
    // rounded to a step.
    if (v == value) return;
    value = v;
    const double t = maximum > minimum ? double(v - minimum) / double(maximum - minimum) : 0.0;
    // For zooms 1 to 5, position 5000 gives t = 0.5 and 1 + 4 * 0.25 = 2.
    zoom = minZoom + (maxZoom - minZoom) * t * t;
    changed(1);
}

void UZoomValue::applyZoom(double newZoom) {
    zoom = newZoom;
    const double span = maxZoom - minZoom;
    const double root = span > 0 ? std::sqrt((newZoom - minZoom) / span) : 0.0;
    // The inverse, cut to a whole step: zoom 2 in 1 to 5 gives the root of 0.25 and position 5000.
    value = minimum + int32(root * double(maximum - minimum));
    changed(1);
}

void UZoomValue::setZoom(double newZoom) {
    const double z = std::min(std::max(newZoom, minZoom), maxZoom);
    if (z == zoom) return;
    applyZoom(z);
}

void UZoomValue::setZoomRange(double min, double max) {
    if (min >= max) return;
    minZoom = min;
    maxZoom = max;
    applyZoom(std::min(std::max(zoom, minZoom), maxZoom));
}
