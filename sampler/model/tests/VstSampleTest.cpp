#include "sampler/model/VstSample.h"

#include "sampler/files/AFileStream.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class VstSampleTest : public ModelTest {
protected:
    // An audio file object whose instrument record the test fills in; it opens nothing.
    struct Instrument {
        Instrument() : file(new AudioFile(nullptr)) { file->getInstrument().present = true; }
        ~Instrument() { file->release(); }
        AudioFileInstrument& record() { return file->getInstrument(); }
        AudioFile* file;
    };
};

TEST_F(VstSampleTest, ASampleFileNamesTheZoneByItsLastDot) {
    for (const char* name : {"Piano C3.aif", "Piano.C3.aif"}) {
        const std::string file = at(name);
        audiotest::writeFile(file, streamtest::rampFile({16, false, 1}, 100));
        VstSample* zone = addZone(program);
        VstPath path(file.c_str());
        const VstZoneRanges placement{36, 48, 1, 100};
        EXPECT_TRUE(zone->setSampleFile(&path, placement, false, true));
        EXPECT_STREQ(zone->name, std::string(name).substr(0, std::strlen(name) - 4).c_str());
        EXPECT_EQ(zone->keyLow, 36);
        EXPECT_EQ(zone->keyHigh, 48);
        EXPECT_EQ(zone->velocityLow, 1);
        EXPECT_TRUE(zone->isSelected());
        EXPECT_EQ(zone->position, 0);
    }
    VstSample* zone = addZone(program);
    VstPath missing(at("none.wav").c_str());
    EXPECT_FALSE(zone->setSampleFile(&missing, VstZoneRanges{}, false, false));
    EXPECT_FALSE(zone->setSampleFile(nullptr, VstZoneRanges{}, false, false));
    // A placement without a position keeps the ranges.
    zone->keyLow = 50;
    zone->keyHigh = 52;
    zone->setSampleFile(&missing, VstZoneRanges{-2, -2, 0, 127}, false, false);
    EXPECT_EQ(zone->keyLow, 50);
}

TEST_F(VstSampleTest, InstrumentRecordVelocitiesAndLoops) {
    VstSample* zone = addZone(program);
    zone->velocityLow = 5;
    zone->velocityHigh = 6;
    Instrument full;
    full.record().lowVelocity = 0;
    full.record().highVelocity = 127;
    zone->importInstrument(true, true, full.file);
    EXPECT_EQ(zone->velocityLow, 5) << "a record velocity of 127 leaves the range";
    Instrument part;
    part.record().lowVelocity = 10;
    part.record().highVelocity = 100;
    part.record().baseNote = 64;
    part.record().lowNote = 60;
    part.record().highNote = 70;
    part.record().detune = -50;
    zone->importInstrument(true, true, part.file);
    EXPECT_EQ(zone->velocityLow, 10);
    EXPECT_EQ(zone->velocityHigh, 100);
    EXPECT_EQ(zone->rootKey, 64);
    EXPECT_EQ(zone->keyLow, 60);
    EXPECT_FLOAT_EQ(zone->tuneFine, 0.25f);

    Instrument loops;
    loops.record().sustainLoopMode = 1;
    loops.record().sustainLoopStart = 1000;
    loops.record().sustainLoopEnd = 2000;
    loops.record().releaseLoopMode = 1;
    zone->loops[3].mode = 2;
    zone->importInstrument(false, false, loops.file);
    EXPECT_EQ(zone->loops[1].mode, 1);
    EXPECT_EQ(zone->loops[1].start, 1000.0);
    EXPECT_EQ(zone->loops[1].end, 2000.0);
    EXPECT_EQ(zone->loops[3].mode, 0) << "all loops are cleared first";
}

TEST_F(VstSampleTest, LoadingPullsRangeAndLoopsInsideTheSample) {
    VstSample* zone = addZone(program);
    const std::string file = rampFile(5000);
    VstPath path(file.c_str());
    zone->setSampleFile(&path, VstZoneRanges{}, true, false);
    zone->sampleEnd = 8000;
    zone->loops[0].start = 100;
    zone->loops[0].end = 6000;
    zone->loops[0].mode = 1;
    EXPECT_TRUE(zone->loadSample(false));
    EXPECT_EQ(zone->sampleEnd, 4999.0);
    EXPECT_EQ(zone->loops[0].end, 4999.0);
    EXPECT_TRUE(zone->getStatus() & VstSample::kStatusLoaded);
    EXPECT_FALSE(zone->isSampleMissing());
    zone->setLoopEnd(1, 9000);
    EXPECT_EQ(zone->loops[1].end, 4999.0);

    zone->unloadSample(true);
    EXPECT_EQ(zone->getStream(), nullptr);
    EXPECT_TRUE(zone->isPurged());
    EXPECT_FALSE(zone->getStatus() & VstSample::kStatusLoaded);

    VstSample* lost = addZone(program);
    VstPath missing(at("gone.wav").c_str());
    lost->setSamplePath(&missing);
    EXPECT_FALSE(lost->loadSample(false));
    EXPECT_TRUE(lost->isSampleMissing());
}

// The load rule for a zone's range on a 5,000-frame sample: a start at or beyond the last frame
// gives 0, an end beyond the sample its last frame, and a range that is empty afterwards the
// whole sample.
TEST_F(VstSampleTest, LoadingKeepsOnlyRangesThatPlaySomething) {
    struct Case {
        double start, end, wantStart, wantEnd;
    } cases[] = {
        {4999, 8000, 0, 4999}, {4998, 8000, 4998, 4999}, {4000, 4000, 0, 4999}, {300, 200, 0, 4999},
        {0, 0, 0, 4999},       {100, 2000, 100, 2000},   {-3, 10, 0, 10},
    };
    const std::string file = rampFile(5000);
    VstPath path(file.c_str());
    for (const Case& c : cases) {
        VstSample* zone = addZone(program);
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->sampleStart = c.start;
        zone->sampleEnd = c.end;
        ASSERT_TRUE(zone->loadSample(false));
        EXPECT_EQ(zone->sampleStart, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(zone->sampleEnd, c.wantEnd) << c.start << ".." << c.end;
        EXPECT_EQ(zone->getStream()->getRangeStart(), int32(c.wantStart));
        EXPECT_EQ(zone->getStream()->getRangeEnd(), int32(c.wantEnd));
        // Setting an empty range afterwards gives the whole sample too.
        zone->setSampleRange(1200, 1200, 0);
        EXPECT_EQ(zone->sampleStart, 0.0);
        EXPECT_EQ(zone->sampleEnd, 4999.0);
    }
}

TEST_F(VstSampleTest, ReverseModeAndLoopSets) {
    VstSample* zone = loadedZone(3000);
    const AFileStream* before = zone->getStream();
    ASSERT_NE(before, nullptr);
    zone->setLoopMode(0, VstSampleLoop::kModePlayReverse);
    EXPECT_TRUE(zone->getStatus() & VstSample::kStatusReverse);
    EXPECT_TRUE(zone->getStream()->isReverse());
    zone->setLoopMode(0, VstSampleLoop::kModeLoopUntilRelease);
    EXPECT_FALSE(zone->getStatus() & VstSample::kStatusReverse);

    zone->loops[2].start = 7;
    zone->setLoopSet(2);
    EXPECT_EQ(zone->loopSet, 0);
    zone->setLoopSet(1);
    EXPECT_EQ(zone->getActiveLoop(0), &zone->loops[2]);
    EXPECT_EQ(zone->getActiveLoop(2), nullptr);
    zone->setRawPlay(true);
    EXPECT_TRUE(zone->isOneShot());
    EXPECT_EQ(zone->loops[2].mode, VstSampleLoop::kModePlayUntilEnd);
    zone->loops[2] = VstSampleLoop();
    zone->loops[2].start = 10;
    zone->loops[2].end = 20;
    zone->loops[2].mode = 2;
    zone->copySustainToReleaseLoop();
    EXPECT_EQ(zone->loops[3].end, 20.0);
    EXPECT_EQ(zone->loops[3].mode, 0) << "a source mode other than 1 gives 0";
}

TEST_F(VstSampleTest, RenderRoutineByChannelsAndFilter) {
    struct Case {
        int32 channels;
        bool dcfBypass;
        int32 vendor;
        float slope;
        int32 routine;
    } cases[] = {
        {1, true, 0, 0.0f, 0}, {1, false, 0, 0.6f, 2}, {1, false, 1, 0.6f, 11}, {1, false, 0, 0.2f, 1},
        {2, true, 0, 0.0f, 3}, {2, false, 0, 0.6f, 5}, {2, false, 1, 0.0f, 10}, {2, false, 0, 0.2f, 4},
        {3, true, 0, 0.0f, 6}, {3, false, 2, 0.6f, 8}, {3, false, 1, 0.6f, 9},  {3, false, 0, 0.0f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.dcfBypass << " " << c.vendor << " " << c.slope);
        VstSample* zone = loadedZone(500, c.channels);
        ASSERT_NE(zone->getStream(), nullptr);
        zone->flags = c.dcfBypass ? zone->flags | VstSample::kFlagDcfBypass : zone->flags & ~VstSample::kFlagDcfBypass;
        zone->filterVendor = c.vendor;
        zone->filterSlope = c.slope;
        zone->updatePlaybackFeatures();
        EXPECT_EQ(zone->getRenderRoutine(), c.routine);
    }
    EXPECT_EQ(addZone(program)->getRenderRoutine(), 0) << "no stream";
}

TEST_F(VstSampleTest, PlaybackFeaturesFollowRowsAndSwitches) {
    VstSample* zone = addZone(program);
    for (int32 row = 0; row < VstSample::kRowCount; row++)
        zone->setRow(row, 0, 0.0f, 0, 0.0f, 0);
    zone->flags &= ~VstSample::kFlagDcfBypass;
    zone->dcfAmount = 0.5f;
    zone->setRow(0, 1, 0.0f, 2, 0.0f, 5);
    zone->setRow(1, 12, 0.0f, 0, 0.0f, 21);
    zone->setAuxSend(3, 0.1f);
    const int32 features = zone->getPlaybackFeatures();
    EXPECT_EQ(features & 0xFFF, VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2 | VstSample::kFeaturePitch |
                                    VstSample::kFeatureSampleStart | VstSample::kFeatureFilter |
                                    VstSample::kFeatureAuxSends);
    EXPECT_TRUE(zone->isDcfEnvelopeActive()) << "an incomplete row with source 12 counts";
    zone->setLfoBypass(true);
    EXPECT_EQ(zone->getPlaybackFeatures() & (VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2), 0);
    zone->flags |= VstSample::kFlagEnv1Bypass;
    zone->updatePlaybackFeatures();
    EXPECT_FALSE(zone->isDcfEnvelopeActive());
}

TEST_F(VstSampleTest, CrossfadesStayInsideTheRanges) {
    VstSample* zone = addZone(program);
    zone->keyLow = 40;
    zone->keyHigh = 60;
    zone->setKeyCrossfade(30, 50);
    EXPECT_EQ(zone->keyCrossfadeLow, 40);
    EXPECT_EQ(zone->keyCrossfadeHigh, 50);
    EXPECT_TRUE(zone->getStatus() & VstSample::kStatusCrossfadeActive);
    zone->setKeyCrossfade(50, 50);
    EXPECT_EQ(zone->keyCrossfadeHigh, 0);
    EXPECT_FALSE(zone->getStatus() & VstSample::kStatusCrossfadeActive);
    EXPECT_EQ(zone->getCrossfadeEnvelope(13, true), nullptr);
}

TEST_F(VstSampleTest, KeySwitchKeysOfAddressedWindows) {
    VstSample* zone = addZone(program);
    zone->triggerControllers[1] = 122;
    zone->triggerLows[1] = 0.0f;
    zone->triggerHighs[1] = 2.0f / 127.0f;
    char keys[128] = {};
    zone->markKeySwitchKeys(keys);
    EXPECT_EQ(keys[0], 0) << "no condition addresses the window";
    zone->triggerConditions[2] = 6;
    zone->markKeySwitchKeys(keys);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[2], 1);
    EXPECT_EQ(keys[3], 0);
}

TEST_F(VstSampleTest, InfoTextLines) {
    VstSample* zone = loadedZone(44100, 2);
    zone->keyLow = zone->keyHigh = 60;
    zone->velocityLow = 1;
    zone->velocityHigh = 127;
    char text[2048] = {};
    zone->getInfoText(text, sizeof text, true, true);
    const std::string info = text;
    EXPECT_EQ(info.find("-TKey C  3  (60)\n-TLow Velocity 1 - High Velocity 127\n-TRoot Key "), 0u) << info;
    EXPECT_NE(info.find("\n-TWave File - 1.00 sec - "), std::string::npos) << info;
    EXPECT_NE(info.find("\n-TStereo - 44100 Hz - 16 bits\n-T/"), std::string::npos) << info;

    VstSample* named = addZone(program);
    const std::string longPath = "/" + std::string(100, 'a') + "/" + std::string(98, 'b');
    VstPath path(longPath.c_str());
    named->setSamplePath(&path);
    char lines[1024] = {};
    named->getInfoText(lines, sizeof lines, false, true);
    const std::string last = std::string(lines).substr(std::string(lines).rfind('\n') + 1);
    EXPECT_EQ(last, "-T" + longPath.substr(0, 64) + "..." + longPath.substr(longPath.size() - 64));
    // A small buffer is filled and terminated, never overrun.
    char small[24];
    std::memset(small, 'x', sizeof small);
    small[0] = 0;
    zone->getInfoText(small, 20, true, true);
    EXPECT_LT(std::strlen(small), 20u);
    EXPECT_EQ(small[23], 'x');
}

TEST_F(VstSampleTest, VoiceGroupOfTheProgram) {
    VstSamplerPatch* folder = program->addFolder();
    VstSample* zone = addZone(folder);
    zone->voiceGroup = 3;
    EXPECT_EQ(zone->getVoiceGroup(), program->getVoiceGroup(3));
    EXPECT_EQ(zone->getVoiceCount(), 16);
    zone->voiceGroup = 16;
    EXPECT_EQ(zone->getVoiceGroup(), nullptr);
    EXPECT_EQ(zone->getOutputChannelCount(), sampler.getOutputCount(0));
}

} // namespace
