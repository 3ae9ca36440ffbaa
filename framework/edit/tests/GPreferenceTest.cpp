#include "framework/edit/GPathPreference.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/tests/PreferenceTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FNPath.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/menus/UPathSelectorView.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GPreferenceTest : public PreferenceFixture {};

// The program's side of the callback items: one setting per tag, and a log of the calls.
struct Program {
    // The setting array is indexed by the value's tag, so tags must stay within 0 to 3. Both
    // members are static and outlive a test, so each test clears the log and sets what it needs
    // first.
    static inline int32 setting[4] = {};
    static inline std::vector<std::string> log;
    // With apply true the value is copied into the setting, otherwise the setting is copied into
    // the value. The log line is written before the copy and holds the number about to be moved,
    // for example "apply 1=0".
    static void callback(UValue* value, bool apply) {
        const int32 tag = value->getTag();
        log.push_back(std::string(apply ? "apply " : "load ") + std::to_string(tag) + "=" +
                      std::to_string(apply ? value->getValue() : setting[tag]));
        if (apply)
            setting[tag] = value->getValue();
        else
            value->setValue(setting[tag]);
    }
};

// A text value of a class of its own: stored as a number.
class NamedValue : public UStringValue {
    CM_DECLARE_CLASS(NamedValue, UStringValue)
public:
    using UStringValue::UStringValue;
    // Overridden so that a copy keeps this class; the stored type depends on the exact class.
    CmObject* clone() const override { return new NamedValue(*this); }
};

TEST_F(GPreferenceTest, EachKindMakesItsValueAndControlWithTitlesOfTheLanguage) {
    struct Row {
        int32 kind;
        const char* valueClass;
        const char* control;
        // Display width in title-width units; 0: not a titled text control.
        int32 units;
    };
    // Kind 8 has a value but no control, so createView is expected to return null for it. Kinds 4
    // and 5 give a plain UView that acts as a container.
    const Row rows[] = {{0, "UValue", "UCheckBox", 0},      {1, "UStringValue", "UTextEdit", 2},
                        {2, "UIntValue", "UOptionMenu", 2}, {3, "UIntValue", "UValueBox", 1},
                        {4, "UIntValue", "UView", 0},       {5, "UIntValue", "UView", 0},
                        {6, "UValue", "UTextButton", 0},    {7, "UStringValue", "UPasswordDisplay", 2},
                        {8, "UIntValue", nullptr, 0}};
    for (int32 language : {int32(ULanguage::kEnglish), int32(ULanguage::kJapanese)}) {
        ULanguage::get().setLanguage(language);
        // The width unit is worked out from the language, so it has to be updated after each
        // change of language.
        updateTitleWidthUnit();
        const int32 unit = language == ULanguage::kJapanese ? 120 : 80;
        ASSERT_EQ(titleWidthUnit, unit);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.kind);
            auto* item = new GPreferenceValue(row.kind, "Latency", nullptr);
            UValue* value = item->getValue();
            EXPECT_TRUE(value->isTypeOf(row.valueClass));
            // The two text kinds start with the item's title as their text. The integer kinds
            // start at 0 in the range 0 to 1000.
            if (row.kind == 1 || row.kind == 7) {
                FTypes::String text;
                value->toString(text);
                EXPECT_STREQ(text.str(), "Latency");
            } else if (value->isTypeOf("UIntValue")) {
                EXPECT_EQ(value->getMin(), 0);
                EXPECT_EQ(value->getMax(), 1000);
                EXPECT_EQ(value->getValue(), 0);
            }
            UView* view = item->createView(URect(10, 20, 400, 40));
            if (!row.control) {
                EXPECT_EQ(view, nullptr);
            } else {
                ASSERT_NE(view, nullptr);
                EXPECT_TRUE(view->isTypeOf(row.control)) << view->getClassName();
                if (row.units) {
                    // Kind 1 takes two units, so 160 in English and 240 in Japanese; kind 3 takes
                    // one, so 80 and 120.
                    EXPECT_EQ(static_cast<UTextDisplay*>(view)->getDisplayWidth(), row.units * unit);
                    EXPECT_EQ(view->getFrame().left, 10);
                    EXPECT_EQ(view->getFrame().top, 20);
                }
                if (row.kind == 0) {
                    // A check box takes its height from the scheme and ignores the height of the
                    // area, which is 20 here.
                    EXPECT_EQ(view->getFrame().getHeight(), scheme->getMetric(9));
                }
                if (row.kind == 6) {
                    EXPECT_EQ(view->getFrame().left, 10);
                    EXPECT_EQ(view->getAttachment(), uint32(UView::kAttachLeft));
                }
                view->release();
            }
            // Called for the kind without a control too, so it has to cope with a view that was
            // never made.
            item->viewClosed();
            item->release();
        }
    }
    // Language and width unit are shared by the whole process and are put back for the tests that
    // follow.
    ULanguage::get().setLanguage(ULanguage::kEnglish);
    updateTitleWidthUnit();
}

TEST_F(GPreferenceTest, SliderRowDropsTheNameLabelWhenTheAreaIsNarrow) {
    // With a unit of 80 the second width is 20 + 160 - 46 + 23 + 10 = 167. The slider must survive
    // at that width, and one of the three labels gives way.
    for (int32 width : {400, 20 + 2 * titleWidthUnit - 46 + 23 + 10}) {
        auto* item = new GPreferenceValue(GPreferenceValue::kPrefSlider, "Depth", nullptr);
        UView* row = item->createView(URect(0, 0, width, 16));
        ASSERT_NE(row, nullptr);
        int32 labels = 0, sliders = 0;
        for (int32 i = 0; i < row->countChildren(); ++i) {
            // Each check adds 0 or 1. Labels are matched by exact class, while the slider may be
            // of a derived class.
            labels += row->getChild(i)->isTypeOf("ULabel");
            sliders += row->getChild(i)->isKindOf("USlider");
        }
        EXPECT_EQ(sliders, 1);
        EXPECT_EQ(labels, width == 400 ? 3 : 2) << width;
        row->release();
        item->release();
    }
}

TEST_F(GPreferenceTest, TheDefaultsStoreKeepsWhatWasStoredAndTheTypeOfTheValueClass) {
    // The entry exists before the item is registered, so a registration that wrote the item's own
    // 0 would be noticed.
    group("Test")->setInt("Stored", 7);
    auto* stored = new GPreferenceValue(GPreferenceValue::kPrefNumber, "Stored", nullptr);
    stored->setDefaultsKey("Test", "Stored");
    EXPECT_EQ(group("Test")->getInt("Stored"), 7) << "registration never overwrites";
    // Setting the key does not read the store; the value changes only with readDefaults.
    EXPECT_EQ(stored->getValue()->getValue(), 0);
    stored->readDefaults();
    EXPECT_EQ(stored->getValue()->getValue(), 7);

    struct Row {
        UValue* value;
        int32 type;
    };
    auto* number = new UFloatValue(0.f, 10.f);
    number->setFloat(2.5f);
    auto* text = new UStringValue("abc");
    auto* named = new NamedValue("xyz");
    // Every item is made as the text kind, so the stored type must follow from the value's class
    // alone. A class derived from UStringValue does not count as UStringValue and is stored as an
    // integer. The rows become Key0 to Key3 in this order, which the checks below rely on.
    const Row rows[] = {{text, FAttributeValue::kString},
                        {number, FAttributeValue::kFloat},
                        {named, FAttributeValue::kInteger},
                        {new UIntValue(0, 9), FAttributeValue::kInteger}};
    int32 index = 0;
    for (const Row& row : rows) {
        const std::string key = "Key" + std::to_string(index++);
        auto* item = new GPreferenceValue(GPreferenceValue::kPrefText, key.c_str(), row.value);
        item->setDefaultsKey("Test", key.c_str());
        item->writeDefaults();
        const FStringIDAttribute* entry = group("Test")->getValues().find(key.c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(int32(entry->getKind()), row.type) << key;
        item->release();
    }
    EXPECT_DOUBLE_EQ(group("Test")->getFloat("Key1"), 2.5);
    EXPECT_STREQ(group("Test")->getString("Key0"), "abc");

    FString key;
    stored->setDefaultsKey("GApplication", "Show Tips");
    ASSERT_TRUE(stored->getPresetKey(key));
    // Without a preset key of its own the item joins group and entry name with nothing between
    // them.
    EXPECT_STREQ(key.str(), "GApplicationShow Tips");
    stored->setPresetKey("GApplication - AutosaveOnOff");
    ASSERT_TRUE(stored->getPresetKey(key));
    EXPECT_STREQ(key.str(), "GApplication - AutosaveOnOff");
    // Setting a preset key has cut the item off from the defaults store. With the entry removed, a
    // write that still went through would bring it back and be seen.
    group("GApplication")->remove("Show Tips");
    stored->getValue()->setValue(3);
    stored->writeDefaults();
    stored->readDefaults();
    EXPECT_FALSE(group("GApplication")->getValues().find("Show Tips"));
    EXPECT_EQ(stored->getValue()->getValue(), 3) << "a preset-only item never reads the store";
    stored->release();

    auto* none = new GPreference("Plain");
    // An item given neither kind of key reports that it has none.
    EXPECT_FALSE(none->getPresetKey(key));
    none->release();
}

TEST_F(GPreferenceTest, MalformedStoredSettingsReadAsTheFallbacks) {
    struct Row {
        const char* key;
        bool asText;
        const char* text;
        int64 number;
        int32 expected;
    };
    // Integer items 0..1000: texts parse as numbers, else 0; numbers are bounded.
    const Row rows[] = {{"Word", true, "fast", 0, 0},
                        {"Digits", true, "12", 0, 12},
                        {"Huge", false, nullptr, int64(1) << 40, 0},
                        {"Big", false, nullptr, 99999, 1000},
                        {"Negative", false, nullptr, -5, 0}};
    for (const Row& row : rows) {
        auto* item = new GPreferenceValue(GPreferenceValue::kPrefNumber, row.key, nullptr);
        // Registration comes first and the malformed entry then replaces what it wrote, so
        // readDefaults meets the bad data.
        item->setDefaultsKey("Test", row.key);
        if (row.asText)
            group("Test")->setString(row.key, row.text);
        else
            group("Test")->setInt64(row.key, row.number);
        item->readDefaults();
        EXPECT_EQ(item->getValue()->getValue(), row.expected) << row.key;
        item->release();
    }
    // A number where a text is expected leaves the text empty.
    auto* text = new GPreferenceValue(GPreferenceValue::kPrefText, "Label", nullptr);
    text->setDefaultsKey("Test", "Label");
    group("Test")->setInt("Label", 42);
    text->readDefaults();
    FTypes::String shown;
    text->getValue()->toString(shown);
    EXPECT_STREQ(shown.str(), "");
    text->release();
}

TEST_F(GPreferenceTest, CallbackSeesTheProgramsSettingThroughLoadApplyAndReset) {
    Program::log.clear();
    // The setting is in place before the item is made, because the constructor loads it and takes
    // its snapshot from it.
    Program::setting[1] = 1;
    auto* item = new GPreferenceValue(GPreferenceValue::kPrefSwitch, "Follow", Program::callback, 1, nullptr);
    EXPECT_EQ(item->getDefaultValue()->getValue(), 1) << "the snapshot holds the program's setting";
    item->setDefaultsKey("Test", "Follow");
    group("Test")->setInt("Follow", 0);
    Program::log.clear();
    item->readDefaults();
    // The stored 0 is first applied to the program and then loaded back, so the item ends up with
    // what the program accepted.
    EXPECT_EQ(Program::log, (std::vector<std::string>{"apply 1=0", "load 1=0"}));
    EXPECT_EQ(Program::setting[1], 0);

    Program::log.clear();
    UView* view = item->createView(URect(0, 0, 200, 20));
    ASSERT_NE(view, nullptr);
    item->getEditValue()->setAndNotify(1);
    EXPECT_EQ(Program::setting[1], 0) << "editor copies wait for Apply";
    item->applyEdit();
    EXPECT_EQ(Program::setting[1], 1);
    // The copy is moved away from the default of 1 so that the reset has something to change. The
    // program is not called for that, as the log below shows.
    item->getEditValue()->setValue(0);
    item->resetToDefault();
    EXPECT_EQ(item->getEditValue()->getValue(), 1);
    // Opening the view loaded the setting once and applyEdit applied it once. Changing or
    // resetting the copy adds no entry.
    EXPECT_EQ(Program::log, (std::vector<std::string>{"load 1=0", "apply 1=1"}));
    view->release();
    item->viewClosed();
    EXPECT_EQ(item->getEditValue(), nullptr);
    item->release();
}

TEST_F(GPreferenceTest, PushButtonsActAtOnceAndAreNeverResetOrApplied) {
    Program::log.clear();
    auto* button = new GPreferenceValue(GPreferenceValue::kPrefButton, "Rescan", Program::callback, 2, nullptr);
    UView* view = button->createView(URect(0, 0, 100, 20));
    ASSERT_NE(view, nullptr);
    Program::log.clear();
    // For a button the notification alone reaches the live value and the program, with no
    // applyEdit in between.
    button->getEditValue()->setAndNotify(1);
    EXPECT_EQ(button->getValue()->getValue(), 1);
    EXPECT_EQ(Program::log, (std::vector<std::string>{"apply 2=1"}));
    // The copy is 0 and the live value 1, so an apply that went through would show up as a live 0.
    button->getEditValue()->setValue(0);
    button->resetToDefault();
    button->applyEdit();
    EXPECT_EQ(button->getEditValue()->getValue(), 0);
    EXPECT_EQ(button->getValue()->getValue(), 1);
    view->release();
    button->release();
}

TEST_F(GPreferenceTest, StepValueTogglesWrapsAndWaitsForTheEditor) {
    auto* menu = new UIntValue(0, 2);
    menu->setValue(2);
    auto* list = new GPreferenceValue(GPreferenceValue::kPrefList, "Mode", menu);
    // The list starts at its maximum of 2, so the first step wraps to 0 and the second gives 1.
    EXPECT_EQ(list->stepValue(), 0);
    EXPECT_EQ(list->stepValue(), 1);
    auto* toggle = new GPreferenceValue(GPreferenceValue::kPrefSwitch, "On", nullptr);
    EXPECT_EQ(toggle->stepValue(), 1);
    EXPECT_EQ(toggle->stepValue(), 0);
    UView* view = toggle->createView(URect(0, 0, 100, 20));
    // While a view is open the edit copy is in charge, so stepping is refused with -1 and the live
    // value stays at 0.
    EXPECT_EQ(toggle->stepValue(), -1);
    EXPECT_EQ(toggle->getValue()->getValue(), 0);
    auto* number = new GPreferenceValue(GPreferenceValue::kPrefNumber, "N", nullptr);
    EXPECT_EQ(number->stepValue(), -1);
    view->release();
    for (GPreferenceValue* item : {list, toggle, number})
        item->release();
}

TEST_F(GPreferenceTest, BoolItemsMirrorTheirVariable) {
    // The item works on this variable through its address, so the variable has to outlive the
    // item.
    bool flag = true;
    auto* item = new GPrefBoolValue("Snap", &flag);
    EXPECT_EQ(item->getValue()->getValue(), 1);
    EXPECT_EQ(item->getDefaultValue()->getValue(), 1);
    item->setDefaultsKey("Test", "Snap");
    // Nothing was stored under this key yet, so registration writes the current value, 1.
    EXPECT_EQ(group("Test")->getInt("Snap"), 1);
    item->getValue()->setAndNotify(0);
    EXPECT_FALSE(flag);

    auto* empty = new FAttributes;
    // The attributes are still empty, so both the variable and the value keep their 0. The same
    // object gets a State afterwards and is loaded again.
    item->loadAttributes(*empty);
    EXPECT_FALSE(flag) << "no State leaves the variable";
    EXPECT_EQ(item->getValue()->getValue(), 0);
    empty->setInt("State", 1);
    item->loadAttributes(*empty);
    EXPECT_TRUE(flag);
    auto* stored = new FAttributes;
    item->storeAttributes(*stored);
    EXPECT_EQ(stored->getInt("State"), 1);

    group("Test")->setInt("Snap", 0);
    item->readDefaults();
    // Reading the defaults has to reach the variable as well as the value.
    EXPECT_FALSE(flag);
    EXPECT_EQ(item->getValue()->getValue(), 0);
    empty->release();
    stored->release();
    item->release();
}

TEST_F(GPreferenceTest, PathItemsResetApplyAndStoreTheirPath) {
    auto* path = new FNPath((root + "/prefs/samples").c_str(), FPath::kFolder);
    auto* item = new GPathPreference("Samples", path);
    item->setDefaultsKey("Test", "Samples");
    // The path is kept in the pool as an FNPath object rather than as text.
    EXPECT_NE(group("Test")->getObject("Samples", "FNPath"), nullptr);
    UView* view = item->createView(URect(0, 0, 300, 20));
    ASSERT_NE(item->getView(), nullptr);
    EXPECT_EQ(view->getFrame().getHeight(), 2 * scheme->getMetric(1));
    FNPath other((root + "/contents").c_str(), FPath::kFolder);
    // Writing into the view's path stands for a choice made by the user; applyEdit then copies it
    // into the item's path.
    item->getView()->getPath()->assign(other);
    item->applyEdit();
    EXPECT_EQ(FPath::fullTextOf(path), FPath::fullTextOf(&other));
    // The store now holds the contents folder. The reset below changes just the path, which is why
    // readDefaults can bring the stored folder back.
    item->writeDefaults();
    item->resetToDefault();
    EXPECT_EQ(FPath::fullTextOf(path), root + "/prefs/samples");
    item->readDefaults();
    EXPECT_EQ(FPath::fullTextOf(path), FPath::fullTextOf(&other));
    view->release();
    item->viewClosed();
    item->release();
    // The test made this path and drops its own reference last, as the comparisons above read it
    // directly.
    path->release();

    // An item without a path has nothing to reset or store. The calls must do nothing and leave no
    // entry in the pool.
    auto* empty = new GPathPreference("Nothing", nullptr);
    empty->setDefaultsKey("Test", "Nothing");
    empty->resetToDefault();
    empty->writeDefaults();
    empty->readDefaults();
    EXPECT_FALSE(group("Test")->getValues().find("Nothing"));
    empty->release();
}

} // namespace
