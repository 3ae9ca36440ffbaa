/*
 * Checks the patch tree: how nodes and zones are added, ordered, copied, found and removed, and
 * how settings spread from a program to what lies below it. Most tests start from the fixture's
 * program, the first child of the sampler's root, build a small tree there and read the result
 * from the nodes. The recording sampler's call list and tick count show what was reported and in
 * which order. The zone pool's count shows whether zones that a node gave up or refused went back.
 */
#include "sampler/model/VstSamplerPatch.h"

#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/files/AIFFFileHandler.h"
#include "sampler/files/AudioFile.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

namespace {

// An effect with a known name and two parameters, so that automation names and values can be
// checked. It processes no sound.
class FakeEffect : public VsEffect {
public:
    FakeEffect() { name = "Echo"; }
    int32 getNumParameters() override { return 2; }
    void getParameterName(int32 index, char* text) override { std::strcpy(text, index ? "Mix" : "Time"); }
    // The mask keeps the write inside the two-element array for whatever index arrives, for
    // example 3 goes to 1.
    void setParameter(int32 index, float value) override { values[index & 1] = value; }
    void process(float**, int32, double, double) override {}
    float values[2] = {};
};

class VstSamplerPatchTest : public ModelTest {
protected:
    // Joins the zone names in node order with a blank after each, so a whole order compares as one
    // string such as \"b a \".
    std::string names(VstSamplerPatch* node) {
        std::string text;
        for (int32 i = 0; i < node->getZoneCount(); i++)
            text += std::string(node->getZone(i)->name) + " ";
        return text;
    }
};

TEST_F(VstSamplerPatchTest, TheSamplersTree) {
    VstSamplerPatch* root = sampler.getRootPatch();
    EXPECT_STREQ(root->getName(), "ROOT PATCH");
    EXPECT_EQ(root->getChildCount(), 128);
    EXPECT_STREQ(sampler.getProgram(127)->getName(), "Program 128");
    EXPECT_EQ(sampler.getProgram(3)->getRoot(), root);
    EXPECT_EQ(sampler.getProgram(3)->getProgram(), sampler.getProgram(3));
    // Two levels down, so that finding the program and the root needs more than one step up.
    VstSamplerPatch* folder = program->addFolder()->addFolder();
    EXPECT_EQ(folder->getProgram(), program);
    EXPECT_EQ(folder->getRoot(), root);
    // The root has no program above it and answers with itself.
    EXPECT_EQ(root->getProgram(), root);
    EXPECT_EQ(root->addFolder(), nullptr) << "the 129th child";
    // The request is ignored without a result to check, so the child is read back.
    root->removeChild(program);
    EXPECT_EQ(root->getChild(0), program) << "programs are never removed";
    program->setProgramValue(7);
    // The folder gives its program's value, not one of its own.
    EXPECT_EQ(folder->getProgramValue(), 7);
}

TEST_F(VstSamplerPatchTest, ChildAndZoneLimits) {
    VstSample* selected = addZone(program, "s");
    selected->setSelected(true);
    for (int32 i = 0; i < 128; i++)
        ASSERT_NE(program->addFolder(), nullptr);
    EXPECT_STREQ(program->getChild(127)->getName(), "Folder 128");
    EXPECT_EQ(program->addFolder(), nullptr);
    // Each folder made here needs a free child slot. With 128 taken the zone must stay in the
    // program rather than be lost between the two nodes.
    program->makeFoldersFromSelection();
    EXPECT_EQ(program->getZoneCount(), 1) << "no folder, no move";

    VstSamplerPatch* full = program->getChild(0);
    for (int32 i = 0; i < VstSamplerPatch::kMaxZones; i++)
        addZone(full);
    EXPECT_EQ(full->getZoneCount(), 2048);
    // Taken with the node full and before the extra zone is created; the last check of this test
    // counts from here.
    const int32 zones = pool->getZoneCount();
    VstSample* extra = pool->createSample(nullptr);
    // addZone returns nothing on refusal. The zone then still belongs to the caller, who looks for
    // it with indexOfZone and releases it.
    full->addZone(extra);
    EXPECT_EQ(full->getZoneCount(), 2048);
    EXPECT_EQ(full->indexOfZone(extra), -1);
    pool->releaseSample(extra);
    full->addZone(full->getZone(5));
    EXPECT_EQ(full->getZoneCount(), 2048) << "a zone already there";

    // A full node refuses copies; they go back to the pool.
    VstSamplerPatch* source = program->getChild(1);
    addZone(source, "copy me");
    full->copyContent(source, false);
    EXPECT_EQ(full->getZoneCount(), 2048);
    // The one more is the zone added to the source. The extra zone was released, and a refused
    // copy left in the pool would make it two.
    EXPECT_EQ(pool->getZoneCount(), zones + 1);
}

TEST_F(VstSamplerPatchTest, ZoneOrder) {
    // Taken straight from the pool instead of through the addZone helper, so both zones have the
    // same order index.
    VstSample* a = pool->createSample(nullptr);
    a->setName("a");
    VstSample* b = pool->createSample(nullptr);
    b->setName("b");
    program->addZone(a);
    program->addZone(b);
    EXPECT_EQ(names(program), "b a ") << "equal order indices put the later zone first";
    // Adding b in front moved a from 0 to 1, so the stored position follows the list.
    EXPECT_EQ(a->position, 1);
    EXPECT_EQ(a->getPatch(), program);
    VstSample* c = addZone(program, "c");
    program->moveZoneToFront(c);
    EXPECT_EQ(names(program), "c b a ");
    // The index counts with c still in the list: in c b a, index 2 is a, and c goes right before
    // it.
    program->moveZone(c, 2);
    EXPECT_EQ(names(program), "b c a ") << "placed before the zone that has the index";
    program->moveZoneToBack(b);
    EXPECT_EQ(names(program), "c a b ");
    // With false the zone leaves the node but not the pool, so the test has to release it below.
    program->removeZone(a, false);
    EXPECT_EQ(names(program), "c b ");
    pool->releaseSample(a);
}

TEST_F(VstSamplerPatchTest, RemovingZonesToldToTheSampler) {
    VstSample* a = addZone(program, "a");
    addZone(program, "b");
    sampler.setCurrentSample(a);
    // setCurrentSample is recorded too; clearing the list lets the checks below count from zero.
    sampler.calls.clear();
    program->removeAllZones(true);
    EXPECT_EQ(program->getZoneCount(), 0);
    EXPECT_EQ(sampler.getCurrentSample(), nullptr);
    // One tick for each zone removed, while the silencing and the loss of the current zone are
    // reported once for both.
    EXPECT_EQ(sampler.ticks, 2);
    ASSERT_EQ(sampler.calls.size(), 2u);
    EXPECT_EQ(sampler.calls[0], "silence Program 1");
    EXPECT_EQ(sampler.calls[1], "current none");

    VstSamplerPatch* folder = program->addFolder();
    VstSample* x = addZone(folder, "x");
    addZone(program, "y");
    // The selected zone lies in a folder and the unselected one in the program, which shows that
    // the deletion reaches down and goes by the selection.
    x->setSelected(true);
    sampler.calls.clear();
    program->deleteSelectedZones(false, true);
    EXPECT_EQ(folder->getZoneCount(), 0);
    EXPECT_EQ(program->getZoneCount(), 1);
    EXPECT_EQ(sampler.calls.front(), "silence Program 1");
    // The change is told, and the program's remaining zone becomes the current one.
    ASSERT_GE(sampler.calls.size(), 2u);
    EXPECT_EQ(sampler.calls[sampler.calls.size() - 2], "changed Program 1 reload");
    EXPECT_EQ(sampler.calls.back(), "current");
    EXPECT_EQ(sampler.getCurrentSample(), program->getZone(0));
}

TEST_F(VstSamplerPatchTest, ClearNamesTheProgramAgain) {
    program->setName("Strings");
    addZone(program);
    // Passing true creates the effect slots, so that clear has some to deal with.
    program->getProgramEffects(true, false);
    program->clear(false);
    // The default name comes from the program's place in the root, counted from 1.
    EXPECT_STREQ(program->getName(), "Program 1");
    EXPECT_EQ(program->getTotalZoneCount(), 0);
    EXPECT_STREQ(program->getUserParamSet(false)->getEntry(0)->name, "Cutoff");
    // Searched for anywhere in the list, because other calls may be recorded around it.
    EXPECT_NE(std::find(sampler.calls.begin(), sampler.calls.end(), "changed Program 1"), sampler.calls.end());
}

TEST_F(VstSamplerPatchTest, RootKeysRangesAndCrossfades) {
    VstSample* zone = addZone(program);
    zone->keyLow = 60;
    zone->keyHigh = 65;
    zone->setSelected(true);
    // 1 picks the middle of the range, (60 + 65) / 2 = 62 with the half dropped, and 2 picks the
    // high key.
    program->setRootKeysFromRange(1, true);
    EXPECT_EQ(zone->rootKey, 62);
    program->setRootKeysFromRange(2, false);
    EXPECT_EQ(zone->rootKey, 65);
    // The crossfade bounds take over the zone's own key range. The toggle below finds them set and
    // puts the high one back to 0.
    program->setPitchCrossfade(true, true);
    EXPECT_EQ(zone->keyCrossfadeLow, 60);
    EXPECT_EQ(zone->keyCrossfadeHigh, 65);
    program->togglePitchCrossfade(zone);
    EXPECT_EQ(zone->keyCrossfadeHigh, 0);
    program->setSelectedZoneRanges(VstZoneRanges{70, 60, 10, 20}, true);
    EXPECT_EQ(zone->keyLow, 70);
    EXPECT_EQ(zone->keyHigh, 70) << "a high below the low is raised";
    // The search widens what it is given, so the bounds start the wrong way round and the first
    // zone already replaces both.
    int32 low = 127;
    int32 high = 0;
    addZone(program->addFolder())->keyLow = 5;
    program->getKeyRange(&low, &high);
    EXPECT_EQ(low, 5);
    // Comes from the zone in the new folder, whose high key was left as created; the other zone
    // ends at 70.
    EXPECT_EQ(high, 127);
}

TEST_F(VstSamplerPatchTest, FindByPathOfNames) {
    VstSamplerPatch* drums = program->addFolder();
    drums->setName("Drums");
    VstSamplerPatch* kicks = drums->addFolder();
    kicks->setName("Kicks");
    VstSamplerPatch* root = sampler.getRootPatch();
    const VstUrl path("Program 1/Drums");
    EXPECT_EQ(root->findByPath(&path), drums);
    // Empty names from leading, doubled or trailing slashes are skipped.
    const VstUrl deep("/Program 1//Drums/Kicks/");
    EXPECT_EQ(root->findByPath(&deep), kicks);
    const VstUrl self("Program 1/Drums");
    EXPECT_EQ(program->findByPath(&self), drums) << "the first name may be the start itself";
    // A node without parent and name answers to \"Default\" as the first part of a path.
    VstSamplerPatch loose(&sampler, nullptr, nullptr);
    VstSamplerPatch* inner = loose.addFolder();
    inner->setName("Drums");
    const VstUrl byDefault("Default/Drums");
    EXPECT_EQ(loose.findByPath(&byDefault), inner);
    const VstUrl none("Program 1/Bass");
    EXPECT_EQ(root->findByPath(&none), nullptr);
    VstPath names;
    kicks->appendNamePath(&names);
    // The name path may have more in front, so a part of it is looked for. The null check is
    // needed because std::string cannot be built from null.
    EXPECT_NE(std::string(names.getPath() ? names.getPath() : "").find("Program 1/Drums/Kicks"), std::string::npos);
}

TEST_F(VstSamplerPatchTest, EffectAutomationNames) {
    // Indices 355 to 402 are four slots of 12 parameters: 402 - 355 = 47, and 47 / 12 = 3 with 11
    // left, shown counted from 1 as slot 4, parameter 12. 404 is the first send level and 408 to
    // 411 are the slots' active switches. 354 and 412 lie outside and must leave the text
    // untouched, which the preset \"before\" reveals.
    struct Case {
        int32 index;
        const char* name;
    } cases[] = {{355, "1:FX Param1"}, {402, "4:FX Param12"}, {403, "unused"}, {404, "FX SendLevel1"},
                 {411, "4:FX Active"}, {354, "before"},       {412, "before"}, {367, "2:FX Param1"}};
    for (const Case& c : cases) {
        char text[64] = "before";
        VstSamplerPatch::getEffectAutomationParameterName(program, c.index, text, false);
        EXPECT_STREQ(text, c.name) << c.index;
    }
    VsEffectSlots* chain = program->getProgramEffects(true, false);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getSlotOutput(0), 0);
    EXPECT_EQ(chain->getSlotOutput(1), -9999);
    auto* effect = new FakeEffect;
    chain->setEffect(0, effect);
    char text[64] = {};
    // Once a slot holds an effect, the effect's and parameter's own names replace the general
    // ones. 356 - 355 = 1 is the second parameter, \"Mix\".
    VstSamplerPatch::getEffectAutomationParameterName(program, 356, text, true);
    EXPECT_STREQ(text, "1:Echo-Mix");
    VstSamplerPatch::getEffectAutomationParameterName(program, 408, text, true);
    EXPECT_STREQ(text, "1:Echo Active");
    VstSamplerPatch::getEffectAutomationParameterName(program, 357, text, true);
    EXPECT_STREQ(text, "1:FX Param3") << "past the effect's parameters";
    VstSamplerPatch::setEffectAutomationParameter(program, 356, 0.25f);
    EXPECT_FLOAT_EQ(effect->values[1], 0.25f);
    // A switch driven by a float: 0.5 already counts as on.
    VstSamplerPatch::setEffectAutomationParameter(program, 408, 0.5f);
    EXPECT_TRUE(effect->isActive());
    EXPECT_TRUE(chain->isAnyActive());
    // 405 - 404 = 1, so the level goes to the second bus.
    VstSamplerPatch::setEffectAutomationParameter(program, 405, 0.7f);
    EXPECT_FLOAT_EQ(chain->getBusSendLevel(1), 0.7f);
    EXPECT_TRUE(chain->isAnySend());
    int32 slot = 0;
    int32 parameter = 0;
    // An index without a parameter returns false and also overwrites the slot, here from 0 to -1.
    EXPECT_FALSE(VstSamplerPatch::decodeEffectParameterIndex(403, &slot, &parameter));
    EXPECT_EQ(slot, -1);
}

TEST_F(VstSamplerPatchTest, SoloAndMute) {
    VstSample* a = addZone(program, "a");
    VstSample* b = addZone(program, "b");
    VstSample* c = addZone(program, "c");
    program->soloZone(b);
    EXPECT_TRUE(a->isMuted());
    EXPECT_FALSE(b->isMuted());
    EXPECT_TRUE(c->isMuted());
    // Soloing the zone that is already solo undoes it and unmutes the others.
    program->soloZone(b);
    EXPECT_FALSE(a->isMuted() || b->isMuted() || c->isMuted());
    program->setZonesMuted(true, false);
    EXPECT_TRUE(program->anyZoneMuted());
    // With true as the second argument muted zones are left out of the count.
    EXPECT_EQ(program->countZones(false, true), 0);
}

TEST_F(VstSamplerPatchTest, CopyContentAdoptsTheName) {
    // The source gets a value in each area that has to come across: name, category, voice group,
    // zones, folder and parameter names.
    VstSamplerPatch* source = sampler.getProgram(1);
    source->setName("Grand Piano");
    source->setCategory(3, 4);
    source->getVoiceGroup(2)->setPolyphony(5);
    addZone(source, "low")->keyLow = 21;
    VstSamplerPatch* sub = source->addFolder();
    sub->setName("Pedals");
    addZone(sub, "pedal");
    source->getUserParamSet(false)->setName(0, "Brightness");
    program->copyContent(source, true);
    EXPECT_STREQ(program->getName(), "Grand Piano");
    EXPECT_EQ(program->getMainCategory(), 3);
    EXPECT_EQ(program->getVoiceGroup(2)->getPolyphony(), 5);
    ASSERT_EQ(program->getZoneCount(), 1);
    EXPECT_EQ(program->getZone(0)->keyLow, 21);
    // Copied zones arrive selected, and as objects of their own, so later edits do not touch the
    // source.
    EXPECT_TRUE(program->getZone(0)->isSelected());
    EXPECT_NE(program->getZone(0), source->getZone(0));
    ASSERT_EQ(program->getChildCount(), 1);
    EXPECT_STREQ(program->getChild(0)->getName(), "Pedals");
    EXPECT_EQ(program->getChild(0)->getZoneCount(), 1);
    EXPECT_STREQ(program->getUserParamSet(false)->getEntry(0)->name, "Brightness");
    // A node with content keeps its name.
    sampler.getProgram(2)->setName("Program 3");
    // This zone makes the target non-empty. Its name then stays, and the copied zone joins the one
    // already there.
    addZone(sampler.getProgram(2));
    sampler.getProgram(2)->copyContent(source, true);
    EXPECT_STREQ(sampler.getProgram(2)->getName(), "Program 3");
    EXPECT_EQ(sampler.getProgram(2)->getZoneCount(), 2);
    VstSamplerPatch* root = sampler.getRootPatch();
    sampler.getProgram(4)->copyContent(root->getChild(0), true);
    // A source named \"***\" does not pass its name on, although the target is empty and would
    // otherwise take it.
    VstSamplerPatch stars(&sampler, nullptr, "***");
    sampler.getProgram(5)->copyContent(&stars, true);
    EXPECT_STREQ(sampler.getProgram(5)->getName(), "Program 6");
}

TEST_F(VstSamplerPatchTest, TreeWalksAndFlags) {
    addZone(program, "own");
    VstSamplerPatch* a = program->addFolder();
    addZone(a, "a1");
    addZone(a, "a2");
    VstSamplerPatch* b = program->addFolder();
    addZone(b, "b1");
    EXPECT_EQ(program->getTotalZoneCount(), 4);
    // The walk visits the folders before the node's own zones: a1, a2, b1 and own are 0 to 3, and
    // 4 gives null. The index goes in by pointer and is set anew before each call.
    int32 index = 2;
    EXPECT_STREQ(program->getZoneInTree(&index)->name, "b1");
    index = 3;
    EXPECT_STREQ(program->getZoneInTree(&index)->name, "own");
    index = 4;
    EXPECT_EQ(program->getZoneInTree(&index), nullptr);
    EXPECT_STREQ(b->getFirstZone(true)->name, "b1");
    // The second argument carries the flag down to the children. Only b is shown again afterwards,
    // so selectAll finds its zone and the program's own but skips the two in the other folder.
    program->setHidden(true, true);
    EXPECT_TRUE(b->isHidden());
    b->setHidden(false, false);
    program->selectAll();
    EXPECT_EQ(program->getSelectedZoneCount(), 2) << "hidden children are skipped";
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(program->deselectAll());
    EXPECT_EQ(program->getSelectedZoneCount(), 0);
    b->setSelected(true);
    EXPECT_EQ(program->findSelectedFolder(), b);
    // The folder goes together with its zone, which takes the total from 4 to 3.
    program->deleteSelectedFolders(false);
    EXPECT_EQ(program->getChildCount(), 1);
    EXPECT_EQ(program->getTotalZoneCount(), 3);
    program->setAlwaysInRam(true);
    // Added after the setting was made, so a new zone in a folder must pick it up from the tree.
    addZone(a, "ram");
    EXPECT_TRUE(a->getZone(2)->getStatus() & VstSample::kStatusLoadWhole);
    // An index past the last voice group gives null instead of the nearest group.
    EXPECT_EQ(program->getVoiceGroup(16), nullptr);
}

TEST_F(VstSamplerPatchTest, SubtreeHelpersAndCleanNames) {
    VstSamplerPatch* folder = program->addFolder();
    VstSample* zone = addZone(folder, "  padded  ");
    // Without the C escapes this is a backslash and a blank, twice; cleaning drops both blanks and
    // keeps the backslashes.
    VstPath path("/a\\ \\ b/s.wav");
    zone->setSamplePath(&path);
    folder->setName(" Folder ");
    EXPECT_FALSE(VstSamplerPatch::usesAuxSends(program));
    // The false at the end extends the call to unselected zones. With true, as for the legato mode
    // below, the zone here stays as it was because it is not selected.
    VstSamplerPatch::setAuxSendLevel(program, 2, 0.5f, false);
    EXPECT_TRUE(VstSamplerPatch::usesAuxSends(program));
    zone->output = -1;
    EXPECT_TRUE(VstSamplerPatch::usesNegativeOutput(program));
    VstSamplerPatch::setLegatoMode(program, 1, true);
    EXPECT_EQ(zone->legatoMode, 0) << "selected zones only";
    VstSamplerPatch::setOverlapCounter(program, 3, false);
    EXPECT_EQ(zone->overlapCounter, 3);
    // The size is cut to its upper limit: 100000 becomes 32768.
    VstSamplerPatch::setPreloadSize(program, 100000, false);
    EXPECT_EQ(zone->startRange, 32768);
    VstSamplerPatch::setZoneParameter(program, 7, 0.25f, false);
    EXPECT_FLOAT_EQ(zone->getParameter(7), 0.25f);
    VstSamplerPatch::cleanNames(program);
    EXPECT_STREQ(zone->name, "padded");
    EXPECT_STREQ(folder->getName(), "Folder");
    EXPECT_STREQ(zone->getSamplePath()->getPath(), "/a\\\\b/s.wav");
}

} // namespace

namespace {

TEST_F(VstSamplerPatchTest, SelectedZonesReadTheirFilesInstrumentData) {
    const std::string name = at("inst.aif");
    VstPath path(name.c_str());
    AudioFile* file = new AudioFile(&path);
    file->setHandler(new AIFFFileHandler(file));
    // The format has to be complete before create is called. One channel of 16 bits makes 2 bytes
    // per frame.
    file->setChannels(1);
    file->setSampleRate(44100);
    file->setBitsPerSample(16);
    file->setBytesPerFrame(2);
    AudioFileInstrument& instrument = file->getInstrument();
    // Asks for the instrument data to be written with the file; the fields below are what the zone
    // must read back.
    instrument.write = true;
    instrument.baseNote = 64;
    instrument.sustainLoopMode = 1;
    instrument.sustainLoopStart = 100;
    instrument.sustainLoopEnd = 200;
    ASSERT_TRUE(file->create());
    // 300 silent frames, enough for the loop from 100 to 200 to lie inside the file.
    std::vector<int16> frames(300);
    file->writeFrames(300, frames.data());
    // Closed before a zone opens the same path for reading.
    file->close();
    file->release();

    VstSample* zone = addZone(program->addFolder());
    zone->setSamplePath(&path);
    VstSample* other = addZone(program);
    other->setSamplePath(&path);
    // Both zones use the same file, so the root key of the unselected one shows whether the
    // selection was respected.
    zone->setSelected(true);
    const int ticks = sampler.ticks;
    program->readSelectedZoneFileInfo(false, true, false);
    EXPECT_EQ(zone->rootKey, 64);
    EXPECT_EQ(zone->loops[0].mode, 1);
    EXPECT_EQ(zone->loops[0].start, 100.0);
    EXPECT_EQ(zone->loops[1].end, 200.0) << "the release loop follows the sustain loop";
    EXPECT_NE(other->rootKey, 64);
    // One tick for the one zone whose file was read.
    EXPECT_EQ(sampler.ticks, ticks + 1);
}

} // namespace

namespace {

TEST_F(VstSamplerPatchTest, UnloadingAndCountingZones) {
    VstSample* kept = loadedZone(100);
    VstSample* dropped = loadedZone(100);
    VstSamplerPatch* folder = program->addFolder();
    VstSample* inner = addZone(folder);
    inner->loadSample(false); // wanted, but without a file
    EXPECT_EQ(program->countZones(false, false), 3);
    EXPECT_EQ(program->getSampleFrameTotal(true), 200);
    // The list names the zones to spare. An entry is unlinked when its zone is met, so the pointer
    // must not be used after the call.
    auto* keep = new VsZoneEntry{kept, nullptr};
    VsZoneEntry* list = keep;
    // The result counts the zone without a file as well: the dropped one and the one in the folder
    // make 2.
    EXPECT_EQ(program->unloadSamplesExcept(&list, false, true), 2);
    EXPECT_EQ(list, nullptr) << "the entry found is taken out";
    EXPECT_NE(kept->getStream(), nullptr);
    EXPECT_EQ(dropped->getStream(), nullptr);
    EXPECT_EQ(program->countZones(true, false), 2);
    dropped->setSelected(true);
    kept->setSelected(true);
    // With false as the last argument the stream goes but the zone is not marked as purged. The
    // calls that pass true there do mark, which is why the count with purged zones is 2 before
    // this and 3 at the end.
    program->unloadSelectedSamples(false, false);
    EXPECT_EQ(kept->getStream(), nullptr);
    EXPECT_FALSE(kept->isPurged());
    program->unloadAllSamples(true, true);
    EXPECT_FALSE(program->isSamplesLoaded());
    EXPECT_EQ(program->countZones(true, false), 3);
    EXPECT_EQ(program->getSampleFrameTotal(true), 0);
}

} // namespace
