#pragma once

#include "platform/PlatMidi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct snd_midi_event;
struct snd_seq_event;

// The ALSA sequencer behind the MIDI model, and the byte glue both directions use.
namespace plat::midi::alsa {

// Whether the sequencer device opens (there is none without the snd-seq module).
bool sequencerAvailable();

// FNV-1a of "client name|port name" in 31 bits; taken IDs move on by one.
std::int32_t uniqueIDFor(const char* clientName, const char* portName, const std::vector<std::int32_t>& taken);

// MIDI bytes to sequencer events and back, through the library's own coder (no device needed).
class Coder {
public:
    Coder();
    Coder(const Coder&) = delete;
    Coder& operator=(const Coder&) = delete;
    ~Coder();
    // Every complete message of the bytes, each as its own byte run (a system-exclusive message
    // split by the coder is joined again).
    std::vector<std::vector<std::uint8_t>> roundTrip(const std::vector<std::uint8_t>& bytes);
    bool isValid() const { return encoder && decoder; }

private:
    ::snd_midi_event* encoder = nullptr;
    ::snd_midi_event* decoder = nullptr;
};

// The sequencer device as the backend uses it: the library's, or a stand-in a test gives. Calls
// come under the backend's lock, except input, which only its reading thread calls.
class Sequencer {
public:
    struct Port {
        int client = 0, port = 0;
        unsigned capability = 0;
        std::string clientName, portName;
    };
    virtual ~Sequencer() = default;
    // Opens it as the named client; false when there is no sequencer.
    virtual bool open(const char* clientName) = 0;
    virtual int clientId() = 0;
    // The new port's number, negative when it cannot be made.
    virtual int createPort(const char* name, unsigned capability) = 0;
    virtual void deletePort(int port) = 0;
    virtual bool connectFrom(int port, int client, int sourcePort) = 0;
    virtual void disconnectFrom(int port, int client, int sourcePort) = 0;
    // A started queue for scheduled events, negative when there is none.
    virtual int startQueue() = 0;
    // Every port of every client, this one's too.
    virtual std::vector<Port> ports() = 0;
    virtual void output(snd_seq_event& event) = 0;
    // The next event that came in, waiting up to the time; null when none did. It stays valid
    // until the next call.
    virtual snd_seq_event* input(int timeoutMs) = 0;
};
// Makes the sequencer of each client created from now on; an empty one gives the library's.
void setSequencerFactory(std::function<std::unique_ptr<Sequencer>()> factory);

// The backend's side of the model's calls (used by PlatMidi when the sequencer is chosen).
int clientCreate(const char* name, NotifyProc notify, Ref* out);
int clientDispose(Ref client);
int inputPortCreate(Ref client, const char* name, ReadProc read, Ref* out);
int outputPortCreate(Ref client, const char* name, Ref* out);
int portDispose(Ref port);
int portConnectSource(Ref port, Ref source, void* connection);
int portDisconnectSource(Ref port, Ref source);
int send(Ref port, Ref destination, const Packet& packet);
std::vector<EndpointEntry> sources();
std::vector<EndpointEntry> destinations();

} // namespace plat::midi::alsa
