#pragma once

#include "platform/PlatMidi.h"

#include <cstdint>
#include <vector>

struct snd_midi_event;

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
