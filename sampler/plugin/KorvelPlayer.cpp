#include "sampler/plugin/KorvelPlayer.h"

#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSamplerID.h"

#include <cstring>

namespace {

bool descriptionLoaded = false;

// The VST 2 effect-name buffer, terminator included.
constexpr size_t kEffectNameSize = 32;

} // namespace

bool KorvelPlayer::isDescriptionLoaded() {
    return descriptionLoaded;
}

void KorvelPlayer::setDescriptionLoaded(bool loaded) {
    descriptionLoaded = loaded;
}

KorvelPlayer::KorvelPlayer(audioMasterCallback audioMaster) : Korvel(audioMaster, 1, 0) {
    const VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    setUniqueID(VstSamplerID::getUniqueID());
    initSettings();
    // The description's counts only seed settings that are missing; open takes them from there.
    const struct {
        const char* key;
        int32 count;
    } counts[] = {{"numMonoOutputs", info.numMonoOutputs},
                  {"numStereoOutputs", info.numStereoOutputs},
                  {"num51Outputs", info.num51Outputs}};
    for (const auto& entry : counts) {
        int32 stored = 0;
        if (getSettings() && !getSettings()->getInt(entry.key, &stored) && entry.count >= 0)
            getSettings()->setInt(entry.key, entry.count);
    }
    setTuningReference(float(info.masterTuneCenterHz));
}

void KorvelPlayer::createEngine() {
    Korvel::createEngine();
    if (getVoices()) getVoices()->ignoreProgramChange = true;
    receiveMidiController = VSTPluginInfo::getGlobal().receiveMidiCC > 0;
}

bool KorvelPlayer::getEffectName(char* name) {
    if (!descriptionLoaded || !name) return Korvel::getEffectName(name);
    const char* text = VSTPluginInfo::getGlobal().effectName.str();
    const size_t length = text ? strnlen(text, kEffectNameSize - 1) : 0;
    if (length) std::memcpy(name, text, length);
    name[length] = 0;
    return true;
}
