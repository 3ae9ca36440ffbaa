#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/net/FUrlHandler.h"
#include "framework/object/FString.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

class FUrlStream;
class NStream;

// The handler of "http" URLs: a small HTTP/1.0 client. open sends one GET, reads the status
// line and headers (skipping interim 1xx answers), follows redirects (at most kMaxRedirects),
// answers Basic challenges of a proxy and of the server (at most kMaxChallenges) and leaves the
// stream at the first body byte; reads of the stream then give the body alone (up to its length,
// a chunked one decoded), and the stream's hasError tells a body cut short or malformed. A
// response cut short, malformed (a zero byte in its headers, a length over the limit), a redirect
// without a location or any final status but 2xx fails the open. "Timeout" bounds the exchange as
// a whole, body included (time spent in the login dialog aside): a read at the deadline answers
// what has arrived.
// Server credentials come from the login dialog, asked on the main thread; proxy settings from
// the defaults group "HttpHandlerDefaults", read at every open. Meant to run on a worker thread;
// abort may come from any thread.
class FUrlHttpHandler : public FUrlHandler {
    CM_DECLARE_CLASS(FUrlHttpHandler, FUrlHandler)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr int32 kMaxRedirects = 10;
    static constexpr int32 kMaxChallenges = 10;
    // Interim (1xx) answers skipped before one response.
    static constexpr int32 kMaxInterimResponses = 16;
    // Limits of one response's header block.
    static constexpr int32 kMaxHeaderLines = 256;
    static constexpr int32 kMaxHeaderBytes = 256 * 1024;
    // An exchange, its body included, that takes longer fails, unless "Timeout" (milliseconds)
    // in the defaults group says otherwise.
    static constexpr int32 kDefaultTimeout = 60000;
    static constexpr const char* kDefaultsGroup = "HttpHandlerDefaults";
    static constexpr const char* kAuthenticateMessage = "authenticate WWW";

    explicit FUrlHttpHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
    // Every field; a condition of its own.
    FUrlHttpHandler(const FUrlHttpHandler& other);
    FUrlHttpHandler& operator=(const FUrlHttpHandler&) = delete;
    // Cancels a login request still queued and forgets the credentials.
    ~FUrlHttpHandler() override;
    CmObject* clone() const override { return new FUrlHttpHandler(*this); }

    // True when the body can be read from the stream.
    bool open() override;
    // Closes and forgets the stream; false without one.
    bool close() override;
    // Shuts the stream down so that a blocked read returns; also ends a wait for the login.
    void abort() override;
    int64 getContentLength() override { return contentLength; }
    // "authenticate WWW": asks for the login and wakes the waiting open (true); else false.
    int32 notify(FMessage* message) override;

    const FString& getHeaderText() const { return headerText; }

    // What one response's status line and headers say.
    struct Response {
        int32 status = 0;
        int64 contentLength = 0;
        bool hasLength = false;
        // "Transfer-Encoding: chunked".
        bool chunked = false;
        FString location;
        bool proxyBasic = false;
        bool serverBasic = false;
        // The header block ended with its empty line.
        bool complete = false;
        // Malformed or over a limit: the exchange fails.
        bool failed = false;
    };
    // Reads a status line and headers from readLine (the length, -1 when the connection ends
    // before a line feed; -2 for a line over the length limit or with a zero byte), collecting
    // every non-empty line with a line feed into headerText. A length over
    // FUrlStream::kMaxBodyLength, two lengths that differ or a transfer coding other than
    // chunked fail.
    static void readResponse(const std::function<int32(FTypes::String&)>& readLine, Response& response,
                             FTypes::String& headerText);
    // One header line of the connection, without its LF (and a CR before it), with the answers
    // readResponse takes.
    static int32 readHeaderLine(NStream& connection, FTypes::String& line);
    // The "GET" request for the URL, direct or through a proxy; empty credentials texts stand
    // for none. Credentials that Base64 refuses leave their line out.
    static void buildRequest(const FUrl& target, bool viaProxy, const char* proxyCredentials,
                             const char* serverCredentials, FTypes::String& out);

    // Adds the registry entry of "http" once; the start-up hook "FUrlHttpHandler" calls it.
    static bool registerProtocol();
    static FUrlHandler* create(FUrl* url);

protected:
    // The protocol this handler follows redirects to.
    virtual const char* ownProtocol() const { return "http"; }
    // Runs after the TCP connection is made (and a proxy tunnel set up); true to go on.
    virtual bool secureConnection(FUrlStream* connection, const char* caFile) { return true; }
    // Whether a proxy is reached through a tunnel (CONNECT) rather than given absolute URLs.
    virtual bool tunnelsThroughProxy() const { return false; }

private:
    struct Settings;
    enum class Step { kDone, kFailed, kAgain };

    Step exchange(const Settings& settings, int32& redirects, int32& challenges);
    bool openTunnel(FUrlStream* connection, const Settings& settings, bool& proxyChallenge);
    // Gets server credentials from the user: directly on the main thread, else through the
    // messenger with this thread waiting. True when the user confirmed.
    bool askForLogin();
    void showLoginDialog();
    void dropStream();
    // Changes the stream under the lock that abort takes.
    void replaceStream(FStream* replacement);
    void forgetCredentials();

    int64 contentLength = 0;
    FString headerText;
    // The end of the open under way.
    std::chrono::steady_clock::time_point deadline{};
    bool proxyAuthentication = false;
    bool serverAuthentication = false;
    FString user;
    FString password;
    std::atomic<bool> accepted{false};
    std::atomic<bool> aborted{false};
    std::atomic<bool> waitingForLogin{false};
    FCondition condition;
    std::mutex streamLock;
};

// The handler of "https" URLs: the same exchange over TLS; the server's certificate must chain
// to the system's trust store, or to the PEM file "CA File" of the defaults group, and name the
// URL's host. Redirects are followed only to "https"; a proxy is used as a CONNECT tunnel.
class FUrlHttpsHandler : public FUrlHttpHandler {
    CM_DECLARE_CLASS(FUrlHttpsHandler, FUrlHttpHandler)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit FUrlHttpsHandler(FUrl* url = nullptr) : FUrlHttpHandler(url) {}
    FUrlHttpsHandler(const FUrlHttpsHandler& other) = default;
    CmObject* clone() const override { return new FUrlHttpsHandler(*this); }

    // Adds the registry entry of "https" once; the start-up hook "FUrlHttpsHandler" calls it.
    static bool registerProtocol();
    static FUrlHandler* create(FUrl* url);

protected:
    const char* ownProtocol() const override { return "https"; }
    bool secureConnection(FUrlStream* connection, const char* caFile) override;
    bool tunnelsThroughProxy() const override { return true; }
};
