/*
 * Checks that an exception returns its code and its text cut to 254 characters, and that a null
 * text reads back as empty.
 */
#include "framework/foundation/FException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FExceptionTest, KeepsAtMost254Characters) {
    struct Case {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {10, 10}, {254, 254}, {255, 254}, {300, 254}};
    for (const Case& c : cases) {
        std::string text(c.length, 'e');
        // The last character differs from the rest: with length 254 the kept text must still end
        // in 'z', with 255 the 'z' is cut off.
        if (c.length) text[c.length - 1] = 'z';
        FException e(-7, text.c_str());
        EXPECT_EQ(e.getCode(), -7);
        EXPECT_EQ(std::strlen(e.getText()), c.kept) << c.length;
        EXPECT_EQ(std::string(e.getText()), text.substr(0, c.kept));
    }
    FException none(3, nullptr);
    EXPECT_STREQ(none.getText(), "");

    // Copies carry the text with them.
    FException copy = FException(1, "message");
    EXPECT_STREQ(copy.getText(), "message");
}
