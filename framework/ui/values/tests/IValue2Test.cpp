/*
 * Checks the value classes mainly through IValue2, the interface a component holds. asValue2 gives
 * the interface view of a concrete value, while RecordingPlug plays the component and turns
 * callbacks into log lines, so tests can compare content and order. Later tests create values by
 * class name through FClassRegistry or by identifier through FHostClasses, whose classes are
 * registered at the start of that test. Reference counts are checked along the way, because a
 * query or a creation hands the caller a reference to give back.
 */
#include "framework/ui/values/IValue2.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/IPlugEditListener.h"
#include "framework/ui/values/UFloatTransformValue.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/URationalValue.h"
#include "framework/ui/values/USpecialValues.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueClasses.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The conversion adds no reference, so the pointer is good for as long as the value itself lives.
IValue2* asValue2(UValue& value) {
    return &value;
}

// A component's controller that logs what reaches it, with or without an edit listener.
class RecordingPlug : public IPlugController, public IPlugEditListener {
public:
    explicit RecordingPlug(bool listens) : listens(listens) {}
    virtual ~RecordingPlug() = default;

    // A successful answer adds one reference, which the caller has to release. The casts matter:
    // the two interfaces are separate bases, so the address stored in the void pointer must be
    // that of the base asked for. FUnknown is answered through the IPlugController base.
    int32 queryInterface(const TUID iid, void** obj) override {
        // With listens false this query falls through to kNoInterface, and the plug looks like a
        // component that takes value changes but no edit brackets.
        if (listens && IPlugEditListener::iid == iid) {
            ++references;
            *obj = static_cast<IPlugEditListener*>(this);
            return kResultOk;
        }
        if (IPlugController::iid == iid || FUnknown::iid == iid) {
            ++references;
            *obj = static_cast<IPlugController*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Counts without ever deleting, since the tests keep the plug on the stack. The count starts
    // at 0, not 1, so 0 at the end of a test means that what was taken was also given back.
    uint32 addRef() override { return uint32(++references); }
    uint32 release() override { return uint32(--references); }
    int32 getParameter(const char*, FUnknown** parameter) override {
        *parameter = nullptr;
        return kResultFalse;
    }
    // Tag first, then the integer value: value 4 under tag 9 gives "changed 9 4".
    void valueChanged(IValue2* value, int32 tag) override {
        log.push_back("changed " + std::to_string(tag) + " " + std::to_string(value->getIntValue()));
    }
    void beginEdit(IValue2* value) override { log.push_back("begin " + std::to_string(value->getTag())); }
    void endEdit(IValue2* value) override { log.push_back("end " + std::to_string(value->getTag())); }

    bool listens;
    int32 references = 0;
    std::vector<std::string> log;
};

// The last byte is set to 'z' beforehand, so the comparison holds only if the call writes the
// terminator at index 127. Of the 200 characters, 127 remain.
TEST(IValue2Test, DisplayTextIsCutAt127Characters) {
    UStringValue value(std::string(200, 'x').c_str());
    char text[128];
    text[127] = 'z';
    asValue2(value)->getDisplayText(text);
    EXPECT_EQ(std::string(text), std::string(127, 'x'));
}

// A size of 1 has room for the terminator alone: the first byte becomes 0 and the second keeps its
// '?'.
TEST(IValue2Test, CopyTextWithSizeWithoutBufferAndWithBoth) {
    UStringValue value("hello");
    IValue2* face = asValue2(value);
    char buffer[16] = "????????";
    int32 size = 1;
    face->copyText(buffer, &size);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], '?');

    // Without a buffer the size becomes an output: text length plus terminator, so 6 for "hello"
    // and 1 for an empty text. The 0 passed in is not taken as a limit.
    size = 0;
    face->copyText(nullptr, &size);
    EXPECT_EQ(size, 6);
    UStringValue empty;
    asValue2(empty)->copyText(nullptr, &size);
    EXPECT_EQ(size, 1);

    // A size of 4 holds three characters and the terminator. A null size sets no limit, so the
    // caller must provide room for the whole text.
    size = 4;
    face->copyText(buffer, &size);
    EXPECT_STREQ(buffer, "hel");
    face->copyText(buffer, nullptr);
    EXPECT_STREQ(buffer, "hello");
}

TEST(IValue2Test, SetTextWithoutNotifyTellsOnlyTheDependents) {
    ValueRecorder controller, dependent;
    UIntValue value(0, 100);
    // Updates then arrive inside the call that causes them, and the logs can be read right after
    // it.
    value.setImmediate(true);
    value.setController(&controller, 3, false);
    value.addDependent(&dependent);
    asValue2(value)->setTextNotify("42", false);
    EXPECT_EQ(value.getValue(), 42);
    EXPECT_EQ(dependent.count("update 1 @42"), 1);
    // The controller hears nothing of the silent change, yet it must still be attached afterwards,
    // which the next line and the later "7" confirm.
    EXPECT_TRUE(controller.log.empty());
    EXPECT_EQ(value.getController(), &controller);
    // Null text has to be accepted even with notification on. The checks below look at the "7"
    // that follows, not at what null leaves behind.
    asValue2(value)->setTextNotify(nullptr, true);
    asValue2(value)->setTextNotify("7", true);
    EXPECT_EQ(controller.count("update 1 @7"), 1);
    value.removeDependent(&dependent);
}

TEST(IValue2Test, ValueTypesByClass) {
    UValue boolean;
    UYesNoValue yesNo;
    URationalValue fraction;
    UIntValue integer;
    UStringListValue list;
    UDateValue date;
    UFloatValue real;
    UFloatTransformValue transformed;
    UStringValue text;
    // These numbers are what a caller sees through the interface. Yes/no values and fractions
    // report 0 like the plain value, lists and dates count as integers with 1, and a transformed
    // float stays 2.
    for (auto [value, type] : {std::pair<UValue*, int32>{&boolean, 0},
                               {&yesNo, 0},
                               {&fraction, 0},
                               {&integer, 1},
                               {&list, 1},
                               {&date, 1},
                               {&real, 2},
                               {&transformed, 2},
                               {&text, 3}})
        EXPECT_EQ(asValue2(*value)->getValueType(), type) << value->getClassName();
}

// Option 1 is edit bracketing and option 2 is the kOption2 flag. A number outside these is
// ignored, so option 3 still reads false after being set. Clearing option 1 leaves option 2 alone,
// which shows that they are stored independently.
TEST(IValue2Test, OptionsOneAndTwo) {
    UValue value;
    IValue2* face = asValue2(value);
    face->setOption(1, true);
    EXPECT_TRUE(value.isEditBracketing());
    EXPECT_TRUE(face->getOption(1));
    EXPECT_FALSE(face->getOption(2));
    face->setOption(2, true);
    EXPECT_TRUE(value.getFlag(UValue::kOption2));
    face->setOption(3, true);
    EXPECT_FALSE(face->getOption(3));
    face->setOption(1, false);
    EXPECT_FALSE(face->getOption(1));
    EXPECT_TRUE(face->getOption(2));
}

// The three levels must answer with the same address, that of the IValue2 base. The cast from the
// void pointer relies on this, whichever of the three was asked for.
TEST(IValue2Test, QueryAnswersTheThreeValueLevels) {
    UFloatValue value;
    for (const FUID* iid : {&IParameter::iid, &IValue::iid, &IValue2::iid}) {
        void* answer = nullptr;
        ASSERT_EQ(value.queryInterface(iid->getData(), &answer), kResultOk);
        EXPECT_EQ(answer, static_cast<IValue2*>(&value));
        static_cast<IValue2*>(answer)->release();
    }
    void* answer = nullptr;
    // IFloatValue is an interface of its own, so its answer must be cast to that type and not to
    // IValue2. The precision set through it shows up on the same object.
    ASSERT_EQ(value.queryInterface(IFloatValue::iid.getData(), &answer), kResultOk);
    static_cast<IFloatValue*>(answer)->setPrecision(2);
    static_cast<IFloatValue*>(answer)->release();
    EXPECT_EQ(value.getPrecision(), 2);
    // Back to the single reference from construction: the four successful queries were matched by
    // four releases.
    EXPECT_EQ(value.getRefCount(), 1);
}

// The value lives on the heap because the last release destroys it. The count goes from 1 to 2
// when the interface is handed out, and both references are given back separately. A null value
// gives a null interface.
TEST(IValue2Test, ValueInterfaceOfAPlainValueCarriesAReference) {
    auto* value = new UIntValue(0, 5);
    IValue2* face = UValue::getValueInterface(value);
    ASSERT_EQ(face, static_cast<IValue2*>(value));
    EXPECT_EQ(value->getRefCount(), 2);
    face->release();
    value->release();
    EXPECT_EQ(UValue::getValueInterface(nullptr), nullptr);
}

// The plug is not the value's controller itself: the value gets an adapter in between and owns it,
// as kOwnsController shows. The adapter keeps no counted reference on the plug, so the plug must
// outlive the value; here it is declared first and therefore destroyed last.
TEST(UPlugTargetTest, ChangesReachTheComponentWithTheTag) {
    RecordingPlug plug(false);
    UIntValue value(0, 10);
    asValue2(value)->setPlugController(&plug, 9);
    ASSERT_NE(value.getController(), nullptr);
    EXPECT_TRUE(value.getFlag(UValue::kOwnsController));
    EXPECT_FALSE(value.getFlag(UValue::kEditMessages));
    value.setAndNotify(4);
    EXPECT_EQ(plug.log, std::vector<std::string>{"changed 9 4"});
    // kEditMessages is off for a plug that does not listen, so this bracket adds nothing and the
    // log keeps its single entry.
    value.beginEdit();
    value.endEdit();
    EXPECT_EQ(plug.log.size(), 1u);
    EXPECT_EQ(plug.references, 0);

    // The adapter answers the edit messages even when nobody listens.
    FMessage message(UValue::kBeginEdit);
    message.setObject(UValue::kValueArgument, &value, 0);
    EXPECT_EQ(value.getController()->notify(&message), 1);
    FMessage other("Other");
    EXPECT_EQ(value.getController()->notify(&other), 0);

    // A null controller removes the adapter along with the ownership flag, but the tag passed with
    // it is still taken over.
    asValue2(value)->setPlugController(nullptr, 2);
    EXPECT_EQ(value.getController(), nullptr);
    EXPECT_FALSE(value.getFlag(UValue::kOwnsController));
    EXPECT_EQ(value.getTag(), 2);
}

// Setting a plug that answers IPlugEditListener turns kEditMessages on. The log must show the
// change between begin and end. The count of 0 at the end means the reference gained by asking for
// the listener was given back, so here too the plug has to outlive the value.
TEST(UPlugTargetTest, EditBracketsReachAListeningComponent) {
    RecordingPlug plug(true);
    UIntValue value(0, 10);
    asValue2(value)->setPlugController(&plug, 5);
    EXPECT_TRUE(value.getFlag(UValue::kEditMessages));
    asValue2(value)->edit(true);
    EXPECT_TRUE(asValue2(value)->isInEdit());
    value.setAndNotify(3);
    asValue2(value)->edit(false);
    EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 5", "changed 5 3", "end 5"}));
    EXPECT_EQ(plug.references, 0);
}

TEST(ValueClassesTest, EveryClassIsMadeByName) {
    struct Row {
        const char* name;
        // State expected right after creation. An empty string list has no valid index, hence -1
        // for value and both limits. The fraction's 65537 is 65536 + 1, a one in each 16-bit half
        // of its packed integer, although its limits read 0 and 100.
        int32 value, minimum, maximum;
    };
    // GCommandValue lives with the commands; this program never names it otherwise.
    const Row rows[] = {{"UValue", 0, 0, 1},
                        {"UIntValue", 0, 0, 1},
                        {"UIntDefValue", 0, 0, 1},
                        {"UFloatValue", 0, 0, 1},
                        {"UFloatDefValue", 0, 0, 1},
                        {"UStringValue", 0, 0, 1},
                        {"UStringListValue", -1, -1, -1},
                        {"URationalValue", 65537, 0, 100},
                        {"USecondsValue", 0, 0, 0x7FFFFFFF},
                        {"UColorValue", 0, 0, 0x7FFFFFFF},
                        {"GCommandValue", 0, 0, 1},
                        {"UValueProxy", 0, 0, 1},
                        {"UAliasValue", 0, 0, 1}};
    for (const Row& row : rows) {
        CmObject* object = FClassRegistry::createInstance(row.name);
        ASSERT_NE(object, nullptr) << row.name;
        // An assertion that ends the test, because the static cast below is unchecked and valid
        // only for a UValue or a class derived from it.
        ASSERT_TRUE(object->isKindOf("UValue")) << row.name;
        EXPECT_TRUE(object->isTypeOf(row.name));
        auto* value = static_cast<UValue*>(object);
        EXPECT_EQ(value->getValue(), row.value) << row.name;
        EXPECT_EQ(value->getMin(), row.minimum) << row.name;
        EXPECT_EQ(value->getMax(), row.maximum) << row.name;
        EXPECT_EQ(value->getRefCount(), 1);
        // The new object arrives with one reference that belongs to the caller.
        object->release();
    }
    CmObject* date = FClassRegistry::createInstance("UDateValue");
    ASSERT_NE(date, nullptr);
    EXPECT_GT(static_cast<UValue*>(date)->getValue(), 2459000); // after 2020
    EXPECT_EQ(static_cast<UDateValue*>(date)->getFormat(), UDateValue::kShortFormat);
    date->release();
    // An unregistered name gives null instead of some base class. UFloatTransformValue and
    // UMenuValue can still be created by identifier, as the next test shows.
    for (const char* unregistered : {"UYesNoValue", "UFloatTransformValue", "UMenuValue"})
        EXPECT_EQ(FClassRegistry::createInstance(unregistered), nullptr) << unregistered;
}

TEST(ValueClassesTest, HostClassesByIdentifier) {
    UValueClasses::registerHostClasses();
    struct Row {
        const FUID& cid;
        const char* className;
        int32 type;
    };
    const Row rows[] = {{UValueClasses::kValue, "UValue", 0},
                        {UValueClasses::kIntDefValue, "UIntDefValue", 1},
                        {UValueClasses::kFloatDefValue, "UFloatDefValue", 2},
                        {UValueClasses::kStringValue, "UStringValue", 3},
                        {UValueClasses::kStringListValue, "UStringListValue", 1},
                        {UValueClasses::kFloatTransformValue, "UFloatTransformValue", 2},
                        {UValueClasses::kMenuValue, "UMenuValue", 1}};
    for (const Row& row : rows) {
        // The object arrives as an FUnknown with one reference, which stays with this loop until
        // the release at its end.
        FUnknown* made = FHostClasses::createInstance(row.cid.getData());
        ASSERT_NE(made, nullptr) << row.className;
        void* answer = nullptr;
        ASSERT_EQ(made->queryInterface(IValue2::iid.getData(), &answer), kResultOk);
        auto* face = static_cast<IValue2*>(answer);
        // Gives back the reference from the query at once. The face stays usable because the one
        // held through made keeps the object alive.
        face->release();
        EXPECT_EQ(face->getValueType(), row.type);
        CmObject* object = CmObject::fromUnknown(made);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isTypeOf(row.className)) << object->getClassName();
        // Still 1, so fromUnknown added no reference and its result must not be released
        // separately.
        EXPECT_EQ(object->getRefCount(), 1);
        auto* value = static_cast<UValue*>(object);
        // Among these host classes, UIntDefValue alone starts with unit steps.
        EXPECT_EQ(value->hasUnitSteps(), row.cid == UValueClasses::kIntDefValue);
        // A menu value made this way already has a menu, though an empty one, and starts with tag
        // mode off.
        if (row.cid == UValueClasses::kMenuValue) {
            auto* menu = static_cast<UMenuValue*>(value);
            EXPECT_FALSE(menu->isTagMode());
            ASSERT_NE(menu->getMenu(), nullptr);
            EXPECT_EQ(menu->getUMenu()->countItems(), 0);
        }
        if (row.cid == UValueClasses::kFloatTransformValue) {
            EXPECT_EQ(static_cast<UFloatTransformValue*>(value)->getTransform(), nullptr);
        }
        made->release();
    }
}

} // namespace

namespace {

TEST(IValue2Test, BadTextInputLeavesEveryClassInItsRange) {
    // A named string, because the table below keeps a pointer into it. A thousand digits exceed
    // both int32 and float.
    const std::string longText(1000, '7');
    // Fractions have their own table: their packed integer lies outside the range they report.
    const char* inputs[] = {"", "+", "*", "/", "-", "1/0", longText.c_str(), "\xC3\xA9\xFF\x80", "#", "-"};
    for (const char* name : {"UValue", "UIntValue", "UIntDefValue", "UFloatValue", "UFloatDefValue", "UStringValue",
                             "UStringListValue", "USecondsValue", "UDateValue", "UColorValue"}) {
        CmObject* object = FClassRegistry::createInstance(name);
        ASSERT_NE(object, nullptr);
        auto* value = static_cast<UValue*>(object);
        IValue2* face = value;
        // The inputs run one after another on the same object, so an operator such as "+" or "*"
        // acts on what the previous text left behind. The second "-" therefore follows "#" and not
        // "/".
        for (const char* input : inputs) {
            // Shortens the failure message to eight bytes, as one input has a thousand.
            const std::string shown(input, std::min<size_t>(std::strlen(input), 8));
            face->setTextNotify(input, true);
            // With the minimum above the maximum no number could meet both checks, so such a range
            // is passed over.
            if (value->getMin() <= value->getMax()) {
                EXPECT_GE(face->getIntValue(), value->getMin()) << name << " " << shown;
                EXPECT_LE(face->getIntValue(), value->getMax()) << name << " " << shown;
            }
            // This is the full size getDisplayText may fill: 127 characters and the terminator.
            char text[128];
            face->getDisplayText(text);
            EXPECT_LT(std::strlen(text), 128u);
        }
        object->release();
    }
}

} // namespace
