#include "sampler/editor/PluginModule.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginApplication.h"

bool PluginModule::initialised = false;
VSTPluginApplication* PluginModule::application = nullptr;

void initModule() {
    if (PluginModule::initialised) return;
    if (!PluginModule::application) PluginModule::application = new VSTPluginApplication("KorvelPlayer");
    initPlayerEdition();
    PluginModule::initialised = true;
}

void exitModule() {
    if (PluginModule::initialised) {
        releaseAndClear(PluginModule::application);
        PluginModule::initialised = false;
        return;
    }
    FClassRegistry::destroy();
    FPreInitializer::clearList();
    FInitializer::clearList();
    FPostInitializer::clearList();
    FTerminator::clearList();
    // The host classes' registration waits for an application object that never came.
    FHostClasses::discardRegistrationHooks();
}
