#pragma once

// A sampler engine for the model's tests: the tree of 128 programs, the samples pool and a sampler
// that records what the tree and the pool tell it.

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/tests/StreamTestFiles.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <string>
#include <vector>

class RecordingSampler : public VstSampler {
public:
    void silenceProgram(VstSamplerPatch* node) override {
        calls.push_back("silence " + nameOf(node));
        VstSampler::silenceProgram(node);
    }
    void patchChanged(VstSamplerPatch* node, bool reload) override {
        calls.push_back(std::string("changed ") + nameOf(node) + (reload ? " reload" : ""));
        VstSampler::patchChanged(node, reload);
    }
    bool setCurrentSample(VstSample* zone) override {
        calls.push_back(zone ? "current" : "current none");
        return VstSampler::setCurrentSample(zone);
    }
    void editorBusyTick() override {
        ticks++;
        VstSampler::editorBusyTick();
    }
    static std::string nameOf(VstSamplerPatch* node) { return node ? node->getName() : "null"; }

    std::vector<std::string> calls;
    int ticks = 0;
};

class ModelTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        AFileStreamer::setPreloadBudget(0);
        engine->createEngine();
        pool = engine->getSamplesPool();
        pool->setSettlePause(0);
        program = engine->getProgram(0);
    }
    void TearDown() override {
        engine->destroyEngine();
        TempFolder::TearDown();
    }
    // A new zone at the end of the node, owned by it.
    VstSample* addZone(VstSamplerPatch* node, const char* name = "zone") {
        VstSample* zone = pool->createSample(node);
        zone->setName(name);
        zone->position = node->getZoneCount();
        node->addZone(zone);
        return zone;
    }
    std::string rampFile(int32 frames, int32 channels = 1) {
        return streamtest::writeRamp(root, {16, true, channels}, frames);
    }
    // A zone bound to a ramp file of frames and loaded.
    VstSample* loadedZone(int32 frames, int32 channels = 1) { return loadedZone(rampFile(frames, channels)); }
    // A zone bound to a sample file and loaded.
    VstSample* loadedZone(const std::string& file) {
        VstSample* zone = addZone(program);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }

    RecordingSampler sampler;
    // The sampler the fixture builds; a fixture with a sampler of its own points it there.
    VstSampler* engine = &sampler;
    VstSamplesPool* pool = nullptr;
    VstSamplerPatch* program = nullptr;
};
