#include "sampler/editor/PluginModule.h"

#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "platform/PlatLimits.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginApplication.h"

bool PluginModule::initialised = false;
VSTPluginApplication* PluginModule::application = nullptr;
FVstFileSystem* PluginModule::fileSystem = nullptr;
GHTMLBrowser* PluginModule::webLinks = nullptr;
GActionProcessor* PluginModule::actionProcessor = nullptr;

void initModule() {
    if (PluginModule::initialised) return;
    PluginModule::initialised = true;
    // A large sample set streams from many files at once; a failure keeps the limit the host set.
    plat::raiseOpenFileLimit(PluginModule::kOpenFileLimit);
    initPlayerEdition();
    if (!PluginModule::application) PluginModule::application = new VSTPluginApplication("KorvelPlayer");
    PluginModule::application->initSchemes();
    if (!PluginModule::fileSystem) {
        PluginModule::fileSystem = new FVstFileSystem;
        IVstFileSystem::setGlobal(PluginModule::fileSystem);
        VsPatchCategoryCache::instance()->attach(PluginModule::fileSystem);
    }
    if (!PluginModule::webLinks) PluginModule::webLinks = new GHTMLBrowser;
    if (!PluginModule::actionProcessor) {
        PluginModule::actionProcessor = new GActionProcessor;
        GActionProcessor::defaultProcessor = PluginModule::actionProcessor;
    }
    ArchiveInfoCache::setContentName("Korvel Content");
}

void exitModule() {
    if (PluginModule::initialised) {
        delete PluginModule::fileSystem;
        PluginModule::fileSystem = nullptr;
        releaseAndClear(PluginModule::application);
        if (GActionProcessor::defaultProcessor == PluginModule::actionProcessor)
            GActionProcessor::defaultProcessor = nullptr;
        releaseAndClear(PluginModule::actionProcessor);
        delete PluginModule::webLinks;
        PluginModule::webLinks = nullptr;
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
