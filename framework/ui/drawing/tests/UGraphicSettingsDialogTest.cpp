/*
 * Drives the image options dialog by sending it button tags directly, without a modal loop, and
 * checks its layout and final state. Each case gets a fresh dialog, because one that has closed
 * cannot answer another tag.
 */
#include "framework/ui/drawing/UGraphicSettingsDialog.h"

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Keeps the dialog alive past its close, which releases the window's own reference.
struct HeldDialog {
    UGraphicSettingsDialog* dialog = new UGraphicSettingsDialog(new UView(URect(0, 0, 120, 60), "options"));
    HeldDialog() { dialog->addRef(); }
    ~HeldDialog() {
        if (!dialog->isClosed()) dialog->close();
        dialog->release();
    }
};

TEST(UGraphicSettingsDialogTest, OnlyOkAccepts) {
    struct Case {
        int32 tag;
        bool accepted;
        bool closed;
    };
    // Tag 1 accepts and closes, -1 closes without accepting, and other tags leave the dialog open.
    for (const Case& c : {Case{1, true, true}, Case{-1, false, true}, Case{-2, false, false}, Case{0, false, false}}) {
        HeldDialog held;
        EXPECT_FALSE(held.dialog->isAccepted());
        EXPECT_STREQ(held.dialog->getName().str(), "Image Options");
        ASSERT_NE(held.dialog->getFirstChild(), nullptr);
        UScheme* scheme = held.dialog->getScheme();
        ASSERT_NE(scheme, nullptr);
        const int32 m = scheme->getMetric(0);
        // The wider of the options and the button row decides: with margin 10 and button width 60,
        // 120 + 20 gives 140 but 2 * 60 + 30 gives 150, so 150 wins.
        EXPECT_EQ(held.dialog->getFrame().getWidth(), std::max(120 + 2 * m, 2 * scheme->getMetric(2) + 3 * m));
        EXPECT_EQ(held.dialog->getFrame().getHeight(), 60 + m + scheme->getMetric(1) + 2 * m);
        ASSERT_EQ(held.dialog->countChildren(), 3) << "the options, OK and Cancel";
        EXPECT_EQ(held.dialog->getFirstChild()->getFrame().left, m);
        UValue button;
        button.setTag(c.tag);
        held.dialog->update(&button, kChanged);
        EXPECT_EQ(held.dialog->isAccepted(), c.accepted) << c.tag;
        EXPECT_EQ(held.dialog->isClosed(), c.closed) << c.tag;
    }
    // Closing without any button must count as not accepted.
    HeldDialog closedOtherwise;
    closedOtherwise.dialog->close();
    EXPECT_FALSE(closedOtherwise.dialog->isAccepted());
}

} // namespace
