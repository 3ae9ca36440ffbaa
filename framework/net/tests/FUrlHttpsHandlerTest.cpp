/*
 * Runs the https handler against real TLS servers on the loopback address. The suite makes a CA
 * and two server certificates once in a temporary folder, and the tests share them through the
 * static folder pointer. A test sets or leaves out the "CA File" default, starts a LoopbackPeer
 * with the function tlsAnswer returns, and opens a URL built by secureUrl from that peer's port.
 * Whether open succeeds then depends on the certificate, the protocol the server speaks and the
 * redirect target.
 */
#include "framework/net/FUrlHttpHandler.h"

#include "framework/net/FUrl.h"
#include "framework/net/tests/HttpTestSupport.h"
#include "platform/PlatResolver.h"
#include "platform/PlatTls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A private CA and certificates it signed for "localhost" and for another name, made with the
// openssl tool once for the suite.
class FUrlHttpsHandlerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "https-test-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so the folder's name is known
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = new std::string(pattern);
        const std::string f = *folder;
        // With -nodes the private keys are written unencrypted, so openssl asks for no passphrase
        // and the commands run unattended.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // The CA command must stay first: the signing commands added below read ca.pem and ca.key.
        std::vector<std::string> commands = {
            "openssl req -x509" + key + " -keyout " + f + "/ca.key -out " + f +
                "/ca.pem -days 2 -subj /CN=Test-CA -addext basicConstraints=critical,CA:TRUE"
                " -addext keyUsage=critical,keyCertSign",
        };
        for (const char* name : {"localhost", "other.test"}) {
            const std::string base = f + "/" + name;
            // The temporary stream closes at the end of this statement, so the extension file is
            // complete before openssl reads it. It puts the host name into the certificate as a
            // DNS alternative name.
            std::ofstream(base + ".ext") << "subjectAltName=DNS:" << name << "\n";
            commands.push_back("openssl req" + key + " -keyout " + base + ".key -out " + base +
                               ".csr -subj /CN=" + name);
            commands.push_back("openssl x509 -req -in " + base + ".csr -CA " + f + "/ca.pem -CAkey " + f +
                               "/ca.key -CAcreateserial -days 2 -out " + base + ".pem -extfile " + base + ".ext");
        }
        for (const std::string& command : commands)
            ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
        delete folder;
    }
    void SetUp() override {
        NStream::startNetworking();
        FUrlHttpHandler::registerProtocol();
        FUrlHttpsHandler::registerProtocol();
        table.add("localhost", {"127.0.0.1"});
    }
    static std::string file(const char* name) { return *folder + "/" + name; }

    // Serves one TLS connection with the certificate of name: reads the request, sends answer.
    static LoopbackPeer::Serve tlsAnswer(const char* name, std::string answer, std::string* request = nullptr) {
        const std::string certificate = file((std::string(name) + ".pem").c_str());
        const std::string key = file((std::string(name) + ".key").c_str());
        // Captures by value, since the function runs after tlsAnswer has returned. Only the
        // request pointer is shared, so the caller's string must outlive the serving.
        return [=](int fd) {
            std::string error;
            auto tls = plat::TlsSession::accept(fd, certificate, key, error);
            // A client that rejects the certificate can make the handshake fail; the connection
            // then ends without an answer.
            if (!tls) return;
            std::string text;
            char c = 0;
            // Reads byte by byte up to the blank line that ends the request head, or until a read
            // fails.
            while (text.find("\r\n\r\n") == std::string::npos && tls->read(&c, 1) == 1)
                text.push_back(c);
            if (request) *request = text;
            tls->write(answer.data(), answer.size());
            tls->close();
        };
    }
    static std::string secureUrl(uint16 port, const char* path) {
        return "https://localhost:" + std::to_string(port) + "/" + path;
    }

    static std::string* folder;
    plat::TableResolver table;
    // Declared after table, so it is constructed once table exists and destroyed before it.
    plat::ScopedResolver scoped{table};
};

std::string* FUrlHttpsHandlerTest::folder = nullptr;

} // namespace

TEST_F(FUrlHttpsHandlerTest, TheBodyIsReadThroughThePrivateCa) {
    HttpDefaults defaults;
    defaults->setString("CA File", file("ca.pem").c_str());
    std::string request;
    {
        // The inner block ends the peer's lifetime before request is examined.
        LoopbackPeer peer(tlsAnswer("localhost", okAnswer("secure"), &request));
        FUrl url(secureUrl(peer.getPort(), "a b").c_str());
        EXPECT_EQ(FUrl("https://localhost/").getPort(), 443);
        ASSERT_TRUE(url.findHandler());
        FUrlHandler* handler = url.getHandler();
        EXPECT_TRUE(handler->isKindOf("FUrlHttpsHandler"));
        ASSERT_TRUE(handler->open());
        char body[6] = {};
        EXPECT_EQ(handler->getStream()->read(body, 6), 6);
        EXPECT_EQ(std::string(body, 6), "secure");
        handler->close();
    }
    // The 34 characters are 21 for the request line with its line end and 13 of the Host line.
    // They stop before the port, which is not fixed.
    EXPECT_EQ(request.substr(0, 34), "GET /a%20b HTTP/1.0\r\nHost: localho");
}

TEST_F(FUrlHttpsHandlerTest, AnUncheckedCertificateFailsOpen) {
    struct Case {
        const char* certificateName;
        bool withCa;
        const char* why;
    };
    // Each case leaves one reason to fail: the first has the CA but the wrong name, the second the
    // right name but no CA.
    const std::vector<Case> cases = {
        {"other.test", true, "a certificate for another name"},
        {"localhost", false, "a CA the system does not trust"},
    };
    for (const Case& c : cases) {
        HttpDefaults defaults;
        if (c.withCa) defaults->setString("CA File", file("ca.pem").c_str());
        LoopbackPeer peer(tlsAnswer(c.certificateName, okAnswer("x")));
        FUrl url(secureUrl(peer.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << c.why;
        EXPECT_EQ(url.getHandler()->getStream(), nullptr);
    }
}

TEST_F(FUrlHttpsHandlerTest, PlainTextOrGarbageFromTheServerFails) {
    HttpDefaults defaults;
    defaults->setString("CA File", file("ca.pem").c_str());
    defaults->setInt("Timeout", 100);
    // A valid HTTP answer without TLS, 5000 copies of one byte, and no bytes at all must each make
    // open fail.
    for (const std::string& answer : {okAnswer("plain"), std::string(5000, '\x16'), std::string()}) {
        ScriptedHttpServer server({answer});
        FUrl url(secureUrl(server.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open());
    }
}

TEST_F(FUrlHttpsHandlerTest, RedirectsStayOnHttps) {
    HttpDefaults defaults;
    defaults->setString("CA File", file("ca.pem").c_str());
    {
        // The target is started before the redirecting peer because its port goes into the
        // Location header.
        LoopbackPeer second(tlsAnswer("localhost", okAnswer("again")));
        LoopbackPeer first(tlsAnswer(
            "localhost", "HTTP/1.0 302 Found\r\nLocation: " + secureUrl(second.getPort(), "next") + "\r\n\r\n"));
        FUrl url(secureUrl(first.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_TRUE(url.getHandler()->open()) << "https to https is followed";
        url.getHandler()->close();
    }
    {
        // The http location names a server that would answer over TLS: only the refusal fails.
        LoopbackPeer second(tlsAnswer("localhost", okAnswer("plain")));
        const std::string location = "http://localhost:" + std::to_string(second.getPort()) + "/x";
        LoopbackPeer first(tlsAnswer("localhost", "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"));
        FUrl url(secureUrl(first.getPort(), "x").c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.getHandler()->open()) << "no downgrade to http";
    }
}
