#pragma once

#include "sampler/engine/VsEffect.h"

class FX;

// A built-in effect as a chain effect: only its named parameters show, renumbered densely, and it
// hears of every rate and tempo change.
class FXWrapper : public VsEffect {
public:
    static constexpr int32 kPositionCount = 12;

    // Owns fx.
    explicit FXWrapper(FX* fx);

    int32 getNumParameters() override { return paramCount; }
    // Indexes outside 0..getNumParameters()-1 read 0, set nothing and leave texts untouched.
    float getParameter(int32 index) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;
    void setSampleRateAndBlockSize(float rate, int32 size) override;
    void process(float** channels, int32 frames, double tempo, double ppqPosition) override;

    FX* fx;
    int32 paramCount = 0;
    int8 paramMap[kPositionCount] = {};
    double tempo = 120.0;
    // Kept for effects that report a processing state; the built-in effects take none.
    bool processState = false;

protected:
    ~FXWrapper() override;

private:
    bool isParameter(int32 index) const { return index >= 0 && index < paramCount; }
    void sendTempo();
};

// The registry's factory of built-in effects: the effect of the entry's built-in index, wrapped;
// null when none is made.
VsEffect* createFXWrapper(const char* name);
