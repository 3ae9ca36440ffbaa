/*
 * Exercises the attribute list that components use, both created through the host's class registry
 * and constructed directly. The tests cover conversion between value kinds, copying to another
 * list, binary size checks and the ownership of stored objects. Two counters carry the ownership
 * checks: the live count of framework test objects and the reference count of a stack-based
 * foreign component.
 */
#include "framework/attributes/FAttributeListImp.h"

#include "framework/attributes/tests/AttrCounted.h"
#include "framework/foundation/FHostClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FAttributeListImpTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// A foreign object that offers no interface at all. Its release only counts and never deletes, so
// it can live on the stack and its count can be read after the list is gone. The initial 1 stands
// for the test's own reference.
class Component : public FUnknown {
public:
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++refs); }
    uint32 release() override { return uint32(--refs); }
    virtual ~Component() = default;
    int refs = 1;
};

IAttributeList2* created(const FUID& iid) {
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(iid.getData());
    if (!unknown) return nullptr;
    void* list = nullptr;
    EXPECT_EQ(unknown->queryInterface(IAttributeList2::iid.getData(), &list), kResultOk);
    // queryInterface added a reference for list, so the one from createInstance is given back and
    // the caller is left with exactly one.
    unknown->release();
    return static_cast<IAttributeList2*>(list);
}

} // namespace

TEST_F(FAttributeListImpTest, BothIdentifiersCreateAnEmptyListThroughTheHost) {
    for (const FUID* iid : {&IAttributeList::iid, &IAttributeList2::iid}) {
        IAttributeList2* list = created(*iid);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isEmpty());
        void* other = nullptr;
        EXPECT_EQ(list->queryInterface(IAttributeList::iid.getData(), &other), kResultOk);
        EXPECT_EQ(other, list);
        static_cast<FUnknown*>(other)->release();
        // An answer of 0 proves that neither creation nor the query above left an extra reference.
        EXPECT_EQ(list->release(), 0u);
    }
}

TEST_F(FAttributeListImpTest, ValuesConvertAndCopyToAnotherList) {
    FAttributeListImp imp;
    IAttributeList2* list = &imp;
    EXPECT_TRUE(list->isEmpty());
    list->setInt("count", 3);
    list->setFloat("gain", 0.5);
    char text[] = "12";
    list->setString("text", text);
    text[0] = '9'; // the list has its own copy
    // Texts convert to integers on reading, but the integer "count" reads as 0 through getFloat
    // and as null through getString.
    EXPECT_EQ(list->getInt("text"), 12);
    EXPECT_EQ(list->getInt("gain"), 0);
    EXPECT_EQ(list->getFloat("count"), 0);
    EXPECT_EQ(list->getInt("missing"), 0);
    int64 v = -1;
    EXPECT_FALSE(list->getInt("missing", &v));
    // A failed lookup leaves the caller's variable untouched.
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(list->getInt("count", &v));
    EXPECT_EQ(v, 3);
    EXPECT_STREQ(list->getString("text"), "12");
    EXPECT_EQ(list->getString("count"), nullptr);

    auto* object = new AttrCounted(1);
    list->setObject("object", object); // borrowed
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(list->getObject("object"), static_cast<FUnknown*>(object));

    FAttributeListImp target;
    // The answer counts all 4 entries of the source, including the object, although the object is
    // not passed on to target.
    EXPECT_EQ(list->copyTo(&target), 4);
    EXPECT_EQ(target.getInt("count"), 3);
    EXPECT_EQ(target.getFloat("gain"), 0.5);
    EXPECT_STREQ(target.getString("text"), "12");
    EXPECT_FALSE(target.contains("object"));

    EXPECT_TRUE(list->remove("object"));
    EXPECT_FALSE(list->remove("object"));
    // The list only borrowed the object, so the test still holds the single reference and must
    // release it.
    object->release();
}

TEST_F(FAttributeListImpTest, BinaryData) {
    FAttributeListImp list;
    const uint8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(list.setBinary("b", bytes, 0));
    EXPECT_FALSE(list.setBinary("b", nullptr, 8));
    EXPECT_FALSE(list.setBinary(nullptr, bytes, 8));
    ASSERT_TRUE(list.setBinary("b", bytes, 8));
    const void* data = nullptr;
    int32 size = 0;
    ASSERT_TRUE(list.getBinary("b", &data, &size));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::memcmp(data, bytes, 8), 0);
    EXPECT_NE(list.getBinaryData("b", 8), nullptr);
    // The member holds 8 bytes, so a minimum of 8 succeeds and 10 gives null.
    EXPECT_EQ(list.getBinaryData("b", 10), nullptr);
    EXPECT_EQ(list.getBinaryData("b", -1), nullptr); // unsigned: larger than any size
    list.setInt("n", 1);
    // The name exists but holds an integer, which is not handed out as bytes.
    EXPECT_FALSE(list.getBinary("n", &data, &size));
}

TEST_F(FAttributeListImpTest, ForeignObjectsKeepTheCallersReference) {
    Component component;
    {
        FAttributeListImp list;
        component.addRef(); // the reference handed to the list
        ASSERT_TRUE(list.setObject("c", &component));
        // One reference for the test and one handed over; the list adds none of its own.
        EXPECT_EQ(component.refs, 2);
        EXPECT_EQ(list.getObject("c"), nullptr); // no framework object behind it
        // Storing null succeeds by removing the entry, which releases the list's reference and
        // brings the count from 2 back to 1.
        EXPECT_TRUE(list.setObject("c", nullptr));
        EXPECT_FALSE(list.contains("c"));
        EXPECT_EQ(component.refs, 1);
        component.addRef();
        // This time the entry is left in place, so the list's destructor at the end of the block
        // has to release the component.
        list.setObject("c", &component);
    }
    EXPECT_EQ(component.refs, 1);
}

TEST_F(FAttributeListImpTest, WorksOnACallersList) {
    // Declared outside the block because the values must outlive the wrapper: releasing imp leaves
    // the caller's list and its entry intact.
    FNamedValueList shared;
    {
        auto* imp = new FAttributeListImp(&shared);
        imp->setInt("a", 1);
        imp->release();
    }
    EXPECT_EQ(shared.find("a")->getInt(), 1);
}
