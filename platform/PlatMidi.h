#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The MIDI model the studio's MIDI system expects: a client told of setup changes, an input port
// whose read procedure receives packet lists with host-time stamps, an output port, source
// connections, and the list of sources and destinations. The backend is chosen by SAMPLER_MIDI
// ("virtual", "alsa" or "auto"); the virtual backend keeps in-process endpoints for tests and for
// the standalone program's file player.
namespace plat::midi {

using Ref = std::uint32_t; // 0 is no object

struct Packet {
    std::uint64_t timeStamp = 0; // host time; 0 is now
    std::vector<std::uint8_t> bytes;
};

// (source, destination, display name, unique ID); the other direction's endpoint is 0.
struct EndpointEntry {
    Ref source = 0;
    Ref destination = 0;
    std::string name;
    std::int32_t uniqueID = 0;
};

constexpr int kSetupChanged = 1;
constexpr int kNoError = 0;
constexpr int kUnavailable = -10830;
constexpr int kInvalidObject = -10831;

// The read procedure runs on the backend's thread (the injecting thread for virtual sources)
// with the connection's reference value; the notify procedure on the main thread.
using ReadProc = std::function<void(const std::vector<Packet>& packets, void* connection)>;
using NotifyProc = std::function<void(int messageID)>;

int clientCreate(const char* name, NotifyProc notify, Ref* out);
int clientDispose(Ref client);
int inputPortCreate(Ref client, const char* name, ReadProc read, Ref* out);
int outputPortCreate(Ref client, const char* name, Ref* out);
int portDispose(Ref port);
// Once this answers, no read of that connection is running or will start.
int portConnectSource(Ref port, Ref source, void* connection);
int portDisconnectSource(Ref port, Ref source);
int send(Ref port, Ref destination, const Packet& packet);

std::vector<EndpointEntry> sources();
std::vector<EndpointEntry> destinations();

// Host time is CLOCK_MONOTONIC in nanoseconds.
std::uint64_t hostTimeToNanos(std::uint64_t hostTime);
std::uint64_t nanosToHostTime(std::uint64_t nanos);
std::uint64_t currentHostTime();

// The backend in use: "virtual" (also when "auto" finds no sequencer), or "" when none could be
// reached (clientCreate then answers kUnavailable).
const char* backendName();

// --- the virtual backend ---

// Endpoints appear, change and go with notify 1 to every client.
Ref addVirtualSource(const char* name, std::int32_t uniqueID);
Ref addVirtualDestination(const char* name, std::int32_t uniqueID);
bool renameVirtualEndpoint(Ref endpoint, const char* name);
bool removeVirtualEndpoint(Ref endpoint);
// Delivers the packets to every input port connected to the source, on the calling thread.
bool injectPackets(Ref source, const std::vector<Packet>& packets);
// What was sent to a destination since the last call.
std::vector<Packet> takeSent(Ref destination);
// Forgets every endpoint, client and port (between tests).
void resetVirtual();
// Makes clientCreate fail as a backend out of reach does.
void setVirtualUnavailable(bool unavailable);

} // namespace plat::midi
