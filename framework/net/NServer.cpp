/*
 * Creates a TCP socket on construction, binds and listens on request, and turns each accepted
 * connection into a new NStream for the caller. listen has to succeed before accept can yield a
 * stream, and a closed server cannot listen again, since only the constructor creates the socket.
 * Names are looked up on the first getter call and then kept.
 */
#include "framework/net/NServer.h"

#include "framework/net/NStream.h"
#include "platform/PlatResolver.h"
#include "platform/PlatSocket.h"

#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(NServer, CmObject, 0)

NServer::NServer(int32 port, int32 protocol) : port(port), protocol(protocol) {
    socket.create(plat::kInetFamily, plat::kStreamSocket, protocol);
}

NServer::~NServer() {
    if (socket.isValid()) socket.close();
}

bool NServer::listen(int32 backlog) {
    if (!socket.isValid() || socket.isClosed()) return false;
    state = kBinding;
    // A restarted program gets its port back while old connections linger.
    plat::socketSetOption(socket.getDescriptor(), plat::SocketOption::kReuseAddress, 1);
    // With port 0 the system picks one here; getLocalPort later reads it and overwrites the field.
    if (!plat::socketBind(socket.getDescriptor(), bindAddress, uint16(port))) {
        socket.close();
        return false;
    }
    if (!plat::socketListen(socket.getDescriptor(), backlog)) {
        socket.close();
        state = kClosed;
        return false;
    }
    state = kListening;
    return true;
}

NStream* NServer::accept() {
    NSocket* accepted = socket.accept(nullptr, nullptr, false);
    return accepted ? new NStream(accepted) : nullptr;
}

void NServer::close() {
    socket.close();
    state = kClosed;
}

int32 NServer::getLocalPort() {
    uint32 ip = 0;
    uint16 bound = 0;
    if (socket.getLocalAddress(ip, bound) != 0) return 0;
    port = bound;
    return port;
}

// Looks up the name of the bound IP, then the addresses of that name, so addressText holds the
// name's first address. A non-empty hostName marks the work as done; without a name the next
// getter call tries again.
void NServer::findNames() {
    uint32 ip = 0;
    uint16 bound = 0;
    if (socket.getLocalAddress(ip, bound) != 0) return;
    std::string name;
    if (!plat::currentResolver().nameOf(ip, name)) return;
    std::vector<std::uint32_t> addresses;
    hostName.assign(name.c_str());
    if (plat::currentResolver().addressesOf(name, addresses) && !addresses.empty())
        addressText.assign(plat::dottedAddress(addresses.front()).c_str());
}

const FString& NServer::getHostName() {
    if (hostName.isEmpty()) findNames();
    return hostName;
}

const FString& NServer::getAddressText() {
    if (hostName.isEmpty()) findNames();
    return addressText;
}
