/*
 * Turns path texts such as "glob|int|0|127|64" into values, first through the parser alone and
 * then through the registry that shares them. A "glob" value is found again by its text from
 * either controller, while a "ctrl" value belongs to the controller passed with the lookup and
 * leaves the registry with its last reference. The registry from getInstance outlives a single
 * test, so its entries are compared with a count taken beforehand, and references are given back
 * by hand.
 */
#include "framework/ui/windows/UGuiValues.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UValue.h"

#include <string>

namespace {

class UGuiValuesTest : public ControlFixture {
protected:
    // Two controllers, so that sharing across controllers can be told from one value per
    // controller.
    ControlRecorder first, second;
};

} // namespace

TEST_F(UGuiValuesTest, PathsGiveTheirKindRangeAndStartOrNothing) {
    const struct {
        const char* path;
        bool made, isInt;
        int32 min, max, value;
    } rows[] = {
        {"glob|int|0|127|64", true, true, 0, 127, 64},
        {"ctrl|int|5", true, true, 5, 5, 5}, // only the minimum: the maximum follows it
        {"ctrl|bool|true", true, false, 0, 1, 1},
        {"ctrl|bool", true, false, 0, 1, 0},
        {"ctrl|bool|yes", true, false, 0, 1, 0},
        {"glob| int |1|  9 |3", true, true, 1, 9, 3},
        {"glob|int||2||", true, true, 2, 2, 2},
        {"glob|int|a|b|c", true, true, 0, 0, 0},
        {"glob|int|10|1|5", true, true, 10, 1, -1},
        {"glob|int|99999999999|0", true, true, INT32_MAX, 0, -1},
        {"glob|", false, false, 0, 0, 0},
        {"glob||", false, false, 0, 0, 0},
        {"glob|float|0|1", false, false, 0, 0, 0},
        {"ctrl", false, false, 0, 0, 0},
        {"CTRL|bool", false, false, 0, 0, 0},
        {"Glob|int|0|1", false, false, 0, 0, 0},
        {"other|int|0|1", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        UValue* value = GuiValueEntry::createValue(row.path);
        ASSERT_EQ(value != nullptr, row.made);
        if (!value) continue;
        EXPECT_EQ(value->isKindOf("UIntValue"), row.isInt);
        // min > max (value -1): whatever range the value keeps, it was made without harm.
        if (row.value >= 0) {
            // The range is compared for integers only; the 0 and 1 in the bool rows are not
            // checked against the value.
            if (row.isInt) {
                EXPECT_EQ(value->getMin(), row.min);
                EXPECT_EQ(value->getMax(), row.max);
            }
            EXPECT_EQ(value->getValue(), row.value);
        }
        value->release();
    }
    // Builds "glob|int|0|1|2|...|99". The first two numbers become the range 0 to 1, and the long
    // tail must not disturb them.
    std::string many = "glob|int";
    for (int i = 0; i < 100; ++i)
        many += "|" + std::to_string(i);
    UValue* value = GuiValueEntry::createValue(many.c_str());
    ASSERT_NE(value, nullptr) << "extra parts are ignored";
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 1);
    value->release();
    EXPECT_EQ(GuiValueEntry::createValue(nullptr), nullptr);
}

TEST_F(UGuiValuesTest, GlobalValuesAreSharedByTheirExactText) {
    UValue* a = UGuiValues::lookup("glob|int|0|127|64", &first);
    UValue* b = UGuiValues::lookup("glob|int|0|127|64", &second);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "any controller, one value";
    EXPECT_EQ(a->getValue(), 64);
    UValue* blanks = UGuiValues::lookup("glob| int |0|127|64", &first);
    ASSERT_NE(blanks, nullptr);
    EXPECT_NE(blanks, a) << "the key is the raw text";
    // Each lookup added a reference for its caller; the registry keeps its own.
    const int32 held = a->getRefCount();
    // a and b are one object, so these releases lower its count by two, hence held - 2 below.
    // Reading a afterwards relies on the reference the registry keeps.
    a->release();
    b->release();
    blanks->release();
    EXPECT_EQ(held - 2, a->getRefCount());
    EXPECT_GE(a->getRefCount(), 1);
    EXPECT_EQ(UGuiValues::lookup("no|path", &first), nullptr);
    EXPECT_EQ(UGuiValues::lookup(nullptr, &first), nullptr);
}

TEST_F(UGuiValuesTest, AControllerValueLivesWithItsViewsAndIsMadeAnewAfterwards) {
    UGuiValues& registry = UGuiValues::getInstance();
    const int32 before = registry.countControllerEntries();
    UValue* on = UGuiValues::lookup("ctrl|bool|true", &first);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->getValue(), 1);
    EXPECT_EQ(UGuiValues::lookup("ctrl|bool|true", &first), on) << "the same controller shares it";
    UValue* other = UGuiValues::lookup("ctrl|bool|true", &second);
    EXPECT_NE(other, on) << "one value per controller";
    EXPECT_EQ(registry.countControllerEntries(), before + 2);

    // A view takes its reference; the factory lets go of the first one; the view goes.
    on->addRef();
    on->release();
    // Moves the value away from its start, so that the 1 read from the fresh value below can only
    // come from the path.
    on->setValue(0);
    // The value ends here: the first lookup's reference and the addRef make two, and this is the
    // second release. The repeated lookup for the same controller has no release of its own.
    on->release();
    EXPECT_EQ(registry.countControllerEntries(), before + 1) << "forgotten with its last view";
    UValue* fresh = UGuiValues::lookup("ctrl|bool|true", &first);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getValue(), 1) << "made anew from the path";
    fresh->release();
    other->release();
    EXPECT_EQ(registry.countControllerEntries(), before);
}

// A registry that goes while a controller value lives on is no longer told of its end.
TEST_F(UGuiValuesTest, ARegistryGoingBeforeItsControllerValuesLeavesThemUnwatched) {
    UValue* survivor = nullptr;
    {
        // A registry of its own, destroyed at the closing brace while the survivor is still
        // referenced.
        UGuiValues own;
        survivor = own.findValue("ctrl|int|0|10|3", &first);
        ASSERT_NE(survivor, nullptr);
        UValue* global = own.findValue("glob|bool|true", nullptr);
        ASSERT_NE(global, nullptr);
        global->release();
    }
    EXPECT_EQ(survivor->getValue(), 3);
    // The last release comes after the registry is gone, so the value must no longer try to report
    // its end to it.
    survivor->release();
}
