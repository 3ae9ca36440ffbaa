// One-channel members: filter modes 0, 1, 2 and 11 (groups 0 to 3).
#include "sampler/engine/VsRenderFamily.h"

// Fills the table's mono layout, 0; each group number must equal layout * 4 + kind, as
// chooseRenderRoutine indexes it, so the ladder takes 2.
void fillRenderGroupsMono(VstSamplerVoice::RenderRoutine* table) {
    fillRenderGroup<1, vsrender::kKindNone>(table, 0);
    fillRenderGroup<1, vsrender::kKindStateVariable>(table, 1);
    fillRenderGroup<1, vsrender::kKindLadder>(table, 2);
    fillRenderGroup<1, vsrender::kKindMultiMode>(table, 3);
}
