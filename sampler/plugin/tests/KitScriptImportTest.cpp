/*
 * Writes small comma-separated kit scripts to disk, imports them into the sampler's current
 * program and checks the zones that result. The fixture's import() puts a sample and the script in
 * place, remembers the program and returns the number of zones imported, so a test calls it first
 * and then reads the zones through that shared program pointer. The tests cover malformed headers
 * and numbers, fallback ranges, the scaling of gains and voices, merging against replacing, and
 * the zone limit.
 */
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The header is four words, each closed by a comma. The first must match exactly: the table below
// has a capital letter or a trailing space in it import nothing. The default folder is the one
// import() writes its sample to.
std::string header(const std::string& kit = "Kit", const std::string& folder = "Samples") {
    return "vst samples," + kit + "," + folder + ",unused,\n";
}

// One record: number, start, length, key, name, file, velocity low and high, key low and high,
// gains A and B, group, voices.
std::string record(const std::string& fields) {
    // The line break is only for form: records are read by counting fields, so two on one line
    // still give two zones.
    return fields + "\n";
}

} // namespace

class KitScriptImportTest : public SamplerHost {
protected:
    // The program after importing the script written under name.
    int32 import(const std::string& name, const std::string& text, bool merge = false) {
        // The folder and sample come before the import because the records name kick.wav in the
        // header's folder.
        folder("Samples");
        writeWav(at("Samples/kick.wav"), 2000, 44100.0, 0.0);
        touch(name, text);
        VstPath path(at(name).c_str());
        program = sampler->getCurrentProgram();
        // The result counts the zones this call added, not the program's total: a merge into a
        // program holding one zone still returns 1.
        return sampler->importScriptZones(&path, program, merge);
    }
    // Null until import() has run, and set again by each call.
    VstSamplerPatch* program = nullptr;
};

// The edges of the format, one script each: what is imported and what the zone reads.
TEST_F(KitScriptImportTest, RecordsBecomeOneShotZonesWithCheckedRanges) {
    struct Case {
        const char* what;
        std::string text;
        int32 zones;
        std::vector<int32> ranges; // key low, key high, velocity low, velocity high of zone 0
    };
    // The first six fields of a record, with key 38; a case appends the other eight, starting with
    // the velocity range.
    const std::string kick = "1,0,0,38,Kick,kick.wav,";
    // A high velocity of 0 reads as 127, so 20,0 gives 20 to 127, while the reversed 100,50 falls
    // back to 0 to 127. A key range that leaves out the record's key, such as 40 to 50 for key 38,
    // shrinks to 38 alone. A bad number ends the import but keeps the zones before it; 9999999999
    // has ten digits yet exceeds the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"plain", header() + record(kick + "0,0,36,40,1.0,1.0,0,0,"), 1, {36, 40, 0, 127}},
        {"header case", "VST samples,Kit,Samples,x,\n" + record(kick + "0,0,0,0,1,1,0,0,"), 0, {}},
        {"header space", "vst samples ,Kit,Samples,x,\n" + record(kick + "0,0,0,0,1,1,0,0,"), 0, {}},
        {"missing fourth word", "vst samples,Kit,Samples,", 0, {}},
        {"velocity 100 50", header() + record(kick + "100,50,0,0,1,1,0,0,"), 1, {38, 38, 0, 127}},
        {"velocity 20 0", header() + record(kick + "20,0,0,0,1,1,0,0,"), 1, {38, 38, 20, 127}},
        {"key range outside", header() + record(kick + "0,0,40,50,1,1,0,0,"), 1, {38, 38, 0, 127}},
        {"key 128 ends",
         header() + record(kick + "0,0,0,0,1,1,0,0,") + record("2,0,0,128,B,kick.wav,0,0,0,0,1,1,0,0,"),
         1,
         {38, 38, 0, 127}},
        {"dash in start", header() + record("1,-,0,38,Kick,kick.wav,0,0,0,0,1,1,0,0,"), 0, {}},
        {"eleven digits", header() + record("1,12345678901,0,38,Kick,kick.wav,0,0,0,0,1,1,0,0,"), 0, {}},
        {"ten digits too big", header() + record("1,9999999999,0,38,Kick,kick.wav,0,0,0,0,1,1,0,0,"), 0, {}},
        {"no comma after the file word", header() + "1,0,0,38,Kick,kick.wav", 0, {}},
        {"no comma after the last number", header() + "1,0,0,38,Kick,kick.wav,0,0,0,0,1,1,0,0", 1, {38, 38, 0, 127}},
        {"nul bytes", header() + std::string("1,0,0,38,Ki\0ck,kick.wav,0,0,0,0,1,1,0,0,", 40), 1, {38, 38, 0, 127}},
        {"two records on a line",
         header() + kick + "0,0,0,0,1,1,0,0," + "2,0,0,40,Sn,kick.wav,0,0,0,0,1,1,0,0,",
         2,
         {38, 38, 0, 127}},
    };
    for (const Case& c : cases) {
        const int32 count = import("kit.txt", c.text);
        EXPECT_EQ(count, c.zones) << c.what;
        // Cases that import nothing have no ranges to compare, and the zone count guards
        // getZone(0) when an import unexpectedly fails.
        if (c.ranges.empty() || program->getZoneCount() == 0) continue;
        VstSample* zone = program->getZone(0);
        EXPECT_EQ((std::vector<int32>{zone->keyLow, zone->keyHigh, zone->velocityLow, zone->velocityHigh}), c.ranges)
            << c.what;
        EXPECT_EQ(zone->rootKey, 38) << c.what;
    }
}

TEST_F(KitScriptImportTest, NamesFoldersGainsAndVoices) {
    // With the kit word "default" the program takes its name from the script's file name instead.
    ASSERT_EQ(import("Rock Kit.txt", header("default", "Kits/Rock") +
                                         record("1,10,100,38,Kick,kick.wav,0,0,0,0,9,0,20,0,") +
                                         record("2,0,0,40,Snare,kick.wav,0,0,0,0,7.5,0.5,3,200,")),
              2);
    EXPECT_STREQ(program->getName(), "Rock Kit");
    VstSample* kick = program->getZone(0);
    // The slash inside the folder word is dropped, so Kits/Rock becomes the single folder
    // KitsRock.
    EXPECT_NE(std::string(kick->getSamplePath()->getPath()).find("/KitsRock/kick.wav"), std::string::npos);
    char name[64] = {};
    kick->getName(name);
    EXPECT_STREQ(name, "Kick");
    EXPECT_FLOAT_EQ(kick->getParameter(0), 0.5f); // gains 9 and 0 count as 1
    EXPECT_FLOAT_EQ(kick->getParameter(1), 0.5f);
    EXPECT_NEAR(kick->getParameter(21), 15.0f / 127.0f, 1e-4); // 0 voices: 16
    EXPECT_FLOAT_EQ(kick->getParameter(20), 1.0f);             // group 20: 15
    EXPECT_EQ(kick->loops[0].mode, VstSampleLoop::kModePlayUntilEnd);
    VstSample* snare = program->getZone(1);
    // Volume and pan stay within 0..1.
    EXPECT_FLOAT_EQ(snare->getParameter(0), 1.0f);
    EXPECT_FLOAT_EQ(snare->getParameter(1), 1.0f);
    // 200 voices are held to the top of the scale; by the sum used for 16 voices, (128 - 1) / 127
    // is 1.
    EXPECT_FLOAT_EQ(snare->getParameter(21), 1.0f);
}

TEST_F(KitScriptImportTest, MergeKeepsTheZonesAndTheGenericImportReportsTheScript) {
    const std::string text = header("Drums") + record("1,0,0,38,Kick,kick.wav,0,0,0,0,1,1,0,0,");
    ASSERT_EQ(import("kit.txt", text), 1);
    ASSERT_EQ(import("kit.txt", text, true), 1);
    EXPECT_EQ(program->getZoneCount(), 2);
    ASSERT_EQ(import("kit.txt", text, false), 1);
    EXPECT_EQ(program->getZoneCount(), 1);

    bool loaded = false;
    VstPath path(at("kit.txt").c_str());
    // A null return is no failure here: the flag tells whether the script was taken, and the count
    // of 2 shows its zone was added to the existing one.
    EXPECT_EQ(program->importFile(&path, -1, VstZoneRanges{}, true, true, &loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(program->getZoneCount(), 2);
    touch("notes.txt", "just some notes, nothing else,");
    VstPath notes(at("notes.txt").c_str());
    // The flag is still true from the import before, so the call itself has to clear it.
    EXPECT_EQ(program->importFile(&notes, -1, VstZoneRanges{}, true, true, &loaded), nullptr);
    EXPECT_FALSE(loaded);
}

// Many records, a huge field: bounded work and no zone beyond the node's limit.
TEST_F(KitScriptImportTest, LargeScriptsStopAtTheZoneLimit) {
    std::string text = header();
    for (int i = 0; i < VstSamplerPatch::kMaxZones + 10; i++)
        text += "1,0,0,38,K,kick.wav,0,0,0,0,1,1,0,0,";
    const int32 zonesBefore = sampler->getSamplesPool()->getZoneCount();
    EXPECT_EQ(import("many.txt", text), VstSamplerPatch::kMaxZones);
    // The pool grows by exactly the limit, so the ten surplus records leave no stray zones behind.
    EXPECT_EQ(sampler->getSamplesPool()->getZoneCount(), zonesBefore + VstSamplerPatch::kMaxZones);
    // A 1 MB name is cut into fields of their own size; the record reads on without overrun.
    EXPECT_EQ(import("huge.txt", header() + "1,0,0,38," + std::string(1 << 20, 'a') + ",kick.wav,0,0,0,0,1,1,0,0,"), 1);
}
