#include "framework/net/FUrlHttpHandler.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/net/FUrl.h"
#include "framework/net/tests/HttpTestSupport.h"
#include "framework/ui/application/UCommonDialog.h"
#include "platform/PlatResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

class FUrlHttpHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        NStream::startNetworking();
        FUrlHttpHandler::registerProtocol();
        FUrlHttpsHandler::registerProtocol();
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
    }
    void TearDown() override { UCommonDialog::clearScript(); }

    static std::string localUrl(uint16 port, const std::string& file) {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + file;
    }
    // The body after a successful open.
    static std::string body(FUrlHandler* handler, int64 count) {
        std::string text(size_t(count), '\0');
        const int64 got = handler->getStream()->read(text.data(), count);
        text.resize(size_t(got > 0 ? got : 0));
        return text;
    }
};

// Lines of a response header block for readResponse.
struct Lines {
    std::deque<std::string> lines;
    int32 operator()(FTypes::String& line) {
        if (lines.empty()) return -1;
        const std::string next = lines.front();
        lines.pop_front();
        if (next == "<long>") return -2;
        line.assign(next.c_str());
        return int32(next.size());
    }
};

} // namespace

TEST_F(FUrlHttpHandlerTest, TheRequestNamesTheEscapedFileAndTheHostWithoutPort) {
    ScriptedHttpServer server({okAnswer("hello")});
    FUrl url(localUrl(server.getPort(), "").c_str());
    url.setFile("a b.txt", false);
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 5);
    EXPECT_EQ(body(handler, 5), "hello");
    EXPECT_TRUE(handler->close());
    EXPECT_FALSE(handler->close()) << "no stream any more";
    server.stop();
    EXPECT_EQ(server.getRequests()[0], "GET /a%20b.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                       "User-Agent: Morvantic HTTP URL Handler\r\n\r\n");
}

TEST_F(FUrlHttpHandlerTest, AProxyGetsTheAbsoluteUrl) {
    ScriptedHttpServer proxy({okAnswer("")});
    HttpDefaults defaults;
    defaults.useProxy(proxy.getPort());
    FUrl url("http://far.test:8080/dir/a b.txt");
    ASSERT_TRUE(url.findHandler());
    EXPECT_TRUE(url.getHandler()->open());
    url.getHandler()->close();
    proxy.stop();
    EXPECT_EQ(proxy.getRequests()[0].substr(0, proxy.getRequests()[0].find("\r\nUser")),
              "GET http://far.test:8080/dir/a%20b.txt HTTP/1.0\r\nHost: far.test");
}

TEST_F(FUrlHttpHandlerTest, ResponseHeadersAreReadByTheirNamesInAnyCase) {
    struct Case {
        std::deque<std::string> lines;
        bool failed;
        int32 status;
        int64 length;
        bool complete;
    };
    const std::vector<Case> cases = {
        {{"HTTP/1.0 200 OK", "Content-Length: 1234", ""}, false, 200, 1234, true},
        {{"HTTP/1.1 200 OK", "content-length:1234", ""}, false, 200, 1234, true},
        {{"HTTP/1.0 200 OK", "CONTENT-LENGTH: 1234", "Content-Type: text/plain", "Connection: x", ""},
         false,
         200,
         1234,
         true},
        {{"HTTP/1.0 200 OK", "Content-Lengths: 5", ""}, false, 200, 0, true},
        {{"HTTP/1.0 404 Not Found", ""}, false, 404, 0, true},
        {{"HTTP/1.0 200 OK", "Content-Length: 7"}, false, 200, 7, false},
        {{"HTTP/1.0 200 OK", "Content-Length: -5", ""}, true, 200, 0, false},
        {{"HTTP/1.0 200 OK", "Content-Length: 1180591620717411303424", ""}, true, 200, 0, false},
        {{"HTTP/1.0 200 OK", "Content-Length: 12x", ""}, true, 200, 0, false},
        {{"HTTP/1.0 200 OK", "Content-Length: ", ""}, true, 200, 0, false},
        {{"<html>", ""}, true, 0, 0, false},
        {{"HTTP/1.0 abc", ""}, true, 0, 0, false},
        {{"HTTP/1.0", ""}, true, 0, 0, false},
        {{"HTTP/1.0 4", ""}, true, 0, 0, false},
        {{"HTTP/1.0 2000 OK", ""}, true, 0, 0, false},
        {{"HTTP/1.0 099 OK", ""}, true, 0, 0, false},
        {{"HTTP/1.0 204", ""}, false, 204, 0, true},
        {{""}, true, 0, 0, false},
        {{}, true, 0, 0, false},
        {{"HTTP/1.0 200 OK", "<long>"}, true, 200, 0, false},
    };
    for (const Case& c : cases) {
        Lines lines{c.lines};
        FUrlHttpHandler::Response response;
        FString headers;
        FUrlHttpHandler::readResponse(std::ref(lines), response, headers);
        const std::string label = c.lines.empty() ? "(nothing)" : c.lines.front() + " / " + c.lines.back();
        EXPECT_EQ(response.failed, c.failed) << label;
        if (c.failed) continue;
        EXPECT_EQ(response.status, c.status) << label;
        EXPECT_EQ(response.contentLength, c.length) << label;
        EXPECT_EQ(response.complete, c.complete) << label;
    }
}

TEST_F(FUrlHttpHandlerTest, EndlessHeadersFail) {
    struct Endless {
        int32 count = 0;
        int32 operator()(FTypes::String& line) {
            line.assign(count++ == 0 ? "HTTP/1.0 200 OK" : "X-Filler: yes");
            return line.length();
        }
    } endless;
    FUrlHttpHandler::Response response;
    FString headers;
    FUrlHttpHandler::readResponse(std::ref(endless), response, headers);
    EXPECT_TRUE(response.failed);
    EXPECT_LE(headers.length(), FUrlHttpHandler::kMaxHeaderBytes);
}

TEST_F(FUrlHttpHandlerTest, OnlyBasicChallengesAreAnswered) {
    // Basic challenges are recognised; other schemes are not answered.
    Lines lines{{"HTTP/1.0 401 No", "WWW-Authenticate: Digest x", "Proxy-Authenticate: basic realm=p", ""}};
    FUrlHttpHandler::Response response;
    FString headers;
    FUrlHttpHandler::readResponse(std::ref(lines), response, headers);
    EXPECT_FALSE(response.serverBasic);
    EXPECT_TRUE(response.proxyBasic);
    EXPECT_STREQ(headers.str(), "HTTP/1.0 401 No\nWWW-Authenticate: Digest x\nProxy-Authenticate: basic realm=p\n");
}

TEST_F(FUrlHttpHandlerTest, ErrorStatusesFailAndSuccessLeavesTheBodyUnread) {
    ScriptedHttpServer server({"HTTP/1.0 404 Not Found\r\n\r\nmissing", okAnswer("body")});
    FUrl url(localUrl(server.getPort(), "x").c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHttpHandler* handler = static_cast<FUrlHttpHandler*>(url.getHandler());
    EXPECT_FALSE(handler->open());
    EXPECT_EQ(handler->getStream(), nullptr);
    EXPECT_STREQ(handler->getHeaderText().str(), "HTTP/1.0 404 Not Found\n");
    EXPECT_TRUE(handler->open());
    EXPECT_EQ(body(handler, 4), "body");
    handler->close();
}

TEST_F(FUrlHttpHandlerTest, RedirectsToHttpAreFollowedAndOthersRefused) {
    {
        ScriptedHttpServer second({okAnswer("moved")});
        ScriptedHttpServer first({"HTTP/1.0 302 Found\r\nLocation: " + localUrl(second.getPort(), "new") + "\r\n\r\n"});
        FUrl url(localUrl(first.getPort(), "old").c_str());
        ASSERT_TRUE(url.findHandler());
        ASSERT_TRUE(url.getHandler()->open());
        EXPECT_EQ(body(url.getHandler(), 5), "moved");
        url.getHandler()->close();
        EXPECT_EQ(url.getPort(), second.getPort());
        EXPECT_STREQ(url.getFile().str(), "new");
        second.stop();
        EXPECT_EQ(second.getRequests()[0].substr(0, 18), "GET /new HTTP/1.0\r");
    }
    {
        ScriptedHttpServer server({"HTTP/1.0 301 Moved\r\nLocation: /other\r\n\r\n", okAnswer("")});
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_TRUE(url.getHandler()->open()) << "a location without a host stays on the server";
        url.getHandler()->close();
        EXPECT_STREQ(url.getFile().str(), "other");
    }
    {
        // The https location names a server that would answer plain http: only the refusal fails.
        ScriptedHttpServer target({okAnswer("")});
        const std::string location = "https://127.0.0.1:" + std::to_string(target.getPort()) + "/x";
        ScriptedHttpServer server({"HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"});
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open());
        target.stop();
        EXPECT_EQ(target.getServed(), 0u);
    }
}

// A server that would send the client back for ever: the client stops at its limit, while the
// server would go on answering.
TEST_F(FUrlHttpHandlerTest, EndlessRedirectsAndProxyChallengesStopAtTheirLimits) {
    struct Case {
        const char* what;
        std::string answer;
        bool viaProxy;
        int32 limit;
    };
    const Case cases[] = {
        {"redirects", "HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n", false, FUrlHttpHandler::kMaxRedirects},
        {"proxy challenges", "HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", true,
         FUrlHttpHandler::kMaxChallenges},
    };
    for (const Case& c : cases) {
        std::atomic<int32> served{0};
        LoopbackPeer peer(
            [&](int fd) {
                LoopbackPeer::receiveHeaders(fd);
                served++;
                LoopbackPeer::sendAll(fd, c.answer);
            },
            3 * (c.limit + 1));
        HttpDefaults defaults;
        if (c.viaProxy) defaults.useProxy(peer.getPort());
        FUrl url(c.viaProxy ? "http://far.test/start" : localUrl(peer.getPort(), "start").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << c.what;
        EXPECT_EQ(url.getHandler()->getStream(), nullptr) << c.what;
        EXPECT_EQ(served.load(), c.limit + 1) << c.what;
    }
}

TEST_F(FUrlHttpHandlerTest, AProxyChallengeIsAnsweredWithTheProxyCredentials) {
    struct Case {
        const char* user;
        const char* password;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"pu", "pp", "Proxy-Authorization: Basic " + basic("pu:pp") + "\r\n"},
        {"", "", "Proxy-Authorization: Basic " + basic(":") + "\r\n"},
        {"pu", "p\xc3\xa9", ""},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer proxy({"HTTP/1.0 407 Proxy\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", okAnswer("")});
        HttpDefaults defaults;
        defaults.useProxy(proxy.getPort());
        defaults->setString("Proxy User", c.user);
        defaults->setString("Proxy Passwd", c.password);
        FUrl url("http://far.test/x");
        ASSERT_TRUE(url.findHandler());
        EXPECT_TRUE(url.getHandler()->open());
        url.getHandler()->close();
        proxy.stop();
        ASSERT_EQ(proxy.getServed(), 2u);
        const std::string& again = proxy.getRequests()[1];
        EXPECT_EQ(proxy.getRequests()[0].find("Authorization"), std::string::npos);
        if (c.header.empty())
            EXPECT_EQ(again.find("Proxy-Authorization"), std::string::npos) << c.password;
        else
            EXPECT_NE(again.find(c.header), std::string::npos) << again;
    }
}

TEST_F(FUrlHttpHandlerTest, ServerChallengeAsksForTheLoginOnTheMainThread) {
    const std::string challenge = "HTTP/1.0 401 Login\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n";
    {
        ScriptedHttpServer server({challenge});
        UCommonDialog::scriptAnswer(std::nullopt);
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(openOnWorker(url.getHandler())) << "Cancel";
        const auto questions = UCommonDialog::getQuestions();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, "Authentication needed");
    }
    {
        ScriptedHttpServer server({challenge, okAnswer("secret")});
        UCommonDialog::scriptAnswer(std::string("user\npass"));
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        ASSERT_TRUE(openOnWorker(url.getHandler())) << "OK";
        EXPECT_EQ(body(url.getHandler(), 6), "secret");
        url.getHandler()->close();
        server.stop();
        EXPECT_NE(server.getRequests()[1].find("Authorization: Basic " + basic("user:pass") + "\r\n"),
                  std::string::npos);
    }
    {
        // On the main thread itself the dialog is shown at once: nobody else would.
        ScriptedHttpServer server({challenge, okAnswer("")});
        UCommonDialog::scriptAnswer(std::string("u\np"));
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_TRUE(url.getHandler()->open());
        url.getHandler()->close();
    }
}

TEST_F(FUrlHttpHandlerTest, CredentialsAreNotCarriedToAnotherServer) {
    ScriptedHttpServer other({okAnswer("")});
    ScriptedHttpServer server({"HTTP/1.0 401 Login\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n",
                               "HTTP/1.0 302 Found\r\nLocation: " + localUrl(other.getPort(), "y") + "\r\n\r\n"});
    UCommonDialog::scriptAnswer(std::string("user\npass"));
    FUrl url(localUrl(server.getPort(), "x").c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_TRUE(url.getHandler()->open());
    url.getHandler()->close();
    server.stop();
    other.stop();
    EXPECT_NE(server.getRequests()[1].find("Authorization: Basic"), std::string::npos);
    EXPECT_EQ(other.getRequests()[0].find("Authorization"), std::string::npos);
}

TEST_F(FUrlHttpHandlerTest, AbortEndsABlockedBodyRead) {
    FCondition finished;
    LoopbackPeer peer([&](int fd) {
        LoopbackPeer::receiveHeaders(fd);
        LoopbackPeer::sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        finished.wait();
    });
    FUrl url(localUrl(peer.getPort(), "x").c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_TRUE(handler->open());
    int64 got = -1;
    std::thread reader([&] {
        char buffer[100];
        got = handler->getStream()->read(buffer, 100);
    });
    handler->abort();
    reader.join();
    EXPECT_LT(got, 100);
    EXPECT_NE(handler->getStream(), nullptr) << "the stream stays until close";
    handler->close();
    finished.signal();
}

TEST_F(FUrlHttpHandlerTest, BadServersFailInBoundedTime) {
    HttpDefaults defaults;
    defaults->setInt("Timeout", 100);
    const std::string longLine = "HTTP/1.0 200 OK\r\nX-Long: " + std::string(10 * 1024 * 1024, 'a') + "\r\n\r\n";
    const std::vector<std::string> answers = {"", "\r\n\r\n", "garbage without lines", longLine};
    for (const std::string& answer : answers) {
        ScriptedHttpServer server({answer});
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << answer.substr(0, 30);
        EXPECT_EQ(url.getHandler()->getStream(), nullptr);
    }
    FCondition finished;
    LoopbackPeer silent([&](int fd) { finished.wait(); });
    FUrl url(localUrl(silent.getPort(), "x").c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.getHandler()->open()) << "a silent server times out";
    finished.signal();
}

TEST_F(FUrlHttpHandlerTest, HeadersBuildTheRequestLines) {
    FUrl url("http://h.test:81/d/f");
    FString request;
    FUrlHttpHandler::buildRequest(url, false, nullptr, "u:p", request);
    EXPECT_STREQ(request.str(), ("GET /d/f HTTP/1.0\r\nHost: h.test\r\nAuthorization: Basic " + basic("u:p") +
                                 "\r\nUser-Agent: Morvantic HTTP URL Handler\r\n\r\n")
                                    .c_str());
}

// A response that ends before its header block does, or that is malformed, is no success.
TEST_F(FUrlHttpHandlerTest, IncompleteOrMalformedResponsesFail) {
    const std::vector<std::string> answers = {
        "HTTP/1.0 500",
        "HTTP/1.0 200 OK",
        "HTTP/1.0 404 Not Found\r\nServer: x\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n",
        "HTTP/1.0 200 OK\r\nX-Name: a" + std::string(1, '\0') + "b\r\n\r\nbody",
        "HTTP/1.0 200" + std::string(1, '\0') + " OK\r\n\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
        "HTTP/1.0 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
        "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n",
        "HTTP/1.0 503 Busy\r\n\r\n",
    };
    for (const std::string& answer : answers) {
        ScriptedHttpServer server({answer});
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << testing::PrintToString(answer);
        EXPECT_EQ(url.getHandler()->getStream(), nullptr);
    }
}

// Reads give the body alone: up to its length, a chunked one decoded, and stop where the
// framing breaks; a body that is not whole is an error of the stream.
TEST_F(FUrlHttpHandlerTest, TheBodyIsReadAsItsFramingSays) {
    struct Case {
        std::string answer;
        std::string body;
        bool error;
    };
    const std::vector<Case> cases = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbodyAND MORE", "body", false},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nnothing", "", false},
        {"HTTP/1.0 200 OK\r\n\r\nto the end", "to the end", false},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789", "0123456789", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n"
         "4\r\nWiki\r\n5;name=value\r\npedia\r\nA \r\n in chunks\r\n0\r\nTrailer: t\r\n\r\nAFTER",
         "Wikipedia in chunks", false},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: Identity, Chunked\r\n\r\n3\nabc\n0\n\n", "abc", false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\nmore", "abc", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n", "abc", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF\r\nabc", "", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400000001\r\nabc", "", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", "ab", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "abc", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n", "abc", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(2000, '0') + "\r\n\r\n", "", true},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server({c.answer});
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        FUrlHandler* handler = url.getHandler();
        ASSERT_TRUE(handler->open()) << c.answer;
        std::string text;
        char buffer[7];
        for (int64 got = 0; (got = handler->getStream()->read(buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(got));
        EXPECT_EQ(text, c.body) << c.answer;
        EXPECT_EQ(handler->getStream()->hasError(), c.error) << c.answer;
        EXPECT_EQ(handler->getStream()->read(buffer, sizeof buffer), 0) << "nothing after the end";
        handler->close();
    }
}

// Interim answers are passed over, redirects followed, and only a final 2xx is the document.
TEST_F(FUrlHttpHandlerTest, OnlyAFinalSuccessOpens) {
    const std::string ok = okAnswer("doc");
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    std::string manyInterim;
    for (int32 i = 0; i <= FUrlHttpHandler::kMaxInterimResponses; i++)
        manyInterim += interim;
    struct Case {
        std::vector<std::string> answers;
        bool opens;
    };
    const std::vector<Case> cases = {
        {{interim + "HTTP/1.0 404 Not Found\r\n\r\nmissing"}, false},
        {{interim + "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok}, true},
        {{"HTTP/1.1 101 Switching Protocols\r\n\r\n" + ok}, false},
        {{manyInterim + ok}, false},
        {{interim}, false},
        {{"HTTP/1.0 303 See Other\r\nLocation: /next\r\n\r\nredirect text", ok}, true},
        {{"HTTP/1.0 307 Temporary\r\nLocation: /next\r\n\r\n", ok}, true},
        {{"HTTP/1.0 308 Permanent\r\nLocation: /next\r\n\r\n", ok}, true},
        {{"HTTP/1.0 301 Moved\r\nContent-Length: 4\r\n\r\nbody"}, false},
        {{"HTTP/1.0 303 See Other\r\n\r\nbody"}, false},
        {{"HTTP/1.0 308 Permanent\r\nLocation:\r\n\r\nbody"}, false},
        {{"HTTP/1.0 304 Not Modified\r\n\r\n"}, false},
        {{"HTTP/1.0 300 Choices\r\nLocation: /next\r\n\r\nlist", ok}, false},
        {{"HTTP/1.0 401 Login\r\nWWW-Authenticate: Digest realm=r\r\n\r\nno"}, false},
        {{"HTTP/1.0 206 Partial\r\nContent-Length: 3\r\n\r\ndoc"}, true},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server(c.answers);
        FUrl url(localUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        auto* handler = static_cast<FUrlHttpHandler*>(url.getHandler());
        const std::string label = testing::PrintToString(c.answers[0]);
        const bool opened = handler->open();
        EXPECT_EQ(opened, c.opens) << label;
        if (!opened) {
            EXPECT_EQ(handler->getStream(), nullptr) << label;
            continue;
        }
        if (c.opens) {
            EXPECT_EQ(body(handler, 3), "doc") << label;
            EXPECT_EQ(std::string(handler->getHeaderText().str()).rfind("HTTP/1.0 20", 0), 0u)
                << "the header text is the final answer's: " << handler->getHeaderText().str();
        }
        handler->close();
    }
}

// However slowly a body drips in, a read ends at the deadline with what has arrived, and the
// stream tells that the body was not whole.
TEST_F(FUrlHttpHandlerTest, TheTimeoutBoundsTheBodyToo) {
    HttpDefaults defaults;
    defaults->setInt("Timeout", 300);
    const std::vector<std::string> heads = {"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n",
                                            "HTTP/1.0 200 OK\r\n\r\n",
                                            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\n"};
    for (const std::string& head : heads) {
        std::atomic<bool> stopped{false};
        LoopbackPeer drip([&](int fd) {
            LoopbackPeer::receiveHeaders(fd);
            LoopbackPeer::sendAll(fd, head);
            // A byte each 20 ms, each well within the time-out, without end.
            while (!stopped.load() && plat::socketSend(fd, "x", 1) == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        FUrl url(localUrl(drip.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        FUrlHandler* handler = url.getHandler();
        ASSERT_TRUE(handler->open()) << head;
        std::vector<char> buffer(100000);
        const int64 got = handler->getStream()->read(buffer.data(), int64(buffer.size()));
        EXPECT_GT(got, 0) << head;
        EXPECT_LT(got, int64(buffer.size())) << head;
        EXPECT_TRUE(handler->getStream()->hasError()) << head;
        EXPECT_EQ(handler->getStream()->read(buffer.data(), 10), 0) << "the deadline has passed";
        handler->close();
        stopped = true;
    }
}

// A server that answers a byte at a time, each well within the time-out, still gets no more
// than the time-out for the whole open.
TEST_F(FUrlHttpHandlerTest, TheTimeoutBoundsTheWholeOpen) {
    HttpDefaults defaults;
    defaults->setInt("Timeout", 300);
    std::atomic<bool> stopped{false};
    LoopbackPeer slow([&](int fd) {
        LoopbackPeer::receiveHeaders(fd);
        const std::string answer = okAnswer("slow");
        for (char c : answer) {
            if (stopped.load() || plat::socketSend(fd, &c, 1) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    FUrl url(localUrl(slow.getPort(), "x").c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.getHandler()->open());
    stopped = true;
}

// A caller that fetches a document through the file system copies it whole, or is told that
// the copy is not the document.
TEST_F(FUrlHttpHandlerTest, ACopyOfAFetchedBodyFailsWhenTheBodyIsCut) {
    struct Case {
        std::string answer;
        bool whole;
    };
    const std::string big(5000, 'd');
    const std::vector<Case> cases = {
        {okAnswer(big), true},
        {"HTTP/1.0 200 OK\r\n\r\n" + big, true},
        {"HTTP/1.0 200 OK\r\nContent-Length: 6000\r\n\r\n" + big, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + big, false},
    };
    FNFileSystem& files = FNFileSystem::getNative();
    for (const Case& c : cases) {
        ScriptedHttpServer server({c.answer});
        FUrl url(localUrl(server.getPort(), "doc").c_str());
        FStream* in = files.openRead(&url, FFileSystem::kModeRead, nullptr);
        ASSERT_NE(in, nullptr) << c.answer.substr(0, 40);
        FMemoryStream out;
        EXPECT_EQ(in->copyTo(&out), c.whole) << c.answer.substr(0, 40);
        EXPECT_EQ(out.getSize(), int64(big.size())) << "what came is kept";
        files.closeStream(in);
    }
}
