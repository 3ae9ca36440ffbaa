#include "sampler/files/ProcessTimer.h"

#include "sampler/files/SamplerHelpers.h"

void ProcessTimer::init() {
    *this = ProcessTimer();
}

void ProcessTimer::start(int32 frames) {
    startTime = getUpTimeNanoseconds();
    blockSize = frames;
}

void ProcessTimer::stop() {
    lastTime = getUpTimeNanoseconds();
    totalTime += lastTime - startTime;
    ++count;
}

double ProcessTimer::load() {
    lastTime = getUpTimeNanoseconds();
    const double elapsed = lastTime - startTime;
    if (elapsed >= 1e9 || blockSize <= 0) return 0;
    const double used = elapsed * 1e-9 * sampleRate / double(blockSize);
    if (used > peakLoad) peakLoad = used;
    return used;
}

double ProcessTimer::average(int32* countOut) const {
    if (countOut) *countOut = count;
    return count > 0 ? totalTime / double(count) : 0;
}
