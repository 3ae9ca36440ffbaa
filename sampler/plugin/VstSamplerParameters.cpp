// The plug-in's parameter numbering, texts, MIDI program names and quick controls.
#include "sampler/plugin/VstSampler.h"

#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSamplerZones.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The plug-in's global parameters come first in the host's numbering, followed by one block of
// zone parameters for each part.
constexpr int32 kFirstZoneParameter = VstSampler::kGlobalParameterCount;
constexpr int32 kMidiProgramCount = 128;

struct ZoneAddress {
    int32 part;
    int32 z;
};

// The index must not lie below the first zone parameter, and the caller has to check the part.
// With 237 parameters to a part, an offset of 500 is part 2, parameter 26.
ZoneAddress zoneAddress(VstInt32 index) {
    const int32 offset = index - kFirstZoneParameter;
    return {offset / VstSampler::kZoneParameterCount, offset % VstSampler::kZoneParameterCount};
}

// Hosts may send anything: what is no number becomes 0, the rest is held to 0..1.
float normalizedValue(float value) {
    // A comparison with NaN is false, so the clamp alone would let it through.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Fixed notation with the given decimals, whatever locale the host has set.
void formatFixed(char* text, double value, int32 decimals, const char* suffix) {
    char number[40];
    // One byte is held back because to_chars writes no terminating zero.
    auto result = std::to_chars(number, number + sizeof number - 1, value, std::chars_format::fixed, decimals);
    *result.ptr = 0;
    std::snprintf(text, 48, "%.39s%.4s", number, suffix);
}

void fillMidiProgram(MidiProgramName* record, const char* name) {
    std::snprintf(record->name, sizeof record->name, "%s", name);
    // Taken from thisProgramIndex, which must be set in the record before this call.
    record->midiProgram = char(record->thisProgramIndex);
    // Here -1 says that the program names no MIDI bank, and below that it belongs to no category.
    record->midiBankMsb = -1;
    record->midiBankLsb = -1;
    record->reserved = 0;
    record->parentCategoryIndex = -1;
    record->flags = 0;
}

} // namespace

float VstSampler::getParameter(VstInt32 index) {
    if (index < 0) return 0.0f;
    if (index >= kFirstZoneParameter) {
        const ZoneAddress at = zoneAddress(index);
        if (at.part >= kPartCount) return 0.0f;
        VstSamplerPatch* program = getProgram(partProgram[at.part]);
        if (!program || program->getZoneCount() == 0) return 0.0f;
        // The first zone stands for the whole program, since a host can show just one value per
        // parameter.
        float value = program->getZone(0)->getParameter(uint32(at.z));
        // A negative value stands for "not set here": the folders' first zones answer in turn.
        for (int32 c = 0; value < 0.0f && c < program->getChildCount(); c++) {
            VstSamplerPatch* child = program->getChild(c);
            if (child && child->getZoneCount() > 0) value = child->getZone(0)->getParameter(uint32(at.z));
        }
        return value;
    }
    switch (index) {
    case 0:
        // Undoes the doubling in setParameter: a factor of 1 reads as 0.5 and the largest, 2, as
        // 1.
        return float(0.5 * masterVolume);
    case 1:
        // The inverse of the tuning step in setParameter. Multiplied out it is 0.5 plus three
        // times the tuning, so an untuned instrument reads 0.5.
        return voices ? float((1.0 / 6.0 + voices->masterTune) * 3.0) : 0.0f;
    case 2:
        return volumeSensitivity;
    default:
        return 0.0f;
    }
}

void VstSampler::setParameter(VstInt32 index, float value) {
    // Drops the echo that setParameterAutomated causes on an Audio Unit.
    if (index < 0 || index == automationGuard) return;
    value = normalizedValue(value);
    if (index >= kFirstZoneParameter) {
        const ZoneAddress at = zoneAddress(index);
        if (at.part >= kPartCount) return;
        VstSamplerPatch* program = getProgram(partProgram[at.part]);
        if (!program) return;
        // Host automation passes false for the selection, so what is selected in the editor does
        // not narrow it.
        forEditedZones(program, currentSample, false, [&](VstSample* zone) {
            // Such zones keep their value while the others in the program follow the host.
            if (zone->state & VstSample::kStateNoAutomation) return;
            zone->setParameter(uint32(at.z), value);
            zoneParameterApplied(zone, at.z);
        });
    } else if (index == 0) {
        masterVolume = double(value) * 2.0;
        VstSampleParameters::noteEdit();
    } else if (index == 1) {
        // A small catch range around the middle, so that 0.498 gives exactly no detuning.
        if (value > 0.4975f && value < 0.5025f) value = 0.5f;
        if (voices) voices->masterTune = (double(value) - 0.5) / 3.0;
        VstSampleParameters::noteEdit();
    } else if (index == 2) {
        volumeSensitivity = value;
    }
    // Reached for the zone and global parameters alike, so an open editor follows what the host
    // changes.
    if (IVsEditor* e = getSamplerEditor()) e->parameterChanged(index, value);
}

void VstSampler::setParameterAutomated(VstInt32 index, float value) {
    if (!isAudioUnit()) {
        // A VST host is just notified here; the caller changes the value itself.
        callHost(audioMasterAutomate, index, 0, nullptr, value);
        return;
    }
    // The unit's parameter service hands the value straight back through setParameter: that echo
    // is ignored.
    const int32 previous = automationGuard;
    // The earlier guard is kept and restored, so a nested call does not lift the protection of the
    // outer one.
    automationGuard = index;
    PlugInHostBase::setParameterAutomated(index, value);
    automationGuard = previous;
}

void VstSampler::getParameterName(VstInt32 index, char* text) {
    if (!text || index < 0) return;
    if (index >= kFirstZoneParameter) {
        const ZoneAddress at = zoneAddress(index);
        if (at.part >= kPartCount) return;
        *text = 0;
        // Names come from the default zone, so the host can list them before any program is
        // loaded.
        if (defaultZone) defaultZone->getParameterName(uint32(at.z), text);
        return;
    }
    static const char* const names[] = {"M. Volume", "M. Tune", "Volume Sensitivity"};
    std::strcpy(text, index < 3 ? names[index] : "");
}

void VstSampler::getParameterLabel(VstInt32 index, char* text) {
    if (!text || index < 0) return;
    *text = 0;
    // The text is already empty here, so an index without a unit yields an empty label.
    if (index >= kFirstZoneParameter) {
        const ZoneAddress at = zoneAddress(index);
        if (at.part < kPartCount && defaultZone) defaultZone->getParameterLabel(uint32(at.z), text);
        return;
    }
    if (index == 0) std::strcpy(text, "dB");
    // With a tuning reference the display shows a frequency, otherwise cents; this choice has to
    // match the one in getParameterDisplay.
    if (index == 1) std::strcpy(text, tuningReference > 0.0f ? "Hz" : "Cent");
    if (index == 2) std::strcpy(text, "%");
}

void VstSampler::getParameterDisplay(VstInt32 index, char* text) {
    if (!text || index < 0) return;
    if (index >= kFirstZoneParameter) {
        const ZoneAddress at = zoneAddress(index);
        if (at.part >= kPartCount || !currentSample) {
            std::strcpy(text, "?");
            return;
        }
        currentSample->getParameterDisplay(uint32(at.z), text);
        return;
    }
    const float value = getParameter(index);
    switch (index) {
    case 0:
        // The logarithm has no finite value at 0, so very small volumes show as minus infinity. A
        // volume of 1 shows as 0.0 dB and 2 as 6.0 dB.
        if (masterVolume >= 1e-7)
            formatFixed(text, 20.0 * std::log10(masterVolume), 1, "dB");
        else
            std::strcpy(text, "-\u221E dB");
        return;
    case 1:
        if (tuningReference > 0.0f)
            formatFixed(text, double(tuningReference) * std::pow(2.0, (2.0 * value - 1.0) / 12.0), 1, "");
        else
            std::snprintf(text, 16, "%d", int(std::round((double(value) - 0.5) * 400.0)));
        return;
    case 2:
        // Adding 0.5 before the cut rounds to the nearest percent: 0.756 shows as 76.
        std::snprintf(text, 16, "%d", int(double(value) * 100.0 + 0.5));
        return;
    default:
        std::strcpy(text, "?");
        return;
    }
}

// Answers 1 for yes and -1 for no. MIDI program names are offered once there is a root to take
// them from.
VstInt32 VstSampler::canDo(char* text) {
    if (!text) return -1;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    if (std::strcmp(text, "midiProgramNames") == 0) return root ? 1 : -1;
    return -1;
}

VstInt32 VstSampler::getMidiProgramName(VstInt32 channel, MidiProgramName* record) {
    if (!record || channel < 0 || channel >= kPartCount) return 0;
    // The host puts the wanted program into the record, which makes this field input as well as
    // output.
    const int32 index = record->thisProgramIndex;
    if (index < 0 || index >= kMidiProgramCount) return 0;
    if (VstSamplerPatch* program = getProgram(index)) {
        fillMidiProgram(record, program->getName());
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "Prog%d", int(channel));
        fillMidiProgram(record, name);
    }
    return kMidiProgramCount;
}

VstInt32 VstSampler::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* current) {
    if (channel < 0 || channel >= kPartCount || !root) return 0;
    const int32 slot = partProgram[channel];
    VstSamplerPatch* program = getProgram(slot);
    if (!program) return 0;
    if (current) {
        // Set before the record is filled, because fillMidiProgram derives the MIDI program number
        // from it.
        current->thisProgramIndex = slot;
        fillMidiProgram(current, program->getName());
    }
    // Slot 0 gives the same result as a refused request, so a returned 0 does not show which it
    // was.
    return slot;
}

// Compares the channel's program and its name with what was last reported and stores both. Asking
// again without a change therefore gives false.
bool VstSampler::midiProgramsChanged(VstInt32 channel) {
    if (channel < 0 || channel >= kPartCount) return false;
    VstSamplerPatch* program = getProgram(partProgram[channel]);
    if (!program) return false;
    bool changed = false;
    if (partProgram[channel] != partReportedProgram[channel]) {
        partReportedProgram[channel] = partProgram[channel];
        changed = true;
    }
    char*& stored = partNameBuffers[channel];
    // Allocated zeroed on the first query, so any name that is not empty counts as changed then.
    if (!stored) stored = new char[kNameSize]();
    // Compares just as many characters as the buffer can keep; otherwise a longer name would look
    // changed on every call.
    if (std::strncmp(stored, program->getName(), size_t(kNameSize - 1)) != 0) {
        std::snprintf(stored, size_t(kNameSize), "%s", program->getName());
        changed = true;
    }
    return changed;
}

bool VstSampler::getMidiKeyName(VstInt32 channel, MidiKeyName* record) {
    if (!record || !root) return false;
    VstSamplerPatch* program = getProgram(record->thisProgramIndex);
    const int32 key = record->thisKeyNumber;
    if (!program || key < 0 || key >= kKeyCount) return false;
    for (int32 z = 0; z < program->getZoneCount(); z++) {
        VstSample* zone = program->getZone(z);
        // Both ends of the key range belong to the zone. Where zones overlap, the first in the
        // program's order gives the key its name.
        if (key < zone->keyLow || key > zone->keyHigh) continue;
        char name[VstSample::kNameSize];
        zone->getName(name);
        std::snprintf(record->keyName, sizeof record->keyName, "%s", name);
        return true;
    }
    return false;
}

void VstSampler::setParameterEditing(int32 index, bool begin) {
    if (begin)
        beginEdit(index);
    else
        endEdit(index);
}

// Turns a quick control into whatever its program's entry points at: a zone parameter, an effect
// parameter or a MIDI controller. Returns 1 when the value was passed on and 0 when nothing is
// assigned or the target is out of reach.
int32 VstSampler::setControllerParameter(int32 channel, int32 id, float value, bool immediate) {
    const int32 control = id - kQuickControlId;
    if (control < 0 || control >= kQuickControlCount || channel < 0 || channel >= kPartCount) return 0;
    VstSamplerPatch* program = getProgram(partProgram[channel]);
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    VsUserParamSet::Entry* entry = set ? set->getEntry(control) : nullptr;
    // A negative target means the control is not assigned.
    if (!entry || entry->target < 0) return 0;
    float result = normalizedValue(value);
    // The curve comes before the switch test, so a switch flips where the curved value passes 0.5
    // and not where the raw one does.
    if (const VsParamCurve* curve = set->getCurve(control, false)) result = curve->getValue(result);
    // The entry's type: knob (1) or switch (2) in its low byte, absolute (1) or relative (2) in
    // its high byte.
    const int32 mode = uint16(entry->type) & 0xFF;
    const bool relative = ((uint16(entry->type) >> 8) & 0xFF) == 2;
    if (mode == VsUserParamSet::kControlSwitch) result = result > 0.5f ? 1.0f : 0.0f;
    // An entry may name a patch of its own; without one the channel's program is edited.
    VstSamplerPatch* target = entry->patch ? entry->patch : program;
    const int32 t = entry->target;
    // The editor shows one part, so changes on other channels are not sent to it.
    IVsEditor* e = channel == currentEditPart ? getSamplerEditor() : nullptr;
    // Targets past the part's own parameters, up to 256, still reach the zones but are not
    // announced to the host.
    if (t <= 256) {
        // Only the part's own zone parameters have host numbers.
        if (!immediate && t < kZoneParameterCount)
            setParameterAutomated(t + channel * kZoneParameterCount + kFirstZoneParameter, result);
        setPatchParameter(target, t, result, relative);
        if (e) e->setQuickControl(t + kFirstZoneParameter, result);
        return 1;
    }
    if (t >= 355 && t <= 411) {
        VstSamplerPatch::setEffectAutomationParameter(program, t, result);
        if (e) e->quickControlChanged(t, result);
        return 1;
    }
    if (t >= 413 && t <= 416) {
        // These four targets stand for the controllers assigned in the first zone, 413 being the
        // first and 416 the fourth. The value goes out as a MIDI controller change instead of
        // being written into the zones.
        VstSample* zone = target->getFirstZone(true);
        if (!zone) return 0;
        // An assignment outside the MIDI controllers names none.
        const int32 controller = zone->controllers[t - 413];
        if (controller > 127) return 0;
        // Rounds to the nearest MIDI step, so 0.5 becomes 64.
        const int32 amount = std::clamp(int32(result * 127.0f + 0.5f), 0, 127);
        // An immediate change goes straight to the voices, while others wait in the controller
        // queue.
        if (immediate) {
            if (voices) voices->controlChange(channel, controller, amount, 0);
        } else {
            queueController(channel, controller, amount);
        }
        if (e) e->quickControlChanged(t, result);
        return 1;
    }
    // Targets outside the three ranges have no effect.
    return 0;
}
