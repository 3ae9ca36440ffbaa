// The instrument's shared object: the entry point makes a player plug-in object with its editor.

#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/plugin/VstPluginMain.h"

namespace {

AudioEffect* createPlayer(audioMasterCallback audioMaster) {
    return new VstSamplerEdit(audioMaster);
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(createPlayer), true);

} // namespace
