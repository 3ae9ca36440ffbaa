// Parameters, zone editing, outputs and identifiers of the player's plug-in object.
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDefaultPool.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "framework/object/CmString.h"
#include "sampler/plugin/Korvel.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs a Korvel against a ScriptedHost, with its application support and contents folders pointed
// into the temporary folder. SetUp leaves the plug-in open at 44100 Hz; tests then call it
// directly and read the outcome from its zones, its texts or the requests the host recorded.
class PluginParameters : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // Both folder variables have to be in place before the plug-in is constructed, and they
        // stay set until it has been deleted, so its whole life is spent inside the temporary
        // folder.
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        // No default bank beside this bundle: every test starts from empty programs.
        setenv(plat::kContentsFolderVariable, at("KorvelPlayer.vst/Contents").c_str(), 1);
        // The version is answered before the constructor runs. 2400 stands for VST 2.4; the output
        // test later answers 2200 to get the behaviour for older hosts.
        host.answer(audioMasterVersion, 2400);
        plugin = new Korvel(ScriptedHost::callback);
        plugin->setSampleRate(44100.0f);
        plugin->initSettings();
        // This sits between initSettings, which supplies the settings whose name is needed, and
        // open, which must find no stored values.
        // AFreshStoreReceivesTheCountsAndSomeHostsSeeSixteen relies on it: the counts it reads
        // have to come from this open and not from an earlier test.
        FDefaultPool::getGlobal()->removeDefaults(plugin->getSettings()->getName(), 0);
        plugin->open();
    }
    void TearDown() override {
        // The plug-in goes first, while the module, the folder variables and the folder still
        // exist. The module is shut down only if something in the test initialised it.
        delete plugin;
        if (PluginModule::initialised) shutDownModule();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv(plat::kContentsFolderVariable);
        TempFolder::TearDown();
    }
    // Adds a zone to a program or folder and gives it a known value for parameter 0. Callers keep
    // the pointer for their checks and never delete it.
    VstSample* zone(VstSamplerPatch* patch, float volume) {
        VstSample* made = plugin->getSamplesPool()->createSample(patch);
        // The zone count is read before the zone is added, so it equals the index the zone is
        // about to take: 0 for the first, 1 for the second.
        made->position = patch->getZoneCount();
        patch->addZone(made);
        made->setParameter(0, volume);
        return made;
    }
    std::string display(VstInt32 index) {
        // The buffer starts zeroed, so a call that writes nothing yields an empty string rather
        // than stray bytes.
        char text[64] = {};
        plugin->getParameterDisplay(index, text);
        return text;
    }
    std::string label(VstInt32 index) {
        char text[64] = {};
        plugin->getParameterLabel(index, text);
        return text;
    }

    ScriptedHost host;
    Korvel* plugin = nullptr;
};

// Host numbers from 128 on are laid out as 128 + 237 * part + zone parameter. A write reaches the
// zones of whichever program the part plays, including those in folders, but skips a zone that
// carries kStateNoAutomation.
TEST_F(PluginParameters, ZoneParametersAreNumberedByPartAndReachEveryZoneOfThePartsProgram) {
    // Part 3 is moved off its own slot 3 on purpose. With part and slot numbers different, code
    // that took the part number for a program slot would miss these zones.
    plugin->setPartProgram(3, 7, false, false);
    VstSamplerPatch* program = plugin->getProgram(7);
    VstSample* own = zone(program, 0.5f);
    VstSample* folder = zone(program->addFolder(), 0.5f);
    VstSample* locked = zone(program, 0.5f);
    // The flag is added to the bits already there, so the zone differs from the other two in this
    // one respect.
    locked->state |= VstSample::kStateNoAutomation;
    // 128 + 237 * 3 + 5 = 844: part 3, zone parameter 5.
    const VstInt32 index = 128 + 237 * 3 + 5;
    plugin->setParameter(index, 0.0f);
    EXPECT_EQ(own->getParameter(5), 0.0f);
    EXPECT_EQ(folder->getParameter(5), 0.0f);
    // The check rests on parameter 5 of a new zone not being 0 to begin with; otherwise a blocked
    // write and an applied one would look the same.
    EXPECT_NE(locked->getParameter(5), 0.0f);
    EXPECT_EQ(plugin->getParameter(index), own->getParameter(5));

    plugin->setParameter(128 + 237 * 3, 0.25f);
    EXPECT_FLOAT_EQ(own->getParameter(0), 0.25f);
    // Part 16 does not exist; values that are no number or out of range are held to 0..1.
    plugin->setParameter(3920, 0.0f);
    // 128 + 237 * 16 = 3920 is the first number behind part 15, whose last is 3919. Writing it
    // must not run past the part table, and reading it gives 0.
    EXPECT_EQ(plugin->getParameter(3920), 0.0f);
    // NaN compares false with everything, so a clamp made of two plain comparisons could let it
    // through. It has to end at 0 here, while 7 ends at 1.
    plugin->setParameter(128 + 237 * 3, std::nanf(""));
    EXPECT_EQ(own->getParameter(0), 0.0f);
    plugin->setParameter(128 + 237 * 3, 7.0f);
    EXPECT_EQ(own->getParameter(0), 1.0f);
}

// Numbers below 128 belong to the whole plug-in. The test follows values 0 to 2 in both
// directions, from number to text and from typed text to number, and then tries numbers that have
// no parameter.
TEST_F(PluginParameters, GlobalParametersTextsAndTypedText) {
    // Values close to the middle snap to it: 0.5012 is stored as 0.5, which makes masterTune
    // exactly 0 rather than slightly off.
    plugin->setParameter(1, 0.5012f);
    EXPECT_EQ(plugin->getVoices()->masterTune, 0.0);
    EXPECT_FLOAT_EQ(plugin->getParameter(1), 0.5f);
    plugin->setParameter(1, 0.25f);
    EXPECT_EQ(display(1), "-100");
    EXPECT_EQ(label(1), "Cent");
    // A tuning reference other than 0 switches the tune parameter from cents to Hertz, for its
    // display, its label and the reading of typed text alike.
    plugin->setTuningReference(440.0f);
    plugin->setParameter(1, 1.0f);
    char expected[32];
    // The top of the range lies one semitone above the reference: 440 * 2^(1/12) is about 466.16,
    // shown as "466.2". The expected text is formatted here in the same way so that the rounding
    // agrees.
    std::snprintf(expected, sizeof expected, "%.1f", 440.0 * std::pow(2.0, 1.0 / 12.0));
    EXPECT_EQ(display(1), expected);
    EXPECT_EQ(label(1), "Hz");
    // Typed text is handed over in writable arrays because string2parameter takes a plain char
    // pointer. With the reference at 440, "440" means no detuning and so gives the middle, 0.5.
    char hz[] = "440";
    EXPECT_TRUE(plugin->string2parameter(1, hz));
    EXPECT_FLOAT_EQ(plugin->getParameter(1), 0.5f);
    // Back to cents. Without this, the "50" typed further down would be read as a frequency.
    plugin->setTuningReference(0.0f);

    // The volume value is half the gain factor: 0 dB is factor 1 and gives 0.5, and -6.0206 dB is
    // factor 0.5 and gives 0.25. Value 0 has no finite level and is shown as minus infinity.
    char zero[] = "0";
    EXPECT_TRUE(plugin->string2parameter(0, zero));
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.5f);
    EXPECT_EQ(display(0), "0.0dB");
    char minusSix[] = "-6.0206";
    EXPECT_TRUE(plugin->string2parameter(0, minusSix));
    EXPECT_NEAR(plugin->getParameter(0), 0.25, 1e-5);
    plugin->setParameter(0, 0.0f);
    EXPECT_EQ(display(0), "-\u221E dB");
    char cents[] = "50";
    EXPECT_TRUE(plugin->string2parameter(1, cents));
    EXPECT_EQ(display(1), "50");
    char percent[] = "42";
    EXPECT_TRUE(plugin->string2parameter(2, percent));
    EXPECT_EQ(display(2), "42");
    // Text that holds no number is refused, and so is a good number for index 5, which has no
    // parameter. Such an index displays "?" and is named "not Used".
    char word[] = "loud";
    EXPECT_FALSE(plugin->string2parameter(0, word));
    EXPECT_FALSE(plugin->string2parameter(5, zero));
    EXPECT_EQ(display(5), "?");

    char name[64];
    plugin->getParameterName(1, name);
    EXPECT_STREQ(name, "M. Tune");
    plugin->getParameterName(50, name);
    EXPECT_STREQ(name, "not Used");
}

// Labels are looked up by parameter number alone, so they work while no zone exists. Display texts
// and typed text need the current zone.
TEST_F(PluginParameters, ZoneLabelsComeFromTheTableAndZoneTextsFromTheCurrentZone) {
    const struct {
        int32 z;
        const char* label;
    } cases[] = {{0, "Amount"},  {5, "Output"},  {17, "Cents"},          {44, "Range Lo"},
                 {126, ""},      {146, "Level"}, {221, "TrigCondition"}, {227, " db"},
                 {228, " sec "}, {232, ""},      {236, "Amount"}};
    // The numbers used are those of part 1. For example z = 17 asks for 128 + 237 + 17 = 382 and
    // must give "Cents". The z behind the check tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(label(128 + 237 + c.z), c.label) << c.z;
    // No zone is current yet, so there is no value to show. The same index gives a real text once
    // setCurrentSample has been called.
    EXPECT_EQ(display(128), "?");
    VstSample* made = zone(plugin->getProgram(0), 0.0f);
    plugin->setCurrentSample(made);
    // The minus-infinity text reaches the host as UTF-8 and parses back.
    EXPECT_EQ(display(128), "-\u221EdB");
    char text[] = "-\u221EdB";
    // The value is moved away from 0 first, so that the 0 expected after parsing can only come
    // from the typed text.
    made->setParameter(0, 0.5f);
    EXPECT_TRUE(plugin->string2parameter(128, text));
    EXPECT_EQ(made->getParameter(0), 0.0f);
}

// The MIDI name calls look programs up by the slot in the record, and midiProgramsChanged works
// per part as a flag that is cleared by reading it.
TEST_F(PluginParameters, MidiProgramNamesAndKeyNames) {
    // This sampler is never opened, and it answers -1 to the question that the opened plug-in
    // answers with 1.
    VstSampler unopened;
    char text[] = "midiProgramNames";
    EXPECT_EQ(unopened.canDo(text), -1);
    EXPECT_EQ(plugin->canDo(text), 1);
    char events[] = "receiveVstEvents";
    EXPECT_EQ(plugin->canDo(events), 1);

    plugin->getProgram(9)->setName("Strings");
    MidiProgramName record{};
    record.thisProgramIndex = 9;
    // The result is the number of programs, 128, for a slot that exists. Slot 128 is one past the
    // last and gives 0. A bank of -1 says that no bank select belongs to the program.
    EXPECT_EQ(plugin->getMidiProgramName(0, &record), 128);
    EXPECT_STREQ(record.name, "Strings");
    EXPECT_EQ(record.midiProgram, 9);
    EXPECT_EQ(record.midiBankMsb, -1);
    record.thisProgramIndex = 128;
    EXPECT_EQ(plugin->getMidiProgramName(0, &record), 0);

    plugin->setPartProgram(2, 9, false, false);
    EXPECT_EQ(plugin->getCurrentMidiProgram(2, &record), 9);
    // The first call reports the new binding and clears the mark, so the second finds nothing.
    // Renaming the program that part 2 plays sets the mark again. 16 is no part and reports no
    // change.
    EXPECT_TRUE(plugin->midiProgramsChanged(2));
    EXPECT_FALSE(plugin->midiProgramsChanged(2));
    plugin->getProgram(9)->setName("Brass");
    EXPECT_TRUE(plugin->midiProgramsChanged(2));
    EXPECT_FALSE(plugin->midiProgramsChanged(16));

    VstSample* made = zone(plugin->getProgram(9), 0.5f);
    made->keyLow = 40;
    made->keyHigh = 50;
    made->setName("Low C");
    MidiKeyName key{};
    // The call is made for channel 0, which still plays slot 0; the zone is found because the
    // record names slot 9. Key 45 lies within 40 to 50 and takes the zone's name, key 60 lies
    // outside and has none.
    key.thisProgramIndex = 9;
    key.thisKeyNumber = 45;
    EXPECT_TRUE(plugin->getMidiKeyName(0, &key));
    EXPECT_STREQ(key.keyName, "Low C");
    key.thisKeyNumber = 60;
    EXPECT_FALSE(plugin->getMidiKeyName(0, &key));
}

// Two selected zones with parameter 0 at 0.5 and 0.8, the first one current, and relative editing
// on. The unequal starting values show how an edit of the current zone is carried over to the
// other.
class ZoneEditing : public PluginParameters {
protected:
    void SetUp() override {
        PluginParameters::SetUp();
        program = plugin->getProgram(0);
        first = zone(program, 0.5f);
        second = zone(program, 0.8f);
        first->setSelected(true);
        second->setSelected(true);
        plugin->setCurrentSample(first);
        plugin->relativeEditEnabled = true;
    }
    // Opens an edit and makes its first step. It leaves the edit open, so a test can add further
    // steps and has to call endEdit itself before it prepares new starting values.
    void drag(int32 z, float to) {
        plugin->beginEdit(0);
        plugin->setSampleParameter(z, to, true);
    }
    VstSamplerPatch* program = nullptr;
    VstSample* first = nullptr;
    VstSample* second = nullptr;
};

// Three rules carry a change to the other selected zone, depending on the parameter: by ratio, by
// distance, or by the share of the way left to the end.
TEST_F(ZoneEditing, RelativeEditsScaleMoveOrShareTheRemainingWay) {
    // By ratio: the current zone goes from 0.5 to 0.25, which is a factor of 0.5, so the other
    // goes from 0.8 to 0.4.
    drag(0, 0.25f);
    EXPECT_FLOAT_EQ(first->getParameter(0), 0.25f);
    EXPECT_FLOAT_EQ(second->getParameter(0), 0.4f);
    plugin->endEdit(0);

    first->setParameter(17, 0.5f);
    second->setParameter(17, 0.9f);
    // By distance: 0.5 to 0.7 is a step of 0.2, and 0.9 + 0.2 = 1.1 is held to 1.
    drag(17, 0.7f);
    EXPECT_FLOAT_EQ(first->getParameter(17), 0.7f);
    EXPECT_FLOAT_EQ(second->getParameter(17), 1.0f);
    plugin->endEdit(0);

    first->setParameter(1, 0.2f);
    second->setParameter(1, 0.5f);
    // By share: 0.2 to 0.6 covers half of the 0.8 left up to 1, so the other zone covers half of
    // its own 0.5 and lands on 0.75.
    drag(1, 0.6f);
    EXPECT_FLOAT_EQ(second->getParameter(1), 0.75f);
    // The ends are set exactly.
    plugin->setSampleParameter(1, 0.0f, true);
    EXPECT_EQ(second->getParameter(1), 0.0f);
    plugin->setSampleParameter(1, 1.0f, true);
    EXPECT_EQ(second->getParameter(1), 1.0f);
    plugin->endEdit(0);
}

// A patch edit reaches zones that are not selected. Inside an edit it keeps their ratio to the
// first zone, outside one it gives them the same value.
TEST_F(ZoneEditing, PatchEditsAreRelativeToTheBasesTakenAtTheEditsStart) {
    second->setSelected(false);
    plugin->beginEdit(0);
    plugin->setPatchParameter(program, 0, 0.25f, true);
    EXPECT_FLOAT_EQ(first->getParameter(0), 0.25f);
    EXPECT_FLOAT_EQ(second->getParameter(0), 0.4f);
    // Worked out from the starting values 0.5 and 0.8: the factor is 0.125 / 0.5 = 0.25, and 0.8 *
    // 0.25 = 0.2.
    plugin->setPatchParameter(program, 0, 0.125f, true);
    EXPECT_FLOAT_EQ(second->getParameter(0), 0.2f);
    plugin->endEdit(0);
    plugin->setPatchParameter(program, 0, 0.3f, false);
    EXPECT_FLOAT_EQ(second->getParameter(0), 0.3f);
    // A patch edit must leave no trace in the editing state. If editSelectedZonesOnly stayed off,
    // later zone edits would spill over to unselected zones.
    EXPECT_FALSE(plugin->relativeEditActive);
    EXPECT_TRUE(plugin->editSelectedZonesOnly);
}

// The third zone is the control: it is unselected, so whatever is copied to the selection must be
// missing from it.
TEST_F(ZoneEditing, EnvelopesModulationAndCrossfadesReachTheSelectedZones) {
    VstSample* third = zone(program, 0.5f);
    third->setSelected(false);
    MultiPointEnvelope envelope(MultiPointEnvelope::kMaxPoints);
    // Two points are inserted so that index 1 exists before it is set. The duration 0.123 is an
    // unusual value, which tells a copied point from one the zone already had.
    envelope.insertPoint(0);
    envelope.insertPoint(1);
    MpPoint point;
    point.duration = 0.123;
    point.level = 0.5;
    envelope.setPoint(1, &point);
    plugin->copyEnvelopeToSelection(&envelope, 1);
    EXPECT_EQ(second->getEnvelope(VstSampleParameters::kEnvelopeDca)->getPoint(1).duration, 0.123);
    EXPECT_NE(third->getEnvelope(VstSampleParameters::kEnvelopeDca)->getPoint(1).duration, 0.123);

    first->setRowSource(0, 3);
    plugin->copyModulationToSelection(first);
    EXPECT_EQ(second->rowSources[0], 3);
    EXPECT_NE(third->rowSources[0], 3);

    XFadeEnvelope curve;
    curve.setPoint(1, 64, 100, false);
    plugin->copyCrossfadeToSelection(&curve, 2, 1);
    // Passing false asks for the envelope without creating one, which is why the third zone can
    // answer null. The assertion guards the dereference in the next check.
    ASSERT_NE(second->getCrossfadeEnvelope(2, false), nullptr);
    EXPECT_TRUE(*second->getCrossfadeEnvelope(2, false) == curve);
    EXPECT_TRUE(second->hasCrossfadeTable(2));
    EXPECT_EQ(third->getCrossfadeEnvelope(2, false), nullptr);
}

// With nothing selected an edit falls back to the current zone. The channel edit ignores the
// selection and reaches both zones of the program that part 0 plays.
TEST_F(ZoneEditing, SelectionRulesAndTheChannelEdit) {
    first->setSelected(false);
    second->setSelected(false);
    plugin->relativeEditEnabled = false;
    plugin->setSampleParameter(1, 0.1f, true);
    EXPECT_FLOAT_EQ(first->getParameter(1), 0.1f);
    EXPECT_NE(second->getParameter(1), 0.1f);

    plugin->setChannelSampleParameter(0, 1, 0.3f, true);
    EXPECT_FLOAT_EQ(first->getParameter(1), 0.3f);
    EXPECT_FLOAT_EQ(second->getParameter(1), 0.3f);

    // Host reports carry the part's own numbers.
    plugin->setSampleParameter(2, 0.4f, false);
    const ScriptedHost::Request* report = host.last(audioMasterAutomate);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->index, 128 + 2);
    EXPECT_FLOAT_EQ(first->getParameter(2), 0.4f);
    // The report applies nothing by itself: the unselected zone keeps its value.
    EXPECT_NE(second->getParameter(2), 0.4f);
}

// Controller numbers from 10000 on address the quick-control slots of the part's program, 10000
// being slot 0. The result is 1 when a target was reached and 0 when there was none.
TEST_F(ZoneEditing, QuickControlsReachTheirTargets) {
    VsUserParamSet* set = program->getUserParamSet(true);
    // 236 is the last zone parameter, as they run from 0 to 236. 237 is just past it, and 128 +
    // 237 would already be the first number of part 1, so reporting it would move the wrong part
    // in the host.
    set->setTarget(0, 236);
    set->setTarget(1, 237);
    set->setTarget(2, 1);
    // The type packs two values, one in the high byte and one in the low byte. With kControlSwitch
    // in the low byte the value is rounded to an end, so the 0.7 sent to slot 2 arrives as 1.
    set->setType(2, int16(1 << 8 | VsUserParamSet::kControlSwitch));
    const size_t before = host.requests.size();
    EXPECT_EQ(plugin->setControllerParameter(0, 10000, 0.3f, false), 1);
    const ScriptedHost::Request* report = host.last(audioMasterAutomate);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->index, 128 + 236);
    EXPECT_FLOAT_EQ(first->getParameter(236), 0.3f);
    // Target 237 names no parameter of this part: applied, not reported.
    const int reports = host.count(audioMasterAutomate);
    EXPECT_EQ(plugin->setControllerParameter(0, 10001, 0.3f, false), 1);
    EXPECT_EQ(host.count(audioMasterAutomate), reports);
    EXPECT_EQ(plugin->setControllerParameter(0, 10002, 0.7f, true), 1);
    EXPECT_EQ(first->getParameter(1), 1.0f);
    EXPECT_EQ(second->getParameter(1), 1.0f);
    // A relative knob is no switch: the value passes unrounded.
    set->setTarget(4, 1);
    set->setType(4, int16(2 << 8 | 1));
    // The parameter was left at 1 by the switch. It is taken back to 0 so that a result strictly
    // between 0 and 0.9 shows an unrounded change.
    plugin->setChannelSampleParameter(0, 1, 0.0f, false);
    EXPECT_EQ(plugin->setControllerParameter(0, 10004, 0.3f, true), 1);
    EXPECT_LT(first->getParameter(1), 0.9f);
    EXPECT_GT(first->getParameter(1), 0.0f);
    // A MIDI-controller slot reaches the zone's assigned controller, and only a real one.
    set->setTarget(5, 413);
    VstSample* zone = program->getFirstZone(true);
    ASSERT_NE(zone, nullptr);
    zone->controllers[0] = 7;
    EXPECT_EQ(plugin->setControllerParameter(0, 10005, 0.5f, false), 1);
    // MIDI controller numbers end at 127, so 200 cannot be sent and the call reports that nothing
    // was reached.
    zone->controllers[0] = 200;
    EXPECT_EQ(plugin->setControllerParameter(0, 10005, 0.5f, false), 0);
    // A target of -1 reaches nothing, and neither does slot 8, which was given no target here.
    set->setTarget(3, -1);
    EXPECT_EQ(plugin->setControllerParameter(0, 10003, 0.7f, true), 0);
    EXPECT_EQ(plugin->setControllerParameter(0, 10008, 0.7f, true), 0);
    EXPECT_GT(host.requests.size(), before);
}

// Output pins are described channel by channel but named after the bus they belong to. The stereo
// buses come first, two channels each, followed by the mono ones: 4 * 2 + 4 = 12.
TEST_F(PluginParameters, OutputsAreNamedAndFlaggedByBus) {
    EXPECT_EQ(plugin->getOutputCount(0), 12);
    VstPinProperties pin{};
    const char* expected[] = {"Kor Stereo 1", "Kor Stereo 1", "Kor Stereo 2", "Kor Stereo 2",
                              "Kor Stereo 3", "Kor Stereo 3", "Kor Stereo 4", "Kor Stereo 4",
                              "Kor Mono 1",   "Kor Mono 2",   "Kor Mono 3",   "Kor Mono 4"};
    for (int32 i = 0; i < 12; i++) {
        ASSERT_TRUE(plugin->getOutputProperties(i, &pin));
        EXPECT_STREQ(pin.label, expected[i]);
    }
    // The pin still holds what the last pass of the loop wrote, channel 11.
    EXPECT_STREQ(pin.shortLabel, "Kor M4");
    EXPECT_EQ(pin.arrangementType, kSpeakerArrMono);
    EXPECT_FALSE(plugin->getOutputProperties(12, &pin));

    plugin->setOutputCounts(1, 1, 1);
    // One bus of each kind makes 2 + 1 + 6 = 9 channels. Channels 0 and 1 are the stereo pair, 2
    // is the mono output and 3 to 8 are the 5.1 bus, in which the centre (5) and the low-frequency
    // channel (6) count as mono.
    const bool flags[] = {false, false, true, false, false, true, true, false, false};
    for (int32 c = 0; c < 9; c++)
        EXPECT_EQ(plugin->isOutputMono(c), flags[c]) << c;
    ASSERT_TRUE(plugin->getOutputProperties(5, &pin));
    EXPECT_STREQ(pin.label, "Kor 5.1");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinUseSpeaker);
    EXPECT_EQ(pin.arrangementType, kSpeakerArr51);
    EXPECT_TRUE(plugin->isOutputBusEnabled(2));
    EXPECT_FALSE(plugin->isOutputBusEnabled(3));

    // Names from the edition's description; older hosts see the speaker names.
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    info.stereoOutputNames.add(new CmString("Drums"));
    ASSERT_TRUE(plugin->getOutputProperties(1, &pin));
    EXPECT_STREQ(pin.label, "Kor Drums");
    EXPECT_STREQ(pin.shortLabel, "");
    // The description is global and would carry the name into later tests. Clearing it also makes
    // the next check independent of it.
    info.clear();
    host.answer(audioMasterVersion, 2200);
    ASSERT_TRUE(plugin->getOutputProperties(5, &pin));
    EXPECT_STREQ(pin.label, "Kor Center");
}

TEST_F(PluginParameters, AFreshStoreReceivesTheCountsAndSomeHostsSeeSixteen) {
    // Starting from -1 makes a stored 0 distinguishable from a value that was never written.
    int32 value = -1;
    PlugSettings* settings = plugin->getSettings();
    EXPECT_TRUE(settings->getInt("numMonoOutputs", &value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(settings->getInt("numStereoOutputs", &value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(settings->getInt("num51Outputs", &value));
    EXPECT_EQ(value, 0);

    settings->setInt("numMonoOutputs", 4);
    settings->setInt("numStereoOutputs", 8);
    settings->setInt("num51Outputs", 1);
    for (const char* product : {"Logic", "Other"}) {
        host.text(audioMasterGetProductString, product);
        plugin->setupOutputs();
        // The settings ask for 4 mono, 8 stereo and one 5.1 bus: 4 + 16 + 6 = 26 channels. For the
        // first product name the total is held to 16.
        EXPECT_EQ(plugin->getAeffect()->numOutputs, std::strcmp(product, "Logic") == 0 ? 16 : 26) << product;
    }
    // Puts back the stereo and 5.1 counts found at the start. The mono count was 4 all along.
    settings->setInt("numStereoOutputs", 4);
    settings->setInt("num51Outputs", 0);
}

// A plug-in's own code and the codes it accepts from others are kept apart: "VsS0" passes
// isPluginID but not isCompatibleID, and for "Korv" it is the other way round.
TEST(VstSamplerIDs, OwnIDAndCompatibleMagics) {
    VstSampler sampler;
    EXPECT_TRUE(sampler.isPluginID(plat::vstFourCC("VsS0")));
    EXPECT_FALSE(sampler.isPluginID(plat::vstFourCC("Korv")));
    for (VstInt32 code : {plat::vstFourCC("Korv"), plat::vstFourCC("QD72")}) {
        EXPECT_TRUE(sampler.isCompatibleID(code));
        EXPECT_TRUE(Korvel().isCompatibleID(code));
    }
    EXPECT_FALSE(sampler.isCompatibleID(plat::vstFourCC("VsS0")));
}

} // namespace
