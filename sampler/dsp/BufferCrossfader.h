#pragma once

#include "framework/foundation/FTypes.h"

// Plays a list of equally long buffers as a chain of linear crossfades that runs up the list and
// back down again: each fade repeats a segment of the two buffers stepsPerFade times, moving the
// gains one step per repeat, then the buffer faded to becomes the one faded from. Processing
// allocates nothing and takes no lock.
class BufferCrossfader {
public:
    static constexpr int32 kSlotCount = 256;
    static constexpr int32 kMaxBuffers = kSlotCount - 1;

    BufferCrossfader();
    BufferCrossfader(const BufferCrossfader&) = delete;
    BufferCrossfader& operator=(const BufferCrossfader&) = delete;
    ~BufferCrossfader();

    // Takes over a buffer from allocSampleBuffer holding at least framesPerSegment frames. From
    // the second buffer on, playing restarts with a fade from buffer 0 to buffer 1. False, with
    // the buffer left to the caller, when 255 are held already, the buffer is null, a number is
    // below 1, or the segment length differs from that of the buffers held.
    bool addBuffer(float* buffer, int32 framesPerSegment, int32 stepsPerFade);
    // Plays upwards from a fade of buffer index to index + 1, stepped step times; an index past the
    // last fade plays from 0, a step past the last but one is the last but one. False without two
    // buffers.
    bool start(int32 index, int32 step);
    // Replaces frames samples of out. False, leaving out untouched, without two buffers.
    bool process(float* out, int32 frames);

    int32 getBufferCount() const { return bufferCount; }
    int32 getCurrentIndex() const { return currentIndex; }
    // The buffer faded to: the next one up, or down while running backwards.
    int32 getTargetIndex() const { return backwards ? currentIndex - 1 : currentIndex + 1; }
    int32 getStepCount() const { return stepCount; }
    int32 getRemaining() const { return remaining; }
    bool isBackwards() const { return backwards; }
    float getGainA() const { return gainA; }
    float getGainB() const { return gainB; }

private:
    // Both read positions back to the starts of the two buffers of the current fade.
    void rewind();
    void restart(int32 index, int32 step);

    float gainA = 0;
    float gainB = 0;
    float stepA = 0;
    float stepB = 0;
    float* slots[kSlotCount] = {};
    const float* curA = nullptr;
    const float* curB = nullptr;
    int32 bufferCount = 0;
    int32 framesPerSegment = 0;
    int32 stepsPerFade = 0;
    int32 currentIndex = 0;
    int32 remaining = 0;
    int32 stepCount = 0;
    bool backwards = false;
};
