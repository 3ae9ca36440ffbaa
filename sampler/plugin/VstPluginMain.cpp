#include "sampler/plugin/VstPluginMain.h"

#include "platform/PlatModuleEnd.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/plugin/AudioEffect.h"

#include <atomic>

namespace {

std::atomic<VstEffectCreator> effectCreator{nullptr};

// The shut-down of a shared object in its two stages, each where what it uses still exists. On an
// unload the destructor function below runs first, before any static object of the module is
// destroyed: the module's state goes (the defaults store's hooks and the live bitmaps are still
// there). The terminator, a static object made when the module loads, then runs among the
// static destructors, after those of later statics, as the second stage needs: what the static
// initialisers built (the class registry) and the state that lives as long as the module. A host
// that loads and unloads the module again and again so piles up none of them. When the process
// ends with the module loaded, the exit handlers destroy the statics first: neither stage runs,
// and the system takes back what the module holds.
std::atomic<bool> terminatorMade{false};
std::atomic<bool> stateGone{false};
std::atomic<bool> terminatorGone{false};

struct ModuleTerminator {
    ModuleTerminator() = default;
    ModuleTerminator(const ModuleTerminator&) = delete;
    ModuleTerminator& operator=(const ModuleTerminator&) = delete;
    ~ModuleTerminator() {
        terminatorGone.store(true, std::memory_order_release);
        if (!stateGone.load(std::memory_order_acquire)) return;
        if (PluginModule::initialised) shutDownModule();
        shutDownModule();
        plat::runModuleEnd();
    }
};

__attribute__((destructor)) void endModuleState() {
    if (!terminatorMade.load(std::memory_order_acquire) || terminatorGone.load(std::memory_order_acquire)) return;
    if (PluginModule::initialised) shutDownModule();
    stateGone.store(true, std::memory_order_release);
}

} // namespace

void setVstEffectCreator(VstEffectCreator creator) {
    // Only a shared object names a class, so only it gets the terminator.
    static ModuleTerminator terminator;
    terminatorMade.store(true, std::memory_order_release);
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
