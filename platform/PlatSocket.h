#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// IPv4 sockets. Addresses are kept as the system stores them (network byte order), ports in host
// order. Every call retries when a signal interrupts it; none raises SIGPIPE.
constexpr int kInetFamily = 2;
constexpr int kStreamSocket = 1, kDatagramSocket = 2;
constexpr int kTcpProtocol = 6, kUdpProtocol = 17;
// Waits: readable, writable, an exceptional condition.
constexpr int kWaitRead = 0, kWaitWrite = 1, kWaitException = 2;
constexpr std::uint32_t kAnyAddress = 0;
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

// A new descriptor (close-on-exec), -1 when refused.
int socketCreate(int family, int type, int protocol);
bool socketSetNonBlocking(int fd, bool on);
// 1 ready, 0 the time ran out, -1 failure. milliseconds 0 waits without limit, below 0 not at all.
// A descriptor that was shut down counts as ready: the next transfer answers at once.
int socketWait(int fd, int kind, int milliseconds);
// The system's counts: bytes, 0 at the end of the connection, below 0 on failure (also when a
// time-out set with socketSetTimeouts ran out).
long socketSend(int fd, const void* data, std::size_t count);
long socketReceive(int fd, void* buffer, std::size_t count);
long socketSendTo(int fd, const void* data, std::size_t count, std::uint32_t address, std::uint16_t port);
long socketReceiveFrom(int fd, void* buffer, std::size_t count, std::uint32_t& address, std::uint16_t& port);
// Connects, waiting at most timeoutMilliseconds (0: the system's own limit); the descriptor's
// blocking mode is kept.
bool socketConnect(int fd, std::uint32_t address, std::uint16_t port, int timeoutMilliseconds);
bool socketBind(int fd, std::uint32_t address, std::uint16_t port);
bool socketListen(int fd, int backlog);
// The new descriptor, -1 on failure (socketWouldBlock tells a non-blocking socket's "nothing
// yet" apart). The peer's address and port when asked for.
int socketAccept(int fd, std::uint32_t* address, std::uint16_t* port);
bool socketWouldBlock();
bool socketPeerAddress(int fd, std::uint32_t& address, std::uint16_t& port);
bool socketLocalAddress(int fd, std::uint32_t& address, std::uint16_t& port);
// Ends both directions; transfers blocked in other threads return at once. The descriptor stays
// open.
bool socketShutdown(int fd);
int socketClose(int fd);

enum class SocketOption { kBroadcast, kReuseAddress, kReceiveBufferSize, kSendBufferSize };
bool socketSetOption(int fd, SocketOption option, int value);
// The option's value, -1 on failure.
int socketGetOption(int fd, SocketOption option);
// Receives and sends that block longer than this fail (0: no limit).
bool socketSetTimeouts(int fd, int milliseconds);

// "a.b.c.d" with each part decimal 0-255 and nothing else; true with the address.
bool parseDottedAddress(const char* text, std::uint32_t& address);
std::string dottedAddress(std::uint32_t address);
// 127.0.0.0/8.
bool isLoopbackAddress(std::uint32_t address);

} // namespace plat
