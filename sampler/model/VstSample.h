#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/model/VstSampleParameters.h"

#include <atomic>

class AFileStream;
class AudioFile;
class MultiPointEnvelope;
class StepEnvelope;
class VstFileStream;
class VstPath;
class VstSamplerPatch;
class VstSamplesPool;

// Key low, key high, velocity low, velocity high: where a zone sits, or where a new one goes.
struct VstZoneRanges {
    int32 keyLow = 0;
    int32 keyHigh = 127;
    int32 velocityLow = 0;
    int32 velocityHigh = 127;
};

// A zone: one sample mapped over a key and a velocity range with the parameter set of its base.
// It binds the parameters to a shared sample-file entry of the samples pool and, while loaded, to
// a disk stream; it owns its envelopes and derives what playback needs from the parameters.
// Zones are made and released only by the samples pool.
class VstSample : public VstSampleParameters {
public:
    CM_DECLARE_CLASS(VstSample, VstSampleParameters)

    static constexpr int32 kTag = 0x4B6F536D; // "KoSm"
    static constexpr int32 kVersion = 4120;
    static constexpr int32 kOldestVersion = 4105;
    static constexpr int32 kAuxSendCount = 4;
    static constexpr int32 kKeyCount = 128;

    // Status word bits.
    enum Status : uint32 {
        kStatusLoadWhole = 0x100,
        kStatusLfoBypass = 0x200,
        kStatusLegatoStart = 0x400,
        kStatusPurged = 0x800,
        kStatusReverse = 0x1000,
        kStatusLoaded = 0x2000, // the sample is loaded or its loading was requested
        kStatusCrossfadeActive = 0x4000,
        kStatusCrossfadePrepared = 0x8000,
        // A voice played the zone since the RAMSave recording started.
        kStatusPlayed = 0x10000,
        // Kept loaded whole whatever the streaming settings say.
        kStatusAlwaysInRam = 0x20000,
    };
    // kStateNoAutomation: host parameter writes pass the zone by.
    enum State : uint32 { kStateMute = 0x1, kStateNoAutomation = 0x2 };
    // Playback features.
    enum Feature : int32 {
        kFeatureLfo1 = 0x1,
        kFeatureLfo2 = 0x2,
        kFeatureNoise = 0x4,
        kFeaturePitch = 0x8,
        kFeatureShaper = 0x10,
        kFeatureFilter = 0x20,
        kFeatureGlide = 0x40,
        kFeatureStepEnvelope = 0x80,
        kFeatureEnvelopeAttack = 0x100,
        kFeatureEnvelopeRelease = 0x200,
        kFeatureSampleStart = 0x400,
        kFeatureAuxSends = 0x800,
    };

    VstSample(VstSamplesPool* pool, double sampleRate, int32 blockSize);
    ~VstSample() override;

    // --- identity and binding
    void setName(const char* text);
    void getName(char* text) const;
    void setSampleRate(double rate);
    void setBlockSize(int32 frames) { blockSize = frames; }
    // The polyphony of the zone's voice group; 0 without one.
    int32 getVoiceCount() const;
    // Binds a new sample file; keepParameters leaves the instrument record alone.
    bool setSampleFile(const VstPath* path, const VstZoneRanges& placement, bool keepParameters, bool importInstrument);
    // Another path for the same zone: parameters untouched, loaded again when it was loaded.
    void setSamplePath(const VstPath* path);
    // Loops, tuning and (by the flags) ranges and root key from the file's instrument record; a
    // null file opens the zone's own file for the call.
    void importInstrument(bool withRanges, bool withRootKey, AudioFile* file);
    // The root key came from the sample file's instrument record at the last binding or import.
    bool hasOwnRootKey() const { return ownRootKey; }

    // --- loading
    bool loadSample(bool force);
    bool reloadSample();
    void unloadSample(bool purge);
    void purgeSample() { unloadSample(true); }
    void setLoadWhole(bool on);

    // --- play range
    void setSampleRange(double start, double end, int32 range);
    void setSampleStart(double start) { setSampleRange(start, sampleEnd, startRange); }
    void setSampleEnd(double end) { setSampleRange(sampleStart, end, startRange); }
    void setStartRange(int32 frames);
    void resetRangeAndLoops();

    // --- loops of the active set: a = 0 the sustain loop, 1 the release loop
    void setLoopSet(int32 set);
    void setLoopStart(int32 a, double frame);
    void setLoopEnd(int32 a, double frame);
    void setLoopTune(int32 a, double octaves);
    void setLoopCrossfade(int32 a, int32 frames);
    void setLoopMode(int32 a, int32 mode);
    // Loop a of the active set; null for any other a.
    VstSampleLoop* getActiveLoop(int32 a);
    void setRawPlay(bool on);
    bool isOneShot() const;
    void copyReleaseToSustainLoop();
    void copySustainToReleaseLoop();

    // --- modulation and crossfades
    void setRowSource(int32 row, int32 value);
    void setRowAmount(int32 row, int32 value);
    void setRowDestination(int32 row, int32 value);
    void setRow(int32 row, int32 source, float sourceValue, int32 amount, float amountValue, int32 destination);
    void setAuxSend(int32 index, float level);
    float getAuxSend(int32 index) const { return index >= 0 && index < kAuxSendCount ? auxSends[index] : 0.0f; }
    void setVelocityCrossfade(int32 low, int32 high);
    void setKeyCrossfade(int32 low, int32 high);
    MultiPointEnvelope* getWorkingEnvelope();
    void copyToWorkingEnvelope(bool dca);
    void markKeySwitchKeys(char keys[kKeyCount]) const { markTriggerKeys(keys, 122); }
    void markLatchKeys(char keys[kKeyCount]) const { markTriggerKeys(keys, 121); }
    void getRanges(VstZoneRanges& ranges) const;
    void setRanges(const VstZoneRanges& ranges);
    bool overlaps(const VstSample* other) const;

    // Appends the zone's description lines to text, which holds size bytes; always terminated.
    void getInfoText(char* text, int32 size, bool withRootKey, bool withFileInfo) const;

    // --- the zone chunk
    // False when some part of the chunk could not be written.
    bool writeToStream(VstFileStream* stream);
    // Reads one chunk and leaves the stream at its end; true for versions 4111 and later.
    bool readFromStream(VstFileStream* stream, bool parametersOnly);
    void copyFrom(VstSample* source, bool parametersOnly);
    // A copy made by the pool, owned by no node; null when the pool gives none.
    VstSample* clone() const override;

    // --- zone hooks of the parameter table
    MultiPointEnvelope* getEnvelope(int32 which) const override;
    VsVoiceGroup* getVoiceGroup() const override;
    int32 getOutputChannelCount() const override;
    bool isMuted() const override { return (state & kStateMute) != 0; }
    void setMuted(bool on) override;
    bool isLfoBypass() const override { return (status & kStatusLfoBypass) != 0; }
    void setLfoBypass(bool on) override;
    void updatePlaybackFeatures() override;

    // --- read by the program tree, the pool and the voice engine
    VstSamplesPool* getPool() const { return pool; }
    VstSamplerPatch* getPatch() const { return program; }
    void setPatch(VstSamplerPatch* node) { program = node; }
    VstPath* getSamplePath() const { return samplePath; }
    AFileStream* getStream() const { return stream; }
    StepEnvelope* getStepEnvelope() const { return stepEnvelope; }
    uint32 getStatus() const { return status; }
    void setStatusBit(uint32 bit, bool on);
    bool isPurged() const { return (status & kStatusPurged) != 0; }
    // Set by the audio thread as a voice starts on the zone; one atomic operation.
    void notePlayed() { status.fetch_or(kStatusPlayed, std::memory_order_relaxed); }
    bool wasPlayed() const { return (status.load(std::memory_order_relaxed) & kStatusPlayed) != 0; }
    void clearPlayed() { status.fetch_and(~uint32(kStatusPlayed), std::memory_order_relaxed); }
    // The sample is wanted but no stream is open.
    bool isSampleMissing() const { return (status & kStatusLoaded) != 0 && !stream; }
    bool isSelected() const { return (flags & kFlagSelected) != 0; }
    void setSelected(bool on);
    int32 getPlaybackFeatures() const { return playbackFeatures; }
    int32 getRenderRoutine() const { return renderRoutine; }
    bool isDcfActive() const { return dcfActive != 0; }
    bool isDcfEnvelopeActive() const { return dcfEnvelopeActive != 0; }
    bool isDcaEnvelopeActive() const { return dcaEnvelopeActive != 0; }
    double getRateRatio() const { return rateRatio; }
    double getSampleRate() const { return engineSampleRate; }
    int32 getBlockSize() const { return blockSize; }
    std::atomic<int32>& keyVoiceCounter(int32 key) { return keyVoices[key & 127]; }

    uint8 keyCrossfadeLow = 0;
    uint8 keyCrossfadeHigh = 0;
    uint8 velocityCrossfadeLow = 0;
    uint8 velocityCrossfadeHigh = 0;
    int32 legatoMode = 0;     // 0 off, 1 legato, 2 legato with start offset
    int32 overlapCounter = 0; // 0..9
    uint32 state = 0;         // kStateMute, kStateNoAutomation
    // The zone's value of the parameter being edited relatively, taken when the edit began.
    float capturedBase = 0.0f;

private:
    void releaseSamplePath();
    void acquireSamplePath(const VstPath* path, bool create);
    // Loop a of the active set into the open stream as stream loop a.
    void installLoop(int32 a);
    template <class F> void editActiveLoop(int32 a, F edit);
    void closeStream();
    void updateCrossfadeActive();
    void markTriggerKeys(char keys[kKeyCount], int32 controller) const;

    // Chunk parts; part is one of the composite fields of the chunk's field table.
public:
    struct ChunkReader;

private:
    bool writeChunkPart(VstFileStream& out, int32 part);
    // False ends the body.
    bool readChunkPart(ChunkReader& in, int32 part, int32 version, bool parametersOnly);
    void readLegacyBody(ChunkReader& in, int32 version, bool parametersOnly);
    void readName(ChunkReader& in, bool keep);
    void readCrossfadeEntries(ChunkReader& in);
    // A stored mod value limited to 0..1; one that is no number leaves the slot as it was.
    void storeModValue(int32 slot, float value);
    // A stored range; an empty one, or one with an end that is not finite, becomes 0..1.
    void storeModRange(int32 slot, float low, float high);
    void readSampleRange(ChunkReader& in, double start, double end, bool parametersOnly, int32 version);
    // Loops pulled inside the range (an end of 0 taking the largest loop end), then stored.
    void storeSampleRange(double start, double end, int32 range, bool legacyRange);
    int32 reduceOutput(int32 value) const;
    void applyLegacyStartRange(int32& stored);
    void finishRead();

    double engineSampleRate = 44100.0;
    double rateRatio = 1.0;
    float auxSends[kAuxSendCount] = {};
    VstPath* samplePath = nullptr;
    bool ownRootKey = false;
    AFileStream* stream = nullptr;
    MultiPointEnvelope* dcfEnvelope = nullptr;
    MultiPointEnvelope* dcaEnvelope = nullptr;
    StepEnvelope* stepEnvelope = nullptr;
    MultiPointEnvelope* workingEnvelope = nullptr;
    VstSamplerPatch* program = nullptr;
    int32 blockSize = 1024;
    std::atomic<int32> keyVoices[kKeyCount] = {};
    int32 playbackFeatures = 0;
    // Bits the main thread sets while the audio thread sets the legato-start bit: each change is
    // one atomic operation, so neither side loses the other's.
    std::atomic<uint32> status{0};
    uint8 workingEnvelopeSource = 1;
    uint8 dcfActive = 1;
    uint8 dcfEnvelopeActive = 1;
    uint8 dcaEnvelopeActive = 1;
    int32 renderRoutine = 0;
    VstSamplesPool* pool = nullptr;
};
