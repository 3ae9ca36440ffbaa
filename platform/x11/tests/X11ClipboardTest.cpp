// Copy and paste with another program over a real display: a second connection of the test plays
// that program. Skips without a display; CI runs it under a virtual one.

#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UConverter.h"
#include "platform/PlatClipboard.h"
#include "platform/x11/X11Clipboard.h"

#include <gtest/gtest.h>

// After the test framework, whose names Xlib's macros would take.
#include "platform/x11/tests/X11ClipboardTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

std::string pasted() {
    CmString* text = UClipboard::getText(UClipboard::kText);
    std::string result = text ? text->str() : "<none>";
    releaseObject(text);
    return result;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        if (!plat::x11::openClipboard()) GTEST_SKIP() << "the display cannot be opened";
        ASSERT_TRUE(other.isOpen());
        UConverter::registerTextFilter();
        UClipboard::instance->removeAll();
    }
    void TearDown() override {
        if (UClipboard::instance) UClipboard::instance->removeAll();
        other.stopServing();
        plat::x11::closeClipboard();
    }

    void copy(const char* text) {
        UClipboard::instance->removeAll();
        auto* object = new CmString(text);
        UClipboard::instance->add(object);
        object->release();
    }

    OtherProgram other;
};

TEST_F(X11ClipboardTest, EachSidePastesTheOthersCopy) {
    copy("Ours: café ✓");
    std::string theirs;
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "Ours: café ✓");
    EXPECT_TRUE(other.paste(theirs, other.targets));
    // Our own copy reads back without asking the server's owner.
    EXPECT_EQ(pasted(), "Ours: café ✓");

    // The other program's copy replaces ours, pictures included.
    const unsigned char picture[] = {1, 2, 3};
    plat::putScrapFlavor(plat::kScrapPicture, picture, sizeof picture);
    other.copy("Theirs: Grüße 日本");
    EXPECT_TRUE(UClipboard::hasData(UClipboard::kText));
    EXPECT_EQ(pasted(), "Theirs: Grüße 日本");
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kPicture));
    std::string plain;
    EXPECT_TRUE(plat::getClipboardText(plain));
    EXPECT_EQ(plain, "Theirs: Grüße 日本");

    // Copying again takes the clipboard back.
    copy("again");
    other.stopServing();
    EXPECT_TRUE(other.lost());
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "again");

    // Emptying the clipboard leaves nothing to paste.
    UClipboard::instance->removeAll();
    EXPECT_FALSE(other.paste(theirs));
}

TEST_F(X11ClipboardTest, TextsOfOtherProgramsReadWhateverTheyOffer) {
    // Latin-1 only, as older programs offer it.
    other.copy("caf\xE9", false);
    EXPECT_EQ(pasted(), "café");
    // An owner that offers nothing this side reads gives no text.
    other.copy("", true);
    EXPECT_EQ(pasted(), "<none>");
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kText));
    // An empty string copied here leaves the other program's copy alone.
    other.copy("kept");
    auto* empty = new CmString("");
    UClipboard::instance->add(empty);
    empty->release();
    EXPECT_EQ(pasted(), "kept");
}

} // namespace
