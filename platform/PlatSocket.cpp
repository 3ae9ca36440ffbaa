/*
 * Wraps the system's IPv4 socket calls in plain functions on integer descriptors, keeping no state
 * of its own between calls. Addresses pass through in network byte order, while ports are
 * converted to and from host order on the way. Transfers, waits and accepts run through one retry
 * helper that repeats a call a signal interrupted, leaving errno from the last try for
 * socketWouldBlock to read. A connect with a time limit is built from a non-blocking connect, a
 * wait for writability and a look at the socket's pending error.
 */
#include "platform/PlatSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

// The header spells these numbers out so that its users need no system headers. Callers' values go
// to the system unconverted, so a platform with other numbers must fail to compile.
static_assert(kInetFamily == int(AF_INET) && kStreamSocket == int(SOCK_STREAM) && kDatagramSocket == int(SOCK_DGRAM));
static_assert(kTcpProtocol == int(IPPROTO_TCP) && kUdpProtocol == int(IPPROTO_UDP));

namespace {

// The address is stored as given because it is already in network byte order; only the port is
// swapped. Converting the address too would reverse its parts on a little-endian machine.
sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = address;
    result.sin_port = htons(port);
    return result;
}

// Repeats the call while it fails with EINTR. Nothing runs between the last try and the return, so
// errno still describes the result the caller gets. The call must be one that can be started again
// from scratch, which is why connect and close do not go through here.
template <class Call> auto retried(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// Maps the public option to the system's SOL_SOCKET name. A value outside the enumeration gives
// false and leaves name untouched, and both callers then skip the system call.
bool optionName(SocketOption option, int& name) {
    switch (option) {
    case SocketOption::kBroadcast:
        name = SO_BROADCAST;
        return true;
    case SocketOption::kReuseAddress:
        name = SO_REUSEADDR;
        return true;
    case SocketOption::kReceiveBufferSize:
        name = SO_RCVBUF;
        return true;
    case SocketOption::kSendBufferSize:
        name = SO_SNDBUF;
        return true;
    }
    return false;
}

} // namespace

// Close-on-exec is set as part of the creation, so a process started by another thread at that
// moment cannot inherit the descriptor.
int socketCreate(int family, int type, int protocol) {
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

bool socketSetNonBlocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    // The other status flags are read first and kept, since F_SETFL replaces the whole set.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

int socketWait(int fd, int kind, int milliseconds) {
    pollfd entry{};
    entry.fd = fd;
    entry.events = kind == kWaitRead ? POLLIN : kind == kWaitWrite ? POLLOUT : POLLPRI;
    // Here 0 means no limit and a negative number means no waiting, the reverse of poll's
    // convention: 0 becomes -1, -5 becomes 0, and 250 stays 250.
    const int limit = milliseconds == 0 ? -1 : milliseconds < 0 ? 0 : milliseconds;
    const int result = retried([&] { return ::poll(&entry, 1, limit); });
    if (result < 0) return -1;
    if (result == 0) return 0;
    // poll counts an invalid descriptor as a ready entry instead of failing, so it is turned into
    // -1 here. An error or a hang-up still gives 1, and the next transfer reports it.
    return (entry.revents & POLLNVAL) ? -1 : 1;
}

long socketSend(int fd, const void* data, std::size_t count) {
    // With MSG_NOSIGNAL a connection closed by the peer shows up as a failed send rather than a
    // signal that ends the process. A stream may take fewer bytes than count, so callers must go
    // by the result.
    return retried([&] { return long(::send(fd, data, count, MSG_NOSIGNAL)); });
}

long socketReceive(int fd, void* buffer, std::size_t count) {
    return retried([&] { return long(::recv(fd, buffer, count, 0)); });
}

long socketSendTo(int fd, const void* data, std::size_t count, std::uint32_t address, std::uint16_t port) {
    const sockaddr_in target = socketAddress(address, port);
    return retried([&] {
        return long(::sendto(fd, data, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof target));
    });
}

long socketReceiveFrom(int fd, void* buffer, std::size_t count, std::uint32_t& address, std::uint16_t& port) {
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const long result =
        retried([&] { return long(::recvfrom(fd, buffer, count, 0, reinterpret_cast<sockaddr*>(&source), &length)); });
    // Written on failure as well: source starts zeroed, so a failed receive gives address 0 and
    // port 0.
    address = source.sin_addr.s_addr;
    port = ntohs(source.sin_port);
    return result;
}

// A positive time limit switches a blocking descriptor to non-blocking for the attempt and puts
// the saved flags back afterwards, whether or not it connected. A descriptor that was already
// non-blocking is left as it is, yet the function still waits for the outcome.
bool socketConnect(int fd, std::uint32_t address, std::uint16_t port, int timeoutMilliseconds) {
    const sockaddr_in target = socketAddress(address, port);
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    const bool wasNonBlocking = flags & O_NONBLOCK;
    if (timeoutMilliseconds > 0 && !wasNonBlocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    bool connected = result == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        // A connect interrupted by a signal goes on in the background, as one in progress does.
        if (socketWait(fd, kWaitWrite, timeoutMilliseconds > 0 ? timeoutMilliseconds : 0) == 1) {
            // Writability only says that the attempt has ended. SO_ERROR tells how: 0 for a
            // connection, otherwise the reason it failed.
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (timeoutMilliseconds > 0 && !wasNonBlocking) ::fcntl(fd, F_SETFL, flags);
    return connected;
}

bool socketBind(int fd, std::uint32_t address, std::uint16_t port) {
    const sockaddr_in local = socketAddress(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool socketListen(int fd, int backlog) {
    return ::listen(fd, backlog) == 0;
}

int socketAccept(int fd, std::uint32_t* address, std::uint16_t* port) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // On Linux an accepted socket does not take over the listening one's descriptor flags, so
    // close-on-exec is asked for again. For the same reason it starts out blocking, even when the
    // listening one is not.
    const int result =
        retried([&] { return ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC); });
    if (result >= 0) {
        if (address) *address = peer.sin_addr.s_addr;
        if (port) *port = ntohs(peer.sin_port);
    }
    return result;
}

bool socketWouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool socketPeerAddress(int fd, std::uint32_t& address, std::uint16_t& port) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // The fields read below have this meaning only for an IPv4 address. On false the caller's
    // variables keep their values.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) return false;
    address = peer.sin_addr.s_addr;
    port = ntohs(peer.sin_port);
    return true;
}

bool socketLocalAddress(int fd, std::uint32_t& address, std::uint16_t& port) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return false;
    address = local.sin_addr.s_addr;
    port = ntohs(local.sin_port);
    return true;
}

bool socketShutdown(int fd) {
    return ::shutdown(fd, SHUT_RDWR) == 0;
}

int socketClose(int fd) {
    // Linux frees the descriptor even when close reports an interruption: never retried.
    return ::close(fd);
}

// The value is passed as an int, which all four options take; for the two switches, nonzero means
// on.
bool socketSetOption(int fd, SocketOption option, int value) {
    int name = 0;
    return optionName(option, name) && ::setsockopt(fd, SOL_SOCKET, name, &value, sizeof value) == 0;
}

// Linux doubles a buffer size when it is set, to leave room for its own bookkeeping, so a size
// read back can differ from the one asked for: 8192 set reads as 16384.
int socketGetOption(int fd, SocketOption option) {
    int name = 0, value = 0;
    socklen_t length = sizeof value;
    if (!optionName(option, name) || ::getsockopt(fd, SOL_SOCKET, name, &value, &length) != 0) return -1;
    return value;
}

bool socketSetTimeouts(int fd, int milliseconds) {
    timeval limit{};
    // 2500 becomes 2 seconds and 500000 microseconds; the microseconds have to stay below one
    // million. Zero or a negative number leaves both fields 0, which the system takes as no limit.
    if (milliseconds > 0) {
        limit.tv_sec = milliseconds / 1000;
        limit.tv_usec = (milliseconds % 1000) * 1000;
    }
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

bool parseDottedAddress(const char* text, std::uint32_t& address) {
    // inet_pton takes exactly four decimal parts; inet_addr would also take "1", "0x7f.1" and
    // other forms that are names to everyone else.
    in_addr parsed{};
    if (!text || ::inet_pton(AF_INET, text, &parsed) != 1) return false;
    address = parsed.s_addr;
    return true;
}

std::string dottedAddress(std::uint32_t address) {
    const std::uint32_t host = ntohl(address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (host >> 24) & 255, (host >> 16) & 255, (host >> 8) & 255,
                  host & 255);
    return text;
}

bool isLoopbackAddress(std::uint32_t address) {
    return (ntohl(address) >> 24) == 127;
}

} // namespace plat
