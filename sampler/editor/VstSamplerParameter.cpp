/*
 * Ties an editor control to one sampler parameter. The constructor picks texts or a step range by
 * index, getNormalized reads the live value from the sampler, and setParameterAutomated sends
 * changes to it. A zone change keeps a strict order: undo copy, new value, then word to the
 * editor. VstAmountParameter replaces only the text conversion, and only while it shows semitones.
 */
#include "sampler/editor/VstSamplerParameter.h"

#include "sampler/plugin/VstSamplerClipboard.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Step counts and defaults of the parameters that differ from the 32768 steps centred.
struct StepRow {
    // Both ends belong to the range; a single index has first equal to last.
    int32 first, last;
    int32 steps, defaultValue;
    bool unitSteps;
};
// The rows are not sorted and the first match wins, so ranges must not overlap. Index 190 falls in
// 184 to 195 and gets 100 steps with default 100.
constexpr StepRow kStepRows[] = {
    {2, 2, 32768, 0, false},     {128, 128, 32768, 16384, true}, {129, 129, 128, 64, false},
    {130, 130, 100, 100, false}, {135, 135, 100, 100, false},    {184, 195, 100, 100, false},
    {359, 359, 100, 100, false}, {131, 131, 100, 50, false},     {138, 138, 100, 50, false},
    {132, 132, 100, 0, false},   {136, 136, 100, 0, false},      {142, 142, 100, 0, false},
    {172, 183, 100, 0, false},   {137, 137, 200, 100, true},     {145, 145, 200, 100, true},
    {143, 143, 10, 5, false},    {144, 144, 22, 11, false},      {146, 146, 300, 0, true},
    {147, 147, 127, 36, false},  {204, 205, 127, 36, false},     {148, 148, 16, 1, false},
    {149, 149, 127, 15, false},  {152, 152, 3000, 750, false},   {153, 153, 600, 300, false},
    {157, 157, 600, 300, false}, {156, 156, 1000, 250, false},   {160, 171, 20000, 10000, false},
    {202, 202, 127, 0, false},   {203, 203, 127, 127, false},    {356, 356, 1000, 0, false},
};

const char* const kWaveShapes[] = {"Sine",    "Triangle",    "Pulse",   "Sawtooth", "SawPulse", "Pulse15",
                                   "Pulse30", "SineComplex", "Log Pos", "Log Neg",  nullptr};
const char* const kReleaseModes[] = {"No Mode",
                                     "NoteOff Env. at current Pos.",
                                     "NoteOn Env. at Sustain",
                                     "NoteOff Velocity",
                                     "Current Amplitude",
                                     "Decay",
                                     nullptr};

// The zone's key and velocity ranges.
bool keepsUndo(int32 index) {
    return index >= 202 && index <= 205;
}

} // namespace

VstSamplerParameter::VstSamplerParameter(VstSampler* plugIn, int32 index)
    : VSTParameterProxy(plugIn, index), sampler(plugIn) {
    if (index == 155 || index == 159) {
        addTexts(const_cast<const char**>(kWaveShapes));
        // Counts from 0 in the list of shapes, so the default is "SawPulse".
        setDefault(4);
        return;
    }
    if (index == 360) {
        addTexts(const_cast<const char**>(kReleaseModes));
        return;
    }
    for (const StepRow& row : kStepRows)
        if (index >= row.first && index <= row.last) {
            setMax(row.steps);
            setDefault(row.defaultValue);
            if (row.unitSteps) setUnitSteps(true);
            return;
        }
}

// Global parameters are read by their tag, zone parameters by tag - 128: tag 147 reads zone
// parameter 19.
float VstSamplerParameter::getNormalized() const {
    if (!sampler) return 0.0f;
    if (!isZoneParameter()) return sampler->getParameter(getTag());
    return sampler->getCurrentSample() ? sampler->getSampleParameter(getTag() - kFirstZoneIndex) : 0.0f;
}

void VstSamplerParameter::decrement() {
    beginEdit();
    VSTParameterProxy::decrement();
    endEdit();
}

void VstSamplerParameter::increment() {
    beginEdit();
    VSTParameterProxy::increment();
    endEdit();
}

// Must run before the change, or the copy would already hold the new value. Without a clipboard
// the change goes ahead with no undo copy.
void VstSamplerParameter::storeUndo() {
    if (sampler && keepsUndo(getTag()))
        if (VstSamplerClipboard* clipboard = sampler->getClipboard())
            clipboard->storeUndo(sampler->getCurrentProgram());
}

// Sends the value read back from the sampler, so the editor shows what the sampler holds and not
// what was asked for.
void VstSamplerParameter::tellEditor() {
    if (IVsEditor* editor = sampler ? sampler->getSamplerEditor() : nullptr)
        editor->parameterChanged(getTag(), getNormalized());
}

void VstSamplerParameter::fromString(const char* text) {
    storeUndo();
    VSTParameterProxy::fromString(text);
    tellEditor();
}

void VstSamplerParameter::setParameterAutomated(float x) {
    if (!sampler) return;
    const int32 index = getTag();
    if (!isZoneParameter()) {
        sampler->setParameterAutomated(index, x);
        sampler->setParameter(index, x);
        return;
    }
    // The sampler tells the host under the index of the part being edited; a number past the
    // zone parameters would name another part's, so it goes nowhere.
    const int32 z = index - kFirstZoneIndex;
    // Tested before storeUndo, so a rejected index leaves no undo copy behind.
    if (z >= VstSampler::kZoneParameterCount) return;
    storeUndo();
    sampler->setSampleParameter(z, x, false);
    tellEditor();
}

void VstAmountParameter::toString(FTypes::String& out) const {
    if (!semitones) return VstSamplerParameter::toString(out);
    char text[32];
    // Maps 0 .. 1 onto -12 .. 12: 0.5 shows as 0.0 and 0.75 as 6.0.
    std::snprintf(text, sizeof text, "%.1f", double(getNormalized()) * 24.0 - 12.0);
    out = text;
}

void VstAmountParameter::fromString(const char* text) {
    if (!semitones || !text) return VstSamplerParameter::fromString(text);
    char* end = nullptr;
    double x = std::strtod(text, &end);
    // strtod leaves end at the start when it finds no number.
    if (end == text) x = 0.0;
    x = std::clamp(x, -12.0, 12.0);
    // The inverse of toString: 6 gives (12 + 6) / 24 = 0.75. The tag must be 128 or above here,
    // since it is turned into a zone index without a test.
    if (sampler && sampler->getCurrentSample())
        sampler->setSampleParameter(getTag() - kFirstZoneIndex, float((12.0 + x) / 24.0), false);
    // Sent even when there was no current zone to take the value.
    changed(1);
}
