#include "sampler/plugin/VstSampler.h"

#include "sampler/dsp/VsVoiceGroupPool.h"
#include "sampler/files/ProcessTimer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <cstdio>

VstSampler::VstSampler() = default;

VstSampler::~VstSampler() {
    releaseEngine();
    delete processTimer;
}

void VstSampler::setSampleRate(double rate) {
    sampleRate = rate;
    if (processTimer) processTimer->sampleRate = rate;
}

double VstSampler::takePerformancePeak() {
    if (!processTimer) return 0.0;
    const double peak = processTimer->peakLoad;
    processTimer->peakLoad = 0.0;
    return peak;
}

void VstSampler::setProcessTimer(ProcessTimer* timer) {
    if (timer == processTimer) return;
    delete processTimer;
    processTimer = timer;
    if (processTimer) processTimer->sampleRate = sampleRate;
}

void VstSampler::createEngine() {
    if (root) return;
    voiceGroupPool = new VsVoiceGroupPool;
    root = new VstSamplerPatch(this, nullptr, "ROOT PATCH");
    pool = new VstSamplesPool(root, this);
    pool->setSampleRate(sampleRate);
    pool->setBlockSize(blockSize);
    for (int32 i = 0; i < kProgramCount; i++) {
        VstSamplerPatch* program = root->addFolder();
        if (!program) break;
        program->setRoot(root);
        char name[32];
        std::snprintf(name, sizeof name, "Program %d", int(i + 1));
        program->setName(name);
    }
    scratchSample = pool->createSample(nullptr);
    clipboard = new VstSamplerClipboard(this);
}

void VstSampler::releaseEngine() {
    currentSample = nullptr;
    // Zones before the pool that made them.
    delete clipboard;
    clipboard = nullptr;
    if (root) root->release();
    root = nullptr;
    if (pool && scratchSample) pool->releaseSample(scratchSample);
    scratchSample = nullptr;
    if (pool) pool->release();
    pool = nullptr;
    if (voiceGroupPool) voiceGroupPool->release();
    voiceGroupPool = nullptr;
}

VstSamplerPatch* VstSampler::getProgram(int32 index) const {
    return root ? root->getChild(index) : nullptr;
}

int32 VstSampler::getOutputCount(int32 channelsPerOutput) const {
    switch (channelsPerOutput) {
    case 0:
        return monoOutputs + 2 * stereoOutputs + 6 * surroundOutputs;
    case 1:
        return monoOutputs;
    case 2:
        return stereoOutputs;
    case 6:
        return surroundOutputs;
    default:
        return 0;
    }
}

void VstSampler::setOutputCounts(int32 mono, int32 stereo, int32 surround) {
    monoOutputs = mono;
    stereoOutputs = stereo;
    surroundOutputs = surround;
}

bool VstSampler::selectSample(VstSample* zone, bool select, bool notify) {
    if (!zone || zone->isSelected() == select) return false;
    zone->setSelected(select);
    return true;
}

void VstSampler::setCurrentSample(VstSample* zone) {
    currentSample = zone;
}

void VstSampler::silenceProgram(VstSamplerPatch* node) {}

void VstSampler::patchChanged(VstSamplerPatch* node, bool reload) {}

void VstSampler::setPatchName(VstSamplerPatch* node, const char* name) {
    if (node) node->setName(name);
}

void VstSampler::setSampleName(VstSample* zone, const char* name) {
    if (zone) zone->setName(name);
}

void VstSampler::editorBusyTick() {
    if (editor) editor->updateStatus();
}
