#pragma once

// A fixture of the editor's views: the VST-style layer's shown windows over an engine with
// programs and zones, and a recorder of what the views tell the editor.

#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include <memory>
#include <string>
#include <vector>

// What a view tells the editor, in order.
class RecordingEditor : public IVsEditor {
public:
    void samplerChanged(int32 what) override { calls.push_back("changed " + std::to_string(what)); }
    bool setBusy(bool on) override {
        busy = on;
        return true;
    }
    bool isBusy() override { return busy; }

    std::vector<std::string> calls;
    bool busy = false;
};

class ViewFixture : public VstGuiFixture {
protected:
    void SetUp() override {
        VstGuiFixture::SetUp();
        AFileStreamer::setPreloadBudget(0);
        engine = std::make_unique<VstSampler>();
        engine->createEngine();
        engine->getSamplesPool()->setSettlePause(0);
        program = engine->getProgram(0);
        engine->setCurrentProgram(program);
    }
    void TearDown() override {
        engine->destroyEngine();
        engine.reset();
        VstGuiFixture::TearDown();
    }

    // A zone at the end of the folder over the keys and velocities.
    VstSample* addZone(VstSamplerPatch* folder, int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity,
                       const char* name = "") {
        VstSample* zone = engine->getSamplesPool()->createSample(folder);
        zone->setName(name);
        zone->position = folder->getZoneCount();
        folder->addZone(zone);
        zone->keyLow = lowKey;
        zone->keyHigh = highKey;
        zone->velocityLow = lowVelocity;
        zone->velocityHigh = highVelocity;
        zone->rootKey = lowKey;
        return zone;
    }

    std::unique_ptr<VstSampler> engine;
    VstSamplerPatch* program = nullptr;
};
