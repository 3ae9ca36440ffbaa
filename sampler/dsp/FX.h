#pragma once

#include "framework/foundation/FTypes.h"

#include <cmath>

// Base of the built-in audio effects: the sample rate, twelve typed parameter positions holding
// normalised values, and a tiny offset that the effects add inside their feedback paths so that
// these never decay into denormal numbers. Names and display texts default by each position's
// kind; they are short UTF-8 texts with a terminating zero. Every effect processes
// a stereo pair of float buffers in place.
class FX {
public:
    enum ParameterKind : int32 {
        kKindNone = 0,
        kKindMix = 1,
        kKindSync = 2,
        kKindRate = 3,
        kKindDepth = 4,
        kKindDelay = 5,
        kKindGain = 6,
        kKindFeedback = 7,
        kKindPhase = 8,
        kKindHFDamp = 9
    };
    static constexpr int32 kParameterCount = 12;
    // Names and display texts never take more than this many bytes, the zero included; callers
    // pass buffers at least this long.
    static constexpr int32 kTextSize = 32;
    static constexpr int32 kSyncNoteCount = 21;

    FX();
    virtual ~FX();
    FX(const FX&) = delete;
    FX& operator=(const FX&) = delete;

    // Stores the rate; effects also clear their memory, size their buffers and re-apply every
    // parameter. Never runs during a process call of the same effect.
    virtual void setSampleRate(float rate);
    // Unused by the system; kept for the interface's slot order.
    virtual void reserved(int32 value);
    // beatsPerSample is bpm / (60 x sampleRate).
    virtual void setTempo(float bpm, float beatsPerSample);
    // channels[0] is left, channels[1] right, both frames long, processed in place.
    virtual void process(float* channels[2], int32 frames, double songPositionBeats);
    // Indexes outside 0..11 are ignored (read as 0, named and shown as nothing).
    virtual void setParameter(int32 index, float value);
    virtual float getParameter(int32 index);
    virtual void getParameterName(int32 index, char* text);
    virtual void getParameterDisplay(int32 index, char* text);

    float getSampleRate() const { return sampleRate; }
    float getInvSampleRate() const { return invSampleRate; }
    float getDenormalOffset() const { return denormalOffset; }
    // kKindNone for an index outside 0..11.
    int32 getParameterKind(int32 index) const;

    // The note value a tempo-synchronised control x (0..1) selects: integer part of 20.9 x,
    // limited to 0..20.
    static int32 syncNote(float x);
    // Cycles per beat of that note value (a beat is a quarter note).
    static float syncNoteValue(float x);
    // Its text, such as "1/4" or "1/16T".
    static void syncNoteName(char* text, float x);
    // Uniform noise from -1 to just under 1; lock-free, callable on the audio thread.
    static float randomBipolar();
    // The LFO rate in Hz of a "Rate" control x (0..1): 0.05 Hz to 20 Hz on an exponential scale.
    static float lfoRate(float x) { return std::exp(5.991464f * x - 2.995732f); }
    // The one-pole coefficient that follows at speed (in units of the sample rate times invRate).
    static float smoothing(float speed, float invRate) { return 1.0f - std::exp(-invRate * speed); }
    // How far a tempo-synced LFO of perBeat units per beat has turned at songPositionBeats, within
    // one cycle of period units; 0 where the song position gives no number.
    static double syncedTurn(double songPositionBeats, double perBeat, double period) {
        const double turned = std::fmod(songPositionBeats * perBeat, period);
        return std::isfinite(turned) ? turned : 0.0;
    }

protected:
    static bool isValidIndex(int32 index) { return index >= 0 && index < kParameterCount; }
    // Copies source into text, cut to kTextSize bytes with the zero.
    static void copyText(char* text, const char* source);
    // value with the given number of decimals, then suffix, as "%.<decimals>f<suffix>" gives it
    // in the C locale.
    static void formatNumber(char* text, double value, int32 decimals, const char* suffix);
    // "%+.<decimals>f<suffix>": formatNumber's text with a plus sign unless the value is negative.
    static void formatSigned(char* text, double value, int32 decimals, const char* suffix);
    // Gives buffer the new length, reallocating only when it changed, and clears it. A length of
    // 0 or a failed allocation leaves the buffer null with length 0 and answers false.
    static bool prepareBuffer(float*& buffer, int32& length, int32 newLength);
    static void releaseBuffer(float*& buffer, int32& length);
    static void zeroBuffer(float* buffer, int32 length);
    // Rates outside this range leave the rate-dependent effects bypassed: their buffers and taps
    // are only sized for it.
    static constexpr float kLowestSampleRate = 8000.0f;
    static constexpr float kHighestSampleRate = 768000.0f;
    static bool isSupportedRate(float rate) { return rate >= kLowestSampleRate && rate <= kHighestSampleRate; }
    // The integer part of a length in samples, limited to 0..2^30 (0 for what is not a number).
    static int32 toSamples(float x) { return x >= 1073741824.0f ? 1073741824 : (x > 0.0f ? int32(x) : 0); }

    // Stores the rate and its inverse; true when the rate is a positive finite number.
    bool storeRate(float rate) {
        sampleRate = rate;
        invSampleRate = 1.0f / rate;
        return std::isfinite(rate) && rate > 0.0f;
    }
    // Every parameter through setParameter again, as a new rate asks.
    void reapplyParameters() {
        for (int32 i = 0; i < kParameterCount; i++)
            setParameter(i, paramValue[i]);
    }

    void setKind(int32 index, int32 kind, float value);
    void flipDenormalOffset() { denormalOffset = -denormalOffset; }

    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    int32 paramKind[kParameterCount];
    float paramValue[kParameterCount];
    float denormalOffset = 1e-8f;
};
