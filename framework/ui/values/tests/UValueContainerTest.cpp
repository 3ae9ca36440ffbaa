/*
 * Checks the value container, the dotted-path controller list and the activator that remembers
 * enabled states. The container tests share a fixture whose recorder acts as controller, so a
 * growing log shows which calls tell a controller and which stay silent. Values are added in a
 * fixed order, and lookups by name, tag and index are then compared with that order. The
 * controller list tests use stub controllers instead, which count the messages offered and the
 * references held.
 */
#include "framework/ui/values/UValueContainer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// A sub-controller that answers messages as told and can call back into its list.
class AnsweringController : public IController {
public:
    explicit AnsweringController(int32 answer) : answer(answer) {}
    // The offer is counted before the callback runs, so a message that comes back through the
    // callback would show up as a second count.
    int32 notify(FMessage* message) override {
        ++offered;
        if (onNotify) onNotify();
        return answer;
    }
    IController* getController(const char* name) override {
        // The key is built as a std::string from the argument, so name must not be null here.
        auto found = children.find(name);
        return found == children.end() ? nullptr : found->second;
    }
    // The count starts at 0 and release deletes nothing, so instances can live on the stack and a
    // count of 1 means that one reference is held from outside.
    uint32 addRef() override { return uint32(++references); }
    uint32 release() override { return uint32(--references); }
    CmObject* getValue(const char*) override { return nullptr; }

    int32 answer;
    int32 offered = 0;
    int32 references = 0;
    std::function<void()> onNotify;
    std::map<std::string, IController*> children;
};

class UValueContainerTest : public ::testing::Test {
protected:
    UValueContainer container;
    ValueRecorder owner;
};

TEST_F(UValueContainerTest, LookupCases) {
    // Both values carry the same name and tag on purpose: lookups by either must give the one
    // added first, and the second stays reachable by index.
    UValue* first = container.addIntValue(0, 10, &owner, 1, "level");
    UValue* second = container.addIntValue(0, 10, &owner, 1, "level");
    // A null name and an empty one both read back as "" through getNameOf, while getNameAt(2),
    // which asks for the null-named value by position, gives null.
    UValue* unnamed = container.addBoolValue(nullptr, 2, nullptr);
    UValue* empty = container.addBoolValue(nullptr, 3, "");
    UValue* real = container.addFloatValue(0.f, 1.f, &owner, 4, "gain");
    EXPECT_EQ(container.getValue("level"), first);
    EXPECT_EQ(container.findValue(1), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(container.getValue("Level"), nullptr);
    EXPECT_EQ(container.getValue(""), nullptr);
    EXPECT_STREQ(container.getNameOf(unnamed), "");
    EXPECT_STREQ(container.getNameOf(empty), "");
    EXPECT_EQ(container.getNameAt(2), nullptr);
    EXPECT_STREQ(container.getNameOfTag(4), "gain");
    EXPECT_EQ(container.getNameOfTag(99), nullptr);
    EXPECT_EQ(first->getController(), &owner);
    EXPECT_EQ(unnamed->getTag(), 2);
    // Five values fill the indexes 0 to 4, so 5 is the first position past the end.
    EXPECT_EQ(container.getValueAt(5), nullptr);
    EXPECT_EQ(container.getValueAt(-1), nullptr);
    EXPECT_EQ(container.indexOf(real), 4);

    // Floats by tag give -1.0 when missing or of another kind, by name 0.0.
    EXPECT_FLOAT_EQ(container.getTagFloat(99), -1.f);
    EXPECT_FLOAT_EQ(container.getTagFloat(1), -1.f);
    EXPECT_FLOAT_EQ(container.getTagFloat(4), 0.f);
    EXPECT_FLOAT_EQ(container.getFloatOf("missing"), 0.f);
    container.setTagFloat(4, 0.5f);
    EXPECT_FLOAT_EQ(container.getFloatOf("gain"), 0.5f);

    container.toggleTag(2);
    EXPECT_EQ(unnamed->getValue(), 1);
    container.setTagValueAndNotify(1, 7);
    EXPECT_EQ(container.getValueOf("level"), 7);
    EXPECT_EQ(owner.log.size(), 1u);
    // The last argument decides whether the controller hears of the change: the value goes from 7
    // to 3 while the owner's log stays at the one entry made by setTagValueAndNotify.
    container.parseTagText(1, "3", false);
    EXPECT_EQ(first->getValue(), 3);
    EXPECT_EQ(owner.log.size(), 1u);
    // Tag 1 exists but belongs to an integer value, so the proxy lookup answers null just as for a
    // kind mismatch in the float lookup.
    EXPECT_EQ(container.getTagProxy(1), nullptr);
    UValueProxy* proxy = container.addProxyValue(nullptr, 5, "proxy");
    EXPECT_EQ(container.getTagProxy(5), proxy);
}

TEST_F(UValueContainerTest, DefaultsAndAttributes) {
    container.addIntValue(0, 10, nullptr, 1, "a");
    container.addFloatValue(0.f, 1.f, nullptr, 2, "b");
    container.addStringValue(nullptr, 3, "c");
    container.setTagValue(1, 4);
    container.setTagFloat(2, 0.25f);
    container.setTagString(3, "text");
    FDefaults group("Test");
    EXPECT_TRUE(container.storeAll(&group));
    EXPECT_EQ(group.getInt("a"), 4);
    EXPECT_STREQ(group.getString("c"), "text");

    UValueContainer other;
    other.addIntValue(0, 10, nullptr, 1, "a");
    // The name without a stored entry sits between two stored ones. "a" before it is restored to
    // 4, while "b" after it stays at 0 instead of taking the stored 0.25, and the whole call
    // answers false.
    other.addIntValue(0, 10, nullptr, 2, "missing");
    other.addFloatValue(0.f, 1.f, nullptr, 3, "b");
    EXPECT_FALSE(other.restoreAll(&group));
    EXPECT_EQ(other.getTagValue(1), 4);
    EXPECT_FLOAT_EQ(other.getTagFloat(3), 0.f);
    // A null value name and an empty key are both refused; with a usable third argument the value
    // is stored under that key instead of its own name.
    EXPECT_FALSE(other.storeValue(nullptr, &group, nullptr));
    EXPECT_FALSE(other.storeValue("a", &group, ""));
    EXPECT_TRUE(other.storeValue("a", &group, "copy"));
    EXPECT_EQ(group.getInt("copy"), 4);
    // The key may differ from the value's name: "missing" reads the entry "copy" and so becomes 4.
    EXPECT_TRUE(other.restoreValue("missing", &group, "copy"));
    EXPECT_EQ(other.getTagValue(2), 4);

    FAttributes attributes;
    EXPECT_TRUE(container.storeToAttributes(attributes));
    // The receiving container must already hold values with the stored names; restoring fills them
    // in.
    UValueContainer loaded;
    loaded.addIntValue(0, 10, nullptr, 1, "a");
    loaded.addFloatValue(0.f, 1.f, nullptr, 2, "b");
    loaded.addStringValue(nullptr, 3, "c");
    EXPECT_TRUE(loaded.restoreFromAttributes(attributes));
    EXPECT_EQ(loaded.getTagValue(1), 4);
    EXPECT_FLOAT_EQ(loaded.getTagFloat(2), 0.25f);
    FTypes::String text;
    loaded.getTagText(3, text);
    EXPECT_STREQ(text.str(), "text");
}

TEST_F(UValueContainerTest, CopiesCloneTheValues) {
    container.addIntValue(0, 10, &owner, 1, "a");
    UValueContainer copy(container);
    ASSERT_EQ(copy.getCount(), 1);
    // The copy has its own value objects, yet they point to the same controller as the originals.
    EXPECT_NE(copy.getValue("a"), container.getValue("a"));
    EXPECT_EQ(copy.getValue("a")->getController(), &owner);
}

TEST(FControllerListTest, DottedPaths) {
    AnsweringController a(0), b(0), exact(0), dot(0);
    FControllerList list;
    a.children["b"] = &b;
    list.addController("a", &a);
    list.addController("a.c", &exact);
    list.addController(".", &dot);
    EXPECT_EQ(a.references, 1);
    // Until dotted resolving is switched on, "a.b" is only looked up as a literal name, which is
    // why "a.c" is found and "a.b" is not.
    EXPECT_EQ(list.getController("a.b"), nullptr);
    EXPECT_EQ(list.getController("a.c"), &exact);
    EXPECT_EQ(list.getController("."), &dot);
    list.setResolveDotted(true);
    // The path is walked one part at a time: the list finds "a", then "a" is asked for "b". Blanks
    // around the parts are ignored.
    EXPECT_EQ(list.getController("a.b"), &b);
    EXPECT_EQ(list.getController(" a . b "), &b);
    // A controller registered under the full dotted name wins over walking the path; "a" has no
    // child "c", so a walk would have given null.
    EXPECT_EQ(list.getController("a.c"), &exact);
    // With resolving on, "." means the list itself, even though a controller is registered under
    // that very name.
    EXPECT_EQ(list.getController("."), &list);
    EXPECT_EQ(list.getController(""), nullptr);
    EXPECT_EQ(list.getController(nullptr), nullptr);
    list.removeController(&a);
    EXPECT_EQ(a.references, 0);
    EXPECT_EQ(list.getController("a"), nullptr);
}

TEST(FControllerListTest, MessageAnswers) {
    struct Row {
        std::vector<int32> answers;
        int32 result;
        std::vector<int32> offered;
    };
    // An answer of 1 ends the round, so {2, 1, 0} gives 1 and the third controller is not asked. A
    // 2 is kept as the result while the others are still asked, and -1 counts as 0.
    const Row rows[] = {
        {{2, 0, 0}, 2, {1, 1, 1}}, {{2, 1, 0}, 1, {1, 1, 0}}, {{-1, 0}, 0, {1, 1}}, {{-1, 1}, 1, {1, 1}}, {{}, 0, {}}};
    for (const Row& row : rows) {
        std::vector<std::unique_ptr<AnsweringController>> controllers;
        // Declared after the controllers, so it is destroyed first, while the controllers it
        // refers to still exist.
        FControllerList list;
        for (int32 answer : row.answers) {
            controllers.push_back(std::make_unique<AnsweringController>(answer));
            list.addController("x", controllers.back().get());
        }
        FMessage message("Test");
        EXPECT_EQ(list.notify(&message), row.result);
        for (size_t i = 0; i < controllers.size(); i++)
            EXPECT_EQ(controllers[i]->offered, row.offered[i]);
    }
}

TEST(FControllerListTest, AMessageThatComesBackIsNotOfferedAgain) {
    AnsweringController inner(2);
    FControllerList list;
    FMessage message("Test");
    // A start value that notify is not expected to return, so the later 0 proves that the nested
    // call took place.
    int32 reentered = -5;
    inner.onNotify = [&] { reentered = list.notify(&message); };
    list.addController("inner", &inner);
    EXPECT_EQ(list.notify(&message), 2);
    EXPECT_EQ(reentered, 0);
    EXPECT_EQ(inner.offered, 1);
}

TEST(UValueActivatorTest, RestoreGivesBackExactlyTheFormerStates) {
    UValueContainer container;
    UValue* a = container.addBoolValue(nullptr, 1, "a");
    UValue* b = container.addBoolValue(nullptr, 2, "b");
    UValue* c = container.addBoolValue(nullptr, 3, "c");
    // One value is disabled beforehand, so a restore that simply enabled everything would fail on
    // b.
    b->setEnabled(false);
    UValueActivator activator;
    activator.addAll(container);
    activator.setAllEnabled(false);
    EXPECT_FALSE(a->isEnabled() || b->isEnabled() || c->isEnabled());
    activator.restore();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(c->isEnabled());
}

} // namespace
