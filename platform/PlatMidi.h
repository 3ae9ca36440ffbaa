#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The MIDI model the studio's MIDI system expects: a client told of setup changes, an input port
// whose read procedure receives packet lists with host-time stamps, an output port, source
// connections, and the list of sources and destinations. The backends are chosen by SAMPLER_MIDI:
// "virtual" (in-process endpoints only, for tests and the standalone program's file player),
// "alsa" (the sequencer), "jack" (JACK MIDI ports on the audio's JACK client) or "auto" (JACK MIDI
// when the audio runs on JACK, the sequencer when it opens). In-process endpoints are always there.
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

// A message of one to three bytes that a source delivered in an audio period, at its frame in it.
struct FrameEvent {
    std::uint32_t frame = 0;
    std::uint8_t size = 0;
    std::uint8_t bytes[3] = {};
};

// The short messages a source read on the audio thread (JACK MIDI) delivered in one period, handed
// to the connection on that thread before the period's IOProcs run, so that each can start at its
// frame. It must not lock, allocate or wait. period is framePeriod() of that period.
using FrameReadProc = void (*)(const FrameEvent* events, std::size_t count, std::uint64_t period, void* connection);

// The read procedure runs on the backend's thread (the injecting thread for virtual sources)
// with the connection's reference value; the notify procedure on the main thread.
using ReadProc = std::function<void(const std::vector<Packet>& packets, void* connection)>;
using NotifyProc = std::function<void(int messageID)>;

int clientCreate(const char* name, NotifyProc notify, Ref* out);
int clientDispose(Ref client);
int inputPortCreate(Ref client, const char* name, ReadProc read, Ref* out);
int outputPortCreate(Ref client, const char* name, Ref* out);
// The frame read of an input port: sources read on the audio thread deliver through it (and not
// through the read procedure); without one they cannot be connected to the port.
int inputPortSetFrameRead(Ref port, FrameReadProc read);
int portDispose(Ref port);
// Once this answers, no read of that connection is running or will start.
int portConnectSource(Ref port, Ref source, void* connection);
int portDisconnectSource(Ref port, Ref source);
int send(Ref port, Ref destination, const Packet& packet);

std::vector<EndpointEntry> sources();
std::vector<EndpointEntry> destinations();

// The audio period whose frame reads run or ran last, counted from 1 (0 before any), so that a
// reader tells a period's events from those of one that went by.
std::uint64_t framePeriod();
// Messages of those sources lost before they were read (their buffers were full).
std::uint64_t lostFrameEvents();

// Tells every client that the setup changed (backends call it when their endpoints come or go).
void noteSetupChanged();

// Host time is CLOCK_MONOTONIC in nanoseconds.
std::uint64_t hostTimeToNanos(std::uint64_t hostTime);
std::uint64_t nanosToHostTime(std::uint64_t nanos);
std::uint64_t currentHostTime();

// The backends in use besides the in-process endpoints: "jack", "alsa" or "jack+alsa"; "virtual"
// when there is neither (also when "auto" finds neither), or "" when the one asked for could not be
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
