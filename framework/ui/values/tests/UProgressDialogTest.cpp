/*
 * Tests the progress dialog without a user: its Abort button and the caller's cancel flag, the
 * record a shown dialog leaves behind, and a scripted abort that fires when the bar reaches a
 * given position. Script and records are static, so they are reset around each test. The last test
 * checks that the integer value behind the bar can be cloned.
 */
#include "framework/ui/values/UProgressDialog.h"

#include "framework/ui/values/UProgressIntValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class UProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        UProgressDialog::clearShownDialogs();
        UProgressDialog::scriptAbortAt(-1);
    }
    void TearDown() override {
        UProgressDialog::scriptAbortAt(-1);
        UProgressDialog::clearShownDialogs();
        // Delivers what is still deferred within this test, so that it does not run during the
        // next one.
        deliverDeferred();
    }
};

TEST_F(UProgressDialogTest, ACancelFlagAddsTheAbortButtonThatSetsIt) {
    // Starts as true, because otherwise the clearing done by the constructor could not be seen.
    bool flag = true;
    auto* dialog = new UProgressDialog(nullptr, &flag, UProgressDialog::kTimeLine);
    EXPECT_STREQ(dialog->getName().str(), "Progress");
    EXPECT_TRUE(dialog->isKindOf("UProgressDialog"));
    // The constructor clears the caller's flag.
    EXPECT_FALSE(flag);
    EXPECT_TRUE(dialog->hasAbortButton());
    EXPECT_TRUE(dialog->hasTimeLine());
    EXPECT_EQ(dialog->getBarStyle(), 17);
    EXPECT_EQ(dialog->getProgressValue()->getMax(), 100);
    EXPECT_TRUE(dialog->getProgressValue()->isKindOf("UProgressIntValue"));

    EXPECT_TRUE(dialog->pressAbort());
    EXPECT_TRUE(flag);
    EXPECT_TRUE(dialog->isCancelled());
    // Only the Abort button cancels.
    auto* withoutFlag = new UProgressDialog("Work", nullptr, 4);
    EXPECT_FALSE(withoutFlag->hasAbortButton());
    EXPECT_FALSE(withoutFlag->pressAbort());
    // An update from some other value must not be taken for a press of Abort.
    withoutFlag->update(dialog->getProgressValue(), 1);
    EXPECT_FALSE(withoutFlag->isCancelled());
    EXPECT_EQ(withoutFlag->getBarStyle(), 5);
    // A flag handed over later adds the button but is not cleared; a null flag leaves the button
    // without effect.
    bool other = true;
    withoutFlag->setCancelFlag(&other);
    EXPECT_TRUE(withoutFlag->hasAbortButton());
    EXPECT_TRUE(other);
    withoutFlag->setCancelFlag(nullptr);
    // The press succeeds because the button exists, but with no flag to set the dialog does not
    // count as cancelled.
    EXPECT_TRUE(withoutFlag->pressAbort());
    EXPECT_FALSE(withoutFlag->isCancelled());
    withoutFlag->release();
    dialog->release();
}

TEST_F(UProgressDialogTest, AShownDialogLeavesARecordOfWhatItShowed) {
    bool flag = false;
    auto* dialog = new UProgressDialog("Copying", &flag, 0);
    // A text set before show() still opens the record. Repeating the same text adds nothing, so
    // two texts remain from three calls.
    dialog->setText("before");
    dialog->show();
    // A second show() must not start a second record.
    dialog->show();
    EXPECT_TRUE(dialog->isVisible());
    dialog->setText("before");
    dialog->setText("second");
    dialog->setPosition(40);
    EXPECT_EQ(dialog->getProgressValue()->getValue(), 40);
    dialog->pressAbort();
    // close() ends the dialog's life here, so no release() follows. Dialogs that are never closed
    // are released instead.
    dialog->close();

    // Never shown: no record.
    auto* hidden = new UProgressDialog("Hidden", nullptr, 0);
    hidden->close();

    const auto shown = UProgressDialog::getShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Copying");
    EXPECT_EQ(shown[0].flags, 0);
    EXPECT_EQ(shown[0].texts, (std::vector<std::string>{"before", "second"}));
    EXPECT_TRUE(shown[0].hadAbortButton);
    EXPECT_TRUE(shown[0].cancelled);
    EXPECT_TRUE(shown[0].closed);
}

TEST_F(UProgressDialogTest, AScriptedAbortHitsTheShownDialogWhenItsBarGetsThere) {
    bool flag = false;
    auto* dialog = new UProgressDialog("Scan", &flag, 0);
    UProgressDialog::scriptAbortAt(3);
    // Hidden dialogs take no clicks.
    dialog->setPosition(5);
    EXPECT_FALSE(flag);
    dialog->setPosition(0);
    dialog->show();
    for (int32 step = 1; step <= 2; step++)
        dialog->setPosition(step);
    EXPECT_FALSE(flag);
    dialog->setPosition(3);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(dialog->isCancelled());
    // Once.
    flag = false;
    // 4 is past 3 as well and would set the flag again if the script were still active.
    dialog->setPosition(4);
    EXPECT_FALSE(flag);
    dialog->close();
}

TEST(UProgressIntValueTest, IsAnIntegerValueThatClonesItsRange) {
    UProgressIntValue value(2, 9);
    value.setValue(7);
    // The clone is reference counted, so the smart pointer must call releaseObject rather than
    // delete.
    std::unique_ptr<CmObject, void (*)(CmObject*)> copy(value.clone(), releaseObject);
    ASSERT_TRUE(copy->isKindOf("UIntValue"));
    auto* same = static_cast<UProgressIntValue*>(copy.get());
    EXPECT_EQ(same->getValue(), 7);
    EXPECT_EQ(same->getMin(), 2);
    EXPECT_EQ(same->getMax(), 9);
    EXPECT_STREQ(same->getClassName(), "UProgressIntValue");
}

} // namespace
