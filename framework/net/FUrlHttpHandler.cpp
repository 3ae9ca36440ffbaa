/*
 * Fetches a document over HTTP/1.0, plain or inside TLS, as a loop of whole exchanges. open
 * repeats exchange, each on a new connection, until one succeeds or fails; redirects and
 * authentication challenges change the URL or the credential flags and ask for another round.
 * Header lines pass from readHeaderLine through readResponse into a Response, on which exchange
 * decides. The stream pointer changes under streamLock so that abort can reach it from another
 * thread. A login needed on a worker thread is requested by a message and awaited on a condition.
 */
#include "framework/net/FUrlHttpHandler.h"

#include "framework/foundation/FBase64.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/net/FUrl.h"
#include "framework/net/FUrlStream.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"

#include <climits>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

CM_IMPLEMENT_CLASS(FUrlHttpHandler, FUrlHandler, 0)
CM_IMPLEMENT_CLASS(FUrlHttpsHandler, FUrlHttpHandler, 0)

namespace {

std::atomic<bool> httpRegistered{false};
std::atomic<bool> httpsRegistered{false};

FInitializer httpInitializer(FUrlHttpHandler::registerProtocol, "FUrlHttpHandler", nullptr);
FInitializer httpsInitializer(FUrlHttpsHandler::registerProtocol, "FUrlHttpsHandler", nullptr);

constexpr int32 kTcp = 6;
constexpr const char* kUserAgentLine = "User-Agent: Morvantic HTTP URL Handler\r\n";

// The text after a header name at the start of the line (letters of either case), or null.
const char* headerValue(const FTypes::String& line, const char* name) {
    const int32 n = int32(std::strlen(name));
    if (line.length() < n || line.compare(name, n, 2) != 0) return nullptr;
    // Measured on the text itself, so that the compiler sees the offset inside it.
    const char* text = line.str();
    return std::strlen(text) >= size_t(n) ? text + n : nullptr;
}

const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        text++;
    return text;
}

bool startsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// A decimal count with nothing but blanks around it; false for a sign, other characters or a
// value past int64.
bool parseCount(const char* text, int64& value) {
    text = skipBlanks(text);
    // At least one digit is needed, so an empty or blank text fails here instead of counting as 0.
    if (*text < '0' || *text > '9') return false;
    int64 result = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        const int digit = *text - '0';
        // Tested before the multiplication, as signed overflow is undefined. INT64_MAX ends in
        // 807, so a result of 922337203685477580 still takes the digit 7 but not 8.
        if (result > (INT64_MAX - digit) / 10) return false;
        result = result * 10 + digit;
    }
    if (*skipBlanks(text)) return false;
    value = result;
    return true;
}

// A host name that can go into a request line: no blanks or control bytes, which would let the
// text of a redirect add header lines of its own.
bool isSafeHost(const FTypes::String& host) {
    if (host.isEmpty()) return false;
    // The unsigned cast makes bytes from 0x80 up compare as large values where char is signed, so
    // they pass the first test.
    for (const char* c = host.str(); *c; c++)
        if (static_cast<unsigned char>(*c) <= 0x20 || *c == 0x7f) return false;
    return true;
}

// The connection's header lines, as readResponse takes them.
std::function<int32(FTypes::String&)> lineReader(NStream* connection) {
    // The function holds the bare pointer without a reference, so it must not outlive the
    // connection.
    return [connection](FTypes::String& line) { return FUrlHttpHandler::readHeaderLine(*connection, line); };
}

// Reads responses until one that is not interim: 1xx answers come before the real one and are
// skipped, at most kMaxInterimResponses of them. headerText holds the last response's lines.
void readFinalResponse(NStream* connection, FUrlHttpHandler::Response& response, FTypes::String& headerText) {
    for (int32 interim = 0;; interim++) {
        // Starting afresh keeps the fields and lines of a skipped interim answer out of the final
        // one.
        response = FUrlHttpHandler::Response();
        headerText.assign("");
        FUrlHttpHandler::readResponse(lineReader(connection), response, headerText);
        if (response.failed || !response.complete || response.status >= 200) return;
        // A switch of protocols was never asked for.
        if (response.status == 101 || interim >= FUrlHttpHandler::kMaxInterimResponses) {
            response.failed = true;
            return;
        }
    }
}

bool isRedirect(int32 status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The remaining milliseconds before the deadline, at least 1 while any are left; 0 once it passed.
int32 millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return 0;
    return left > INT32_MAX ? INT32_MAX : int32(left);
}

// The codings of a Transfer-Encoding value: true for "chunked" last, after none or "identity";
// false for codings this client cannot undo.
bool parseCodings(const char* value, bool& chunked) {
    chunked = false;
    std::string codings(value);
    size_t start = 0;
    bool any = false;
    // The comparison includes the size so that an empty value still gives one empty coding, which
    // is passed over; any stays false and the value is refused.
    while (start <= codings.size()) {
        size_t end = codings.find(',', start);
        if (end == std::string::npos) end = codings.size();
        std::string coding = codings.substr(start, end - start);
        while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t'))
            coding.erase(0, 1);
        while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t'))
            coding.pop_back();
        start = end + 1;
        if (coding.empty()) continue;
        // Nothing may follow "chunked": "identity, chunked" is accepted, "chunked, identity" is
        // not.
        if (chunked) return false;
        any = true;
        if (strcasecmp(coding.c_str(), "chunked") == 0)
            chunked = true;
        else if (strcasecmp(coding.c_str(), "identity") != 0)
            return false;
    }
    return any;
}

bool onMainThread() {
    if (UController* controller = UController::getController()) return controller->isMainThread();
    // Without an application object the process's first thread counts as the main one.
    return ::syscall(SYS_gettid) == ::getpid();
}

// Overwrites the characters before emptying the text, since emptying alone need not remove them
// from memory. Used on whatever held a password, encoded or not.
void wipe(FString& text) {
    if (!text.isEmpty()) text.fill('\x7f', text.length());
    text.assign("");
}

} // namespace

// The proxy and timeout settings as they stood when the open began. One object serves all rounds
// of that open, so a change to the defaults counts from the next open. Without the defaults group
// the initial values stay: no proxy and kDefaultTimeout.
struct FUrlHttpHandler::Settings {
    bool useProxy = false;
    FString proxyHost;
    uint16 proxyPort = 0;
    FString proxyUser;
    FString proxyPassword;
    FString caFile;
    int32 timeout = kDefaultTimeout;

    Settings() {
        FDefaultPool* pool = FDefaultPool::getGlobal();
        FDefaults* group = pool ? pool->getDefaults(kDefaultsGroup, 0, false) : nullptr;
        if (!group) return;
        useProxy = group->getInt("Use Proxy") != 0;
        proxyHost.assign(group->getString("Proxy Host"));
        // Keeps the low 16 bits: 8080 stays 8080, while 65616 becomes 80.
        proxyPort = uint16(group->getInt("Proxy Port") & 0xFFFF);
        proxyUser.assign(group->getString("Proxy User"));
        proxyPassword.assign(group->getString("Proxy Passwd"));
        caFile.assign(group->getString("CA File"));
        int32 value = 0;
        // A missing, zero or negative entry leaves the default in place, so the deadline always
        // lies ahead when an open starts.
        if (group->getInt("Timeout", value) && value > 0) timeout = value;
        // "Use Proxy Authentication" is read by the design and changes nothing.
        (void)group->getInt("Use Proxy Authentication");
    }
    ~Settings() { wipe(proxyPassword); }
};

bool FUrlHttpHandler::registerProtocol() {
    if (httpRegistered.exchange(true)) return true;
    return FUrl::registerProtocol("http", 80, create);
}

FUrlHandler* FUrlHttpHandler::create(FUrl* url) {
    return url ? new FUrlHttpHandler(url) : nullptr;
}

bool FUrlHttpsHandler::registerProtocol() {
    if (httpsRegistered.exchange(true)) return true;
    return FUrl::registerProtocol("https", 443, create);
}

FUrlHandler* FUrlHttpsHandler::create(FUrl* url) {
    return url ? new FUrlHttpsHandler(url) : nullptr;
}

// Passes the host of the URL even when a proxy is in use, because the TLS session runs through the
// tunnel to the server itself.
bool FUrlHttpsHandler::secureConnection(FUrlStream* connection, const char* caFile) {
    return url && connection->startTls(url->getHost().str(), caFile);
}

// The copy shares the stream through the base class and takes over the credentials, but starts
// with its own lock and condition, no deadline, and the abort and waiting flags cleared.
FUrlHttpHandler::FUrlHttpHandler(const FUrlHttpHandler& other)
    : FUrlHandler(other), contentLength(other.contentLength), headerText(other.headerText),
      proxyAuthentication(other.proxyAuthentication), serverAuthentication(other.serverAuthentication),
      user(other.user), password(other.password), accepted(other.accepted.load()) {}

FUrlHttpHandler::~FUrlHttpHandler() {
    // A login message still queued names this object as its receiver, so it has to go before the
    // object does.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    forgetCredentials();
}

void FUrlHttpHandler::forgetCredentials() {
    wipe(user);
    wipe(password);
}

void FUrlHttpHandler::replaceStream(FStream* replacement) {
    // abort tests and uses the pointer under the same lock; without it the stream could be
    // released between those two steps.
    std::lock_guard<std::mutex> hold(streamLock);
    setStream(replacement);
}

void FUrlHttpHandler::dropStream() {
    if (!stream) return;
    static_cast<NStream*>(stream)->close();
    replaceStream(nullptr);
}

bool FUrlHttpHandler::close() {
    if (!stream) return false;
    // The result is taken before replaceStream, which gives up this handler's reference to the
    // stream.
    const bool closed = static_cast<NStream*>(stream)->close();
    replaceStream(nullptr);
    return closed;
}

void FUrlHttpHandler::abort() {
    // The flag goes up before the shutdown, so an open whose read is cut short, or that is between
    // two rounds, finds it set at its next test.
    aborted.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> hold(streamLock);
        if (stream) static_cast<NStream*>(stream)->shutdown();
    }
    if (waitingForLogin.load(std::memory_order_acquire)) condition.signal();
}

bool FUrlHttpHandler::open() {
    // A stream already held counts as open and no request is sent; close has to come first to
    // fetch the document again.
    if (stream) return true;
    if (!url) return false;
    aborted.store(false, std::memory_order_release);
    const Settings settings;
    // One deadline covers all rounds. With the default of 60000, three redirects of 15 seconds
    // each leave 15 seconds for the last exchange.
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timeout);
    // Both counters live outside the loop, so the limits hold for the whole open and not for a
    // single exchange.
    int32 redirects = 0;
    int32 challenges = 0;
    for (;;) {
        if (aborted.load(std::memory_order_acquire)) {
            dropStream();
            return false;
        }
        switch (exchange(settings, redirects, challenges)) {
        case Step::kDone:
            return true;
        case Step::kFailed:
            // Some failures leave the stream in place. Dropping it here keeps the next open from
            // taking it for a finished one.
            dropStream();
            return false;
        case Step::kAgain:
            break;
        }
    }
}

// Asks the proxy, still in plain text, to pass bytes on to the host and port of the URL, as in
// "CONNECT host:443 HTTP/1.0". True means the connection now leads to the server. On false,
// proxyChallenge tells whether another try with the proxy credentials makes sense.
bool FUrlHttpHandler::openTunnel(FUrlStream* connection, const Settings& settings, bool& proxyChallenge) {
    FString authority(url->getHost());
    authority.append(":");
    authority.append(FString().format("%u", unsigned(url->getPort())));
    FString request("CONNECT ");
    request.append(authority);
    request.append(" HTTP/1.0\r\nHost: ");
    request.append(authority);
    request.append("\r\n");
    if (proxyAuthentication) {
        FString credentials(settings.proxyUser);
        credentials.append(":");
        credentials.append(settings.proxyPassword);
        // The encoding replaces the text in place, so credentials holds the Base64 form
        // afterwards.
        if (FBase64::encode(credentials)) {
            request.append("Proxy-Authorization: Basic ");
            request.append(credentials);
            request.append("\r\n");
        }
        wipe(credentials);
    }
    request.append(kUserAgentLine);
    request.append("\r\n");
    const int64 length = request.length();
    const bool sent = connection->writeBytes(request.str(), length) == length;
    wipe(request);
    if (!sent) return false;
    Response response;
    // The proxy's answer is collected apart, so getHeaderText shows only what came in reply to the
    // GET.
    FString tunnelHeaders;
    readFinalResponse(connection, response, tunnelHeaders);
    proxyChallenge = response.status == 407 && response.proxyBasic;
    return !response.failed && response.complete && response.status == 200;
}

// Runs one round: connect, tunnel, TLS, request, response. kDone leaves the stream at the body.
// kAgain comes back with the stream dropped and the URL or an authentication flag changed, so that
// the next round differs. kFailed may leave the stream for open to drop.
FUrlHttpHandler::Step FUrlHttpHandler::exchange(const Settings& settings, int32& redirects, int32& challenges) {
    headerText.assign("");
    contentLength = 0;
    // Checked in every round, since a redirect may have put another host into the URL.
    if (!isSafeHost(url->getHost())) return Step::kFailed;
    const int32 left = millisecondsUntil(deadline);
    if (left <= 0) return Step::kFailed;
    FUrlStream* connection = new FUrlStream(url);
    // The handler owns the connection from here on, and the local pointer is good only until
    // dropStream. Storing it before connect lets abort reach it while the connection is being
    // made.
    replaceStream(connection);
    connection->setTimeout(settings.timeout);
    // However slowly the server answers, the open ends in time.
    connection->setDeadline(left);
    const bool viaProxy = settings.useProxy;
    const bool connected = viaProxy ? connection->connect(settings.proxyHost.str(), settings.proxyPort, kTcp)
                                    : connection->connect(url->getHost().str(), url->getPort(), kTcp);
    if (!connected) return Step::kFailed;
    if (viaProxy && tunnelsThroughProxy()) {
        bool proxyChallenge = false;
        if (!openTunnel(connection, settings, proxyChallenge)) {
            // Proxy and server challenges share one counter: with a limit of 10 the eleventh fails
            // the open, whichever side sent it.
            if (!proxyChallenge || ++challenges > kMaxChallenges) return Step::kFailed;
            proxyAuthentication = true;
            dropStream();
            return Step::kAgain;
        }
    }
    // This has to follow the tunnel, whose CONNECT is plain text for the proxy, and precede the
    // GET, so that for "https" the request and its credentials travel encrypted.
    if (!secureConnection(connection, settings.caFile.isEmpty() ? nullptr : settings.caFile.str()))
        return Step::kFailed;

    FString proxyCredentials;
    FString serverCredentials;
    // Only a proxy without a tunnel reads the GET itself and needs the full URL and its own
    // credentials there. Through a tunnel they went with CONNECT, and sending them again would
    // show them to the server.
    const bool absoluteTarget = viaProxy && !tunnelsThroughProxy();
    if (proxyAuthentication && absoluteTarget) {
        proxyCredentials.assign(settings.proxyUser);
        proxyCredentials.append(":");
        proxyCredentials.append(settings.proxyPassword);
    }
    // The colon makes the text non-empty even for an empty user and password, so the isEmpty test
    // below tells whether authentication is on, not whether something was entered.
    if (serverAuthentication) {
        serverCredentials.assign(user);
        serverCredentials.append(":");
        serverCredentials.append(password);
    }
    FString request;
    buildRequest(*url, absoluteTarget, proxyCredentials.isEmpty() ? nullptr : proxyCredentials.str(),
                 serverCredentials.isEmpty() ? nullptr : serverCredentials.str(), request);
    wipe(proxyCredentials);
    wipe(serverCredentials);
    const int64 length = request.length();
    const bool sent = connection->writeBytes(request.str(), length) == length;
    wipe(request);
    if (!sent) return Step::kFailed;

    Response response;
    readFinalResponse(connection, response, headerText);
    // A response cut before the end of its headers is no answer.
    if (response.failed || !response.complete) return Step::kFailed;
    const int32 status = response.status;
    if (isRedirect(status)) {
        // The body of the redirect is not read; the next round makes a connection of its own.
        dropStream();
        if (response.location.isEmpty()) return Step::kFailed;
        if (++redirects > kMaxRedirects) return Step::kFailed;
        FString location(response.location);
        // Copies of the old values are needed because the setters below change the URL in place,
        // and the comparison comes after them.
        const FString oldProtocol(url->getProtocol());
        const FString oldHost(url->getHost());
        const uint16 oldPort = url->getPort();
        if (location[0] == '/') {
            // The leading slash is left out because buildRequest writes one itself: "/a/b" is
            // stored as "a/b" and requested as "/a/b".
            url->setFile(location.str() + 1, false);
        } else if (location.find("://") >= 0) {
            FUrl target(location.str());
            url->setProtocol(target.getProtocol().str());
            url->setHost(target.getHost().str());
            url->setPort(target.getPort());
            url->setFile(target.getFile().str(), false);
        } else {
            // A location relative to the current document, such as "next.html", is not resolved
            // and ends the open.
            return Step::kFailed;
        }
        // Refuses a change from "https" to "http" and also the reverse, since this object would go
        // on with its own kind of connection.
        if (url->getProtocol().compare(ownProtocol(), 2) != 0) return Step::kFailed;
        // Credentials given for one server never go to another.
        if (url->getHost().compare(oldHost, 2) != 0 || url->getPort() != oldPort ||
            url->getProtocol().compare(oldProtocol, 2) != 0) {
            // The proxy flag stays as it is, because the next round goes through the same proxy.
            serverAuthentication = false;
            forgetCredentials();
        }
        return Step::kAgain;
    }
    // A 407 that offers no Basic scheme falls through to the status test further down and fails
    // the open; the same goes for a 401.
    if (status == 407 && response.proxyBasic) {
        dropStream();
        if (++challenges > kMaxChallenges) return Step::kFailed;
        proxyAuthentication = true;
        return Step::kAgain;
    }
    // A 401 that answers credentials already sent arrives here too, so the user is asked again
    // until the challenge limit is reached.
    if (status == 401 && response.serverBasic) {
        dropStream();
        if (++challenges > kMaxChallenges) return Step::kFailed;
        serverAuthentication = true;
        const bool confirmed = askForLogin();
        // The user's time in the dialog is not the server's.
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timeout);
        return confirmed ? Step::kAgain : Step::kFailed;
    }
    // Only a final success is the document; other answers carry a text about it.
    if (status < 200 || status > 299) return Step::kFailed;
    // Chunked framing wins when the response also gives a length; contentLength then stays 0,
    // meaning unknown.
    if (response.chunked) {
        connection->frameBody(FUrlStream::Body::kChunked);
    } else if (response.hasLength) {
        contentLength = response.contentLength;
        connection->frameBody(FUrlStream::Body::kLength, contentLength);
    } else {
        // With neither framing given, the end of the connection marks the end of the body.
        connection->frameBody(FUrlStream::Body::kToEnd);
    }
    // The deadline stays: the body too must come before it, however the server paces it.
    return Step::kDone;
}

int32 FUrlHttpHandler::readHeaderLine(NStream& connection, FTypes::String& line) {
    line.assign("");
    std::string text;
    for (;;) {
        char c = 0;
        // Taking single bytes stops the reading right at the line feed, so body bytes after the
        // last header line stay in the stream.
        if (connection.readBytes(&c, 1) != 1) return -1;
        if (c == '\n') break;
        // A zero byte would end the line's text early, and hide what follows it.
        if (c == 0 || text.size() > size_t(NStream::kMaxLineLength)) return -2;
        text.push_back(c);
    }
    // A line of just CR and LF thus gives length 0, which readResponse takes as the end of the
    // headers.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line.assign(text.c_str(), int32(text.size()));
    return int32(text.size());
}

void FUrlHttpHandler::readResponse(const std::function<int32(FTypes::String&)>& readLine, Response& response,
                                   FTypes::String& headerText) {
    FString line;
    const int32 first = readLine(line);
    // An empty first line fails just like a closed connection or a malformed line: no status means
    // no response.
    if (first <= 0) {
        response.failed = true;
        return;
    }
    const int32 space = line.findChar(' ');
    int64 status = 0;
    if (!startsWithNoCase(line.str(), "HTTP/") || space < 0) {
        response.failed = true;
        return;
    }
    // Three digits, nothing else before the reason text.
    const char* digits = line.str() + space + 1;
    int32 count = 0;
    for (; count < 3 && digits[count] >= '0' && digits[count] <= '9'; count++)
        status = status * 10 + (digits[count] - '0');
    // The 'x' stands for a missing digit, so digits[3] is read only when three digits come before
    // it. "HTTP/1.1 20" gives a count of 2 and fails, "HTTP/1.1 200" ends in zero and passes.
    const char after = count == 3 ? digits[3] : 'x';
    if (count != 3 || (after != 0 && after != ' ') || status < 100 || status > 599) {
        response.failed = true;
        return;
    }
    response.status = int32(status);
    headerText.append(line);
    headerText.append("\n");
    for (int32 lines = 0;; lines++) {
        const int32 n = readLine(line);
        if (n == -2) {
            response.failed = true;
            return;
        }
        // The connection ended inside the headers. failed stays false but so does complete, which
        // is why callers test both.
        if (n < 0) return;
        if (n == 0) {
            response.complete = true;
            return;
        }
        // Tested before the line is added, so the limits bound what is stored. The status line
        // counts toward the bytes but not toward the lines.
        if (lines >= kMaxHeaderLines || headerText.length() + n > kMaxHeaderBytes) {
            response.failed = true;
            return;
        }
        headerText.append(line);
        headerText.append("\n");
        if (const char* value = headerValue(line, "Content-Length:")) {
            int64 length = 0;
            if (!parseCount(value, length) || length > FUrlStream::kMaxBodyLength ||
                (response.hasLength && length != response.contentLength)) {
                response.failed = true;
                return;
            }
            response.contentLength = length;
            response.hasLength = true;
        } else if (const char* codings = headerValue(line, "Transfer-Encoding:")) {
            if (!parseCodings(codings, response.chunked)) {
                response.failed = true;
                return;
            }
        } else if (const char* location = headerValue(line, "Location:")) {
            FString text(location);
            text.trim();
            response.location.assign(text);
        } else if (const char* proxy = headerValue(line, "Proxy-Authenticate:")) {
            // The flag is only ever raised, so one Basic line is enough among several that offer
            // other schemes.
            if (startsWithNoCase(skipBlanks(proxy), "Basic")) response.proxyBasic = true;
        } else if (const char* server = headerValue(line, "WWW-Authenticate:")) {
            if (startsWithNoCase(skipBlanks(server), "Basic")) response.serverBasic = true;
        }
    }
}

void FUrlHttpHandler::buildRequest(const FUrl& target, bool viaProxy, const char* proxyCredentials,
                                   const char* serverCredentials, FTypes::String& out) {
    FString file(target.getFile());
    // Escaping changes a copy, so the URL keeps its own text and a repeated round does not escape
    // it twice.
    FUrl::escape(file);
    out.assign("GET ");
    if (viaProxy) {
        out.append(target.getProtocol());
        out.append("://");
        out.append(target.getHost());
        if (target.getPort() != 0) out.append(FString().format(":%u", unsigned(target.getPort())));
    }
    out.append("/");
    out.append(file);
    out.append(" HTTP/1.0\r\nHost: ");
    out.append(target.getHost());
    out.append("\r\n");
    const auto addCredentials = [&out](const char* header, const char* credentials) {
        if (!credentials) return;
        FString encoded(credentials);
        if (FBase64::encode(encoded)) {
            out.append(header);
            out.append(encoded);
            out.append("\r\n");
        }
        wipe(encoded);
    };
    addCredentials("Proxy-Authorization: Basic ", proxyCredentials);
    addCredentials("Authorization: Basic ", serverCredentials);
    out.append(kUserAgentLine);
    out.append("\r\n");
}

bool FUrlHttpHandler::askForLogin() {
    // Clears the answer of an earlier dialog, which would otherwise count as consent if this one
    // never appears.
    accepted.store(false, std::memory_order_release);
    if (onMainThread()) {
        // Nobody else would show the dialog: ask here.
        showLoginDialog();
        return accepted.load(std::memory_order_acquire);
    }
    if (!FMessenger::instance) return false;
    // The reset has to come before the post: a quick answer could signal first, and resetting
    // afterwards would lose it and leave this thread waiting.
    condition.reset();
    waitingForLogin.store(true, std::memory_order_release);
    FMessenger::instance->post(this, new FMessage(kAuthenticateMessage));
    if (!aborted.load(std::memory_order_acquire)) condition.wait();
    waitingForLogin.store(false, std::memory_order_release);
    if (aborted.load(std::memory_order_acquire)) {
        // The request may still be queued after an abort; cancelling it keeps a dialog from
        // appearing for an open that has ended.
        FMessenger::instance->cancelMessages(this, nullptr);
        return false;
    }
    return accepted.load(std::memory_order_acquire);
}

// The dialog fills local texts, so a cancelled one leaves the stored user and password untouched.
void FUrlHttpHandler::showLoginDialog() {
    FString enteredUser;
    FString enteredPassword;
    const bool ok = UCommonDialog::askLogin(UTranslator::translate("Authentication needed"), "", nullptr, nullptr,
                                            enteredUser, enteredPassword);
    if (ok) {
        user.assign(enteredUser);
        password.assign(enteredPassword);
    }
    wipe(enteredPassword);
    // Stored last and with release order: a waiting thread that reads true with acquire also sees
    // the new user and password.
    accepted.store(ok, std::memory_order_release);
}

int32 FUrlHttpHandler::notify(FMessage* message) {
    if (!message || !message->hasName(kAuthenticateMessage)) return false;
    showLoginDialog();
    // Signalled whether or not the user confirmed, and only after the answer is stored, because
    // the waiting thread reads it as soon as it wakes.
    condition.signal();
    return true;
}
