// korvel-au-render: the player as an Audio Unit in the test host, rendering a standard MIDI file
// offline into a 32-bit float WAV of its outputs 1 and 2, as korvel-render does with the VST
// module: each block's messages reach the unit at their frames before the block renders.
//
//   korvel-au-render <in.mid> <out.wav> [rate] [block size]
//
// The unit's bundle is the Contents folder the environment names (SAMPLER_CONTENTS_DIR), where its
// default bank lies. Prints the file's path, length in seconds and peak level.

#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/plugin/render/RenderSupport.h"
#include "sampler/plugin/tests/AuTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    render::RenderJob job;
    if (const int status = render::readJob(argc, argv, 1, "<in.mid> <out.wav> [rate] [block size]", job)) return status;
    const int rate = job.rate;
    const int block = job.block;
    initPlayerEdition();
    AuTestHost host(VstSamplerEdit::create);
    if (!host.instance() || host.setFormat(double(rate), 2) != 0 || host.setMaxFrames(std::uint32_t(block)) != 0 ||
        host.initialize() != 0 || host.reset() != 0) {
        std::fprintf(stderr, "the unit does not open\n");
        return 1;
    }
    std::vector<float> interleaved;
    std::vector<AuTestHost::Midi> midi;
    bool rendered = true;
    const int64_t total = render::renderEvents(
        job.events, rate, block, interleaved,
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
    return render::finishJob(job, interleaved, total);
}
