// A module that reports where it finds its skin: made by a host, it sets the module up, hands the
// skin path (or an empty text outside a bundle) to the host in a vendor-specific call and makes
// no plug-in object.

#include "framework/files/FNPath.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/plugin/VstPluginMain.h"

#include <string>

namespace {

AudioEffect* reportSkinPath(audioMasterCallback master) {
    startUpModule();
    std::string text;
    if (FNPath* path = getSkinFilePath()) {
        FTypes::String full;
        path->getFullPath(full);
        text = full.str() ? full.str() : "";
        path->release();
    }
    master(nullptr, audioMasterVendorSpecific, 0, 0, text.data(), 0.0f);
    return nullptr;
}

[[maybe_unused]] const bool registered = (setVstEffectCreator(reportSkinPath), true);

} // namespace
