// The text editor's text engine copies to the display's clipboard: another program on the display
// pastes what it copied, and it pastes what the other program copied. Skips without a display.

#include "framework/ui/application/UClipboard.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatTextObject.h"
#include "platform/x11/X11Clipboard.h"

#include <gtest/gtest.h>

// After the test framework, whose names Xlib's macros would take.
#include "platform/x11/tests/X11ClipboardTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

class X11TextObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        if (!plat::x11::openClipboard()) GTEST_SKIP() << "the display cannot be opened";
        ASSERT_TRUE(other.isOpen());
        plat::clearScrap();
    }
    void TearDown() override {
        plat::clearScrap();
        other.stopServing();
        plat::x11::closeClipboard();
    }

    OtherProgram other;
};

TEST_F(X11TextObjectTest, AnotherProgramPastesTheCopiedSelectionAndTheEditorPastesItsCopy) {
    plat::TextObject text;
    text.setText(u"Zeile eins\rgrüße ✓ zwei");
    text.setSelection(11, 18);
    ASSERT_TRUE(text.copy());
    std::string theirs;
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "grüße ✓");

    other.copy("von drüben");
    ASSERT_TRUE(plat::TextObject::isScrapPastable());
    text.setSelection(0, 0);
    ASSERT_TRUE(text.paste());
    EXPECT_EQ(text.text().substr(0, 10), u"von drüben");
}

} // namespace
