/*
 * Runs TLS over a caller's socket through an OpenSSL library bound at run time into a table of
 * function pointers. Both factories check that the table loaded, build a context and an SSL in
 * makeSsl, do the handshake and hand the owning Parts to a session. Encrypted bytes then pass
 * through a custom BIO that calls the program's own socket functions. Failures while a session is
 * being made become text in the error argument, while later ones are only negative results.
 * OpenSSL's error queue is shared by the whole thread, so the failure paths empty it before
 * returning.
 */
#include "platform/PlatTls.h"

#include "platform/PlatSocket.h"
#include "platform/PlatSystemLibrary.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <climits>
#include <cstdint>

namespace plat {
namespace {

// The TLS library is opened at the first session, not with the program: most runs (a plug-in
// loaded by a host) never make one, and loading and relocating it would cost every start.
// clang-format off
#define PLAT_TLS_CALLS(X) \
    X(BIO_clear_flags) X(BIO_ctrl) X(BIO_get_data) X(BIO_get_new_index) X(BIO_meth_new) X(BIO_meth_set_ctrl) \
    X(BIO_meth_set_puts) X(BIO_meth_set_read) X(BIO_meth_set_write) X(BIO_new) X(BIO_set_data) X(BIO_set_init) \
    X(ERR_clear_error) X(ERR_error_string_n) X(ERR_get_error) X(SSL_CTX_ctrl) X(SSL_CTX_free) \
    X(SSL_CTX_load_verify_locations) X(SSL_CTX_new) X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_set_verify) \
    X(SSL_CTX_use_PrivateKey_file) X(SSL_CTX_use_certificate_chain_file) X(SSL_accept) X(SSL_connect) X(SSL_ctrl) \
    X(SSL_free) X(SSL_get0_param) X(SSL_get_error) X(SSL_get_verify_result) X(SSL_new) X(SSL_read) X(SSL_set1_host) \
    X(SSL_set_bio) X(SSL_shutdown) X(SSL_write) X(TLS_client_method) X(TLS_server_method) \
    X(X509_VERIFY_PARAM_set1_ip_asc) X(X509_verify_cert_error_string)
// clang-format on

struct TlsCalls {
// Each slot takes its pointer type from the OpenSSL header, so calls through the table are
// type-checked. Taking the address inside decltype doesn't reference the symbol, so it creates no
// link dependency.
#define PLAT_TLS_SLOT(name) decltype(&::name) name = nullptr;
    PLAT_TLS_CALLS(PLAT_TLS_SLOT)
#undef PLAT_TLS_SLOT
};

constexpr const char* kTlsLibrary = "libssl.so.3";

// The calls, all bound, or null when the library or one of them is missing. The library stays
// loaded for the process: sessions and the socket method point into it.
const TlsCalls* tlsCalls() {
    // Runs once, even with several threads arriving together, and a failed load is remembered too:
    // later calls get null without another attempt.
    static const TlsCalls* const loaded = []() -> const TlsCalls* {
        static TlsCalls calls;
        void* library = nullptr;
        const bool ok = loadSystemLibrary(kTlsLibrary, library, [&](auto& bind) {
#define PLAT_TLS_BIND(name) bind(calls.name, #name);
            PLAT_TLS_CALLS(PLAT_TLS_BIND)
#undef PLAT_TLS_BIND
        });
        return ok ? &calls : nullptr;
    }();
    return loaded;
}

// Both factories call this before anything else, because tls() dereferences the table without a
// check.
bool haveTls(std::string& error) {
    if (tlsCalls()) return true;
    error.assign("cannot load the TLS library ").append(kTlsLibrary);
    return false;
}

// Only reached once a session is being made, so the calls are there.
const TlsCalls& tls() {
    return *tlsCalls();
}

// A socket BIO whose sends carry MSG_NOSIGNAL: the stock one writes with write(), which raises
// SIGPIPE on a connection the peer has closed.
int bioWrite(BIO* bio, const char* data, int count) {
    // Clears retry marks left by an earlier transfer. None are set afterwards, so SSL takes a
    // negative result as a failure and not as a request to try again.
    tls().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    const long sent = socketSend(int(tls().BIO_ctrl(bio, BIO_C_GET_FD, 0, nullptr)), data, std::size_t(count));
    return sent < 0 ? -1 : int(sent);
}

int bioRead(BIO* bio, char* buffer, int count) {
    tls().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    const long got = socketReceive(int(tls().BIO_ctrl(bio, BIO_C_GET_FD, 0, nullptr)), buffer, std::size_t(count));
    return got < 0 ? -1 : int(got);
}

int bioPuts(BIO* bio, const char* text) {
    return bioWrite(bio, text, int(std::char_traits<char>::length(text)));
}

long bioControl(BIO* bio, int command, long number, void* pointer) {
    switch (command) {
    case BIO_C_SET_FD:
        // The descriptor itself is stored in the BIO's data pointer, so there is nothing to
        // allocate or free. The close flag in number is ignored and no destroy callback exists,
        // which leaves the socket open when the BIO is freed.
        tls().BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(*static_cast<int*>(pointer))));
        // OpenSSL refuses to read or write through a BIO that isn't marked as initialised.
        tls().BIO_set_init(bio, 1);
        return 1;
    case BIO_C_GET_FD:
        if (pointer) *static_cast<int*>(pointer) = int(reinterpret_cast<intptr_t>(tls().BIO_get_data(bio)));
        return long(reinterpret_cast<intptr_t>(tls().BIO_get_data(bio)));
    // Nothing is buffered here, but the answer must be 1: the handshake flushes its messages and
    // treats 0 as a failure.
    case BIO_CTRL_FLUSH:
        return 1;
    default:
        return 0;
    }
}

BIO_METHOD* socketMethod() {
    // One method serves all sessions and is never freed, since every live BIO points to it.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = tls().BIO_meth_new(tls().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                              "no-signal socket");
        tls().BIO_meth_set_write(made, bioWrite);
        tls().BIO_meth_set_read(made, bioRead);
        tls().BIO_meth_set_puts(made, bioPuts);
        tls().BIO_meth_set_ctrl(made, bioControl);
        return made;
    }();
    return method;
}

std::string lastError(const char* what) {
    std::string text(what);
    // Takes the oldest queued error, normally the root cause, and drops the rest so that a later
    // failure can't report them. With an empty queue the text is just what.
    const unsigned long code = tls().ERR_get_error();
    if (code) {
        char buffer[256];
        tls().ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    tls().ERR_clear_error();
    return text;
}

} // namespace

struct TlsSession::Parts {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    bool closed = false;
    // Copes with a half-built session, where either pointer may still be null. Freeing the SSL
    // also frees the BIO it was given.
    ~Parts() {
        if (ssl) tls().SSL_free(ssl);
        if (context) tls().SSL_CTX_free(context);
    }
};

TlsSession::TlsSession(std::unique_ptr<Parts> made) : parts(std::move(made)) {}

// Defined here because unique_ptr needs the complete Parts to delete it. It sends no close
// notification; only close() does.
TlsSession::~TlsSession() = default;

namespace {

// The session's SSL over the descriptor, with the context's settings made by prepare.
template <class Prepare>
SSL* makeSsl(SSL_CTX*& context, const SSL_METHOD* method, int fd, std::string& error, Prepare prepare) {
    // context refers to the field in Parts, so the context is released by that destructor on every
    // early return below. prepare must set error itself before it returns false.
    tls().ERR_clear_error();
    context = tls().SSL_CTX_new(method);
    if (!context) {
        error = lastError("no TLS context");
        return nullptr;
    }
    tls().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    if (!prepare(context)) return nullptr;
    SSL* ssl = tls().SSL_new(context);
    BIO* bio = ssl ? tls().BIO_new(socketMethod()) : nullptr;
    if (!bio) {
        // The SSL isn't in Parts yet, so it has to be freed here.
        if (ssl) tls().SSL_free(ssl);
        error = lastError("no TLS session");
        return nullptr;
    }
    int descriptor = fd;
    tls().BIO_ctrl(bio, BIO_C_SET_FD, 0, &descriptor);
    // Passing one BIO for both directions hands over its single reference, and the SSL owns it
    // from now on.
    tls().SSL_set_bio(ssl, bio, bio);
    return ssl;
}

} // namespace

std::unique_ptr<TlsSession> TlsSession::connect(int fd, const std::string& host, const std::string& caFile,
                                                std::string& error) {
    if (!haveTls(error)) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->ssl = makeSsl(parts->context, tls().TLS_client_method(), fd, error, [&](SSL_CTX* context) {
        tls().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        // A missing system store isn't fatal, as the CA file may supply the roots. Without a
        // matching root the handshake fails.
        if (tls().SSL_CTX_set_default_verify_paths(context) != 1) tls().ERR_clear_error();
        if (!caFile.empty() && tls().SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) != 1) {
            error = lastError("cannot read the CA file");
            return false;
        }
        return true;
    });
    if (!parts->ssl) return nullptr;
    // Without a name the chain could be verified but not whom it belongs to, so an empty host is
    // refused before any byte is sent.
    if (host.empty()) {
        error = "no host name to check the certificate against";
        return nullptr;
    }
    std::uint32_t address = 0;
    // SNI carries names only; an address is checked against the certificate's addresses.
    if (parseDottedAddress(host.c_str(), address)) {
        X509_VERIFY_PARAM* param = tls().SSL_get0_param(parts->ssl);
        if (tls().X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
            error = lastError("bad host address");
            return nullptr;
        }
    } else if (tls().SSL_ctrl(parts->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                              const_cast<char*>(host.c_str())) != 1 ||
               tls().SSL_set1_host(parts->ssl, host.c_str()) != 1) {
        error = lastError("bad host name");
        return nullptr;
    }
    // The name or address must be set by now, because the certificate is checked during the
    // handshake.
    if (tls().SSL_connect(parts->ssl) != 1) {
        error = lastError("TLS handshake failed");
        // Kept in the SSL and not in the error queue, so it survives lastError. It stays X509_V_OK
        // when the handshake failed for another reason, and then nothing is added.
        const long verified = tls().SSL_get_verify_result(parts->ssl);
        if (verified != X509_V_OK) error += std::string(" (") + tls().X509_verify_cert_error_string(verified) + ")";
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(parts)));
}

std::unique_ptr<TlsSession> TlsSession::accept(int fd, const std::string& certificateFile, const std::string& keyFile,
                                               std::string& error) {
    if (!haveTls(error)) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->ssl = makeSsl(parts->context, tls().TLS_server_method(), fd, error, [&](SSL_CTX* context) {
        // The certificate goes first: loading the key then also fails when the two don't belong
        // together.
        if (tls().SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1 ||
            tls().SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            error = lastError("cannot read the certificate or key");
            return false;
        }
        return true;
    });
    if (!parts->ssl) return nullptr;
    if (tls().SSL_accept(parts->ssl) != 1) {
        error = lastError("TLS handshake failed");
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(parts)));
}

long TlsSession::read(void* buffer, std::size_t count) {
    if (parts->closed || count == 0) return 0;
    // SSL_read takes an int, so larger requests are cut to INT_MAX. Callers must expect fewer
    // bytes than they asked for.
    const int n = tls().SSL_read(parts->ssl, buffer, count > INT_MAX ? INT_MAX : int(count));
    if (n > 0) return n;
    // SSL_get_error also looks at the error queue, so it must run before the queue is cleared.
    // Only the peer's close notification counts as the end; a connection dropped without one gives
    // -1, which keeps a cut transfer from passing as complete.
    const int reason = tls().SSL_get_error(parts->ssl, n);
    tls().ERR_clear_error();
    return reason == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

long TlsSession::write(const void* data, std::size_t count) {
    if (parts->closed || count == 0) return 0;
    // A count above INT_MAX is written only in part, so the caller has to continue from the
    // returned count. A closed session returns 0, not a failure.
    const int n = tls().SSL_write(parts->ssl, data, count > INT_MAX ? INT_MAX : int(count));
    if (n > 0) return n;
    tls().ERR_clear_error();
    return -1;
}

void TlsSession::close() {
    if (parts->closed) return;
    // Set before the shutdown, so even a failed attempt isn't repeated. The peer's own
    // notification isn't waited for.
    parts->closed = true;
    tls().SSL_shutdown(parts->ssl);
    tls().ERR_clear_error();
}

} // namespace plat
