// One-channel members: filter modes 0 (group 0) and 1 (group 1).
#include "sampler/engine/VsRenderFamily.h"

void fillRenderGroupsMono(VstSamplerVoice::RenderRoutine* table) {
    fillRenderGroup<1, vsrender::kKindNone>(table, 0);
    fillRenderGroup<1, vsrender::kKindStateVariable>(table, 1);
}
