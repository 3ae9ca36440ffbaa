// Two-channel members: filter modes 3 (group 4), 4 (group 5) and 5 (group 6).
#include "sampler/engine/VsRenderFamily.h"

void fillRenderGroupsStereo(VstSamplerVoice::RenderRoutine* table) {
    fillRenderGroup<2, vsrender::kKindNone>(table, 4);
    fillRenderGroup<2, vsrender::kKindStateVariable>(table, 5);
    fillRenderGroup<2, vsrender::kKindLadder>(table, 6);
}
