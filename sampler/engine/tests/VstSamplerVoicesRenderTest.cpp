/*
 * Checks what the engine writes into the host's output buffers: how many frames are rendered at
 * reduced and full rate, whether offline renders repeat bit for bit, and which channels receive
 * the direct, insert, program bus and send signals. Most routing tests first render a note without
 * effects as a reference, then send the zone through effects, render the same note from silence
 * and compare the samples. Every render goes through the engine's process call in host-sized
 * blocks. The fixture's engine pointer is shared by the helpers, and one of them points it at a
 * second engine for a while.
 */
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/tests/EffectChainTestSupport.h"
#include "sampler/engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class VstSamplerVoicesRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        voices->setSampleRateAndBlockSize(44100.0, 512);
    }
    // Returns the first voice in the playing state, or null when nothing sounds.
    VstSamplerVoice* firstVoice() const {
        for (Voice* v = voices->getPlayingHead(); v; v = v->getNext())
            if (v->getState() == Voice::kPlaying) return static_cast<VstSamplerVoice*>(v);
        return nullptr;
    }
    // Frames of every output channel, rendered in host blocks of blockFrames.
    std::vector<std::vector<float>> renderHost(int32 frames, int32 blockFrames) {
        const int32 n = voices->outputChannels;
        std::vector<std::vector<float>> out(size_t(n), std::vector<float>(size_t(frames), 0.0f));
        std::vector<float*> outs(static_cast<size_t>(n));
        for (int32 done = 0; done < frames; done += blockFrames) {
            for (int32 j = 0; j < n; j++)
                outs[size_t(j)] = out[size_t(j)].data() + done;
            // The last block is cut to what remains: 3000 frames in blocks of 512 are five full
            // blocks and one of 440.
            voices->process(nullptr, outs.data(), std::min(blockFrames, frames - done));
        }
        return out;
    }
    // Two notes, one released inside the second block, rendered offline by a new engine.
    std::vector<std::vector<float>> playPhrase(int32 frames, int32 blockFrames) {
        // A new sampler for each phrase, so no state of an earlier render can reach the next one.
        RecordingSampler fresh;
        fresh.createEngine();
        fresh.getSamplesPool()->setSettlePause(0);
        VstSamplerPatch* first = fresh.getProgram(0);
        VstSample* zone = fresh.getSamplesPool()->createSample(first);
        first->addZone(zone);
        const std::string file = rampFile(100000);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        // The render helper uses the fixture's engine pointer, so it is pointed at the new engine
        // and put back before that engine is destroyed.
        VstSamplerVoices* saved = voices;
        voices = fresh.getVoices();
        voices->setChannelProgram(0, first, true);
        voices->setSampleRateAndBlockSize(44100.0, 512);
        // 4 is the host's process level for offline rendering.
        voices->processLevel = 4;
        VstMidiEvent on1 = midi(0x90, 60, 100);
        VstMidiEvent on2 = midi(0x90, 67, 80);
        on2.deltaFrames = 300;
        VstMidiEvent off1 = midi(0x80, 60, 64);
        // Offsets count from the start of the render and may lie past the first block: 700 falls
        // on frame 188 of the second 512-frame block.
        off1.deltaFrames = 700;
        for (VstMidiEvent* e : {&on1, &on2, &off1})
            voices->handleMidiEvent(e, uint8(e->midiData[0]) & 0xF0);
        auto out = renderHost(frames, blockFrames);
        voices = saved;
        fresh.destroyEngine();
        return out;
    }
    // One block of a note on the part from silence; the voices stop afterwards.
    std::vector<std::vector<float>> playBlock(int32 part, int32 key) {
        // The voices are stopped after the render, so that calls made one after another all start
        // from silence.
        voices->noteOn(part, key, 100, 0);
        auto out = renderHost(512, 512);
        voices->stopAllVoices();
        return out;
    }
    // Zone output into the program's effects, with both chains made.
    void useEffects(VstSample* zone, int32 output) {
        zone->output = output;
        // Passing true makes the chain, so the tests can fetch it afterwards with false.
        program->getInsertEffects(true);
        program->getProgramEffects(true, true);
        sampler.partEffectsUsed = true;
    }
    static double sum(const std::vector<float>& channel) {
        double total = 0.0;
        for (float v : channel)
            total += v;
        return total;
    }
};
} // namespace

TEST_F(VstSamplerVoicesRenderTest, AReducedRateRendersFewerFramesAfterABlockThatTakesItUp) {
    levelZone(100000);
    rebind();
    voices->noteOn(0, 60, 100, 0);
    VstSamplerVoice* v = firstVoice();
    ASSERT_NE(v, nullptr);
    voices->setQuality(0.5);
    std::vector<std::vector<float>> out = renderHost(512, 512);
    // The block that takes up the new rate renders nothing, and the voice does not move on, so no
    // part of the sample is lost.
    EXPECT_EQ(v->renderedFrames, 0);
    EXPECT_EQ(sum(out[0]), 0.0);
    out = renderHost(512, 512);
    // 512 output frames at half rate need 256 rendered ones.
    EXPECT_EQ(v->renderedFrames, 256);
    EXPECT_EQ(voices->speedFactor, 1.0);
    // The interpolation runs over every output frame.
    EXPECT_NE(out[0][511], 0.0f);
    // At half rate every other output frame is calculated, as the mean of its two neighbours.
    EXPECT_FLOAT_EQ(out[0][3], 0.5f * (out[0][2] + out[0][4]));
    // 8 frames at half rate are 4: too short, rendered at full length.
    voices->setSampleRateAndBlockSize(44100.0, 8);
    renderHost(8, 8);
    // 256 frames from before plus 8 at full length.
    EXPECT_EQ(v->renderedFrames, 264);
    // A new quality again costs one silent block, which leaves 264. The next block renders all 8
    // frames and gives 272.
    voices->setQuality(0.95);
    renderHost(8, 8);
    EXPECT_EQ(v->renderedFrames, 264);
    renderHost(8, 8);
    EXPECT_EQ(v->renderedFrames, 272);
}

TEST_F(VstSamplerVoicesRenderTest, OfflineFullQualityExportRendersAtFullRate) {
    levelZone(100000);
    rebind();
    voices->setQuality(0.5);
    // Lets the engine take up the half rate before the note, so that the offline block really has
    // to change the rate.
    renderHost(512, 512);
    voices->noteOn(0, 60, 100, 0);
    VstSamplerVoice* v = firstVoice();
    sampler.fullQualityExport = true;
    voices->processLevel = 4;
    // The first offline block prepares the effects for the full rate again and renders.
    renderHost(512, 512);
    EXPECT_EQ(voices->activeRenderRate, 1.0);
    EXPECT_EQ(voices->effectsRenderRate, 1.0);
    // Unlike a live change of quality, the switch costs no silent block: an export must not lose
    // its first frames.
    EXPECT_EQ(v->renderedFrames, 512);
    renderHost(512, 512);
    EXPECT_EQ(v->renderedFrames, 1024);
}

TEST_F(VstSamplerVoicesRenderTest, OfflineRendersOfTheSameMidiAreBitIdenticalWhateverTheHostBlock) {
    const auto first = playPhrase(3000, 512);
    const auto second = playPhrase(3000, 512);
    // Host blocks longer than the engine's block render in pieces.
    const auto long1 = playPhrase(3000, 3000);
    for (size_t j = 0; j < first.size(); j++) {
        // Compares the bits, which is stricter than comparing values: 0.0 and -0.0 would differ.
        EXPECT_EQ(std::memcmp(first[j].data(), second[j].data(), 3000 * sizeof(float)), 0) << j;
        EXPECT_EQ(std::memcmp(first[j].data(), long1[j].data(), 3000 * sizeof(float)), 0) << j;
    }
    // Renders that were all silent would be identical too, so the phrase must be heard.
    EXPECT_NE(sum(first[0]), 0.0);
}

TEST_F(VstSamplerVoicesRenderTest, ABlockWithoutScratchBuffersRendersNothing) {
    levelZone(100000);
    rebind();
    voices->noteOn(0, 60, 100, 0);
    VstSamplerVoice* v = firstVoice();
    float* scratchBlock = voices->scratchBuffer;
    // Stands for a block that has no scratch memory. The pointer is kept aside and put back after
    // the render.
    voices->scratchBuffer = nullptr;
    const auto out = renderHost(512, 512);
    voices->scratchBuffer = scratchBlock;
    // The voice is not advanced, so it can go on from the same frame once the buffers are there.
    EXPECT_EQ(v->renderedFrames, 0);
    EXPECT_EQ(sum(out[0]), 0.0);
}

TEST_F(VstSamplerVoicesRenderTest, AProgramBusReachesThePartOutputWrappedIntoTheOutputs) {
    VstSample* zone = levelZone(100000);
    rebind();
    sampler.partOutput[0] = 4;
    // The reference has the note on channels 4 and 5 and silence on the others.
    const auto direct = playBlock(0, 60);
    useEffects(zone, -9);
    program->getProgramEffects(false, true)->setEffect(0, new SwitchEffect(true));
    const int32 n = voices->outputChannels;
    // Stereo pairs on every channel: the wrap is what is looked at, not the mono busses.
    for (int32 c = 0; c < n; c++)
        sampler.setOutputMono(c, false);
    struct Case {
        int32 partOutput;
        int32 left;
        int32 right;
    };
    // Channels past the outputs wrap, the right side of the last channel is channel 0, and an
    // automatic part output takes the chain's first slot output (0).
    for (const Case& c : {Case{n + 4, 4, 5}, Case{n - 1, n - 1, 0}, Case{-1, 0, 1}}) {
        // With n outputs, n + 4 wraps to channels 4 and 5, while n - 1 puts the left side on the
        // last channel and the right side on channel 0.
        sampler.partOutput[0] = c.partOutput;
        voices->noteOn(0, 60, 100, 0);
        const auto out = renderHost(512, 512);
        voices->stopAllVoices();
        for (int32 j = 0; j < n; j++) {
            // Every channel is compared, and direct[0] serves as the silent reference, so sound on
            // a wrong channel is noticed as well.
            const std::vector<float>& expected = j == c.left ? direct[4] : j == c.right ? direct[5] : direct[0];
            EXPECT_EQ(std::memcmp(out[size_t(j)].data(), expected.data(), 512 * sizeof(float)), 0)
                << c.partOutput << " " << j;
        }
    }
    // A mono output takes left plus right.
    sampler.partOutput[0] = 4;
    sampler.setOutputMono(4, true);
    voices->noteOn(0, 60, 100, 0);
    const auto mono = renderHost(512, 512);
    for (int32 i = 0; i < 512; i++)
        ASSERT_EQ(mono[4][size_t(i)], direct[4][size_t(i)] + direct[5][size_t(i)]) << i;
    // The right side has been added into channel 4 and must not appear on its own channel too.
    EXPECT_EQ(sum(mono[5]), 0.0);
}

TEST_F(VstSamplerVoicesRenderTest, ASharedProgramsEffectsRunOnceOnTheLowerPartsBus) {
    VstSample* zone = levelZone(100000);
    voices->setChannelProgram(3, program, true);
    rebind();
    // Parts 0 and 3 play the same program, and the lower part owns its effects.
    ASSERT_EQ(voices->programOwner[3], 0);
    sampler.partOutput[0] = 2;
    sampler.partOutput[3] = 6;
    // Each part is rendered alone first: part 3 on channels 6 and 7, part 0 on channels 2 and 3.
    const auto direct = playBlock(3, 60);
    const auto both = playBlock(0, 72);
    useEffects(zone, -9);
    auto* doubler = new RecordingEffect(2, 2.0f);
    doubler->setActive(true);
    program->getProgramEffects(false, true)->setEffect(0, doubler);
    voices->noteOn(3, 60, 100, 0);
    voices->noteOn(0, 72, 100, 0);
    const auto out = renderHost(512, 512);
    // One call for both parts; a run for each part would give 2.
    EXPECT_EQ(doubler->processCalls.load(), 1);
    for (int32 i = 0; i < 512; i++) {
        // Both notes arrive on the owner's channels, summed and then doubled. Doubling a float is
        // exact, so the comparison needs no tolerance.
        ASSERT_EQ(out[2][size_t(i)], 2.0f * (direct[6][size_t(i)] + both[2][size_t(i)])) << i;
        ASSERT_EQ(out[3][size_t(i)], 2.0f * (direct[7][size_t(i)] + both[3][size_t(i)])) << i;
    }
    // Part 3's own output stays silent, because its sound left through the bus of part 0.
    EXPECT_EQ(sum(out[6]), 0.0);
}

TEST_F(VstSamplerVoicesRenderTest, InsertStagesAddStraightIntoThePartOutput) {
    VstSample* zone = levelZone(100000);
    rebind();
    sampler.partOutput[0] = 2;
    const auto direct = playBlock(0, 60);
    useEffects(zone, -1);
    sampler.insertEffectsUsed = true;
    // Switched on before the note, because the voice must have its send bus when it starts to
    // render.
    voices->setInsertEffectsUsed(true);
    auto* insert = new RecordingEffect(2, 0.5f);
    insert->setActive(true);
    program->getInsertEffects(false)->setEffect(0, insert);
    voices->noteOn(0, 60, 100, 0);
    ASSERT_NE(firstVoice()->sendBus[0], nullptr);
    const auto out = renderHost(512, 512);
    for (int32 i = 0; i < 512; i++) {
        // Halving is exact as well, so the insert output must equal half of the direct sound.
        ASSERT_EQ(out[2][size_t(i)], 0.5f * direct[2][size_t(i)]) << i;
        ASSERT_EQ(out[3][size_t(i)], 0.5f * direct[3][size_t(i)]) << i;
    }
    // A switched-off insert effect silences its stage.
    insert->setActive(false);
    const auto off = renderHost(512, 512);
    EXPECT_EQ(sum(off[2]), 0.0);
}

TEST_F(VstSamplerVoicesRenderTest, ProgramSendsFeedTheGlobalSendChainIntoItsSlotOutput) {
    VstSample* zone = levelZone(100000);
    rebind();
    sampler.partOutput[0] = 2;
    const auto direct = playBlock(0, 60);
    useEffects(zone, -9);
    VsEffectSlots* chain = program->getProgramEffects(false, true);
    chain->setEffect(0, new SwitchEffect(true));
    chain->setBusSendLevel(1, 0.5f);
    chain->updateSendFlag();
    sampler.sendEffectsUsed = true;
    // Channels 6 and 7 are clear of the part output on 2 and 3, so the dry sound and the send can
    // be checked apart.
    sampler.getGlobalSendEffects()->setSlotOutput(1, 6);
    voices->noteOn(0, 60, 100, 0);
    const auto out = renderHost(512, 512);
    // The dry bus on the part output, half of it through the empty global slot 1 on channels 6, 7.
    EXPECT_EQ(std::memcmp(out[2].data(), direct[2].data(), 512 * sizeof(float)), 0);
    for (int32 i = 0; i < 512; i++) {
        ASSERT_EQ(out[6][size_t(i)], 0.5f * direct[2][size_t(i)]) << i;
        ASSERT_EQ(out[7][size_t(i)], 0.5f * direct[3][size_t(i)]) << i;
    }
}

TEST_F(VstSamplerVoicesRenderTest, ThePerOutputArraysGrowWithTheOutputCount) {
    levelZone(100000);
    rebind();
    voices->setQuality(0.5);
    sampler.setOutputCounts(2, 8, 2);
    ASSERT_EQ(voices->outputChannels, 30);
    ASSERT_EQ(voices->getOutputCount(), 30);
    // The last pair of the 30 channels, 28 and 29, which exists only after the arrays have grown.
    sampler.partOutput[0] = 28;
    voices->noteOn(0, 60, 100, 0);
    // Takes up the reduced rate; the render after it is the first with sound.
    renderHost(512, 512);
    // A reduced-rate block writes through the resample regions of the new channels.
    const auto out = renderHost(1024, 1024);
    EXPECT_NE(sum(out[28]), 0.0);
    EXPECT_NE(sum(out[29]), 0.0);
    EXPECT_EQ(sum(out[0]), 0.0);
}
