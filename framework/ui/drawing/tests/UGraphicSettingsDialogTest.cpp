#include "framework/ui/drawing/UGraphicSettingsDialog.h"

#include "framework/ui/values/UValue.h"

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
    for (const Case& c : {Case{1, true, true}, Case{-1, false, true}, Case{-2, false, false}, Case{0, false, false}}) {
        HeldDialog held;
        EXPECT_FALSE(held.dialog->isAccepted());
        EXPECT_STREQ(held.dialog->getName().str(), "Image Options");
        ASSERT_NE(held.dialog->getFirstChild(), nullptr);
        EXPECT_EQ(held.dialog->getFrame().getWidth(), 140);
        UValue button;
        button.setTag(c.tag);
        held.dialog->update(&button, kChanged);
        EXPECT_EQ(held.dialog->isAccepted(), c.accepted) << c.tag;
        EXPECT_EQ(held.dialog->isClosed(), c.closed) << c.tag;
    }
    HeldDialog closedOtherwise;
    closedOtherwise.dialog->close();
    EXPECT_FALSE(closedOtherwise.dialog->isAccepted());
}

} // namespace
