/*
 * Writes small AIFF loops with slice data, imports them into the current program and checks the
 * zones that result. The tests enter at three levels, the program's importFile and the sampler's
 * importRexFile and importRexZones, and compare names, sample ranges and key and velocity ranges.
 * The last test also plays two of the zones through the sampler and compares their levels. Slices
 * are given as start and length, while a zone's sampleEnd is the last frame of an ordinary slice.
 */
#include "sampler/files/AFileStream.h"
#include "sampler/files/AIFFFileHandler.h"
#include "sampler/files/AudioFile.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

class RexImportTest : public SamplerHost {
protected:
    // A mono 16-bit AIFF loop of frames frames carrying the slices (start, length); every frame
    // holds 0x0101 unless samples are given.
    std::string writeLoop(const std::string& name, int32 frames, const std::vector<std::pair<int32, int32>>& slices,
                          std::vector<int16> samples = {}) {
        const std::string file = at(name);
        VstPath path(file.c_str());
        auto* loop = new AudioFile(&path);
        loop->setChannels(1);
        loop->setSampleRate(44100);
        loop->setBitsPerSample(16);
        loop->setBytesPerFrame(2);
        loop->setSampleFormat(AudioFile::kSigned);
        // A reference into the handler's own data, so the slices added here are the ones written
        // with the file; they are filled in before create(). The cast needs a name for which
        // AudioFile picks the AIFF handler, as it does for .rex.
        AudioFileSliceData& data = dynamic_cast<AIFFFileHandler*>(loop->getHandler())->getSliceData();
        data.present = true;
        for (auto [start, length] : slices)
            data.slices.push_back(AudioFileSlice{{start, length, 0}});
        EXPECT_TRUE(loop->create());
        // Both bytes of 0x0101 are equal, so the level is the same in either byte order, and no
        // frame is silent. A caller's own samples must number at least frames.
        if (samples.empty()) samples.assign(size_t(frames), 0x0101);
        loop->writeFrames(frames, samples.data());
        loop->close();
        loop->release();
        return file;
    }
    // Slices that touch without gaps: even(8, 100) gives (0, 100), (100, 100) up to (700, 100),
    // which fills a loop of 800 frames.
    std::vector<std::pair<int32, int32>> even(int32 count, int32 length) {
        std::vector<std::pair<int32, int32>> slices;
        for (int32 i = 0; i < count; i++)
            slices.push_back({i * length, length});
        return slices;
    }
    std::vector<std::string> names(VstSamplerPatch* node) {
        std::vector<std::string> out;
        for (int32 i = 0; i < node->getZoneCount(); i++) {
            char text[64] = {};
            node->getZone(i)->getName(text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(RexImportTest, SlicesBecomeNumberedZonesOfTheLoopsProgram) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstPath loop(writeLoop("Groove.rex", 800, even(8, 100)).c_str());
    bool loaded = false;
    // Success is told through loaded; the returned pointer is null even though the import worked.
    EXPECT_EQ(program->importFile(&loop, -1, VstZoneRanges{36, 36, 0, 127}, true, false, &loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_STREQ(program->getName(), "Groove");
    EXPECT_EQ(names(program), (std::vector<std::string>{"Groove 1", "Groove 2", "Groove 3", "Groove 4", "Groove 5",
                                                        "Groove 6", "Groove 7", "Groove 8"}));
    // The third slice is (200, 100), so its last frame is 200 + 100 - 1 = 299. Keys count up from
    // the 36 passed in, which gives 36 + 2 = 38.
    VstSample* third = program->getZone(2);
    EXPECT_EQ(third->sampleStart, 200.0);
    EXPECT_EQ(third->sampleEnd, 299.0);
    EXPECT_EQ(third->keyLow, 38);

    // Merged after the zones there are.
    program->setName("Mine");
    // Merging keeps the 8 zones and adds 8, so the new ones start at index 8. The program still
    // takes the loop's name, replacing "Mine".
    EXPECT_TRUE(sampler->importRexFile(&loop, program, VstZoneRanges{}, true));
    EXPECT_EQ(program->getZoneCount(), 16);
    EXPECT_EQ(names(program)[8], "Groove 1");
    EXPECT_STREQ(program->getName(), "Groove");
}

// Bad slices give no zone and leave the rest; no slice shares its rectangle with another.
TEST_F(RexImportTest, BadSlicesAreSkippedAndManySlicesGetRangesOfTheirOwn) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    // In a loop of 300 frames, (0, 0) is empty, (250, 100) would end at 350 and (-5, 10) starts
    // before the file. The second and fifth are good, and their zones keep those numbers.
    VstPath bad(writeLoop("Bad.rex", 300, {{0, 0}, {10, 1}, {250, 100}, {-5, 10}, {100, 50}}).c_str());
    EXPECT_EQ(sampler->importRexZones(&bad, program, VstZoneRanges{}, false), 2);
    EXPECT_EQ(names(program), (std::vector<std::string>{"Bad 2", "Bad 5"}));
    EXPECT_EQ(program->getZone(1)->sampleStart, 100.0);
    EXPECT_EQ(program->getZone(1)->sampleEnd, 149.0);

    // 129 slices are one more than there are keys, so velocity has to be divided as well. 5000
    // tests the cap, where at most kMaxZones zones are made.
    for (int32 count : {129, 5000}) {
        VstPath many(writeLoop("Many.rex", count, even(count, 1)).c_str());
        const int32 expected = std::min(count, VstSamplerPatch::kMaxZones);
        ASSERT_EQ(sampler->importRexZones(&many, program, VstZoneRanges{}, false), expected);
        // Marks the lower key and velocity corner of each zone; two zones with the same corner
        // fail. The range checks before it also keep the key index inside the grid.
        std::vector<std::vector<bool>> taken(128, std::vector<bool>(128, false));
        for (int32 i = 0; i < program->getZoneCount(); i++) {
            VstSample* zone = program->getZone(i);
            ASSERT_GE(zone->keyLow, 0);
            ASSERT_LE(zone->keyHigh, 127);
            ASSERT_LE(zone->velocityHigh, 127);
            EXPECT_FALSE(taken[size_t(zone->keyLow)][size_t(zone->velocityLow)]) << count << " slice " << i;
            taken[size_t(zone->keyLow)][size_t(zone->velocityLow)] = true;
        }
    }

    // Not a sliced loop: nothing changes.
    const std::string plain = at("plain.wav");
    writeWav(plain, 100, 44100.0, 0.0);
    VstPath wave(plain.c_str());
    const int32 before = program->getZoneCount();
    // Merging is off here, yet the old zones stay: the program must not be emptied before the file
    // has proved to hold slices.
    EXPECT_FALSE(sampler->importRexFile(&wave, program, VstZoneRanges{}, false));
    EXPECT_EQ(program->getZoneCount(), before);
}

// A slice of one frame is a zone of the two frames from it, kept when the zone loads again; its
// key sounds that frame, at the level the range's end fade gives it, and little more. At the
// file's end the zone takes the last two frames.
TEST_F(RexImportTest, AOneFrameSliceSoundsItsFrame) {
    sampler->setCurrentPart(0);
    VstSamplerPatch* program = sampler->getCurrentProgram();
    std::vector<int16> samples(8000, 0x0101);
    samples[4000] = 0x4000;
    VstPath loop(writeLoop("Hit.rex", 8000, {{0, 4000}, {4000, 1}, {4001, 3998}, {7999, 1}}, samples).c_str());
    bool loaded = false;
    program->importFile(&loop, -1, VstZoneRanges{36, 36, 0, 127}, true, false, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(program->getZoneCount(), 4);
    VstSample* one = program->getZone(1);
    EXPECT_EQ(one->sampleStart, 4000.0);
    // The length rule would give 4000 + 1 - 1 = 4000, an empty range, so the end is placed at
    // start + 2.
    EXPECT_EQ(one->sampleEnd, 4002.0);
    ASSERT_TRUE(one->loadSample(false));
    EXPECT_EQ(one->sampleStart, 4000.0) << "kept when the zone streams its slice";
    EXPECT_EQ(one->sampleEnd, 4002.0);
    EXPECT_EQ(one->getStream()->getRangeStart(), 4000);
    EXPECT_EQ(one->getStream()->getRangeEnd(), 4002);
    // An ordinary slice again: 4001 + 3998 - 1 = 7998.
    EXPECT_EQ(program->getZone(2)->sampleEnd, 7998.0);
    // Start + 2 would be 8001, beyond the last frame 7999, so the range is moved back to 7997 to
    // 7999.
    EXPECT_EQ(program->getZone(3)->sampleStart, 7997.0);
    EXPECT_EQ(program->getZone(3)->sampleEnd, 7999.0);

    // Every zone streams; the one-frame slice's key is 37. The frame is 64 times the loop's
    // level; through the end fade it still stands well above it.
    for (int32 i = 0; i < program->getZoneCount(); i++)
        program->getZone(i)->loadSample(false);
    block();
    midi(0x90, 37, 100);
    int32 sounding = 0;
    float peak = 0.0f;
    // Enough blocks for all 8000 frames and four more, so a zone that ran on into its neighbours
    // would be caught.
    for (int32 b = 0; b < 8000 / kBlock + 4; b++)
        for (float sample : block()) {
            // Every other frame of the loop is non-zero too, so any of them that leaks in raises
            // this count past the limit of two blocks.
            sounding += sample != 0.0f;
            peak = std::max(peak, std::fabs(sample));
        }
    midi(0x80, 37, 0);
    EXPECT_LE(sounding, 2 * kBlock) << "nothing of the loop beside it";
    // Key 36 plays the first slice, which holds only 0x0101, at the same velocity. That gives the
    // level to compare the single frame with.
    midi(0x90, 36, 100);
    float loopLevel = 0.0f;
    for (int32 b = 0; b < 8; b++)
        for (float sample : block())
            loopLevel = std::max(loopLevel, std::fabs(sample));
    // With a silent loop the comparison below would pass for any sound at all, so the reference
    // must be heard first.
    ASSERT_GT(loopLevel, 0.0f);
    EXPECT_GT(peak, loopLevel) << "the slice's frame sounds";
}
