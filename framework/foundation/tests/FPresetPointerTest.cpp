/*
 * Checks how pointers to shared objects follow their targets and how a whole set of them is moved
 * to another object. An Owner records each message it hears, so a test can fire changed() and
 * compare the exact list of senders and numbers. The pointers also register in one global list,
 * which is why a test reads its count before and after instead of expecting zero. The last test
 * works with a preset of several members, its copy, and the replacement of its members.
 */
#include "framework/foundation/FPresetPointer.h"

#include "framework/foundation/FDependencies.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Owner : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { heard.push_back({sender, message}); }
    CmObject* clone() const override { return nullptr; }
    struct Heard {
        CmObject* sender;
        int32 message;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

} // namespace

TEST(FPresetPointerTest, OneDependencyPerTarget) {
    auto* object = new CmString("pad");
    Owner a, b;
    auto* first = new FPresetPointer(object, &a);
    auto* second = new FPresetPointer(object, &b);
    object->changed(5);
    EXPECT_EQ(a.heard, (std::vector<Owner::Heard>{{object, 5}}));
    EXPECT_EQ(b.heard, (std::vector<Owner::Heard>{{object, 5}}));
    // Clearing one pointer must end only its own subscription. Message 6 then reaches b alone, so
    // b has heard 5 and 6 while a stays at one entry.
    first->setTarget(nullptr);
    object->changed(6);
    EXPECT_EQ(b.heard.size(), 2u) << "the other pointer still hears";
    EXPECT_EQ(a.heard.size(), 1u);
    first->release();
    second->release();
    object->release();
}

TEST(FPresetPointerTest, ReplacingEverywhereTellsEachOwnerOnce) {
    auto* old = new CmString("old");
    auto* replacement = new CmString("new");
    Owner a, b, except, other;
    // p4 points at the replacement from the start, so the test can tell a pointer that was moved
    // from one that was already there.
    FPresetPointer p1(old, &a), p2(old, &b), p3(old, &except), p4(replacement, &other);
    // The excluded owner is only spared the message: its pointer moves as well, as the zero count
    // for old and the later message 7 show.
    FPresetPointerList::getGlobal().replaceEverywhere(old, replacement, &except);
    EXPECT_EQ(a.heard, (std::vector<Owner::Heard>{{replacement, 1}}));
    EXPECT_EQ(b.heard, (std::vector<Owner::Heard>{{replacement, 1}}));
    EXPECT_TRUE(except.heard.empty());
    EXPECT_EQ(FPresetPointerList::getGlobal().countTargeting(old, nullptr), 0);
    old->changed(3);
    EXPECT_EQ(a.heard.size(), 1u) << "the old object is no longer followed";
    replacement->changed(7);
    for (Owner* owner : {&a, &b, &except, &other}) {
        ASSERT_FALSE(owner->heard.empty());
        EXPECT_EQ(owner->heard.back(), (Owner::Heard{replacement, 7}));
    }
    EXPECT_EQ(other.heard.size(), 1u) << "heard once, not once per dependency";
    old->release();
    replacement->release();
}

TEST(FPresetPointerTest, APointerClearedElsewhereLeavesTheListWhenItGoes) {
    auto* object = new CmString("x");
    FPresetPointerList& list = FPresetPointerList::getGlobal();
    const int32 before = list.getCount();
    auto* pointer = new FPresetPointer(object, nullptr);
    // Clears the target through the list, not through the pointer's own setTarget. Deleting the
    // pointer afterwards must still take its entry out of the list.
    list.replaceEverywhere(object, nullptr, nullptr);
    EXPECT_EQ(pointer->getTarget(), nullptr);
    delete pointer;
    EXPECT_EQ(list.getCount(), before);
    object->release();
}

TEST(FPresetPointerTest, MultiPresets) {
    auto* member = new CmString("m");
    auto* otherMember = new CmString("n");
    FMultiPreset multi;
    // The extra reference pays for the test's own release at the end. The objects a and b further
    // down are handed over without one, and the test does not release them.
    member->addRef();
    multi.addPointerTo(member);
    otherMember->addRef();
    multi.addPointerTo(otherMember);
    EXPECT_EQ(multi.getMember(0), member);
    // Someone hears the multi preset, so its own change waits for delivery.
    Owner listener;
    multi.addDependent(&listener);
    member->changed(1);
    member->changed(1);
    CmLinkedList changedOnes;
    EXPECT_TRUE(multi.getChangedMembers(&changedOnes));
    // Two changes of the same member give one entry, and the listener likewise hears once when the
    // deferred change is delivered.
    EXPECT_EQ(changedOnes.getCount(), 1);
    FDependencies::instance->deliverDeferredChanges(&multi);
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_FALSE(multi.getChangedMembers(nullptr));
    // The listener is declared after multi and so is destroyed first; it has to be taken off
    // before that.
    multi.removeDependent(&listener);

    FMultiPreset copy(multi);
    EXPECT_TRUE(copy.isCopy());
    EXPECT_TRUE(copy.isEqual(&multi));
    // The copy holds a duplicate of the member, not the same object, so it still reads "m" after
    // the live preset's members are replaced.
    EXPECT_NE(copy.getMember(0), member);

    // Loading a copy into the live preset moves its pointers; a copy itself never changes.
    auto* loaded = new FMultiPreset;
    auto* a = new CmString("a");
    auto* b = new CmString("b");
    loaded->addPointerTo(a);
    loaded->addPointerTo(b);
    FMultiPreset::replaceMembers(&multi, loaded, nullptr);
    EXPECT_EQ(multi.getMember(0), a);
    EXPECT_EQ(multi.getMember(1), b);
    FMultiPreset::replaceMembers(&copy, loaded, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(copy.getMember(0))->str(), "m");
    loaded->release();
    member->release();
    otherMember->release();
}
