#pragma once

#include "framework/foundation/FTypes.h"

// Measures how much of a block's real time the processing of a block takes: the load of the
// last block, its peak and the mean processing time.
struct ProcessTimer {
    double startTime = 0; // nanoseconds
    double lastTime = 0;  // nanoseconds
    double totalTime = 0; // nanoseconds over all measurements
    double peakLoad = 0;
    int32 count = 0;
    int32 blockSize = 1024;
    double sampleRate = 44100.0;

    // Back to the initial values.
    void init();
    void start(int32 frames);
    // Adds the time since start to the total and counts one measurement.
    void stop();
    // The fraction of the block's real time used since start, also kept as peak when larger; 0
    // (peak unchanged) after a second or more, or without a block size.
    double load();
    // The mean processing time in nanoseconds and the count; 0 without measurements.
    double average(int32* countOut) const;
};
