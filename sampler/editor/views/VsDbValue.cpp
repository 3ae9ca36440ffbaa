/*
 * Converts a level between its stored normalised gain and decibels, and a pan position between its
 * stored 0..1 and left or right amounts. Stepping and typing a level both end in setGain, which
 * bounds the gain, stores it as a fraction of the maximum and notifies the controller. Typed pan
 * text is stored and notified directly.
 */
#include "sampler/editor/views/VsDbValue.h"

#include "sampler/editor/CPresetObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double levelOf(double gain) {
    return 20.0 * std::log10(gain);
}

double gainOf(double decibels) {
    return std::pow(10.0, decibels * 0.05);
}

} // namespace

void VsDbValue::setGain(double gain) {
    const double bounded = std::clamp(gain, 0.0, double(maximumGain));
    // Undoes the multiplication in getGain: with a maximum of 2, a gain of 1 is stored as 0.5. A
    // maximum of 0 stores 0 instead of dividing by it.
    setNormalized(maximumGain > 0.f ? float(bounded / maximumGain) : 0.f);
    notifyController();
}

void VsDbValue::increment() {
    // Silence counts as -100 dB.
    const double gain = std::max(getGain(), 1e-5);
    // 10 dB below about -26 dB, 1 dB up to -20 dB, then 0.1 dB. From silence the first step leads
    // to -90 dB.
    const double step = gain < 0.05 ? 10.0 : gain >= 0.1 ? 0.1 : 1.0;
    setGain(gainOf(levelOf(gain) + step));
}

void VsDbValue::decrement() {
    const double gain = getGain();
    // Subtracting decibels never reaches a gain of 0, so below -80 dB the next step goes to exact
    // silence.
    if (gain < 1e-4) {
        setGain(0.0);
        return;
    }
    // The fine step starts a little above where it starts upwards.
    const double step = gain < 0.05 ? 10.0 : gain > 0.101 ? 0.1 : 1.0;
    setGain(gainOf(levelOf(gain) - step));
}

void VsDbValue::toString(FTypes::String& out) const {
    const double gain = getGain();
    if (gain < 1e-7) {
        out.assign("-\xE2\x88\x9E");
        return;
    }
    if (gain == 1.0) {
        out.assign("0");
        return;
    }
    // Always signed, one decimal, whatever the locale.
    const double level = levelOf(gain);
    char text[48];
    char* at = text;
    // to_chars writes a minus sign itself but no plus.
    if (!std::signbit(level)) *at++ = '+';
    const auto written = std::to_chars(at, text + sizeof text - 1, level, std::chars_format::fixed, 1);
    *(written.ec == std::errc() ? written.ptr : at) = 0;
    out.assign(text);
}

void VsDbValue::fromString(const char* text) {
    double level = 0.0;
    // Unreadable or non-finite text leaves the level as it was and notifies nobody.
    if (!CPresetObject::parseDouble(text, level) || !std::isfinite(level)) return;
    setGain(gainOf(level));
}

void VsPanValue::toString(FTypes::String& out) const {
    // The centre band compared in the value's own precision, so that 0.48 is inside it.
    const float pan = getNormalized();
    char text[16];
    // Outside the band a side spans 64 units: 0.25 gives "L32", 1.0 gives "R64".
    if (pan >= 0.48f && pan <= 0.52f)
        std::snprintf(text, sizeof text, "<C>");
    else if (pan < 0.5)
        std::snprintf(text, sizeof text, "L%2d", int(std::trunc((0.5 - pan) * 128.0 + 0.5)));
    else
        std::snprintf(text, sizeof text, "R%2d", int(std::trunc((pan - 0.5) * 128.0 + 0.5)));
    out.assign(text);
}

void VsPanValue::fromString(const char* text) {
    if (!text || !*text) return;
    double pan = getNormalized();
    // A C anywhere wins, so the "<C>" written by toString reads back as the centre.
    if (std::strpbrk(text, "Cc")) {
        pan = 0.5;
    } else {
        const char* number = text;
        double side = 1.0;
        if (const char* right = std::strpbrk(text, "Rr")) {
            number = right + 1;
        } else if (const char* left = std::strpbrk(text, "Ll")) {
            number = left + 1;
            side = -1.0;
        }
        char* end = nullptr;
        const long amount = std::strtol(number, &end, 10);
        // "L32" gives 0.5 - 32/128 = 0.25. A number without a letter counts to the right, and a
        // negative one to the left. Without digits the pan stays as it is.
        if (end != number) pan = 0.5 + side * double(std::clamp(amount, -100000L, 100000L)) / 128.0;
    }
    setNormalized(float(std::clamp(pan, 0.0, 1.0)));
    notifyController();
}
