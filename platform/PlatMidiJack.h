#pragma once

#include "platform/PlatMidi.h"

#include <cstdint>
#include <vector>

typedef struct _jack_client jack_client_t;

// JACK MIDI behind the MIDI model: input ports on the JACK client of the audio backend, one per
// source, read in that client's process call. A period's short messages go to the connection's
// frame read with their frames, before the period's IOProcs run; nothing on that path locks,
// allocates or waits.
namespace plat::midi::jack {

// The names of the input ports, each a source of the model.
const std::vector<const char*>& inputNames();

// The audio backend's side, on the thread that opens and closes its client: the input ports are
// registered on the client when it opens and go when it closes, or when its server went; from
// detachClient on, no process call reads them.
void attachClient(jack_client_t* client);
void detachClient(jack_client_t* client);
// In the client's process call, before the period's IOProcs.
void readPeriod(std::uint32_t frames);

// Whether an audio client is attached and its ports are sources.
bool available();
// The period readPeriod runs or ran last (it counts from 1).
std::uint64_t currentPeriod();
// Messages JACK lost before they were read (its buffers were full).
std::uint64_t lostEvents();

// The model's side (used by PlatMidi).
bool isJackRef(Ref ref);
std::vector<EndpointEntry> sources();
// Once disconnect answers, no frame read of the connection runs or will start.
int connect(Ref source, FrameReadProc read, void* connection);
int disconnect(Ref source);

} // namespace plat::midi::jack
