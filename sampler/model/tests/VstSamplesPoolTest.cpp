#include "sampler/model/VstSamplesPool.h"

#include "sampler/editor/VstProgressDialog.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class RecordingDialog : public VstProgressDialog {
public:
    void setText(const char* text) override { texts.push_back(text ? text : ""); }
    void setMinimum(int) override {}
    void setMaximum(int) override {}
    void setValue(int position) override { positions.push_back(position); }
    void setStepText(const char*) override {}
    bool isCanceled() override { return cancel; }
    std::vector<std::string> texts;
    std::vector<int> positions;
    bool cancel = false;
};

class VstSamplesPoolTest : public ModelTest {
protected:
    // A zone whose sample file is wanted but was not found.
    VstSample* missingZone(const std::string& file) {
        VstSample* zone = addZone(program);
        VstPath path(file.c_str());
        zone->setSamplePath(&path);
        zone->loadSample(false);
        EXPECT_TRUE(zone->isSampleMissing());
        return zone;
    }
    std::string sampleAt(const std::string& relative) {
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos) folder(relative.substr(0, slash));
        audiotest::writeFile(at(relative), streamtest::rampFile({16, true, 1}, 64));
        return at(relative);
    }
};

TEST_F(VstSamplesPoolTest, OneSharedEntryPerFile) {
    const int32 files = pool->getFileCount();
    VstPath path("/x/kick.wav");
    VstPath* a = pool->acquireFile(&path, false);
    VstPath* b = pool->acquireFile(&path, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(pool->getFileCount(), files + 1);
    EXPECT_EQ(pool->getFiles(), a);
    pool->releaseFile(b);
    EXPECT_EQ(pool->getFileCount(), files + 1);
    pool->releaseFile(a);
    EXPECT_EQ(pool->getFileCount(), files);
    EXPECT_NE(pool->getFiles(), a);
    EXPECT_EQ(pool->acquireFile(nullptr, false), nullptr);
    VstPath* empty = pool->acquireFile(nullptr, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmpty());
    pool->releaseFile(empty);

    // Zones of one file share it, and the last zone gives it back.
    const int32 zones = pool->getZoneCount();
    VstSample* z1 = missingZone(at("same.wav"));
    VstSample* z2 = missingZone(at("same.wav"));
    EXPECT_EQ(z1->getSamplePath(), z2->getSamplePath());
    EXPECT_EQ(pool->getZoneCount(), zones + 2);
    program->removeAllZones(false);
    EXPECT_EQ(pool->getZoneCount(), zones);
    EXPECT_EQ(pool->getFileCount(), files);
}

TEST_F(VstSamplesPoolTest, VoiceBufferCountIsClamped) {
    pool->setVoiceBufferCount(8, false);
    EXPECT_EQ(pool->getVoiceBufferCount(), 16);
    EXPECT_EQ(pool->getStreamer()->getBufferUnits(), 16);
    pool->setVoiceBufferCount(1000, false);
    EXPECT_EQ(pool->getVoiceBufferCount(), 512);
    pool->setVoiceBufferSize(48 * 1024);
    EXPECT_EQ(pool->getVoiceBufferSize(), 48 * 1024);
}

TEST_F(VstSamplesPoolTest, PreloadTimeIsClampedAndLowersTheMinimum) {
    AFileStreamer* streamer = pool->getStreamer();
    EXPECT_DOUBLE_EQ(pool->setPreloadTime(1.6, true), 1.6);
    EXPECT_EQ(streamer->getMinPreloadFrames(), 32768);
    EXPECT_DOUBLE_EQ(pool->setPreloadTime(100.0, false), 60.0);
    EXPECT_EQ(streamer->getMinPreloadFrames(), 32768);
    EXPECT_DOUBLE_EQ(pool->setPreloadTime(0.05, false), 0.1);
    EXPECT_EQ(streamer->getMinPreloadFrames(), 4410);
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 0u);
    EXPECT_TRUE(streamer->isThreadAlive());
}

TEST_F(VstSamplesPoolTest, SampleRateAndBlockSizeReachEveryZone) {
    VstSample* zone = addZone(program->addFolder());
    pool->setSampleRate(48000.0);
    pool->setBlockSize(256);
    EXPECT_DOUBLE_EQ(zone->getSampleRate(), 48000.0);
    EXPECT_EQ(zone->getBlockSize(), 256);
    VstSample* fresh = pool->createSample(nullptr);
    EXPECT_EQ(fresh->getBlockSize(), 256);
    EXPECT_DOUBLE_EQ(fresh->getSampleRate(), 48000.0);
    pool->releaseSample(fresh);
}

TEST_F(VstSamplesPoolTest, AdjustFileNameModes) {
    struct Case {
        const char* name;
        int32 mode;
        const char* result;
    } cases[] = {
        {"kick.wav", 1, "kick.aif"}, {"kick.aiff", 1, "kick.wav"}, {"kick.aiff", 2, "kick"},
        {"kick", 4, "kick.wav"},     {"abc", 3, "abc.aif"},        {"kick.wav", 0, "kick.wav"},
        {"kick.wav", 3, "kick.aif"}, {"kick.mp3", 1, "kick.mp3"},  {"kick.wav", 9, "kick.wav"},
    };
    for (const Case& c : cases) {
        char name[32];
        std::strcpy(name, c.name);
        VstSamplesPool::adjustFileName(name, sizeof name, c.mode);
        EXPECT_STREQ(name, c.result) << c.name << " " << c.mode;
    }
    char tight[5] = "abc";
    VstSamplesPool::adjustFileName(tight, sizeof tight, 4);
    EXPECT_STREQ(tight, "abc") << "no room: unchanged";
}

TEST_F(VstSamplesPoolTest, MissingSamplesAreCountedOutsidePurgedZones) {
    VstSample* lost = missingZone(at("lost.wav"));
    const std::string present = sampleAt("here.wav");
    VstSample* found = missingZone(at("gone.wav"));
    VstPath path(present.c_str());
    found->setSamplePath(&path);
    EXPECT_FALSE(found->isSampleMissing());
    EXPECT_TRUE(pool->isAnySampleMissing(false));
    EXPECT_EQ(pool->countMissingSamples(false), 1);
    EXPECT_EQ(pool->countMissingInProgram(program), 1);
    EXPECT_FALSE(pool->isProgramMissingSamples(sampler.getProgram(1)));
    EXPECT_EQ(pool->countMissingInProgram(nullptr), 0);
    lost->purgeSample();
    EXPECT_FALSE(pool->isAnySampleMissing(false));
    EXPECT_FALSE(pool->isAnySampleMissing(true));
}

TEST_F(VstSamplesPoolTest, SearchesElevenLevelsDeepAndNoDeeper) {
    std::string deep;
    for (int level = 1; level <= 12; level++)
        deep += "/d" + std::to_string(level);
    std::string eleven = deep.substr(0, deep.rfind("/d12"));
    sampleAt("tree" + eleven + "/eleven.wav");
    sampleAt("tree" + deep + "/twelve.wav");
    VstSample* a = missingZone(at("elsewhere/eleven.wav"));
    VstSample* b = missingZone(at("elsewhere/twelve.wav"));
    VstPath folder(at("tree").c_str());
    RecordingDialog dialog;
    EXPECT_FALSE(pool->searchFolder(&folder, nullptr, 0, false, &dialog));
    EXPECT_STREQ(a->getSamplePath()->getPath(), at("tree" + eleven + "/eleven.wav").c_str());
    EXPECT_FALSE(a->isSampleMissing());
    EXPECT_TRUE(b->isSampleMissing());
    EXPECT_FALSE(dialog.texts.empty());
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 0u);
    // The search stops when asked.
    RecordingDialog cancelled;
    cancelled.cancel = true;
    EXPECT_FALSE(pool->searchFolder(&folder, nullptr, 0, false, &cancelled));
    const uint8 stop = 1;
    EXPECT_FALSE(pool->searchFolder(&folder, &stop, 0, false, nullptr));
}

TEST_F(VstSamplesPoolTest, SearchWithModesAndAll) {
    sampleAt("two/s.aif");
    const std::string present = sampleAt("one/t.wav");
    sampleAt("two/t.wav");
    VstSample* lost = missingZone(at("old/s.wav"));
    VstSample* bound = missingZone(at("x.wav"));
    VstPath path(present.c_str());
    bound->setSamplePath(&path);
    VstPath folder(at("two").c_str());
    EXPECT_FALSE(pool->searchFolder(&folder, nullptr, 0, false, nullptr));
    EXPECT_TRUE(pool->searchFolder(&folder, nullptr, 1, false, nullptr)) << "the exchanged extension";
    EXPECT_STREQ(lost->getSamplePath()->getPath(), at("two/s.aif").c_str());
    EXPECT_STREQ(bound->getSamplePath()->getPath(), present.c_str());
    EXPECT_TRUE(pool->searchFolder(&folder, nullptr, 0, true, nullptr));
    EXPECT_STREQ(bound->getSamplePath()->getPath(), at("two/t.wav").c_str()) << "all rebinds present samples";
}

TEST_F(VstSamplesPoolTest, RelocateRelativeMovesTheBase) {
    const std::string target = sampleAt("X/Proj/Samples/s.wav");
    VstSample* zone = missingZone(at("A/B/Proj/Samples/s.wav"));
    VstSample* other = missingZone(at("Elsewhere/s.wav"));
    VstPath oldFile(at("A/B/Proj/prog.fxp").c_str());
    VstPath newFile(at("X/Proj/prog.fxp").c_str());
    EXPECT_FALSE(pool->relocateRelative(&newFile, &oldFile, nullptr, nullptr, 0, false, nullptr));
    EXPECT_STREQ(zone->getSamplePath()->getPath(), target.c_str());
    EXPECT_FALSE(zone->isSampleMissing());
    EXPECT_TRUE(other->isSampleMissing());
    other->purgeSample();
    // The same folder maps every path to itself.
    const std::string same = sampleAt("S/a.wav");
    VstSample* moved = addZone(program);
    VstPath samePath(same.c_str());
    moved->setSamplePath(&samePath);
    VstPath sameFile(at("S/p.fxp").c_str());
    EXPECT_TRUE(pool->relocateRelative(&sameFile, &sameFile, nullptr, nullptr, 0, true, nullptr));
    EXPECT_STREQ(moved->getSamplePath()->getPath(), same.c_str());
    EXPECT_FALSE(pool->relocateRelative(nullptr, &oldFile, nullptr, nullptr, 0, false, nullptr));
}

TEST_F(VstSamplesPoolTest, StatisticsOfTheStreamer) {
    VstSample* zone = loadedZone(5000, 2);
    ASSERT_NE(zone->getStream(), nullptr);
    EXPECT_GE(pool->getStartBufferCount(), 1);
    EXPECT_GE(pool->getStartBufferBytes(), 4);
    EXPECT_EQ(pool->getPendingDiskRequests(), 0);
    pool->takeBufferShortage();
    EXPECT_FALSE(pool->takeBufferShortage()) << "the mark is cleared";
    pool->takeDropout();
    EXPECT_FALSE(pool->takeDropout());
    pool->resetStreamRequests();
    pool->waitForStreamer(10);
    EXPECT_FALSE(pool->searchContentDatabase(0, true, nullptr)) << "no database: nothing is found";
}

} // namespace

