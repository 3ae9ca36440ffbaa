#include "framework/edit/GHTMLBrowser.h"

#include "platform/PlatOpen.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GHTMLBrowserTest, AddressTests) {
    struct Case {
        const char* text;
        bool web;
        bool mail;
    } cases[] = {
        {"http://www.example.com", true, false},
        {"http://www.example.com/path/x", true, false},
        {"www.example.com", false, false},
        {"http://localhost", false, false},
        {"http://example.", false, false},
        {":/x.com", false, false},
        {"support@example.com", false, true},
        {"@example.com", false, false},
        {"me@host", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GHTMLBrowser::isWebAddress(c.text), c.web) << c.text;
        EXPECT_EQ(GHTMLBrowser::isEmailAddress(c.text), c.mail) << c.text;
    }
    EXPECT_FALSE(GHTMLBrowser::isWebAddress(nullptr));
    EXPECT_FALSE(GHTMLBrowser::isEmailAddress(nullptr));
}

TEST(GHTMLBrowserTest, OpensThroughTheDesktop) {
    setenv(plat::kHeadlessVariable, "1", 1);
    plat::clearOpenedUrls();
    EXPECT_TRUE(GHTMLBrowser::openUrl("http://www.example.com"));
    EXPECT_TRUE(GHTMLBrowser::composeMail("support@example.com", "Sampler & Co", nullptr));
    EXPECT_TRUE(GHTMLBrowser::composeMail("mailto:a@b.de", "Hi", "two words"));
    EXPECT_FALSE(GHTMLBrowser::composeMail("", "x", nullptr));
    EXPECT_EQ(plat::getOpenedUrls(), (std::vector<std::string>{"http://www.example.com",
                                                               "mailto:support@example.com?subject=Sampler%20%26%20Co",
                                                               "mailto:a@b.de?subject=Hi&body=two%20words"}));
    plat::clearOpenedUrls();
}
