// The instrument's shared object: the entry point makes a player plug-in object.

#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VstPluginMain.h"

namespace {

AudioEffect* createPlayer(audioMasterCallback audioMaster) {
    return new KorvelPlayer(audioMaster);
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(createPlayer), true);

} // namespace
