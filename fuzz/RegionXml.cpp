// Reads region XML documents from arbitrary text into a program of a sampler engine, and writes
// the zones it made back as regions.

#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/plugin/VstSampler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static VstSampler* sampler = [] {
        auto* s = new VstSampler;
        s->createEngine();
        return s;
    }();
    const std::string text = "<?xml version=\"1.0\"?>" + std::string(reinterpret_cast<const char*>(data), size);
    // A slot no part plays: the reading and writing are fuzzed here, the key maps that a played
    // program's change rebuilds by the chunk targets.
    VstSamplerPatch* program = sampler->getProgram(VstSampler::kProgramCount - 1);
    program->importRegionXml(text.c_str(), 0, nullptr, false);
    std::vector<char> out(1 << 16, 0);
    for (int32 z = 0; z < program->getZoneCount(); z++)
        appendRegionXml(program->getZone(z), out.data(), out.size(), z + 1);
    program->reset(false);
    return 0;
}
