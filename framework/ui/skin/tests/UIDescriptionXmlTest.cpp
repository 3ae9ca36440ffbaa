/*
 * Checks how a parsed skin tree is written back as XML, in memory, to disk and, when SKINTOOL_PATH
 * is defined, through a command line tool. Most tests parse a short text or a fixture file, write
 * the tree through one shared helper and compare strings or tree dumps. Line ends and tabs are
 * part of the expected output, so files are read and written in binary mode. The disk tests work
 * in temporary folders of their own and remove them at the end.
 */
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/UIDescription.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace skintest;

namespace {

// The length comes from the stream, so the bytes need no terminating zero. A failed write is
// recorded without ending the test, and the caller still gets what the stream holds.
std::string xmlOf(UIDescription& description) {
    FMemoryStream stream;
    EXPECT_TRUE(description.writeXml(&stream, nullptr));
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// A file that can't be opened gives an empty string, so a missing golden shows up as a text
// mismatch.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// A root comment, a header with an escaped value, a bitmap without mask, a script of three
// lines with a blank one, and two templates.
constexpr const char* kFixture = "<skin>"
                                 "<header><info name=\"Skin-Name\" value=\"a&lt;b&amp;c's\"/></header>"
                                 "<resources><bitmap name=\"b\" path=\"b.png\" alpha=\"0\"/></resources>"
                                 "<scripts><script name=\"s\">x\n\ny</script><script name=\"e\"></script></scripts>"
                                 "<templates><template name=\"One\" size=\"0,0,10,10\"><view name=\"v\"/></template>"
                                 "<template name=\"Two\" size=\"0,0,20,20\"/></templates>"
                                 "</skin>";

} // namespace

TEST(UIDescriptionXml, WritesTheFixtureAsItsGolden) {
    Parsed parsed = parse(kFixture);
    ASSERT_TRUE(parsed.description) << parsed.error;
    FSkinNode* root = parsed.description->getRoot();
    // Both comments go ahead of the header: one padded with spaces, which comes out trimmed to a
    // single space on each side, and one that is blank.
    root->insertChild(new FCommentNode("  see below  "), 0);
    root->insertChild(new FCommentNode("   "), 1);
    const std::string written = xmlOf(*parsed.description);
    const auto golden = fixture("written.xml");
    // With the value exactly "1" the golden is rewritten and the test returns before comparing
    // anything, so a second run without the variable is needed to check the result.
    if (const char* update = std::getenv("UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << written;
        return;
    }
    EXPECT_EQ(written, readFile(golden));
    // The rules the golden shows, spelled out.
    EXPECT_EQ(written.rfind("<!-- see below -->\r\n\r", 0), 0u);
    // The apostrophe stays as it is, because the attribute stands in double quotes; the less-than
    // sign and the ampersand are escaped again.
    EXPECT_NE(written.find("value=\"a&lt;b&amp;c's\""), std::string::npos);
    // The source "x\n\ny" loses its blank line, and each remaining line gets two tabs and a CRLF.
    EXPECT_NE(written.find("\t\tx\r\n\t\ty\r\n"), std::string::npos);
    EXPECT_EQ(written.find("mask="), std::string::npos);
    // Alpha is read as plain "0" but written as two digits after a hash sign.
    EXPECT_NE(written.find("alpha=\"#00\""), std::string::npos);
    // An empty script keeps separate opening and closing tags, unlike an empty view, which closes
    // itself.
    EXPECT_NE(written.find("<script name=\"e\">\r\n\t</script>"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\r");
}

TEST(UIDescriptionXml, WrittenTextParsesToTheSameTree) {
    // Set before the first parse and in scope through the second, so comments take part in the
    // comparison on both sides.
    OptionsScope comments(UIWizard::skinOptions | UIWizard::kKeepComments);
    Parsed parsed = parse(readFile(fixture("all-tags.xml")));
    ASSERT_TRUE(parsed.description) << parsed.error;
    const std::string written = xmlOf(*parsed.description);
    // The written document has no root element of its own: it is read inside one.
    Parsed again = parse("<skin>" + written + "</skin>");
    ASSERT_TRUE(again.description) << again.error << " at " << again.position;
    std::string before;
    std::string after;
    FSkinDump::dump(*parsed.description->getRoot(), before);
    FSkinDump::dump(*again.description->getRoot(), after);
    EXPECT_EQ(after, before);
}

TEST(UIDescriptionXml, TranslatedTitlesGoBackAsTheirKeys) {
    UTranslator& translator = UTranslator::get();
    // Registered under the translator's current language, so the lookup works whichever language
    // the run uses.
    translator.addTranslation("Volume", translator.getLanguageCode(), "Lautstarke");
    // With translation on, the tree holds the translated title; with it off, the key itself. The
    // written text must be the same in both rounds.
    for (const bool on : {true, false}) {
        OptionsScope options(on ? (UIWizard::skinOptions | UIWizard::kTranslateTexts)
                                : (UIWizard::skinOptions & ~UIWizard::kTranslateTexts));
        Parsed parsed = parse("<skin><templates><template name=\"T\"><view name=\"v\" title=\"Volume\" "
                              "tip=\"Plain\"/></template></templates></skin>");
        ASSERT_TRUE(parsed.description);
        const auto* view = static_cast<FViewNode*>(parsed.description->findTemplate("T")->findView("v"));
        EXPECT_STREQ(view->getTitle().str(), on ? "Lautstarke" : "Volume");
        const std::string written = xmlOf(*parsed.description);
        EXPECT_NE(written.find("title=\"Volume\" tip=\"Plain\""), std::string::npos) << written;
    }
    translator.reset();
}

TEST(UIDescriptionXml, TagTextIsOneLine) {
    auto view = readNode(FTagNode::kView, {{"name", "v"}});
    // Starting from "old" shows that the text is replaced, not appended to; the second call reuses
    // the string for the same reason.
    FTypes::String out("old");
    view->toTagText(out);
    EXPECT_STREQ(out.str(), "<view name=\"v\"/>");
    auto info = readNode(FTagNode::kInfo, {{"name", "i"}, {"value", "a<b"}});
    info->toTagText(out);
    // The less-than sign stays unescaped here, unlike in the output of writeXml.
    EXPECT_STREQ(out.str(), "<info name=\"i\" value=\"a<b\"/>");
    EXPECT_STREQ(FTagNode::getTagName(FTagNode::kHoverPad), "hoverpad");
}

TEST(UIDescriptionXml, FailedSavesAnswerFalseAndKeepTheOldFile) {
    Parsed parsed = parse(kFixture);
    ASSERT_TRUE(parsed.description);
    // Two different failures: /dev/full can be opened but refuses the data with "no space left",
    // while /proc doesn't let the file be created at all.
    EXPECT_FALSE(parsed.description->saveXml(FNPath("/dev/full", FPath::kFile), nullptr));
    EXPECT_FALSE(parsed.description->saveXml(FNPath("/proc/skin.xml", FPath::kFile), nullptr));

    // mkdtemp fills in the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/skin-xml-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    const auto target = folder / "skin.xml";
    ASSERT_TRUE(parsed.description->saveXml(FNPath(target.c_str(), FPath::kFile), nullptr));
    EXPECT_EQ(readFile(target), xmlOf(*parsed.description));
    // A folder without write permission, seen by an unprivileged process.
    std::ofstream(target, std::ios::binary) << "old";
    chmod(target.c_str(), 0644);
    // An ordinary user still owns a writable skin.xml at this point, so a refusal has to come from
    // the folder: mode 0555 forbids creating, renaming or removing entries in it.
    chmod(folder.c_str(), 0555);
    const auto refused = [&] { return !parsed.description->saveXml(FNPath(target.c_str(), FPath::kFile), nullptr); };
    bool answered = false;
    // Root bypasses permission bits, so under root the attempt moves to a child process that gives
    // up its rights first.
    if (geteuid() != 0) {
        answered = refused();
    } else if (pid_t child = fork(); child == 0) {
        // The group goes first, since setgid would be refused once the user id is dropped. _exit
        // ends the child without running the test program's exit handlers or flushing its copied
        // buffers.
        _exit(setgid(65534) == 0 && setuid(65534) == 0 && refused() ? 0 : 1);
    } else if (child > 0) {
        int status = 0;
        // A child killed by a signal counts as no answer, and so does a failed fork, which leaves
        // the flag false.
        answered = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_TRUE(answered);
    // Write permission has to return before remove_all, or an ordinary user couldn't delete the
    // file inside.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(readFile(target), "old");
    std::filesystem::remove_all(folder);
}

#ifdef SKINTOOL_PATH
TEST(UIDescriptionXml, SkintoolWritesASkin) {
    char pattern[] = "/tmp/skintool-write-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    std::ofstream(folder / "skin.xml", std::ios::binary) << kFixture;
    const auto run = [](const std::string& arguments) {
        // The result is 0 when the shell ran the tool and it exited with 0; both output streams
        // are discarded.
        return std::system((std::string(SKINTOOL_PATH) + " " + arguments + " >/dev/null 2>&1").c_str());
    };
    EXPECT_EQ(run("write " + (folder / "skin.xml").string() + " " + (folder / "out.xml").string()), 0);
    const std::string out = readFile(folder / "out.xml");
    EXPECT_NE(out.find("<template name=\"One\""), std::string::npos) << out;
    // Three calls that must report failure: an input that doesn't exist, a target that can't be
    // created, and no target at all.
    EXPECT_NE(run("write " + (folder / "missing.xml").string() + " " + (folder / "out2.xml").string()), 0);
    EXPECT_NE(run("write " + (folder / "skin.xml").string() + " /proc/out.xml"), 0);
    EXPECT_NE(run("write " + (folder / "skin.xml").string()), 0);
    std::filesystem::remove_all(folder);
}
#endif
