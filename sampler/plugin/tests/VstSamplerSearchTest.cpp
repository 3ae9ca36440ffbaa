/*
 * Checks how a sampler finds sample files again after they have moved. The first two tests make a
 * zone whose file has vanished, run searchSamples with a dialog that records its stages, and
 * compare the stages, the zone's path and the pool's pending flag. searchSamples returns false
 * once nothing is missing and true while something still is. The last test saves a bank and a
 * program with one relative and one absolute path, renames their folder and loads both files from
 * the new place.
 */
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands in for the progress dialog and keeps the announced maximum and the stage texts in order,
// repeats included. It never reports a cancel, so a search ends only by finding the samples or by
// running out of stages.
class StageRecorder : public VstProgressDialog {
public:
    void setText(const char*) override {}
    void setMinimum(int) override {}
    void setMaximum(int maximum) override { steps = maximum; }
    void setValue(int) override {}
    void setStepText(const char* text) override { stages.push_back(text); }
    bool isCanceled() override { return false; }
    int steps = 0;
    std::vector<std::string> stages;
};

class VstSamplerSearch : public SamplerHost {
protected:
    // A zone whose file was at a path that is gone.
    VstSample* missingZone(const std::string& name) {
        VstSamplerPatch* program = sampler->getProgram(0);
        VstSample* zone = sampler->getSamplesPool()->createSample(program);
        program->addZone(zone);
        const std::string old = at("old/" + name);
        // The folder has to exist before the file is written into it.
        std::filesystem::create_directories(at("old"));
        writeWav(old, 500, 44100.0, 0.0);
        VstPath path(old.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        // The zone is loaded once while the file exists, then unloaded before the file is removed.
        // Only with its data released does the second load have to go back to the disk, where it
        // fails and leaves the sample missing.
        zone->loadSample(false);
        zone->unloadSample(false);
        std::filesystem::remove(old);
        zone->loadSample(false);
        return zone;
    }
};

TEST_F(VstSamplerSearch, SamplesBesideTheFileAreFoundStageByStage) {
    VstSample* zone = missingZone("a.wav");
    ASSERT_TRUE(sampler->getSamplesPool()->isAnySampleMissing(false));
    std::filesystem::create_directories(at("bank/Samples/deep"));
    writeWav(at("bank/Samples/deep/a.wav"), 500, 44100.0, 0.0);
    // No bank file is written: only its path matters, as the place the search starts from. The
    // sample lies one level below the "Samples" folder beside it.
    VstPath bank(at("bank/kit.fxb").c_str());
    sampler->getRememberedFile()->setPath(bank.getPath());
    StageRecorder progress;
    // False means nothing is left missing. Eight steps were announced but just three stages are
    // recorded, because the search stops once the sample is found.
    EXPECT_FALSE(sampler->searchSamples(&bank, false, &progress));
    EXPECT_EQ(progress.steps, 8);
    // The remembered file is the file itself: no relative stage.
    const std::vector<std::string> expected = {"Search in Folder with the FXP Name",
                                               "Search in Folder named \"Samples\"",
                                               "Search in Folder named \"Samples\""};
    EXPECT_EQ(progress.stages, expected);
    // The zone now points at the place where the file was found, so a later load goes there
    // directly.
    EXPECT_STREQ(zone->getSamplePath()->getPath(), at("bank/Samples/deep/a.wav").c_str());
    EXPECT_FALSE(sampler->getSamplesPool()->missingSamplesPending);
}

// When the folder stages find nothing, the content browser comes as the sixth and last stage. The
// sample stays missing, so the result is true and the pool keeps its pending flag.
TEST_F(VstSamplerSearch, WithoutAnyFolderTheContentBrowserIsAskedLast) {
    missingZone("b.wav");
    std::filesystem::create_directories(at("bank"));
    VstPath bank(at("bank/kit.fxb").c_str());
    StageRecorder progress;
    EXPECT_TRUE(sampler->searchSamples(&bank, false, &progress));
    ASSERT_FALSE(progress.stages.empty());
    EXPECT_EQ(progress.stages.back(), "Search in AutoBrowse Result");
    EXPECT_EQ(progress.stages.size(), 6u);
    EXPECT_TRUE(sampler->getSamplesPool()->missingSamplesPending);

    // The zone is still missing from the first search. A second recorder keeps the two runs apart.
    // An empty path gives no folder to start from, which leaves the content browser as the single
    // step.
    StageRecorder only;
    VstPath empty;
    EXPECT_TRUE(sampler->searchSamples(&empty, false, &only));
    EXPECT_EQ(only.steps, 1);
    EXPECT_EQ(only.stages, std::vector<std::string>{"Search in AutoBrowse Result"});
}

} // namespace

// A bank or program that names its samples relative to its own folder binds them there, wherever
// it was moved to, and keeps the absolute paths of other zones as they are.
TEST_F(VstSamplerSearch, RelativeSamplePathsAreReadFromTheLoadedFilesFolder) {
    VstSamplerPatch* program = sampler->getProgram(0);
    std::filesystem::create_directories(at("made/Samples"));
    writeWav(at("made/Samples/tone.wav"), 500, 44100.0, 0.0);
    writeWav(at("fixed.wav"), 500, 44100.0, 0.0);
    const std::string fixed = at("fixed.wav");
    for (const char* path : {"made/Samples/tone.wav", "fixed.wav"}) {
        VstSample* zone = sampler->getSamplesPool()->createSample(program);
        program->addZone(zone);
        const VstPath file(at(path).c_str());
        zone->setSampleFile(&file, VstZoneRanges{}, true, false);
        const VstPath relative("Samples/tone.wav");
        // Only the zone named "tone", after its file, is given the relative path, and only once
        // setSampleFile has bound it to the real file. The other zone keeps its absolute path.
        if (std::strcmp(zone->name, "tone") == 0) zone->setSamplePath(&relative);
    }
    VstPath bank(at("made/kit.fxb").c_str());
    VstPath single(at("made/one.fxp").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bank, nullptr));
    ASSERT_TRUE(sampler->saveProgramFile(&single, program));
    // Renaming after saving removes the place where the sample was first bound, so the relative
    // path can be resolved only from the new folder of the loaded file.
    std::filesystem::rename(at("made"), at("moved"));

    for (const std::string& file : {at("moved/kit.fxb"), at("moved/one.fxp")}) {
        SCOPED_TRACE(file);
        const VstPath path(file.c_str());
        // The program is emptied before each load, so the two zones counted afterwards come from
        // the file and not from the round before.
        program->removeAll(true);
        // The last letter tells the two files apart: "fxb" is the bank and "fxp" the program.
        const bool isBank = file.back() == 'b';
        ASSERT_TRUE(isBank ? sampler->loadBankFile(&path, nullptr) : sampler->readProgramFile(&path, program, false));
        // The slot is read again after loading, so that the checks look at the program now in slot
        // 0 and not through a pointer from before the load.
        program = sampler->getProgram(0);
        ASSERT_EQ(program->getZoneCount(), 2);
        for (int32 z = 0; z < 2; z++) {
            VstSample* zone = program->getZone(z);
            const bool tone = std::strcmp(zone->name, "tone") == 0;
            EXPECT_STREQ(zone->getSamplePath()->getPath(), tone ? at("moved/Samples/tone.wav").c_str() : fixed.c_str());
            EXPECT_TRUE(!tone || zone->loadSample(false));
        }
    }
}
