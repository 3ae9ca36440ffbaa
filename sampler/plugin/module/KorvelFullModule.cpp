// The development and test bundle's shared object: the same plug-in object with the full editor.

#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/plugin/VstPluginMain.h"

namespace {

AudioEffect* createFullEditor(audioMasterCallback audioMaster) {
    return new VstSamplerEdit(audioMaster, VstSamplerEdit::Edition::kFull);
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(createFullEditor), true);

} // namespace
