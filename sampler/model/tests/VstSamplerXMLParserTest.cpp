#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\"?>\r<vst-xml version=\"1.0\"><originator>test</originator>" + body + "</vst-xml>";
}

std::string zoneName(VstSample* zone) {
    char text[64] = {};
    zone->getName(text);
    return text;
}

} // namespace

class RegionXmlTest : public ModelTest {
protected:
    std::string xmlOf(VstSample* zone) {
        std::string text(16384, '\0');
        EXPECT_TRUE(appendRegionXml(zone, text.data(), text.size(), 1));
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    // The regions read into program 2; its first zone.
    VstSample* readRegions(const std::string& body) {
        VstSamplerPatch* into = sampler.getProgram(2);
        into->reset(false);
        EXPECT_TRUE(into->importRegionXml(document(body).c_str(), 0, nullptr, false));
        return into->getZone(0);
    }
    std::string region(const std::string& inner, const std::string& attributes = "id=\"1\" name=\"r\"") {
        return "<region " + attributes + "><filename>" + file + "</filename>" + inner + "</region>";
    }
    void SetUp() override {
        ModelTest::SetUp();
        file = rampFile(20000);
    }
    std::string file;
};

TEST_F(RegionXmlTest, AZoneReadsBackEqualInEveryRegionField) {
    VstSample* zone = loadedZone(20000);
    zone->setName("Pad \"soft\" & <low>");
    zone->setRanges({36, 48, 10, 100});
    zone->setSampleStart(100);
    zone->setSampleEnd(15000);
    zone->setParameter(19, rangeToNormalized(40, 0, 127));
    zone->setLoopMode(0, 2);
    zone->setLoopStart(0, 1000);
    zone->setLoopEnd(0, 9999);
    zone->setLoopCrossfade(0, 50);
    zone->setLoopMode(1, 1);
    zone->setLoopStart(1, 11000);
    zone->setLoopEnd(1, 12000);
    zone->setParameter(15, rangeToNormalized(7, 0, 10));
    zone->setParameter(16, rangeToNormalized(-3, -11, 11));
    zone->setParameter(17, rangeToNormalized(25, -100, 100));
    zone->setParameter(221, rangeToNormalized(3, 0, 7));
    zone->setParameter(222, rangeToNormalized(1, 0, 7));
    zone->setParameter(225, rangeToNormalized(1, 0, 2));
    zone->setParameter(213, rangeToNormalized(20, 0, 127));
    zone->setParameter(219, rangeToNormalized(64, 0, 123));
    const std::string xml = xmlOf(zone);
    EXPECT_NE(xml.find("name=\"Pad &quot;soft&quot; &amp; &lt;low&gt;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("\t<end>9998</end>"), std::string::npos);

    VstSample* copy = readRegions(xml);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(zoneName(copy), "Pad \"soft\" & <low>");
    EXPECT_STREQ(copy->getSamplePath()->getPath(), zone->getSamplePath()->getPath());
    EXPECT_EQ(copy->sampleStart, 100);
    EXPECT_EQ(copy->sampleEnd, 15000);
    EXPECT_EQ(copy->keyLow, 36);
    EXPECT_EQ(copy->keyHigh, 48);
    EXPECT_EQ(copy->velocityLow, 10);
    EXPECT_EQ(copy->velocityHigh, 100);
    EXPECT_EQ(copy->rootKey, 40);
    for (int32 a = 0; a < 2; a++) {
        EXPECT_EQ(copy->getActiveLoop(a)->mode, zone->getActiveLoop(a)->mode) << a;
        EXPECT_EQ(copy->getActiveLoop(a)->start, zone->getActiveLoop(a)->start) << a;
        EXPECT_EQ(copy->getActiveLoop(a)->end, zone->getActiveLoop(a)->end) << a;
        EXPECT_EQ(copy->getActiveLoop(a)->crossfade, zone->getActiveLoop(a)->crossfade) << a;
    }
    EXPECT_EQ(copy->getActiveLoop(0)->end, 9999);
    EXPECT_EQ(copy->octave, 7);
    EXPECT_EQ(copy->tuneCoarse, -3);
    EXPECT_EQ(normalizedToRange(copy->tuneFine, -100, 100), 25);
    for (int32 j = 0; j < 4; j++)
        EXPECT_EQ(copy->triggerConditions[j], zone->triggerConditions[j]) << j;
    EXPECT_EQ(copy->triggerBooleans[0], 1);
    EXPECT_EQ(copy->triggerControllers[1], 64);
    EXPECT_EQ(normalizedToRange(copy->triggerLows[1], 0, 127), 20);
    EXPECT_EQ(xmlOf(copy), xml);
}

TEST_F(RegionXmlTest, ReaderCases) {
    VstSample* zone = readRegions(region("<loop/>"));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getActiveLoop(0)->mode, 1);
    EXPECT_EQ(zone->getActiveLoop(1)->mode, 0);
    EXPECT_EQ(zoneName(zone), "r");

    zone = readRegions(region("<loop type=\"release\"><start>5</start><end>9999</end></loop>"));
    EXPECT_EQ(zone->getActiveLoop(1)->mode, 0);
    EXPECT_EQ(zone->getActiveLoop(0)->mode, 0);

    zone = readRegions(region("<startKey>60</startKey><pitch>440</pitch>", "name=\"first\" id=\"1\""));
    EXPECT_EQ(zone->keyLow, 60);
    EXPECT_EQ(zone->keyHigh, 60);
    EXPECT_EQ(zone->rootKey, 69);
    EXPECT_NE(zoneName(zone), "first");

    zone = readRegions(region("<pitch>440</pitch><rootKey>50</rootKey>"));
    EXPECT_EQ(zone->rootKey, 50);

    // An empty megatrig still sets the trigger parameters to their absent values.
    zone = readRegions(region("<megatrig logic=\"1\"></megatrig>"));
    EXPECT_EQ(zone->triggerConditions[0], 0);
    EXPECT_EQ(normalizedToRange(zone->triggerHighs[0], 0, 127), 127);

    VstSamplerPatch* into = sampler.getProgram(2);
    readRegions("<region type=\"join\"><filename>" + file + "</filename></region>" +
                region("<segment type=\"silence\"><start>1</start><end>2</end></segment><segment/>"));
    EXPECT_EQ(into->getZoneCount(), 1);
}

TEST_F(RegionXmlTest, FoldersNestIntoTheTargetAndMissingFilesStillMakeZones) {
    const std::string body = "<folder name=\"Kit\">" + region("") + "<folder name=\"Snares\"><folder name=\"Deep\">" +
                             "<region id=\"1\" name=\"gone\"><filename>/nowhere/x&amp;y.wav</filename></region>" +
                             "</folder></folder></folder>";
    VstSamplerPatch* into = sampler.getProgram(3);
    ASSERT_TRUE(into->importRegionXml(document(body).c_str(), 0, nullptr, false));
    EXPECT_STREQ(into->getName(), "Kit");
    EXPECT_EQ(into->getZoneCount(), 1);
    ASSERT_EQ(into->getChildCount(), 1);
    VstSamplerPatch* deep = into->getChild(0)->getChild(0);
    ASSERT_NE(deep, nullptr);
    EXPECT_STREQ(deep->getName(), "Deep");
    ASSERT_EQ(deep->getZoneCount(), 1);
    EXPECT_STREQ(deep->getZone(0)->getSamplePath()->getPath(), "/nowhere/x&y.wav");
}

// Folders nested deeper than a program holds give their regions to the deepest folder that can
// be made: none is lost or moved up to the top, and that folder keeps its own name.
TEST_F(RegionXmlTest, FoldersBeyondTheNestingLimitGiveTheirRegionsToTheDeepestOne) {
    constexpr int32 kLimit = VstSamplerPatch::kMaxChunkDepth;
    std::string body = "<folder name=\"Top\">";
    for (int32 level = 1; level <= kLimit + 2; level++)
        body += "<folder name=\"L" + std::to_string(level) + "\">" + region("");
    for (int32 level = 0; level <= kLimit + 2; level++)
        body += "</folder>";
    VstSamplerPatch* into = sampler.getProgram(3);
    ASSERT_TRUE(into->importRegionXml(document(body).c_str(), 0, nullptr, false));
    EXPECT_STREQ(into->getName(), "Top");
    EXPECT_EQ(into->getZoneCount(), 0);
    EXPECT_EQ(into->getTotalZoneCount(), kLimit + 2);
    VstSamplerPatch* node = into;
    for (int32 level = 1; level <= kLimit; level++) {
        ASSERT_EQ(node->getChildCount(), 1) << level;
        node = node->getChild(0);
    }
    EXPECT_EQ(node->getChildCount(), 0);
    EXPECT_EQ(std::string(node->getName()), "L" + std::to_string(kLimit));
    EXPECT_EQ(node->getZoneCount(), 3);
}

TEST_F(RegionXmlTest, PitchIsWrittenInTheCLocaleAndTheDeclarationMustComeFirst) {
    VstSample* zone = loadedZone(1000);
    zone->setParameter(19, rangeToNormalized(69, 0, 127));
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            comma = true;
            break;
        }
    const std::string xml = xmlOf(zone);
    std::setlocale(LC_ALL, saved.c_str());
    const size_t at = xml.find("<pitch>");
    ASSERT_NE(at, std::string::npos);
    const std::string pitch = xml.substr(at + 7, xml.find('<', at + 7) - at - 7);
    EXPECT_NEAR(std::stod(pitch), 440.0, 0.001) << comma;
    EXPECT_EQ(pitch.find(','), std::string::npos);
    EXPECT_EQ(pitch.size() - pitch.find('.'), 7u) << pitch;

    EXPECT_FALSE(program->importRegionXml((" " + document(region(""))).c_str(), 0, nullptr, false));
}

TEST_F(RegionXmlTest, BoundsOfTheWriterAndTheReader) {
    VstSample* zone = loadedZone(1000);
    char small[64] = "kept";
    EXPECT_FALSE(appendRegionXml(zone, small, sizeof small, 1));
    EXPECT_STREQ(small, "kept");
    VstSample* bare = addZone(program);
    char room[4096] = {};
    EXPECT_FALSE(appendRegionXml(bare, room, sizeof room, 1));
    EXPECT_STREQ(room, "");

    const std::string longText(4000, 'n');
    const std::string longFile = "/" + std::string(3000, 'f') + ".wav";
    VstSample* read =
        readRegions("<region id=\"1\" name=\"" + longText + "\"><filename>" + longFile + "</filename></region>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(zoneName(read), std::string(63, 'n'));
}
