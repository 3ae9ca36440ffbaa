#pragma once

#include "framework/foundation/FTypes.h"

// The read position of a modulated delay line whose write position moves down one frame per sample.
// It glides to each new target delay over one update period and never moves towards older frames, so
// the delay grows by at most one frame per sample and shrinks at any speed. Positions count entries of
// the line; a frame is stride entries (1 for a mono line, 2 for a stereo one). The line keeps a copy of
// its first frame behind its end, so that interpolation may read one frame past the last.
struct FXWanderingReader {
    int32 position = 0;
    float fraction = 0.0f;
    float step = 0.0f;

    void reset(int32 start) {
        position = start;
        fraction = 0.0f;
        step = 0.0f;
    }

    // Frames from the write position down to the reader, plus the fraction.
    float delay(int32 writePosition, int32 ringLength, int32 stride) const {
        int32 distance = position - writePosition;
        if (distance < 0) distance += ringLength;
        return float(distance / stride) + fraction;
    }

    // Sets the step that reaches target frames of delay after period samples. The target is limited
    // to lowest..highest (a target that is not a number reads as lowest) so that no parameter value
    // sends the reader round the line or keeps it stepping forever.
    void aim(float target, float lowest, float highest, int32 writePosition, int32 ringLength, int32 stride,
             float period) {
        if (!(target >= lowest)) target = lowest;
        if (target > highest) target = highest;
        step = (target - delay(writePosition, ringLength, stride)) / period - 1.0f;
        if (step > 0.0f) step = 0.0f;
    }

    void advance(int32 ringLength, int32 stride) {
        fraction += step;
        while (fraction < 0.0f) {
            fraction += 1.0f;
            position -= stride;
            if (position < 0) position += ringLength;
        }
    }
};
