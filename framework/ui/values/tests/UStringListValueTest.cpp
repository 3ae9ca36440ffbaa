/*
 * Checks a value that is an index into its own list of strings, with -1 for no selection. Adding
 * and removing entries moves the range, and the index is clamped or shifted to follow. The
 * fixture's two recorders stand for the two kinds of listener: dependents hear of changes, the
 * controller hears of text input and selection by text. Tests that look at the logs call watch
 * after the list has been prepared, so that the setup is not recorded.
 */
#include "framework/ui/values/UStringListValue.h"

#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The null pointer ends the array; the list takes no count.
const char* const kAbc[] = {"a", "b", "c", nullptr};

class UStringListValueTest : public ::testing::Test {
protected:
    // Delivers whatever is still deferred before the test starts, so it does not mix with the
    // test's own notices.
    void SetUp() override { deliverDeferred(); }

    // Watches list with the recorders, hearing every step.
    void watch(UStringListValue& list) {
        // Without immediate delivery the logs would not be up to date when a test reads them right
        // after a call.
        list.setImmediate(true);
        list.addDependent(&dependent);
        list.setController(&controller, 0, false);
    }

    static std::string entries(const UStringListValue& list) {
        std::string all;
        for (int32 i = 0; i < list.getCount(); ++i)
            all += std::string(i ? "," : "") + list.getStringAt(i);
        return all;
    }

    ValueRecorder dependent;
    ValueRecorder controller;
};

TEST_F(UStringListValueTest, RangeFollowsTheEntries) {
    UStringListValue empty;
    EXPECT_EQ(empty.getValue(), -1);
    EXPECT_EQ(empty.getMin(), -1);
    EXPECT_EQ(empty.getMax(), -1);
    EXPECT_EQ(empty.getStyle(), 3);
    EXPECT_EQ(empty.getFlags(), 0x203u);
    int32 defaultValue = -1;
    // The default is 0 even while the list is empty and its value is -1.
    EXPECT_TRUE(empty.getDefault(defaultValue));
    EXPECT_EQ(defaultValue, 0);

    const char* const ab[] = {"a", "b", nullptr};
    UStringListValue list(ab);
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_EQ(list.getMin(), 0);
    EXPECT_EQ(list.getMax(), 1);
    list.setValue(5);
    EXPECT_EQ(list.getValue(), 1);
    // Removing everything takes the minimum back to -1 as well; removing entries one by one does
    // not.
    list.removeAll();
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getValue(), -1);
    EXPECT_EQ(list.getMin(), -1);
    EXPECT_EQ(list.getMax(), -1);
}

TEST_F(UStringListValueTest, AddingSelectsTheFirstEntryAndTellsDependentsOnly) {
    UStringListValue list;
    watch(list);
    list.addString("one");
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_FALSE(dependent.log.empty());
    // The part after @ is the text of the selected entry at the time of the notice.
    EXPECT_EQ(dependent.log.back(), "update 1 @one");
    list.addStrings(kAbc);
    list.addStrings(nullptr);
    EXPECT_EQ(entries(list), "one,a,b,c");
    EXPECT_EQ(list.getMax(), 3);
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_TRUE(controller.log.empty());
}

TEST_F(UStringListValueTest, AddStringFirstKeepsTheSelectedEntry) {
    UStringListValue list(kAbc);
    list.setValue(1);
    watch(list);
    list.addStringFirst("z");
    EXPECT_EQ(entries(list), "z,a,b,c");
    // The index goes from 1 to 2, so that it still points at "b".
    EXPECT_EQ(list.getValue(), 2);
    EXPECT_EQ(dependent.log.back(), "update 1 @b");

    UStringListValue empty;
    empty.addStringFirst("only");
    EXPECT_EQ(empty.getValue(), 0) << "the new entry is selected, not one past it";
    EXPECT_EQ(empty.getMax(), 0);
}

TEST_F(UStringListValueTest, InsertAndSortedAdd) {
    UStringListValue list;
    for (const char* text : {"m", "c", "x", "c", "a"})
        list.addStringSorted(text);
    // Equal texts are kept side by side, not merged.
    EXPECT_EQ(entries(list), "a,c,c,m,x");

    list.setValue(1);
    // An index equal to the count appends; beyond that, or below 0, the call fails and changes
    // nothing. The selection stays at index 1, which meant "c" before and means "a" once "first"
    // is in front.
    EXPECT_TRUE(list.insertStringAt(0, "first"));
    EXPECT_TRUE(list.insertStringAt(list.getCount(), "last"));
    EXPECT_TRUE(list.insertStringAt(2, "mid"));
    EXPECT_FALSE(list.insertStringAt(-1, "no"));
    EXPECT_FALSE(list.insertStringAt(99, "no"));
    EXPECT_EQ(entries(list), "first,a,mid,c,c,m,x,last");
    EXPECT_EQ(list.getMax(), 7);
    EXPECT_EQ(list.getValue(), 1) << "insertion does not move the selection";
}

TEST_F(UStringListValueTest, RemoveAtLowersTheMaximum) {
    UStringListValue list(kAbc);
    list.setValue(2);
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_FALSE(list.removeAt(-1));
    // The maximum drops from 2 to 1 and the index is clamped with it. Here that still selects "c",
    // as the removed entry was in front of it.
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(entries(list), "b,c");
    EXPECT_EQ(list.getValue(), 1);
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_TRUE(list.removeAt(0));
    // Only the maximum is lowered, so an emptied list ends with minimum 0, maximum -1 and value
    // -1.
    EXPECT_EQ(list.getMin(), 0);
    EXPECT_EQ(list.getMax(), -1);
    EXPECT_EQ(list.getValue(), -1);
    EXPECT_FALSE(list.removeAt(0));
}

TEST_F(UStringListValueTest, EntriesAndTheirTexts) {
    const char* const texts[] = {"x", "", nullptr};
    UStringListValue list(texts);
    EXPECT_STREQ(list.getStringAt(1), "");
    // Null means there is no such entry, which keeps it apart from an entry with empty text.
    EXPECT_EQ(list.getStringAt(2), nullptr);
    EXPECT_EQ(list.getStringAt(-1), nullptr);

    watch(list);
    EXPECT_TRUE(list.setStringAt(0, "y"));
    EXPECT_EQ(dependent.log.size(), 1u);
    EXPECT_TRUE(list.setStringAt(0, "y"));
    EXPECT_EQ(dependent.log.size(), 1u) << "the same text is no change";
    EXPECT_FALSE(list.setStringAt(2, "z"));
    EXPECT_EQ(entries(list), "y,");

    EXPECT_TRUE(list.contains(""));
    EXPECT_FALSE(list.contains("x"));
    EXPECT_EQ(list.indexOf("y"), 0);
    EXPECT_EQ(list.indexOf("q"), -1);

    FTypes::String text;
    list.toString(text);
    EXPECT_STREQ(text.str(), "y");
    list.removeAll();
    // The String still holds "y", so this also shows that an empty list overwrites the old text.
    list.toString(text);
    EXPECT_STREQ(text.str(), "");
}

TEST_F(UStringListValueTest, TextInputSelectsAMatchingEntry) {
    UStringListValue list(kAbc);
    watch(list);
    list.fromString("q");
    list.fromString(nullptr);
    EXPECT_TRUE(dependent.log.empty());
    EXPECT_TRUE(controller.log.empty()) << "no match tells nobody";

    // A match is told to the controller even if the index does not change; dependents hear nothing
    // then. selectString, further down, skips the notice in that case.
    list.fromString("a");
    EXPECT_EQ(controller.log, Log{"update 1 @a"}) << "already selected, still told";
    EXPECT_TRUE(dependent.log.empty());
    list.fromString("c");
    EXPECT_EQ(list.getValue(), 2);
    EXPECT_EQ(controller.log.size(), 2u);

    list.selectString("c");
    EXPECT_EQ(controller.log.size(), 2u) << "selectString leaves a selected entry alone";
    list.selectString("b");
    EXPECT_EQ(list.getValue(), 1);
    EXPECT_EQ(controller.log.back(), "update 1 @b");

    UStringListValue empty;
    // An empty list has no entry that the empty text could match, so the value stays at -1.
    empty.fromString("");
    empty.selectString("");
    EXPECT_EQ(empty.getValue(), -1);
}

TEST_F(UStringListValueTest, ClonesAndCopiesOwnTheirEntries) {
    UStringListValue list(kAbc);
    list.setValue(2);
    CmObject* copy = list.clone();
    auto* clone = static_cast<UStringListValue*>(copy);
    // Changed after cloning, to show that the clone has its own copy of the strings.
    list.setStringAt(0, "changed");
    EXPECT_EQ(entries(*clone), "a,b,c");
    EXPECT_EQ(clone->getValue(), 2);
    EXPECT_EQ(clone->getMax(), 2);
    copy->release();

    // Ownership has to be set before the copy, because copyStringsTo looks at it to decide whether
    // to clone the strings.
    CmArray owning;
    owning.setOwnership(CmContainer::kOwning);
    list.copyStringsTo(&owning);
    CmArray borrowing;
    list.copyStringsTo(&borrowing);
    list.copyStringsTo(nullptr);
    ASSERT_EQ(owning.getCount(), 3);
    ASSERT_EQ(borrowing.getCount(), 3);
    EXPECT_STREQ(static_cast<CmString*>(owning.at(0))->str(), "changed");
    EXPECT_STREQ(static_cast<CmString*>(borrowing.at(2))->str(), "c");
    EXPECT_NE(owning.at(1), borrowing.at(1)) << "an owning target gets clones";
    // This array does not own its strings, so it is emptied while the list is still there.
    borrowing.removeAll();
}

} // namespace
