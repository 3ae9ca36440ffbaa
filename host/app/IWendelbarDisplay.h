#pragma once

#include "framework/foundation/FTypes.h"

class CmContainer;

// A level display the audio engine feeds: the plug-in's output names once, its output buffers
// once per block (on the processing thread). Handed over as a plain pointer.
class IWendelbarDisplay {
public:
    // The names are CmString objects, one per plug-in output.
    virtual void setChannels(CmContainer& names) = 0;
    // Processing thread: allocates nothing, takes no lock.
    virtual void setLevels(double systemTime, float** buffers, int32 frames, int32 channels) = 0;
    virtual void setBlockDuration(double seconds) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Main thread: moves the shown levels toward the latest peaks.
    virtual void refresh() = 0;

protected:
    ~IWendelbarDisplay() = default;
};
