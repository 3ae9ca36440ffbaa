// Members of the sample's own channel count: filter modes 6, 7, 8 and 9 (groups 8 to 11).
#include "sampler/engine/VsRenderFamily.h"

void fillRenderGroupsMulti(VstSamplerVoice::RenderRoutine* table) {
    fillRenderGroup<vsrender::kChannelsOfSample, vsrender::kKindNone>(table, 8);
    fillRenderGroup<vsrender::kChannelsOfSample, vsrender::kKindStateVariable>(table, 9);
    fillRenderGroup<vsrender::kChannelsOfSample, vsrender::kKindLadder>(table, 10);
    fillRenderGroup<vsrender::kChannelsOfSample, vsrender::kKindMultiMode>(table, 11);
}
