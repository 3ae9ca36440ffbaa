#include "sampler/plugin/VstSampler.h"

#include "sampler/dsp/LfoTables.h"
#include "sampler/dsp/VsVoiceGroupPool.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/ProcessTimer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <algorithm>
#include <cstdio>

VstSampler::VstSampler(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kProgramCount, 0) {
    for (int32 p = 0; p < kPartCount; p++) {
        partProgram[p] = p;
        partVolume[p] = 1.0f;
        partPan[p] = 0.5f;
        partOutput[p] = -1;
    }
    for (int32& entry : controllerMap)
        entry = -1;
    setNumOutputs(getOutputCount(0));
}

VstSampler::~VstSampler() {
    releaseEngine();
    delete processTimer;
}

void VstSampler::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    if (processTimer) processTimer->sampleRate = sampleRate;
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
    buildLfoTables();
    registerBuiltInEffects();
    globalSendEffects = new VsEffectSlots(4, 0);
    for (int32 s = 0; s < globalSendEffects->getSlotCount(); s++)
        globalSendEffects->setSlotOutput(s, 0);
    globalSendEffects->setSampleRateAndBlockSize(sampleRate, blockSize);
    voices = new VstSamplerVoices(this, kEngineVoiceCount);
}

void VstSampler::releaseEngine() {
    // The voices hold zone references and readers of the zones' streams.
    delete voices;
    voices = nullptr;
    delete globalSendEffects;
    globalSendEffects = nullptr;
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
    setNumOutputs(getOutputCount(0));
}

void VstSampler::setEffectsSampleRate(double rate) {
    const float r = float(rate > 0.0 ? rate : sampleRate);
    for (int32 i = 0; i < kProgramCount; i++) {
        VstSamplerPatch* program = getProgram(i);
        if (!program) continue;
        if (VsEffectSlots* chain = program->getProgramEffects(false, true))
            chain->setSampleRateAndBlockSize(r, blockSize);
        if (VsEffectSlots* chain = program->getInsertEffects(false)) chain->setSampleRateAndBlockSize(r, blockSize);
    }
    if (globalSendEffects) globalSendEffects->setSampleRateAndBlockSize(r, blockSize);
}

void VstSampler::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    // The voicer writes as many channels as it was built for; a host record that lists fewer gets
    // silence rather than writes past its pointers.
    if (voices && cEffect.numOutputs >= voices->outputChannels) {
        voices->processReplacing(inputs, outputs, sampleFrames);
        return;
    }
    for (VstInt32 c = 0; outputs && c < cEffect.numOutputs && sampleFrames > 0; c++) {
        if (outputs[c]) std::fill(outputs[c], outputs[c] + sampleFrames, 0.0f);
    }
}

bool VstSampler::isOutputMono(int32 channel) const {
    return channel >= 0 && channel < kMaxOutputChannels && outputMono[channel] != 0;
}

void VstSampler::setOutputMono(int32 channel, bool mono) {
    if (channel >= 0 && channel < kMaxOutputChannels) outputMono[channel] = mono ? 1 : 0;
}

double VstSampler::getTempo(double* position) const {
    if (hasHostTime && !tempoOverride && hostTime.tempo > 0.0) {
        if (position) *position = hostTime.ppqPos;
        return hostTime.tempo;
    }
    if (position) *position = 0.0;
    return ownTempo;
}

void VstSampler::setHostTimeInfo(const VstTimeInfo* info) {
    hasHostTime = info != nullptr;
    if (info) hostTime = *info;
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
