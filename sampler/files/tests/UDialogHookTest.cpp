/*
 * Follows a UDialogHook through the life of its progress dialog: created hidden, shown by
 * beginProgress(), moved and relabelled through the hook, and closed by the last endProgress() or
 * by the hook's destructor. UProgressDialog keeps a global record of shown dialogs that outlives
 * them, and the tests read from it what can no longer be asked of a closed dialog.
 */
#include "sampler/files/UDialogHook.h"

#include "framework/ui/values/UProgressDialog.h"
#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

namespace {

// The record of shown dialogs is shared by the whole process, so it is cleared on both sides of
// each test; otherwise the size checks would count dialogs of other tests.
class UDialogHookTest : public ::testing::Test {
protected:
    void SetUp() override { UProgressDialog::clearShownDialogs(); }
    void TearDown() override { UProgressDialog::clearShownDialogs(); }
};

TEST_F(UDialogHookTest, NestedProgressShowsOneDialogThatTheLastEndCloses) {
    UDialogHook hook("Export", "Preparing", 16);
    UProgressDialog* dialog = hook.getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_STREQ(dialog->getText().str(), "Preparing");

    bool flag = false;
    hook.setCancelFlag(&flag);
    EXPECT_EQ(dialog->getCancelFlag(), &flag);
    hook.setMaximum(10);
    // Begins are counted: the second one keeps the same dialog, and it then takes two calls of
    // endProgress() to close it.
    hook.beginProgress();
    hook.beginProgress();
    EXPECT_EQ(hook.getDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    hook.setPosition(5);
    hook.advance(2);
    EXPECT_EQ(dialog->getProgressValue()->getValue(), 7);
    EXPECT_EQ(hook.getPosition(), 7);
    hook.setText("Adding");

    ASSERT_TRUE(dialog->pressAbort());
    EXPECT_TRUE(flag);
    EXPECT_TRUE(hook.isCancelRequested());
    hook.endProgress();
    EXPECT_EQ(hook.getDialog(), dialog);
    EXPECT_TRUE(hook.wasCancelled());
    hook.endProgress();
    // Gone with its value; its cancel state stays with the hook.
    EXPECT_EQ(hook.getDialog(), nullptr);
    EXPECT_FALSE(hook.isActive());
    EXPECT_TRUE(hook.wasCancelled());
    EXPECT_EQ(hook.getPosition(), 0);
    // Without a dialog these calls do nothing, which is why "after" is absent from the recorded
    // texts below.
    hook.setPosition(3);
    hook.setText("after");

    const auto shown = UProgressDialog::getShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Export");
    EXPECT_EQ(shown[0].flags, 16);
    EXPECT_EQ(shown[0].texts, (std::vector<std::string>{"Preparing", "Adding"}));
    EXPECT_TRUE(shown[0].cancelled);
    EXPECT_TRUE(shown[0].closed);
}

TEST_F(UDialogHookTest, ALaterBeginMakesANewDialogThatKeepsTheFlag) {
    bool flag = false;
    {
        UDialogHook hook("Scan", nullptr, 4);
        hook.beginProgress();
        hook.endProgress();
        EXPECT_FALSE(hook.wasCancelled());
        hook.setCancelFlag(&flag);
        hook.beginProgress();
        ASSERT_NE(hook.getDialog(), nullptr);
        EXPECT_TRUE(hook.getDialog()->pressAbort());
        EXPECT_TRUE(flag);
        // Destroyed while open: the dialog is closed.
    }
    const auto shown = UProgressDialog::getShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    // The first dialog was shown before a cancel flag was set and so had no abort button; the
    // second one had both.
    EXPECT_FALSE(shown[0].hadAbortButton);
    EXPECT_TRUE(shown[1].hadAbortButton);
    EXPECT_TRUE(shown[1].closed);
    EXPECT_TRUE(shown[1].cancelled);
}

TEST_F(UDialogHookTest, CancelledMarksTheBar) {
    UDialogHook hook("Work", nullptr, 4);
    hook.beginProgress();
    EXPECT_EQ(hook.getDialog()->getBarStyle(), 5);
    hook.setCancelled(true);
    EXPECT_TRUE(hook.isCancelled());
    // The cancelled mark is the bit 16 on top of the normal style: 5 + 16 = 21.
    EXPECT_EQ(hook.getDialog()->getBarStyle(), 21);
    hook.setCancelled(false);
    EXPECT_EQ(hook.getDialog()->getBarStyle(), 5);
    EXPECT_FALSE(hook.isCancelled());
    hook.endProgress();
}

} // namespace
