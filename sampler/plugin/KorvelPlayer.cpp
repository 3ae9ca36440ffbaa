#include "sampler/plugin/KorvelPlayer.h"

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "platform/PlatFolders.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSamplerID.h"

#include <cstring>
#include <string>

namespace {

bool descriptionLoaded = false;
std::string applicationName = "KorvelPlayer";
std::string manualFileName = "KorvelPlayer_Manual.pdf";
std::string skinSymbol;

// The VST 2 effect-name buffer, terminator included.
constexpr size_t kEffectNameSize = 32;

// An Audio Unit's outputs.
constexpr int32 kMostStereoOutputs = 8;
constexpr int32 kMostOutputChannels = 16;

} // namespace

bool KorvelPlayer::isDescriptionLoaded() {
    return descriptionLoaded;
}

void KorvelPlayer::setDescriptionLoaded(bool loaded) {
    descriptionLoaded = loaded;
}

const char* KorvelPlayer::getApplicationName() {
    return applicationName.c_str();
}

const char* KorvelPlayer::getManualFileName() {
    return manualFileName.c_str();
}

const char* KorvelPlayer::getSkinSymbol() {
    return skinSymbol.c_str();
}

bool loadPlayerEdition(const char* contentsFolder) {
    // The skin package is a resource file opened as a file system, its entries possibly packed.
    PZlibEngine::registerComponent();
    FResourceArchive::registerFileType();
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    std::string skin = contentsFolder ? contentsFolder : "";
    if (!skin.empty() && skin.back() != '/') skin += '/';
    skin += "Resources/skin.mrf";
    FNPath path(skin.c_str(), FPath::kFile);
    if (!contentsFolder || !contentsFolder[0] || !info.loadFromSkin(&path, nullptr)) {
        descriptionLoaded = false;
        skinSymbol = "retail";
        return false;
    }
    descriptionLoaded = true;
    VstSamplerID::setUniqueID(info.uniqueID);
    applicationName = info.effectAppName.str();
    skinSymbol = info.skinDefine.str();
    if (info.helpFileName.str()[0]) manualFileName = info.helpFileName.str();
    return true;
}

bool initPlayerEdition() {
    static bool started = false;
    if (started) return true;
    started = true;
    return loadPlayerEdition(plat::getBaseFolder(plat::kContentsFolder).c_str());
}

KorvelPlayer::KorvelPlayer(PlugInHostContext host) : Korvel(host, 1, 0) {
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
    // An Audio Unit takes the description's counts at once, within the 16 channels its formats allow.
    if (isAudioUnit()) {
        int32 mono = info.numMonoOutputs >= 0 ? info.numMonoOutputs : getOutputCount(1);
        const int32 stereo = info.numStereoOutputs >= 0 && info.numStereoOutputs <= kMostStereoOutputs
                                 ? info.numStereoOutputs
                                 : getOutputCount(2);
        if (2 * stereo + mono > kMostOutputChannels) mono = kMostOutputChannels - 2 * stereo;
        // Declares 2 x stereo + mono outputs.
        setOutputCounts(mono, stereo, 0);
    }
    setTuningReference(float(info.masterTuneCenterHz));
}

void KorvelPlayer::createEngine() {
    Korvel::createEngine();
    // Sequenced program changes play, as in the other editions, unless the "General" setting
    // "Ignore Midi Program Change" turns them off.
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
