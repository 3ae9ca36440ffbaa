#pragma once

#include "sampler/engine/VsEffect.h"

class AudioEffectX;

// An effect with the VST 2 plug-in interface as a chain effect, every operation forwarded.
class VstFxWrapper : public VsEffect {
public:
    static constexpr int32 kLabelSize = 32;

    // Owns plugIn.
    explicit VstFxWrapper(AudioEffectX* plugIn);

    int32 getNumParameters() override;
    float getParameter(int32 index) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    // The plug-in's display text followed by its label.
    void getParameterDisplay(int32 index, char* text) override;
    bool string2parameter(int32 index, char* text) override;
    void setSampleRateAndBlockSize(float rate, int32 size) override;
    void process(float** channels, int32 frames, double tempo, double ppqPosition) override;
    // Stereo records of the two arrangement types (one channel for a mono type).
    bool setSpeakerArrangement(int32 input, int32 output) override;

    AudioEffectX* plugIn;

protected:
    ~VstFxWrapper() override;
};
