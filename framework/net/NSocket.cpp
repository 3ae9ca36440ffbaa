/*
 * Wraps a system descriptor in a reference-counted Handle that copies share. Closing has two
 * stages: close sets the shared flag and shuts the connection down, which wakes blocked calls,
 * while the Handle destructor gives the descriptor number back. Transfers and accept test the flag
 * first; the option and address calls need only a handle.
 */
#include "framework/net/NSocket.h"

#include "platform/PlatSocket.h"

#include <cstring>
#include <thread>

CM_IMPLEMENT_CLASS(NSocket, CmObject, 0)

namespace {

constexpr int kAcceptRetryMilliseconds = 20;

} // namespace

// Runs when the last copy drops its handle. It shuts down only if close has not done so already,
// then frees the number.
NSocket::Handle::~Handle() {
    if (fd >= 0) {
        if (!closed.load(std::memory_order_acquire)) plat::socketShutdown(fd);
        plat::socketClose(fd);
    }
}

NSocket::NSocket() = default;

NSocket::NSocket(int descriptor) {
    if (descriptor >= 0) {
        handle = std::make_shared<Handle>(descriptor);
        applyOptions();
    }
}

NSocket::NSocket(const NSocket& other) : CmObject(other), handle(other.handle), nonBlocking(other.nonBlocking) {}

NSocket::~NSocket() = default;

// Needs a handle. Carries a wish recorded before create over to the new descriptor; if the system
// refuses, the flag falls back to false so that isNonBlocking reports the real mode.
void NSocket::applyOptions() {
    // Sends use MSG_NOSIGNAL, which stands in for a per-socket no-SIGPIPE option here.
    if (nonBlocking && !plat::socketSetNonBlocking(handle->fd, true)) nonBlocking = false;
}

int32 NSocket::create(int32 family, int32 type, int32 protocol) {
    const int fd = plat::socketCreate(family, type, protocol);
    if (fd < 0) return kErrorCreate;
    // A second create gives up this object's hold on the former Handle; a refused one returns
    // earlier and keeps it.
    handle = std::make_shared<Handle>(fd);
    applyOptions();
    return 0;
}

int32 NSocket::setNonBlocking(bool on) {
    if (!handle) {
        nonBlocking = on;
        return 0;
    }
    return changeNonBlocking(on);
}

int32 NSocket::changeNonBlocking(bool on) {
    if (!handle || !plat::socketSetNonBlocking(handle->fd, on)) return -1;
    nonBlocking = on;
    return 0;
}

bool NSocket::isValid() const {
    return handle != nullptr;
}

bool NSocket::isClosed() const {
    return !handle || handle->closed.load(std::memory_order_acquire);
}

int NSocket::getDescriptor() const {
    return handle ? handle->fd : -1;
}

bool NSocket::wait(int32 kind, int32 milliseconds) {
    if (kind != kWaitRead && kind != kWaitWrite && kind != kWaitException) return true;
    if (!handle) return false;
    // Only 1 counts as ready, so a time-out and a failure both answer false.
    return plat::socketWait(handle->fd, kind, milliseconds) == 1;
}

int64 NSocket::receive(void* buffer, int64 length) {
    if (length <= 0) return 0;
    // Done before the closed test, so the buffer is zeroed even when the answer is -1.
    std::memset(buffer, 0, size_t(length));
    if (isClosed()) return -1;
    return plat::socketReceive(handle->fd, buffer, size_t(length));
}

int64 NSocket::send(const void* data, int64 length) {
    // Tested before the length, unlike in receive: on a closed socket an empty send gives -1, an
    // empty receive 0.
    if (isClosed()) return -1;
    if (length <= 0) return 0;
    return plat::socketSend(handle->fd, data, size_t(length));
}

int32 NSocket::getPeerAddress(uint32& ip, uint16& port) {
    if (handle && plat::socketPeerAddress(handle->fd, ip, port)) return 0;
    port = 0;
    return kErrorAddress;
}

int32 NSocket::getLocalAddress(uint32& ip, uint16& port) {
    if (handle && plat::socketLocalAddress(handle->fd, ip, port)) return 0;
    port = 0;
    return kErrorAddress;
}

int32 NSocket::close() {
    // The exchange lets one caller see false, so racing calls shut down once. The flag sits in the
    // shared Handle, so closing one copy closes them all.
    if (handle && !handle->closed.exchange(true, std::memory_order_acq_rel)) plat::socketShutdown(handle->fd);
    return 0;
}

NSocket* NSocket::accept(uint32* address, uint16* port, bool retry) {
    if (isClosed()) return nullptr;
    for (;;) {
        const int fd = plat::socketAccept(handle->fd, address, port);
        if (fd >= 0) {
            // close may have run while the accept was completing; the fresh connection is then
            // dropped instead of being handed out.
            if (isClosed()) {
                plat::socketClose(fd);
                return nullptr;
            }
            NSocket* accepted = new NSocket;
            accepted->nonBlocking = nonBlocking;
            accepted->handle = std::make_shared<Handle>(fd);
            accepted->applyOptions();
            return accepted;
        }
        // Another round needs a non-blocking socket, the retry wish and an error that only means
        // nobody is waiting yet; otherwise the first failure ends the call.
        if (!nonBlocking || !retry || !plat::socketWouldBlock() || isClosed()) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptRetryMilliseconds));
        if (isClosed()) return nullptr;
    }
}

int32 NSocket::setReceiveBufferSize(int32 size) {
    // The && binds tighter than the ?:, so a missing handle gives 1, just like a refusal.
    return handle && plat::socketSetOption(handle->fd, plat::SocketOption::kReceiveBufferSize, size) ? 0 : 1;
}

int32 NSocket::setSendBufferSize(int32 size) {
    return handle && plat::socketSetOption(handle->fd, plat::SocketOption::kSendBufferSize, size) ? 0 : 1;
}

int32 NSocket::getReceiveBufferSize() {
    const int value = handle ? plat::socketGetOption(handle->fd, plat::SocketOption::kReceiveBufferSize) : -1;
    return value < 0 ? 0 : value;
}

int32 NSocket::getSendBufferSize() {
    const int value = handle ? plat::socketGetOption(handle->fd, plat::SocketOption::kSendBufferSize) : -1;
    return value < 0 ? 0 : value;
}

bool NSocket::setTimeout(int32 milliseconds) {
    return handle && plat::socketSetTimeouts(handle->fd, milliseconds);
}
