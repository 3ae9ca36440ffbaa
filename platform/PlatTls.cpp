#include "platform/PlatTls.h"

#include "platform/PlatSocket.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <climits>
#include <cstdint>

namespace plat {
namespace {

// A socket BIO whose sends carry MSG_NOSIGNAL: the stock one writes with write(), which raises
// SIGPIPE on a connection the peer has closed.
int bioWrite(BIO* bio, const char* data, int count) {
    BIO_clear_retry_flags(bio);
    const long sent = socketSend(int(BIO_get_fd(bio, nullptr)), data, std::size_t(count));
    return sent < 0 ? -1 : int(sent);
}

int bioRead(BIO* bio, char* buffer, int count) {
    BIO_clear_retry_flags(bio);
    const long got = socketReceive(int(BIO_get_fd(bio, nullptr)), buffer, std::size_t(count));
    return got < 0 ? -1 : int(got);
}

int bioPuts(BIO* bio, const char* text) {
    return bioWrite(bio, text, int(std::char_traits<char>::length(text)));
}

long bioControl(BIO* bio, int command, long number, void* pointer) {
    switch (command) {
    case BIO_C_SET_FD:
        BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(*static_cast<int*>(pointer))));
        BIO_set_init(bio, 1);
        return 1;
    case BIO_C_GET_FD:
        if (pointer) *static_cast<int*>(pointer) = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
        return long(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    case BIO_CTRL_FLUSH:
        return 1;
    default:
        return 0;
    }
}

BIO_METHOD* socketMethod() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* made =
            BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "no-signal socket");
        BIO_meth_set_write(made, bioWrite);
        BIO_meth_set_read(made, bioRead);
        BIO_meth_set_puts(made, bioPuts);
        BIO_meth_set_ctrl(made, bioControl);
        return made;
    }();
    return method;
}

std::string lastError(const char* what) {
    std::string text(what);
    const unsigned long code = ERR_get_error();
    if (code) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    return text;
}

} // namespace

struct TlsSession::Parts {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    bool closed = false;
    ~Parts() {
        if (ssl) SSL_free(ssl);
        if (context) SSL_CTX_free(context);
    }
};

TlsSession::TlsSession(std::unique_ptr<Parts> made) : parts(std::move(made)) {}

TlsSession::~TlsSession() = default;

namespace {

// The session's SSL over the descriptor, with the context's settings made by prepare.
template <class Prepare>
SSL* makeSsl(SSL_CTX*& context, const SSL_METHOD* method, int fd, std::string& error, Prepare prepare) {
    ERR_clear_error();
    context = SSL_CTX_new(method);
    if (!context) {
        error = lastError("no TLS context");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (!prepare(context)) return nullptr;
    SSL* ssl = SSL_new(context);
    BIO* bio = ssl ? BIO_new(socketMethod()) : nullptr;
    if (!bio) {
        if (ssl) SSL_free(ssl);
        error = lastError("no TLS session");
        return nullptr;
    }
    int descriptor = fd;
    BIO_ctrl(bio, BIO_C_SET_FD, 0, &descriptor);
    SSL_set_bio(ssl, bio, bio);
    return ssl;
}

} // namespace

std::unique_ptr<TlsSession> TlsSession::connect(int fd, const std::string& host, const std::string& caFile,
                                                std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->ssl = makeSsl(parts->context, TLS_client_method(), fd, error, [&](SSL_CTX* context) {
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_set_default_verify_paths(context) != 1) ERR_clear_error();
        if (!caFile.empty() && SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) != 1) {
            error = lastError("cannot read the CA file");
            return false;
        }
        return true;
    });
    if (!parts->ssl) return nullptr;
    if (host.empty()) {
        error = "no host name to check the certificate against";
        return nullptr;
    }
    std::uint32_t address = 0;
    // SNI carries names only; an address is checked against the certificate's addresses.
    if (parseDottedAddress(host.c_str(), address)) {
        X509_VERIFY_PARAM* param = SSL_get0_param(parts->ssl);
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
            error = lastError("bad host address");
            return nullptr;
        }
    } else if (SSL_set_tlsext_host_name(parts->ssl, host.c_str()) != 1 ||
               SSL_set1_host(parts->ssl, host.c_str()) != 1) {
        error = lastError("bad host name");
        return nullptr;
    }
    if (SSL_connect(parts->ssl) != 1) {
        error = lastError("TLS handshake failed");
        const long verified = SSL_get_verify_result(parts->ssl);
        if (verified != X509_V_OK) error += std::string(" (") + X509_verify_cert_error_string(verified) + ")";
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(parts)));
}

std::unique_ptr<TlsSession> TlsSession::accept(int fd, const std::string& certificateFile, const std::string& keyFile,
                                               std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->ssl = makeSsl(parts->context, TLS_server_method(), fd, error, [&](SSL_CTX* context) {
        if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            error = lastError("cannot read the certificate or key");
            return false;
        }
        return true;
    });
    if (!parts->ssl) return nullptr;
    if (SSL_accept(parts->ssl) != 1) {
        error = lastError("TLS handshake failed");
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(parts)));
}

long TlsSession::read(void* buffer, std::size_t count) {
    if (parts->closed || count == 0) return 0;
    const int n = SSL_read(parts->ssl, buffer, count > INT_MAX ? INT_MAX : int(count));
    if (n > 0) return n;
    const int reason = SSL_get_error(parts->ssl, n);
    ERR_clear_error();
    return reason == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

long TlsSession::write(const void* data, std::size_t count) {
    if (parts->closed || count == 0) return 0;
    const int n = SSL_write(parts->ssl, data, count > INT_MAX ? INT_MAX : int(count));
    if (n > 0) return n;
    ERR_clear_error();
    return -1;
}

void TlsSession::close() {
    if (parts->closed) return;
    parts->closed = true;
    SSL_shutdown(parts->ssl);
    ERR_clear_error();
}

} // namespace plat
