/*
 * Binds the sampler to a VST or Audio Unit host as one plug-in object, and keeps the data that its
 * instances share. Construction and destruction count the instances: the first starts up the
 * module, and the last saves modified presets and the controller map before releasing the shared
 * paths. The first open of a lone instance registers the preset kinds, then reads the preset
 * files, effects and controller map, in that order. The remaining methods answer host queries
 * about parameter text, output pins and ids, mostly by splitting an index into ranges and passing
 * what they don't handle to VstSampler.
 */
#include "sampler/plugin/Korvel.h"

#include "framework/attributes/FAttributeValue.h"
#include "sampler/model/VstSample.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsModulationPreset.h"
#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/VSTPluginApplication.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/VstSamplerID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both bounds are inclusive, and a single parameter has first equal to last. The rows are searched
// in order and the first match wins, so ranges must not overlap. Numbers in the gaps, such as 126
// to 137 or 232, get an empty label.
struct LabelRange {
    int16 first;
    int16 last;
    const char* label;
};

// Zone parameters without a row here have no label.
constexpr LabelRange kZoneLabels[] = {
    {0, 0, "Amount"},
    {1, 1, "Pan"},
    {2, 4, "Amount"},
    {5, 5, "Output"},
    {6, 6, "State"},
    {7, 10, "Amount"},
    {11, 11, "Type"},
    {12, 12, "Range"},
    {13, 13, "State"},
    {14, 14, "Amount"},
    {15, 15, "Octave"},
    {16, 16, "Semi"},
    {17, 17, "Cents"},
    {18, 18, "Amount"},
    {19, 19, "Midi"},
    {20, 20, "Group"},
    {21, 21, "Voices"},
    {22, 23, "State"},
    {24, 24, "Hertz"},
    {25, 25, "Amount"},
    {26, 26, "State"},
    {27, 27, "Index"},
    {28, 28, "Hertz"},
    {29, 29, "Amount"},
    {30, 30, "State"},
    {31, 31, "Index"},
    {32, 43, "Amount"},
    {44, 55, "Range Lo"},
    {56, 67, "Range Hi"},
    {68, 71, "Midi"},
    {72, 73, "State"},
    {74, 77, "Midi"},
    {78, 89, "Source"},
    {90, 101, "Amount"},
    {102, 113, "Destination"},
    {114, 125, "Source Value"},
    {138, 145, "Seconds"},
    {146, 153, "Level"},
    {154, 161, "Seconds"},
    {162, 169, "Level"},
    {170, 209, "Amount"},
    {212, 214, "TrigCont Lo"},
    {215, 217, "TrigCont Hi"},
    {218, 220, "TrigCont Type"},
    {221, 224, "TrigCondition"},
    {225, 226, "Bool"},
    {227, 227, " db"},
    {228, 228, " sec "},
    {229, 229, "Amount"},
    {230, 230, "Bool"},
    {231, 231, "Amount"},
    {233, 233, "State"},
    {235, 236, "Amount"},
};

// Refuses infinities and NaN as well as unreadable text. A NaN would pass through std::clamp
// unchanged and reach setParameter.
bool parseNumber(const char* text, double& value) {
    return FAttributeValue::parseFloat(text, value) && std::isfinite(value);
}

// Indexed by the speaker's place within its group of six channels. Places 2 and 3 are the two
// without a stereo partner, which getOutputProperties relies on when it sets the flags.
const char* const kSurroundChannelNames[] = {"LR Front", "LR Front", "Center", "LFE", "LR Rear", "LR Rear"};
constexpr const char* kBusPrefix = "Kor";

// "Kor S1", "Kor M2": at most seven characters, as hosts show them.
void setShortLabel(VstPinProperties* properties, char kind, int32 number) {
    // Formatted in a roomier buffer first, then cut to seven characters. "Kor S12" just fits.
    char text[32];
    std::snprintf(text, sizeof text, "%s %c%1d", kBusPrefix, kind, int(number));
    std::snprintf(properties->shortLabel, kVstMaxShortLabelLen, "%.7s", text);
}

// Module-wide, changed only on the host's main thread.
int32 instanceCount = 0;
// Both paths stay null until an open finds a location for them, and null means that nothing is
// written at the end. The last destructor releases them and sets them back to null, so a later
// first instance can create them again.
VstPath* controllerMapPath = nullptr;
VstPath* presetFilePath = nullptr;

constexpr const char* kPresetFileName = "KorvelPlayer Presets.xml";

// The unused text argument gives the template the signature that PresetFactory needs, next to the
// create functions in the same table.
template <class Preset> CPresetObject* makePreset(const char*) {
    return new Preset;
}

struct PresetKind {
    int32 index;
    const char* name;
    PresetFactory factory;
};

// The index is the key under which the store keeps a category. The effects row takes its index
// from PresetStore because open hands the same constant to the effect registry, and the two must
// agree.
const PresetKind kPresetKinds[] = {
    {0, "Envelopes", makePreset<MultiPointEnvelope>},
    {1, "Modulation", VsModulationPreset::create},
    {2, "StepEnvelopes", makePreset<StepEnvelope>},
    {3, "Megatrigg", VsMegatriggPreset::create},
    {PresetStore::kEffectsKind, "Effects", [](const char*) { return newVsEffectPreset(); }},
    {5, "MidiController", makePreset<VsMidiControllerPreset>},
    {6, "QuickControls", makePreset<VsUserParamSet>},
    {7, "QuickControlCurves", makePreset<VsParamCurve>},
};

// The factory presets from the bundle's resources, then the user's folder, whose preset file is
// remembered for saving; without a user folder nothing is saved.
void loadPresetFiles(const char* directory) {
    PresetStore& store = PresetStore::getGlobal();
    // Without a directory the factory presets are skipped, but the user's folder is still read.
    if (directory && *directory) {
        VstPath factory(directory);
        if (factory.appendName("Resources") && factory.appendName(kPresetFileName))
            store.loadFactoryFile(factory.getPath());
    }
    std::string folder = plat::getSpecialFolder(plat::kApplicationSupportFolder, true);
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    folder += VstSampler::kEffectName;
    folder += "/KorvelPlayer Presets";
    store.loadUserFolder(folder.c_str(), kPresetFileName);
    if (!presetFilePath) presetFilePath = new VstPath((folder + "/" + kPresetFileName).c_str());
}

} // namespace

// The base is built with the host context first, so this object can already be handed to the
// application in the body.
Korvel::Korvel(PlugInHostContext host, VstInt32 numPrograms, VstInt32 numParams)
    : VstSampler(host, numPrograms, numParams) {
    // The post-increment makes only the instance that finds a count of zero start the module. It
    // runs before the application pointer is tested, so the test sees the state after start-up.
    if (instanceCount++ == 0) startUpModule();
    if (PluginModule::application) PluginModule::application->addPlugIn(this);
    // Tells a VST 2 host to store programs and banks as opaque chunks instead of as lists of
    // parameter values.
    programsAreChunks(true);
}

Korvel::~Korvel() {
    // The shared data is written here, in the derived destructor's body, while this object is
    // still whole: the receiver for the controller map is built on it.
    if (--instanceCount == 0) {
        PresetStore& store = PresetStore::getGlobal();
        if (store.isModified() && presetFilePath) {
            // A failed save keeps the store marked and the imported files where they are.
            if (store.save(presetFilePath->getPath()))
                store.setModified(false);
            else
                UAlert::inform(
                    (std::string("The presets could not be saved to \"") + presetFilePath->getPath() + "\".").c_str());
        }
        store.clear();
        VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
        if (map.isModified() && controllerMapPath) {
            VsMidiControllerReceiver receiver(this);
            map.writeFile(controllerMapPath, receiver);
        }
        if (controllerMapPath) controllerMapPath->release();
        controllerMapPath = nullptr;
        if (presetFilePath) presetFilePath->release();
        presetFilePath = nullptr;
        if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->save(true);
    }
    if (PluginModule::application) PluginModule::application->removePlugIn(this);
}

// Counts the objects constructed and not yet destroyed, whether or not they have been opened.
int32 Korvel::getInstanceCount() {
    return instanceCount;
}

void Korvel::open() {
    // Asked before the base open runs and kept, because both steps below depend on the state
    // before this call.
    const bool first = isFirstOpen();
    VstSampler::open();
    if (first && instanceCount == 1) {
        // The categories must exist before the preset files are read into them.
        registerPresetKinds();
        loadPresetFiles(static_cast<const char*>(getDirectory()));
        registerBuiltInEffects();
        effectRegistry.setPresetStore(&PresetStore::getGlobal(), PresetStore::kEffectsKind);
        VstPath path(nullptr);
        if (VsMidiControllerMap::getFilePath(path, kEffectName)) {
            // Remembered even if the read below fails, so that later changes to the map can still
            // be saved by the last destructor.
            if (!controllerMapPath) controllerMapPath = new VstPath(path);
            VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
            VsMidiControllerReceiver receiver(this);
            // A map that can't be read is replaced by the defaults, which are written out at once
            // so that the next start finds a file.
            if (!map.readFile(&path, receiver)) {
                map.setDefaults();
                map.writeFile(&path, receiver);
            }
        }
    }
    // Comes last, after the shared presets, effects and controller map are in place. It depends on
    // this instance's first open alone, so later instances load their bank too.
    if (first) loadDefaultBank();
}

void Korvel::registerPresetKinds() {
    PresetStore& store = PresetStore::getGlobal();
    store.setRootName("Korvel_Presets");
    for (const PresetKind& kind : kPresetKinds)
        store.registerCategory(kind.index, kind.name, kind.factory);
}

// A plain scan of the table. The result points to a string literal, so the caller must not free
// it. Negative numbers and those beyond the last row give an empty string, never null.
const char* Korvel::getZoneParameterLabel(int32 z) {
    for (const LabelRange& range : kZoneLabels) {
        if (z >= range.first && z <= range.last) return range.label;
    }
    return "";
}

void Korvel::getParameterName(VstInt32 index, char* text) {
    // Only global parameters 0 to 2 are in use. string2parameter refuses the same range from 3 up
    // to kGlobalParameterCount.
    if (text && index >= 3 && index < kGlobalParameterCount) {
        std::strcpy(text, "not Used");
        return;
    }
    VstSampler::getParameterName(index, text);
}

void Korvel::getParameterLabel(VstInt32 index, char* text) {
    if (!text || index < kGlobalParameterCount) {
        VstSampler::getParameterLabel(index, text);
        return;
    }
    // Zone parameters follow the global ones in blocks of kZoneParameterCount, one block per part.
    // An index of kGlobalParameterCount + 2 * kZoneParameterCount + 5 gives part 2 and zone
    // parameter 5, labelled "Output".
    const int32 offset = index - kGlobalParameterCount;
    if (offset / kZoneParameterCount >= kPartCount) {
        *text = 0;
        return;
    }
    std::strcpy(text, getZoneParameterLabel(offset % kZoneParameterCount));
}

// Turns typed text into a parameter value and sets it. Returns false, with nothing set, for null
// text, a negative or unused index, a missing default zone or text that can't be read.
bool Korvel::string2parameter(VstInt32 index, char* text) {
    if (!text || index < 0) return false;
    if (index >= kGlobalParameterCount) {
        const int32 offset = index - kGlobalParameterCount;
        VstSample* zone = getDefaultZone();
        if (offset / kZoneParameterCount >= kPartCount || !zone) return false;
        const int32 z = offset % kZoneParameterCount;
        float value = 0.0f;
        if (!zone->string2parameter(uint32(z), text, &value)) return false;
        setSampleParameter(z, value, false);
        return true;
    }
    if (index > 2) return false;
    double number = 0.0;
    if (!parseNumber(text, number)) return false;
    double value = 0.0;
    if (index == 0) {
        // Decibels to a gain where 0.5 is unity: 0 gives 0.5, -20 gives 0.05, and about +6.02
        // reaches the top of 1.0.
        value = std::pow(10.0, number * 0.05) * 0.5;
    } else if (index == 1) {
        // With a reference the text is a frequency, and the range spans one semitone each way: the
        // reference itself gives 0.5, a semitone above it 1.0. Zero or less has no logarithm and
        // gives 0. Without a reference the text is an offset from -200 to 200, where 0 gives 0.5.
        const float reference = getTuningReference();
        if (reference > 0.0f)
            value = number > 0.0 ? (12.0 * std::log(number / reference) / std::log(2.0) + 1.0) * 0.5 : 0.0;
        else
            value = (200.0 + number) / 400.0;
    } else {
        value = number / 100.0;
    }
    // Out-of-range entries are pulled to the nearest end instead of being refused, so +40 for
    // parameter 0 computes 50 and sets 1.0.
    setParameter(index, float(std::clamp(value, 0.0, 1.0)));
    return true;
}

VstInt32 Korvel::canDo(char* text) {
    // In VST 2 an answer of 1 means yes. Null text goes on to the base.
    if (text && std::strcmp(text, "midiProgramNames") == 0) return 1;
    return VstSampler::canDo(text);
}

bool Korvel::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    // Channels are laid out as stereo pairs, then mono outputs, then groups of six for 5.1. With 2
    // stereo and 3 mono outputs, indices 0 to 3 are stereo, 4 to 6 mono, and index 10 is surround
    // channel 3, speaker 3 of bus 0.
    if (!properties || index < 0 || index >= getOutputCount(0)) return false;
    const int32 stereo = getOutputCount(2);
    const int32 mono = getOutputCount(1);
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    std::string name;
    properties->flags = kVstPinIsActive;
    // Cleared first because only the numbered default names for stereo and mono fill it in. A name
    // from the plug-in info leaves it empty.
    properties->shortLabel[0] = 0;
    if (index / 2 < stereo) {
        // Both channels of a pair give the same bus and so the same label: indices 2 and 3 both
        // become "Kor Stereo 2".
        const int32 bus = index / 2;
        if (info.getOutputName(1, bus, name)) {
            std::snprintf(properties->label, kVstMaxLabelLen, "%s %s", kBusPrefix, name.c_str());
        } else {
            std::snprintf(properties->label, kVstMaxLabelLen, "%s Stereo %1d", kBusPrefix, int(bus + 1));
            setShortLabel(properties, 'S', bus + 1);
        }
        properties->flags |= kVstPinIsStereo;
        properties->arrangementType = kSpeakerArrStereo;
        return true;
    }
    if (index < 2 * stereo + mono) {
        const int32 bus = index - 2 * stereo;
        if (info.getOutputName(0, bus, name)) {
            std::snprintf(properties->label, kVstMaxLabelLen, "%s %s", kBusPrefix, name.c_str());
        } else {
            std::snprintf(properties->label, kVstMaxLabelLen, "%s Mono %1d", kBusPrefix, int(bus + 1));
            setShortLabel(properties, 'M', bus + 1);
        }
        properties->arrangementType = kSpeakerArrMono;
        return true;
    }
    const int32 channel = index - 2 * stereo - mono;
    const int32 speaker = channel % 6;
    const int32 bus = channel / 6;
    // Hosts reporting a version below 2300 get a label per speaker, while newer ones get one label
    // for the whole group. An Audio Unit object reports 2300 and takes the newer path.
    if (getMasterVersion() < 2300) {
        std::snprintf(properties->label, kVstMaxLabelLen, "%s %s", kBusPrefix, kSurroundChannelNames[speaker]);
    } else if (info.getOutputName(2, 0, name)) {
        std::snprintf(properties->label, kVstMaxLabelLen, "%s %s", kBusPrefix, name.c_str());
    } else if (getOutputCount(6) > 1) {
        // With several 5.1 busses each is numbered, as the editor's output menu numbers them.
        std::snprintf(properties->label, kVstMaxLabelLen, "%s 5.1 %d", kBusPrefix, int(bus + 1));
    } else {
        std::snprintf(properties->label, kVstMaxLabelLen, "%s 5.1", kBusPrefix);
    }
    // Center and LFE stand alone, so only the front and rear channels are flagged as stereo.
    if (speaker != 2 && speaker != 3) properties->flags |= kVstPinIsStereo;
    properties->flags |= kVstPinUseSpeaker;
    properties->arrangementType = kSpeakerArr51;
    return true;
}

// This and the next method leave the decision to KorvelSamplerID, so a change to the accepted ids
// belongs there.
bool Korvel::isPluginID(int32 id) const {
    return KorvelSamplerID().isPluginID(id);
}

bool Korvel::isCompatibleID(int32 id) const {
    return KorvelSamplerID().isCompatibleID(id);
}
