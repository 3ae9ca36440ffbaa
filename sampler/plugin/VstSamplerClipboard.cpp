#include "sampler/plugin/VstSamplerClipboard.h"

#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

VstSamplerClipboard::VstSamplerClipboard(VstSampler* owner) : sampler(owner) {}

VstSamplerClipboard::~VstSamplerClipboard() {
    if (undoProgram) undoProgram->release();
}

void VstSamplerClipboard::storeUndo(VstSamplerPatch* node) {
    VstSamplerPatch* root = sampler ? sampler->getRootPatch() : nullptr;
    if (!node || !root) return;
    VstSamplerPatch* program = node->getProgram();
    const int32 number = root->indexOfChild(program);
    if (number < 0 || number >= VstSampler::kProgramCount) return;
    if (program->getZoneCount() == 0 && program->getChildCount() == 0) return;
    if (!undoProgram) undoProgram = new VstSamplerPatch(sampler, nullptr, nullptr);
    undoProgram->copyFrom(program);
    undoProgramNumber = number;
}
