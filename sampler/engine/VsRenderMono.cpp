// One-channel members: filter modes 0 (group 0), 1 (group 1) and 2 (group 2).
#include "sampler/engine/VsRenderFamily.h"

void fillRenderGroupsMono(VstSamplerVoice::RenderRoutine* table) {
    fillRenderGroup<1, vsrender::kKindNone>(table, 0);
    fillRenderGroup<1, vsrender::kKindStateVariable>(table, 1);
    fillRenderGroup<1, vsrender::kKindLadder>(table, 2);
}
