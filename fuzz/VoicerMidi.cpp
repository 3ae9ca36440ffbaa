// Feeds arbitrary bytes to a voicer as the MIDI byte stream of its blocks: the first byte picks
// the options (mono channel, steal mode, velocity curve), then every byte goes through the
// running-status parser, a block being rendered into two outputs after every 64 bytes. The voice
// lists must stay consistent: every voice is either playing or free.
#include "sampler/dsp/Voicer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int32 kVoices = 8;
constexpr int32 kFrames = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16)) return 0;
    Voicer voicer(nullptr, kVoices);
    const std::uint8_t options = data[0];
    voicer.setMonoMode(options & 0x0F, (options & 0x10) != 0);
    voicer.setStealMode((options >> 5) & 3);
    voicer.setVelocityCurve(0, (options >> 7) & 1 ? 2 : 0, nullptr);
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    for (std::size_t i = 1; i < size; i++) {
        voicer.parseMidiByte(data[i], int32(i % kFrames));
        if (i % 64 == 0) voicer.processReplacing(nullptr, outputs, kFrames);
        if (voicer.getPlayingCount() + voicer.getFreeCount() != kVoices) __builtin_trap();
    }
    voicer.processReplacing(nullptr, outputs, kFrames);
    voicer.allNotesOff();
    voicer.processReplacing(nullptr, outputs, kFrames);
    return 0;
}
