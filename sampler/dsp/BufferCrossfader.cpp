/*
 * Mixes neighbouring buffers into a continuous output, fading from one to the next in gain steps
 * that each last one pass over the segment, and turning back at the ends of the list. Buffers
 * accepted by addBuffer belong to this object until the destructor frees them; process yields
 * nothing until there are two.
 */
#include "sampler/dsp/BufferCrossfader.h"

#include "sampler/dsp/CountedMemory.h"

#include <algorithm>

BufferCrossfader::BufferCrossfader() = default;

BufferCrossfader::~BufferCrossfader() {
    for (int32 i = 0; i < bufferCount; ++i)
        freeSampleBuffer(slots[i]);
}

bool BufferCrossfader::addBuffer(float* buffer, int32 segmentFrames, int32 steps) {
    if (bufferCount >= kMaxBuffers || !buffer || segmentFrames < 1 || steps < 1) return false;
    // Every buffer is read for the same segment length.
    if (bufferCount > 0 && segmentFrames != framesPerSegment) return false;
    framesPerSegment = segmentFrames;
    stepsPerFade = steps;
    stepCount = 0;
    slots[bufferCount++] = buffer;
    if (bufferCount >= 2) restart(0, 0);
    return true;
}

void BufferCrossfader::restart(int32 index, int32 step) {
    currentIndex = index;
    stepCount = step;
    backwards = false;
    rewind();
    remaining = framesPerSegment;
    stepB = 1.0f / float(stepsPerFade);
    stepA = -stepB;
    gainB = float(step) / float(stepsPerFade);
    gainA = 1.0f - gainB;
}

bool BufferCrossfader::start(int32 index, int32 step) {
    if (bufferCount < 2) return false;
    // A restart fades forward, which the last buffer cannot do, so its index falls back to 0. With
    // 8 steps, a step of 7 or more becomes 6; a fade of one step gives -1 here, which the max
    // below lifts to 0.
    if (index >= bufferCount - 1 || index < 0) index = 0;
    if (step >= stepsPerFade - 1) step = stepsPerFade - 2;
    restart(index, std::max(step, 0));
    return true;
}

void BufferCrossfader::rewind() {
    curA = slots[currentIndex];
    curB = slots[getTargetIndex()];
}

bool BufferCrossfader::process(float* out, int32 frames) {
    if (bufferCount < 2 || !out) return false;
    while (frames > 0) {
        int32 n = std::min(frames, remaining);
        for (int32 i = 0; i < n; ++i)
            out[i] = curA[i] * gainA + curB[i] * gainB;
        curA += n;
        curB += n;
        out += n;
        frames -= n;
        remaining -= n;
        if (remaining > 0) continue;

        // The segment is over: once more with the gains one step further.
        rewind();
        gainA += stepA;
        gainB += stepB;
        remaining = framesPerSegment;
        // With 4 steps the target's gain is 0, 0.25, 0.5 and 0.75 over four segments, then it
        // plays alone; setting the gains to exactly 1 and 0 drops the rounding error of the
        // additions.
        if (++stepCount < stepsPerFade) continue;

        // The fade is over: the buffer faded to plays alone and fades on to its neighbour,
        // turning at either end of the list.
        stepCount = 0;
        currentIndex = getTargetIndex();
        if (backwards && currentIndex == 0)
            backwards = false;
        else if (!backwards && currentIndex == bufferCount - 1)
            backwards = true;
        gainA = 1.0f;
        gainB = 0.0f;
        rewind();
    }
    return true;
}
