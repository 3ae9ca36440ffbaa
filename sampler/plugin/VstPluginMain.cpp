#include "sampler/plugin/VstPluginMain.h"

#include "sampler/editor/PluginModule.h"
#include "sampler/plugin/AudioEffect.h"

#include <atomic>

namespace {

std::atomic<VstEffectCreator> effectCreator{nullptr};

// Runs the module shut-down once, when the shared object is unloaded.
struct ModuleTerminator {
    ModuleTerminator() = default;
    ModuleTerminator(const ModuleTerminator&) = delete;
    ModuleTerminator& operator=(const ModuleTerminator&) = delete;
    ~ModuleTerminator() { exitModule(); }
};

} // namespace

void setVstEffectCreator(VstEffectCreator creator) {
    // Only a shared object names a class, so only it gets the terminator.
    static ModuleTerminator terminator;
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
