/*
 * Tests two values whose text comes from elsewhere: one picks an item of a menu, the other fills a
 * pattern from named values in a container. The menu value counts either by item tags or by
 * positions, and stepping passes over separators in both modes. The pattern value watches the
 * values it names, so changes reach it through the deferred queue and tests must run
 * deliverDeferred before they look at the result. Lifetimes matter throughout, since menus are
 * shared by reference and a container may die before the pattern that reads it.
 */
#include "framework/ui/values/UMenuValue.h"

#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UPatternValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/object/CmTime.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UFormatedValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The starting text makes a toString that writes nothing visible: an expected empty result would
// otherwise pass by accident.
std::string textOf(const UValue& value) {
    FTypes::String text("(untouched)");
    value.toString(text);
    return text.str();
}

// Items tagged 10, 20, a separator tagged 5, then 30.
UMenu* taggedMenu() {
    auto* menu = new UMenu;
    menu->addCommand("Ten", 10);
    menu->addCommand("Twenty", 20);
    menu->addCommand(UMenuItem::kSeparatorTitle, 5);
    menu->addCommand("Thirty", 30);
    return menu;
}

TEST(UMenuValueTest, TagModeSkipsTheSeparatorAndStopsAtTheEnd) {
    UMenu* menu = taggedMenu();
    UMenuValue value(menu, true);
    // The value holds its own reference, so the menu stays usable after the local one is dropped.
    menu->release();
    // The range spans the smallest and largest tag, and the separator's 5 counts as the minimum
    // although stepping never stops there.
    EXPECT_EQ(value.getMin(), 5);
    EXPECT_EQ(value.getMax(), 30);
    EXPECT_TRUE(value.getUMenu()->getFlags() & UMenuItem::kNoMnemonic);
    ValueRecorder controller;
    value.setController(&controller, 1, false);
    value.setValue(20);
    EXPECT_EQ(textOf(value), "Twenty");
    value.increment();
    EXPECT_EQ(value.getValue(), 30);
    // 30 is the last item, so this step changes nothing and the controller's log stays at the
    // single entry of the first one.
    value.increment();
    EXPECT_EQ(value.getValue(), 30);
    EXPECT_EQ(controller.log.size(), 1u);
    value.decrement();
    EXPECT_EQ(value.getValue(), 20);
    value.setValue(5);
    EXPECT_EQ(textOf(value), " - ");
    // 17 lies within 5 to 30 but belongs to no item. It is stored as it is, reads like a
    // separator, and gives increment no place to start from.
    value.setValue(17);
    EXPECT_EQ(value.getValue(), 17);
    EXPECT_EQ(textOf(value), " - ");
    controller.log.clear();
    value.increment();
    EXPECT_TRUE(controller.log.empty());
}

// The submenu's title takes no position of its own: A, B and C are 0 to 2, D is 3 and the
// separator is 4.
TEST(UMenuValueTest, PositionModeCountsTheLeavesOfSubMenus) {
    auto* menu = new UMenu;
    auto* sub = new UMenu("Sub");
    sub->addCommand("A");
    sub->addCommand("B");
    sub->addCommand("C");
    menu->addItem(sub);
    menu->addCommand("D");
    menu->addCommand(UMenuItem::kSeparatorTitle);
    UMenuValue value(menu, false);
    menu->release();
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getMax(), 4);
    value.setValue(2);
    EXPECT_EQ(textOf(value), "C");
    value.setValue(4);
    EXPECT_EQ(textOf(value), " - ");
    value.setValue(9);
    EXPECT_EQ(value.getValue(), 4);
    value.decrement();
    EXPECT_EQ(value.getValue(), 3);
    // After D comes just the separator, so there is nothing to step to and the value stays at 3.
    value.increment();
    EXPECT_EQ(value.getValue(), 3);

    UMenuValue empty(nullptr, true);
    EXPECT_EQ(empty.getMin(), 0);
    EXPECT_EQ(empty.getMax(), 0);
    empty.increment();
    EXPECT_EQ(textOf(empty), " - ");
    // A copy shares the same menu object and takes over the position.
    UMenuValue copy(value);
    EXPECT_EQ(copy.getUMenu(), value.getUMenu());
    EXPECT_EQ(copy.getValue(), 3);
}

class UPatternValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        gain = static_cast<UFloatValue*>(values.addFloatValue(0.f, 10.f, nullptr, 1, "gain"));
        gain->setPrecision(-1);
        gain->setFloat(3.5f);
        length = values.addIntValue(0, 100000, nullptr, 2, "length");
        length->setValue(3725);
        // Empties the queue of changes made during setup, so a later delivery carries just what
        // the test itself did.
        deliverDeferred();
    }
    void TearDown() override { deliverDeferred(); }

    UValueContainer values;
    UFloatValue* gain = nullptr;
    UValue* length = nullptr;
};

TEST_F(UPatternValueTest, Texts) {
    FTypes::String verbose, segments;
    CmTime::formatDuration(verbose, 3725, false);
    UFormatedValue::formatTimeCode(segments, 3725, false, UFormatedValue::kNoUnit);
    // "%%" gives one percent sign and the third one starts the name. Function names ignore case
    // and accept round or square brackets. Unknown names, missing arguments and unclosed groups
    // give empty text, while a stray closing bracket is kept.
    const struct {
        const char* pattern;
        std::string expected;
    } rows[] = {{"%%%gain dB", "%3.5 dB"},
                {"[%missing]", "[]"},
                {"%timeVerbose(length)", verbose.str()},
                {"%TIMESEGMENTS[length]!", std::string(segments.str()) + "!"},
                {"%timeVerbose", ""},
                {"a%_b", "ab"},
                {"%timeVerbose(length", ""},
                {"x)y", "x)y"}};
    for (const auto& row : rows) {
        UPatternValue value(row.pattern, &values);
        EXPECT_EQ(textOf(value), row.expected) << row.pattern;
    }
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the fixed text makes sure the expected
    // strings were not simply empty.
    EXPECT_EQ(std::string(segments.str()), "1:02:05");
}

TEST_F(UPatternValueTest, FollowsItsWatchedValues) {
    UPatternValue value("%gain / %timeSegments(length)", &values);
    EXPECT_EQ(value.countWatched(), 2);
    EXPECT_TRUE(value.isEnabled());
    gain->setFloat(2.f);
    deliverDeferred();
    EXPECT_EQ(textOf(value), "2 / 1:02:05");
    // One disabled watched value is enough to disable the whole pattern value, although the other
    // is still enabled.
    length->setEnabled(false);
    deliverDeferred();
    EXPECT_FALSE(value.isEnabled());

    // The clone watches the same two values by itself. Releasing it must not end the original's
    // watching, which the next change to 1.5 proves.
    CmObject* copy = value.clone();
    EXPECT_EQ(static_cast<UPatternValue*>(copy)->countWatched(), 2);
    copy->release();
    gain->setFloat(1.5f);
    deliverDeferred();
    EXPECT_EQ(textOf(value), "1.5 / 1:02:05");
}

TEST_F(UPatternValueTest, AWatchedValueThatGoesIsDropped) {
    auto* owner = new UValueContainer;
    owner->addStringValue(nullptr, 1, "name");
    auto* value = new UPatternValue("<%name>", owner);
    EXPECT_EQ(value->countWatched(), 1);
    // The container and its value go first on purpose; the pattern value has to drop its watch, or
    // it would hold a dangling pointer.
    delete owner;
    EXPECT_EQ(value->countWatched(), 0);
    value->release();
}

TEST_F(UPatternValueTest, DeepAndUnclosedGroupsEnd) {
    // A thousand nested groups with no closing bracket must neither exhaust the stack nor loop
    // forever, and the result is empty like that of one unclosed group.
    std::string deep;
    for (int i = 0; i < 1000; i++)
        deep += "%timeVerbose(";
    UPatternValue value(deep.c_str(), &values);
    EXPECT_EQ(textOf(value), "");
    // Without a container no name can be found, so the text is empty.
    UPatternValue none("%gain", nullptr);
    EXPECT_EQ(textOf(none), "");
}

} // namespace
