/*
 * Checks that clipboard text comes back byte for byte, and that a reader racing a writer never
 * gets a mixture. The clipboard is shared by the process, so each test leaves it cleared.
 */
#include "platform/PlatClipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PlatClipboardTest, TextRoundTripsWithItsBytes) {
    plat::clearClipboard();
    std::string out = "stale";
    EXPECT_FALSE(plat::hasClipboardText());
    EXPECT_FALSE(plat::getClipboardText(out));
    EXPECT_EQ(out, "");

    // The explicit length of 18 keeps the zero byte and the six letters after it; without it the
    // string would end at "zero".
    const std::string text("line 1\nzero\0inside", 18);
    EXPECT_TRUE(plat::setClipboardText(text.data(), text.size()));
    EXPECT_TRUE(plat::hasClipboardText());
    EXPECT_TRUE(plat::getClipboardText(out));
    EXPECT_EQ(out, text);

    // An empty text is still text; null is refused and changes nothing.
    EXPECT_FALSE(plat::setClipboardText(nullptr, 3));
    EXPECT_TRUE(plat::getClipboardText(out));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(plat::setClipboardText("", 0));
    EXPECT_TRUE(plat::hasClipboardText());
    plat::clearClipboard();
    EXPECT_FALSE(plat::hasClipboardText());
}

TEST(PlatClipboardTest, ReadersSeeWholeTexts) {
    // The texts differ in letter and length, so a read torn between two writes would equal
    // neither.
    const std::string first(1000, 'a'), second(2000, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            plat::setClipboardText(i % 2 ? first.data() : second.data(), i % 2 ? first.size() : second.size());
    });
    for (int i = 0; i < 2000; ++i) {
        std::string out;
        if (plat::getClipboardText(out)) {
            EXPECT_TRUE(out == first || out == second || out.empty());
        }
    }
    writer.join();
    plat::clearClipboard();
}

} // namespace
