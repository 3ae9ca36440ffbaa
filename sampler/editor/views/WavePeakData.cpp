/*
 * Reduces one channel of a sample file to pairs of peak bytes and paints them as vertical lines
 * around a centre axis. Loading fixes the number of frames behind each point and fills both
 * arrays; drawing uses that same number to turn a pixel column into a point and averages the
 * points the column covers. Nothing is drawn until a load has succeeded.
 */
#include "sampler/editor/views/WavePeakData.h"

#include "framework/ui/drawing/ULineBatch.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/files/AudioFile.h"

#include <algorithm>

void WavePeakData::clear() {
    upperPeaks.clear();
    upperPeaks.shrink_to_fit();
    lowerPeaks.clear();
    lowerPeaks.shrink_to_fit();
    pointCount = 0;
    valid = false;
}

// A null file leaves the old picture alone; after that it is overwritten, and a failure leaves it
// invalid. A file shorter than one block gives no points and returns false.
bool WavePeakData::load(AudioFile* file, int32 channel, int32 frames) {
    if (!file) return false;
    framesPerPoint = std::max(frames, 1);
    sampleRate = file->getSampleRate();
    const int64 total = file->getFrameCount();
    int64 points = total / framesPerPoint;
    if (points > kMaxPoints) {
        points = kMaxPoints;
        // Widens the block so that the capped points still span nearly the whole file: 1,000,000
        // frames at 16 would need 62,500 points, so 16,383 points of 61 frames are used.
        framesPerPoint = int32(std::min<int64>(total / kMaxPoints, INT32_MAX));
    }
    pointCount = int32(points);
    upperPeaks.assign(size_t(pointCount), 0);
    lowerPeaks.assign(size_t(pointCount), 0);
    // Positive excursions above the centre line, negative ones below.
    valid = pointCount > 0 && file->buildPeaks(upperPeaks.data(), lowerPeaks.data(), pointCount, int16(channel));
    return valid;
}

bool WavePeakData::loadFile(const VstPath* path, int32 channel, int32 frames) {
    if (!path) return false;
    AudioFile file(path);
    if (!file.open(1)) return false;
    const bool loaded = load(&file, channel, frames);
    file.close();
    return loaded;
}

double WavePeakData::average(const std::vector<uint8>& peaks, int32 point, double pointsPerPixel) {
    const int32 count = int32(peaks.size());
    if (point < 0 || point >= count) return 0.0;
    const int32 n = int32(pointsPerPixel + 0.5);
    if (n <= 1) return peaks[size_t(point)] / 255.0;
    double sum = 0.0;
    for (int32 i = point; i < point + n && i < count; i++)
        sum += peaks[size_t(i)] / 255.0;
    // Divides by n even where the array ends early, so missing points count as zero: with n = 4
    // and one last byte of 255 the result is 0.25.
    return sum / n;
}

void WavePeakData::draw(CDrawContext* context, const CRect& rect, int32 pixelOffset, double framesPerPixel) const {
    if (!valid || !context) return;
    const double pointsPerPixel = framesPerPixel / framesPerPoint;
    const int32 half = rect.getHeight() / 2;
    const int32 centre = rect.top + half;
    context->setLineStyle(1);
    const UPoint axis[2] = {UPoint(rect.left, centre), UPoint(rect.right, centre)};
    context->polyLine(axis, 2);
    context->setLineStyle(0);
    if (!context->getPort()) return;
    ULineBatch lines(context->getPort(), 512);
    for (int32 x = rect.left; x < rect.right; x++) {
        // With 64 frames to a pixel and 16 to a point, column 10 starts at point 40 and averages
        // points 40 to 43.
        const int32 point = int32(double(x - rect.left + pixelOffset) * pointsPerPixel + 0.5);
        if (point >= pointCount) break;
        const double above = average(upperPeaks, point, pointsPerPixel);
        const double below = average(lowerPeaks, point, pointsPerPixel);
        lines.addLine(x, centre - int32(half * above), x, centre + int32(half * below));
    }
    lines.flush();
}
