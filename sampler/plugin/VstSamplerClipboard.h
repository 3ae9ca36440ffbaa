#pragma once

#include "framework/foundation/FTypes.h"

class VstSampler;
class VstSamplerPatch;

// The sampler's clipboard of program edits: an undo copy of the program an edit is about to
// change, with that program's number.
class VstSamplerClipboard {
public:
    explicit VstSamplerClipboard(VstSampler* sampler);
    ~VstSamplerClipboard();
    VstSamplerClipboard(const VstSamplerClipboard&) = delete;
    VstSamplerClipboard& operator=(const VstSamplerClipboard&) = delete;

    // Copies the program holding node into the undo program; nothing for an empty program or a
    // node outside the sampler's programs.
    void storeUndo(VstSamplerPatch* node);
    VstSamplerPatch* getUndoProgram() const { return undoProgram; }
    // -1 until an undo copy is stored.
    int32 getUndoProgramNumber() const { return undoProgramNumber; }

private:
    VstSampler* sampler;
    VstSamplerPatch* undoProgram = nullptr;
    int32 undoProgramNumber = -1;
};
