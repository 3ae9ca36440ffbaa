#pragma once

#include "framework/foundation/FUnknown.h"

class VstSampler;

// What the sample-information page shows of a sample.
struct SampleInfo {
    uint8 channels = 0;
    uint8 sampleSize = 0;
    float sampleRate = 0.0f;
    uint32 start = 0;
    int32 end = 0;
    int32 hasLoop = 0;
    int32 loopStart = 0;
    int32 loopEnd = 0;
    uint8 pitch = 0;
    uint8 tune = 0;
};

// A node that stands for one sample: its information and an audition of it.
class ISampleNode : public FUnknown {
public:
    virtual bool getSampleInfo(SampleInfo& info) = 0;
    // start is a fraction of the sample (0 to 1), volume 0 to 1.
    virtual bool preview(VstSampler* sampler, float start, float volume, bool loop) = 0;
    virtual void releasePreview(VstSampler* sampler) {}

    static constexpr FUID iid{0x78521FBE, 0x726B4C4A, 0xA492A51E, 0x6F09E4B6};

protected:
    ~ISampleNode() = default;
};
