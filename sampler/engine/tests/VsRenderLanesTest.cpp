#include "sampler/engine/tests/EngineTestSupport.h"
#include "sampler/engine/VsLaneSimd.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"

#include <gtest/gtest.h>

#include <immintrin.h>

#include <bit>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using SP = VstSampleParameters;

constexpr int32 kBlock = 256;
constexpr int32 kBlocks = 6;

// A modulation row: source, amount and destination numbers.
struct RowSpec {
    int32 source, amount, destination;
};

// A zone's settings. A group's voices share their channel count, and zones with a row that reads
// the filter output cannot join one, so these split the groups of the voices around them.
struct ZoneSpec {
    int32 channels = 1;
    int32 frames = 20000;
    int32 filterType = 0;
    float cutoff = 0.6f;
    float resonance = 0.3f;
    float pan = 0.5f;
    float dcfAmount = 0.5f;
    float velocityAmount = 0.0f;
    bool ampEnvelope = false;
    bool filterEnvelope = false;
    // The 24 dB filter instead of the state-variable one, or no filter.
    bool ladder = false;
    bool unfiltered = false;
    // The multimode filter (its steep variant with steep), whatever the slope.
    bool multiMode = false;
    bool steep = false;
    // Raw play: the raw routine, whatever the rows.
    bool raw = false;
    // Up to four rows; more than two, or one from "LFO 2", take the zone to the family's members.
    std::vector<RowSpec> rows;
    float lfo1Frequency = 0.5f;
    // Not 0: both LFOs synced to the tempo.
    float lfoSync = 0.0f;
    float amounts[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The level of every aux send; above 0 the voice renders through the sends routine.
    float send = 0.0f;
    // Of -1 none: a part then plays every note of the zone at once, not one at a time.
    int32 voiceGroup = 0;
    // Above 0.001 the shaper, which takes the zone to the family's members.
    float fatness = 0.0f;
    // Of 0 or more the sample is held in memory and loops from that frame to its end until release.
    int32 loopStart = -1;
    // An amplitude envelope that sustains after a few frames; a filter envelope that does.
    bool quickEnvelope = false;
    bool quickFilterEnvelope = false;
    // Above 0: the amplitude envelope starts at its full level, holds it for about these frames,
    // then falls to a sustain below it in about as many.
    int32 levelFrames = 0;
    // Above 0: the filter envelope rises from a fifth of its level to its sustain in about these
    // frames.
    int32 filterRiseFrames = 0;
    // Above 0 the notes of a part glide from the key before.
    float glide = 0.0f;
    // The output channel its notes start on (and the next, for their right side).
    int32 output = 0;
};

// A note on a zone: on at startFrame, off at releaseFrame (none when negative).
struct NoteSpec {
    int32 zone, part, key, velocity, startFrame, releaseFrame;
};

// The voices that could join a group: all, and those on a stereo sample, with rows, through the
// 24 dB filter, those that play a member of the family and those without a filter.
struct Grouped {
    int32 all = 0, stereo = 0, rows = 0, ladder = 0, family = 0, unfiltered = 0, multiMode = 0, shaped = 0;
    // Voices reading their stored frames in place after a block, summed over the blocks.
    int32 stored = 0;
    // Voices whose reader is still marked as reading after a block: a hold of any stream would
    // wait for it for good.
    int32 marked = 0;
    // The voices reading in place after each block.
    int32 storedAt[kBlocks] = {};
};

// Every zone's stream held before a block, as an edit holds it; where shortened its range ends a
// frame earlier, which gives up its preload and with it the frames read in place.
struct StreamHold {
    int32 block;
    bool shortened;
};

// A pitch wheel move of a part before a block, to a 14-bit value.
struct BendSpec {
    int32 part, block, value;
};

// A zone's setting moved before a block, as an edit between blocks moves it: amounts 0 to 3, 4
// the pan, 5 the gain, 6 the filter envelope's depth; 7 the master volume and 8 the master tune,
// which are the engine's.
// A ZoneEdit's setting: below 4 a mod value; 4 to 8 the zone's pan, gain and filter envelope
// depth, the master volume and tune written as fields; from kEditVelocityAmount on through their
// setters (the value normalized, but the zone's rate in hertz and its volume as a factor).
enum : int32 {
    kEditVelocityAmount = 9,
    kEditTuneFine,
    kEditZoneRate,
    kEditZoneVolume,
    kEditMasterVolume,
    kEditMasterTune,
    kEditLfo1Frequency,
    kEditLfo2Frequency,
    // The amplitude envelope turned on (its bypass off), which a release then starts.
    kEditAmpEnvelopeOn,
    // The zone's cutoff, written as a field.
    kEditCutoff,
};

struct ZoneEdit {
    int32 zone, block, setting;
    float value;
};

struct Scenario {
    int32 quality = 1;
    // The frames of each of the kBlocks blocks.
    int32 block = kBlock;
    std::vector<ZoneSpec> zones;
    std::vector<NoteSpec> notes;
    std::vector<BendSpec> bends;
    // A part's volume and pan controllers before a block (7-bit values), which the voicer hands
    // to its playing voices.
    std::vector<BendSpec> volumes;
    std::vector<BendSpec> pans;
    std::vector<ZoneEdit> edits;
    std::vector<StreamHold> holds;
    // Every output mono: both sides of a voice add into one bus.
    bool monoOutputs = false;
    // Above 0 the voicer's limit of voices, past which a note steals one.
    int32 maxVoices = 0;
    // The render rate before each block (setQuality), where given.
    std::vector<double> rates;
    // Output 0 turns mono before this block, where it is 0 or more: the notes started since then
    // feed it alone, those before it and output 1.
    int32 monoFrom = -1;
    // Side-by-side rendering turns off before this block, where it is 0 or more: from then on
    // each voice renders on its own.
    int32 aloneFrom = -1;
    // An output channel mono from the first block, where 0 or more.
    int32 monoOutput = -1;
    // Above 0 the voicer's gain slew time in seconds: short, the gains settle in a block.
    float smoothVolumeTime = 0.0f;
};

// Zone k of a set that cycles the filter kinds (multimode, ladder, state-variable, none), the
// filter types, cutoffs and pans, with the amplitude envelope on two zones of three and the
// filter envelope on every other.
ZoneSpec cycledZone(int32 k, int32 channels) {
    struct Kind {
        bool multiMode, ladder, unfiltered;
    };
    static constexpr Kind kKinds[] = {
        {true, false, false}, {false, true, false}, {false, false, false}, {false, false, true}};
    ZoneSpec z;
    z.channels = channels;
    z.multiMode = kKinds[k % 4].multiMode;
    z.ladder = kKinds[k % 4].ladder;
    z.unfiltered = kKinds[k % 4].unfiltered;
    z.filterType = k % 4;
    z.cutoff = 0.3f + 0.05f * float(k);
    z.pan = 0.1f * float(k % 9);
    z.ampEnvelope = k % 3 != 0;
    z.filterEnvelope = k % 2 == 0;
    return z;
}

class VsRenderLanesTest : public EngineTest {
protected:
    void checkMultichannelMembers(int32 first, int32 end);
    // The scenario side by side at AVX-512's width and at AVX2's, each bit for bit as alone; the
    // counts of each grouping.
    std::vector<Grouped> playAtBothWidths(const Scenario& s, const std::vector<float>& alone) {
        std::vector<Grouped> counts;
        for (const bool wide : {true, false}) {
            VstSamplerVoice::allowAvx512(wide);
            Grouped grouped;
            const std::vector<float> together = play(s, true, &grouped);
            VstSamplerVoice::allowAvx512(true);
            counts.push_back(grouped);
            EXPECT_EQ(together.size(), alone.size());
            if (together.size() == alone.size()) {
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
        }
        return counts;
    }
    // Every output channel of kBlocks blocks of the scenario and then the aux send buses after each
    // block, rendered by an engine of its own with side-by-side rendering on or off; grouped counts
    // the voices that could join a group.
    std::vector<float> play(const Scenario& s, bool lanes, Grouped* grouped = nullptr) {
        RecordingSampler fresh;
        fresh.createEngine();
        fresh.getSamplesPool()->setSettlePause(0);
        for (int32 c = 0; s.monoOutputs && c < VstSampler::kMaxOutputChannels; c++)
            fresh.setOutputMono(c, true);
        if (s.monoOutput >= 0) fresh.setOutputMono(s.monoOutput, true);
        // An offline render takes the full rate unless told otherwise.
        if (!s.rates.empty()) fresh.fullQualityExport = false;
        VstSamplerPatch* target = fresh.getProgram(0);
        std::vector<VstSample*> zones;
        for (const ZoneSpec& spec : s.zones) {
            VstSample* z = fresh.getSamplesPool()->createSample(target);
            target->addZone(z);
            // AIFF for more than the six channels the WAV reader takes.
            const std::string file = spec.channels > 6
                                         ? streamtest::writeRamp(root, {16, false, spec.channels}, spec.frames)
                                         : rampFile(spec.frames, spec.channels);
            VstPath path(file.c_str());
            z->setSampleFile(&path, VstZoneRanges{}, true, false);
            if (spec.loopStart >= 0) z->setLoadWhole(true);
            z->loadSample(false);
            if (spec.loopStart >= 0) {
                z->setLoopStart(0, spec.loopStart);
                z->setLoopEnd(0, spec.frames);
                z->setLoopMode(0, VstSamplerVoice::kLoopUntilRelease);
            }
            z->rootKey = 60;
            z->octave = 5;
            z->tuneFine = 0.5f;
            z->tuneCoarse = 0;
            z->effectiveGain = 1.0f;
            z->velocityAmount = spec.velocityAmount;
            z->pan = spec.pan;
            z->voiceGroup = spec.voiceGroup;
            z->dcfAmount = spec.dcfAmount;
            z->cutoff = spec.cutoff;
            z->resonance = spec.resonance;
            z->filterType = spec.filterType;
            z->filterVendor = spec.multiMode ? 1 : 0;
            z->filterSlope = spec.ladder || spec.steep ? 1.0f : 0.0f;
            z->flags &= ~uint32(SP::kFlagRawPlay | SP::kFlagEnv1Bypass | SP::kFlagEnv2Bypass | SP::kFlagDcfBypass);
            // "Env 1" is the filter's envelope, "Env 2" the amplitude's.
            if (!spec.filterEnvelope) z->flags |= SP::kFlagEnv1Bypass;
            if (!spec.ampEnvelope) z->flags |= SP::kFlagEnv2Bypass;
            if (spec.unfiltered) z->flags |= SP::kFlagDcfBypass;
            if (spec.raw) z->flags |= SP::kFlagRawPlay;
            for (int32 k = 0; k < VstSample::kAuxSendCount; k++)
                z->setAuxSend(k, spec.send * float(k + 1) / 4.0f);
            if (spec.fatness > 0.0f) z->setFatness(spec.fatness);
            z->glide = spec.glide;
            z->output = spec.output;
            z->updatePlaybackFeatures();
            z->lfo1Frequency = spec.lfo1Frequency;
            z->lfo1Sync = spec.lfoSync;
            z->lfo2Sync = spec.lfoSync;
            for (const auto& [quick, which] : {std::pair{spec.quickEnvelope, VstSample::kEnvelopeDca},
                                               std::pair{spec.quickFilterEnvelope, VstSample::kEnvelopeDcf}}) {
                if (!quick) continue;
                MultiPointEnvelope* envelope = z->getEnvelope(which);
                for (int32 i = 0; i < envelope->getSustainPoint(); i++)
                    if (MpPoint* point = envelope->getPointStorage(i)) point->duration = 0.0001;
                envelope->update();
            }
            if (spec.filterRiseFrames > 0) {
                MultiPointEnvelope* envelope = z->getEnvelope(VstSample::kEnvelopeDcf);
                MpPoint* rise = envelope->getPointStorage(1);
                rise->level = 0.2;
                rise->duration = double(spec.filterRiseFrames) / (10.0 * 44100.0);
                envelope->update();
            }
            if (spec.levelFrames > 0) {
                MultiPointEnvelope* envelope = z->getEnvelope(VstSample::kEnvelopeDca);
                // Durations count tens of seconds. The default shape, a fall put before its sustain.
                const double duration = double(spec.levelFrames) / (10.0 * 44100.0);
                const int32 fall = envelope->insertPoint(2);
                envelope->getPointStorage(1)->duration = duration;
                *envelope->getPointStorage(fall) = {duration, 1.0, 0.0, 0.0};
                envelope->getPointStorage(envelope->getSustainPoint())->level = 0.6;
                envelope->update();
            }
            for (int32 k = 0; k < 4; k++) {
                z->modHighs[k] = 1.0f;
                z->modValues[k] = spec.amounts[k];
            }
            for (size_t r = 0; r < spec.rows.size(); r++) {
                z->rowSources[r] = uint8(spec.rows[r].source);
                z->rowAmounts[r] = uint8(spec.rows[r].amount);
                z->rowDestinations[r] = uint8(spec.rows[r].destination);
            }
            if (!spec.rows.empty()) {
                z->rebuildActiveRows();
                z->updatePlaybackFeatures();
            }
            zones.push_back(z);
        }
        VstSamplerVoices* v = fresh.getVoices();
        const int32 block = s.block;
        v->setSampleRateAndBlockSize(44100.0, block);
        v->processLevel = 4;
        v->resamplingQuality = s.quality;
        v->laneRendering = lanes;
        if (s.maxVoices > 0) v->setMaxVoices(s.maxVoices);
        if (s.smoothVolumeTime > 0.0f) v->smoothVolumeTime = s.smoothVolumeTime;
        const int32 n = v->outputChannels;
        std::vector<float> out(size_t(n * block * kBlocks), 0.0f);
        const size_t buses = 2 * VstSample::kAuxSendCount * block;
        std::vector<float*> outs(static_cast<size_t>(n));
        if (grouped) *grouped = {};
        for (int32 b = 0; b < kBlocks; b++) {
            const int32 from = b * block;
            if (b == s.monoFrom) fresh.setOutputMono(0, true);
            if (b == s.aloneFrom) v->laneRendering = false;
            if (!s.rates.empty()) v->setQuality(s.rates[size_t(b)]);
            for (const NoteSpec& note : s.notes) {
                if (note.startFrame < from || note.startFrame >= from + block) continue;
                node.zone = zones[size_t(note.zone)];
                v->currentTrigger = &node;
                Voice* voice = v->Voicer::noteOn(note.part, note.key, note.velocity, note.startFrame - from);
                v->currentTrigger = nullptr;
                auto* sv = static_cast<VstSamplerVoice*>(voice);
                if (grouped && sv && sv->canRenderInLanes()) {
                    grouped->all++;
                    grouped->stereo += sv->sampleChannels() == 2;
                    grouped->rows += sv->modRowCount > 0;
                    grouped->ladder += sv->laneKind() == VstSamplerVoice::kLaneLadder;
                    grouped->family += sv->memberLaneFilter() >= 0;
                    grouped->unfiltered += sv->laneKind() == VstSamplerVoice::kLaneUnfiltered;
                    grouped->multiMode += sv->laneKind() >= VstSamplerVoice::kLaneMultiMode;
                    grouped->shaped += (sv->modFlags & VstSample::kFeatureShaper) != 0;
                }
            }
            for (const NoteSpec& note : s.notes)
                if (note.releaseFrame >= from && note.releaseFrame < from + block)
                    v->Voicer::noteOff(note.part, note.key, note.releaseFrame - from, false);
            for (const BendSpec& bend : s.bends)
                if (bend.block == b) v->Voicer::pitchBend(bend.part, bend.value & 127, bend.value >> 7);
            for (const BendSpec& move : s.volumes)
                if (move.block == b) v->Voicer::channelVolume(move.part, move.value);
            for (const BendSpec& move : s.pans)
                if (move.block == b) v->Voicer::channelPan(move.part, move.value);
            bool fieldsWritten = false;
            for (const ZoneEdit& edit : s.edits) {
                if (edit.block != b) continue;
                VstSample& z = *zones[size_t(edit.zone)];
                // Through the setters, which announce their edits themselves.
                if (edit.setting >= kEditVelocityAmount) {
                    if (edit.setting == kEditVelocityAmount) {
                        z.setParameter(3, edit.value);
                    } else if (edit.setting == kEditTuneFine) {
                        z.setParameter(17, edit.value);
                        v->updateZonePitch(&z);
                    } else if (edit.setting == kEditZoneRate) {
                        z.setSampleRate(edit.value);
                    } else if (edit.setting == kEditZoneVolume) {
                        z.volumeGain = edit.value;
                        z.updateEffectiveGain();
                    } else if (edit.setting == kEditMasterVolume) {
                        fresh.setParameter(0, edit.value);
                    } else if (edit.setting == kEditLfo1Frequency) {
                        z.setParameter(24, edit.value);
                    } else if (edit.setting == kEditLfo2Frequency) {
                        z.setParameter(28, edit.value);
                    } else if (edit.setting == kEditAmpEnvelopeOn) {
                        z.flags &= ~uint32(SP::kFlagEnv2Bypass);
                        z.updatePlaybackFeatures();
                        VstSampleParameters::noteEdit();
                    } else if (edit.setting == kEditCutoff) {
                        z.cutoff = edit.value;
                        VstSampleParameters::noteEdit();
                    } else {
                        fresh.setParameter(1, edit.value);
                    }
                    continue;
                }
                fieldsWritten = true;
                if (edit.setting == 4)
                    z.pan = edit.value;
                else if (edit.setting == 5)
                    z.effectiveGain = edit.value;
                else if (edit.setting == 6)
                    z.dcfAmount = edit.value;
                else if (edit.setting == 7)
                    fresh.masterVolume = edit.value;
                else if (edit.setting == 8)
                    v->masterTune = edit.value;
                else
                    z.modValues[edit.setting] = edit.value;
            }
            // As every writer of the zone's fields does after them.
            if (fieldsWritten) VstSampleParameters::noteEdit();
            for (const StreamHold& hold : s.holds) {
                for (VstSample* z : zones) {
                    AFileStream* stream = z->getStream();
                    if (hold.block != b || !stream) continue;
                    if (hold.shortened) {
                        stream->setRange(stream->getRangeStart(), stream->getRangeEnd() - 1, 0, false);
                    } else {
                        stream->hold(true);
                        stream->hold(false);
                    }
                }
            }
            for (int32 j = 0; j < n; j++)
                outs[size_t(j)] = out.data() + size_t(j * block * kBlocks + from);
            v->process(nullptr, outs.data(), block);
            for (Voice* voice = v->getPlayingHead(); grouped && voice; voice = voice->getNext()) {
                const auto* sv = static_cast<VstSamplerVoice*>(voice);
                grouped->stored += sv->window16 != nullptr;
                grouped->storedAt[b] += sv->window16 != nullptr;
                grouped->marked += sv->streamReader && sv->streamReader->reading.load();
            }
            out.insert(out.end(), v->auxSendBuffers[0], v->auxSendBuffers[0] + buses);
        }
        fresh.destroyEngine();
        return out;
    }
    // With crossRows, rows also read and write the amount slots, play "Volume 2" and read noise, so
    // that some read what another row of the frame has written, before or after it writes it.
    static Scenario randomScenario(std::mt19937& random, int32 notes, double stereoShare, bool crossRows = false) {
        const auto uniform = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
        const auto pick = [&](int32 low, int32 high) {
            return std::uniform_int_distribution<int32>(low, high)(random);
        };
        Scenario s;
        s.quality = pick(0, 2);
        for (int32 k = 0; k < 6; k++) {
            ZoneSpec z;
            z.channels = chance(stereoShare) ? 2 : 1;
            // Sources: "LFO 1", "LFO 2", "Velocity", the output (which keeps the voice alone), the
            // filter and amp envelopes; amounts "Amount 1" to "Amount 4"; destinations cutoff,
            // resonance, volume, pan and pitch.
            static constexpr int32 kSources[] = {1, 2, 3, 11, 12, 13, SP::kSourceNoise, 22, 23};
            static constexpr int32 kDestinations[] = {1, 2, 3, 4, 5, 6, 7, SP::kDestinationVolume2};
            const int32 rows = chance(0.5) ? 0 : chance(0.5) ? pick(1, 2) : pick(3, 4);
            for (int32 r = 0; r < rows; r++)
                z.rows.push_back(
                    {kSources[pick(0, crossRows ? 8 : 5)], 22 + pick(0, 3), kDestinations[pick(0, crossRows ? 7 : 4)]});
            z.lfo1Frequency = uniform(0.1f, 0.9f);
            for (float& amount : z.amounts)
                amount = uniform(0.0f, 1.0f);
            z.ladder = chance(0.4);
            z.unfiltered = chance(0.2);
            z.raw = chance(0.1);
            // Now and then the last zone plays the volume-row routine: velocity to volume alone.
            if (k == 5 && chance(0.5)) {
                z.unfiltered = true;
                z.raw = false;
                z.rows = {{3, 22, 3}};
                z.filterEnvelope = false;
            }
            z.frames = chance(0.2) ? pick(300, 1500) : 20000;
            z.filterType = pick(0, 3);
            z.cutoff = uniform(0.2f, 1.0f);
            z.resonance = uniform(0.0f, 0.9f);
            z.pan = uniform(0.0f, 1.0f);
            z.dcfAmount = chance(0.5) ? 0.5f : uniform(0.1f, 0.9f);
            z.velocityAmount = uniform(0.0f, 1.0f);
            z.send = chance(0.3) ? uniform(0.1f, 1.0f) : 0.0f;
            z.ampEnvelope = chance(0.6);
            z.filterEnvelope = chance(0.6);
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < notes; i++) {
            NoteSpec n{};
            n.zone = pick(0, 5);
            // Distinct part and key pairs, so each note-off finds its own note.
            n.part = i % 16;
            n.key = 40 + i / 16 * 7 + pick(0, 6);
            n.velocity = pick(1, 127);
            n.startFrame = chance(0.5) ? 0 : pick(0, 3 * kBlock);
            n.releaseFrame = chance(0.5) ? pick(n.startFrame + 1, kBlocks * kBlock - 1) : -1;
            s.notes.push_back(n);
        }
        return s;
    }
};

// The lanes take the third of a four-point weight as a single division: the voice's double
// product, rounded to single, must be that quotient for every float, with denormals flushed (as
// the routines run) or not. A stride through all floats, and every float of the three smallest
// exponents, where flushing and the rounding of tiny values could part them.
TEST(VsRenderLanesThird, TheSingleQuotientIsTheVoicesDoubleProductForEveryFloat) {
    const uint32 csr = _mm_getcsr();
    const auto differing = [](uint64 from, uint64 to, uint64 stride) {
        int64 count = 0;
        for (uint64 bits = from; bits < to; bits += 4 * stride) {
            const __m128i at = _mm_setr_epi32(int32(uint32(bits)), int32(uint32(bits + stride)),
                                              int32(uint32(bits + 2 * stride)), int32(uint32(bits + 3 * stride)));
            const __m128 x = _mm_castsi128_ps(at);
            const __m128 lo = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(x), _mm_set1_pd(1.0 / 3.0)));
            const __m128 hi = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_set1_pd(1.0 / 3.0)));
            const __m128i voice = _mm_castps_si128(_mm_movelh_ps(lo, hi));
            const __m128i lanes = _mm_castps_si128(_mm_div_ps(x, _mm_set1_ps(3.0f)));
            count += std::popcount(uint32(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(voice, lanes)))) ^ 0xFu);
        }
        return count;
    };
    for (const uint32 flush : {0u, VstSamplerVoice::kFlushDenormals}) {
        SCOPED_TRACE(flush ? "flushed" : "not flushed");
        _mm_setcsr((csr & ~VstSamplerVoice::kFlushDenormals) | flush);
        EXPECT_EQ(differing(0, 1ull << 32, 1021), 0);
        // Both sides keep the sign apart, so the positive ones stand for the negative.
        EXPECT_EQ(differing(0, 3ull << 23, 1), 0);
    }
    _mm_setcsr(csr);
}

TEST_F(VsRenderLanesTest, GroupsRenderBitForBitAsEachVoiceOnItsOwn) {
    std::mt19937 random(23);
    Grouped total;
    double energy = 0.0;
    // Counts that leave groups of 1, 2 and 3 behind, and larger sets with splitting zones; the
    // last round of each plays mostly stereo zones.
    for (int32 notes : {1, 2, 3, 4, 5, 6, 7, 9, 13, 22, 37}) {
        for (int32 round = 0; round < 4; round++) {
            const Scenario s = randomScenario(random, notes, round == 3 ? 0.75 : 0.15);
            SCOPED_TRACE(testing::Message() << notes << " notes, round " << round << ", quality " << s.quality);
            Grouped grouped;
            // Every voice on its own on SSE2 against groups with AVX where there is one, or on SSE2;
            // eight-lane groups with AVX-512 where there is one, or in AVX2 registers alone.
            VstSamplerVoice::allowAvx(round != 1);
            VstSamplerVoice::allowAvx512(round != 2 && !(round == 3 && notes % 2));
            const std::vector<float> together = play(s, true, &grouped);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            VstSamplerVoice::allowAvx512(true);
            total.all += grouped.all;
            total.stereo += grouped.stereo;
            total.rows += grouped.rows;
            total.ladder += grouped.ladder;
            total.family += grouped.family;
            total.unfiltered += grouped.unfiltered;
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            for (float x : together)
                energy += std::fabs(x);
        }
    }
    EXPECT_GT(total.all, 100);
    EXPECT_GT(total.stereo, 40);
    EXPECT_GT(total.rows, 40);
    EXPECT_GT(total.ladder, 40);
    EXPECT_GT(total.family, 40);
    EXPECT_GT(total.unfiltered, 20);
    EXPECT_GT(energy, 1.0);
}

TEST_F(VsRenderLanesTest, HeldGroupsOnAMonoOutputRenderBitForBitAsEachVoiceOnItsOwn) {
    // Held notes of one part without an envelope: their groups mix each frame's sides into the one
    // bus, voice after voice and left before right, in short and long blocks, of mono and stereo
    // voices, with some notes released or started late among them.
    for (int32 channels : {1, 2}) {
        for (int32 block : {32, 256}) {
            Scenario s;
            s.block = block;
            s.monoOutputs = true;
            ZoneSpec zone;
            zone.channels = channels;
            zone.frames = 6000;
            zone.loopStart = 200;
            zone.voiceGroup = -1;
            s.zones = {zone};
            for (int32 i = 0; i < 12; i++)
                s.notes.push_back({0, 0, 48 + 3 * i, 60 + 5 * i, i < 10 ? 0 : block + 7, i % 5 == 4 ? 2 * block : -1});
            SCOPED_TRACE(testing::Message() << channels << " channels, blocks of " << block);
            Grouped grouped;
            const std::vector<float> together = play(s, true, &grouped);
            const std::vector<float> alone = play(s, false);
            EXPECT_EQ(grouped.all, 12);
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            double energy = 0.0;
            for (float x : together)
                energy += std::fabs(x);
            EXPECT_GT(energy, 1.0);
        }
    }
}

TEST_F(VsRenderLanesTest, HighNotesOnLoopsInMemoryRenderBitForBitAsEachVoiceOnItsOwn) {
    // Notes well above the root step over frames, so groups of them read the loops' stored frames
    // in place: through many passes of short loops, releases, notes that start inside a block
    // (alone there), and in the later rounds notes near the root in the same groups.
    std::mt19937 random(41);
    int32 stored = 0;
    for (int32 round = 0; round < 8; round++) {
        Scenario s = randomScenario(random, round % 2 ? 40 : 17, round % 4 == 3 ? 0.6 : 0.0);
        s.quality = round % 3;
        for (size_t k = 0; k < s.zones.size(); k++) {
            s.zones[k].frames = 2000 + int32(k) * 731 + round * 97;
            s.zones[k].loopStart = 150 + int32(k) * 113;
        }
        for (size_t i = 0; i < s.notes.size(); i++) {
            NoteSpec& note = s.notes[i];
            note.key = round >= 6 && i % 3 == 0 ? 48 + int32(i) % 12 : 80 + int32(i * 7) % 40;
            if (i % 5 != 0) note.startFrame = 0;
            if (i % 4 != 0) note.releaseFrame = -1;
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", quality " << s.quality);
        Grouped grouped;
        const std::vector<float> together = play(s, true, &grouped);
        VstSamplerVoice::allowAvx(false);
        const std::vector<float> alone = play(s, false);
        VstSamplerVoice::allowAvx(true);
        stored += grouped.stored;
        EXPECT_EQ(grouped.marked, 0);
        ASSERT_EQ(together.size(), alone.size());
        EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
    }
    EXPECT_GT(stored, 200);
}

TEST_F(VsRenderLanesTest, ReadsInPlaceGoOnThroughHoldsAndEndWhereAHoldGaveUpTheirFrames) {
    // Groups of high notes read their loops' stored frames in place: through holds that change
    // nothing they go on, bit for bit as each voice on its own; after a hold that gives up the
    // preload none reads the frames it held.
    Scenario s;
    for (int32 k = 0; k < 2; k++) {
        ZoneSpec z;
        z.frames = 3000 + k * 500;
        z.loopStart = 200 + k * 100;
        s.zones.push_back(z);
    }
    for (int32 i = 0; i < 24; i++)
        s.notes.push_back({i % 2, i % 16, 84 + i, 100, 0, -1});
    s.holds = {{2, false}, {3, false}};
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
        VstSamplerVoice::allowAvx512(wide);
        Grouped grouped;
        const std::vector<float> together = play(s, true, &grouped);
        VstSamplerVoice::allowAvx(false);
        const std::vector<float> alone = play(s, false);
        VstSamplerVoice::allowAvx(true);
        ASSERT_EQ(together.size(), alone.size());
        EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
        for (int32 b = 1; b < kBlocks; b++)
            EXPECT_GT(grouped.storedAt[b], 0) << "block " << b;
        Scenario shortened = s;
        shortened.holds.push_back({4, true});
        play(shortened, true, &grouped);
        EXPECT_GT(grouped.storedAt[3], 0);
        EXPECT_EQ(grouped.storedAt[4], 0);
        EXPECT_EQ(grouped.storedAt[5], 0);
        EXPECT_EQ(grouped.marked, 0);
    }
    VstSamplerVoice::allowAvx512(true);
}

TEST_F(VsRenderLanesTest, WideGroupsOfOneZoneRenderBitForBitAsEachVoiceOnItsOwn) {
    // Every note on one zone fills groups to the widest: sixteen lanes with AVX-512 (thirty-two
    // through the ladder), eight with AVX2 alone (sixteen through the filters); mono zones, then
    // stereo ones, then rows that cross.
    std::mt19937 random(16);
    __builtin_cpu_init();
    const bool avx2 = kProcessorHasAvx2;
    const bool avx512 = kProcessorHasAvx512;
    Grouped total;
    for (int32 notes : {16, 17, 33, 64}) {
        for (int32 round = 0; round < 12; round++) {
            Scenario s = randomScenario(random, notes, round % 4 == 3 ? 1.0 : 0.0, round >= 8);
            // Each quality in turn, and every third zone through the ladder.
            s.quality = round / 4;
            ZoneSpec& zone = s.zones[size_t(round % 6)];
            if (round % 3 == 1) {
                zone.ladder = true;
                zone.unfiltered = false;
                zone.raw = false;
            }
            // The most notes play at once, which fills the ladder's groups of thirty-two.
            if (notes == 64) zone.voiceGroup = -1;
            // A voice that starts or ends inside a block renders alone there and splits the group
            // around it; most start with the first block and are held.
            for (size_t i = 0; i < s.notes.size(); i++) {
                NoteSpec& note = s.notes[i];
                note.zone = round % 6;
                if (i % 4 != 0) {
                    note.startFrame = 0;
                    note.releaseFrame = -1;
                }
            }
            SCOPED_TRACE(testing::Message() << notes << " notes, round " << round << ", quality " << s.quality);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            for (const bool wide : {true, false}) {
                SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
                VstSamplerVoice::allowAvx512(wide);
                // The groups fill the width the processor and the switch allow, or the run below
                // proves nothing about sixteen lanes.
                EXPECT_EQ(VstSamplerVoice::laneWidth(), wide && avx512 ? 16 : avx2 ? 8 : 4);
                EXPECT_EQ(VstSamplerVoice::groupWidth(VstSamplerVoice::kLaneLadder, 1), wide && avx512 ? 32
                                                                                        : avx2         ? 16
                                                                                                       : 4);
                EXPECT_EQ(VstSamplerVoice::groupWidth(VstSamplerVoice::kLaneStateVariable, 2), avx2 ? 16 : 4);
                EXPECT_EQ(VstSamplerVoice::groupWidth(VstSamplerVoice::kLaneMultiMode + 5, 1), avx2 ? 16 : 4);
                EXPECT_EQ(VstSamplerVoice::groupWidth(VstSamplerVoice::kLaneUnfiltered, 1), wide && avx512 ? 16
                                                                                            : avx2         ? 8
                                                                                                           : 4);
                Grouped grouped;
                const std::vector<float> together = play(s, true, &grouped);
                VstSamplerVoice::allowAvx512(true);
                if (wide) {
                    total.all += grouped.all;
                    total.stereo += grouped.stereo;
                    total.ladder += grouped.ladder;
                    total.family += grouped.family;
                    total.unfiltered += grouped.unfiltered;
                }
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
        }
    }
    EXPECT_GT(total.all, 300);
    EXPECT_GT(total.stereo, 60);
    EXPECT_GT(total.ladder, 60);
    EXPECT_GT(total.family, 60);
    EXPECT_GT(total.unfiltered, 30);
}

} // namespace

TEST_F(VsRenderLanesTest, RowsThatReadWhatOtherRowsWriteRenderBitForBitAsEachVoiceOnItsOwn) {
    // The first row turns "Amount 1" by LFO 1 from the value it left at the last frame, which the
    // second row reads as its amount of velocity to volume; LFO 2 to pitch takes the zone to the
    // family. Then the same rows the other way round, where the first row's amount holds for the
    // block.
    for (const bool carried : {true, false}) {
        for (const bool ladder : {false, true}) {
            Scenario s;
            s.quality = 2;
            ZoneSpec z;
            z.ladder = ladder;
            z.ampEnvelope = true;
            z.rows = {{1, 22, 6}, {3, 22, 3}, {2, 23, 5}};
            if (!carried) std::swap(z.rows[0], z.rows[1]);
            z.amounts[0] = 0.9f;
            s.zones.push_back(z);
            for (int32 i = 0; i < 6; i++)
                s.notes.push_back({0, i, 50 + 3 * i, 40 + 15 * i, i == 5 ? 300 : 0, -1});
            SCOPED_TRACE(testing::Message() << "carried " << carried << ", ladder " << ladder);
            Grouped grouped;
            const std::vector<float> together = play(s, true, &grouped);
            const std::vector<float> alone = play(s, false);
            EXPECT_EQ(grouped.family, 6);
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
        }
    }
    std::mt19937 random(59);
    Grouped total;
    for (int32 notes : {3, 8, 17, 29}) {
        for (int32 round = 0; round < 6; round++) {
            const Scenario s = randomScenario(random, notes, round == 5 ? 0.75 : 0.15, true);
            SCOPED_TRACE(testing::Message() << notes << " notes, round " << round << ", quality " << s.quality);
            Grouped grouped;
            VstSamplerVoice::allowAvx(round != 1);
            VstSamplerVoice::allowAvx512(round % 2 == 0);
            const std::vector<float> together = play(s, true, &grouped);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            VstSamplerVoice::allowAvx512(true);
            total.family += grouped.family;
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
        }
    }
    EXPECT_GT(total.family, 40);
}

// A voice keeps what its column stages and its lane kind made of its note's rows: the next note
// it plays, of a zone with the same sources and as many rows but other slots, of no rows at all,
// or with rows after a note of none, must not find them. Each first note's sample ends within two
// blocks, so the second notes take over the same voices.
TEST_F(VsRenderLanesTest, AVoiceTakenOverForAnotherZoneRendersAsEachVoiceOnItsOwn) {
    ZoneSpec first;
    first.ladder = true;
    first.frames = 400;
    first.filterEnvelope = true;
    first.rows = {{1, 22, 5}, {2, 23, 1}, {3, 24, 3}};
    // Amounts of one half would make every row add nothing.
    first.amounts[0] = 0.8f;
    first.amounts[1] = 0.3f;
    first.amounts[2] = 0.9f;
    ZoneSpec other = first;
    other.frames = 20000;
    other.rows = {{2, 24, 4}, {3, 22, 1}, {1, 23, 2}};
    ZoneSpec plain = other;
    plain.rows = {{1, 24, 5}};
    plain.ladder = false;
    ZoneSpec rowless = plain;
    rowless.frames = first.frames;
    rowless.rows.clear();
    const std::pair<ZoneSpec, ZoneSpec> takeOvers[] = {{first, other}, {first, plain}, {rowless, plain}};
    for (const auto& [before, second] : takeOvers) {
        Scenario s;
        s.quality = 2;
        s.zones = {before, second};
        for (int32 i = 0; i < 6; i++) {
            s.notes.push_back({0, i, 50 + 3 * i, 40 + 15 * i, 0, -1});
            s.notes.push_back({1, i, 70 + 3 * i, 100 - 9 * i, 3 * kBlock + 7 * i, -1});
        }
        Grouped grouped;
        const std::vector<float> together = play(s, true, &grouped);
        const std::vector<float> alone = play(s, false);
        EXPECT_EQ(grouped.all, 12);
        ASSERT_EQ(together.size(), alone.size());
        EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
    }
}

TEST_F(VsRenderLanesTest, MultiModeGroupsRenderBitForBitAsEachVoiceOnItsOwn) {
    // Every routine of the multimode filter (four types, two variants), mono and stereo: the
    // few-rows routine with no, one and two rows, and the family's members (a row from LFO 2 takes
    // a zone there) with 1 to 12 rows; each zone's notes form groups of their own.
    using V = VstSamplerVoice;
    __builtin_cpu_init();
    const bool avx2 = kProcessorHasAvx2;
    const bool avx512 = kProcessorHasAvx512;
    static constexpr int32 kMemberRows[] = {1, 3, 6, 12};
    static constexpr int32 kDestinations[] = {1, 2, 3, 4, 5};
    std::mt19937 random(3);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    Grouped total;
    for (int32 routine = 0; routine < 8; routine++) {
        for (const int32 channels : {1, 2}) {
            Scenario s;
            s.quality = (routine + channels) % 3;
            const auto zone = [&](int32 rows, bool member) {
                ZoneSpec z;
                z.channels = channels;
                z.multiMode = true;
                z.filterType = routine % 4;
                z.steep = routine >= 4;
                z.cutoff = uniform(0.2f, 1.0f);
                z.resonance = uniform(0.0f, 1.0f);
                z.pan = uniform(0.0f, 1.0f);
                z.dcfAmount = uniform(0.1f, 0.9f);
                z.velocityAmount = uniform(0.0f, 1.0f);
                z.lfo1Frequency = uniform(0.1f, 0.9f);
                z.ampEnvelope = rows % 2 == 0;
                z.filterEnvelope = rows % 3 != 1;
                z.send = rows == 1 ? 0.5f : 0.0f;
                for (float& amount : z.amounts)
                    amount = uniform(0.0f, 1.0f);
                for (int32 r = 0; r < rows; r++)
                    z.rows.push_back(
                        {member && r == 0 ? SP::kSourceLfo2 : 1 + r % 3, 22 + r % 4, kDestinations[r % 5]});
                s.zones.push_back(z);
            };
            for (int32 rows = 0; rows <= 2; rows++)
                zone(rows, false);
            for (const int32 rows : kMemberRows)
                zone(rows, true);
            // Three notes a zone, one of them starting inside a block and one released.
            for (int32 i = 0; i < int32(s.zones.size()) * 3; i++)
                s.notes.push_back(
                    {i / 3, i % 16, 40 + i, 30 + 4 * i % 97, i % 3 == 2 ? 300 : 0, i % 3 == 1 ? 700 + 10 * i : -1});
            SCOPED_TRACE(testing::Message() << "routine " << routine << ", channels " << channels);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            for (const bool wide : {true, false}) {
                SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
                VstSamplerVoice::allowAvx512(wide);
                EXPECT_EQ(V::laneWidth(), wide && avx512 ? 16 : avx2 ? 8 : 4);
                Grouped grouped;
                const std::vector<float> together = play(s, true, &grouped);
                VstSamplerVoice::allowAvx512(true);
                total.multiMode += grouped.multiMode;
                total.family += grouped.family;
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
            // Four-lane groups, with AVX and without.
            for (const bool avx : {true, false}) {
                SCOPED_TRACE(avx ? "AVX" : "SSE2");
                VstSamplerVoice::allowAvx(avx);
                const std::vector<float> together = play(s, true);
                VstSamplerVoice::allowAvx(true);
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
        }
    }
    // Every voice of every zone joins a group when its block starts with it.
    EXPECT_GT(total.multiMode, 8 * 2 * 2 * 14);
    EXPECT_GT(total.family, 8 * 2 * 2 * 8);
}

TEST_F(VsRenderLanesTest, RowsThatHoldThroughTheBlockRenderBitForBitAsEachVoiceOnItsOwnAtAnyBlockSize) {
    // Rows from the velocity alone hold through every block, so the controls come from one set of
    // values; blocks of sizes no vector divides, shorter and longer than a column, with every
    // filter kind, with and without envelopes, and notes that start and end inside blocks.
    static constexpr RowSpec kRows[][2] = {{{3, 22, SP::kDestinationPitch}, {3, 23, 1}},
                                           {{3, 24, 4}, {3, 25, SP::kDestinationPitch}},
                                           {{3, 23, SP::kDestinationVolume}, {3, 22, 1}}};
    for (const int32 block : {45, 100}) {
        for (const int32 channels : {1, 2}) {
            Scenario s;
            s.block = block;
            s.quality = channels;
            for (int32 k = 0; k < 12; k++) {
                ZoneSpec z = cycledZone(k, channels);
                z.rows.assign(kRows[k % 3], kRows[k % 3] + 1 + k % 2);
                s.zones.push_back(z);
            }
            for (int32 i = 0; i < 36; i++)
                s.notes.push_back(
                    {i % 12, i % 16, 40 + i, 20 + 3 * i, i % 3 == 2 ? block + 7 : 0, i % 4 == 1 ? 3 * block + i : -1});
            SCOPED_TRACE(testing::Message() << block << "-frame blocks, channels " << channels);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            for (const Grouped& grouped : playAtBothWidths(s, alone))
                EXPECT_GT(grouped.rows, 24);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> four = play(s, true);
            VstSamplerVoice::allowAvx(true);
            ASSERT_EQ(four.size(), alone.size());
            EXPECT_EQ(std::memcmp(four.data(), alone.data(), sizeof(float) * four.size()), 0);
        }
    }
}

TEST_F(VsRenderLanesTest, HeldWheelRowsFollowTheWheelBitForBitAsEachVoiceOnItsOwn) {
    // Rows from the pitch wheel hold through each block, and the voice keeps what it made of them
    // while the wheel holds: a wheel moved between blocks, and moved back, must reach pitch, cutoff
    // and pan at the next block. Every filter kind, one to three channels.
    constexpr int32 kPitchWheel = VstSamplerVoice::kSlotPitchWheel - VstSamplerVoice::kEmptySlot;
    static constexpr RowSpec kRows[][3] = {
        {{kPitchWheel, 22, SP::kDestinationPitch}, {kPitchWheel, 23, 1}, {kPitchWheel, 24, 4}},
        {{kPitchWheel, 23, 1}, {kPitchWheel, 22, SP::kDestinationPitch}, {3, 25, 4}}};
    // Bends of 0, 1 and 2, each before a block: moved, moved back, held, moved.
    static constexpr int32 kBends[][kBlocks] = {{8192, 12000, 8192, 8192, 3000, 3000},
                                                {8192, 8192, 16383, 9000, 9000, 0},
                                                {4000, 4000, 4000, 4001, 8192, 8192}};
    for (const int32 channels : {1, 2, 3}) {
        Scenario s;
        s.block = 64;
        s.quality = channels % 3;
        for (int32 k = 0; k < 8; k++) {
            ZoneSpec z = cycledZone(k, channels);
            z.amounts[0] = 0.2f + 0.1f * float(k);
            z.rows.assign(kRows[k % 2], kRows[k % 2] + 1 + k % 3);
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 24; i++)
            s.notes.push_back({i % 8, i % 3, 40 + i, 30 + 4 * i, i % 5 == 4 ? 70 : 0, i % 6 == 1 ? 200 + i : -1});
        for (int32 part = 0; part < 3; part++)
            for (int32 b = 0; b < kBlocks; b++)
                s.bends.push_back({part, b, kBends[part][b]});
        SCOPED_TRACE(testing::Message() << "channels " << channels);
        const std::vector<float> alone = play(s, false);
        Grouped grouped;
        const std::vector<float> together = play(s, true, &grouped);
        EXPECT_GT(grouped.rows, 16);
        ASSERT_EQ(together.size(), alone.size());
        EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
    }
}

TEST_F(VsRenderLanesTest, AmountsAndGainsMovedWhileNotesHoldRenderBitForBitAsEachVoiceOnItsOwn) {
    // A group's members take their zone's amounts and gain inputs once, and keep what they made of
    // them while the zone's hold: an amount, a pan or a gain moved between blocks, moved back, or
    // moved in one zone of a group of several must reach each voice at the next block. Every
    // filter kind, one and two channels.
    for (const int32 channels : {1, 2}) {
        Scenario s;
        s.block = 64;
        for (int32 k = 0; k < 4; k++) {
            ZoneSpec z = cycledZone(k, channels);
            z.rows = {{1, 22, 5}, {2, 23, 1}, {3, 24, 3}};
            z.amounts[0] = 0.8f;
            z.amounts[1] = 0.3f;
            z.amounts[2] = 0.9f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 16; i++)
            s.notes.push_back({i % 4, i % 3, 40 + i, 30 + 5 * i, i < 12 ? 0 : 70, -1});
        s.edits = {{0, 2, 0, 0.1f}, {1, 2, 1, 0.7f}, {2, 3, 2, 0.4f}, {0, 4, 0, 0.8f}, {3, 4, 1, 0.6f},
                   {1, 1, 4, 0.9f}, {1, 3, 4, 0.5f}, {2, 2, 5, 0.5f}, {3, 5, 5, 1.5f}};
        SCOPED_TRACE(testing::Message() << "channels " << channels);
        const std::vector<float> alone = play(s, false);
        const std::vector<Grouped> counts = playAtBothWidths(s, alone);
        EXPECT_EQ(counts[0].family, 16);
    }
}

TEST_F(VsRenderLanesTest, SustainingEnvelopesUnderHeldRowsRenderBitForBitAsEachVoiceOnItsOwn) {
    // Rows from the velocity hold through each block, and the amplitude envelope sustains after a
    // few frames: its level then comes from its slot, with no run written. Short notes end and
    // leave their voices to later ones, which start with the plan of the note before. Every
    // filter kind, one to three channels. With an LFO 2 row to pitch the zones are the family's
    // members, whose held controls step the pitch frame by frame; a row from the amplitude
    // envelope to cutoff moves with it and reads its level at the refreshes.
    struct Kind {
        bool multiMode, ladder;
    };
    static constexpr Kind kKinds[] = {{true, false}, {false, true}, {false, false}};
    constexpr int32 kSourceAmpEnvelope = 13;
    for (const bool members : {false, true}) {
        for (const int32 channels : {1, 2, 3}) {
            Scenario s;
            s.quality = channels % 3;
            for (int32 k = 0; k < 6; k++) {
                ZoneSpec z;
                z.channels = channels;
                z.multiMode = kKinds[k % 3].multiMode;
                z.ladder = kKinds[k % 3].ladder;
                z.filterType = k % 4;
                z.pan = 0.15f * float(k);
                z.ampEnvelope = k % 2 == 0;
                z.filterEnvelope = true;
                z.quickEnvelope = true;
                z.frames = k < 3 ? 600 : 20000;
                z.rows = {{3, 22, SP::kDestinationPitch}};
                if (k % 2) z.rows.push_back({3, 23, 1});
                if (members) {
                    z.rows.push_back({SP::kSourceLfo2, 24, SP::kDestinationPitch});
                    if (k % 3 == 0) z.rows.push_back({kSourceAmpEnvelope, 25, 1});
                    z.amounts[2] = 0.8f;
                    z.amounts[3] = 0.1f;
                }
                s.zones.push_back(z);
            }
            for (int32 i = 0; i < 24; i++)
                s.notes.push_back(
                    {i % 6, i % 8, 45 + i, 30 + 4 * i, i < 12 ? 0 : 3 * kBlock + i, i % 7 == 3 ? 4 * kBlock : -1});
            SCOPED_TRACE(testing::Message() << (members ? "members, " : "") << "channels " << channels);
            const std::vector<float> alone = play(s, false);
            Grouped grouped;
            const std::vector<float> together = play(s, true, &grouped);
            EXPECT_GT(members ? grouped.family : grouped.rows, 16);
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
        }
    }
}

TEST_F(VsRenderLanesTest, LevelStretchesOfTheAmplitudeEnvelopeRenderBitForBitAsEachVoiceOnItsOwn) {
    // The amplitude envelope holds its full level for a few blocks before it sustains: the lanes
    // hold it with no run written and move it on, and it ends inside a block as it does alone.
    // Some notes end inside the stretch. Every filter kind, plain voices among them; blocks of no
    // whole number of vectors too.
    for (const int32 block : {32, 45, 256}) {
        Scenario s;
        s.block = block;
        for (int32 k = 0; k < 4; k++) {
            ZoneSpec z = cycledZone(k, 1 + k % 2);
            z.ampEnvelope = true;
            z.filterEnvelope = k == 0;
            z.levelFrames = block * (2 + k) + 3 * k + 3;
            z.voiceGroup = -1;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 16; i++)
            s.notes.push_back({i % 4, i % 8, 40 + 3 * i, 30 + 5 * i, (i / 4) * 7, i % 3 == 1 ? block + 5 * i : -1});
        SCOPED_TRACE(testing::Message() << block << "-frame blocks");
        const std::vector<float> alone = play(s, false);
        for (const Grouped& grouped : playAtBothWidths(s, alone))
            EXPECT_GT(grouped.all, 12);
    }
}

TEST_F(VsRenderLanesTest, SustainingFilterEnvelopesReadAtTheRefreshesRenderBitForBitAsEachVoiceOnItsOwn) {
    // The filter envelope sustains after a few frames and only rows to cutoff read it: a group's
    // member writes its run at the refreshes and the last frame alone. Rows to pitch move every
    // frame, so the block takes the columns; a row from the envelope to pitch reads it every frame.
    // Blocks shorter and longer than a column, every filter kind, one and two channels.
    struct Kind {
        bool multiMode, ladder;
    };
    static constexpr Kind kKinds[] = {{false, true}, {false, false}, {true, false}};
    static constexpr RowSpec kRows[][4] = {{{3, 22, SP::kDestinationVolume},
                                            {SP::kSourceDcfEnvelope, 23, 1},
                                            {SP::kSourceLfo1, 24, SP::kDestinationPitch},
                                            {SP::kSourceLfo2, 25, 1}},
                                           {{SP::kSourceLfo2, 25, 1},
                                            {SP::kSourceDcfEnvelope, 23, 1},
                                            {SP::kSourceLfo1, 24, SP::kDestinationPitch},
                                            {SP::kSourceDcfEnvelope, 22, SP::kDestinationPitch}}};
    for (const int32 block : {32, 100}) {
        for (const int32 channels : {1, 2}) {
            Scenario s;
            s.block = block;
            s.quality = channels;
            for (int32 k = 0; k < 6; k++) {
                ZoneSpec z;
                z.channels = channels;
                z.multiMode = kKinds[k % 3].multiMode;
                z.ladder = kKinds[k % 3].ladder;
                z.filterType = k % 4;
                z.ampEnvelope = k % 2 == 0;
                z.filterEnvelope = true;
                z.quickFilterEnvelope = true;
                z.dcfAmount = 0.8f;
                z.rows.assign(kRows[k / 3], kRows[k / 3] + 4);
                s.zones.push_back(z);
            }
            for (int32 i = 0; i < 24; i++)
                s.notes.push_back(
                    {i % 6, i % 8, 45 + i, 30 + 4 * i, i < 18 ? 0 : block + 5 + i, i % 7 == 3 ? 4 * block + i : -1});
            SCOPED_TRACE(testing::Message() << block << "-frame blocks, channels " << channels);
            const std::vector<float> alone = play(s, false);
            for (const Grouped& grouped : playAtBothWidths(s, alone))
                EXPECT_GT(grouped.family, 16);
        }
    }
}

TEST_F(VsRenderLanesTest, MultiModeZonesAmongOthersRenderBitForBitAsEachVoiceOnItsOwn) {
    // The random scenarios of the other tests with a share of their zones on the multimode filter.
    std::mt19937 random(41);
    Grouped total;
    for (int32 notes : {3, 7, 16, 29}) {
        for (int32 round = 0; round < 4; round++) {
            Scenario s = randomScenario(random, notes, round == 3 ? 0.75 : 0.2, round == 2);
            for (ZoneSpec& z : s.zones) {
                z.multiMode = std::bernoulli_distribution(0.6)(random);
                z.steep = std::bernoulli_distribution(0.5)(random);
            }
            SCOPED_TRACE(testing::Message() << notes << " notes, round " << round << ", quality " << s.quality);
            Grouped grouped;
            VstSamplerVoice::allowAvx(round != 1);
            VstSamplerVoice::allowAvx512(round % 2 == 0);
            const std::vector<float> together = play(s, true, &grouped);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            VstSamplerVoice::allowAvx512(true);
            total.multiMode += grouped.multiMode;
            ASSERT_EQ(together.size(), alone.size());
            EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
        }
    }
    EXPECT_GT(total.multiMode, 20);
}

TEST_F(VsRenderLanesTest, ShapedGroupsRenderBitForBitAsEachVoiceOnItsOwn) {
    // The shaper before every filter: none, the state-variable filter at each tap, the ladder and
    // each multimode routine; mono and stereo; shaped zones with 0 to 12 rows in groups with an
    // unshaped zone of the same filter (its few-rows routine, or a member through LFO 2).
    using V = VstSamplerVoice;
    __builtin_cpu_init();
    const bool avx2 = kProcessorHasAvx2;
    const bool avx512 = kProcessorHasAvx512;
    static constexpr int32 kRows[] = {0, 2, 5, 12};
    static constexpr int32 kDestinations[] = {1, 2, 3, 4, 5};
    // Filters: 0 none, 1..4 the state-variable taps, 5 the ladder, 6..13 the multimode routines.
    constexpr int32 kFilters = 14;
    std::mt19937 random(7);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    Grouped total;
    for (int32 filter = 0; filter < kFilters; filter++) {
        for (const int32 channels : {1, 2}) {
            Scenario s;
            s.quality = (filter + channels) % 3;
            const auto zone = [&](int32 rows, float fatness, bool lfo2) {
                ZoneSpec z;
                z.channels = channels;
                z.fatness = fatness;
                z.unfiltered = filter == 0;
                z.filterType = filter >= 1 && filter <= 4 ? filter - 1 : (filter - 6) % 4;
                z.ladder = filter == 5;
                z.multiMode = filter >= 6;
                z.steep = filter >= 10;
                z.cutoff = uniform(0.2f, 1.0f);
                z.resonance = uniform(0.0f, 0.9f);
                z.pan = uniform(0.0f, 1.0f);
                z.dcfAmount = uniform(0.1f, 0.9f);
                z.velocityAmount = uniform(0.0f, 1.0f);
                z.lfo1Frequency = uniform(0.1f, 0.9f);
                z.ampEnvelope = rows % 4 == 0;
                z.filterEnvelope = rows != 5;
                z.send = rows == 2 ? 0.5f : 0.0f;
                for (float& amount : z.amounts)
                    amount = uniform(0.0f, 1.0f);
                for (int32 r = 0; r < rows; r++)
                    z.rows.push_back({lfo2 && r == 0 ? SP::kSourceLfo2 : 1 + r % 3, 22 + r % 4, kDestinations[r % 5]});
                s.zones.push_back(z);
            };
            for (const int32 rows : kRows)
                zone(rows, uniform(0.05f, 1.0f), false);
            zone(2, 0.0f, filter % 2 == 0);
            // Three notes a zone, one of them starting inside a block and one released.
            for (int32 i = 0; i < int32(s.zones.size()) * 3; i++)
                s.notes.push_back(
                    {i / 3, i % 16, 40 + i, 30 + 4 * i % 97, i % 3 == 2 ? 300 : 0, i % 3 == 1 ? 700 + 10 * i : -1});
            SCOPED_TRACE(testing::Message() << "filter " << filter << ", channels " << channels);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            for (const bool wide : {true, false}) {
                SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
                VstSamplerVoice::allowAvx512(wide);
                EXPECT_EQ(V::laneWidth(), wide && avx512 ? 16 : avx2 ? 8 : 4);
                Grouped grouped;
                const std::vector<float> together = play(s, true, &grouped);
                VstSamplerVoice::allowAvx512(true);
                total.shaped += grouped.shaped;
                total.all += grouped.all;
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
            for (const bool avx : {true, false}) {
                SCOPED_TRACE(avx ? "AVX" : "SSE2");
                VstSamplerVoice::allowAvx(avx);
                const std::vector<float> together = play(s, true);
                VstSamplerVoice::allowAvx(true);
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
        }
    }
    // Every voice joins a group when its block starts with it.
    EXPECT_GT(total.shaped, kFilters * 2 * 2 * 8);
    EXPECT_GT(total.all, kFilters * 2 * 2 * 10);
}

// The multichannel check over the filters [first, end): two tests, so that they run side by side.
void VsRenderLanesTest::checkMultichannelMembers(int32 first, int32 end) {
    // Voices on three to eight channels: the family's members without a filter, with the
    // state-variable filter at each tap, with the ladder and with each multimode routine (whose
    // channels past the sixth play unfiltered), 1 to 12 rows (a row from LFO 2 keeps a zone from
    // the few-rows routines), with and without the shaper; the few-rows routines with no and two
    // rows, the raw and the volume-row routines. A voice takes a lane a channel, so a group holds
    // one to five of them.
    using V = VstSamplerVoice;
    static constexpr int32 kRows[] = {1, 4, 12};
    static constexpr int32 kDestinations[] = {1, 2, 3, 4, 5};
    // Filters: 0 none, 1..4 the state-variable taps, 5 the ladder, 6..13 the multimode routines.
    std::mt19937 random(std::mt19937::result_type(11 + first));
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    Grouped total;
    int32 multichannel = 0;
    for (int32 filter = first; filter < end; filter++) {
        for (const int32 channels : {3, 4, 6, 8}) {
            // The multimode filter on eight channels, the others on up to six.
            if ((channels == 8) != (filter >= 6) && channels != 3) continue;
            Scenario s;
            s.quality = (filter + channels) % 3;
            const auto zone = [&](int32 rows, float fatness, bool lfo2) {
                ZoneSpec z;
                z.channels = channels;
                z.fatness = fatness;
                z.unfiltered = filter == 0;
                z.filterType = filter >= 6 ? (filter - 6) % 4 : filter >= 1 ? filter - 1 : 0;
                z.ladder = filter == 5;
                z.multiMode = filter >= 6;
                z.steep = filter >= 10;
                z.cutoff = uniform(0.2f, 1.0f);
                z.resonance = uniform(0.0f, 0.9f);
                z.pan = uniform(0.0f, 1.0f);
                z.dcfAmount = uniform(0.1f, 0.9f);
                z.velocityAmount = uniform(0.0f, 1.0f);
                z.lfo1Frequency = uniform(0.1f, 0.9f);
                z.ampEnvelope = rows != 4;
                z.filterEnvelope = rows != 12;
                z.send = rows == 4 ? 0.5f : 0.0f;
                for (float& amount : z.amounts)
                    amount = uniform(0.0f, 1.0f);
                for (int32 r = 0; r < rows; r++)
                    z.rows.push_back({lfo2 && r == 0 ? SP::kSourceLfo2 : 1 + r % 3, 22 + r % 4, kDestinations[r % 5]});
                s.zones.push_back(z);
            };
            for (const int32 rows : kRows)
                zone(rows, 0.0f, true);
            zone(4, uniform(0.05f, 1.0f), true);
            zone(2, 0.0f, false);
            zone(0, 0.0f, false);
            // The raw routine, with sends now and then, and the volume-row routine.
            zone(0, 0.0f, false);
            s.zones.back().raw = true;
            s.zones.back().send = filter % 2 ? 0.5f : 0.0f;
            if (filter == 0) {
                zone(0, 0.0f, false);
                s.zones.back().rows = {{3, 22, 3}};
                s.zones.back().filterEnvelope = false;
            }
            // Three notes a zone, one of them starting inside a block and one released.
            for (int32 i = 0; i < int32(s.zones.size()) * 3; i++)
                s.notes.push_back(
                    {i / 3, i % 16, 40 + i, 30 + 4 * i % 97, i % 3 == 2 ? 300 : 0, i % 3 == 1 ? 700 + 10 * i : -1});
            SCOPED_TRACE(testing::Message() << "filter " << filter << ", channels " << channels);
            VstSamplerVoice::allowAvx(false);
            const std::vector<float> alone = play(s, false);
            VstSamplerVoice::allowAvx(true);
            for (const int32 round : {0, 1, 2}) {
                // Sixteen lanes with AVX-512 where there is one, eight with AVX2, four with SSE2.
                VstSamplerVoice::allowAvx512(round == 0);
                VstSamplerVoice::allowAvx(round != 2);
                SCOPED_TRACE(testing::Message() << "round " << round << ", width " << V::laneWidth());
                Grouped grouped;
                const std::vector<float> together = play(s, true, &grouped);
                VstSamplerVoice::allowAvx512(true);
                VstSamplerVoice::allowAvx(true);
                if (round == 0) {
                    total.all += grouped.all;
                    total.shaped += grouped.shaped;
                    multichannel += channels <= V::laneWidth() ? grouped.all : 0;
                }
                ASSERT_EQ(together.size(), alone.size());
                EXPECT_EQ(std::memcmp(together.data(), alone.data(), sizeof(float) * together.size()), 0);
            }
        }
    }
    // Every member joins a group when its block starts with it, where the lanes hold its channels.
    EXPECT_GT(multichannel, (end - first) * 2 * 4 * 2);
    EXPECT_GT(total.shaped, (end - first) * 2);
}

TEST_F(VsRenderLanesTest, MultichannelMembersRenderBitForBitAsEachVoiceOnItsOwn) {
    checkMultichannelMembers(0, 7);
}

TEST_F(VsRenderLanesTest, MultichannelMultiModeMembersRenderBitForBitAsEachVoiceOnItsOwn) {
    checkMultichannelMembers(7, 14);
}

TEST_F(VsRenderLanesTest, RowsToTheEnvelopesTimesRenderBitForBitAsEachVoiceOnItsOwn) {
    // Rows from the LFOs to the envelope's times, the sample start and an amount no row reads,
    // beside a row from LFO 2 to pitch: a release reads its time through the rows, from the
    // sources' last frame as the column controls leave them in the voice. Notes released inside
    // blocks and notes that take their voices over, blocks shorter and longer than a column.
    struct Kind {
        bool multiMode, ladder;
    };
    static constexpr Kind kKinds[] = {{false, true}, {false, false}, {true, false}};
    static constexpr RowSpec kRows[][4] = {{{SP::kSourceLfo2, 24, SP::kDestinationPitch},
                                            {SP::kSourceLfo1, 25, SP::kDestinationEnvelopeRelease},
                                            {3, 22, 1},
                                            {SP::kSourceLfo2, 23, SP::kDestinationEnvelopeAttack}},
                                           {{SP::kSourceLfo1, 25, SP::kDestinationEnvelopeRelease},
                                            {SP::kSourceLfo2, 24, SP::kDestinationPitch},
                                            {SP::kSourceLfo2, 23, SP::kDestinationSampleStart},
                                            {SP::kSourceLfo1, 22, SP::kDestinationAmount1 + 2}}};
    for (const int32 block : {32, 100}) {
        for (const int32 channels : {1, 2}) {
            Scenario s;
            s.block = block;
            s.quality = channels;
            for (int32 k = 0; k < 6; k++) {
                ZoneSpec z;
                z.channels = channels;
                z.multiMode = kKinds[k % 3].multiMode;
                z.ladder = kKinds[k % 3].ladder;
                z.filterType = k % 4;
                z.ampEnvelope = true;
                z.quickEnvelope = k % 2 == 0;
                z.frames = k < 2 ? 700 : 20000;
                z.lfo1Frequency = 0.3f + 0.1f * float(k);
                z.rows.assign(kRows[k % 2], kRows[k % 2] + 4);
                z.amounts[0] = 0.9f;
                z.amounts[1] = 0.2f;
                z.amounts[2] = 0.8f;
                z.amounts[3] = 0.1f;
                s.zones.push_back(z);
            }
            for (int32 i = 0; i < 24; i++)
                s.notes.push_back({i % 6, i % 8, 45 + i, 30 + 4 * i, i < 18 ? 0 : 2 * block + 3 * i,
                                   i % 3 == 1   ? block + 7 * i
                                   : i % 3 == 2 ? 3 * block + 5 + i
                                                : -1});
            SCOPED_TRACE(testing::Message() << block << "-frame blocks, channels " << channels);
            const std::vector<float> alone = play(s, false);
            for (const Grouped& grouped : playAtBothWidths(s, alone))
                EXPECT_GT(grouped.family, 16);
        }
    }
}

TEST_F(VsRenderLanesTest, WhatGroupsKeepFromBlockToBlockFollowsWhatMovesBitForBitAsEachVoiceOnItsOwn) {
    // Each case moves, between blocks or within a note, something a group's voices keep or take
    // for granted from block to block.
    struct Case {
        const char* name;
        Scenario s;
    };
    std::vector<Case> cases;
    // Held rows to pitch keep the step while the block's pitch and rate hold: a render rate moved
    // between blocks (each move renders a block of silence while the effects take it) moves it.
    {
        Scenario s;
        s.block = 64;
        s.rates = {1.0, 0.5, 0.5, 0.75, 0.75, 0.75};
        for (int32 k = 0; k < 4; k++) {
            ZoneSpec z = cycledZone(k, 1 + k % 2);
            z.rows = {{3, 22, SP::kDestinationPitch}, {3, 23, 1}};
            z.amounts[0] = 0.8f;
            z.amounts[1] = 0.3f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 16; i++)
            s.notes.push_back({i % 4, i % 8, 40 + i, 30 + 5 * i, 0, -1});
        cases.push_back({"render rate", s});
    }
    // A sustaining filter envelope's run keeps only the frames the refreshes read, unless a row
    // reads it every frame: here one to pitch.
    {
        Scenario s;
        s.block = 64;
        for (int32 k = 0; k < 6; k++) {
            ZoneSpec z = cycledZone(k % 3, 1 + k / 3);
            z.filterEnvelope = true;
            z.quickFilterEnvelope = true;
            z.dcfAmount = 0.8f;
            z.rows = {{SP::kSourceDcfEnvelope, 22, SP::kDestinationPitch}, {SP::kSourceLfo2, 23, 1}};
            z.amounts[0] = 0.9f;
            z.amounts[1] = 0.7f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 18; i++)
            s.notes.push_back({i % 6, i % 8, 40 + i, 30 + 5 * i, 0, i % 5 == 2 ? 200 + i : -1});
        cases.push_back({"filter envelope to pitch", s});
    }
    // Notes of a part glide from the key before: the glide moves pitch frame by frame, which the
    // column controls leave to the voice's own stages.
    {
        Scenario s;
        s.block = 64;
        for (int32 k = 0; k < 3; k++) {
            ZoneSpec z = cycledZone(k, 1 + k % 2);
            z.glide = 0.01f;
            z.voiceGroup = -1;
            z.rows = {{SP::kSourceLfo2, 22, SP::kDestinationPitch}, {3, 23, 1}};
            z.amounts[0] = 0.7f;
            z.amounts[1] = 0.8f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 3, i % 2, 40 + 7 * (i % 5) + i, 30 + 5 * i, (i / 4) * 64, -1});
        cases.push_back({"glide", s});
    }
    // Output 0 turns mono while notes hold: the voices started since feed it alone, beside those
    // that feed outputs 0 and 1 in the same group, in blocks of no whole number of vectors.
    // Voices without controls (their groups mix them in one pass) and with rows (another pass).
    for (const bool rows : {false, true}) {
        Scenario s;
        s.block = 45;
        s.monoFrom = 2;
        ZoneSpec z = cycledZone(2, 1);
        z.ampEnvelope = false;
        z.filterEnvelope = false;
        z.voiceGroup = -1;
        if (rows) z.rows = {{3, 22, 1}};
        s.zones = {z};
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({0, 0, 40 + i, 30 + 5 * i, i < 6 ? 0 : 2 * s.block, -1});
        cases.push_back({rows ? "mono output, rows" : "mono output", s});
    }
    // Voices on outputs 0 and 1 beside voices on a mono output 1 in the same groups: their right
    // sides feed one bus, their left sides two, so no group mixes them in one pass.
    for (const bool rows : {false, true}) {
        Scenario s;
        s.block = 32;
        s.monoOutput = 1;
        for (int32 output : {0, 1}) {
            ZoneSpec z = cycledZone(2, 1);
            z.ampEnvelope = false;
            z.filterEnvelope = false;
            z.voiceGroup = -1;
            z.output = output;
            if (rows) z.rows = {{3, 22, 1}};
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, 0, 40 + i, 30 + 5 * i, 0, -1});
        cases.push_back({rows ? "left sides apart, rows" : "left sides apart", s});
    }
    // An amplitude envelope that sustains writes no run (its lane's run holds another group's
    // voice's: a released stereo one's), and a gain and a pan moved together leave the left side
    // where it was while the right one slews, in blocks of no whole number of vectors: voices
    // without controls, and members of one zone (whose gain inputs are taken once for all its
    // voices) whose held controls move pitch.
    for (const bool rows : {false, true}) {
        Scenario s;
        s.block = 45;
        ZoneSpec z = cycledZone(2, 1);
        z.ampEnvelope = true;
        z.filterEnvelope = false;
        z.quickEnvelope = true;
        z.voiceGroup = -1;
        if (rows) z.rows = {{SP::kSourceLfo2, 22, SP::kDestinationPitch}, {3, 23, 1}};
        z.amounts[0] = 0.7f;
        z.amounts[1] = 0.8f;
        s.zones = {z};
        if (!rows) {
            s.zones.push_back(z);
            s.zones[1].channels = 2;
            s.zones[1].quickEnvelope = false;
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back(
                {rows ? 0 : i % 2, 0, 40 + i, 30 + 5 * i, i < 10 ? 0 : s.block, i % 2 ? 2 * s.block + i : -1});
        s.edits = {{0, 3, 5, 1.6f}, {0, 3, 4, 0.5f}};
        cases.push_back({rows ? "sustain and slews, members" : "sustain and slews", s});
    }
    // Voices without controls keep their gain targets and filter controls while what they are
    // worked out from holds: short blocks in which a zone's pan, gain or filter envelope depth,
    // the master volume or tune, the wheel, the render rate or a release moves them, some while
    // the envelopes sustain and the gains slew.
    for (const int32 channels : {1, 2}) {
        Scenario s;
        s.block = 32;
        s.rates = {1.0, 1.0, 0.5, 0.5, 0.5, 0.5};
        for (int32 k = 0; k < 2; k++) {
            ZoneSpec z = cycledZone(2, channels);
            z.ampEnvelope = true;
            z.quickEnvelope = true;
            z.filterEnvelope = k == 0;
            z.quickFilterEnvelope = true;
            z.dcfAmount = 0.8f;
            z.voiceGroup = -1;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, i % 3, 40 + 3 * i, 30 + 5 * i, i < 8 ? 0 : 40, i % 4 == 3 ? 100 + i : -1});
        // One move a block where the others would hide it.
        s.edits = {{0, 1, 6, 0.3f}, {1, 4, 7, 0.5f}, {0, 5, 8, 0.25f}, {0, 5, 4, 0.9f}, {1, 5, 5, 1.4f}};
        s.bends = {{0, 4, 0x3000}, {1, 5, 0x0800}};
        cases.push_back({channels == 1 ? "plain lanes' kept values, mono" : "plain lanes' kept values, stereo", s});
    }
    // Mono voices without controls or envelopes: a block's refreshes leave their coefficients as
    // they are until a render rate or a filter envelope depth moves them. Blocks of one chunk and
    // of two; then the same on one part, whose groups take whole eights of lanes and some past
    // them: a depth moves the coefficients of every other lane of an eight, a rate those of all.
    struct Held {
        const char* names[2];
        std::vector<double> rates;
        int32 notes, parts, firstKey, keyStep, velocityStep, laterFrom;
        std::vector<ZoneEdit> edits;
    };
    const Held held[] = {
        {{"held plain lanes' coefficients", "held plain lanes' coefficients, two chunks"},
         {1.0, 1.0, 0.5, 0.5, 0.5, 0.75},
         12,
         3,
         40,
         3,
         5,
         8,
         {{0, 4, 6, 0.9f}, {1, 4, 6, 0.2f}}},
        {{"held plain eights' coefficients", "held plain eights' coefficients, two chunks"},
         {1.0, 1.0, 1.0, 1.0, 0.5, 0.5},
         19,
         1,
         36,
         2,
         4,
         17,
         {{0, 2, 6, 0.9f}, {1, 3, 6, 0.2f}}},
    };
    for (const Held& h : held) {
        for (const int32 block : {32, 72}) {
            Scenario s;
            s.block = block;
            s.rates = h.rates;
            for (int32 k = 0; k < 2; k++) {
                ZoneSpec z = cycledZone(2 + 4 * k, 1);
                z.ampEnvelope = false;
                z.filterEnvelope = false;
                z.voiceGroup = -1;
                s.zones.push_back(z);
            }
            for (int32 i = 0; i < h.notes; i++)
                s.notes.push_back({i % 2, i % h.parts, h.firstKey + h.keyStep * i, 30 + h.velocityStep * i,
                                   i < h.laterFrom ? 0 : 40, -1});
            s.edits = h.edits;
            cases.push_back({h.names[block == 32 ? 0 : 1], s});
        }
    }
    // Voices without controls that read their loops' stored frames in place keep their whole block
    // values while no edit comes: short blocks after the first two, in each of which one writer
    // moves them (another would hide it).
    for (const int32 channels : {1, 2}) {
        Scenario s;
        s.block = 32;
        for (int32 k = 0; k < 2; k++) {
            ZoneSpec z = cycledZone(2, channels);
            z.ampEnvelope = true;
            z.quickEnvelope = true;
            z.filterEnvelope = k == 0;
            z.quickFilterEnvelope = true;
            z.dcfAmount = 0.8f;
            z.voiceGroup = -1;
            z.frames = 2000 + 500 * k;
            z.loopStart = 150 + 100 * k;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, i % 3, 80 + 3 * i, 30 + 5 * i, 0, i % 4 == 3 ? 100 + i : -1});
        if (channels == 1) {
            s.edits = {{0, 2, kEditVelocityAmount, 0.2f},
                       {1, 3, kEditZoneRate, 48000.0f},
                       {0, 4, kEditMasterVolume, 0.3f},
                       {0, 5, kEditMasterTune, 0.6f}};
        } else {
            s.edits = {{0, 2, kEditTuneFine, 0.7f}, {1, 3, 4, 0.7f}, {0, 4, kEditZoneVolume, 0.6f}};
            s.rates = {1.0, 1.0, 1.0, 1.0, 1.0, 0.5};
        }
        cases.push_back({channels == 1 ? "plain lanes' block values, mono" : "plain lanes' block values, stereo", s});
        // The same voices, where the parts' volume and pan controllers move their gains instead.
        s.edits.clear();
        s.rates.clear();
        s.volumes = {{0, 2, 90}, {1, 4, 30}};
        s.pans = {{1, 3, 100}, {0, 5, 10}};
        cases.push_back({channels == 1 ? "plain lanes' block values, part controls, mono"
                                       : "plain lanes' block values, part controls, stereo",
                         s});
    }
    // Voices without controls whose amplitude envelope sustains and whose gains have settled make
    // their lanes from what they keep, beside a filter envelope that still moves: each block's run
    // of it reaches the refreshes, in lanes whose voices' places in the group change as notes end.
    for (const int32 channels : {1, 2}) {
        Scenario s;
        s.block = 64;
        for (int32 k = 0; k < 2; k++) {
            ZoneSpec z = cycledZone(2, channels);
            z.ampEnvelope = true;
            z.quickEnvelope = true;
            z.filterEnvelope = k == 0;
            z.filterRiseFrames = 2000;
            z.dcfAmount = 0.9f;
            z.voiceGroup = -1;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, i % 3, 40 + 3 * i, 30 + 5 * i, 0, i % 5 == 1 ? 150 + 20 * i : -1});
        cases.push_back({channels == 1 ? "plain lanes kept under a filter envelope, mono"
                                       : "plain lanes kept under a filter envelope, stereo",
                         s});
    }
    // Stereo members' notes end and leave their voices to notes whose rows read the output, which
    // at their first frame is the last one the voice's note before left.
    {
        Scenario s;
        s.block = 64;
        ZoneSpec first = cycledZone(2, 2);
        first.frames = 120;
        first.rows = {{SP::kSourceLfo2, 22, SP::kDestinationPitch}, {3, 23, 1}};
        first.amounts[0] = 0.7f;
        first.amounts[1] = 0.8f;
        ZoneSpec second = first;
        second.frames = 20000;
        second.rows = {{11, 23, 1}, {SP::kSourceLfo2, 22, SP::kDestinationPitch}};
        s.zones = {first, second};
        for (int32 i = 0; i < 6; i++) {
            s.notes.push_back({0, i, 50 + 3 * i, 40 + 15 * i, 0, -1});
            s.notes.push_back({1, i, 70 + 3 * i, 100 - 9 * i, 4 * 64 + 7 * i, -1});
        }
        cases.push_back({"output read after a take-over", s});
    }
    // A held row and an LFO's move pitch: the held row's amount moved down between blocks makes
    // the pitch (below the root, in the downward table) jump up to a few tens of entries past
    // where the last column guessed the next one's would lie. Short blocks, whose columns of at
    // most four vectors take the guess.
    {
        Scenario s;
        s.block = 32;
        for (int32 k = 0; k < 4; k++) {
            ZoneSpec z = cycledZone(k % 2 ? 2 : 0, 1);
            z.rows = {{3, 22, SP::kDestinationPitch}, {SP::kSourceLfo2, 23, SP::kDestinationPitch}};
            z.amounts[0] = 0.6f;
            z.amounts[1] = 0.52f;
            s.zones.push_back(z);
            s.edits.push_back({k, 2, 0, 0.6f - 0.0006f * float(k + 1)});
            s.edits.push_back({k, 4, 0, 0.6f - 0.0012f * float(k + 2)});
        }
        for (int32 i = 0; i < 16; i++)
            s.notes.push_back({i % 4, i % 8, 40 + i, 30 + 6 * i, 0, -1});
        cases.push_back({"pitch jumps", s});
    }
    // High keys and rows that take pitch up to eight octaves above the root: the steps past 127
    // frames stop there. Rows that hold, and with them one from LFO 2 that moves; loops held in
    // memory.
    {
        Scenario s;
        s.block = 64;
        for (int32 k = 0; k < 2; k++) {
            ZoneSpec z = cycledZone(2, 1);
            z.frames = 3000;
            z.loopStart = 200;
            z.voiceGroup = -1;
            z.rows = {{3, 22, SP::kDestinationPitch}, {3, 22, SP::kDestinationPitch}, {3, 22, SP::kDestinationPitch}};
            if (k == 1) z.rows.push_back({SP::kSourceLfo2, 23, SP::kDestinationPitch});
            z.amounts[0] = 1.0f;
            z.amounts[1] = 0.9f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, 0, 100 + 2 * i, 80 + 4 * i, 0, -1});
        cases.push_back({"steps at their limit", s});
    }
    // LFOs synced to the tempo, which a group's voices ask for only for a synced rate: LFO 1 to
    // pitch and LFO 2 to cutoff, one zone's LFOs free among the synced ones.
    {
        Scenario s;
        s.block = 32;
        for (int32 k = 0; k < 4; k++) {
            ZoneSpec z = cycledZone(k % 2 ? 2 : 1, 1);
            z.rows = {{SP::kSourceLfo1, 22, SP::kDestinationPitch}, {SP::kSourceLfo2, 23, 1}};
            z.lfo1Frequency = 0.2f + 0.2f * float(k);
            z.lfoSync = k == 3 ? 0.0f : 1.0f;
            z.amounts[0] = 0.7f;
            z.amounts[1] = 0.8f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 16; i++)
            s.notes.push_back({i % 4, i % 8, 40 + i, 30 + 5 * i, 0, -1});
        cases.push_back({"synced LFOs", s});
    }
    // Members whose loops play their stored frames keep their LFOs' free rates and their block's
    // pitch, rate and filter amounts while no edit comes: one writer of them a block (another
    // would hide it), then render rates that move their rate and the filter's.
    {
        Scenario s;
        s.block = 32;
        for (int32 k = 0; k < 6; k++) {
            ZoneSpec z = cycledZone(k % 4, 1 + k / 4);
            z.frames = 3000;
            z.loopStart = 200 + 50 * k;
            z.voiceGroup = -1;
            z.rows = {{SP::kSourceLfo1, 22, SP::kDestinationPitch}, {SP::kSourceLfo2, 23, 1}};
            z.lfo1Frequency = 0.3f + 0.1f * float(k);
            z.amounts[0] = 0.7f;
            z.amounts[1] = 0.8f;
            z.filterEnvelope = true;
            z.quickFilterEnvelope = true;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 18; i++)
            s.notes.push_back({i % 6, i % 9, 40 + 2 * i, 30 + 5 * i, 0, -1});
        s.edits = {{0, 1, kEditLfo1Frequency, 0.8f},
                   {1, 2, kEditLfo2Frequency, 0.9f},
                   {2, 3, 6, 0.2f},
                   {0, 4, kEditMasterTune, 0.7f},
                   {1, 5, kEditZoneRate, 32000.0f}};
        cases.push_back({"members' kept block values", s});
        s.edits.clear();
        s.rates = {1.0, 1.0, 0.5, 0.5, 0.75, 0.75};
        cases.push_back({"members' kept block values, render rates", s});
    }
    // Members without an amplitude envelope whose held controls move pitch: past the voicer's limit
    // the later notes steal the first ones, whose fade the envelope plays from then on.
    {
        Scenario s;
        s.block = 32;
        s.maxVoices = 8;
        for (int32 k = 0; k < 2; k++) {
            ZoneSpec z = cycledZone(k, 1 + k);
            z.ampEnvelope = false;
            z.rows = {{SP::kSourceLfo2, 22, SP::kDestinationPitch}, {3, 23, 1}};
            z.amounts[0] = 0.7f;
            z.amounts[1] = 0.8f;
            s.zones.push_back(z);
        }
        for (int32 i = 0; i < 12; i++)
            s.notes.push_back({i % 2, i % 8, 40 + 3 * i, 30 + 5 * i, i < 8 ? 0 : 2 * s.block + 5 * i, -1});
        cases.push_back({"steals under held rows", s});
        // The zones' amplitude envelope turned on while the notes hold: their releases play it.
        s.maxVoices = 0;
        s.notes.resize(8);
        for (int32 i = 0; i < 8; i++)
            s.notes[size_t(i)].releaseFrame = 3 * s.block + 3 * i;
        s.edits = {{0, 2, kEditAmpEnvelopeOn, 0.0f}, {1, 2, kEditAmpEnvelopeOn, 0.0f}};
        cases.push_back({"releases of an envelope turned on under held rows", s});
    }
    // The voicer renders the groups of its last walk again while no voice joins, leaves or changes
    // what the walk asks of it: a note started, past the limit stealing the oldest, after blocks
    // of held notes; then a short sample's notes end within a group, and the voices after it walk.
    {
        Scenario s;
        s.block = 32;
        s.maxVoices = 16;
        for (int32 k = 0; k < 3; k++) {
            ZoneSpec z = cycledZone(2, k == 1 ? 2 : 1);
            z.ampEnvelope = false;
            z.filterEnvelope = false;
            z.voiceGroup = -1;
            if (k == 2) z.frames = 60;
            s.zones.push_back(z);
        }
        // The short sample's notes at its root, so that they end in one block.
        for (int32 i = 0; i < 16; i++) {
            const bool ending = i % 5 == 4;
            s.notes.push_back(
                {ending ? 2 : i % 2, ending ? 8 + i / 5 : i % 4, ending ? 60 : 48 + i, 30 + 5 * i, 0, -1});
        }
        s.notes.push_back({0, 5, 70, 90, 3 * s.block, -1});
        cases.push_back({"kept walks", s});
        // Half the notes released in the second block: from the third their note-offs are asked
        // again at every block, their envelopes play their releases, the short sample's end.
        for (ZoneSpec& z : s.zones)
            z.ampEnvelope = true;
        for (size_t i = 0; i < s.notes.size(); i += 2)
            s.notes[i].releaseFrame = s.block + int32(i);
        cases.push_back({"kept walks, releases", s});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> alone = play(c.s, false);
        for (const Grouped& grouped : playAtBothWidths(c.s, alone))
            EXPECT_GE(grouped.all, 6);
    }
}

TEST_F(VsRenderLanesTest, KeptLeanGroupsTakeEachMoveBetweenBlocksAtTheNextBlock) {
    // Mono voices without rows on loops held in memory, whose amplitude envelopes sustain and
    // gains settle in their first blocks: then their groups take the records of the block before
    // (checked at every block they are taken). In each case one move before the last block (or,
    // once, the one before), which that block must take; its voices then render on from what
    // their records kept as they would had no record been taken.
    struct Case {
        const char* name;
        Scenario s;
        // Whether the case renders as each voice on its own does: a range shortened under stored
        // reads does not, with or without the records, and checks the records alone.
        bool asAlone = true;
    };
    Scenario s;
    s.block = 128;
    s.smoothVolumeTime = 0.0002f;
    for (int32 k = 0; k < 2; k++) {
        ZoneSpec z = cycledZone(2, 1);
        z.ampEnvelope = true;
        z.quickEnvelope = true;
        z.filterEnvelope = false;
        z.voiceGroup = -1;
        z.cutoff = 0.4f + 0.3f * float(k);
        z.pan = 0.2f + 0.5f * float(k);
        z.frames = 20000;
        z.loopStart = 15000;
        s.zones.push_back(z);
    }
    // Keys an octave and more above the root: their first window is read at once, then in a
    // block some lanes move on from their windows, others not.
    for (int32 i = 0; i < 20; i++)
        s.notes.push_back({i % 2, i % 3, 72 + i, 30 + 4 * i, 0, -1});
    std::vector<Case> cases = {{"nothing moves", s}};
    // A block found cold walks again and takes no record.
    VstSamplerVoices::takeCachesAsWarm(true);
    struct Warm {
        ~Warm() { VstSamplerVoices::takeCachesAsWarm(false); }
    } warm;
    const auto with = [&](const char* name, const auto& move, bool asAlone = true) {
        Scenario moved = s;
        move(moved);
        cases.push_back({name, moved, asAlone});
    };
    with("a pan controller", [](Scenario& m) { m.pans = {{1, 5, 20}}; });
    with("a pitch bend", [](Scenario& m) { m.bends = {{0, 5, 0x3000}}; });
    with("note-offs", [](Scenario& m) {
        m.notes[4].releaseFrame = 5 * m.block - 1;
        m.notes[13].releaseFrame = 5 * m.block - 1;
    });
    with("a zone's pan", [](Scenario& m) { m.edits = {{0, 5, 4, 0.9f}}; });
    with("a zone's cutoff", [](Scenario& m) { m.edits = {{1, 5, kEditCutoff, 0.25f}}; });
    with("the master volume", [](Scenario& m) { m.edits = {{0, 5, 7, 0.5f}}; });
    // At two blocks in a row: the voices' denormal offsets, which turn in the record alone, hold
    // either sign then.
    with("a stream's hold", [](Scenario& m) { m.holds = {{5, false}}; });
    with("a stream's hold a block before", [](Scenario& m) { m.holds = {{4, false}}; });
    with(
        "a stream's range shortened",
        [](Scenario& m) {
            m.holds = {{5, true}};
        },
        false);
    with("a note started", [](Scenario& m) { m.notes.push_back({0, 5, 90, 100, 5 * m.block - 5, -1}); });
    // Notes on a short sample without a loop, which end in the last blocks within their groups:
    // the groups after theirs walk on as they would have.
    with("samples ending", [](Scenario& m) {
        ZoneSpec z = m.zones[0];
        z.frames = 1400;
        z.loopStart = -1;
        m.zones.push_back(z);
        for (int32 i = 0; i < 6; i++)
            m.notes.push_back({2, i % 3, 72 + i, 60 + 5 * i, 0, -1});
    });
    // Each voice on its own from the last block: it goes on from the state its group's record kept.
    with("side-by-side rendering off", [](Scenario& m) { m.aloneFrom = 5; });
    with("a steal", [](Scenario& m) {
        m.maxVoices = 20;
        m.notes.push_back({1, 4, 95, 100, 5 * m.block - 5, -1});
    });
    // Envelopes held level instead of sustaining: the one zone's for every block, the other's
    // ending inside the fifth, where its lanes send their groups to the lean group after lanes of
    // the first zone passed.
    with("level stretches", [](Scenario& m) {
        m.zones[0].levelFrames = 40000;
        m.zones[1].levelFrames = 4 * m.block + 20;
    });
    // Notes released inside the stretch that holds for every block, and a note started beside them.
    with("level stretches, note-offs and a start", [](Scenario& m) {
        m.zones[0].levelFrames = 40000;
        m.notes[4].releaseFrame = 5 * m.block - 1;
        m.notes[6].releaseFrame = 5 * m.block - 1;
        m.notes.push_back({0, 5, 90, 100, 5 * m.block - 5, -1});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> alone = c.asAlone ? play(c.s, false) : std::vector<float>();
        const int64 taken = VstSamplerVoice::keptLanesTaken();
        const int64 differing = VstSamplerVoice::keptLanesDiffering();
        if (c.asAlone)
            playAtBothWidths(c.s, alone);
        else
            play(c.s, true);
        EXPECT_GT(VstSamplerVoice::keptLanesTaken(), taken);
        EXPECT_EQ(VstSamplerVoice::keptLanesDiffering(), differing);
        // Unchecked too: the checks give the lanes' records what a quiet record's rows leave out.
        VstSamplerVoice::checkKeptLanes(false);
        if (c.asAlone) playAtBothWidths(c.s, alone);
        VstSamplerVoice::checkKeptLanes(true);
    }
}
