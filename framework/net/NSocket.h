#pragma once

#include "framework/object/CmObject.h"

#include <atomic>
#include <memory>

// One IPv4 socket descriptor. Clones share the descriptor, which is closed once, when its last
// holder lets it go. close may be called from another thread to break a blocked transfer or
// accept: it shuts the descriptor down at once, and the descriptor itself stays reserved until
// the last holder goes, so a thread still inside a call never meets a reused number.
class NSocket : public CmObject {
    CM_DECLARE_CLASS(NSocket, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(NSocket)
public:
    enum : int32 { kErrorCreate = -3001, kErrorAddress = -3004 };
    enum : int32 { kWaitRead = 0, kWaitWrite = 1, kWaitException = 2 };

    NSocket();
    // Adopts an accepted descriptor and sets its options as create does.
    explicit NSocket(int descriptor);
    NSocket(const NSocket& other);
    NSocket& operator=(const NSocket&) = delete;
    ~NSocket() override;

    // Opens a descriptor: kErrorCreate when refused, else 0. No signal on a broken connection.
    int32 create(int32 family, int32 type, int32 protocol);
    // Without a descriptor only records the wish (0); with one switches the mode: 0, or -1 with
    // the wish unchanged.
    int32 setNonBlocking(bool on);
    // As setNonBlocking, but -1 at once without a descriptor.
    int32 changeNonBlocking(bool on);
    bool isNonBlocking() const { return nonBlocking; }
    bool isValid() const;
    bool isClosed() const;
    int getDescriptor() const;

    // Waits until readable, writable or exceptional (kWait...); 0 ms without limit, -1 not at
    // all, n at most n ms. True when ready; another kind answers true at once.
    bool wait(int32 kind, int32 milliseconds);
    // Fills the buffer with zeros, then one receive: the count, 0 at the end, below 0 on failure.
    int64 receive(void* buffer, int64 length);
    int64 send(const void* data, int64 length);
    // The IPv4 address (network order) and port (host order); kErrorAddress with port 0 on
    // failure.
    int32 getPeerAddress(uint32& ip, uint16& port);
    int32 getLocalAddress(uint32& ip, uint16& port);
    // Shuts down both directions once; safe from any thread. Answers 0.
    int32 close();
    // A new socket for one incoming connection, or null. A non-blocking socket tries once or,
    // with retry, every 20 ms until a connection comes or the socket is closed; the accepted
    // socket is non-blocking then too.
    NSocket* accept(uint32* address, uint16* port, bool retry);

    // Non-zero when the system refuses.
    int32 setReceiveBufferSize(int32 size);
    int32 setSendBufferSize(int32 size);
    // 0 on failure.
    int32 getReceiveBufferSize();
    int32 getSendBufferSize();
    // Receives and sends blocked longer than this fail; 0 removes the limit.
    bool setTimeout(int32 milliseconds);

private:
    // The descriptor shared by clones; closed when the last holder lets it go.
    struct Handle {
        explicit Handle(int fd) : fd(fd) {}
        ~Handle();
        const int fd;
        std::atomic<bool> closed{false};
    };

    void applyOptions();

    std::shared_ptr<Handle> handle;
    bool nonBlocking = false;
};
