/*
 * Moves bytes over a socket for connected streams and single datagrams for NBroadcastStream. The
 * NSocket comes from connect, open or an accepted connection, and setSocket is where it is
 * swapped. readBytes and writeBytes loop over it, or over the TLS session once startTls has made
 * one; with a deadline set, nextLimit first turns the time left into a socket time-out. shutdown
 * may run on another thread, so it and setSocket share a lock.
 */
#include "framework/net/NStream.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"
#include "framework/net/NSocket.h"
#include "platform/PlatResolver.h"
#include "platform/PlatSocket.h"
#include "platform/PlatTls.h"

#include <climits>
#include <vector>

CM_IMPLEMENT_CLASS(NStream, FStream, 0)
CM_IMPLEMENT_CLASS(NUDPStream, NStream, 0)
CM_IMPLEMENT_CLASS(NBroadcastStream, NStream, 0)

namespace {

// Constant-initialised, so it is ready before any start-up entry can run, whatever the order of
// static construction.
std::atomic<bool> networkingOn{false};

bool doNothing() {
    return true;
}

FInitializer streamInitializer(NStream::startNetworking, "NStream", nullptr);
FInitializer socketInitializer(doNothing, "NSocket", nullptr);
FTerminator socketTerminator(doNothing, "NSocket");
FTerminator streamTerminator(doNothing, "NStream");

constexpr FUID kStreamClassId{0xC43DB558, 0x6A6A11D6, 0x8E300003, 0x930B0DAE};

FUnknown* createStream() {
    return static_cast<IBStream*>(new NStream);
}

// Constructing the static object below only adds a hook; the class is registered when that hook
// runs.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(kStreamClassId.getData(), createStream); });
    }
} hostClassRegistration;

// How long a receiver waits for a datagram before it looks whether it was closed.
constexpr int kReceiveSliceMilliseconds = 200;

} // namespace

bool NStream::startNetworking() {
    networkingOn.store(true, std::memory_order_release);
    return true;
}

bool NStream::isNetworkingOn() {
    return networkingOn.load(std::memory_order_acquire);
}

NStream::NStream() {
    swap = 1;
}

// The stream takes over the caller's reference and gives it up in setSocket. A null socket leaves
// an unconnected stream.
NStream::NStream(NSocket* accepted) : socket(accepted) {
    swap = 1;
    if (socket) {
        connected = true;
        updateRemoteAddress();
        updateLocalAddress();
    }
}

// The copy holds an NSocket of its own over the shared descriptor and adds a reference to the tee.
// The shutdown flag, the deadline and TLS are not carried over.
NStream::NStream(const NStream& other)
    : FStream(other), connected(other.connected), remoteAddress(other.remoteAddress), remotePort(other.remotePort),
      localAddress(other.localAddress), localPort(other.localPort), bytesRead(other.bytesRead), tee(other.tee),
      timeout(other.timeout) {
    if (other.socket) socket = static_cast<NSocket*>(other.socket->clone());
    if (tee) tee->addRef();
}

NStream::~NStream() {
    setSocket(nullptr);
    releaseObject(tee);
}

int32 NStream::socketType() const {
    return plat::kStreamSocket;
}

// The pointer is swapped under the lock, while closing and releasing happen after it. shutdown
// touches the pointer only with the lock held, so it has either finished with the old socket or
// sees the new one, and the release cannot take the object away beneath it.
void NStream::setSocket(NSocket* replacement) {
    NSocket* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(socketLock);
        old = socket;
        socket = replacement;
    }
    // TLS state belongs to the old connection.
    tls.reset();
    if (old) {
        old->close();
        old->release();
    }
}

bool NStream::isValid() {
    return socket && !socket->isClosed();
}

bool NStream::connect(const char* host, uint16 port, int32 protocol) {
    if (!isNetworkingOn()) return false;
    setSocket(nullptr);
    connected = false;
    // Clearing the flag lets a stream that was shut down be used again through a new connect.
    shutDown.store(false, std::memory_order_release);
    if (!host || !*host) return false;
    uint32 address = 0;
    if (!plat::parseDottedAddress(host, address)) {
        std::vector<std::uint32_t> found;
        if (!plat::currentResolver().addressesOf(host, found) || found.empty()) return false;
        // Only the first address found is tried; a failed connect does not move on to the others.
        address = found.front();
    }
    NSocket* made = new NSocket;
    if (made->create(plat::kInetFamily, socketType(), protocol) != 0) {
        made->release();
        return false;
    }
    // The tighter bound wins: with a timeout of 5000 and 1200 ms left before the deadline, limit
    // is 1200. Without either it stays 0, which means no limit, and -1 says that the deadline has
    // passed.
    int32 limit = timeout;
    if (deadlineSet) {
        limit = remainingMilliseconds();
        if (timeout > 0 && timeout < limit) limit = timeout;
    }
    if (limit < 0) {
        made->release();
        return false;
    }
    if (limit > 0) made->setTimeout(limit);
    appliedLimit = limit;
    // Held before the connect, so that a shutdown from another thread breaks it.
    setSocket(made);
    // A shutdown that came before setSocket found no socket to close and left only its flag, so
    // the flag is tested again here.
    if (isShutDown() || !plat::socketConnect(made->getDescriptor(), address, port, limit)) {
        setSocket(nullptr);
        return false;
    }
    updateLocalAddress();
    updateRemoteAddress();
    connected = true;
    return true;
}

// The NSocket stays held until setSocket replaces it; isValid turns false because the socket
// reports itself closed.
bool NStream::close() {
    if (!isNetworkingOn()) return false;
    if (tls) tls->close();
    if (socket) socket->close();
    connected = false;
    return true;
}

// Loops because one receive may bring less than was asked: for a count of 10, a first 4 bytes
// leave 6 to fetch. Whatever arrived is counted, passed to the tee in one piece and returned, even
// when the loop ends on a failure, so a caller needs readFailed to tell why a read came up short.
int64 NStream::readBytes(void* buffer, int64 count) {
    readFailed = false;
    if (count <= 0) return 0;
    if (!isNetworkingOn() || !socket) {
        readFailed = true;
        return 0;
    }
    char* bytes = static_cast<char*>(buffer);
    int64 total = 0;
    while (total < count) {
        if (deadlineSet && nextLimit() < 0) {
            readFailed = true;
            break;
        }
        const int64 got =
            tls ? tls->read(bytes + total, size_t(count - total)) : socket->receive(bytes + total, count - total);
        if (got <= 0) {
            // A shutdown can make a blocked receive return 0 just as an orderly end does; the flag
            // tells the two apart.
            readFailed = got < 0 || isShutDown();
            break;
        }
        total += got;
    }
    bytesRead += uint64(total);
    if (tee && total > 0) tee->write(buffer, total);
    return total;
}

int64 NStream::writeBytes(const void* data, int64 count) {
    if (!isNetworkingOn() || !socket || count <= 0) return 0;
    const char* bytes = static_cast<const char*>(data);
    int64 total = 0;
    while (total < count) {
        // Tested before each part, so a peer that takes a few bytes at a time cannot stretch the
        // whole write past the deadline.
        if (deadlineSet && nextLimit() < 0) break;
        const int64 sent =
            tls ? tls->write(bytes + total, size_t(count - total)) : socket->send(bytes + total, count - total);
        if (sent <= 0) break;
        total += sent;
    }
    if (tee && total > 0) tee->write(data, total);
    return total;
}

// Fetches single bytes through the virtual readBytes, so nothing behind the line end is consumed.
// A connection that ends in mid-line still yields the part received.
int32 NStream::readLine(FTypes::String& line) {
    line.assign("");
    lineTooLong = false;
    if (!isNetworkingOn()) return -1;
    std::string collected;
    bool failed = false;
    bool ended = false;
    while (!isShutDown()) {
        char c = 0;
        if (readBytes(&c, 1) != 1) {
            failed = true;
            break;
        }
        if (c == '\n' || c == 0) {
            ended = c == '\n';
            break;
        }
        // Room for the CR of a line at the limit.
        if (collected.size() > size_t(kMaxLineLength)) {
            lineTooLong = true;
            return -1;
        }
        collected.push_back(c);
    }
    if (isShutDown()) return -1;
    if (ended && !collected.empty() && collected.back() == '\r') collected.pop_back();
    // The loop lets 65537 bytes in, so 65536 bytes plus a CR pass once the CR is dropped; 65537
    // bytes without a CR are turned down here.
    if (collected.size() > size_t(kMaxLineLength)) {
        lineTooLong = true;
        return -1;
    }
    if (failed && collected.empty()) return -1;
    line.assign(collected.c_str(), int32(collected.size()));
    return int32(collected.size());
}

void NStream::shutdown() {
    if (shutDown.exchange(true, std::memory_order_acq_rel)) return;
    std::lock_guard<std::mutex> hold(socketLock);
    // Only closes the socket and leaves the release to the owning thread, which may still be
    // inside a receive on it.
    if (socket) socket->close();
}

// Needs a connected socket. On success readBytes and writeBytes switch to the session; on failure
// the socket is closed, so no plain traffic can follow.
bool NStream::startTls(const char* host, const char* caFile) {
    if (!socket || socket->isClosed()) return false;
    std::string error;
    tls = plat::TlsSession::connect(socket->getDescriptor(), host ? host : "", caFile ? caFile : "", error);
    if (!tls) {
        socket->close();
        return false;
    }
    return true;
}

void NStream::setTimeout(int32 milliseconds) {
    timeout = milliseconds > 0 ? milliseconds : 0;
    appliedLimit = timeout;
    if (socket) socket->setTimeout(timeout);
}

void NStream::setDeadline(int32 milliseconds) {
    deadlineSet = milliseconds > 0;
    if (deadlineSet) {
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    } else if (appliedLimit != timeout) {
        // The deadline had shortened the socket's limit, so the plain time-out is put back.
        appliedLimit = timeout;
        if (socket) socket->setTimeout(timeout);
    }
}

// Never answers 0, which the socket would take as no limit: 0.4 ms left is cut to 0 and reported
// as -1.
int32 NStream::remainingMilliseconds() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return -1;
    return left > INT32_MAX ? INT32_MAX : int32(left);
}

// With a timeout of 5000 and 8000 ms left the limit is 5000 and, once applied, is not set again;
// with 1200 ms left it becomes 1200 and goes to the socket anew. Comparing with appliedLimit saves
// a system call on transfers where nothing changed.
int32 NStream::nextLimit() {
    int32 limit = remainingMilliseconds();
    if (limit < 0) return -1;
    if (timeout > 0 && timeout < limit) limit = timeout;
    if (limit != appliedLimit && socket) {
        socket->setTimeout(limit);
        appliedLimit = limit;
    }
    return limit;
}

void NStream::setTee(FStream* stream) {
    // Added before the old tee is released, so setting the same stream again cannot free it.
    if (stream) stream->addRef();
    releaseObject(tee);
    tee = stream;
}

void NStream::removeTee() {
    releaseObject(tee);
    tee = nullptr;
}

void NStream::updateLocalAddress() {
    uint32 ip = 0;
    localAddress.assign("");
    if (socket && socket->getLocalAddress(ip, localPort) == 0) localAddress.assign(plat::dottedAddress(ip).c_str());
}

void NStream::updateRemoteAddress() {
    uint32 ip = 0;
    // An unknown peer shows as a single space, whereas an unknown local address is an empty
    // string.
    remoteAddress.assign(" ");
    if (socket && socket->getPeerAddress(ip, remotePort) == 0) remoteAddress.assign(plat::dottedAddress(ip).c_str());
}

// NStream::connect asks this virtual for the type, so the rest of the connection code is shared
// with TCP.
int32 NUDPStream::socketType() const {
    return plat::kDatagramSocket;
}

bool NBroadcastStream::open(uint16 atPort) {
    if (!isNetworkingOn()) return false;
    port = atPort;
    setSocket(nullptr);
    NSocket* made = new NSocket;
    if (made->create(plat::kInetFamily, plat::kDatagramSocket, plat::kUdpProtocol) != 0) {
        made->release();
        return false;
    }
    setSocket(made);
    const int fd = made->getDescriptor();
    // A sender needs only the permission to broadcast; it is not bound here, so its local address
    // is not noted.
    if (mode == kSender) return plat::socketSetOption(fd, plat::SocketOption::kBroadcast, 1);
    // Several programs on one host listen for the same announcements.
    plat::socketSetOption(fd, plat::SocketOption::kReuseAddress, 1);
    if (!plat::socketBind(fd, plat::kAnyAddress, port)) return false;
    updateLocalAddress();
    return true;
}

// One call is one datagram, so there is no loop over a remainder as in NStream::writeBytes.
int64 NBroadcastStream::writeBytes(const void* data, int64 count) {
    if (mode != kSender || !isNetworkingOn() || !socket || socket->isClosed() || count <= 0) return 0;
    const long sent = plat::socketSendTo(socket->getDescriptor(), data, size_t(count), target, port);
    return sent < 0 ? 0 : sent;
}

int64 NBroadcastStream::readBytes(void* buffer, int64 count) {
    if (mode != kReceiver || !isNetworkingOn() || !socket || count <= 0) return 0;
    for (;;) {
        if (socket->isClosed()) return 0;
        // A result of 0 means that the slice passed without data; the loop then tests for a close
        // and waits again.
        const int ready = plat::socketWait(socket->getDescriptor(), plat::kWaitRead, kReceiveSliceMilliseconds);
        if (ready < 0) return 0;
        if (ready == 1) break;
    }
    // A close during the wait can itself make the socket look ready, so the flag is tested again
    // before receiving.
    if (socket->isClosed()) return 0;
    uint32 from = 0;
    uint16 fromPort = 0;
    const long got = plat::socketReceiveFrom(socket->getDescriptor(), buffer, size_t(count), from, fromPort);
    if (got <= 0) return 0;
    remoteAddress.assign(plat::dottedAddress(from).c_str());
    remotePort = fromPort;
    bytesRead += uint64(got);
    return got;
}
