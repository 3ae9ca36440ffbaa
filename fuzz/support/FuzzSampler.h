#pragma once

#include "sampler/plugin/VstSampler.h"

// One sampler with its engine built, kept for every input of a target.
inline VstSampler& fuzzSampler() {
    static VstSampler* sampler = [] {
        auto* s = new VstSampler;
        s->createEngine();
        return s;
    }();
    return *sampler;
}
