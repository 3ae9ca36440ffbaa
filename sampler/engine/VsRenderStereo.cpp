// Two-channel members: filter modes 3, 4, 5 and 10 (groups 4 to 7).
#include "sampler/engine/VsRenderFamily.h"

void fillRenderGroupsStereo(VstSamplerVoice::RenderRoutine* table) {
    // Channel count and filter kind are template arguments, fixed at compile time; the last
    // argument picks the group within the table.
    fillRenderGroup<2, vsrender::kKindNone>(table, 4);
    fillRenderGroup<2, vsrender::kKindStateVariable>(table, 5);
    fillRenderGroup<2, vsrender::kKindLadder>(table, 6);
    fillRenderGroup<2, vsrender::kKindMultiMode>(table, 7);
}
