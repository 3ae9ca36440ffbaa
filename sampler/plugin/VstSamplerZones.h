#pragma once

#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"

// Every zone a patch edit reaches: the folders' zones first (recursively), then the patch's own;
// with selectedOnly only the selected zones and the current one.
template <class F> void forEditedZones(VstSamplerPatch* patch, const VstSample* current, bool selectedOnly, F&& f) {
    if (!patch) return;
    for (int32 c = 0; c < patch->getChildCount(); c++)
        forEditedZones(patch->getChild(c), current, selectedOnly, f);
    for (int32 i = 0; i < patch->getZoneCount(); i++) {
        VstSample* zone = patch->getZone(i);
        if (!selectedOnly || zone->isSelected() || zone == current) f(zone);
    }
}
