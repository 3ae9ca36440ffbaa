/*
 * Checks a progress object that is made through the class registry and used through its interface,
 * and a calculator that folds step progress into one total. The fixture makes a new object for
 * each test and empties the static list of shown dialogs, which tests read after a window has
 * gone. Calls follow start, updates, finish, and results tell which calls do not apply in the
 * present state. The calculator tests need no window and work on plain integer values.
 */
#include "framework/ui/values/UPlugProgress.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMultiStepProgressDialog.h"
#include "framework/ui/values/UProgressIntValue.h"
#include "framework/ui/values/UTotalProgressCalculator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The registration hooks run first so that the class can be found by its id. The reference from
// creation is dropped after the query, leaving the caller with the one the query gave.
IProgress* makeProgress() {
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IProgress::iid.getData());
    IProgress* progress = nullptr;
    if (made) {
        made->queryInterface(IProgress::iid.getData(), reinterpret_cast<void**>(&progress));
        made->release();
    }
    return progress;
}

class PlugProgressTest : public ::testing::Test {
protected:
    // The list is shared by all tests, and some expect exactly one entry in it.
    PlugProgressTest() : progress(makeProgress()) { UProgressDialog::clearShownDialogs(); }
    ~PlugProgressTest() override {
        if (progress) progress->release();
    }
    // An unchecked downcast: it holds only while the registry makes a UPlugProgress for this
    // interface.
    UPlugProgress* object() const { return static_cast<UPlugProgress*>(progress); }

    IProgress* progress;
};

TEST_F(PlugProgressTest, ResultsTellWhatDoesNotApply) {
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->setPosition(1), IProgress::kNoWindow);
    EXPECT_EQ(progress->setText("x"), IProgress::kNoWindow);
    EXPECT_EQ(progress->advance(1), IProgress::kNoWindow);
    EXPECT_EQ(progress->show(), IProgress::kNoWindow);
    EXPECT_EQ(progress->finish(), IProgress::kNoWindow);
    EXPECT_EQ(progress->start(5, "Five", nullptr), IProgress::kNotApplicable);
    EXPECT_EQ(object()->getWindow(), nullptr);

    // A one-bar window has no step line or step maximum, and a second start is refused while the
    // first window stays.
    ASSERT_EQ(progress->start(IProgress::kTimeLine, "One", nullptr), 0);
    EXPECT_EQ(progress->setStepText("step"), IProgress::kNotApplicable);
    EXPECT_EQ(progress->setStepMaximum(3), IProgress::kNotApplicable);
    UProgressDialog* first = object()->getWindow();
    EXPECT_EQ(progress->start(IProgress::kTwoBars, "Two", nullptr), IProgress::kRefused);
    EXPECT_EQ(object()->getWindow(), first);
    EXPECT_EQ(first->getFlags(), UProgressDialog::kTimeLine);
    EXPECT_EQ(progress->finish(), 0);
}

TEST_F(PlugProgressTest, AFinishedTwoBarWindowMakesWayForAOneBarWindow) {
    // Starts as true so that the check below proves start cleared it.
    bool cancel = true;
    ASSERT_EQ(progress->start(IProgress::kTwoBars, "Steps", &cancel), 0);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(object()->hasTwoBars());
    auto* steps = static_cast<UMultiStepProgressDialog*>(object()->getWindow());
    EXPECT_EQ(progress->setStepMaximum(50), 0);
    // With two bars, advance moves the step bar and setPosition the overall one, hence 20 and 3.
    EXPECT_EQ(progress->advance(20), 0);
    EXPECT_EQ(steps->getStepValue()->getValue(), 20);
    EXPECT_EQ(steps->getStepValue()->getMax(), 50);
    EXPECT_EQ(progress->setPosition(3), 0);
    EXPECT_EQ(steps->getProgressValue()->getValue(), 3);
    EXPECT_EQ(progress->setStepText("copying"), 0);
    EXPECT_STREQ(steps->getStepText().str(), "copying");
    EXPECT_EQ(progress->show(), 0);
    EXPECT_TRUE(steps->isVisible());
    EXPECT_EQ(progress->finish(), 0);
    ASSERT_EQ(UProgressDialog::getShownDialogs().size(), 1u);
    EXPECT_TRUE(UProgressDialog::getShownDialogs()[0].closed);

    // The same object can start again after finish. Now advance moves the only bar: 40 + 5 = 45.
    ASSERT_EQ(progress->start(IProgress::kTimeLine, "Again", nullptr), 0);
    EXPECT_FALSE(object()->hasTwoBars());
    EXPECT_EQ(progress->setPosition(40), 0);
    EXPECT_EQ(object()->getWindow()->getProgressValue()->getValue(), 40);
    EXPECT_EQ(progress->advance(5), 0);
    EXPECT_EQ(object()->getWindow()->getProgressValue()->getValue(), 45);
    EXPECT_EQ(progress->setStepText("x"), IProgress::kNotApplicable);
    EXPECT_EQ(progress->setText("line"), 0);
    EXPECT_STREQ(object()->getWindow()->getText().str(), "line");
}

TEST_F(PlugProgressTest, ReleasingWithoutFinishClosesTheWindow) {
    ASSERT_EQ(progress->start(IProgress::kIndeterminate, "Left", nullptr), 0);
    EXPECT_EQ(object()->getWindow()->getFlags(), UProgressDialog::kIndeterminate);
    progress->show();
    progress->release();
    // Keeps the fixture's destructor from releasing a second time.
    progress = nullptr;
    ASSERT_EQ(UProgressDialog::getShownDialogs().size(), 1u);
    EXPECT_TRUE(UProgressDialog::getShownDialogs()[0].closed);
}

TEST_F(PlugProgressTest, AQuittingApplicationRefusesToStart) {
    // The controller is not handed to the progress object, it only has to exist and be quitting.
    UController controller;
    controller.quit();
    EXPECT_EQ(progress->start(IProgress::kTimeLine, "Late", nullptr), IProgress::kRefused);
    EXPECT_EQ(object()->getWindow(), nullptr);
}

TEST(UTotalProgressCalculatorTest, StepsShareTheTotal) {
    auto* source = new UIntValue(0, 100);
    auto* total = new UIntValue(0, 1);
    // The total is read right after setValue, without recompute, so changes must be passed on at
    // once.
    source->setImmediate(true);
    auto* calculator = new UTotalProgressCalculator(source, total);
    calculator->setCount(4);
    // Each step is worth 10000 units, so 4 steps give 40000. Step 1 with the source half done is
    // (1 + 0.5) / 4 = 0.375.
    EXPECT_EQ(total->getMax(), 40000);
    calculator->setStep(1);
    source->setValue(50);
    EXPECT_FLOAT_EQ(total->getNormalized(), 0.375f);
    EXPECT_EQ(calculator->nextStep(), 2);
    EXPECT_EQ(calculator->nextStep(), 3);
    // Steps count from 0, so 3 is the last of 4 and both nextStep and setStep stop there.
    EXPECT_EQ(calculator->nextStep(), 3);
    calculator->setStep(9);
    EXPECT_EQ(calculator->getStep(), 3);
    calculator->resetStep();
    EXPECT_FLOAT_EQ(calculator->recompute()->getNormalized(), 0.125f);

    // A huge count keeps the maximum within 32 bits.
    calculator->setCount(1 << 30);
    EXPECT_EQ(total->getMax(), INT32_MAX);
    calculator->setCount(0);
    EXPECT_EQ(calculator->getCount(), 1);

    calculator->release();
    EXPECT_EQ(source->getRefCount(), 1);
    source->release();
    total->release();
}

TEST(UTotalProgressCalculatorTest, AStepSourceGivesCountAndStep) {
    UIntValue total(0, 1);
    // The count is the source's range but at least 1: from 2 to 2 gives 1, from 0 to 5 gives 5.
    UIntValue steps(2, 2);
    UTotalProgressCalculator calculator(nullptr, &total);
    calculator.setStepSource(&steps);
    EXPECT_EQ(calculator.getCount(), 1);
    EXPECT_EQ(calculator.getStep(), 0);

    UIntValue phases(0, 5);
    phases.setValue(3);
    calculator.setStepSource(&phases);
    EXPECT_EQ(calculator.getCount(), 5);
    EXPECT_EQ(calculator.getStep(), 3);
    EXPECT_EQ(total.getMax(), 50000);
    // Detached here because phases is destroyed before the calculator.
    calculator.setStepSource(nullptr);
}

} // namespace
