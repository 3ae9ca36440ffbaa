/*
 * Checks the behaviour shared by the value classes: ranges, text and normalized conversion,
 * notification, editing, defaults, controller ownership and destruction. Two recorders keep apart
 * what dependents hear, which follows a change and is normally deferred, from what the controller
 * hears, which follows explicit notifying calls. The last tests cover the class registry and the
 * static number helpers, which need no fixture.
 */
#include "framework/ui/values/UValue.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

using Log = std::vector<std::string>;

class UValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FDependencies::instance, nullptr);
        // Changes still queued from earlier work are delivered now, before the recorders of this
        // test listen to anything.
        deliverDeferred();
    }

    ValueRecorder dependent;
    ValueRecorder controller;
};

TEST_F(UValueTest, BooleanStartsOffEnabledStyleOne) {
    UValue value;
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getMax(), 1);
    EXPECT_EQ(value.getFlags(), 0x201u);
    EXPECT_EQ(value.getStyle(), 1);
    EXPECT_EQ(value.getTag(), 0);
    EXPECT_EQ(value.getController(), nullptr);
    // The range of a boolean is fixed, so both calls are ignored and the 42 below is held at 1.
    value.setMin(-5);
    value.setMax(7);
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getMax(), 1);
    value.setValue(42);
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(value.getFlags(), 0x301u);
}

TEST_F(UValueTest, DeferredChangesReachEachDependentOnceAndOnlyOnChange) {
    UIntValue value(0, 10);
    value.addDependent(&dependent);
    value.setValue(0);
    deliverDeferred();
    EXPECT_TRUE(dependent.log.empty()) << "setting the current value is no change";

    // Three changes collapse into one call. The text is formed at delivery, so the entry shows 3
    // and not 1 or 2.
    value.setValue(1);
    value.setValue(2);
    value.setValue(3);
    EXPECT_TRUE(dependent.log.empty()) << "deferred until the idle pass";
    deliverDeferred();
    EXPECT_EQ(dependent.log, Log{"update 1 @3"});
}

TEST_F(UValueTest, ImmediateValueTellsEveryStep) {
    UIntValue value(0, 10);
    value.setImmediate(true);
    value.addDependent(&dependent);
    value.setValue(4);
    value.setValue(5);
    EXPECT_EQ(dependent.log, (Log{"update 1 @4", "update 1 @5"}));
}

TEST_F(UValueTest, ControllerIsToldOnlyThroughSetAndNotifyEvenWithoutChange) {
    UValue value;
    value.setImmediate(true);
    value.addDependent(&dependent);
    value.setController(&controller, 7, false);
    EXPECT_EQ(value.getTag(), 7);

    value.setValue(1);
    EXPECT_TRUE(controller.log.empty());
    EXPECT_EQ(dependent.log, Log{"update 1 @On"});

    // The value is already 1, so dependents hear nothing, but the controller is told regardless.
    value.setAndNotify(1);
    EXPECT_EQ(controller.log, Log{"update 1 @On"});
    EXPECT_EQ(dependent.log.size(), 1u) << "no change, no dependent call";

    // This changes the value to 0 without telling the controller. The next two calls change
    // nothing and each tell it once, which makes three entries with the one before.
    value.setValueNotify(0, false);
    value.setValueNotify(0, true);
    value.notifyController();
    EXPECT_EQ(controller.log, (Log{"update 1 @On", "update 1 @Off", "update 1 @Off"}));
}

TEST_F(UValueTest, NotificationsOffSilenceDependentsButNotTheController) {
    UIntValue value(0, 10);
    value.setImmediate(true);
    value.addDependent(&dependent);
    value.setController(&controller, 0, false);
    value.enableNotifications(false);
    value.setAndNotify(3);
    value.setEnabled(false);
    EXPECT_TRUE(dependent.log.empty());
    EXPECT_EQ(controller.log, Log{"update 1 @3"});

    value.enableNotifications(true);
    // Changes made while notifications were off are not repeated later; the single entry comes
    // from this enabling alone.
    value.setEnabled(true);
    EXPECT_EQ(dependent.log, Log{"update 1 @3"});
}

TEST_F(UValueTest, BooleanNormalizedTruncatesAndTextMustMatchExactly) {
    UValue value;
    // The normalized value is cut off rather than rounded, so anything below 1 gives 0 here.
    value.setNormalized(0.99f);
    EXPECT_EQ(value.getValue(), 0);
    value.setNormalized(1.0f);
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_FLOAT_EQ(value.getNormalized(), 1.f);

    FTypes::String text;
    value.toString(text);
    EXPECT_STREQ(text.str(), "On");

    value.setController(&controller, 0, false);
    for (const char* input : std::initializer_list<const char*>{"on", "ON", "On ", "", nullptr}) {
        // Going back to 1 first makes the following 0 a real result of fromString. setValue does
        // not reach the controller, so the five inputs and the final "On" make exactly six
        // entries.
        value.setValue(1);
        value.fromString(input);
        EXPECT_EQ(value.getValue(), 0) << (input ? input : "(null)");
    }
    value.fromString("On");
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(controller.log.size(), 6u) << "text input always tells the controller";
}

TEST_F(UValueTest, StepsStopAtTheEnds) {
    UIntValue value(0, 2);
    value.setController(&controller, 0, false);
    // A step at either end is no change and is not reported: of four steps, only those to 1 and 2
    // are logged.
    value.decrement();
    value.increment();
    value.increment();
    value.increment();
    EXPECT_EQ(value.getValue(), 2);
    EXPECT_EQ(controller.log, (Log{"update 1 @1", "update 1 @2"}));

    UIntValue other(0, 5);
    other.setValue(4);
    // The 4 is held at this value's maximum of 2. The controller is told although 2 was already
    // set, while the null source below adds no entry.
    value.copyFrom(&other);
    value.copyFrom(nullptr);
    EXPECT_EQ(value.getValue(), 2) << "bounded copy";
    EXPECT_EQ(controller.log.size(), 3u);
}

TEST_F(UValueTest, FormatValueShowsAnotherValueSilently) {
    UIntValue value(0, 100);
    value.setValue(5);
    value.setImmediate(true);
    value.addDependent(&dependent);
    value.setController(&controller, 0, false);

    FTypes::String text;
    value.formatValue(42, text);
    EXPECT_STREQ(text.str(), "42");
    value.formatNormalized(0.25f, text);
    EXPECT_STREQ(text.str(), "25");
    EXPECT_EQ(value.getValue(), 5);
    EXPECT_TRUE(dependent.log.empty());
    EXPECT_TRUE(controller.log.empty());

    // Formatting silences the value for a moment, so this checks that it puts the flag back as it
    // found it instead of always switching notifications on again.
    value.enableNotifications(false);
    value.formatValue(1, text);
    EXPECT_TRUE(value.getFlag(UValue::kNotificationsOff)) << "left off as it was";
    value.enableNotifications(true);
    EXPECT_FALSE(value.getFlag(UValue::kNotificationsOff));

    // A large number shows how the old value is put back: a trip through a normalized float, with
    // its 24 significant bits, could alter the last digits.
    UIntValue wide(0, 100000000);
    wide.setValue(12345679);
    wide.formatNormalized(0.5f, text);
    EXPECT_STREQ(text.str(), "50000000");
    EXPECT_EQ(wide.getValue(), 12345679) << "restored exactly, not through a float";
}

TEST_F(UValueTest, EditBracketsSendMessagesOnlyWhenAsked) {
    Flagged<UIntValue> value(0, 10);
    value.setController(&controller, 0, false);
    // The recorder marks an entry as wrong when the message carries another object, so comparing
    // the log also checks the value argument.
    controller.expectedValue = &value;
    value.beginEdit();
    EXPECT_TRUE(value.isEditing());
    value.endEdit();
    EXPECT_FALSE(value.isEditing());
    EXPECT_TRUE(controller.log.empty());

    value.setFlag(UValue::kEditMessages, true);
    value.beginEdit();
    value.endEdit();
    EXPECT_EQ(controller.log, (Log{"BeginEdit", "EndEdit"}));

    // This sets only the state; unlike beginEdit it sends no message, even with edit messages on,
    // so the log stays at two entries.
    value.setEditingFlag(true);
    EXPECT_TRUE(value.isEditing());
    EXPECT_EQ(controller.log.size(), 2u);
}

TEST_F(UValueTest, ResetToDefault) {
    UValue plain;
    EXPECT_FALSE(plain.resetToDefault()) << "no default";

    Flagged<UIntDefValue> value(0, 10, 2);
    value.setController(&controller, 0, false);
    controller.expectedValue = &value;
    value.setFlag(UValue::kEditMessages, true);
    value.setEditBracketing(true);

    value.setValue(2);
    // True means that the value has a default, not that anything changed: at the default already,
    // neither edit brackets nor updates are sent.
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_TRUE(controller.log.empty()) << "already at the default";

    value.setValue(7);
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_EQ(value.getValue(), 2);
    // With bracketing, the controller hears the old value 7 and then the default 2 inside the
    // brackets, and 2 once more after they close.
    EXPECT_EQ(controller.log, (Log{"BeginEdit", "update 1 @7", "update 1 @2", "EndEdit", "update 1 @2"}));

    controller.log.clear();
    // Edit messages are still enabled here; without bracketing the reset sends one plain update
    // all the same.
    value.setEditBracketing(false);
    value.setValue(9);
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_EQ(controller.log, Log{"update 1 @2"});

    float asFloat = 0;
    // The default is rounded, 3.6 to 4, where toInt32 would cut it to 3.
    EXPECT_TRUE(value.setDefaultFromFloat(3.6f));
    EXPECT_TRUE(value.getDefaultAsFloat(&asFloat));
    EXPECT_EQ(asFloat, 4.f);
}

TEST_F(UValueTest, OwnedControllerIsReleasedOnReplaceAndDestructionButNotWhenSetAgain) {
    auto* owned = new ValueRecorder;
    // This extra reference keeps the recorder alive for the checks. The other one, from its
    // creation, is what the value takes over, so the count is 2 and not 3.
    owned->addRef();
    {
        auto* value = new UValue;
        value->setController(owned, 1, true);
        EXPECT_TRUE(value->getFlag(UValue::kOwnsController));
        value->setController(owned, 2, true);
        EXPECT_EQ(owned->getRefCount(), 2) << "the same controller again is kept";

        CmObject* copy = value->clone();
        EXPECT_EQ(owned->getRefCount(), 3) << "the copy holds its own reference";
        copy->release();
        EXPECT_EQ(owned->getRefCount(), 2);

        // Replacing an owned controller gives up the value's reference. The new one lives on the
        // fixture and is passed as not owned, so it is not released.
        value->setController(&controller, 3, false);
        EXPECT_EQ(owned->getRefCount(), 1) << "the owned one is released when replaced";
        value->setController(nullptr, 0, true);
        EXPECT_FALSE(value->getFlag(UValue::kOwnsController)) << "nothing to own";

        // The value takes over a reference without adding one, so a new one is made for it before
        // ownership is passed again.
        owned->addRef();
        value->setController(owned, 0, true);
        value->release();
        EXPECT_EQ(owned->getRefCount(), 1) << "and when the value goes";
    }
    owned->release();
}

TEST_F(UValueTest, DestructionTellsDependentsAndDropsQueuedChanges) {
    auto* value = new UIntValue(0, 10);
    value->addDependent(&dependent);
    // The change is still queued when the value is released. The dependent hears of the
    // destruction at once, and the later delivery must not touch the value that is gone.
    value->setValue(5);
    value->release();
    EXPECT_EQ(dependent.log, Log{"update 2"});
    deliverDeferred();
    EXPECT_EQ(dependent.log, Log{"update 2"});
}

TEST_F(UValueTest, RegisteredClassesMakeTheirDefaultInstances) {
    struct Case {
        const char* name;
        int32 type, value, minimum, maximum;
    };
    for (const Case& c :
         {Case{"UValue", UValue::kTypeBoolean, 0, 0, 1}, Case{"UIntValue", UValue::kTypeInteger, 0, 0, 1},
          Case{"UIntDefValue", UValue::kTypeInteger, 0, 0, 1}, Case{"UFloatValue", UValue::kTypeFloat, 0, 0, 1},
          Case{"UStringListValue", UValue::kTypeInteger, -1, -1, -1}}) {
        CmObject* object = FClassRegistry::createInstance(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        // The static_cast below relies on this check, so a failure has to end the test here.
        ASSERT_TRUE(object->isKindOf("UValue")) << c.name;
        EXPECT_STREQ(object->getClassName(), c.name);
        auto* value = static_cast<UValue*>(object);
        EXPECT_EQ(value->getValueType(), c.type) << c.name;
        EXPECT_EQ(value->getValue(), c.value) << c.name;
        EXPECT_EQ(value->getMin(), c.minimum) << c.name;
        EXPECT_EQ(value->getMax(), c.maximum) << c.name;
        object->release();
    }
}

TEST(UValueReadNumberTest, ReadsLikeScanfInTheCLocale) {
    struct Case {
        const char* text;
        bool read;
        float value;
    };
    // Either a point or a comma serves as decimal separator, and reading stops at the first
    // character that does not fit: "1,5,5" gives 1.5 and "1e3*" gives 1000. Text without a number
    // gives false and 0.
    const Case cases[] = {{"2.5", true, 2.5f},   {"2,5", true, 2.5f},   {"  -3", true, -3.f},
                          {"1,5,5", true, 1.5f}, {"+4x", true, 4.f},    {"abc", false, 0.f},
                          {"", false, 0.f},      {nullptr, false, 0.f}, {"1e3*", true, 1000.f}};
    LocaleScope scope;
    // Installed locales differ between machines. When none with a comma is found the cases still
    // run, and a failure message names the comma locale only if it was in use.
    const bool comma = scope.useCommaLocale();
    for (const Case& c : cases) {
        // Starting at -1 shows that a failed read also writes 0 to the output.
        float out = -1;
        EXPECT_EQ(UValue::readNumber(c.text, out), c.read) << (c.text ? c.text : "(null)");
        EXPECT_FLOAT_EQ(out, c.value) << (c.text ? c.text : "(null)") << (comma ? " in a comma locale" : "");
    }
}

TEST(UValueReadNumberTest, TruncationClampsIntoInt32) {
    // Fractions are cut toward zero on both sides, numbers out of range stop at the nearest int32
    // limit, and NaN becomes 0.
    EXPECT_EQ(UValue::toInt32(1.9), 1);
    EXPECT_EQ(UValue::toInt32(-1.9), -1);
    EXPECT_EQ(UValue::toInt32(1e30), 2147483647);
    EXPECT_EQ(UValue::toInt32(-1e30), -2147483647 - 1);
    EXPECT_EQ(UValue::toInt32(std::nan("")), 0);
}

} // namespace
