/*
 * Works out where an import lands and words the drag tooltip. The target falls back step by step
 * from the one set by the caller to the current program's selection.
 */
#include "sampler/editor/browser/ImportOptions.h"

#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

namespace {

struct ModeName {
    int32 mode;
    const char* name;
};

constexpr ModeName kModeNames[] = {
    {ImportOptions::kMapChromatic, "Map chromatic"},     {ImportOptions::kMapWhiteKeys, "Map on white keys"},
    {ImportOptions::kMapBlackKeys, "Map on black keys"}, {ImportOptions::kMapOverlapping, "Map overlapping"},
    {ImportOptions::kMapVelocity, "Map velocity"},
};

} // namespace

ImportOptions::ImportOptions(VstSampler* owner) : sampler(owner) {
    // Replaces the header's -1 with a one-key range, so describe() has a key to name before a
    // caller sets one.
    lowKey = highKey = 36;
}

VstSamplerPatch* ImportOptions::resolveTarget() const {
    if (targetPatch) return targetPatch;
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    // With neither the program nor a folder in it selected, the program itself is the target; null
    // comes back only without a current program.
    if (!program || program->isSelected()) return program;
    VstSamplerPatch* folder = program->findSelectedFolder();
    return folder ? folder : program;
}

const char* ImportOptions::getMappingModeName(int32 mode) {
    for (const ModeName& row : kModeNames)
        if (row.mode == mode) return row.name;
    return "";
}

void ImportOptions::describe(FTypes::String& out) const {
    char note[kNoteNameSize];
    getNoteName(lowKey, note);
    out.format("Key: %s (%d)\n%s", note, int(lowKey), getMappingModeName(mappingMode));
    // With kMapChromatic and 3 keys the second line reads "Map chromatic, 3 keys per sample"; a
    // single key adds nothing.
    if (keysPerSample >= 2) {
        FTypes::String more;
        more.format(", %d keys per sample", int(keysPerSample));
        out.append(more);
    }
}
