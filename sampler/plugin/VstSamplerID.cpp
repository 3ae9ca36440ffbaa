/*
 * Decides which four-character IDs the sampler accepts: the module-wide unique ID as its own, and
 * two fixed ones as compatible.
 */
#include "sampler/plugin/VstSamplerID.h"

#include "platform/PlatVst2.h"
#include "sampler/plugin/VstSampler.h"

namespace {
constexpr int32 kCompatibleIDs[] = {plat::vstFourCC("Korv"), plat::vstFourCC("QD72")};
} // namespace

int32 VstSamplerID::uniqueID = plat::vstFourCC("VsS0");

bool VstSamplerID::isCompatibleID(int32 id) const {
    for (int32 compatible : kCompatibleIDs) {
        if (id == compatible) return true;
    }
    return false;
}

bool KorvelSamplerID::isCompatibleID(int32 id) const {
    return id == plat::vstFourCC("QD72") || VstSamplerID::isCompatibleID(id);
}

bool VstSampler::isPluginID(int32 id) const {
    // A temporary object is enough, as the unique ID is static and a change through setUniqueID is
    // seen here.
    return VstSamplerID().isPluginID(id);
}

bool VstSampler::isCompatibleID(int32 id) const {
    // Uses the base class's rules, not those of the player edition.
    return VstSamplerID().isCompatibleID(id);
}
