#pragma once

#include "framework/foundation/FTypes.h"

class VstSample;
class VstSamplerPatch;

// Walks every zone below a node in post-order: each child's zones (its own children's first),
// then the node's own. The walk keeps its place in scratch fields of the nodes, so only one walk
// at a time may run over a tree; a new iterator restarts it.
class VstSampleIterator {
public:
    explicit VstSampleIterator(VstSamplerPatch* root);

    // The next zone, null at the end.
    VstSample* next();
    int32 getCurrentPosition() const;
    int32 getCurrentZoneIndex() const;

private:
    static void prepare(VstSamplerPatch* node);
    VstSample* takeZone(VstSamplerPatch* node);

    VstSamplerPatch* root;
    VstSamplerPatch* current;
    VstSamplerPatch* parent = nullptr;
};
