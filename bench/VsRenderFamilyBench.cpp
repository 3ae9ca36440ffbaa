// Cost per voice-sample of the render routines: one member of the family per group (one, two and
// four channels, without filter and with the state-variable, ladder and multimode filters) at 0, 4
// and 12 rows, and the eight special routines on one, two and four channels.

#include "sampler/dsp/CountedMemory.h"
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
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32 kFrames = 128;

// Plays a voice on a looping zone of the given channels held in memory, set up by configure,
// block by block.
template <typename Configure> void playVoice(benchmark::State& state, int32 channels, const Configure& configure) {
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
        // AIFF: the WAV reader takes at most six channels.
        const std::string file = streamtest::writeRamp(folder, {16, channels <= 2, channels}, 200000);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        zone->effectiveGain = 0.5f;
        zone->pan = 0.5;
        VstSamplerVoices* voices = sampler.getVoices();
        // Declared before the voice, so that it outlives it.
        const std::unique_ptr<BulkBlock, void (*)(BulkBlock*)> room(BulkBlock::create(VstSamplerVoice::blockBytes()),
                                                                    [](BulkBlock* block) { block->release(); });
        VstSamplerVoice voice(&sampler, voices, *room);
        voice.zone = zone;
        voice.stream = zone->getStream();
        voice.streamReader = voice.stream ? voice.stream->openReader() : nullptr;
        if (!voice.streamReader) {
            state.SkipWithError("no reader");
            return;
        }
        voice.pitch = 0.1f;
        voice.gainSlewRate = 1.0f / 2205.0f;
        for (int32 c = 0; c < VstSamplerVoice::kMaxChannels; c++)
            voice.outputIndex[c] = c % 2;
        for (int32 k = 0; k < VstSamplerVoice::kMultiModeFilterCount; k++)
            voice.multiModeFilters[k].setSampleRate(44100.0f, float(1.0 / 44100.0));
        configure(voice);
        voice.setupFilter();
        voice.panLeft = voice.panRight = 1.0f;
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

// Rows from the amount slots into destination slots.
void setRows(VstSamplerVoice& voice, int32 rows, int32 firstDestination, int32 destinations) {
    for (int32 r = 0; r < rows; r++) {
        voice.modValues[r] = 0.3f;
        voice.modSource[r] = &voice.modValues[r];
        voice.modAmount[r] = &voice.modValues[(r + 1) % 12];
        voice.modDest[r] = &voice.modValues[firstDestination + r % destinations];
    }
    voice.modRowCount = uint8(rows);
}

void renderMember(benchmark::State& state) {
    const int32 group = int32(state.range(0));
    const int32 rows = int32(state.range(1));
    playVoice(state, group >= 8 ? 4 : group >= 4 ? 2 : 1, [&](VstSamplerVoice& voice) {
        voice.voiceFlags = VstSamplerVoice::flagFirstBlock | (group % 4 != 0 ? VstSamplerVoice::flagFilterOn : 0u);
        voice.modFlags = VstSample::kFeaturePitch;
        setRows(voice, rows, VstSamplerVoice::kSlotPitch, 6);
        voice.renderRoutine = voice.renderTable[group * VstSamplerVoice::kRowCounts + rows];
    });
}
BENCHMARK(renderMember)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 4, 12}});

// The eight special routines, in the order raw, raw with sends, volume row, volume row with sends,
// state-variable, state-variable with sends, 24 dB, multimode; the filtered ones with two rows into
// "Cutoff" and "Resonance".
void renderSpecial(benchmark::State& state) {
    using Routine = VstSamplerVoice::RenderRoutine;
    static constexpr Routine kRoutines[] = {
        &VstSamplerVoice::renderRaw,         &VstSamplerVoice::renderRawSends,
        &VstSamplerVoice::renderVolumeRow,   &VstSamplerVoice::renderVolumeRowSends,
        &VstSamplerVoice::renderFewRowsSvf,  &VstSamplerVoice::renderFewRowsSvfSends,
        &VstSamplerVoice::renderFewRows24dB, &VstSamplerVoice::renderFewRowsMultiMode,
    };
    const int32 routine = int32(state.range(0));
    playVoice(state, int32(state.range(1)), [&](VstSamplerVoice& voice) {
        voice.voiceFlags = VstSamplerVoice::flagFirstBlock;
        if (routine >= 4) voice.voiceFlags |= VstSamplerVoice::flagFilterOn;
        if (routine == 6) voice.voiceFlags |= VstSamplerVoice::flagFilter24dB;
        if (routine == 7) voice.voiceFlags |= VstSamplerVoice::flagMultiModeFilter;
        if (routine >= 4) setRows(voice, 2, VstSamplerVoice::kSlotCutoff, 2);
        if (routine == 2 || routine == 3) setRows(voice, 1, VstSamplerVoice::kSlotVolume, 1);
        voice.renderRoutine = kRoutines[routine];
    });
}
BENCHMARK(renderSpecial)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 4}});

} // namespace
