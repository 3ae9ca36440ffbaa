#pragma once

#include "framework/files/FStream.h"
#include "framework/object/FString.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class NSocket;
namespace plat {
class TlsSession;
}

// A byte stream over a connected IPv4 socket: typed values (most significant byte first),
// archives and lines travel over a TCP connection. Used by one thread; shutdown may come from
// another to break a blocked read. Until the start-up entry "NStream" has switched networking
// on, every operation fails without touching a socket.
class NStream : public FStream {
    CM_DECLARE_CLASS(NStream, FStream)
    CM_DECLARE_CLASS_RECORD()
public:
    // The longest line readLine takes; a longer one fails the read.
    static constexpr int32 kMaxLineLength = 64 * 1024;

    NStream();
    // Takes over an accepted socket and learns its peer.
    explicit NStream(NSocket* accepted);
    // Shares the socket of the other stream (not its TLS session) and its tee.
    NStream(const NStream& other);
    NStream& operator=(const NStream&) = delete;
    ~NStream() override;

    CmObject* clone() const override { return new NStream(*this); }

    FSTREAM_USING_BASE_NAMES(FStream)
    using FStream::readLine;

    // Replaces the socket by a new one connected to host (a dotted address, else a name looked
    // up) and port; the protocol number goes to the socket. False on any failure.
    virtual bool connect(const char* host, uint16 port, int32 protocol);
    // Closes the socket; true.
    virtual bool close();
    // Receives until count bytes came, the connection ends or fails, or the deadline passes:
    // the total, what arrived until then.
    virtual int64 readBytes(void* buffer, int64 count);
    // The last readBytes stopped short on a failure, a time-out, shutdown or the deadline, not at
    // the orderly end of the connection.
    bool lastReadFailed() const { return readFailed; }
    // Sends until all went or a send failed; the number sent.
    virtual int64 writeBytes(const void* data, int64 count);
    virtual int64 seekBytes(int64 position, int32 mode) { return 0; }
    // The bytes read since creation or the last rewind.
    virtual int64 tellBytes() { return int64(bytesRead); }
    // One line without its LF (and a CR before it), ended also by a zero byte, the end of the
    // connection or shutdown. The length; -1 after shutdown, when the connection failed or ended
    // before any byte, or when the line is longer than kMaxLineLength.
    virtual int32 readLine(FTypes::String& line);
    // The last readLine failed on a line over kMaxLineLength.
    bool wasLineTooLong() const { return lineTooLong; }
    // Once: marks the stream shut down and closes its socket. Any thread.
    virtual void shutdown();

    int64 read(void* buffer, int64 count) override { return readBytes(buffer, count); }
    int64 write(const void* data, int64 count) override { return writeBytes(data, count); }
    int64 seek(int64 position, int32 mode) override { return seekBytes(position, mode); }
    int64 tell() override { return tellBytes(); }
    void rewind() override { bytesRead = 0; }
    void flush() override {}
    bool isValid() override;

    // Runs TLS over the connected socket: the server's certificate must chain to the system's
    // trust store (or the CA file, when given) and name host. False, with the socket closed, when
    // the handshake or the check fails.
    bool startTls(const char* host, const char* caFile);
    bool isTls() const { return tls != nullptr; }

    // Receives and sends (and connects) that take longer than this fail; 0: no limit.
    void setTimeout(int32 milliseconds);
    int32 getTimeout() const { return timeout; }
    // Bounds every later connect, receive and send together: from this many milliseconds on
    // each of them fails, however the peer paces its bytes. 0 removes the bound.
    void setDeadline(int32 milliseconds);
    bool hasDeadline() const { return deadlineSet; }

    // A reference is added; the old tee is released.
    void setTee(FStream* stream);
    void removeTee();

    void updateLocalAddress();
    void updateRemoteAddress();

    bool isConnected() const { return connected; }
    bool isShutDown() const { return shutDown.load(std::memory_order_acquire); }
    const FString& getRemoteAddress() const { return remoteAddress; }
    uint16 getRemotePort() const { return remotePort; }
    const FString& getLocalAddress() const { return localAddress; }
    uint16 getLocalPort() const { return localPort; }
    NSocket* getSocket() const { return socket; }

    // The start-up entry "NStream": networking is on for the process from then on.
    static bool startNetworking();
    static bool isNetworkingOn();

protected:
    // The socket type connect makes.
    virtual int32 socketType() const;
    // The time limit for the next transfer: the time-out, shortened to what is left before the
    // deadline; -1 once the deadline has passed. Applied to the socket when it changed.
    int32 nextLimit();
    // Until the deadline; -1 once it has passed.
    int32 remainingMilliseconds() const;
    // Replaces the socket (taking over the reference); the old one is closed and released.
    void setSocket(NSocket* replacement);

    NSocket* socket = nullptr;
    std::atomic<bool> shutDown{false};
    bool connected = false;
    FString remoteAddress;
    uint16 remotePort = 0;
    FString localAddress;
    uint16 localPort = 0;
    uint64 bytesRead = 0;
    FStream* tee = nullptr;
    int32 timeout = 0;
    std::chrono::steady_clock::time_point deadline{};
    bool deadlineSet = false;
    // The limit last given to the socket.
    int32 appliedLimit = 0;
    bool lineTooLong = false;
    bool readFailed = false;
    std::unique_ptr<plat::TlsSession> tls;
    // Guards the socket pointer between its owner and a shutdown from another thread.
    std::mutex socketLock;
};

// A stream over a connected UDP socket: the peer of connect is the default destination.
class NUDPStream : public NStream {
    CM_DECLARE_CLASS(NUDPStream, NStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(NUDPStream)
public:
    NUDPStream() = default;
    NUDPStream(const NUDPStream& other) = default;

protected:
    int32 socketType() const override;
};

// Datagrams to the limited broadcast address at a port (sender), or from any local address at
// it (receiver). The mode is fixed at construction.
class NBroadcastStream : public NStream {
    CM_DECLARE_CLASS(NBroadcastStream, NStream)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kSender = 0, kReceiver = 1 };
    // The largest datagram a receiver takes in.
    static constexpr int32 kMaxDatagram = 65507;

    explicit NBroadcastStream(int32 mode = kSender) : mode(mode) {}
    NBroadcastStream(const NBroadcastStream& other) = default;
    CmObject* clone() const override { return new NBroadcastStream(*this); }

    using NStream::readLine;

    // Records the port and makes the socket: a sender may broadcast, a receiver is bound to the
    // port on every local address. False on failure.
    bool open(uint16 atPort);
    // Sender: one datagram to the broadcast address; a receiver answers 0.
    int64 writeBytes(const void* data, int64 count) override;
    // Receiver: waits for one datagram (at most count bytes kept) and notes its sender; 0 when
    // the stream was closed meanwhile or on failure. A sender answers 0.
    int64 readBytes(void* buffer, int64 count) override;
    int32 readLine(FTypes::String& line) override { return 0; }
    bool close() override { return true; }
    // The broadcast target; other addresses let tests stay on one host.
    void setTarget(uint32 address) { target = address; }

    uint16 getPort() const { return port; }
    int32 getMode() const { return mode; }

private:
    uint16 port = 0;
    int32 mode;
    uint32 target = 0xFFFFFFFFu;
};
