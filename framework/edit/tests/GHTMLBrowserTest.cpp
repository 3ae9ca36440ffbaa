/*
 * Checks how GHTMLBrowser classifies addresses, builds mail URLs and decides what may be opened,
 * without starting a real browser. The headless setting makes the platform opener record URLs, and
 * the tests compare that record with what they asked for. URLs come in by direct calls, by
 * messages given to notify and by link views, whose messages wait until FMessenger dispatches
 * them. A handler may take a URL before it reaches the opener. The last test reads the shell line
 * of script mode back into words to see that the URL stays whole.
 */
#include "framework/edit/GHTMLBrowser.h"

#include "framework/edit/ULinkView.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/menus/ULabel.h"
#include "platform/PlatOpen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The headless opener's record, emptied around each test; a process-wide browser while it runs.
class HTMLBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument replaces a value that the environment may already hold.
        setenv(plat::kHeadlessVariable, "1", 1);
        plat::clearOpenedUrls();
        UAlert::clearShownMessages();
        gHTMLBrowser = new GHTMLBrowser(0);
    }
    void TearDown() override {
        // The link view test ends the browser itself, so this can be the second call in a row and
        // has to do no harm then.
        GHTMLBrowser::terminate();
        plat::clearOpenedUrls();
        UAlert::clearShownMessages();
    }
    static std::vector<std::string> opened() { return plat::getOpenedUrls(); }
    // Two passes: a pass someone asked to skip delivers nothing.
    static void deliver() {
        FMessenger::instance->dispatch();
        FMessenger::instance->dispatch();
    }
};

// Splits a POSIX shell line into words by its quoting (single quotes and backslashes).
std::vector<std::string> shellWords(const std::string& line) {
    // Reads a line one character at a time, with no expansion and no meaning for double quotes.
    // For example 'a'\''b' & gives the two words a'b and &, because quoted and escaped pieces that
    // touch belong to one word.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            // inWord is set by the quote itself, so that '' counts as an empty word.
            quoted = inWord = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            // Takes the next character along, so an escaped quote does not open a quoted part. A
            // backslash at the very end of the line has no successor and is kept as a plain
            // character.
            word += line[++i];
            inWord = true;
        } else if (c == ' ') {
            // Without this test a run of spaces would yield empty words.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space behind it to close it.
    if (inWord) words.push_back(word);
    return words;
}

class Recorder : public GHTMLBrowser::URLHandler {
public:
    // The answer tells the browser whether the URL has been dealt with: true keeps it from the
    // opener, false lets it go on.
    bool handleURL(const char* url) override {
        seen.push_back(url);
        return take;
    }
    bool take = true;
    std::vector<std::string> seen;
};

} // namespace

// Needs no browser object, as both tests are static. The rows show that a URL needs a scheme with
// "://" and a host, which may lack a dot (localhost) but may not end in one, and that a mail
// address needs text on both sides of the "@".
TEST(GHTMLBrowserTest, AddressTests) {
    struct Case {
        const char* text;
        bool url;
        bool mail;
    } cases[] = {
        {"http://www.example.com", true, false},
        {"http://www.example.com/path/x", true, false},
        {"http://localhost", true, false},
        {"www.example.com", false, false},
        {"example.com/x", false, false},
        {"http:www.example.com", false, false},
        {"http://example.", false, false},
        {"http:/", false, false},
        {":/x.com", false, false},
        {"support@example.com", false, true},
        {"me@host", false, true},
        {"me@host.", false, false},
        {"@example.com", false, false},
        {"me@", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GHTMLBrowser::isURL(c.text), c.url) << c.text;
        EXPECT_EQ(GHTMLBrowser::isEmailAddress(c.text), c.mail) << c.text;
    }
    EXPECT_FALSE(GHTMLBrowser::isURL(nullptr));
    EXPECT_FALSE(GHTMLBrowser::isEmailAddress(nullptr));
}

// A null subject or body leaves its field out, while an empty body still writes "body=". The text
// is escaped byte by byte in UTF-8, so \xC3\xBC becomes %C3%BC, and an "&" becomes %26, since a
// bare one would begin the next field. An address that already starts with "mailto:" does not get
// the prefix twice.
TEST_F(HTMLBrowser, MailCompositionsEscapeSubjectAndBody) {
    struct Case {
        const char* address;
        const char* subject;
        const char* body;
        const char* url;
    } cases[] = {
        {"a@b.de", "Hi", nullptr, "mailto:a@b.de?subject=Hi"},
        {"a@b.de", "Hi", "", "mailto:a@b.de?subject=Hi&body="},
        {"a@b.de", nullptr, nullptr, "mailto:a@b.de"},
        {"a@b.de", nullptr, "x", "mailto:a@b.de?body=x"},
        {"mailto:a@b.de", "Sampler & Co", "two words", "mailto:a@b.de?subject=Sampler%20%26%20Co&body=two%20words"},
        {"a@b.de", "Gr\xC3\xBC\xC3\x9F\n'$(x)'", nullptr, "mailto:a@b.de?subject=Gr%C3%BC%C3%9F%0A%27%24%28x%29%27"},
        {nullptr, nullptr, nullptr, "mailto:"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the comparison also proves that exactly one URL was opened.
        plat::clearOpenedUrls();
        EXPECT_TRUE(gHTMLBrowser->mailTo(c.address, c.subject, c.body));
        EXPECT_EQ(opened(), std::vector<std::string>{c.url}) << c.url;
    }
}

// Other schemes than the web and mail ones are refused, and so are URLs with a space, a double
// quote, a line feed, a bar or a byte beyond ASCII. Single quotes and semicolons do pass, which is
// why the script line has to quote them.
TEST_F(HTMLBrowser, OnlyWebAndMailURLsThatAURLMayHoldAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://www.example.com/a?b=c&d='e'", true},
        {"https://example.com/x;rm%20-rf", true},
        {"mailto:a@b.de", true},
        {"http://example.com/two words", false},
        {"http://example.com/\"quoted\"", false},
        {"http://example.com/\nsecond", false},
        {"http://example.com/|sh", false},
        {"http://ex\xC3\xA4mple.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-http://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        plat::clearOpenedUrls();
        // The answer is true for refused URLs as well, so the opener's record is what tells the
        // rows apart.
        EXPECT_TRUE(gHTMLBrowser->openURL(c.url));
        EXPECT_EQ(opened().size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(HTMLBrowser, AHandlerIsOfferedEveryURLFirst) {
    Recorder handler;
    gHTMLBrowser->setURLHandler(&handler);
    gHTMLBrowser->openURL("http://example.com");
    EXPECT_TRUE(opened().empty());
    handler.take = false;
    gHTMLBrowser->openURL("http://example.com");
    EXPECT_EQ(handler.seen.size(), 2u);
    EXPECT_EQ(opened().size(), 1u);
    // The handler is a local and the browser lives on until TearDown, so the pointer must not stay
    // behind.
    gHTMLBrowser->setURLHandler(nullptr);
}

TEST_F(HTMLBrowser, MessagesReachTheOpener) {
    struct Case {
        const char* name;
        const char* address;
        int32 answer;
        std::vector<std::string> urls;
    } cases[] = {
        {"openURL", "http://example.com", 1, {"http://example.com"}},
        {"mailTo", "a@b.de", 1, {"mailto:a@b.de"}},
        {"openURL", "", 1, {}},
        {"mailTo", nullptr, 1, {}},
        {"close", "http://example.com", 0, {}},
    };
    for (const Case& c : cases) {
        plat::clearOpenedUrls();
        FMessage message(c.name);
        // A null address sends the message without the attribute. It is still answered with 1 but
        // opens nothing, unlike a direct mailTo with null, which opens a bare "mailto:".
        if (c.address) message.setString("address", c.address);
        EXPECT_EQ(gHTMLBrowser->notify(&message), c.answer) << c.name;
        EXPECT_EQ(opened(), c.urls) << c.name;
    }
}

TEST_F(HTMLBrowser, LinkViewsPostToTheBrowser) {
    struct Case {
        const char* url;
        std::vector<std::string> urls;
    } cases[] = {
        {"http://example.com/info", {"http://example.com/info"}},
        {"mailto:a@b.de", {"mailto:a@b.de"}},
        // Only the lower-case scheme is the mail form; the rest goes whole as a URL.
        {"MAILTO:a@b.de", {"MAILTO:a@b.de"}},
    };
    for (const Case& c : cases) {
        plat::clearOpenedUrls();
        ULinkView* link = ULinkView::createTextLink(URect(0, 0, 200, 20), "Info", c.url);
        ASSERT_NE(link->getLabel(), nullptr);
        EXPECT_EQ(link->getLabel()->getFont().getStyle() & UFont::kUnderline, UFont::kUnderline);
        FString tip;
        link->getToolTip(tip, UPoint(0, 0));
        EXPECT_STREQ(tip.str(), c.url);
        EXPECT_TRUE(link->mouseDown(UPoint(2, 2)));
        // The click has only queued a message; the opener sees the URL after the dispatch.
        EXPECT_TRUE(opened().empty());
        deliver();
        EXPECT_EQ(opened(), c.urls) << c.url;
        link->release();
    }
    // Queued messages go with the browser.
    plat::clearOpenedUrls();
    ULinkView* link = ULinkView::createTextLink(URect(0, 0, 200, 20), "Info", "http://example.com");
    link->mouseDown(UPoint(2, 2));
    link->setName("Renamed");
    EXPECT_STREQ(link->getLabel()->getName().str(), "Renamed");
    // The message of the click above is still waiting here, and it must not be delivered once its
    // receiver is gone.
    GHTMLBrowser::terminate();
    deliver();
    EXPECT_TRUE(opened().empty());
    // The view may take the click or not; this fails only if it takes the click and something is
    // opened.
    EXPECT_FALSE(link->mouseDown(UPoint(2, 2)) && !opened().empty());
    link->release();
}

TEST_F(HTMLBrowser, FilesOpenByTheirFileURLAndAMissingOneAlertsOnce) {
    // The space in the folder name is deliberate: it has to appear as %20 in the file URL.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ghtmlbrowser-test dir";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "index.html").string();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is opened.
    std::ofstream(file) << "<html></html>";

    FNPath present(file.c_str(), FPath::kFile);
    EXPECT_TRUE(gHTMLBrowser->openFile(&present, "section-2"));
    FNPath missing((folder / "gone.html").string().c_str(), FPath::kFile);
    EXPECT_FALSE(gHTMLBrowser->openFile(&missing, nullptr));

    const std::vector<std::string> urls = opened();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].rfind("file://", 0), 0u);
    EXPECT_NE(urls[0].find("ghtmlbrowser-test%20dir/index.html"), std::string::npos);
    // "#section-2" is ten characters long, so this compares the whole tail of the URL.
    EXPECT_EQ(urls[0].substr(urls[0].size() - 10), "#section-2");
    const std::vector<std::string> alerts = UAlert::getShownMessages();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("gone.html could not be found."), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(HTMLBrowser, TheBrowserScriptLineKeepsTheURLOneArgument) {
    FString line;
    gHTMLBrowser->makeCommandLine(FString("http://example.com/it's"), line);
    // In mode 0 the line is the bare URL, without quoting.
    EXPECT_STREQ(line.str(), "http://example.com/it's");

    GHTMLBrowser script(GHTMLBrowser::kBrowserScriptMode);
    const char* urls[] = {"http://example.com/it's", "http://example.com/'; rm -rf ~; '", "http://x.de/a b"};
    for (const char* url : urls) {
        script.makeCommandLine(FString(url), line);
        const std::vector<std::string> words = shellWords(line.str());
        ASSERT_GE(words.size(), 3u);
        EXPECT_EQ(words.back(), "&");
        EXPECT_EQ(words[words.size() - 2], url);
    }
}
