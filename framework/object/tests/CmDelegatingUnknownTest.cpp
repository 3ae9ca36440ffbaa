/*
 * Exercises a wrapper that forwards interface queries to a component it holds, from two sides. An
 * in-process stub counts references and queries, which shows who owns what. A bundle-made
 * component with a saved "Gain" value shows that the archive and attribute forms rebuild both
 * class and state. The bundle tests share a fixture that scans a sandbox folder, creates the
 * component through the global registry and sets its gain to 7. The helpers gainOf and setGain
 * reach that value through the wrapper's persistence interface.
 */
#include "framework/object/CmDelegatingUnknown.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/IObjectPersistence.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FModuleBase.h"
#include "framework/foundation/tests/component/TestBundle.h"
#include "framework/object/CmUID.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testbundle::Sandbox;

// The test component's class with a state.
const FUID kGain{0x5A1E0001, 0x11112222, 0x33334444, 0x55556666};

// A component of this process that answers only FUnknown, counting its references.
class PlainComponent final : public FUnknown {
public:
    virtual ~PlainComponent() = default;
    // Each query is counted, refused ones included, so a test can tell a forwarded query from one
    // the wrapper answered itself.
    int32 queryInterface(const TUID iid, void** obj) override {
        asked++;
        if (FUnknown::iid == iid) {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++count; }
    // Does not delete at zero: the object lives on a test's stack, and its count is still read
    // after the last release.
    uint32 release() override { return --count; }

    // Starts at the creator's own reference, the one a wrapper built around this component takes
    // over.
    std::atomic<uint32> count{1};
    int asked = 0;
};

// Asks the component to save its state into fresh attributes and picks the value out of them. Any
// failure gives -1, so a stored gain of -1 could not be told from an error.
int32 gainOf(CmDelegatingUnknown& wrapper) {
    void* obj = nullptr;
    if (wrapper.queryInterface(IObjectPersistence::iid.getData(), &obj) != kResultOk) return -1;
    auto* persistence = static_cast<IObjectPersistence*>(obj);
    FAttributes state;
    int32 gain = -1;
    if (persistence->saveState(&state) != kResultOk || state.getBinaryData("Gain", &gain, sizeof gain) != kResultOk)
        gain = -1;
    // Gives back the reference the successful query handed out; without this the component would
    // outlive its wrapper.
    persistence->release();
    return gain;
}

// The reverse of gainOf: builds a state holding just "Gain" and has the component load it. False
// means either no persistence interface or a refused load.
bool setGain(CmDelegatingUnknown& wrapper, int32 gain) {
    void* obj = nullptr;
    if (wrapper.queryInterface(IObjectPersistence::iid.getData(), &obj) != kResultOk) return false;
    auto* persistence = static_cast<IObjectPersistence*>(obj);
    FAttributes state;
    state.setBinaryData("Gain", &gain, sizeof gain, true);
    const bool done = persistence->loadState(&state) == kResultOk;
    persistence->release();
    return done;
}

TEST(CmDelegatingUnknownTest, WithoutAComponentNothingIsAnswered) {
    CmDelegatingUnknown empty;
    // Starts as a non-null pointer so that the null check below proves the refused query wrote to
    // it.
    void* obj = &empty;
    EXPECT_EQ(empty.queryInterface(FUnknown::iid.getData(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = &empty;
    const TUID none = {};
    EXPECT_EQ(empty.queryInterface(none, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(empty.queryInterface(none, nullptr), kInvalidArgument);
    EXPECT_EQ(CmObject::fromUnknown(&empty), nullptr);

    FAttributes attributes;
    EXPECT_FALSE(empty.storeAttributes(attributes));
    EXPECT_EQ(attributes.getMemberCount(), 0);
    FMemoryStream stream;
    FSimpleArchive out(&stream, true);
    EXPECT_FALSE(empty.write(out));
    EXPECT_EQ(stream.getSize(), 0);
}

TEST(CmDelegatingUnknownTest, ForwardsAndCountsReferences) {
    PlainComponent component;
    {
        auto* wrapper = new CmDelegatingUnknown(&component, nullptr);
        EXPECT_EQ(component.count, 1u);
        void* obj = nullptr;
        EXPECT_EQ(wrapper->queryInterface(FUnknown::iid.getData(), &obj), kResultOk);
        EXPECT_EQ(obj, &component);
        // One reference belongs to the wrapper and one to the query's caller, who returns it on
        // the next line.
        EXPECT_EQ(component.count, 2u);
        component.release();
        // Not even the all-zero identifier is answered by the wrapper itself.
        const TUID none = {};
        EXPECT_EQ(wrapper->queryInterface(none, &obj), kNoInterface);
        // Both queries, for FUnknown and for the zero identifier, reached the component.
        EXPECT_EQ(component.asked, 2);

        CmObject* copy = wrapper->clone();
        // The clone wraps the same component and holds its own reference: 1 becomes 2, and
        // releasing the clone brings it back to 1.
        EXPECT_EQ(component.count, 2u);
        EXPECT_TRUE(copy->isEqual(wrapper));
        EXPECT_EQ(static_cast<CmDelegatingUnknown*>(copy)->getModule(), nullptr);
        PlainComponent other;
        CmDelegatingUnknown third(&other, nullptr);
        EXPECT_FALSE(third.isEqual(wrapper));
        other.addRef();
        CmDelegatingUnknown empty;
        EXPECT_FALSE(empty.isEqual(&third));
        EXPECT_TRUE(empty.isEqual(&empty));

        // A component without persistence cannot be stored.
        FAttributes attributes;
        EXPECT_FALSE(wrapper->storeAttributes(attributes));
        FMemoryStream stream;
        FSimpleArchive out(&stream, true);
        EXPECT_FALSE(wrapper->write(out));

        copy->release();
        EXPECT_EQ(component.count, 1u);
        wrapper->release();
    }
    // The wrapper took over the creator's reference.
    EXPECT_EQ(component.count, 0u);
}

TEST(CmDelegatingUnknownTest, KeepsItsModuleInUse) {
    auto* module = new FModuleBase(nullptr);
    PlainComponent component;
    auto* wrapper = new CmDelegatingUnknown(&component, module);
    EXPECT_EQ(module->getUseCount(), 1);
    EXPECT_EQ(wrapper->getModule(), module);
    // Drops the creator's reference; the use count of 1 comes from the wrapper. The module pointer
    // is not touched after the wrapper goes.
    module->release();
    // The wrapper keeps the module alive until it goes.
    EXPECT_EQ(module->getUseCount(), 1);
    wrapper->release();
    EXPECT_EQ(component.count, 0u);
}

// The test component made through the program's registry, from a bundle in a sandbox.
class CmDelegatingUnknownBundleTest : public ::testing::Test {
protected:
    // The order matters: the bundle must be on disk before the scan, and the scan must have
    // registered the class before a component can be created. A failed assertion here skips the
    // test body.
    void SetUp() override {
        sandbox.layOut("Components", "Test");
        FNPath folder((sandbox.root / "Components").c_str(), FPath::kFolder);
        registry = FComponentRegistry::getGlobal();
        ASSERT_NE(registry, nullptr);
        registry->scanFolder(&folder, nullptr);
        ASSERT_NE(registry->findByClassId(kGain), nullptr);
        FUnknown* made = registry->createPluginByClassId(kGain, true);
        ASSERT_NE(made, nullptr);
        // The registry hands out the wrapper as an FUnknown, so the cast goes through CmObject.
        // Neither step is checked at run time.
        original = static_cast<CmDelegatingUnknown*>(static_cast<CmObject*>(made));
        ASSERT_TRUE(setGain(*original, 7));
    }
    void TearDown() override { releaseObject(original); }

    Sandbox sandbox;
    FComponentRegistry* registry = nullptr;
    // Still null if SetUp stops early; TearDown runs in that case too.
    CmDelegatingUnknown* original = nullptr;
};

TEST_F(CmDelegatingUnknownBundleTest, ArchiveFormIsTheClassAndTheState) {
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(original->write(out));
    }
    // The class identifier first, as a CmUID writes it.
    ASSERT_GT(stream.getSize(), 37);
    // Four bytes precede the text; with 32 digits and the closing zero that makes 37, so a longer
    // stream also holds state.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()) + 4), "5A1E0001111122223333444455556666");

    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmDelegatingUnknown back;
    ASSERT_TRUE(back.read(in));
    ASSERT_NE(back.getComponent(), nullptr);
    // Reading creates a second component of the class instead of sharing the first.
    EXPECT_NE(back.getComponent(), original->getComponent());
    EXPECT_NE(back.getModule(), nullptr);
    EXPECT_EQ(gainOf(back), 7);
    // The read must consume all it was given, or whatever came next in an archive would be
    // misread.
    EXPECT_EQ(stream.tell(), stream.getSize());

    // Cut short anywhere, the read fails or restores the state; never more.
    for (int64 cut = 0; cut < stream.getSize(); cut++) {
        FMemoryStream part(stream.getData(), int32(cut));
        FSimpleArchive partIn(&part, false);
        CmDelegatingUnknown partial;
        if (partial.read(partIn)) {
            EXPECT_EQ(gainOf(partial), 7) << cut;
        }
    }
}

TEST_F(CmDelegatingUnknownBundleTest, AnUnknownClassLeavesNoComponent) {
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        // Written by hand: an identifier with no registered class, an empty state, then a known
        // identifier as a marker for the position check.
        CmUID(1, 2, 3, 4).write(out);
        FAttributes state;
        ASSERT_TRUE(state.write(out));
        CmUID(kGain).write(out);
    }
    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmDelegatingUnknown back(nullptr, nullptr);
    EXPECT_FALSE(back.read(in));
    EXPECT_EQ(back.getComponent(), nullptr);
    // What follows in the archive is read from its own place.
    CmUID next;
    // Yields kGain only if the failed read also consumed the state of the class it could not
    // create.
    next.read(in);
    CmUID gain(kGain);
    EXPECT_TRUE(next.isEqual(&gain));
}

TEST_F(CmDelegatingUnknownBundleTest, AttributeFormIsTheClassAndTheState) {
    FAttributes attributes;
    ASSERT_TRUE(original->storeAttributes(attributes));
    EXPECT_STREQ(attributes.getString("GUID"), "5A1E0001111122223333444455556666");
    ASSERT_NE(attributes.getAttributes("ObjData"), nullptr);

    CmDelegatingUnknown back;
    ASSERT_TRUE(back.loadAttributes(attributes));
    EXPECT_EQ(gainOf(back), 7);
    ASSERT_TRUE(setGain(back, 9));
    // Loading again replaces the component.
    FUnknown* before = back.getComponent();
    // The extra reference keeps the old component alive, so the new one cannot land at the same
    // address and make the comparison meaningless.
    before->addRef();
    ASSERT_TRUE(back.loadAttributes(attributes));
    EXPECT_NE(back.getComponent(), before);
    EXPECT_EQ(gainOf(back), 7);
    before->release();

    FAttributes unknown;
    unknown.setString("GUID", "00000000000000000000000000000001", true);
    EXPECT_FALSE(back.loadAttributes(unknown));
    // A failed load does not fall back to the earlier component; the wrapper ends up empty.
    EXPECT_EQ(back.getComponent(), nullptr);
    FAttributes broken;
    broken.setString("GUID", "5A1E", true);
    EXPECT_FALSE(back.loadAttributes(broken));
    FAttributes stateless;
    stateless.setString("GUID", "5A1E0001111122223333444455556666", true);
    // The class is known but "ObjData" is absent: the load reports false, yet the new component
    // stays. False therefore does not imply an empty wrapper.
    EXPECT_FALSE(back.loadAttributes(stateless));
    EXPECT_NE(back.getComponent(), nullptr);
}

} // namespace
