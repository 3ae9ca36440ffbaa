/*
 * Drives the two progress windows under a fake clock, so that the time estimate, the spacing of
 * refresh passes and the drawn pixels can be checked exactly. A call to setPosition feeds the
 * estimate and also leads to the refresh that carries the value to the native bar. The list of
 * shown dialogs and the refresh times are static and outlive a dialog, so the fixture clears the
 * list before and after a test, and the refresh test resets the times itself. Dialogs that were
 * shown end with close, those never shown with release.
 */
#include "framework/ui/values/UMultiStepProgressDialog.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UNativeProgressBar.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UProgressWindowTest : public ::testing::Test {
protected:
    UProgressWindowTest() {
        auto* gray = new UGrayScheme;
        gray->loadThemeColors();
        gray->loadThemeFonts();
        UScheme::setApplicationScheme(gray);
        gray->release();
        UProgressDialog::clearShownDialogs();
    }
    ~UProgressWindowTest() override {
        UProgressDialog::clearShownDialogs();
        UScheme::releaseSchemes();
    }
    // Moves the clock to a time counted from the fixture's start at 100000, not by an amount. With
    // ticks at 100500, at(100500) advances by 100500 - 500 = 100000.
    void at(uint32 milliseconds) { clock.advance(int64(milliseconds) - int64(UController::getTicks() - 100000)); }
    std::vector<uint8> render(UWindow* window, int32& w, int32& h) {
        // The whole window is invalidated and redrawn before the backbuffer is read, so the pixels
        // do not depend on what was drawn earlier. The surface's size comes back in w and h.
        window->setDrawingSuspended(false);
        window->invalidateAll();
        window->update(true);
        std::vector<uint8> bytes;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())),
                                bytes, w, h);
        return bytes;
    }

    // Declared first, so the fake time is in place before the controller and the handler are
    // built, and is removed after them.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
};

TEST_F(UProgressWindowTest, TheEstimateRestartsAtZeroAndShowsOnlyUsefulChanges) {
    auto* dialog = new UProgressDialog("Copy", nullptr, UProgressDialog::kTimeLine);
    dialog->setMaximum(1000);
    struct Step {
        uint32 time;
        int32 position;
        const char* shown;
    };
    // The estimate is elapsed time * remaining / done, counted from the last position 0. Nothing
    // is shown at 400 ms, and a restart leaves the old text standing. After the restart at 500,
    // half way at 100500 gives 100 s. At 104500 it would be 104 s, but a change of 4 s is held
    // back; 106 s is shown. Position 516 then gives 106 * 484 / 516, about 99 s.
    const Step steps[] = {
        {0, 0, ""},
        {400, 500, ""},
        {500, 500, "Estimated Time Remaining: 1sec"},
        // A restart: 100 s later at half way.
        {500, 0, "Estimated Time Remaining: 1sec"},
        {100500, 500, "Estimated Time Remaining: 1minutes 40sec"},
        {104500, 500, "Estimated Time Remaining: 1minutes 40sec"},
        {106500, 500, "Estimated Time Remaining: 1minutes 46sec"},
        {106500, 516, "Estimated Time Remaining: 1minutes 39sec"},
    };
    for (const Step& step : steps) {
        at(step.time);
        dialog->setPosition(step.position);
        EXPECT_STREQ(dialog->getTimeText(), step.shown) << step.time << " " << step.position;
    }
    dialog->release();

    auto* hours = new UProgressDialog("Long", nullptr, UProgressDialog::kTimeLine);
    at(200000);
    hours->setPosition(0);
    // No maximum is set and 50 counts as half way, so the remaining time equals the elapsed 3661
    // s. That is 1 hour, 1 minute and 1 second; with hours present the seconds are left out.
    at(200000 + 3661000);
    hours->setPosition(50);
    EXPECT_STREQ(hours->getTimeText(), "Estimated Time Remaining: 1hour 01minutes");
    hours->release();
}

TEST_F(UProgressWindowTest, RefreshSpacesFullAndIdlePassesUnlessAButtonIsDown) {
    UProgressDialog::resetRefreshTimes();
    UProgressDialog::refresh();
    EXPECT_EQ(UProgressDialog::countFullPasses() + UProgressDialog::countIdlePasses(), 0) << "no window shown";
    auto* dialog = new UProgressDialog("Work", nullptr, 0);
    dialog->show();
    UProgressDialog::resetRefreshTimes();
    struct Pass {
        uint32 after;
        int32 buttons;
        int32 full, idle;
    };
    // The expected counts are running totals. Idle passes come at 35 and 75 ms after the reset,
    // while 55 ms is too soon after the first. At 335 ms a full pass runs in place of an idle one.
    // With a button down a full pass runs at each call, even 1 ms apart. Once it is up, one idle
    // pass follows at 338 ms and none at 339.
    const Pass passes[] = {{10, 0, 0, 0}, {25, 0, 0, 1}, {20, 0, 0, 1}, {20, 0, 0, 2}, {260, 0, 1, 2},
                           {1, 1, 2, 2},  {1, 1, 3, 2},  {1, 0, 3, 3},  {1, 0, 3, 3}};
    for (const Pass& pass : passes) {
        clock.advance(pass.after);
        controller.setMouseButtons(pass.buttons);
        UProgressDialog::refresh();
        EXPECT_EQ(UProgressDialog::countFullPasses(), pass.full) << pass.after;
        EXPECT_EQ(UProgressDialog::countIdlePasses(), pass.idle) << pass.after;
    }
    controller.setMouseButtons(0);
    dialog->close();
}

TEST_F(UProgressWindowTest, WithoutACancelFlagNoAbortAndKeysAreTakenWithoutEffect) {
    auto* plain = new UProgressDialog("Plain", nullptr, 0);
    EXPECT_FALSE(plain->hasAbortButton());
    EXPECT_TRUE(plain->keyDown(UKeyCode(0, 6, 0)));
    EXPECT_FALSE(plain->isCancelled());
    EXPECT_FALSE(plain->canClose());
    plain->release();

    for (const UKeyCode& key : {UKeyCode(0, 6, 2), UKeyCode('.', 0, 4)}) {
        bool flag = true;
        auto* dialog = new UProgressDialog("Cancel", &flag, 0);
        // The constructor lowers the flag, so a true left over from an earlier run does not cancel
        // the new dialog.
        EXPECT_FALSE(flag);
        EXPECT_TRUE(dialog->keyDown(key));
        EXPECT_TRUE(flag);
        dialog->release();
    }
    bool flag = false;
    auto* dialog = new UProgressDialog("Cancel", &flag, 0);
    // The modifiers must match exactly: 5 includes the 4 of Command-. but also Shift. The key is
    // still reported as taken.
    EXPECT_TRUE(dialog->keyDown(UKeyCode('.', 0, 5))) << "Command-Shift-. is not Command-.";
    EXPECT_FALSE(flag);
    dialog->release();
}

TEST_F(UProgressWindowTest, ShowingIsProgressModalOnceAndTheBarMovesInStepsOnlyOnChange) {
    auto* dialog = new UProgressDialog("Scan", nullptr, 0);
    dialog->show();
    EXPECT_EQ(controller.getProgressModalWindow(), dialog);
    dialog->show();
    EXPECT_EQ(UProgressDialog::getShownDialogs().size(), 1u);
    UNativeProgressBar* bar = dialog->getBar();
    ASSERT_TRUE(bar->hasNativeBar());
    EXPECT_EQ(bar->getControlSize(), UNativeProgressBar::kSizeLarge);
    // Integer division makes the inset (25 - 16) / 2 - 1 = 3 on both sides, which leaves a height
    // of 19.
    EXPECT_EQ(bar->getBarRect().getHeight(), 25 - 2 * ((25 - 16) / 2 - 1));
    // The bar hears of its value at the refresh's idle passes.
    const int32 before = bar->getBarChanges();
    // 40 ms is long enough for an idle pass to be due at each call. The repeated 10 reaches the
    // bar as no change, so three calls make two changes.
    for (const int32 position : {10, 10, 50}) {
        clock.advance(40);
        dialog->setPosition(position);
    }
    EXPECT_EQ(bar->getBarValue(), 5000);
    EXPECT_EQ(bar->getBarChanges(), before + 2);
    dialog->close();
    EXPECT_EQ(controller.getProgressModalWindow(), nullptr);
    // A closed dialog's entry stays in the list, marked as closed, until the list is cleared.
    EXPECT_TRUE(UProgressDialog::getShownDialogs()[0].closed);
}

TEST_F(UProgressWindowTest, AThinBarGetsTheNormalThickness) {
    auto* window = new NativeTestWindow(URect(0, 0, 200, 60), 0, "bars");
    window->createNativeWindow();
    window->setFlag(UView::kShown, true);
    auto* thin = new UNativeProgressBar(URect(10, 10, 190, 20), 1);
    window->addView(thin);
    ASSERT_TRUE(thin->hasNativeBar());
    EXPECT_EQ(thin->getControlSize(), UNativeProgressBar::kSizeNormal);
    // The view is thinner than the bar, so the inset is negative: (10 - 12) / 2 - 1 = -2. The
    // native bar is 14 high and reaches 2 beyond the view at top and bottom.
    EXPECT_EQ(thin->getBarRect().getHeight(), 10 - 2 * ((10 - 12) / 2 - 1));
    // Leaving the window takes the native bar away while the view lives on, so the view needs its
    // own release.
    window->removeView(thin);
    EXPECT_FALSE(thin->hasNativeBar());
    thin->release();
    window->release();
}

TEST_F(UProgressWindowTest, GoldensOfBothWindows) {
    bool flag = false;
    auto* single = new UProgressDialog("Copying", &flag, UProgressDialog::kTimeLine);
    single->show();
    at(0);
    single->setPosition(0);
    single->setText("Copying samples...");
    at(30000);
    // 40 of 100 after 30 s puts 30 * 60 / 40 = 45 s into the picture.
    single->setPosition(40);
    int32 w = 0, h = 0;
    std::vector<uint8> bytes = render(single, w, h);
    EXPECT_EQ(w, UProgressDialog::kWidth);
    EXPECT_TRUE(golden::matchesGolden("progress-dialog", bytes.data(), w, h, w * 4));
    single->close();

    auto* steps = new UMultiStepProgressDialog("Scanning", nullptr, 0);
    steps->show();
    steps->setText("Content");
    steps->setStepText("Archive 2 of 4");
    steps->setMaximum(4);
    steps->setPosition(1);
    steps->getStepValue()->setValue(70);
    // The step value is set directly, not through the dialog, so time is advanced and a refresh
    // run by hand to bring the bars up to date before drawing.
    clock.advance(40);
    UProgressDialog::refresh();
    bytes = render(steps, w, h);
    EXPECT_EQ(h, UMultiStepProgressDialog::kHeight);
    EXPECT_TRUE(golden::matchesGolden("progress-steps-dialog", bytes.data(), w, h, w * 4));
    steps->close();
}

} // namespace
