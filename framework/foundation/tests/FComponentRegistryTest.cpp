/*
 * Checks a registry of components that are grouped by category and made through creator functions.
 * Registering adds a description, which can be found by index, name, class identifier or number
 * and then used to make an instance, a list of names or a menu. Each fixture test has a registry
 * of its own, while the active flags go through the global default pool. The first count scans the
 * module folder, which the sandbox can fill with a test bundle.
 */
#include "framework/foundation/FComponentRegistry.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/IModuleFactory.h"
#include "framework/foundation/tests/component/TestBundle.h"
#include "framework/object/CmString.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"

#include <gtest/gtest.h>

namespace {

using testbundle::Sandbox;

constexpr const char* kCompression = "Compression Engine";
const FUID kZlibId{0x11111111, 0x22222222, 0x33333333, 0x44444444};
const FUID kOtherId{0x55555555, 0x66666666, 0x77777777, 0x88888888};

// Counts the calls of createNamed within one test. It is a global because the creator is a plain
// function with no state of its own; SetUp sets it back to 0.
int created = 0;

// Makes a string holding the description's name.
CmObject* createNamed(CmObject*, FComponentDescription* description) {
    created++;
    return new CmString(description->getName());
}

// Stands for a component that is registered but cannot make its object.
CmObject* createNothing(CmObject*, FComponentDescription*) {
    return nullptr;
}

class FComponentRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { created = 0; }

    // Declared before the registry, so it is set up first and torn down only after the registry is
    // gone.
    Sandbox sandbox;
    FComponentRegistry registry;
};

TEST_F(FComponentRegistryTest, ComponentsAreKeptByCategoryThenName) {
    ASSERT_TRUE(registry.registerComponent(kCompression, "Zlib Compressor", 1, createNamed, &kZlibId));
    ASSERT_TRUE(registry.registerComponent("Archive", "Zip", 1, createNamed, nullptr));
    ASSERT_TRUE(registry.registerComponent(kCompression, "B", 0x7fffffff, createNamed, &kOtherId));
    // Zlib Compressor, B and A are registered in that order, so the indexes below, with A at 0 and
    // Zlib Compressor at 2, can only come from sorting.
    ASSERT_TRUE(registry.registerComponent(kCompression, "A", 1, createNothing, nullptr));

    EXPECT_EQ(registry.countComponents(kCompression), 3);
    EXPECT_EQ(registry.countComponents("Archive"), 1);
    EXPECT_EQ(registry.countComponents("Nothing"), 0);
    EXPECT_STREQ(registry.getName(kCompression, 0), "A");
    EXPECT_STREQ(registry.getName(kCompression, 1), "B");
    EXPECT_STREQ(registry.getComponentName(kCompression, 2), "Zlib Compressor");
    EXPECT_EQ(registry.getComponentName(kCompression, 3), nullptr);
    EXPECT_EQ(registry.getName(kCompression, -1), nullptr);
    EXPECT_EQ(registry.getCardinality(kCompression, 1), 0x7fffffff);
    // An index out of range gives a cardinality of 1, where the names give null.
    EXPECT_EQ(registry.getCardinality(kCompression, 7), 1);

    // Names are compared without regard to case, but only within the category given.
    FComponentDescription* zlib = registry.findByName(kCompression, "zlib compressor");
    ASSERT_NE(zlib, nullptr);
    EXPECT_EQ(registry.findByClassId(kZlibId), zlib);
    EXPECT_STREQ(registry.getName(kZlibId), "Zlib Compressor");
    EXPECT_EQ(registry.findByName("Archive", "zlib compressor"), nullptr);
    EXPECT_EQ(registry.findByClassId(FUID(1, 2, 3, 4)), nullptr);
    EXPECT_EQ(registry.getName(FUID(1, 2, 3, 4)), nullptr);
    // The number is above 0 and stays the same when asked for again, so it can serve as a key,
    // though only together with its category.
    const int32 number = zlib->getNumber();
    EXPECT_GT(number, 0);
    EXPECT_EQ(zlib->getNumber(), number);
    EXPECT_EQ(registry.findByNumber(kCompression, number), zlib);
    EXPECT_EQ(registry.findByNumber("Archive", number), nullptr);

    FString text;
    zlib->getVendor(text);
    EXPECT_STREQ(text.str(), "Morvantic");
    zlib->getUrl(text);
    EXPECT_FALSE(text.isEmpty());
    zlib->getEmail(text);
    EXPECT_FALSE(text.isEmpty());
}

TEST_F(FComponentRegistryTest, CreatesInstancesByIndexNameAndIdentifier) {
    registry.registerComponent(kCompression, "Zlib Compressor", 1, createNamed, &kZlibId);
    registry.registerComponent(kCompression, "A", 1, createNothing, nullptr);

    CmObject* made = registry.createComponent(nullptr, kCompression, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(made)->str(), "Zlib Compressor");
    made->release();
    // Index 0 is A, whose creator gives null, and index 5 is out of range; the caller sees null
    // for both.
    EXPECT_EQ(registry.createComponent(nullptr, kCompression, 0), nullptr);
    EXPECT_EQ(registry.createComponent(nullptr, kCompression, 5), nullptr);

    // The last argument names the class the result must belong to: CmString passes here, FPath
    // fails below.
    made = registry.createByName(nullptr, kCompression, "ZLIB COMPRESSOR", "CmString");
    ASSERT_NE(made, nullptr);
    made->release();
    // An instance of another kind is released, not handed out.
    EXPECT_EQ(registry.createByClassId(nullptr, kZlibId, "FPath"), nullptr);
    // The refused instance was made as well: one by index, one by name and one for FPath give 3.
    // createNothing and the index out of range add none.
    EXPECT_EQ(created, 3);
    made = registry.createByClassId(nullptr, kZlibId);
    ASSERT_NE(made, nullptr);
    made->release();
    // Built-in components have no plug-in side.
    EXPECT_EQ(registry.createPluginByClassId(kZlibId, true), nullptr);
    EXPECT_EQ(registry.createPluginInstance(kCompression, "Zlib Compressor"), nullptr);

    // The object's own class name first, then a name it is a kind of.
    registry.registerComponent("Editors", "CmObject", 1, createNamed, nullptr);
    // Both names now fit a CmString, so the lookup below shows that the exact one wins although it
    // was registered second.
    registry.registerComponent("Editors", "CmString", 1, createNamed, nullptr);
    CmString key("x");
    ASSERT_NE(registry.findForObject(&key, "Editors"), nullptr);
    EXPECT_STREQ(registry.findForObject(&key, "Editors")->getName().str(), "CmString");
    CmObject plain;
    EXPECT_STREQ(registry.findForObject(&plain, "Editors")->getName().str(), "CmObject");
    EXPECT_EQ(registry.findForObject(&plain, kCompression), nullptr);
    made = registry.createForObject(&key, "Editors");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(made)->str(), "CmString");
    made->release();

    // The list is the caller's to release, and a category with no components gives null rather
    // than an empty list.
    UStringListValue* names = registry.createNameList(kCompression);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->getCount(), 2);
    EXPECT_STREQ(names->getStringAt(0), "A");
    names->release();
    EXPECT_EQ(registry.createNameList("Nothing"), nullptr);
}

TEST_F(FComponentRegistryTest, TheComponentMenuCarriesTheClassIdentifiers) {
    registry.registerComponent(kCompression, "Zlib Compressor", 1, createNamed, &kZlibId);
    // Has neither name nor identifier, so it sorts to the top and its item carries 32 zeros. The
    // Archive entry must stay out, which leaves two items.
    registry.registerComponent(kCompression, "", 1, createNamed, nullptr);
    registry.registerComponent("Archive", "Zip", 1, createNamed, &kOtherId);
    CmObject target;
    UMenu* menu = registry.createComponentMenu(kCompression, &target);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->countItems(), 2);
    struct Expected {
        const char* title;
        const char* id;
    } expected[] = {{"", "00000000000000000000000000000000"}, {"Zlib Compressor", "11111111222222223333333344444444"}};
    for (int32 i = 0; i < 2; i++) {
        auto* item = static_cast<UCommandMenuItem*>(menu->getItem(i));
        ASSERT_TRUE(item->isKindOf("UCommandMenuItem"));
        EXPECT_STREQ(item->getTitle(), expected[i].title);
        EXPECT_STREQ(item->getDataText().str(), expected[i].id);
        EXPECT_EQ(item->getTag(), i);
        EXPECT_EQ(item->getTarget(), &target);
    }
    menu->release();
    EXPECT_EQ(registry.createComponentMenu("Nothing", &target), nullptr);
    // The menu is gone by now, so its items must have left no reference on the target.
    EXPECT_EQ(target.getRefCount(), 1);
}

TEST_F(FComponentRegistryTest, TheAvailableFlagsLiveInTheDefaults) {
    FString group;
    FComponentRegistry::getAvailableGroup(kCompression, group);
    EXPECT_STREQ(group.str(), "Components\\Category Compression Engine\\Available");
    FDefaultPool* pool = FDefaultPool::getGlobal();
    // The flags are stored before the components are registered, as an earlier run would leave
    // them. C gets none, which counts as active.
    ASSERT_TRUE(pool->setInt(group.str(), "Zlib Compressor", 0));
    ASSERT_TRUE(pool->setInt(group.str(), "B", 1));

    registry.registerComponent(kCompression, "Zlib Compressor", 1, createNamed, &kZlibId);
    registry.registerComponent(kCompression, "B", 1, createNamed, &kOtherId);
    registry.registerComponent(kCompression, "C", 1, createNamed, nullptr);
    EXPECT_FALSE(registry.isActive(kZlibId));
    EXPECT_TRUE(registry.isActive(kOtherId));
    EXPECT_TRUE(registry.findByName(kCompression, "C")->isActive());
    // An unknown identifier is not active, unlike a known component without a flag.
    EXPECT_FALSE(registry.isActive(FUID(9, 9, 9, 9)));

    registry.findByName(kCompression, "B")->setActive(false);
    // Writes the state of the category's components to the pool, not just that of B: B turns from
    // 1 to 0, and C gets a 1 it did not have.
    registry.storeAvailable(kCompression);
    int32 value = -1;
    EXPECT_TRUE(pool->getInt(group.str(), "B", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(pool->getInt(group.str(), "C", value));
    EXPECT_EQ(value, 1);

    // Making an instance marks the component active.
    CmObject* made = registry.createByClassId(nullptr, kZlibId);
    ASSERT_NE(made, nullptr);
    made->release();
    EXPECT_TRUE(registry.isActive(kZlibId));
}

TEST_F(FComponentRegistryTest, TheModuleFolderIsScannedOnTheFirstCountOnly) {
    // This count does the one automatic scan, while no test bundle is there yet.
    EXPECT_EQ(registry.countComponents("Test Effect"), 0);
    EXPECT_TRUE(registry.isScanned());
    // A bundle that arrives later is not looked for again in this run.
    sandbox.layOut("Components", "Test");
    EXPECT_EQ(registry.countComponents("Test Effect"), 0);
    EXPECT_EQ(registry.countModules(), 0);
    // An explicit rescan is needed to pick up the bundle laid out since.
    EXPECT_EQ(registry.rescan(), 1);
    EXPECT_EQ(registry.countComponents("Test Effect"), 1);
}

TEST_F(FComponentRegistryTest, TheInterfaceAnswersOnlyItsOwnIdentifiers) {
    void* obj = &registry;
    EXPECT_EQ(registry.queryInterface(IComponentFactory::iid.getData(), &obj), kResultOk);
    // The cast matters, since the interface part may lie at another address than the registry
    // itself. Asking for FUnknown gives that same part.
    EXPECT_EQ(obj, static_cast<IComponentFactory*>(&registry));
    EXPECT_EQ(registry.queryInterface(FUnknown::iid.getData(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IComponentFactory*>(&registry));
    EXPECT_EQ(registry.queryInterface(IModuleFactory::iid.getData(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // Both calls answer 1, so references do not decide how long the registry lives; here the
    // fixture owns it.
    EXPECT_EQ(registry.addRef(), 1u);
    EXPECT_EQ(registry.release(), 1u);

    auto* string = new CmString("gone");
    // Gives up the caller's reference, so string must not be used afterwards. Null is accepted as
    // well.
    EXPECT_EQ(registry.releaseInstance(string), kResultOk);
    EXPECT_EQ(registry.releaseInstance(nullptr), kResultOk);

    CmString foreign("no factory");
    EXPECT_EQ(registry.registerFactoryClasses(&foreign, nullptr), kInvalidArgument);
    EXPECT_EQ(registry.registerFactoryClasses(nullptr, nullptr), kInvalidArgument);
}

TEST(FComponentRegistryGlobalTest, TheProgramsRegistryIsAHostClass) {
    FComponentRegistry* global = FComponentRegistry::getGlobal();
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ(global->getFolderName().str(), "Components");
    FHostClasses::runRegistrationHooks();
    FUnknown* factory = FHostClasses::createInstance(IComponentFactory::iid.getData());
    // The program's own registry comes back, not a new one, so whoever asks the host classes sees
    // the same components.
    EXPECT_EQ(factory, static_cast<IComponentFactory*>(global));
}

} // namespace
