/*
 * Checks two unrelated helpers: the reference counting of a host list, and the scripted answers
 * that stand in for modal dialogs. The scripts and recorded questions are static, shared state, so
 * the dialog test clears them before it queues its own.
 */
#include "framework/ui/application/UHostList.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(UHostListTest, HoldsOneReferencePerEntry) {
    auto* list = new UHostList;
    auto* entry = new UHostList;
    list->add(static_cast<IList*>(entry));
    EXPECT_EQ(entry->getRefCount(), 2);
    EXPECT_EQ(list->getAt(0), static_cast<IList*>(entry));
    EXPECT_EQ(list->getAt(-1), nullptr);
    EXPECT_EQ(list->getAt(1), nullptr);
    auto* stranger = new UHostList;
    // Removing an object that is not in the list must neither shrink the list nor release the
    // object.
    list->remove(static_cast<IList*>(stranger));
    EXPECT_EQ(list->getCount(), 1);
    EXPECT_EQ(stranger->getRefCount(), 1);
    stranger->release();

    // The clone takes its own reference on the entry: 2 becomes 3, and releasing the clone gives
    // it back.
    CmObject* copy = list->clone();
    EXPECT_EQ(entry->getRefCount(), 3);
    copy->release();
    list->remove(static_cast<IList*>(entry));
    EXPECT_EQ(entry->getRefCount(), 1);
    list->add(static_cast<IList*>(entry));
    list->release();
    EXPECT_EQ(entry->getRefCount(), 1);
    entry->release();
}

TEST(UCommonDialogTest, ScriptedAnswersAndCancel) {
    UCommonDialog::clearScript();
    UCommonDialog::clearQuestions();
    UCommonDialog::scriptAnswer("typed");
    FTypes::String result("before");
    EXPECT_TRUE(UCommonDialog::askString("T", "L", "init", result));
    EXPECT_STREQ(result.str(), "typed");
    // With the script used up, the dialog acts as cancelled and leaves the earlier result alone.
    EXPECT_FALSE(UCommonDialog::askPassword("T", "L", nullptr, result));
    EXPECT_STREQ(result.str(), "typed");
    ASSERT_EQ(UCommonDialog::getQuestions().size(), 2u);
    EXPECT_TRUE(UCommonDialog::getQuestions()[1].password);

    UAlert::scriptAnswers({2});
    EXPECT_EQ(UAlert::inform("first", "OK", "Cancel"), 2);
    EXPECT_EQ(UAlert::inform("second"), 1);
}

} // namespace
