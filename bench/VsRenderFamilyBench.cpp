// Cost per voice-sample of the render-routine family: one member per group built so far (one and
// two channels, without filter and with the state-variable, ladder and multimode filters) at 0, 4
// and 12 rows, on a looping zone held in memory.

#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/tests/StreamTestFiles.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32 kFrames = 128;

void renderMember(benchmark::State& state) {
    const int32 group = int32(state.range(0));
    const int32 rows = int32(state.range(1));
    const int32 channels = group >= 4 ? 2 : 1;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    setenv("SAMPLER_HEADLESS", "1", 0);
    {
        AFileStreamer::setPreloadBudget(0);
        VstSampler sampler;
        sampler.createEngine();
        VstSamplesPool* pool = sampler.getSamplesPool();
        VstSamplerPatch* program = sampler.getProgram(0);
        VstSample* zone = pool->createSample(program);
        zone->position = program->getZoneCount();
        program->addZone(zone);
        const std::string file = streamtest::writeRamp(folder, {16, true, channels}, 200000);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        zone->effectiveGain = 0.5f;
        zone->pan = 0.5;
        VstSamplerVoices* voices = sampler.getVoices();
        VstSamplerVoice voice(&sampler, voices);
        voice.zone = zone;
        voice.stream = zone->getStream();
        voice.streamReader = voice.stream ? voice.stream->openReader() : nullptr;
        if (!voice.streamReader) {
            state.SkipWithError("no reader");
            return;
        }
        voice.voiceFlags = VstSamplerVoice::flagFirstBlock | (group % 4 != 0 ? VstSamplerVoice::flagFilterOn : 0u);
        voice.setupFilter();
        voice.multiModeFilters[0].setSampleRate(44100.0f, float(1.0 / 44100.0));
        voice.panLeft = voice.panRight = 1.0f;
        voice.pitch = 0.1f;
        voice.modFlags = VstSample::kFeaturePitch;
        for (int32 r = 0; r < rows; r++) {
            voice.modValues[r] = 0.3f;
            voice.modSource[r] = &voice.modValues[r];
            voice.modAmount[r] = &voice.modValues[(r + 1) % 12];
            voice.modDest[r] = &voice.modValues[VstSamplerVoice::kSlotPitch + r % 6];
        }
        voice.modRowCount = uint8(rows);
        voice.renderRoutine = voice.renderTable[group * VstSamplerVoice::kRowCounts + rows];
        std::vector<float> left(kFrames), right(kFrames);
        float* outs[2] = {left.data(), right.data()};
        voice.process(nullptr, outs, kFrames, 0);
        if (!voice.streamReader) {
            state.SkipWithError("the voice ended at once");
            return;
        }
        for (auto _ : state) {
            // Start again before the sample ends.
            if (voice.streamFrame > 8000) {
                voice.streamFrame = 0;
                voice.readPosition = 0.0f;
            }
            voice.process(nullptr, outs, kFrames, 0);
            benchmark::DoNotOptimize(left.data());
            if (!voice.streamReader) {
                state.SkipWithError("the voice ended");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * kFrames);
        if (voice.streamReader) voice.stream->closeReader(voice.streamReader);
        voice.streamReader = nullptr;
        voice.zone = nullptr;
        sampler.destroyEngine();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(renderMember)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 4, 12}});

} // namespace
