#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace plat {

// TLS over a connected socket descriptor, which stays the caller's. Transfers never raise
// SIGPIPE and honour the descriptor's time-outs. One thread at a time.
class TlsSession {
public:
    // Client side: SNI and certificate check against host, through the system's trust store and
    // the CA file when given. Null, with error set, when the handshake or the check fails.
    static std::unique_ptr<TlsSession> connect(int fd, const std::string& host, const std::string& caFile,
                                               std::string& error);
    // Server side with a PEM certificate chain and key (tests serve HTTPS with it).
    static std::unique_ptr<TlsSession> accept(int fd, const std::string& certificateFile, const std::string& keyFile,
                                              std::string& error);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Bytes, 0 at the end of the connection, below 0 on failure.
    long read(void* buffer, std::size_t count);
    long write(const void* data, std::size_t count);
    // Sends the close notification once.
    void close();

private:
    struct Parts;
    explicit TlsSession(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts;
};

} // namespace plat
