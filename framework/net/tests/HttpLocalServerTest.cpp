/*
 * Drives the HTTP and HTTPS URL handlers against a server process on the loopback, covering file
 * bodies, redirects, a login, a proxy and certificate checks. SetUp loads the server's ports and
 * paths, registers both protocols and empties the scripted dialog state. Tests build an address
 * with plainUrl or secureUrl, find the handler through FUrl and compare the body, mostly by way of
 * fetch, which turns failures into marker strings. Proxy, timeout and CA settings live in a global
 * defaults group, so tests set them through an HttpDefaults object that removes the group when its
 * scope ends.
 */
#include "framework/net/FUrlHttpHandler.h"

#include "framework/net/FUrl.h"
#include "framework/net/tests/HttpTestSupport.h"
#include "framework/ui/application/UCommonDialog.h"
#include "platform/PlatResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exchanges with the fixture's server (HttpTestServer.py). Names resolve through a table that
// knows only "localhost", so nothing here can reach past the loopback.
class HttpLocalServerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!server.load()) GTEST_SKIP() << "no local HTTP server: its fixture needs python3";
        // port answers 0 for an unknown key, so this catches a fixture file without an "http"
        // entry.
        ASSERT_NE(server.port("http"), 0);
        NStream::startNetworking();
        FUrlHttpHandler::registerProtocol();
        FUrlHttpsHandler::registerProtocol();
        // Script and questions are static and outlive a test; leftovers would answer or be counted
        // in the next one.
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
        table.add("localhost", {"127.0.0.1"});
    }
    void TearDown() override { UCommonDialog::clearScript(); }

    std::string plainUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.port("http")) + path;
    }
    // Goes by name, since the certificate on "https" is for "localhost"; the same name makes
    // "https-other" a mismatch.
    std::string secureUrl(const char* portName, const std::string& path) const {
        return "https://localhost:" + std::to_string(server.port(portName)) + path;
    }
    // Puts a file into the served folder under a name of this test's own; its path in a URL
    // (unescaped, as FUrl takes it).
    std::string serve(const std::string& name, const std::string& bytes) {
        // The test's name in front keeps tests from overwriting each other's files in the shared
        // folder. It also puts a space into every served path, as in
        // "AFileIsReadWholeWithItsLength a b.bin".
        const std::string file =
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + " " + name;
        const std::filesystem::path path = std::filesystem::path(server.value("files")) / file;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a request can ask for them.
        std::ofstream(path, std::ios::binary) << bytes;
        served.push_back(path);
        return "/files/" + file;
    }
    // The whole body after a successful open, read in pieces as a caller would; a body the
    // stream calls broken counts as none.
    static std::string readBody(FUrlHandler* handler) {
        std::string text;
        char buffer[8192];
        int64 got = 0;
        // Zero and negative both end the loop; hasError then tells a complete body from a broken
        // one.
        while ((got = handler->getStream()->read(buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(got));
        return handler->getStream()->hasError() ? "(broken)" : text;
    }
    // Opens the URL and answers its body, or "(failed)".
    static std::string fetch(const std::string& text) {
        FUrl url(text.c_str());
        if (!url.findHandler()) return "(no handler)";
        if (!url.getHandler()->open()) return "(failed)";
        const std::string body = readBody(url.getHandler());
        url.getHandler()->close();
        return body;
    }
    ~HttpLocalServerTest() override {
        std::error_code ignored;
        // The error_code overload keeps a file that cannot be removed from throwing out of the
        // destructor.
        for (const std::filesystem::path& path : served)
            std::filesystem::remove(path, ignored);
    }

    LocalHttpServer server;
    std::vector<std::filesystem::path> served;
    // Must stay declared before scoped, which refers to it and so has to be destroyed first.
    plat::TableResolver table;
    plat::ScopedResolver scoped{table};
};

// Every byte value, in a pattern that a lost or repeated piece would break.
std::string binaryBytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; i++)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST_F(HttpLocalServerTest, AFileIsReadWholeWithItsLength) {
    // 307217 bytes are 37 full buffers of readBody and 4113 bytes more, so the body takes many
    // reads and ends in a partial one.
    const std::string bytes = binaryBytes(300 * 1024 + 17);
    FUrl url(plainUrl(serve("a b.bin", bytes)).c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), int64(bytes.size()));
    EXPECT_TRUE(readBody(handler) == bytes) << "the body differs from the file";
    EXPECT_TRUE(handler->close());
    EXPECT_EQ(fetch(plainUrl("/files/missing.bin")), "(failed)") << "404";
}

TEST_F(HttpLocalServerTest, RedirectChainsAreFollowedUpToTheLimit) {
    struct Case {
        int32 hops;
        std::string body;
    };
    // The last two cases sit on either side of the limit: exactly kMaxRedirects still arrives, one
    // more fails the open.
    const std::vector<Case> cases = {
        {0, "end of chain"},
        {3, "end of chain"},
        {FUrlHttpHandler::kMaxRedirects, "end of chain"},
        {FUrlHttpHandler::kMaxRedirects + 1, "(failed)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetch(plainUrl("/redirect/" + std::to_string(c.hops))), c.body) << c.hops << " redirects";
}

TEST_F(HttpLocalServerTest, AServerLoginIsAskedForOnTheMainThread) {
    struct Case {
        std::optional<std::string> answer;
        bool opened;
        const char* why;
    };
    // The scripted answer is user and password joined by a newline; nullopt stands for a cancelled
    // dialog.
    const std::vector<Case> cases = {
        {std::nullopt, false, "Cancel"},
        {std::string(LocalHttpServer::kUser) + "\n" + LocalHttpServer::kPassword, true, "OK with the login"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below belongs to this open alone.
        UCommonDialog::clearQuestions();
        UCommonDialog::scriptAnswer(c.answer);
        FUrl url(plainUrl("/login").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_EQ(openOnWorker(url.getHandler()), c.opened) << c.why;
        const auto questions = UCommonDialog::getQuestions();
        ASSERT_EQ(questions.size(), 1u) << c.why;
        EXPECT_EQ(questions[0].title, "Authentication needed");
        if (!c.opened) continue;
        EXPECT_EQ(readBody(url.getHandler()), "logged in");
        url.getHandler()->close();
    }
}

TEST_F(HttpLocalServerTest, AProxyChallengeIsAnsweredFromTheDefaults) {
    struct Case {
        const char* user;
        const char* password;
        std::string body;
    };
    const std::vector<Case> cases = {
        {LocalHttpServer::kProxyUser, LocalHttpServer::kProxyPassword, "proxied http://far.test:8080/dir/a%20b.txt"},
        {LocalHttpServer::kProxyUser, "wrong", "(failed)"},
    };
    for (const Case& c : cases) {
        // A new object per case, so that no value of the previous case is left in the group.
        HttpDefaults defaults;
        defaults.useProxy(server.port("http"));
        defaults->setString("Proxy User", c.user);
        defaults->setString("Proxy Passwd", c.password);
        // The resolver table does not know far.test, so the body can come only if the name is left
        // to the proxy. The space must reach it as %20.
        EXPECT_EQ(fetch("http://far.test:8080/dir/a b.txt"), c.body) << c.password;
    }
}

TEST_F(HttpLocalServerTest, HttpsReadsThroughThePrivateCa) {
    HttpDefaults defaults;
    defaults->setString("CA File", server.value("ca").c_str());
    const std::string bytes = binaryBytes(100 * 1024);
    EXPECT_TRUE(fetch(secureUrl("https", serve("secure.bin", bytes))) == bytes) << "the body differs from the file";
    EXPECT_EQ(fetch(secureUrl("https", "/redirect/2")), "end of chain") << "https to https is followed";
}

TEST_F(HttpLocalServerTest, AnUncheckedCertificateFailsOpen) {
    struct Case {
        const char* port;
        bool withCa;
        const char* why;
    };
    // Each case breaks one condition: a known CA with the wrong name, then the right name with an
    // unknown CA.
    const std::vector<Case> cases = {
        {"https-other", true, "a certificate for another name"},
        {"https", false, "a CA the system does not trust"},
    };
    for (const Case& c : cases) {
        HttpDefaults defaults;
        defaults->setInt("Timeout", 5000);
        if (c.withCa) defaults->setString("CA File", server.value("ca").c_str());
        FUrl url(secureUrl(c.port, "/redirect/0").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << c.why;
        EXPECT_EQ(url.getHandler()->getStream(), nullptr) << c.why;
    }
}
