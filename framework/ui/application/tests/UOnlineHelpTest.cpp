/*
 * Feeds help maps to the online help and watches what it opens or reports. Maps come from memory
 * through a small parse helper, or from a bundle folder that the fixture builds in the temporary
 * directory. The fixture points the application's contents path at that folder, so loading, page
 * paths and manual lookup run against real files. Opened URLs, alert messages and the global help
 * object are process-wide, so they are cleared before each test.
 */
#include "framework/ui/application/UOnlineHelp.h"

#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "platform/PlatOpen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The size is passed explicitly, so zero bytes inside the text reach the parser too.
bool parse(UOnlineHelp& help, const std::string& text) {
    FMemoryStream stream(const_cast<char*>(text.data()), int32(text.size()));
    return help.parseHelpMap(stream);
}

class UOnlineHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("UOnlineHelpTest-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Contents" / "Help");
        fs::create_directories(root / "Contents" / "documentation");
        // The getter returns a const reference to the shared path. The cast lets the fixture
        // redirect it, and TearDown must put the saved value back for later tests.
        auto& contents = const_cast<FNPath&>(UController::getContentsPath());
        saved = contents;
        contents.setNativePath((root / "Contents").c_str());
        plat::clearOpenedUrls();
        UAlert::clearShownMessages();
        // Drops a global help object that an earlier test may have left, so that each test starts
        // without one.
        UOnlineHelp::terminate();
    }
    void TearDown() override {
        UOnlineHelp::terminate();
        const_cast<FNPath&>(UController::getContentsPath()) = saved;
        ULanguage::get().reset();
        fs::remove_all(root);
    }
    void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    void writePlist(const char* book) {
        // The book name is the second key, behind a different string, so a reader that took the
        // first string would get "Other".
        write(root / "Contents" / "Info.plist",
              std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n<key>CFBundleName</key>"
                          "<string>Other</string>\n<key>CFBundleHelpBookName</key><string>") +
                  book + "</string>\n</dict></plist>\n");
    }

    fs::path root;
    FNPath saved{FPath::kFolder};
};

TEST_F(UOnlineHelpTest, SectionEntryAndCommentOpenThePage) {
    write(root / "Contents" / "Help" / "help map.txt", "<Main>\nload: load.html\n// a comment: here\n");
    writePlist("Sampler Help");
    EXPECT_TRUE(UOnlineHelp::loadHelpMap());
    UOnlineHelp* help = UOnlineHelp::getGlobal();
    ASSERT_NE(help, nullptr);
    // An entry is stored with the index of its section in front: Main is section 0, hence "[0]".
    EXPECT_STREQ(help->lookup("load"), "[0]load.html");
    EXPECT_STREQ(help->getSection(0), "Main");
    EXPECT_TRUE(help->showHelp("load"));
    const auto urls = plat::getOpenedUrls();
    ASSERT_EQ(urls.size(), 1u);
    // The path is put together from the contents folder, the book name of the plist, "pgs" and the
    // page of the entry.
    EXPECT_EQ(urls[0], (root / "Contents" / "Resources" / "Sampler Help" / "pgs" / "load.html").string());
    EXPECT_TRUE(help->showHelp("index"));
    EXPECT_FALSE(help->showHelp("unknown"));
    EXPECT_TRUE(help->showHelp("toc"));
    // "index" and "toc" both report success, yet together they add just one URL to the one from
    // "load".
    EXPECT_EQ(plat::getOpenedUrls().size(), 2u);
}

TEST_F(UOnlineHelpTest, SpacesRulesFirstValueWinsAndEntriesBeforeASection) {
    UOnlineHelp help;
    // Both \r and \n end a line. Spaces around topic and value are cut, but those inside stay. The
    // second "two words" does not replace the first, a single slash starts no comment, and an
    // entry may follow a section on the same line. Lines without a topic, value or colon add
    // nothing.
    EXPECT_TRUE(parse(help, "early: first.html\r  two words  :   page name here   \rtwo words: other\r"
                            "/slash: s.html\n<Next> after: a.html\nempty:\n: novalue\nno colon here\n"));
    // This entry stands before the first section, so its value has no index in front.
    EXPECT_STREQ(help.lookup("early"), "first.html");
    EXPECT_STREQ(help.lookup("two words"), "page name here");
    EXPECT_STREQ(help.lookup("/slash"), "s.html");
    EXPECT_STREQ(help.lookup("after"), "[0]a.html");
    EXPECT_EQ(help.lookup("empty"), nullptr);
    EXPECT_EQ(help.lookup("no colon here"), nullptr);
    EXPECT_EQ(help.getSectionCount(), 1);
}

TEST_F(UOnlineHelpTest, SecondColonStopsTheReading) {
    UOnlineHelp help;
    // The second colon, the one in "http:", makes the parse fail at that line: entries read before
    // it remain, and later ones are not reached.
    EXPECT_FALSE(parse(help, "<S>\nabove: a.html\nbad: http://x\nbelow: b.html\n"));
    EXPECT_STREQ(help.lookup("above"), "[0]a.html");
    EXPECT_EQ(help.lookup("bad"), nullptr);
    EXPECT_EQ(help.lookup("below"), nullptr);
}

TEST_F(UOnlineHelpTest, BadMapsAreReadWithoutOverflow) {
    const std::string longTopic(300, 't');
    const std::string longValue(300, 'v');
    // Each text but the empty one holds a good "ok" entry beside the damage, which must survive
    // it. The overlong topic and value are dropped, not cut. The length 12 is needed because a
    // plain literal would end at its zero byte.
    const std::string cases[] = {
        longTopic + ": x\nok: y\n", "ok: y\nlong: " + longValue + "\n", "<unclosed\nok: y\n", "ok: y",
        std::string("ok: y\0\x01\xff<:>\n", 12), "", "ok: y\r\r\rnext: z"};
    for (const std::string& text : cases) {
        UOnlineHelp help;
        // The result is ignored, because this test is about what can be looked up afterwards, not
        // about which maps count as failed.
        parse(help, text);
        if (!text.empty()) {
            EXPECT_STREQ(help.lookup("ok"), "y") << text.substr(0, 20);
        }
        EXPECT_EQ(help.lookup(longTopic.c_str()), nullptr);
        EXPECT_EQ(help.lookup("long"), nullptr);
    }
}

TEST_F(UOnlineHelpTest, NoSectionsAndShownTopics) {
    UOnlineHelp help;
    parse(help, "load: load.html\n");
    // The topic exists, but without a section there is no page to open, so the user gets an alert.
    EXPECT_FALSE(help.showHelp("load"));
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Could not find the manual !\n"});
    UAlert::clearShownMessages();
    RecordingController controller;
    // With these three keys held, showHelp displays the topic's name and opens nothing, so it
    // succeeds even without sections.
    controller.setModifiers(UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand);
    EXPECT_TRUE(help.showHelp("load"));
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"load"});
    EXPECT_TRUE(plat::getOpenedUrls().empty());
    // A missing map still makes the global object, without sections.
    EXPECT_FALSE(UOnlineHelp::loadHelpMap());
    ASSERT_NE(UOnlineHelp::getGlobal(), nullptr);
    EXPECT_EQ(UOnlineHelp::getGlobal()->getSectionCount(), 0);
}

TEST_F(UOnlineHelpTest, ManualFallsBackToThePlainName) {
    // The language decides the suffix: "Manual_de.pdf" is preferred and "Manual.pdf" is the
    // fallback.
    ULanguage::get().setLanguage(ULanguage::kGerman);
    const fs::path plain = root / "Contents" / "documentation" / "Manual.pdf";
    EXPECT_FALSE(UOnlineHelp::openManual("Manual"));
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    const std::string alert = UAlert::getShownMessages()[0];
    // rfind with position 0 tests for a prefix. The alert must name the plain file and not the
    // German one.
    EXPECT_EQ(alert.rfind("Could not find the manual !\n", 0), 0u);
    EXPECT_NE(alert.find("Manual.pdf"), std::string::npos);
    EXPECT_EQ(alert.find("Manual_de"), std::string::npos);
    write(plain, "%PDF");
    EXPECT_TRUE(UOnlineHelp::openManual("Manual"));
    EXPECT_EQ(plat::getOpenedUrls(), std::vector<std::string>{plain.string()});
    // Once the German file exists it wins, although the plain one is still there.
    write(root / "Contents" / "documentation" / "Manual_de.pdf", "%PDF");
    EXPECT_TRUE(UOnlineHelp::openManual("Manual"));
    EXPECT_EQ(plat::getOpenedUrls().back(), (root / "Contents" / "documentation" / "Manual_de.pdf").string());
}

} // namespace
