#include "sampler/plugin/VstPluginMain.h"

#include "platform/PlatModuleEnd.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/plugin/AudioEffect.h"

#include <atomic>

namespace {

std::atomic<VstEffectCreator> effectCreator{nullptr};
std::atomic<bool> terminatorWanted{false};

// Runs both stages of the module shut-down when the shared object is unloaded: the module's
// state, then what its static initialisers built (the class registry), then the state that lives
// as long as the module, so a host that loads and unloads the module again and again does not
// pile up any of them. It runs before the module's static objects are destroyed (a destructor
// function runs ahead of them), since the shut-down still uses them: the defaults store's hooks,
// the list of live bitmaps.
__attribute__((destructor)) void terminateModule() {
    if (!terminatorWanted.exchange(false, std::memory_order_acq_rel)) return;
    if (PluginModule::initialised) shutDownModule();
    shutDownModule();
    plat::runModuleEnd();
}

} // namespace

void setVstEffectCreator(VstEffectCreator creator) {
    // Only a shared object names a class, so only it gets the terminator.
    terminatorWanted.store(true, std::memory_order_release);
    effectCreator.store(creator, std::memory_order_release);
}

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    // Nothing thrown while the object is made reaches the host: it gets null.
    try {
        if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        const VstEffectCreator create = effectCreator.load(std::memory_order_acquire);
        if (!create) return nullptr;
        AudioEffect* effect = create(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}
