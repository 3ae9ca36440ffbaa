/*
 * Checks how FComponentRegistry finds component classes in bundles, caches them and makes
 * instances. A first scan loads a bundle, asks its factory for the classes and writes them to a
 * group of the global defaults. Later registries restore the descriptions from that group and load
 * the bundle only when an instance is wanted or the cache cannot serve. The sandbox's entry count
 * tells which way was taken. The group outlives a registry, so the order of scans within a test
 * matters.
 */
#include "framework/foundation/FPluginComponent.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/IObjectPersistence.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FModule.h"
#include "framework/foundation/IClassLocationProvider.h"
#include "framework/foundation/IPluginInitHook.h"
#include "framework/foundation/tests/component/TestBundle.h"
#include "framework/object/CmDelegatingUnknown.h"
#include "framework/object/CmString.h"
#include "platform/PlatFolders.h"
#include "platform/PlatLibrary.h"

#include <gtest/gtest.h>

namespace {

using testbundle::Sandbox;
using testbundle::ScopedVariable;
namespace fs = std::filesystem;

// The classes of the test component.
const FUID kGain{0x5A1E0001, 0x11112222, 0x33334444, 0x55556666};
const FUID kNoise{0x5A1E0002, 0x77778888, 0x9999AAAA, 0xBBBBCCCC};

// Wraps the getters that fill a string passed to them, so that their result fits into one
// comparison. The description is used unchecked, so callers make sure it is not null first.
std::string text(void (FComponentDescription::*get)(FTypes::String&) const, const FComponentDescription* d) {
    FString out;
    (d->*get)(out);
    return out.str();
}

// A successful query adds a reference, which is given back at once, so asking leaves the count
// unchanged. A null object answers nothing.
bool answers(CmObject* object, const FUID& iid) {
    void* obj = nullptr;
    if (!object || object->queryInterface(iid.getData(), &obj) != kResultOk) return false;
    static_cast<FUnknown*>(obj)->release();
    return true;
}

class FPluginComponentTest : public ::testing::Test {
protected:
    FDefaults* cache(const char* key = "Components/Test") const {
        // The false means looking without creating: a group that does not exist comes back as
        // null, which the test of the user's folders relies on.
        return FDefaultPool::getGlobal()->getDefaults(key, 1, false);
    }
    FNPath bundlePath(const std::string& name) const {
        return FNPath(sandbox.bundle("Components", name).c_str(), FPath::kFolder);
    }

    // What the registry knows of the two classes, whether from the factory or from the cache.
    static void expectTestClasses(FComponentRegistry& registry) {
        // The class is called "Test Gain"; the lower-case text shows that names are matched
        // without regard to case.
        FComponentDescription* gain = registry.findByName("Test Effect", "test gain");
        ASSERT_NE(gain, nullptr);
        ASSERT_TRUE(gain->isKindOf("FPluginComponent"));
        EXPECT_EQ(gain->getClassId(), kGain);
        EXPECT_EQ(gain->getCardinality(), 1);
        EXPECT_EQ(gain->getClassFlags(), 4);
        EXPECT_STREQ(gain->getSubCategories().str(), "Fx|Dynamics");
        EXPECT_STREQ(gain->getVersion().str(), "1.2.3");
        EXPECT_STREQ(gain->getSdkVersion().str(), "SDK 2.0");
        EXPECT_STREQ(gain->getLocation().str(), "");
        // A class with a vendor of its own reports no address of the factory's.
        EXPECT_EQ(text(&FComponentDescription::getVendor, gain), "Gain Maker");
        EXPECT_EQ(text(&FComponentDescription::getUrl, gain), "");
        EXPECT_EQ(text(&FComponentDescription::getEmail, gain), "");
        EXPECT_EQ(text(&FComponentDescription::getFileName, gain), "Test.bundle");
        EXPECT_TRUE(text(&FComponentDescription::getPath, gain).ends_with("/Test.bundle"));

        FComponentDescription* noise = registry.findByClassId(kNoise);
        ASSERT_NE(noise, nullptr);
        EXPECT_STREQ(noise->getCategory().str(), "Test Source");
        // The cache holds 16 for this class, yet the description reports the largest int32, after
        // a restore as well as after a load.
        EXPECT_EQ(noise->getCardinality(), 0x7fffffff);
        // This class names no vendor, so the factory's vendor, address and mail apply to it.
        EXPECT_EQ(text(&FComponentDescription::getVendor, noise), "Test Vendor");
        EXPECT_EQ(text(&FComponentDescription::getUrl, noise), "http://components.invalid");
        // The factory filled the field to its end; the text stops before the last byte.
        EXPECT_EQ(text(&FComponentDescription::getEmail, noise), std::string(127, 'm'));
    }

    Sandbox sandbox;
};

TEST_F(FPluginComponentTest, TheFirstRunExaminesTheBundleAndLaterRunsUseTheCache) {
    const std::string code = sandbox.layOut("Components", "Test");
    {
        // The block ends the registry, and with it the loaded bundle, before the second run
        // begins. The exit count and the library check after the block depend on that.
        FComponentRegistry first;
        // No scan was asked for: the first count starts it, and the second finds the bundle
        // examined already, so the entry count stays at 1.
        EXPECT_EQ(first.countComponents("Test Effect"), 1);
        EXPECT_EQ(first.countComponents("Test Source"), 1);
        EXPECT_EQ(sandbox.count("entry"), 1);
        EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));
        expectTestClasses(first);

        FDefaults* group = cache();
        ASSERT_NE(group, nullptr);
        int64 time = 0;
        EXPECT_TRUE(group->getInt64("LastModified", time));
        EXPECT_STREQ(group->getString("Vendor"), "Test Vendor");
        EXPECT_STREQ(group->getString("Url"), "http://components.invalid");
        EXPECT_EQ(std::string(group->getString("Email")), std::string(127, 'm'));
        EXPECT_EQ(group->getInt("Flags"), 0);
        EXPECT_EQ(group->getInt("NumClasses"), 2);
        // The four words of the identifier written one after the other as 32 hexadecimal digits,
        // without separators.
        EXPECT_STREQ(group->getString("Class 00 - CID"), "5A1E0001111122223333444455556666");
        EXPECT_EQ(group->getInt("Class 00 - Cardinality"), 1);
        EXPECT_STREQ(group->getString("Class 00 - Category"), "Test Effect");
        EXPECT_STREQ(group->getString("Class 00 - Name"), "Test Gain");
        EXPECT_EQ(group->getInt("Class 00 - ClassFlags"), 4);
        EXPECT_STREQ(group->getString("Class 00 - SubCategories"), "Fx|Dynamics");
        EXPECT_STREQ(group->getString("Class 00 - Vendor"), "Gain Maker");
        EXPECT_STREQ(group->getString("Class 00 - Version"), "1.2.3");
        EXPECT_STREQ(group->getString("Class 00 - SdkVersion"), "SDK 2.0");
        EXPECT_STREQ(group->getString("Class 01 - Name"), "Test Noise");
        EXPECT_EQ(group->getInt("Class 01 - Cardinality"), 16);
        // The cache keeps the class's own empty vendor; the factory's is filled in when the
        // description is made.
        EXPECT_STREQ(group->getString("Class 01 - Vendor"), "");
    }
    EXPECT_EQ(sandbox.count("exit"), 1);
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
    {
        FComponentRegistry second;
        EXPECT_EQ(second.countComponents("Test Effect"), 1);
        // Still the one entry of the first registry: these descriptions came from the cache, with
        // the code left unloaded.
        EXPECT_EQ(sandbox.count("entry"), 1);
        EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
        expectTestClasses(second);

        // The first instance loads the bundle.
        CmObject* gain = second.createByClassId(nullptr, kGain);
        ASSERT_NE(gain, nullptr);
        EXPECT_TRUE(gain->isKindOf("CmDelegatingUnknown"));
        EXPECT_TRUE(answers(gain, IObjectPersistence::iid));
        EXPECT_EQ(sandbox.count("entry"), 1 + 1);
        EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));
        CmObject* noise = second.createByName(nullptr, "Test Source", "TEST NOISE");
        ASSERT_NE(noise, nullptr);
        // Only the gain class answers this interface, a difference the wrapper test uses as well.
        EXPECT_FALSE(answers(noise, IObjectPersistence::iid));
        // The second instance uses the bundle that the first one loaded.
        EXPECT_EQ(sandbox.count("entry"), 2);
        // Both instances go before the registry does, so nothing made by the bundle outlives its
        // code.
        gain->release();
        noise->release();
    }
    EXPECT_EQ(sandbox.count("exit"), 2);
}

TEST_F(FPluginComponentTest, ChangedCodeIsExaminedAgain) {
    const std::string code = sandbox.layOut("Components", "Test");
    { FComponentRegistry().scan(); }
    int64 before = 0;
    ASSERT_TRUE(cache()->getInt64("LastModified", before));
    // The time is moved back and not forward, so any difference has to count as a change, not just
    // a newer file.
    fs::last_write_time(code, fs::last_write_time(code) - std::chrono::hours(5));
    {
        FComponentRegistry second;
        // Counts bundles and not classes: this bundle holds two classes and the answer is 1.
        EXPECT_EQ(second.scan(), 1);
        EXPECT_EQ(sandbox.count("entry"), 2);
        expectTestClasses(second);
    }
    int64 after = 0;
    ASSERT_TRUE(cache()->getInt64("LastModified", after));
    // The new time has been stored, so the scan that follows trusts the cache again and the entry
    // count stays at 2.
    EXPECT_NE(after, before);
    { FComponentRegistry().scan(); }
    EXPECT_EQ(sandbox.count("entry"), 2);
}

TEST_F(FPluginComponentTest, BrokenBundlesAreRefusedForTheRestOfTheRun) {
    sandbox.layOutText("Components", "Text");
    const std::string plain = sandbox.layOut("Components", "Plain", SAMPLER_TEST_LIBRARY);
    sandbox.layOut("Components", "Test");
    FNPath text = bundlePath("Text");
    FNPath plainPath = bundlePath("Plain");

    FComponentRegistry registry;
    // Three bundles lie in the folder, and only Test can be taken.
    EXPECT_EQ(registry.scan(), 1);
    EXPECT_EQ(registry.countModules(), 1);
    EXPECT_TRUE(registry.isFailedPath(&text));
    EXPECT_TRUE(registry.isFailedPath(&plainPath));
    EXPECT_FALSE(registry.isFailedPath(nullptr));
    EXPECT_FALSE(plat::isLibraryLoaded(plain.c_str()));

    // Mended during the run, it is still refused, without being loaded.
    sandbox.layOut("Components", "Text");
    // The bundle is good now, but this registry remembers the path as failed. The entry count of 1
    // belongs to Test alone.
    EXPECT_FALSE(registry.addModule(&text));
    EXPECT_EQ(sandbox.count("entry"), 1);

    // The next run takes it.
    FComponentRegistry next;
    // The list of failed paths belongs to one registry, so a new one starts without it.
    EXPECT_TRUE(next.addModule(&text));
    EXPECT_EQ(sandbox.count("entry"), 2);
    // Test and the mended Text carry the same classes, and the category still counts one
    // component.
    EXPECT_EQ(next.countComponents("Test Source"), 2 - 1);
}

TEST_F(FPluginComponentTest, FactoriesThatAskNotToBeCachedAreExaminedEveryRun) {
    // The test component takes its factory flags from this variable: 1 asks not to be cached, and
    // 2, in a test below, asks for a filter's approval.
    ScopedVariable flags("SAMPLER_TEST_COMPONENT_FLAGS", "1");
    sandbox.layOut("Components", "Test");
    { EXPECT_EQ(FComponentRegistry().scan(), 1); }
    ASSERT_NE(cache(), nullptr);
    EXPECT_EQ(cache()->getInt("Flags"), 1);
    // The group keeps the flags but lists no classes, so the next registry has nothing to restore
    // and must load the bundle.
    EXPECT_EQ(cache()->getInt("NumClasses"), -1);
    EXPECT_EQ(cache()->getString("Class 00 - CID"), nullptr);
    {
        FComponentRegistry second;
        EXPECT_EQ(second.scan(), 1);
        expectTestClasses(second);
    }
    EXPECT_EQ(sandbox.count("entry"), 2);
}

// Approves every class but one.
class Filter : public IClassFilter {
public:
    virtual ~Filter() = default;
    // Refused starts at -1, which equals no class index, so by default each class that comes with
    // a module is approved. A refusal is counted as a question too.
    bool approveClass(FModule* module, const FPluginClassInfo2& info, int32 index) override {
        asked++;
        return module && index != refused;
    }
    int32 refused = -1;
    int asked = 0;
};

TEST_F(FPluginComponentTest, FilteredFactoriesNeedTheRegistrysApproval) {
    ScopedVariable flags("SAMPLER_TEST_COMPONENT_FLAGS", "2");
    sandbox.layOut("Components", "Test");
    FNPath path = bundlePath("Test");
    {
        FComponentRegistry registry;
        // Without a filter nobody can approve, so the bundle is turned down as a whole.
        EXPECT_EQ(registry.scan(), 0);
        EXPECT_TRUE(registry.isFailedPath(&path));
    }
    {
        // A refused class refuses the module, with the classes approved before it.
        FComponentRegistry registry;
        // A new registry is needed for every case, since one that turned the bundle down would not
        // look at it again.
        Filter filter;
        filter.refused = 1;
        registry.setClassFilter(&filter);
        EXPECT_EQ(registry.scan(), 0);
        // Class 0 was approved and class 1 refused. The first is dropped along with the second, so
        // neither is found below.
        EXPECT_EQ(filter.asked, 2);
        EXPECT_EQ(registry.findByClassId(kGain), nullptr);
        EXPECT_EQ(registry.getDescriptions().getCount(), 0);
    }
    {
        FComponentRegistry registry;
        Filter filter;
        registry.setClassFilter(&filter);
        EXPECT_EQ(registry.scan(), 1);
        EXPECT_EQ(filter.asked, 2);
        expectTestClasses(registry);
        // The number of classes is stored but not the classes themselves, so each run loads the
        // bundle and asks its filter again.
        EXPECT_EQ(cache()->getInt("NumClasses"), 2);
        EXPECT_EQ(cache()->getString("Class 00 - CID"), nullptr);
    }
    EXPECT_EQ(sandbox.count("entry"), 3);
}

TEST_F(FPluginComponentTest, CachedTextsAreCutToTheirFields) {
    sandbox.layOut("Components", "Test");
    { FComponentRegistry().scan(); }
    FDefaults* group = cache();
    ASSERT_NE(group, nullptr);
    // These texts are longer than the fields they are restored into. The stored time is left
    // alone, so the cache still counts as current and the scan below does not load the bundle.
    group->setString("Vendor", std::string(100, 'v').c_str());
    group->setString("Url", std::string(300, 'u').c_str());
    group->setString("Email", std::string(200, 'e').c_str());
    group->setString("Class 00 - Name", std::string(200, 'n').c_str());
    group->setString("Class 00 - Category", std::string(80, 'c').c_str());
    group->setString("Class 00 - SubCategories", std::string(500, 's').c_str());
    group->setString("Class 01 - Version", std::string(65, 'r').c_str());
    // Exactly as long as the field, which leaves no room for the terminator, so one character has
    // to go: 64 become 63, just as the 65 above do.
    group->setString("Class 01 - SdkVersion", std::string(64, 'k').c_str());

    FComponentRegistry second;
    EXPECT_EQ(second.scan(), 1);
    EXPECT_EQ(sandbox.count("entry"), 1);
    FComponentDescription* gain = second.findByClassId(kGain);
    ASSERT_NE(gain, nullptr);
    // Each field gives its last byte to the terminator: 64 bytes hold 63 characters, 32 hold 31
    // and 128 hold 127.
    EXPECT_EQ(std::string(gain->getName().str()), std::string(63, 'n'));
    EXPECT_EQ(std::string(gain->getCategory().str()), std::string(31, 'c'));
    EXPECT_EQ(std::string(gain->getSubCategories().str()), std::string(127, 's'));
    FComponentDescription* noise = second.findByClassId(kNoise);
    ASSERT_NE(noise, nullptr);
    // Read from the noise class because it has no vendor of its own and so shows the factory's cut
    // texts.
    EXPECT_EQ(text(&FComponentDescription::getVendor, noise), std::string(63, 'v'));
    EXPECT_EQ(text(&FComponentDescription::getUrl, noise), std::string(255, 'u'));
    EXPECT_EQ(text(&FComponentDescription::getEmail, noise), std::string(127, 'e'));
    EXPECT_EQ(std::string(noise->getVersion().str()), std::string(63, 'r'));
    EXPECT_EQ(std::string(noise->getSdkVersion().str()), std::string(63, 'k'));
}

TEST_F(FPluginComponentTest, ABrokenCacheIsNotUsed) {
    sandbox.layOut("Components", "Test");
    // Each entry alone must make the cache unusable. A null value means that the key is removed
    // instead of overwritten.
    const std::pair<const char*, const char*> damages[] = {
        {"Class 01 - CID", "5A1E000277778888999AAAABBBBCCCC"}, // 31 digits
        {"Class 01 - Name", nullptr},
        {"Class 00 - Category", nullptr},
        {"Class 01 - Cardinality", nullptr},
        {"NumClasses", nullptr},
    };
    int entries = 0;
    for (const auto& [key, value] : damages) {
        { FComponentRegistry().scan(); }
        // Read after the scan because that scan does not load the bundle every time: the first
        // round fills the cache, while later rounds find the one rewritten at the end of the round
        // before.
        entries = sandbox.count("entry");
        if (value)
            cache()->setString(key, value);
        else
            cache()->remove(key);
        FComponentRegistry registry;
        EXPECT_EQ(registry.scan(), 1) << key;
        EXPECT_EQ(sandbox.count("entry"), entries + 1) << key;
        expectTestClasses(registry);
        // Whichever key was damaged, the group is written anew, with all 32 digits of the
        // identifier.
        EXPECT_STREQ(cache()->getString("Class 01 - CID"), "5A1E0002777788889999AAAABBBBCCCC") << key;
    }
}

// Counts what it is told, and checks the group is there.
class CountingHook : public IPluginInitHook {
public:
    virtual ~CountingHook() = default;
    void classRestored(FModule* module, const FPluginClassInfo2& info, int32 index, FDefaults* group) override {
        restored++;
        // Once false it stays false, so a single incomplete call shows at the end of the test.
        complete = complete && module && group && index >= 0 && info.name[0];
    }
    void classLoaded(FModule* module, const FPluginClassInfo2& info, int32 index, FDefaults* group) override {
        loaded++;
        complete = complete && module && group && index >= 0 && info.name[0];
    }
    int restored = 0;
    int loaded = 0;
    bool complete = true;
};

TEST_F(FPluginComponentTest, InitHooksHearOfEveryClass) {
    sandbox.layOut("Components", "Test");
    CountingHook hook;
    // Hooks are kept for all registries and not for one, so this hook must be removed before it
    // leaves the stack.
    FComponentRegistry::addInitHook(&hook);
    { FComponentRegistry().scan(); }
    // The first run reports both classes as loaded and the second reports them as restored; a
    // class is never reported both ways in one run.
    EXPECT_EQ(hook.loaded, 2);
    EXPECT_EQ(hook.restored, 0);
    { FComponentRegistry().scan(); }
    EXPECT_EQ(hook.loaded, 2);
    EXPECT_EQ(hook.restored, 2);
    EXPECT_TRUE(hook.complete);
    FComponentRegistry::removeInitHook(&hook);
    { FComponentRegistry().scan(); }
    EXPECT_EQ(hook.restored, 2);
}

// Places every class it is asked about elsewhere.
class LocationProvider : public IClassLocationProvider {
public:
    virtual ~LocationProvider() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        // Answers its own interface and FUnknown with the same pointer. It does not count
        // references, so it simply has to live longer than the call that uses it.
        if (FUnknown::iid == iid || IClassLocationProvider::iid == iid) {
            *obj = static_cast<IClassLocationProvider*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 getClassPath(const FPluginClassInfo2*, char* out, int32 size) override {
        std::snprintf(out, size_t(size), "/opt/elsewhere/Noise.bundle");
        return kResultOk;
    }
    int32 getClassLocation(const FPluginClassInfo2*, char* out, int32 size) override {
        // Fills the buffer to its end without a terminator.
        std::memset(out, 'x', size_t(size));
        return kResultOk;
    }
};

TEST_F(FPluginComponentTest, ALoadedBundleCanAnnounceMoreClasses) {
    sandbox.layOut("Components", "Test");
    { FComponentRegistry().scan(); }
    // A cache that knows only the first class.
    cache()->setInt("NumClasses", 1);
    FComponentRegistry registry;
    ASSERT_EQ(registry.scan(), 1);
    // The shortened cache was believed: one class is known, and the bundle was not loaded to look
    // for more.
    EXPECT_EQ(registry.findByClassId(kNoise), nullptr);
    auto* module = static_cast<FModule*>(registry.getModule(0));
    EXPECT_EQ(module->getFactory(false), nullptr);
    // Not loaded: its factory is no module's yet.
    CmObject* gain = registry.createByClassId(nullptr, kGain);
    ASSERT_NE(gain, nullptr);
    // Making the instance has loaded the bundle, so asking without loading now returns a factory.
    IModuleFactory* factory = module->getFactory(false);
    ASSERT_NE(factory, nullptr);

    LocationProvider provider;
    EXPECT_EQ(registry.registerFactoryClasses(factory, &provider), kResultOk);
    FComponentDescription* noise = registry.findByClassId(kNoise);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(text(&FComponentDescription::getPath, noise), "/opt/elsewhere/Noise.bundle");
    // The file name is the last part of the path the provider gave, not the name of the bundle the
    // class came from.
    EXPECT_EQ(text(&FComponentDescription::getFileName, noise), "Noise.bundle");
    // The provider filled the whole buffer, so the last of its 1024 bytes has to be turned into
    // the terminator.
    EXPECT_EQ(std::string(noise->getLocation().str()), std::string(1023, 'x'));
    // The gain class was registered before the provider came into play, so it keeps the path of
    // its bundle.
    EXPECT_EQ(text(&FComponentDescription::getPath, registry.findByClassId(kGain)).find("/opt/"), std::string::npos);
    // Classes registered already are left as they are.
    EXPECT_EQ(registry.registerFactoryClasses(factory, nullptr), kResultOk);
    // One class came from the cache and one from the announcement; announcing both again adds
    // nothing.
    EXPECT_EQ(registry.getDescriptions().getCount(), 2);
    gain->release();
}

TEST_F(FPluginComponentTest, PlugInInstancesBareAndWrapped) {
    sandbox.layOut("Components", "Test");
    FComponentRegistry registry;
    ASSERT_EQ(registry.scan(), 1);
    auto* module = static_cast<FModule*>(registry.getModule(0));

    FUnknown* bare = registry.createPluginInstance("Test Effect", "TEST GAIN");
    ASSERT_NE(bare, nullptr);
    // A bare instance is the plug-in's own object and no CmObject, so it goes back through
    // releaseInstance.
    EXPECT_EQ(CmObject::fromUnknown(bare), nullptr);
    EXPECT_EQ(registry.releaseInstance(bare), kResultOk);
    // A class of that name exists, but in another category, and both have to match.
    EXPECT_EQ(registry.createPluginInstance("Test Effect", "Test Noise"), nullptr);

    FUnknown* wrapped = registry.createPluginByClassId(kGain, true);
    ASSERT_NE(wrapped, nullptr);
    // The wrapper answers no identifier itself: it is reached as the object it is.
    auto* wrapper = static_cast<CmDelegatingUnknown*>(static_cast<CmObject*>(wrapped));
    EXPECT_EQ(wrapper->getModule(), module);
    // Read while the wrapped instance lives, so its use is included. The second wrapper adds one,
    // and releasing both ends one below this number.
    const int32 uses = module->getUseCount();
    FUnknown* second = registry.createPluginByClassId(kNoise, true);
    EXPECT_EQ(module->getUseCount(), uses + 1);
    second->release();
    wrapper->release();
    EXPECT_EQ(module->getUseCount(), uses - 1);
    EXPECT_EQ(registry.createPluginByClassId(FUID(1, 2, 3, 4), true), nullptr);

    // A component taken out of the registry keeps its module alive.
    FComponentDescription* gain = registry.findByClassId(kGain);
    // Removing the module makes the registry drop its descriptions, so the test needs a reference
    // of its own before that.
    gain->addRef();
    // The module is handed to the caller, who has to release it. From then on the description is
    // what keeps it for the instance made below.
    FModuleBase* removed = registry.removeModule(0);
    removed->release();
    CmObject* instance = gain->createInstance(nullptr);
    ASSERT_NE(instance, nullptr);
    instance->release();
    gain->release();
}

enum class WrapMode { PassThrough, Refuse, Replace };
// Global because a wrapper is a plain function that receives nothing but the instance and the
// component.
WrapMode wrapMode = WrapMode::PassThrough;
int wrapCalls = 0;

// What the test wrappers hand out: the instance itself, nothing, or a text naming the component.
CmObject* testWrapper(CmDelegatingUnknown* instance, FComponentDescription* component) {
    wrapCalls++;
    switch (wrapMode) {
    case WrapMode::PassThrough:
        // The caller receives a reference of its own, so the instance handed on needs one more.
        // The text made below brings its own from new.
        instance->addRef();
        return instance;
    case WrapMode::Refuse:
        return nullptr;
    case WrapMode::Replace:
        // The component is null when an object is wrapped through wrapObject, which knows of none.
        return new CmString(component ? component->getName().str() : "no component");
    }
    return nullptr;
}

// The wrappers stay for the whole process; by default they hand out what they are given.
void registerTestWrappers() {
    // Remembers the registration, so that calling this from further tests does not enter the
    // wrappers twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The noise class is caught by its category, and the gain class by the interface, which it
    // answers and noise does not.
    FComponentRegistry::registerWrapper("Test Source", testWrapper);
    FComponentRegistry::registerWrapper(IObjectPersistence::iid, testWrapper);
}

// Returns to PassThrough in its destructor, so an ASSERT that leaves a test early cannot pass its
// mode on to the next one.
struct ScopedWrapMode {
    explicit ScopedWrapMode(WrapMode mode) { wrapMode = mode; }
    ~ScopedWrapMode() { wrapMode = WrapMode::PassThrough; }
};

TEST_F(FPluginComponentTest, PlugInWrappersByCategoryAndByInterface) {
    registerTestWrappers();
    sandbox.layOut("Components", "Test");
    FComponentRegistry registry;
    ASSERT_EQ(registry.scan(), 1);
    {
        ScopedWrapMode mode(WrapMode::Replace);
        CmObject* noise = registry.createByClassId(nullptr, kNoise);
        ASSERT_NE(noise, nullptr);
        ASSERT_TRUE(noise->isKindOf("CmString"));
        EXPECT_STREQ(static_cast<CmString*>(noise)->str(), "Test Noise");
        noise->release();
        CmObject* gain = registry.createByClassId(nullptr, kGain);
        ASSERT_NE(gain, nullptr);
        EXPECT_STREQ(static_cast<CmString*>(gain)->str(), "Test Gain");
        gain->release();
        // Objects that answer an interface with a wrapper, without a component.
        FUnknown* bare = registry.createPluginByClassId(kGain, false);
        CmObject* wrappedObject = FComponentRegistry::wrapObject(bare);
        ASSERT_NE(wrappedObject, nullptr);
        EXPECT_STREQ(static_cast<CmString*>(wrappedObject)->str(), "no component");
        wrappedObject->release();
        bare->release();
        bare = registry.createPluginByClassId(kNoise, false);
        // The noise object does not answer the interface, and without a component there is no
        // category to go by, so no wrapper is found.
        EXPECT_EQ(FComponentRegistry::wrapObject(bare), nullptr);
        bare->release();
        EXPECT_EQ(FComponentRegistry::wrapObject(nullptr), nullptr);
    }
    {
        ScopedWrapMode mode(WrapMode::Refuse);
        FComponentDescription* noise = registry.findByClassId(kNoise);
        // Switched off first, so that the check below can tell whether a refused creation switches
        // it on.
        noise->setActive(false);
        const int calls = wrapCalls;
        EXPECT_EQ(noise->createInstance(nullptr), nullptr);
        // The wrapper was asked once, and its null became the result of createInstance without
        // another attempt.
        EXPECT_EQ(wrapCalls, calls + 1);
        EXPECT_FALSE(noise->isActive());
    }
    CmObject* noise = registry.createByClassId(nullptr, kNoise);
    ASSERT_NE(noise, nullptr);
    EXPECT_TRUE(noise->isKindOf("CmDelegatingUnknown"));
    // This time the creation succeeded, and it made the class active again.
    EXPECT_TRUE(registry.isActive(kNoise));
    noise->release();
}

TEST_F(FPluginComponentTest, TheUsersComponentFolders) {
    sandbox.layOut("User", "Test");
    FComponentRegistry registry;
    EXPECT_EQ(FComponentRegistry::getComponentFolders(), std::vector<std::string>{(sandbox.root / "User").string()});
    EXPECT_EQ(registry.scanComponentFolders(), 1);
    // Bundles of the user's folder are cached under a key with a backslash, so a bundle of the
    // same name in the sandbox's Components folder has a group of its own.
    ASSERT_NE(cache("Components\\Test"), nullptr);
    EXPECT_EQ(cache("Components/Test"), nullptr);
    expectTestClasses(registry);

    // With this variable unset, the folders are worked out from the two data variables below.
    ScopedVariable own(FComponentRegistry::kFolderVariable, nullptr);
    ScopedVariable home("XDG_DATA_HOME", "/data/home/");
    // The relative entry is passed over and closing slashes are dropped, so "/b/" gives "/b" and
    // three entries give two folders.
    ScopedVariable shared("XDG_DATA_DIRS", "/a:relative:/b/");
    const std::string tail = "/" + plat::getApplicationName() + "/Components";
    // The shared folders come first, in the order given, and the user's own comes last.
    EXPECT_EQ(FComponentRegistry::getComponentFolders(),
              (std::vector<std::string>{"/a" + tail, "/b" + tail, "/data/home" + tail}));
}

} // namespace
