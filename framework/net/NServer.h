#pragma once

#include "framework/net/NSocket.h"
#include "framework/object/FString.h"

class NStream;

// A listening TCP socket on every local IPv4 address at a port (0: one the system picks).
// close may come from another thread to end a blocked accept.
class NServer : public CmObject {
    CM_DECLARE_CLASS(NServer, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(NServer)
public:
    enum : int32 { kCreated = 0, kBinding = 1, kListening = 2, kClosed = 3 };

    explicit NServer(int32 port = 0, int32 protocol = 6);
    NServer(const NServer& other) = default;
    NServer& operator=(const NServer&) = delete;
    ~NServer() override;

    // Binds and listens; false (socket closed) when either fails.
    bool listen(int32 backlog);
    // Binds to this address only (network order) instead of every address; before listen.
    void setBindAddress(uint32 address) { bindAddress = address; }
    // A new stream that owns the accepted connection, or null (also after close).
    NStream* accept();
    void close();
    // The bound port, kept in the port field; 0 on failure.
    int32 getLocalPort();
    // The name and dotted address of the bound address, found once; empty without an entry.
    const FString& getHostName();
    const FString& getAddressText();

    int32 getState() const { return state; }
    int32 getProtocol() const { return protocol; }
    NSocket& getSocket() { return socket; }

private:
    void findNames();

    FString hostName;
    FString addressText;
    int32 port;
    int32 protocol;
    uint32 bindAddress = 0;
    NSocket socket;
    int32 state = kCreated;
};
