#include "sampler/editor/PluginModule.h"

#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FUnknown.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatFolders.h"
#include "platform/PlatLimits.h"
#include "sampler/editor/plugin-ui/KorvelDialogScheme.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginApplication.h"

#include <cstdlib>

bool PluginModule::initialised = false;
std::string PluginModule::bundleContents;
VSTPluginApplication* PluginModule::application = nullptr;
FVstFileSystem* PluginModule::fileSystem = nullptr;
UIconDict* PluginModule::iconDict = nullptr;
GActionProcessor* PluginModule::actionProcessor = nullptr;

namespace {

// The Contents folder of the bundle the module's own file lies in: the base folder the platform
// finds from the module's image, when it is a bundle's "Contents" (or the folder the environment
// names instead); empty otherwise.
std::string findBundleContents() {
    const std::string contents = plat::getBaseFolder(plat::kContentsFolder);
    if (contents.empty()) return contents;
    if (!plat::absoluteVariable(plat::kContentsFolderVariable).empty()) return contents;
    const size_t slash = contents.find_last_of('/');
    return contents.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "Contents") == 0
               ? contents
               : std::string();
}

// The schemes go to the scheme slots with the module's only reference, so the application's
// teardown, which empties the slots, releases each once.
void installSchemes() {
    auto* scheme = new KorvelScheme;
    UScheme::setApplicationScheme(scheme);
    auto* dialog = new KorvelDialogScheme(scheme);
    UScheme::setDialogScheme(dialog);
    dialog->release();
    scheme->release();
}

} // namespace

void startUpModule() {
    if (PluginModule::initialised) return;
    PluginModule::initialised = true;
    PluginModule::bundleContents = findBundleContents();
    if (!PluginModule::bundleContents.empty()) {
        // A large sample set streams from many files at once; a failure keeps the limit the host
        // set. The stack limit stays the host's: raising it would change every thread the host
        // makes from then on.
        plat::raiseOpenFileLimit(PluginModule::kOpenFileLimit);
    }
    installSchemes();
    UIEventCollection::getInstance().setEnabled(true);
    initPlayerEdition();
    if (!PluginModule::application) PluginModule::application = new VSTPluginApplication("KorvelPlayer");
    if (!PluginModule::fileSystem) {
        PluginModule::fileSystem = new FVstFileSystem;
        IVstFileSystem::setGlobal(PluginModule::fileSystem);
        PluginModule::fileSystem->flags |= FVstFileSystem::describeOnMount | FVstFileSystem::extendedInfo;
        VsPatchCategoryCache::instance()->attach(PluginModule::fileSystem);
    }
    if (!PluginModule::iconDict) PluginModule::iconDict = new UIconDict;
    if (!gHTMLBrowser) gHTMLBrowser = new GHTMLBrowser(0);
    PluginModule::iconDict->loadVolumeIconsAtFirstUse();
    if (!PluginModule::actionProcessor) {
        PluginModule::actionProcessor = new GActionProcessor;
        GActionProcessor::defaultProcessor = PluginModule::actionProcessor;
    }
    PluginModule::application->initialize();
    FResourceArchive::defaultVersion = PluginModule::kContainerWriteVersion;
    ArchiveInfoCache::setContentName("Korvel Content");
}

void shutDownModule() {
    if (PluginModule::initialised) {
        delete PluginModule::fileSystem;
        PluginModule::fileSystem = nullptr;
        releaseAndClear(PluginModule::iconDict);
        // They follow the skin builder the application takes down.
        KorvelSkinBitmaps::releaseAll();
        releaseAndClear(PluginModule::application);
        if (GActionProcessor::defaultProcessor == PluginModule::actionProcessor)
            GActionProcessor::defaultProcessor = nullptr;
        releaseAndClear(PluginModule::actionProcessor);
        GHTMLBrowser::terminate();
        PluginModule::bundleContents.clear();
        PluginModule::initialised = false;
        return;
    }
    UIWizard::deleteInstance();
    FClassRegistry::destroy();
    clearStartupHooks();
    // The host classes' registration waits for an application object that never came.
    FHostClasses::discardRegistrationHooks();
}

FNPath* getSkinFilePath() {
    if (PluginModule::bundleContents.empty()) return nullptr;
    return new FNPath((PluginModule::bundleContents + "/Resources/skin.mrf").c_str(), FPath::kFile);
}
