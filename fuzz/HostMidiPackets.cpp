// Takes arbitrary bytes as packet lists from a system MIDI source and lets the MIDI system's read
// procedure turn them into events for a connected input, as the MIDI thread does; no data byte of
// 0x80 or more may reach the input.
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/POSXMidi.h"
#include "platform/PlatMidi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Checker : public IMidiEventReceiver {
public:
    void receive(int32, PMidiEvent* event) override {
        if (event->getData1() >= 0x80 || event->getData2() >= 0x80) std::abort();
        if (event->getSysexSize() > POSXMidiInSocket::kMaxSysex + 1) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Checker checker;
    static struct Setup {
        POSXMidi* midi;
        POSXMidiInSocket* socket;
        PMidiInput* input;
        plat::midi::Ref source;
        Setup() {
            setenv("SAMPLER_MIDI", "virtual", 1);
            source = plat::midi::addVirtualSource("Fuzz", 1);
            midi = new POSXMidi;
            midi->activate();
            socket = static_cast<POSXMidiInSocket*>(midi->findSocket(source, "Fuzz", 1));
            input = new PMidiInput(nullptr, "Check", nullptr, &checker, 0);
            socket->connect(input);
        }
    } setup;
    // The first byte of each piece is its length: the bytes fall into packets of one list.
    std::vector<plat::midi::Packet> packets;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        plat::midi::Packet packet;
        packet.timeStamp = at;
        packet.bytes.assign(data + at + 1, data + at + 1 + length);
        packets.push_back(std::move(packet));
        at += length + 1;
    }
    plat::midi::injectPackets(setup.source, packets);
    return 0;
}
