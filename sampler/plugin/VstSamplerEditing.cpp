// Zone-parameter edits on many zones at once: absolute, or relative to where each zone started.
#include "sampler/plugin/VstSampler.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSamplerZones.h"

#include <algorithm>
#include <cmath>

namespace {

// The last valid z, since the guards in these methods reject only what lies above it.
constexpr int32 kLastZoneParameter = 256;
// Parameters 138..169 form two blocks of 16, one for each envelope, with the second starting at
// 154. Within a block the first eight are the durations of points 0..7 and the next eight their
// levels.
constexpr int32 kEnvelopeFirst = 138;
constexpr int32 kEnvelopeLast = 169;
constexpr int32 kDcaEnvelopeFirst = 154;

// Attack and decay times and the sustain aliases are edited absolutely: their bases would be
// those of another point once the sustain point moves.
bool isCaptureExcluded(int32 z) {
    return z == 138 || z == 139 || z == 154 || z == 155 || (z >= 239 && z <= 242);
}

bool isEnvelopePoint(int32 z) {
    return z >= kEnvelopeFirst && z <= kEnvelopeLast;
}

enum class RelativeMode { Multiplicative, Additive, Proportional };

// Picks the arithmetic for relativeValue. Parameter 0 scales by a ratio, 15..17 and 212..217 shift
// by a fixed distance, and the rest move by a share of the room left towards 0 or 1.
RelativeMode relativeModeOf(int32 z) {
    if (z == 0) return RelativeMode::Multiplicative;
    if ((z >= 15 && z <= 17) || (z >= 212 && z <= 217)) return RelativeMode::Additive;
    return RelativeMode::Proportional;
}

// The new value of a zone that started at h when the reference moved from b to x.
float relativeValue(RelativeMode mode, float h, float b, float x) {
    switch (mode) {
    // Keeps the distance between zones until a limit is hit: h 0.6, b 0.5 and x 0.7 give 0.8.
    case RelativeMode::Additive:
        return std::clamp(h - b + x, 0.0f, 1.0f);
    case RelativeMode::Multiplicative: {
        // Keeps the ratio between zones: b 0.5, x 0.25 and h 0.8 give c 0.5 and a result of 0.4. A
        // reference that started at 0 has no ratio, so the large factor drives zones above 0.0001
        // to 1 while a zone at 0 stays there.
        const float c = b > 0.0f ? x / b : 10000.0f;
        const float g = c * h;
        return g > 1.0f ? 1.0f : (g < 1e-8f ? 0.0f : g);
    }
    case RelativeMode::Proportional:
        break;
    }
    // Here m turns into the share of the way from b to the end it moves towards. With b 0.5 and x
    // 0.75 it is 0.5, so a zone at 0.2 covers half its own way up and lands on 0.6; with x 0.25 it
    // is -0.5 and the zone falls to 0.1. Neither division can meet a zero: b below x means b is
    // under 1, and b above x means b is over 0.
    float m = x;
    if (b < m)
        m = (m - b) / (1.0f - b);
    else if (b > m)
        m = (m - b) / b;
    if (m > 0.0f) return m * (1.0f - h) + h;
    if (m < 0.0f) return m * h + h;
    return x;
}

// The normalized value of envelope point parameter z (138..169) as the zone table shows it;
// false when the envelope lacks the point.
bool envelopePointValue(const MultiPointEnvelope* envelope, int32 z, float& value) {
    // Parameter 163, for example, gives p 9, which is the level of point 1 in the second envelope.
    const int32 p = z >= kDcaEnvelopeFirst ? z - kDcaEnvelopeFirst : z - kEnvelopeFirst;
    const int32 point = p > 7 ? p - 8 : p;
    // On false the caller's value is left as it was, and captureParameterBase relies on this for
    // its base of 0.
    if (!envelope || point >= envelope->getCount()) return false;
    const MpPoint& at = envelope->getPoint(point);
    // A level is shown as its cube root, so a stored 0.125 reads as 0.5, and a duration goes
    // through the inverse time curve. Both ends of a relative edit are thus compared on the
    // normalized scale that setParameter takes.
    value = p > 7 ? float(std::cbrt(at.level)) : VstSampleParameters::inverseTimeCurve(at.duration);
    return true;
}

} // namespace

// Runs after the zone holds its new value, because the voices are told which zone changed but not
// what it changed to.
void VstSampler::zoneParameterApplied(VstSample* zone, int32 z) {
    if (!voices) return;
    if ((z >= 15 && z <= 17) || z == 22) voices->updateZonePitch(zone);
    // Output choices take effect at the zone's next notes: the voicer has no re-routing of
    // sounding voices.
}

// Entry for edits of the current selection. The first accepted value after an edit begins captures
// the starting points, and later values of the same edit are measured against them.
void VstSampler::setSampleParameter(int32 z, float value, bool noAutomation) {
    if (z < 0 || z > kLastZoneParameter || !currentSample || !currentProgram) return;
    // NaN has to be caught before the clamp, which would hand it through unchanged.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (editBeginPending) {
        // The base is read before anything is written, as applyZoneParameter below overwrites the
        // values it comes from. An excluded parameter still uses up the pending begin but leaves
        // the edit absolute.
        if (relativeEditEnabled && !isCaptureExcluded(z)) {
            captureParameterBase(z, nullptr);
            relativeEditActive = true;
        }
        editBeginPending = false;
    }
    if (relativeEditActive && !envelopeRelativeEdit && value == float(parameterBase)) return;
    // Only the part's own 237 parameters have host numbers.
    if (!noAutomation && !relativeEditActive && z < kZoneParameterCount)
        setParameterAutomated(z + currentEditPart * kZoneParameterCount + kGlobalParameterCount, value);
    // The zones are changed here even when the host was told above: on an Audio Unit, setParameter
    // ignores the echo of that call.
    applyZoneParameter(currentProgram, z, value);
}

// Answers for the current sample alone, whatever the other selected zones hold; without one the
// result is 0.
float VstSampler::getSampleParameter(int32 z) const {
    if (!currentSample || z < 0 || z > kLastZoneParameter) return 0.0f;
    return currentSample->getParameter(uint32(z));
}

// Applies an edit to a given patch without regard to the editor's selection. A relative edit
// captures its base on the first call after a begin, and later calls reuse it.
void VstSampler::setPatchParameter(VstSamplerPatch* patch, int32 z, float value, bool relative) {
    if (!patch || z < 0 || z > kLastZoneParameter) return;
    const bool keepRelative = relativeEditActive;
    const bool keepSelectedOnly = editSelectedZonesOnly;
    // Cleared before the capture as well as the write, so that the selection narrows neither of
    // them.
    editSelectedZonesOnly = false;
    const bool relativeHere = relative && !isCaptureExcluded(z);
    if (relativeHere && editBeginPending) {
        captureParameterBase(z, patch);
        editBeginPending = false;
    }
    // Set for this one call and put back below, so an edit under way on the current sample keeps
    // its own mode.
    relativeEditActive = relativeHere;
    applyZoneParameter(patch, z, value);
    relativeEditActive = keepRelative;
    editSelectedZonesOnly = keepSelectedOnly;
}

void VstSampler::setChannelSampleParameter(int32 part, int32 z, float value, bool relative) {
    if (part < 0 || part >= kPartCount || z < 0 || z > 242) return;
    VstSamplerPatch* program = getProgram(partProgram[part]);
    if (!program) return;
    const bool keepRelative = relativeEditActive;
    const bool keepSelectedOnly = editSelectedZonesOnly;
    // Both flags belong to the editor's current edit. Left set, they would bend this value against
    // an unrelated base or restrict it to selected zones, so they are cleared for the call and
    // then restored.
    relativeEditActive = false;
    editSelectedZonesOnly = false;
    applyZoneParameter(program, z, value);
    relativeEditActive = keepRelative;
    editSelectedZonesOnly = keepSelectedOnly;
}

// Records where a relative edit starts. With a patch, the reference is its first zone and the
// selection is ignored; without one, the reference is the current sample and the selection setting
// applies.
void VstSampler::captureParameterBase(int32 z, VstSamplerPatch* patch) {
    VstSample* reference = patch ? patch->getFirstZone(true) : currentSample;
    VstSamplerPatch* target = patch ? patch : currentProgram;
    const bool selectedOnly = !patch && editSelectedZonesOnly;
    // Ordinary parameters need just one number per zone. Clearing the flag makes
    // applyZoneParameter read capturedBase instead of a working envelope.
    if (!isEnvelopePoint(z)) {
        envelopeRelativeEdit = false;
        parameterBase = reference ? double(reference->getParameter(uint32(z))) : 0.0;
        // Each zone keeps its own start, so every later move is computed from it and not from the
        // previous result. Rounding and clamping therefore do not build up during a drag.
        forEditedZones(target, currentSample, selectedOnly,
                       [z](VstSample* zone) { zone->capturedBase = zone->getParameter(uint32(z)); });
        return;
    }
    envelopeRelativeEdit = true;
    const bool dca = z >= kDcaEnvelopeFirst;
    // Envelope edits start from a copy of the whole envelope, because applying a value changes the
    // live one that a later step would otherwise read.
    forEditedZones(target, currentSample, selectedOnly, [dca](VstSample* zone) { zone->copyToWorkingEnvelope(dca); });
    if (!scratchEnvelope) return;
    const MultiPointEnvelope* source =
        reference ? reference->getEnvelope(dca ? VstSampleParameters::kEnvelopeDca : VstSampleParameters::kEnvelopeDcf)
                  : nullptr;
    if (source)
        scratchEnvelope->copy(*source);
    else
        *scratchEnvelope = MultiPointEnvelope(MultiPointEnvelope::kMaxPoints);
    // Stays 0 when the reference envelope has no such point.
    float base = 0.0f;
    envelopePointValue(scratchEnvelope, z, base);
    parameterBase = base;
}

void VstSampler::applyZoneParameter(VstSamplerPatch* patch, int32 z, float x) {
    if (!patch || z < 0 || z > kLastZoneParameter) return;
    // Exactly 0 and exactly 1 are written as they are, so dragging to an end brings the edited
    // zones together there whatever their starts.
    const bool relative = relativeEditActive && x != 0.0f && x != 1.0f;
    const bool envelope = relative && envelopeRelativeEdit && isEnvelopePoint(z);
    const RelativeMode mode = relativeModeOf(z);
    float b = float(parameterBase);
    // The reference start is read again from the scratch envelope for this z, falling back to 0
    // where the point does not exist.
    if (envelope && !envelopePointValue(scratchEnvelope, z, b)) b = 0.0f;
    forEditedZones(patch, currentSample, editSelectedZonesOnly, [&](VstSample* zone) {
        float g = x;
        if (relative) {
            float h = zone->capturedBase;
            // A zone without the point takes the reference's start, which makes the next test fail
            // and gives it x unchanged.
            if (envelope && !envelopePointValue(zone->getWorkingEnvelope(), z, h)) h = b;
            // A zone that started level with the reference follows it exactly, with no arithmetic
            // and so no rounding.
            if (h != b) g = relativeValue(mode, h, b, x);
        }
        zone->setParameter(uint32(z), g);
        zoneParameterApplied(zone, z);
    });
    // Key and velocity ranges change the key maps of the parts that play the program.
    if (z >= 74 && z <= 77 && voices) voices->programChanged(patch->getProgram());
}

void VstSampler::setOneShot(VstSamplerPatch* patch, bool on) {
    // Switching off sets mode 1 on loop 0 and does not bring back the mode it had before.
    forEditedZones(patch, currentSample, editSelectedZonesOnly,
                   [on](VstSample* zone) { zone->setLoopMode(0, on ? VstSampleLoop::kModePlayUntilEnd : 1); });
}

// An even kind addresses the DCF envelope and an odd one the DCA envelope. Kinds 0 and 1 copy the
// whole envelope, 2 and 3 its curves, so kind 3 copies DCA curves.
void VstSampler::copyEnvelopeToSelection(const MultiPointEnvelope* envelope, int32 kind) {
    if (!currentProgram || !envelope || kind < 0 || kind > 3) return;
    const int32 which = kind % 2 == 0 ? VstSampleParameters::kEnvelopeDcf : VstSampleParameters::kEnvelopeDca;
    forEditedZones(currentProgram, currentSample, editSelectedZonesOnly, [&](VstSample* zone) {
        if (!zone->isSelected() && editSelectedZonesOnly) return;
        MultiPointEnvelope* target = zone->getEnvelope(which);
        // The source may belong to one of the edited zones, which must not be copied onto itself.
        if (!target || target == envelope) return;
        if (kind < 2)
            target->copy(*envelope);
        else
            target->copyCurves(*envelope);
        target->update();
    });
}

void VstSampler::copyModulationToSelection(const VstSample* source) {
    if (!currentProgram || !source) return;
    forEditedZones(currentProgram, currentSample, editSelectedZonesOnly, [&](VstSample* zone) {
        // The source zone can be part of the selection and already has these values.
        if (zone == source || (!zone->isSelected() && editSelectedZonesOnly)) return;
        std::copy(std::begin(source->rowSources), std::end(source->rowSources), zone->rowSources);
        std::copy(std::begin(source->rowAmounts), std::end(source->rowAmounts), zone->rowAmounts);
        std::copy(std::begin(source->rowDestinations), std::end(source->rowDestinations), zone->rowDestinations);
        std::copy(std::begin(source->modValues), std::end(source->modValues), zone->modValues);
        std::copy(std::begin(source->modLows), std::end(source->modLows), zone->modLows);
        std::copy(std::begin(source->modHighs), std::end(source->modHighs), zone->modHighs);
        std::copy(std::begin(source->controllers), std::end(source->controllers), zone->controllers);
        // Comes after all the arrays are in place, so that the rebuild works on the new rows and
        // not on a mixture.
        zone->rebuildActiveRows();
    });
}

void VstSampler::copyCrossfadeToSelection(const XFadeEnvelope* curve, int32 index, int32 value) {
    if (!currentProgram || !curve) return;
    forEditedZones(currentProgram, currentSample, editSelectedZonesOnly, [&](VstSample* zone) {
        if (!zone->isSelected() && editSelectedZonesOnly) return;
        XFadeEnvelope* target = zone->getCrossfadeEnvelope(index, true);
        // The curve passed in may be this zone's own.
        if (!target || target == curve) return;
        *target = *curve;
        // The curve is copied first, so the table is switched with the new shape already there; a
        // value of 0 or less switches it off.
        zone->enableCrossfadeTable(index, value > 0);
    });
}
