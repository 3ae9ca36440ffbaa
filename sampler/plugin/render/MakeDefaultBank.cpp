// korvel-default-bank: makes the instrument's default bank for a bundle. It generates a sample
// into <bundle>/Contents/Resources/Samples, maps it over all keys in the first program, held whole
// in memory, and saves the bank as "korveldef.fxb" beside the bundle, where the plug-in looks.
//
//   korvel-default-bank <bundle folder>

#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerID.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate * 2;
constexpr double kMiddleC = 261.6255653005986;

// A 16-bit mono tone at middle C: a few partials under an exponential decay.
bool writeTone(const std::string& path) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(36 + kFrames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(kFrames * 2, 4);
    for (int i = 0; i < kFrames; i++) {
        const double t = double(i) / kRate;
        const double w = 2.0 * M_PI * kMiddleC * t;
        const double v = std::exp(-2.0 * t) * (0.6 * std::sin(w) + 0.25 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
        put(uint16_t(int16_t(std::lround(v * 32767.0 * 0.8))), 2);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
        return 2;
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
    VstSamplerPatch* program = sampler.getProgram(0);
    program->setName("KorvelTone");
    program->setAlwaysInRam(true);
    VstSample* zone = sampler.getSamplesPool()->createSample(program);
    zone->position = 0;
    program->addZone(zone);
    VstPath path(sample.c_str());
    zone->setSampleFile(&path, VstZoneRanges{}, true, false);
    zone->setLoadWhole(true);
    const std::string bank = (bundle.parent_path() / "korveldef.fxb").string();
    VstPath bankPath(bank.c_str());
    if (!sampler.saveBankFile(&bankPath, nullptr)) {
        std::fprintf(stderr, "%s: cannot write\n", bank.c_str());
        return 1;
    }
    std::printf("%s\n", bank.c_str());
    return 0;
}
