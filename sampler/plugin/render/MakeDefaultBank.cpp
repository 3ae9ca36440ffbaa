// korvel-default-bank: makes the instrument's default bank for a bundle. It generates a sample
// into <bundle>/Contents/Resources/Samples, maps it over all keys in the programs that the 16
// parts play (so every MIDI channel sounds), held whole in memory, and saves the bank as
// "korveldef.fxb" beside the bundle, where the plug-in looks, or as the bank file given.
//
//   korvel-default-bank <bundle folder> [<bank file>]
//
// The bank names its sample relative to its own folder, so that it holds no path of the tree it
// was made in and sounds wherever the bundle and the bank are installed together.
//
// The sample is a tone at middle C with a loop that closes on itself: a note sounds for as long as
// it is held, at the pitch of its key (root key 60), and fades out over a short release; the pitch
// wheel bends it by two semitones either way.

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerID.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kRootKey = 60;
// 57 cycles in 9608 frames: 261.6257 Hz, middle C within 0.002 cents, so the loop holds a whole
// number of cycles and joins without a step.
constexpr int kLoopCycles = 57;
constexpr int kLoopFrames = 9608;
constexpr int kLoopStart = 17640; // 0.4 s: the tone has settled by then
// The tone goes on past the loop for a while: a loop may end no later than one frame before the
// sample does, and interpolation around the loop's end reads the frames there.
constexpr int kFrames = kLoopStart + 2 * kLoopFrames;
// The tone rises from silence in 10 ms and settles from full to its held level by 0.3 s.
constexpr double kFadeIn = 0.010;
constexpr double kSettle = 0.300;
constexpr double kHeldLevel = 0.6;
// Amplitude envelope, in the envelope's units of 10 s: a 3 ms attack and a 250 ms release.
constexpr double kAttack = 0.0003;
constexpr double kRelease = 0.025;

double toneLevel(double t) {
    const double rise = t < kFadeIn ? 0.5 - 0.5 * std::cos(M_PI * t / kFadeIn) : 1.0;
    const double settle =
        t < kSettle ? kHeldLevel + (1.0 - kHeldLevel) * (0.5 + 0.5 * std::cos(M_PI * t / kSettle)) : kHeldLevel;
    return rise * settle;
}

// A 16-bit mono tone of a few partials. An "inst" chunk maps it over all keys, and a "smpl" chunk
// gives its root key and its loop, so the zone takes them from the file as from any sample.
bool writeTone(const std::string& path) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    constexpr uint32_t kInstSize = 7;
    constexpr uint32_t kSmplSize = 36 + 24;
    tag("RIFF");
    put(4 + (8 + 16) + (8 + kInstSize + 1) + (8 + kSmplSize) + 8 + kFrames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("inst");
    put(kInstSize, 4);
    for (const uint8_t value : {uint8_t(kRootKey), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(127), uint8_t(1),
                                uint8_t(127), uint8_t(0)}) // the last one pads the chunk to an even size
        b.push_back(value);
    tag("smpl");
    put(kSmplSize, 4);
    put(0, 4);                            // manufacturer
    put(0, 4);                            // product
    put(uint32_t(1000000000 / kRate), 4); // sample period in ns
    put(kRootKey, 4);                     // unity note
    put(0, 4);                            // pitch fraction
    put(0, 4);                            // SMPTE format
    put(0, 4);                            // SMPTE offset
    put(1, 4);                            // loops
    put(0, 4);                            // sampler data
    put(0, 4);                            // loop identifier
    put(0, 4);                            // forward loop
    put(kLoopStart, 4);                   // first frame
    put(kLoopStart + kLoopFrames - 1, 4); // last frame
    put(0, 4);                            // fraction
    put(0, 4);                            // play count: endless
    tag("data");
    put(kFrames * 2, 4);
    for (int i = 0; i < kFrames; i++) {
        // The phase repeats exactly every kLoopFrames frames, so the loop's samples repeat too.
        const double w = 2.0 * M_PI * kLoopCycles * double(i % kLoopFrames) / kLoopFrames;
        const double v =
            toneLevel(double(i) / kRate) * (0.6 * std::sin(w) + 0.25 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
        put(uint16_t(int16_t(std::lround(v * 32767.0 * 0.8))), 2);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

// The zone over the tone: root key and loops from the file, the pitch wheel on the first row
// (whose amount slot is set to two semitones in a new zone) and a short attack and release.
void setUpZone(VstSample* zone, const VstPath& path) {
    zone->setSampleFile(&path, VstZoneRanges{}, false, true);
    zone->setLoadWhole(true);
    zone->setRowDestination(0, VstSampleParameters::kDestinationPitch);
    MultiPointEnvelope* amplitude = zone->getEnvelope(VstSample::kEnvelopeDca);
    if (MpPoint* start = amplitude->getPointStorage(0)) start->duration = kAttack;
    if (MpPoint* sustain = amplitude->getPointStorage(amplitude->getSustainPoint())) sustain->duration = kRelease;
    amplitude->update();
}

} // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (help || argc < 2 || argc > 3) {
        std::fprintf(help ? stdout : stderr, "usage: %s <bundle folder> [<bank file>]\n%s", argv[0],
                     help ? "  writes the default bank (beside the bundle unless a bank file is given) and its\n"
                            "  sample into the bundle; the bank names the sample relative to its own folder\n"
                          : "");
        return help ? 0 : 2;
    }
    const std::filesystem::path bundle = std::filesystem::absolute(argv[1]);
    const std::filesystem::path samples = bundle / "Contents" / "Resources" / "Samples";
    std::error_code error;
    std::filesystem::create_directories(samples, error);
    const std::string sample = (samples / "KorvelTone.wav").string();
    if (!writeTone(sample)) {
        std::fprintf(stderr, "%s: cannot write\n", sample.c_str());
        return 1;
    }
    VstSampler sampler;
    sampler.setUniqueID(VstSamplerID::getUniqueID());
    sampler.setSampleRate(float(kRate));
    sampler.createEngine();
    const VstPath path(sample.c_str());
    const std::filesystem::path bankFile =
        argc == 3 ? std::filesystem::absolute(argv[2]) : bundle.parent_path() / "korveldef.fxb";
    const std::string relative =
        std::filesystem::path(sample).lexically_relative(bankFile.parent_path()).generic_string();
    if (relative.empty()) {
        std::fprintf(stderr, "%s: no path from the bank's folder\n", sample.c_str());
        return 1;
    }
    const VstPath stored(relative.c_str());
    // Part p plays program slot p: one program each, so every channel sounds and keeps its own.
    for (int32 slot = 0; slot < VstSampler::kPartCount; slot++) {
        VstSamplerPatch* program = sampler.getProgram(slot);
        program->setName("KorvelTone");
        program->setAlwaysInRam(true);
        VstSample* zone = sampler.getSamplesPool()->createSample(program);
        zone->position = 0;
        program->addZone(zone);
        setUpZone(zone, path);
        zone->setSamplePath(&stored);
    }
    std::filesystem::create_directories(bankFile.parent_path(), error);
    const std::string bank = bankFile.string();
    VstPath bankPath(bank.c_str());
    if (!sampler.saveBankFile(&bankPath, nullptr)) {
        std::fprintf(stderr, "%s: cannot write\n", bank.c_str());
        return 1;
    }
    std::printf("%s\n", bank.c_str());
    return 0;
}
