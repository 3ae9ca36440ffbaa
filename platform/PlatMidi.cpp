/*
 * Routes MIDI calls between in-process endpoints kept in tables here, the ALSA sequencer and JACK,
 * choosing the path from the kind of reference it is given. A client is made first, then its
 * ports, then connections from sources. Injected packets go straight to the read procedures of
 * connected input ports, while packets sent to an in-process destination wait there until they are
 * taken. One recursive lock guards the shared tables, and setup notices go out after a change to
 * the endpoints has been stored.
 */
#include "platform/PlatMidi.h"

#include "platform/PlatAudio.h"
#include "platform/PlatMidiAlsa.h"
#include "platform/PlatMidiJack.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <time.h>

namespace plat::midi {

namespace {

// An in-process source or destination. Packets reach the program from a source through
// injectPackets; a destination gathers in sent what send gives it, until takeSent empties it.
struct Endpoint {
    bool isSource = false;
    std::string name;
    std::int32_t uniqueID = 0;
    std::vector<Packet> sent;
};

// An input port has read for packet lists and may have frameRead, which is handed over when a JACK
// source is connected. An output port leaves both empty, and its connections stay empty because
// connecting demands an input port.
struct Port {
    Ref client = 0;
    bool input = false;
    ReadProc read;
    FrameReadProc frameRead = nullptr;
    std::map<Ref, void*> connections; // source -> connection value, JACK sources too
};

struct State {
    // Guards the tables; delivery holds it too, so a disconnect waits for a running read.
    std::recursive_mutex lock;
    // Endpoints, clients and ports draw from this one counter, so a number names at most one of
    // them. It starts at 1 because 0 stands for no object.
    Ref next = 1;
    std::map<Ref, Endpoint> endpoints;
    std::map<Ref, NotifyProc> clients;
    std::map<Ref, Port> ports;
    // Makes clientCreate refuse new clients; those that exist keep working.
    bool unavailable = false;
    // The sequencer's client and ports beside each virtual one, when the sequencer is in use.
    std::map<Ref, Ref> sequencerOf;
};

// References from here up belong to the sequencer's endpoints. The counter of this layer starts at
// 1, far below, so the value alone tells which table or backend to ask.
constexpr Ref kFirstSequencerRef = 0x40000000;

bool isSequencerRef(Ref ref) {
    return ref >= kFirstSequencerRef;
}

State& state() {
    static State s;
    return s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// What the environment setting resolved to. reached turns false only when a backend asked for by
// name is not there; with jack and sequencer both false and reached true, the in-process endpoints
// serve alone.
struct Backends {
    bool reached = true;
    bool jack = false;
    bool sequencer = false;
};

// "alsa" needs the sequencer, "jack" the audio on JACK; "auto" takes JACK MIDI when the audio
// runs on JACK and the sequencer when it opens, and the in-process endpoints alone when neither
// is there (said once); "virtual" asks for neither. In-process endpoints exist beside the others,
// so a file player's source reaches the program whatever the backend. Called without the lock:
// asking for the audio backend may open it, and its JACK client tells this layer of its ports.
Backends chosenBackends() {
    // An unset or empty variable counts as "auto". A name that matches none of the tests below
    // behaves as "virtual", since reached starts out true.
    const char* wanted = std::getenv("SAMPLER_MIDI");
    const std::string name = wanted && *wanted ? wanted : "auto";
    Backends chosen;
    if (name == "virtual") return chosen;
    if (name == "auto" || name == "jack") chosen.jack = plat::audioBackendName() == "jack" && jack::available();
    if (name == "auto" || name == "alsa") chosen.sequencer = alsa::sequencerAvailable();
    // A backend asked for by name must be there: "alsa" without a sequencer gives reached false,
    // so backendName returns an empty string and clientCreate returns kUnavailable. "auto" never
    // fails this way.
    if (name == "jack") chosen.reached = chosen.jack;
    if (name == "alsa") chosen.reached = chosen.sequencer;
    static std::atomic<bool> announced{false};
    // The exchange comes last, so the flag is set only when the message is really due, and two
    // threads arriving together still print it once.
    if (name == "auto" && !chosen.jack && !chosen.sequencer && !announced.exchange(true))
        std::fprintf(stderr, "MIDI: no JACK MIDI (the audio does not run on JACK) and no ALSA sequencer "
                             "(/dev/snd/seq), in-process MIDI only\n");
    return chosen;
}

// Copies the callbacks under the lock and calls them after this function has let it go, so a
// callback may create or dispose clients without disturbing the loop over the table.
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

// Fills just one of an entry's two references and leaves the other 0: source 5 gives (5, 0),
// destination 6 gives (0, 6). The map is ordered by reference, so entries come out in order of
// creation.
std::vector<EndpointEntry> entries(bool wantSources) {
    Lock guard(state().lock);
    std::vector<EndpointEntry> out;
    for (auto& [ref, endpoint] : state().endpoints)
        if (endpoint.isSource == wantSources)
            out.push_back(
                EndpointEntry{wantSources ? ref : 0, wantSources ? 0 : ref, endpoint.name, endpoint.uniqueID});
    return out;
}

// The inner scope ends the lock before notifyAll, and the endpoint is already in the table by
// then, so a callback that lists the endpoints finds it.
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
    const Backends chosen = chosenBackends();
    name = !chosen.reached                   ? ""
           : chosen.jack && chosen.sequencer ? "jack+alsa"
           : chosen.jack                     ? "jack"
           : chosen.sequencer                ? "alsa"
                                             : "virtual";
    return name.c_str();
}

void noteSetupChanged() {
    notifyAll();
}

std::uint64_t framePeriod() {
    return jack::currentPeriod();
}

std::uint64_t lostFrameEvents() {
    return jack::lostEvents();
}

// The backends are chosen before the lock is taken, as chosenBackends requires. With a sequencer,
// a second client is made there and paired through sequencerOf. If that fails while JACK is in
// use, the client is kept without a pair, and its ports get none either.
int clientCreate(const char* name, NotifyProc notify, Ref* out) {
    if (out) *out = 0;
    const Backends chosen = chosenBackends();
    Lock guard(state().lock);
    if (state().unavailable || !chosen.reached || !out) return kUnavailable;
    const Ref ref = state().next++;
    if (chosen.sequencer) {
        Ref sequencer = 0;
        // Without the sequencer JACK MIDI still serves.
        if (alsa::clientCreate(name, notify, &sequencer) == kNoError)
            state().sequencerOf[ref] = sequencer;
        else if (!chosen.jack)
            return kUnavailable;
    }
    // The move must follow the sequencer's call above, which still needs the callback.
    state().clients[ref] = std::move(notify);
    *out = ref;
    return kNoError;
}

namespace {

// A port that goes leaves the JACK sources it was connected to.
void leaveJackSources(const Port& port) {
    for (const auto& [source, connection] : port.connections)
        if (jack::isJackRef(source)) jack::disconnect(source);
}

} // namespace

int clientDispose(Ref client) {
    Lock guard(state().lock);
    if (!state().clients.erase(client)) return kInvalidObject;
    if (auto it = state().sequencerOf.find(client); it != state().sequencerOf.end()) {
        alsa::clientDispose(it->second);
        state().sequencerOf.erase(it);
    }
    // Ports go with their client. Each one leaves its JACK sources before it is erased, because
    // the list of them is stored in the port; erase returns the next iterator, so the loop goes on
    // correctly.
    for (auto it = state().ports.begin(); it != state().ports.end();) {
        if (it->second.client != client) {
            ++it;
            continue;
        }
        leaveJackSources(it->second);
        it = state().ports.erase(it);
    }
    return kNoError;
}

// If the sequencer refuses its half of the port, the port is still made and serves the in-process
// and JACK sources; sequencerPortOf then answers 0 for it.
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
    state().ports[ref] = Port{client, true, std::move(read), nullptr, {}};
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
    state().ports[ref] = Port{client, false, nullptr, nullptr, {}};
    *out = ref;
    return kNoError;
}

// Only stores the procedure. portConnectSource hands it to JACK at the moment of connecting, so it
// has to be set before a JACK source is connected.
int inputPortSetFrameRead(Ref port, FrameReadProc read) {
    Lock guard(state().lock);
    auto p = state().ports.find(port);
    if (p == state().ports.end() || !p->second.input) return kInvalidObject;
    p->second.frameRead = read;
    return kNoError;
}

int portDispose(Ref port) {
    Lock guard(state().lock);
    if (auto it = state().sequencerOf.find(port); it != state().sequencerOf.end()) {
        alsa::portDispose(it->second);
        state().sequencerOf.erase(it);
    }
    auto p = state().ports.find(port);
    if (p == state().ports.end()) return kInvalidObject;
    leaveJackSources(p->second);
    state().ports.erase(p);
    return kNoError;
}

namespace {

// Reads the table without locking, so the caller must hold the lock. 0 means the port has no
// counterpart at the sequencer.
Ref sequencerPortOf(Ref port) {
    auto it = state().sequencerOf.find(port);
    return it == state().sequencerOf.end() ? 0 : it->second;
}

} // namespace

// The kind of source decides the path: the sequencer keeps its own connections, a JACK source is
// connected there and also noted in the port, and an in-process source is only noted. Connecting
// an in-process source again replaces its connection value.
int portConnectSource(Ref port, Ref source, void* connection) {
    Lock guard(state().lock);
    if (isSequencerRef(source)) return alsa::portConnectSource(sequencerPortOf(port), source, connection);
    if (jack::isJackRef(source)) {
        auto p = state().ports.find(port);
        if (p == state().ports.end() || !p->second.input) return kInvalidObject;
        const int result = jack::connect(source, p->second.frameRead, connection);
        // Noted only on success, because leaveJackSources later disconnects every JACK source
        // found in this list.
        if (result == kNoError) p->second.connections[source] = connection;
        return result;
    }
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
    if (jack::isJackRef(source)) {
        auto p = state().ports.find(port);
        // Erasing doubles as the test: a source that was not connected gives kInvalidObject, and
        // JACK is not asked to disconnect it.
        if (p == state().ports.end() || !p->second.connections.erase(source)) return kInvalidObject;
        return jack::disconnect(source);
    }
    auto p = state().ports.find(port);
    if (p == state().ports.end() || !p->second.connections.erase(source)) return kInvalidObject;
    return kNoError;
}

// An in-process destination only stores the packet, in order of sending. The port must be an
// output port and the endpoint a destination, otherwise nothing is stored.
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

// In-process sources come first, then JACK's, then the sequencer's. The last are listed only once
// sequencerOf holds an entry, that is, after a client or port has been made there.
std::vector<EndpointEntry> sources() {
    std::vector<EndpointEntry> out = entries(true);
    for (EndpointEntry& entry : jack::sources())
        out.push_back(entry);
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

// Host time is already in nanoseconds here, so both conversions return their argument unchanged.
std::uint64_t hostTimeToNanos(std::uint64_t hostTime) {
    return hostTime;
}

std::uint64_t nanosToHostTime(std::uint64_t nanos) {
    return nanos;
}

std::uint64_t currentHostTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before multiplying, so the product is computed in 64 bits: 2 s and 5
    // ns give 2000000005.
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
        // Connections to the removed endpoint are dropped from every port under the same lock, so
        // no port keeps a reference to a source that is gone.
        for (auto& [ref, port] : state().ports)
            port.connections.erase(endpoint);
    }
    notifyAll();
    return true;
}

// Calls the readers on the caller's own thread, passing each the value given when it connected.
// True means the source exists, even if no port listens to it; frameRead plays no part here.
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
    // The swap empties the destination in the same step, so a packet is handed out once and a
    // second call returns only what was sent since.
    out.swap(e->second.sent);
    return out;
}

void resetVirtual() {
    Lock guard(state().lock);
    // The table pairs both clients and ports, so the test against clients picks out the entries
    // that clientDispose may be given. It has to run before clients is cleared.
    for (auto& [ref, sequencer] : state().sequencerOf)
        if (state().clients.count(ref)) alsa::clientDispose(sequencer);
    state().sequencerOf.clear();
    state().endpoints.clear();
    state().clients.clear();
    state().ports.clear();
    // next is left as it is, so references from before the reset are not given to new objects.
    state().unavailable = false;
}

void setVirtualUnavailable(bool unavailable) {
    Lock guard(state().lock);
    state().unavailable = unavailable;
}

} // namespace plat::midi
