#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/model/VstSampleLoop.h"
#include "sampler/plugin/VstPlugObject.h"

#include <atomic>

class MultiPointEnvelope;
class VsVoiceGroup;
class XFadeEnvelope;

// The sound parameters every zone carries and the numbered table (indices 0..256) through which
// hosts, the program tree, the region reader and the editor read and write them as normalized
// values 0..1, with names, unit labels, display texts and text parsers. The zone class derives
// from it and supplies what lives in the zone itself (envelopes, voice group, output count, mute
// and LFO-bypass switches, playback features) through the virtual zone hooks below.
//
// Fields are public for the zone's chunk and region readers; whoever writes volume, DCA amount,
// boost, fatness or the modulation rows directly calls updateEffectiveGain, setFatness or
// rebuildActiveRows afterwards, and whoever writes any field of a zone that may be playing calls
// noteEdit.
class VstSampleParameters : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSampleParameters, VstPlugObject)

    static constexpr uint32 kParameterCount = 257;
    static constexpr int32 kNameTextSize = 24;
    static constexpr int32 kDisplayTextSize = 32;
    static constexpr int32 kNameSize = 64;
    static constexpr int32 kLoopCount = 4;
    static constexpr int32 kRowCount = 12;
    static constexpr int32 kModValueCount = 12;
    static constexpr int32 kShaperCount = 9;
    static constexpr int32 kControllerCount = 4;
    static constexpr int32 kTriggerWindowCount = 3;
    static constexpr int32 kTriggerConditionCount = 4;
    static constexpr int32 kTriggerBooleanCount = 3;
    static constexpr int32 kCrossfadeSlotCount = 13;
    static constexpr int32 kCrossfadeTableSize = 128;
    static constexpr int32 kShaperTableSize = 4096;
    static constexpr int32 kMaxStartRange = 32768;
    // Envelope points reachable through the table.
    static constexpr int32 kTablePoints = 8;

    // The sources that have a shaper, in the order of the shaper arrays.
    enum ShaperSource : int32 {
        kShaperNote,
        kShaperNote2,
        kShaperVelo,
        kShaperVelo2,
        kShaperVelocityOff,
        kShaperPitch,
        kShaperPitch2,
        kShaperMod,
        kShaperMod2,
    };
    enum Flags : uint32 {
        kFlagSelected = 0x1,
        kFlagNoTranspose = 0x2,
        kFlagRawPlay = 0x4,
        kFlagCtrlInRelease = 0x8,
        kFlagEnv1Bypass = 0x10,
        kFlagEnv2Bypass = 0x20,
        kFlagDcfBypass = 0x40,
        kFlagDcaBypass = 0x80,
    };
    // Modulation vocabulary: sources 0..34, destinations 0..21.
    enum : int32 {
        kSourceOff = 0,
        kSourceLfo1 = 1,
        kSourceLfo2 = 2,
        kSourceDcfEnvelope = 12,
        kSourceNoise = 17,
        kSourceAmount1 = 22,
        kSourceAmount12 = 33,
        kSourceStepEnvelope = 34,
        kMaxSource = 34,
        kDestinationNone = 0,
        kDestinationVolume = 3,
        kDestinationPitch = 5,
        kDestinationAmount1 = 6,
        kDestinationVolume2 = 18,
        kDestinationEnvelopeAttack = 19,
        kDestinationEnvelopeRelease = 20,
        kDestinationSampleStart = 21,
        kMaxDestination = 21,
    };
    enum : int32 { kEnvelopeDcf = 0, kEnvelopeDca = 1 };

    // Loops and name cleared, flags holding only Ctrl in Release, every other field at its
    // default.
    VstSampleParameters();
    // Frees the shaper table, the crossfade tables and envelopes; then the loops go.
    ~VstSampleParameters() override;
    VstSampleParameters(const VstSampleParameters&) = delete;
    VstSampleParameters& operator=(const VstSampleParameters&) = delete;
    // Zones copy through their chunk form.
    CmObject* clone() const override { return nullptr; }

    // The defaults of a new zone; loops, name, flags beyond Ctrl in Release, crossfade slots and
    // the shaper table are left alone.
    void setDefaults();

    // --- the parameter table; undefined indices: "not Used", empty label and display, 0, ignored
    // A buffer of at least kNameTextSize bytes; independent of the zone's state.
    static void getParameterName(uint32 index, char* text);
    void getParameterLabel(uint32 index, char* text) const;
    // The normalized value; allocates nothing.
    float getParameter(uint32 index) const;
    void setParameter(uint32 index, float value);
    // A buffer of at least kDisplayTextSize bytes; numbers in the C locale.
    void getParameterDisplay(uint32 index, char* text) const;
    // A display-style text back to a normalized value: false (value untouched) for an index
    // without a parser and for a text that holds no number or note; a null text answers true and
    // leaves the value as it is.
    bool string2parameter(uint32 index, const char* text, float* value) const;

    // Moves on after every edit of a value that playing voices work their block values out from:
    // a zone's fields, the master volume and tune, the voicer's render rate. A voice that finds it
    // where it was when it worked them out keeps them. Written after the values, so that a reader
    // that takes it before them sees them at least as new.
    static uint64 editGeneration() { return edits.load(std::memory_order_acquire); }
    static void noteEdit() { edits.fetch_add(1, std::memory_order_release); }

    // --- derived data
    // volume gain x DCA amount, x (64 x boost + 1) while boost is above 0.
    void updateEffectiveGain();
    // Stores fatness; above 0.001 it (re)builds the shaper table first, and leaves everything
    // as it was (false) when the table cannot be allocated. The playback features follow.
    bool setFatness(float value);
    // The compact list of complete rows and the mod values they read; the features follow.
    void rebuildActiveRows();
    // The one rule for the 24 dB filter: Filter Vendor not 1 and Filter dB at least 0.5.
    bool isFilter24dB() const { return filterVendor != 1 && filterSlope >= 0.5f; }
    // The mod value behind row's source (or amount source) when that is "Amount 1".."Amount 12";
    // reading gives 0 and writing does nothing otherwise, nor with a value that is not finite.
    float getSourceValue(int32 row) const;
    void setSourceValue(int32 row, float value);
    float getAmountValue(int32 row) const;
    void setAmountValue(int32 row, float value);

    // --- crossfade slots 0..12 and the fatness shaper
    // Made on demand with create; null for a slot outside 0..12.
    XFadeEnvelope* getCrossfadeEnvelope(int32 slot, bool create);
    // On: the 128 levels rendered from the slot's envelope (table made zeroed when absent);
    // off: the table freed. False without an envelope or when the table cannot be made.
    bool enableCrossfadeTable(int32 slot, bool on);
    bool hasCrossfadeTable(int32 slot) const { return getCrossfadeTable(slot) != nullptr; }
    // 128 levels, or null.
    const uint16* getCrossfadeTable(int32 slot) const;
    // 4096 floats once fatness was first set above 0.001, else null.
    const float* getShaperTable() const { return shaperTable; }

    // --- zone hooks: the zone overrides these; the defaults stand for a zone without them
    // Envelope 1 (DCF, kEnvelopeDcf) or 2 (DCA, kEnvelopeDca).
    virtual MultiPointEnvelope* getEnvelope(int32 which) const { return nullptr; }
    virtual VsVoiceGroup* getVoiceGroup() const { return nullptr; }
    // The plug-in's total output channel count; negative without a samples pool.
    virtual int32 getOutputChannelCount() const { return -1; }
    virtual bool isMuted() const { return false; }
    virtual void setMuted(bool on) {}
    virtual bool isLfoBypass() const { return false; }
    virtual void setLfoBypass(bool on) {}
    virtual void updatePlaybackFeatures() {}

    // --- shared conversions and texts
    // Normalized 0..1 to a duration in units of 10 s (0.5 is 1 s) and back; nothing (0) for x <= 0.
    static float timeCurve(float x);
    static float inverseTimeCurve(double t);
    // Null outside their ranges.
    static const char* getModSourceName(int32 source);
    static const char* getModDestinationName(int32 destination);
    static const char* getLfoWaveformName(int32 waveform);
    static const char* getShaperFunctionName(int32 function);
    static const char* getSyncRateName(int32 rate);
    // The tempo-synced rate's length in quarter notes; 0 outside 0..13.
    static double getSyncRateLength(int32 rate);

    // --- fields, in the zone's order
    VstSampleLoop loops[kLoopCount]; // set 0: loops 0 (sustain) and 1 (release); set 1: 2 and 3
    double volumeGain = 0.0;         // linear factor
    double pan = 0.0;                // 0 left, 0.5 centre, 1 right
    double sampleStart = 0.0;        // frames
    double sampleEnd = 0.0;
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float dcfAmount = 0.0f; // 0.5 no envelope depth
    float fatness = 0.0f;
    float filterSlope = 0.0f; // see isFilter24dB
    float dcfVelocity = 0.0f;
    float dcaAmount = 0.0f;
    float effectiveGain = 0.0f; // derived
    float tuneFine = 0.0f;      // 0.5 no detune
    float spread = 0.0f;
    float velocityAmount = 0.0f;
    float glide = 0.0f;
    float lfo1Frequency = 0.0f;
    float lfo1Delay = 0.0f;
    float lfo1Sync = 0.0f; // not 0: tempo-synced
    float lfo2Frequency = 0.0f;
    float lfo2Delay = 0.0f;
    float lfo2Sync = 0.0f;
    float boost = 0.0f;
    float keyOffDecay = 0.0f;
    float voicePriority = 0.0f;
    float modValues[kModValueCount] = {};
    float modLows[kModValueCount] = {};
    float modHighs[kModValueCount] = {};
    float shaperOffsets[kShaperCount] = {};
    float shaperRanges[kShaperCount] = {};
    float controllerShaperOffsets[kControllerCount] = {};
    float controllerShaperRanges[kControllerCount] = {};
    float releaseAmount = 0.0f;
    float triggerLows[kTriggerWindowCount] = {};
    float triggerHighs[kTriggerWindowCount] = {};
    uint8 triggerControllers[kTriggerWindowCount] = {};   // 0..123
    uint8 triggerConditions[kTriggerConditionCount] = {}; // 0..7
    uint8 triggerBooleans[kTriggerBooleanCount] = {};     // 0 AND, 1 OR, 2 AND NOT
    uint8 triggerLogic = 0;                               // 0..4
    int32 velocityLow = 0;
    int32 velocityHigh = 0;
    int32 keyLow = 0;
    int32 keyHigh = 0;
    int32 rootKey = 0;
    int32 octave = 0; // 5 no shift
    int32 tuneCoarse = 0;
    int32 voiceGroup = 0;
    int32 channelCount = 0;
    int32 output = 0; // negative: through the program's effects
    int32 filterType = 0;
    int32 position = 0; // in the program or folder
    int32 lfo1Waveform = 0;
    int32 lfo2Waveform = 0;
    int32 startRange = 0;
    int32 releaseMode = 0;
    uint8 controllers[kControllerCount] = {};
    uint8 rowSources[kRowCount] = {};
    uint8 rowAmounts[kRowCount] = {};
    uint8 rowDestinations[kRowCount] = {};
    uint8 shaperFunctions[kShaperCount] = {};
    uint8 controllerShaperFunctions[kControllerCount] = {};
    int32 filterVendor = 0;
    int32 loopSet = 0;
    uint32 flags = 0;
    char name[kNameSize] = {};

    // The rows whose source, amount source and destination are all set, and the mod values
    // (0..11) they read, in row order with repeats.
    int32 activeRowCount = 0;
    uint8 activeSources[kRowCount] = {};
    uint8 activeAmounts[kRowCount] = {};
    uint8 activeDestinations[kRowCount] = {};
    int32 usedModValueCount = 0;
    uint8 usedModValues[2 * kRowCount] = {};

    // One row of the parameter table, which describes each index once; defined with the table.
    struct Row;

private:
    // 0 stays for a voice that knows no generation.
    static inline std::atomic<uint64> edits{1};
    void setFlag(uint32 flag, bool on);
    // The envelope point a Point or Sustain row's k-th index addresses; false when a sustain point
    // lies outside the table or there is no envelope.
    bool locatePoint(const Row& row, uint32 k, int32& point) const;
    float getPointParameter(const Row& row, int32 point) const;
    void setPointParameter(const Row& row, int32 point, float value);

    XFadeEnvelope* crossfadeEnvelopes[kCrossfadeSlotCount] = {};
    uint16* crossfadeTables[kCrossfadeSlotCount] = {};
    float* shaperTable = nullptr;
};
