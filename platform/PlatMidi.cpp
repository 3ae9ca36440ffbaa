#include "platform/PlatMidi.h"

#include "platform/PlatMidiAlsa.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <time.h>

namespace plat::midi {

namespace {

struct Endpoint {
    bool isSource = false;
    std::string name;
    std::int32_t uniqueID = 0;
    std::vector<Packet> sent;
};

struct Port {
    Ref client = 0;
    bool input = false;
    ReadProc read;
    std::map<Ref, void*> connections; // source -> connection value
};

struct State {
    // Guards the tables; delivery holds it too, so a disconnect waits for a running read.
    std::recursive_mutex lock;
    Ref next = 1;
    std::map<Ref, Endpoint> endpoints;
    std::map<Ref, NotifyProc> clients;
    std::map<Ref, Port> ports;
    bool unavailable = false;
    bool announced = false;
    // The sequencer's client and ports beside each virtual one, when the sequencer is in use.
    std::map<Ref, Ref> sequencerOf;
};

constexpr Ref kFirstSequencerRef = 0x40000000;

bool isSequencerRef(Ref ref) {
    return ref >= kFirstSequencerRef;
}

State& state() {
    static State s;
    return s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// "alsa" needs the sequencer; "auto" takes it when it opens and the in-process endpoints alone
// otherwise (said once); "virtual" never asks for it. In-process endpoints exist beside the
// sequencer's, so a file player's source reaches the program whatever the backend.
std::string chosenBackend() {
    const char* wanted = std::getenv("SAMPLER_MIDI");
    const std::string name = wanted && *wanted ? wanted : "auto";
    if (name == "virtual") return "virtual";
    const bool sequencer = alsa::sequencerAvailable();
    if (name == "alsa") return sequencer ? "alsa" : "";
    State& s = state();
    if (!sequencer && !s.announced) {
        s.announced = true;
        std::fprintf(stderr, "MIDI: no ALSA sequencer (/dev/snd/seq), in-process MIDI only\n");
    }
    return sequencer ? "alsa" : "virtual";
}

void notifyAll() {
    std::vector<NotifyProc> targets;
    {
        Lock guard(state().lock);
        for (auto& [ref, notify] : state().clients)
            if (notify) targets.push_back(notify);
    }
    for (NotifyProc& notify : targets)
        notify(kSetupChanged);
}

std::vector<EndpointEntry> entries(bool wantSources) {
    Lock guard(state().lock);
    std::vector<EndpointEntry> out;
    for (auto& [ref, endpoint] : state().endpoints)
        if (endpoint.isSource == wantSources)
            out.push_back(
                EndpointEntry{wantSources ? ref : 0, wantSources ? 0 : ref, endpoint.name, endpoint.uniqueID});
    return out;
}

Ref addEndpoint(const char* name, std::int32_t uniqueID, bool isSource) {
    Ref ref;
    {
        Lock guard(state().lock);
        ref = state().next++;
        state().endpoints[ref] = Endpoint{isSource, name ? name : "", uniqueID, {}};
    }
    notifyAll();
    return ref;
}

} // namespace

const char* backendName() {
    static std::string name;
    name = chosenBackend();
    return name.c_str();
}

int clientCreate(const char* name, NotifyProc notify, Ref* out) {
    if (out) *out = 0;
    Lock guard(state().lock);
    const std::string backend = chosenBackend();
    if (state().unavailable || backend.empty() || !out) return kUnavailable;
    const Ref ref = state().next++;
    if (backend == "alsa") {
        Ref sequencer = 0;
        if (alsa::clientCreate(name, notify, &sequencer) != kNoError) return kUnavailable;
        state().sequencerOf[ref] = sequencer;
    }
    state().clients[ref] = std::move(notify);
    *out = ref;
    return kNoError;
}

int clientDispose(Ref client) {
    Lock guard(state().lock);
    if (!state().clients.erase(client)) return kInvalidObject;
    if (auto it = state().sequencerOf.find(client); it != state().sequencerOf.end()) {
        alsa::clientDispose(it->second);
        state().sequencerOf.erase(it);
    }
    for (auto it = state().ports.begin(); it != state().ports.end();)
        it = it->second.client == client ? state().ports.erase(it) : std::next(it);
    return kNoError;
}

int inputPortCreate(Ref client, const char* name, ReadProc read, Ref* out) {
    if (out) *out = 0;
    Lock guard(state().lock);
    if (!state().clients.count(client) || !out) return kInvalidObject;
    const Ref ref = state().next++;
    if (auto it = state().sequencerOf.find(client); it != state().sequencerOf.end()) {
        Ref sequencerPort = 0;
        if (alsa::inputPortCreate(it->second, name, read, &sequencerPort) == kNoError)
            state().sequencerOf[ref] = sequencerPort;
    }
    state().ports[ref] = Port{client, true, std::move(read), {}};
    *out = ref;
    return kNoError;
}

int outputPortCreate(Ref client, const char* name, Ref* out) {
    if (out) *out = 0;
    Lock guard(state().lock);
    if (!state().clients.count(client) || !out) return kInvalidObject;
    const Ref ref = state().next++;
    if (auto it = state().sequencerOf.find(client); it != state().sequencerOf.end()) {
        Ref sequencerPort = 0;
        if (alsa::outputPortCreate(it->second, name, &sequencerPort) == kNoError)
            state().sequencerOf[ref] = sequencerPort;
    }
    state().ports[ref] = Port{client, false, nullptr, {}};
    *out = ref;
    return kNoError;
}

int portDispose(Ref port) {
    Lock guard(state().lock);
    if (auto it = state().sequencerOf.find(port); it != state().sequencerOf.end()) {
        alsa::portDispose(it->second);
        state().sequencerOf.erase(it);
    }
    return state().ports.erase(port) ? kNoError : kInvalidObject;
}

namespace {

Ref sequencerPortOf(Ref port) {
    auto it = state().sequencerOf.find(port);
    return it == state().sequencerOf.end() ? 0 : it->second;
}

} // namespace

int portConnectSource(Ref port, Ref source, void* connection) {
    Lock guard(state().lock);
    if (isSequencerRef(source)) return alsa::portConnectSource(sequencerPortOf(port), source, connection);
    auto p = state().ports.find(port);
    auto e = state().endpoints.find(source);
    if (p == state().ports.end() || !p->second.input || e == state().endpoints.end() || !e->second.isSource)
        return kInvalidObject;
    p->second.connections[source] = connection;
    return kNoError;
}

int portDisconnectSource(Ref port, Ref source) {
    Lock guard(state().lock);
    if (isSequencerRef(source)) return alsa::portDisconnectSource(sequencerPortOf(port), source);
    auto p = state().ports.find(port);
    if (p == state().ports.end() || !p->second.connections.erase(source)) return kInvalidObject;
    return kNoError;
}

int send(Ref port, Ref destination, const Packet& packet) {
    Lock guard(state().lock);
    if (isSequencerRef(destination)) return alsa::send(sequencerPortOf(port), destination, packet);
    auto p = state().ports.find(port);
    auto e = state().endpoints.find(destination);
    if (p == state().ports.end() || p->second.input || e == state().endpoints.end() || e->second.isSource)
        return kInvalidObject;
    e->second.sent.push_back(packet);
    return kNoError;
}

std::vector<EndpointEntry> sources() {
    std::vector<EndpointEntry> out = entries(true);
    Lock guard(state().lock);
    if (!state().sequencerOf.empty())
        for (EndpointEntry& entry : alsa::sources())
            out.push_back(entry);
    return out;
}

std::vector<EndpointEntry> destinations() {
    std::vector<EndpointEntry> out = entries(false);
    Lock guard(state().lock);
    if (!state().sequencerOf.empty())
        for (EndpointEntry& entry : alsa::destinations())
            out.push_back(entry);
    return out;
}

std::uint64_t hostTimeToNanos(std::uint64_t hostTime) {
    return hostTime;
}

std::uint64_t nanosToHostTime(std::uint64_t nanos) {
    return nanos;
}

std::uint64_t currentHostTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
}

Ref addVirtualSource(const char* name, std::int32_t uniqueID) {
    return addEndpoint(name, uniqueID, true);
}

Ref addVirtualDestination(const char* name, std::int32_t uniqueID) {
    return addEndpoint(name, uniqueID, false);
}

bool renameVirtualEndpoint(Ref endpoint, const char* name) {
    {
        Lock guard(state().lock);
        auto e = state().endpoints.find(endpoint);
        if (e == state().endpoints.end()) return false;
        e->second.name = name ? name : "";
    }
    notifyAll();
    return true;
}

bool removeVirtualEndpoint(Ref endpoint) {
    {
        Lock guard(state().lock);
        if (!state().endpoints.erase(endpoint)) return false;
        for (auto& [ref, port] : state().ports)
            port.connections.erase(endpoint);
    }
    notifyAll();
    return true;
}

bool injectPackets(Ref source, const std::vector<Packet>& packets) {
    // The lock is held while the readers run, so that a disconnect returns only after them.
    Lock guard(state().lock);
    auto e = state().endpoints.find(source);
    if (e == state().endpoints.end() || !e->second.isSource) return false;
    for (auto& [ref, port] : state().ports) {
        auto c = port.connections.find(source);
        if (port.input && port.read && c != port.connections.end()) port.read(packets, c->second);
    }
    return true;
}

std::vector<Packet> takeSent(Ref destination) {
    Lock guard(state().lock);
    auto e = state().endpoints.find(destination);
    if (e == state().endpoints.end()) return {};
    std::vector<Packet> out;
    out.swap(e->second.sent);
    return out;
}

void resetVirtual() {
    Lock guard(state().lock);
    for (auto& [ref, sequencer] : state().sequencerOf)
        if (state().clients.count(ref)) alsa::clientDispose(sequencer);
    state().sequencerOf.clear();
    state().endpoints.clear();
    state().clients.clear();
    state().ports.clear();
    state().unavailable = false;
}

void setVirtualUnavailable(bool unavailable) {
    Lock guard(state().lock);
    state().unavailable = unavailable;
}

} // namespace plat::midi
