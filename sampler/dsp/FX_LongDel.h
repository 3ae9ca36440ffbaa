#pragma once

#include "sampler/dsp/FX_Delay.h"

// "Long Delay": the delay on a line of 4.01 s.
class FX_LongDel : public FX_Delay {
public:
    static constexpr float kLongMaxTime = 4.01f;

    FX_LongDel();
    ~FX_LongDel() override;

    void setSampleRate(float rate) override;
};
