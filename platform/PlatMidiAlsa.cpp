/*
 * Runs one MIDI client at a time on the ALSA sequencer. The model's calls share a single State
 * under one lock: clientCreate opens the device and starts a reader thread, and the port, connect
 * and send calls fail until it has. Incoming events pass from Sequencer::input through readLoop,
 * which decodes them to bytes and hands them to the read procedure with the connection value of
 * their source. Outgoing bytes are encoded to events in send. Refs stand for client and port
 * number pairs, and a pair gets its ref when it is listed or first heard from, so endpoints must
 * be listed before a caller can name them.
 */
#include "platform/PlatMidiAlsa.h"

#include "platform/PlatLazyCalls.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>

namespace plat::midi::alsa {

namespace {

// Also the largest piece in which a system-exclusive message leaves the encoder; the decode
// buffers have the same size, so such a piece fits.
constexpr size_t kCoderBuffer = 256;
// Refs of this backend live above the virtual backend's.
constexpr Ref kFirstRef = 0x40000000;

struct Address {
    int client = 0, port = 0;
};

// The library's sequencer device, opened without blocking; input waits on its descriptors.
class LibrarySequencer : public Sequencer {
public:
    ~LibrarySequencer() override {
        if (seq) snd_seq_close(seq);
    }
    bool open(const char* clientName) override {
        if (!loadLazyLibrary(kAlsaLibrary)) return false;
        // Nonblocking mode lets input try a read first and do its waiting in poll, where it can
        // time out.
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            seq = nullptr;
            return false;
        }
        snd_seq_set_client_name(seq, clientName);
        const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
        fds.resize(size_t(std::max(count, 1)));
        snd_seq_poll_descriptors(seq, fds.data(), unsigned(fds.size()), POLLIN);
        return true;
    }
    int clientId() override { return snd_seq_client_id(seq); }
    int createPort(const char* name, unsigned capability) override {
        return snd_seq_create_simple_port(seq, name, capability,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    void deletePort(int port) override { snd_seq_delete_simple_port(seq, port); }
    bool connectFrom(int port, int client, int sourcePort) override {
        return snd_seq_connect_from(seq, port, client, sourcePort) >= 0;
    }
    void disconnectFrom(int port, int client, int sourcePort) override {
        snd_seq_disconnect_from(seq, port, client, sourcePort);
    }
    // A negative number is passed on as it is; send then delivers future packets directly instead
    // of scheduling them.
    int startQueue() override {
        const int queue = snd_seq_alloc_queue(seq);
        if (queue >= 0) snd_seq_start_queue(seq, queue, nullptr);
        return queue;
    }
    std::vector<Port> ports() override {
        std::vector<Port> out;
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        // The queries look for the next number above the one set, so starting at -1 includes
        // client 0, and below port 0 of each client.
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(seq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            const char* clientName = snd_seq_client_info_get_name(client);
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(seq, port) >= 0) {
                const char* portName = snd_seq_port_info_get_name(port);
                out.push_back(Port{id, snd_seq_port_info_get_port(port), snd_seq_port_info_get_capability(port),
                                   clientName ? clientName : "", portName ? portName : ""});
            }
        }
        return out;
    }
    void output(snd_seq_event& event) override { snd_seq_event_output_direct(seq, &event); }
    snd_seq_event* input(int timeoutMs) override {
        snd_seq_event_t* event = nullptr;
        // The library may already hold events from an earlier read of the device. Polling first
        // would miss those and wait although an event is ready.
        if (snd_seq_event_input(seq, &event) >= 0 && event) return event;
        // A timeout and an interrupted wait both give null, which the reader takes as a chance to
        // look at its running flag again.
        if (poll(fds.data(), nfds_t(fds.size()), timeoutMs) <= 0) return nullptr;
        if (snd_seq_event_input(seq, &event) >= 0 && event) return event;
        return nullptr;
    }

private:
    snd_seq_t* seq = nullptr;
    std::vector<pollfd> fds;
};

// The one client's state. endpoints and next outlive clientDispose, so an address keeps its ref
// for a later client.
struct State {
    // Recursive because the read procedure runs with it held and may itself call send or another
    // function here on the same thread.
    std::recursive_mutex lock;
    std::function<std::unique_ptr<Sequencer>()> factory;
    std::unique_ptr<Sequencer> seq;
    Ref client = 0;
    Ref inputRef = 0, outputRef = 0;
    int inputPort = -1, outputPort = -1;
    int queue = -1;
    NotifyProc notify;
    ReadProc read;
    std::map<Ref, Address> endpoints;
    // The presence of a key marks a source as connected; the value is the caller's and may be
    // null.
    std::map<Ref, void*> connections;
    // One decoder per source, made at its first delivered event and owned here until clientDispose
    // frees them.
    std::map<Ref, snd_midi_event_t*> decoders;
    Ref next = kFirstRef;
    std::thread reader;
    // Atomic because the reader tests it without taking the lock.
    std::atomic<bool> running{false};
};

State& state() {
    static State s;
    return s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// The caller holds the lock. Entries are not removed, so the same client and port numbers give the
// same ref each time, even if another program has taken those numbers over since.
Ref refFor(const Address& address) {
    State& s = state();
    for (auto& [ref, known] : s.endpoints)
        if (known.client == address.client && known.port == address.port) return ref;
    const Ref ref = s.next++;
    s.endpoints[ref] = address;
    return ref;
}

std::uint64_t now() {
    return currentHostTime();
}

// The reader thread's body. It uses seq without the lock while waiting, which is valid because
// clientDispose joins this thread before it destroys the sequencer.
void readLoop(Sequencer* seq) {
    State& s = state();
    while (s.running.load()) {
        // The 100 ms timeout bounds how long an idle reader takes to notice that running was
        // cleared, and so how long clientDispose waits for it.
        while (snd_seq_event_t* event = s.running.load() ? seq->input(100) : nullptr) {
            const unsigned char type = event->type;
            if (type == SND_SEQ_EVENT_CLIENT_START || type == SND_SEQ_EVENT_CLIENT_EXIT ||
                type == SND_SEQ_EVENT_CLIENT_CHANGE || type == SND_SEQ_EVENT_PORT_START ||
                type == SND_SEQ_EVENT_PORT_EXIT || type == SND_SEQ_EVENT_PORT_CHANGE) {
                // The procedure is copied under the lock but called after its release, so a notify
                // that waits for another thread using this backend does not block that thread.
                NotifyProc notify;
                {
                    Lock guard(s.lock);
                    notify = s.notify;
                }
                if (notify) notify(kSetupChanged);
                continue;
            }
            // Held until the read procedure returns; portDisconnectSource relies on this to know
            // that no delivery is under way.
            Lock guard(s.lock);
            const Ref source = refFor(Address{event->source.client, event->source.port});
            auto connection = s.connections.find(source);
            if (connection == s.connections.end() || !s.read) continue;
            // A reference into the map: a new source's slot starts null, and the decoder made
            // below is stored straight into it.
            snd_midi_event_t*& decoder = s.decoders[source];
            if (!decoder) {
                if (snd_midi_event_new(kCoderBuffer, &decoder) < 0) continue;
                // Every message with its status byte: each packet is read on its own.
                snd_midi_event_no_status(decoder, 1);
            }
            std::uint8_t bytes[kCoderBuffer];
            const long length = snd_midi_event_decode(decoder, bytes, sizeof bytes, event);
            // Events that have no MIDI byte form are dropped here.
            if (length <= 0) continue;
            Packet packet;
            // The stamp is the time the event was read here, not one carried by the event.
            packet.timeStamp = now();
            packet.bytes.assign(bytes, bytes + length);
            // Each event becomes a packet of its own. A system-exclusive message that arrives as
            // several events is therefore delivered as several packets, not joined as in
            // roundTrip.
            s.read({packet}, connection->second);
        }
    }
}

} // namespace

// Opens the device only to close it again, so the answer holds for this moment; clientCreate can
// still fail later.
bool sequencerAvailable() {
    snd_seq_t* probe = nullptr;
    if (!loadLazyLibrary(kAlsaLibrary)) return false;
    if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
    snd_seq_close(probe);
    return true;
}

std::int32_t uniqueIDFor(const char* clientName, const char* portName, const std::vector<std::int32_t>& taken) {
    std::uint32_t hash = 2166136261u;
    // A null name counts as empty. The separator keeps "ab" with "c" apart from "a" with "bc".
    const std::string text = std::string(clientName ? clientName : "") + "|" + (portName ? portName : "");
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    std::int32_t id = std::int32_t(hash & 0x7FFFFFFFu);
    // With two ports of equal names the first gets the hash and the second the hash plus one, so
    // their IDs depend on the order of listing. After 0x7FFFFFFF the search goes on at 0, and an
    // ID is never negative.
    while (std::find(taken.begin(), taken.end(), id) != taken.end())
        id = std::int32_t((std::uint32_t(id) + 1) & 0x7FFFFFFFu);
    return id;
}

// A coder that cannot be made stays null, which isValid reports and the destructor skips.
Coder::Coder() {
    if (snd_midi_event_new(kCoderBuffer, &encoder) < 0) encoder = nullptr;
    if (snd_midi_event_new(kCoderBuffer, &decoder) < 0) decoder = nullptr;
    if (decoder) snd_midi_event_no_status(decoder, 1);
}

Coder::~Coder() {
    if (encoder) snd_midi_event_free(encoder);
    if (decoder) snd_midi_event_free(decoder);
}

// Feeds the encoder byte by byte and decodes each event as it completes. 90 3C 64 40 64 gives two
// runs, 90 3C 64 and 90 40 64, because the encoder understands running status and the decoder
// writes every status byte out. A message whose end is missing yields nothing.
std::vector<std::vector<std::uint8_t>> Coder::roundTrip(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::vector<std::uint8_t>> out;
    if (!isValid()) return out;
    std::vector<std::uint8_t> sysex;
    for (std::uint8_t byte : bytes) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // Anything but 1 means that this byte did not complete an event.
        if (snd_midi_event_encode_byte(encoder, byte, &event) != 1) continue;
        std::uint8_t decoded[kCoderBuffer];
        const long length = snd_midi_event_decode(decoder, decoded, sizeof decoded, &event);
        if (length <= 0) continue;
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            // The coder hands a long message over in pieces; the last one ends with F7.
            sysex.insert(sysex.end(), decoded, decoded + length);
            if (sysex.back() == 0xF7) {
                out.push_back(sysex);
                sysex.clear();
            }
            continue;
        }
        out.emplace_back(decoded, decoded + length);
    }
    return out;
}

void setSequencerFactory(std::function<std::unique_ptr<Sequencer>()> factory) {
    State& s = state();
    Lock guard(s.lock);
    s.factory = std::move(factory);
}

// Nothing is stored until the sequencer has opened, so a failed call leaves the state as it was
// and can be repeated. A second client is refused while one exists.
int clientCreate(const char* name, NotifyProc notify, Ref* out) {
    State& s = state();
    Lock guard(s.lock);
    if (out) *out = 0;
    if (s.seq || !out) return kInvalidObject;
    std::unique_ptr<Sequencer> seq = s.factory ? s.factory() : std::make_unique<LibrarySequencer>();
    if (!seq || !seq->open(name && *name ? name : "Wendelbar Standalone")) return kUnavailable;
    s.seq = std::move(seq);
    // Announcements of clients and ports coming and going.
    s.seq->connectFrom(0, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    s.queue = s.seq->startQueue();
    s.notify = std::move(notify);
    s.client = s.next++;
    *out = s.client;
    // Set before the thread starts, or the reader could find it false and end at once.
    s.running.store(true);
    s.reader = std::thread(readLoop, s.seq.get());
    return kNoError;
}

// Works in two steps: stop and join the reader, then clear the state. It must not be called on the
// reader's own thread, as from the read procedure, since a thread cannot join itself.
int clientDispose(Ref client) {
    State& s = state();
    std::thread reader;
    {
        Lock guard(s.lock);
        if (!s.seq || client != s.client) return kInvalidObject;
        s.running.store(false);
        reader = std::move(s.reader);
    }
    // Joined with the lock released, because the reader may need it to finish its current event.
    if (reader.joinable()) reader.join();
    Lock guard(s.lock);
    for (auto& [ref, decoder] : s.decoders)
        snd_midi_event_free(decoder);
    s.decoders.clear();
    s.connections.clear();
    // Only after the join, since the reader holds a plain pointer to this object.
    s.seq.reset();
    s.client = s.inputRef = s.outputRef = 0;
    s.inputPort = s.outputPort = s.queue = -1;
    s.notify = nullptr;
    s.read = nullptr;
    return kNoError;
}

int inputPortCreate(Ref client, const char* name, ReadProc read, Ref* out) {
    State& s = state();
    Lock guard(s.lock);
    if (out) *out = 0;
    if (!s.seq || client != s.client || !out) return kInvalidObject;
    // Capabilities are seen from the other side: others write into our input port, so it needs the
    // write bits, and the output port below needs the read bits.
    s.inputPort = s.seq->createPort(name ? name : "Input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    if (s.inputPort < 0) return kInvalidObject;
    s.read = std::move(read);
    s.inputRef = s.next++;
    *out = s.inputRef;
    return kNoError;
}

int outputPortCreate(Ref client, const char* name, Ref* out) {
    State& s = state();
    Lock guard(s.lock);
    if (out) *out = 0;
    if (!s.seq || client != s.client || !out) return kInvalidObject;
    s.outputPort = s.seq->createPort(name ? name : "Output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    if (s.outputPort < 0) return kInvalidObject;
    s.outputRef = s.next++;
    *out = s.outputRef;
    return kNoError;
}

int portDispose(Ref port) {
    State& s = state();
    Lock guard(s.lock);
    if (!s.seq) return kInvalidObject;
    // inputRef is 0 when there is no input port, so the test of the port number keeps a ref of 0
    // from matching. The output port is tested the same way.
    if (port == s.inputRef && s.inputPort >= 0) {
        s.seq->deletePort(s.inputPort);
        s.inputPort = -1;
        s.inputRef = 0;
        return kNoError;
    }
    if (port == s.outputRef && s.outputPort >= 0) {
        s.seq->deletePort(s.outputPort);
        s.outputPort = -1;
        s.outputRef = 0;
        return kNoError;
    }
    return kInvalidObject;
}

int portConnectSource(Ref port, Ref source, void* connection) {
    State& s = state();
    Lock guard(s.lock);
    auto endpoint = s.endpoints.find(source);
    if (!s.seq || port != s.inputRef || endpoint == s.endpoints.end()) return kInvalidObject;
    // An event that arrives right after this waits in the reader for the lock, so it finds the
    // connection value stored. A refused connection leaves the map unchanged.
    if (!s.seq->connectFrom(s.inputPort, endpoint->second.client, endpoint->second.port)) return kInvalidObject;
    s.connections[source] = connection;
    return kNoError;
}

int portDisconnectSource(Ref port, Ref source) {
    State& s = state();
    // The reader delivers under the lock: once it is taken here no read of this source runs.
    Lock guard(s.lock);
    auto endpoint = s.endpoints.find(source);
    if (!s.seq || port != s.inputRef || endpoint == s.endpoints.end()) return kInvalidObject;
    s.seq->disconnectFrom(s.inputPort, endpoint->second.client, endpoint->second.port);
    s.connections.erase(source);
    return kNoError;
}

// Every message of the packet goes to the one destination with the packet's single time. The
// encoder is made anew for each call, so no partial message or running status carries over from an
// earlier packet.
int send(Ref port, Ref destination, const Packet& packet) {
    State& s = state();
    Lock guard(s.lock);
    auto endpoint = s.endpoints.find(destination);
    if (!s.seq || port != s.outputRef || endpoint == s.endpoints.end()) return kInvalidObject;
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(kCoderBuffer, &encoder) < 0) return kInvalidObject;
    const std::uint64_t current = now();
    for (std::uint8_t byte : packet.bytes) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (snd_midi_event_encode_byte(encoder, byte, &event) != 1) continue;
        snd_seq_ev_set_source(&event, s.outputPort);
        snd_seq_ev_set_dest(&event, endpoint->second.client, endpoint->second.port);
        // A stamp of 0, a past one or one equal to now goes out directly, as does any packet when
        // there is no queue.
        if (packet.timeStamp > current && s.queue >= 0) {
            // A future stamp goes through the queue, in real time from now.
            const std::uint64_t delay = packet.timeStamp - current;
            // The delay is split into seconds and nanoseconds: 1500000000 ns ahead becomes 1 and
            // 500000000. The 1 in the next call marks the time as relative.
            snd_seq_real_time_t when{unsigned(delay / 1000000000u), unsigned(delay % 1000000000u)};
            snd_seq_ev_schedule_real(&event, s.queue, 1, &when);
        } else {
            snd_seq_ev_set_direct(&event);
        }
        // Sent before the next byte is encoded, because a system-exclusive event points into the
        // encoder's buffer, which later bytes overwrite.
        s.seq->output(event);
    }
    snd_midi_event_free(encoder);
    return kNoError;
}

namespace {

// Lists other programs' ports for one direction and gives each its ref; without a client the list
// is empty.
std::vector<EndpointEntry> list(bool wantSources) {
    State& s = state();
    Lock guard(s.lock);
    std::vector<EndpointEntry> out;
    if (!s.seq) return out;
    const int own = s.seq->clientId();
    // A source must be readable and a destination writable, and both must allow subscription; a
    // port with only one of the two bits is left out.
    const unsigned wanted = wantSources ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                        : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    // Starts empty for each listing, so a port that works in both directions has the same ID in
    // both lists unless equal names or hashes shift it.
    std::vector<std::int32_t> taken;
    for (const Sequencer::Port& port : s.seq->ports()) {
        if (port.client == own || port.client == SND_SEQ_CLIENT_SYSTEM) continue;
        if ((port.capability & wanted) != wanted || (port.capability & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
        const Ref ref = refFor(Address{port.client, port.port});
        const std::int32_t unique = uniqueIDFor(port.clientName.c_str(), port.portName.c_str(), taken);
        taken.push_back(unique);
        out.push_back(EndpointEntry{wantSources ? ref : 0, wantSources ? 0 : ref, port.portName, unique});
    }
    return out;
}

} // namespace

// The source refs given here are what portConnectSource accepts.
std::vector<EndpointEntry> sources() {
    return list(true);
}

// The destination refs given here are what send accepts.
std::vector<EndpointEntry> destinations() {
    return list(false);
}

} // namespace plat::midi::alsa
