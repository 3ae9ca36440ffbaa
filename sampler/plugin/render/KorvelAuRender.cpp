// korvel-au-render: the player as an Audio Unit in the test host, rendering a standard MIDI file
// offline into a 32-bit float WAV of its outputs 1 and 2, as korvel-render does with the VST
// module: each block's messages reach the unit at their frames before the block renders.
//
//   korvel-au-render <in.mid> <out.wav> [rate] [block size]
//
// The unit's bundle is the Contents folder the environment names (SAMPLER_CONTENTS_DIR), where its
// default bank lies. Prints the file's path, length in seconds and peak level.

#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/render/RenderSupport.h"
#include "sampler/plugin/tests/AuTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

plat::ComponentBase* createPlayer(plat::ComponentInstance instance) {
    return new KorvelPlayer(instance);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <in.mid> <out.wav> [rate] [block size]\n", argv[0]);
        return 2;
    }
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    const int block = argc > 4 ? std::atoi(argv[4]) : 512;
    if (rate <= 0 || block <= 0 || block > 1 << 16) {
        std::fprintf(stderr, "bad rate or block size\n");
        return 2;
    }
    std::vector<render::MidiEvent> events;
    if (!render::readMidiFile(argv[1], events)) {
        std::fprintf(stderr, "%s: not a standard MIDI file\n", argv[1]);
        return 1;
    }
    initPlayerEdition();
    AuTestHost host(createPlayer);
    if (!host.instance() || host.setFormat(double(rate), 2) != 0 || host.setMaxFrames(std::uint32_t(block)) != 0 ||
        host.initialize() != 0 || host.reset() != 0) {
        std::fprintf(stderr, "the unit does not open\n");
        return 1;
    }
    std::vector<float> interleaved;
    std::vector<AuTestHost::Midi> midi;
    bool rendered = true;
    const int64_t total = render::renderEvents(
        events, rate, block, interleaved,
        [&](const std::vector<render::BlockEvent>& messages, int frames, std::vector<float>& out) {
            midi.clear();
            for (const render::BlockEvent& message : messages)
                midi.push_back({message.bytes[0], message.bytes[1], message.bytes[2], std::uint32_t(message.offset)});
            rendered = host.render(std::uint32_t(frames), midi) == 0 && rendered;
            for (int f = 0; f < frames; f++) {
                out.push_back(host.output(0)[size_t(f)]);
                out.push_back(host.output(1)[size_t(f)]);
            }
        });
    if (!rendered) {
        std::fprintf(stderr, "the unit does not render\n");
        return 1;
    }
    if (!render::writeWav(argv[2], interleaved, rate)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    std::printf("%s %.3f s peak %.6f\n", argv[2], double(total) / rate, double(render::peakOf(interleaved)));
    return 0;
}
