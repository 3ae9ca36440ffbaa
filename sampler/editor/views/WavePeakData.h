#pragma once

#include "framework/foundation/FTypes.h"

#include <vector>

class AudioFile;
class CDrawContext;
class CRect;
class VstPath;

// A reduced picture of one channel of a sample file (one pair of peak bytes per block of
// frames) drawn as a waveform strip: the sound page keeps one for the current zone's sample and
// its envelope editor draws it behind the curves.
struct WavePeakData {
    // At most this many points; a longer file is drawn at a coarser resolution.
    static constexpr int32 kMaxPoints = 16383;

    void clear();
    // The file is open for reading.
    bool load(AudioFile* file, int32 channel, int32 framesPerPoint);
    // False, and the picture as it was, when the file does not open.
    bool loadFile(const VstPath* path, int32 channel, int32 framesPerPoint);
    // pixelOffset: the strip's columns left of the rectangle. Nothing while no picture is loaded.
    void draw(CDrawContext* context, const CRect& rect, int32 pixelOffset, double framesPerPixel) const;

    // The mean of the bytes a pixel covers, as 0..1.
    static double average(const std::vector<uint8>& peaks, int32 point, double pointsPerPixel);

    std::vector<uint8> upperPeaks;
    std::vector<uint8> lowerPeaks;
    int32 pointCount = 0;
    int32 framesPerPoint = 16;
    float sampleRate = 44100.0f;
    bool valid = false;
};
