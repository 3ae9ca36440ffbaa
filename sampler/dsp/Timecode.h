#pragma once

#include "framework/foundation/FTypes.h"

// A time of day in hours, minutes, seconds, frames and subframes (80 to a frame) at one of ten
// film and video frame rates, two of them counted drop-frame; with its arithmetic, its count of
// subframes since midnight and its conversion from sample counts.
class Timecode {
public:
    static constexpr int32 kSubframesPerFrame = 80;
    static constexpr int32 kRateCount = 10;

    explicit Timecode(int32 rateIndex = 0, double sampleRate = 44100.0);

    // A rate index outside 0..9 keeps the current rate.
    void setRate(int32 index);
    void setSampleRate(double rate);

    void set(int32 hours, int32 minutes, int32 seconds, int32 frames, int32 subframes);
    void get(int32& hours, int32& minutes, int32& seconds, int32& frames, int32& subframes) const;

    // Field by field, then carried into range; hours wrap at 24. A subtraction that reaches
    // before midnight gives zero.
    void add(const Timecode& other);
    void subtract(const Timecode& other);
    // By the whole subframes that n samples make at the sample rate.
    void addSamples(int32 n);
    void subtractSamples(int32 n);

    // Subframes since midnight in the rate's count (dropped frame numbers not counted).
    int32 toSubframes() const;
    // The inverse of toSubframes; a negative count gives zero.
    void fromSubframes(int32 n);

    static int32 framesPerSecond(int32 rateIndex);
    static bool isDropFrame(int32 rateIndex);
    // Subframes of one second, minute and hour at a rate; 0 outside 0..9.
    static int32 subframesPerSecond(int32 rateIndex);
    static int32 subframesPerMinute(int32 rateIndex);
    static int32 subframesPerHour(int32 rateIndex);

    int32 getRate() const { return rateIndex; }
    int32 getFps() const { return fps; }
    bool getDropFrame() const { return dropFrame; }
    double getSampleRate() const { return sampleRate; }
    double getSamplesPerFrame() const { return samplesPerFrame; }
    double getSamplesPerSubframe() const { return samplesPerSubframe; }
    int32 getHours() const { return hours; }
    int32 getMinutes() const { return minutes; }
    int32 getSeconds() const { return seconds; }
    int32 getFrames() const { return frames; }
    int32 getSubframes() const { return subframes; }

private:
    void updateSampleCounts();
    // Every field carried or borrowed into its range.
    void normalise(int64 h, int64 m, int64 s, int64 f, int64 sf);
    Timecode samplesAsTimecode(int32 n) const;

    double sampleRate = 44100.0;
    double samplesPerFrame = 0;
    double samplesPerSubframe = 0;
    int32 hours = 0;
    int32 minutes = 0;
    int32 seconds = 0;
    int32 frames = 0;
    int32 subframes = 0;
    int32 fps = 24;
    int32 rateIndex = 0;
    bool dropFrame = false;
};
