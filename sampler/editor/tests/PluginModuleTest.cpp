/*
 * Checks how the plug-in module's process-wide state is set up and shut down, how the open-file
 * limit is raised, and which skin path a module reports from the place it is loaded from. The
 * lifecycle tests work on the same PluginModule statics, so one that starts the module up has to
 * shut it down again before the next begins. The bundle tests copy a probe module into temporary
 * folders, load it and call its entry point, and the probe hands its path back through a host
 * callback that stores it in file-level variables.
 */
#include "sampler/editor/PluginModule.h"

#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FInitializer.h"
#include "platform/PlatLimits.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/plugin/VSTPluginApplication.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"
#include "sampler/editor/plugin-ui/KorvelDialogScheme.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
bool hookRan = false;
// The assignment both records the call and supplies the return value true.
bool runHook() {
    return hookRan = true;
}
} // namespace

TEST(PluginModule, ShutsDownInTwoStages) {
    // Registers runHook, so that the test can tell whether the list of initialisers still holds it
    // after the second shut-down.
    FInitializer hook(runHook, "PluginModuleTest", nullptr);
    PluginModule::application = new VSTPluginApplication("KorvelPlayer");
    PluginModule::initialised = true;
    ASSERT_NE(FClassRegistry::findClass("CmObject"), nullptr);

    // The module state goes first; what the static initialisers built stays.
    shutDownModule();
    EXPECT_EQ(PluginModule::application, nullptr);
    EXPECT_FALSE(PluginModule::initialised);
    EXPECT_NE(FClassRegistry::getInstance(), nullptr);

    // With the module state already gone, this second call clears the class registry and the
    // registered initialisers. runAll then returns true without calling runHook, so hookRan stays
    // false. The registry has to be checked for null before findClass is called, because that
    // look-up builds it again.
    shutDownModule();
    EXPECT_EQ(FClassRegistry::getInstance(), nullptr);
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_FALSE(hookRan);
    // The registry is built again from the class records on the next look-up.
    EXPECT_NE(FClassRegistry::findClass("CmObject"), nullptr);
}

TEST(PluginModule, TheFirstInstanceSetsTheModuleUpOnce) {
    // Start-up is only exercised from a clean state, so this relies on earlier tests having shut
    // the module down.
    ASSERT_FALSE(PluginModule::initialised);
    startUpModule();
    ASSERT_TRUE(PluginModule::initialised);
    EXPECT_NE(PluginModule::application, nullptr);
    ASSERT_NE(PluginModule::fileSystem, nullptr);
    EXPECT_EQ(IVstFileSystem::getGlobal(), static_cast<IVstFileSystem*>(PluginModule::fileSystem));
    EXPECT_NE(gHTMLBrowser, nullptr);
    ASSERT_NE(PluginModule::actionProcessor, nullptr);
    EXPECT_EQ(GActionProcessor::defaultProcessor, PluginModule::actionProcessor);
    EXPECT_STREQ(ArchiveInfoCache::getContentName().str(), "Korvel Content");
    // The open-file limit reaches 10240 where the hard limit allows it, and is never lowered.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The smaller of 10240 and the hard limit is the least that is accepted: a hard limit of 4096
    // requires 4096, one of 1048576 requires 10240. A soft limit that was already higher passes
    // too.
    EXPECT_GE(std::uint64_t(limit.rlim_cur), std::min<std::uint64_t>(10240u, limit.rlim_max));

    // A second instance finds it set up.
    VSTPluginApplication* application = PluginModule::application;
    FVstFileSystem* fileSystem = PluginModule::fileSystem;
    // Equal pointers before and after show that the second call keeps the existing objects instead
    // of replacing them.
    startUpModule();
    EXPECT_EQ(PluginModule::application, application);
    EXPECT_EQ(PluginModule::fileSystem, fileSystem);

    // One shut-down undoes both start-up calls; they are not counted against each other.
    shutDownModule();
    EXPECT_FALSE(PluginModule::initialised);
    EXPECT_EQ(PluginModule::application, nullptr);
    EXPECT_EQ(PluginModule::fileSystem, nullptr);
    EXPECT_EQ(gHTMLBrowser, nullptr);
    EXPECT_EQ(PluginModule::actionProcessor, nullptr);
    EXPECT_EQ(GActionProcessor::defaultProcessor, nullptr);
    // The native file system is the process-wide one again.
    EXPECT_EQ(IVstFileSystem::getGlobal(), &IVstFileSystem::getNative());
    // Nothing of the application outlives the module's shut-down.
    EXPECT_EQ(UController::getController(), nullptr);
    EXPECT_EQ(UScheme::getApplicationScheme(), nullptr);
    EXPECT_EQ(UScheme::getDialogScheme(), nullptr);
    EXPECT_EQ(UScheme::getSelectorScheme(), nullptr);
    EXPECT_EQ(UScheme::getCurrentScheme(), nullptr);
}

TEST(PluginModule, RaisingTheOpenFileLimitNeverLowersIt) {
    const std::uint64_t before = plat::getOpenFileLimit();
    // A request below the present limit reports success and leaves the limit as it was.
    EXPECT_TRUE(plat::raiseOpenFileLimit(16));
    EXPECT_EQ(plat::getOpenFileLimit(), before);
}

namespace {

// Bundles made in a temporary folder: name.vst/Contents/x86_64-linux/<module file>.
class ModuleBundles : public ::testing::Test {
protected:
    ModuleBundles() {
        // The process id in the name keeps test programs running at the same time out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() / ("module-bundles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
    }
    ~ModuleBundles() override {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path place(const char* module, const std::string& folder) {
        // Only the file name of the module is kept, so the folder argument alone decides whether
        // the copy lies inside a bundle.
        const auto target = root / folder / std::filesystem::path(module).filename();
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(module, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    std::filesystem::path root;
};

// The host callback is a plain function without a context argument of the test's own, so its
// result travels through these two variables. The flag tells an empty path that was reported from
// no report at all.
std::string reported;
bool answered = false;
VstIntPtr probeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterVendorSpecific && ptr) {
        // The text is copied into the string here, so it stays valid after the library that passed
        // it is closed.
        reported = static_cast<const char*>(ptr);
        answered = true;
    }
    return 0;
}

// The skin path the probe module at that file reports.
std::string probe(const std::filesystem::path& file) {
    answered = false;
    reported.clear();
    void* library = plat::openLibrary(file.c_str());
    EXPECT_NE(library, nullptr) << file;
    // The fatal gtest assertions need a function returning void, so this one records the failure
    // with EXPECT and leaves by itself.
    if (!library) return "(not loaded)";
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(plat::findSymbol(library, "VSTPluginMain"));
    EXPECT_NE(entry, nullptr);
    if (entry) {
        // The probe creates no effect and returns null; its answer has already arrived through
        // probeHost during the call.
        EXPECT_EQ(entry(probeHost), nullptr);
    }
    plat::closeLibrary(library);
    EXPECT_TRUE(answered);
    return reported;
}

} // namespace

TEST_F(ModuleBundles, TheSkinPathIsInTheModulesOwnBundle) {
    // The variable takes the place of the bundle's location, as a later test shows, so it must be
    // unset for the paths below to mean anything.
    ASSERT_EQ(std::getenv("SAMPLER_CONTENTS_DIR"), nullptr);
    // Another bundle loaded first, and bundle names with spaces and UTF-8.
    const auto other = place(SAMPLER_TEST_EFFECT_PATH, "Other.vst/Contents/x86_64-linux");
    // This library stays open during the loop, so a look-up that settled on the first loaded
    // bundle would report a path in Other.vst and fail.
    void* first = plat::openLibrary(other.c_str());
    ASSERT_NE(first, nullptr);
    for (const std::string name : {"Probe.vst", "Mein Klang ü.vst"}) {
        const auto module = place(SAMPLER_SKIN_PATH_PROBE, name + "/Contents/x86_64-linux");
        EXPECT_EQ(probe(module), (root / name / "Contents/Resources/skin.mrf").string());
    }
    plat::closeLibrary(first);
    // Outside any bundle there is no skin path.
    EXPECT_EQ(probe(place(SAMPLER_SKIN_PATH_PROBE, "loose")), "");
}

TEST(PluginModule, NoSkinPathOutsideABundleUnlessTheEnvironmentNamesTheContents) {
    // The test program lies in no bundle.
    startUpModule();
    EXPECT_EQ(getSkinFilePath(), nullptr);
    shutDownModule();
    const auto folder = std::filesystem::temp_directory_path() / ("contents-" + std::to_string(::getpid()));
    // Set while the module is shut down, so that the next start-up already runs with it. The
    // folder itself is not created by the test: the path is returned all the same.
    setenv("SAMPLER_CONTENTS_DIR", folder.c_str(), 1);
    startUpModule();
    FNPath* path = getSkinFilePath();
    ASSERT_NE(path, nullptr);
    FTypes::String text;
    path->getFullPath(text);
    EXPECT_EQ(std::string(text.str()), (folder / "Resources/skin.mrf").string());
    // The caller holds a reference to the returned path and has to give it back.
    path->release();
    shutDownModule();
    // ModuleBundles asserts that this variable is absent, so it must not outlive the test.
    unsetenv("SAMPLER_CONTENTS_DIR");
}
