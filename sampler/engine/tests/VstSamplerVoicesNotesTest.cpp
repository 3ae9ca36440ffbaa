/*
 * Exercises how the sampler engine starts, releases, steals and selects voices as notes, key
 * switches, trigger conditions and program bindings arrive. The tests call the engine's note
 * methods directly, or pass one note in as a host MIDI event, and then read its state back: the
 * list of playing voices, the note count of a part and key, and the part's key-switch value. Where
 * notes are to sound, zones are edited first and the program is bound afterwards, so that the maps
 * the notes read match the edits. One test plays from a second thread while the main thread
 * rebinds the part.
 */
#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {
class VstSamplerVoicesNotesTest : public EngineTest {
protected:
    // Walks the engine's playing list and keeps the voices in the playing state; the default key
    // -1 takes every key. The pointers are the engine's own voices and not copies, so what they
    // show changes with the next note or render.
    std::vector<VstSamplerVoice*> sounding(int32 key = -1) const {
        std::vector<VstSamplerVoice*> found;
        for (Voice* v = voices->getPlayingHead(); v; v = v->getNext())
            if (v->getState() == Voice::kPlaying && (key < 0 || v->getKey() == key))
                found.push_back(static_cast<VstSamplerVoice*>(v));
        return found;
    }
    // A voice counts as held only while both flags are clear, so one that has its note-off but is
    // not yet released is left out as well.
    static int32 heldCount(const std::vector<VstSamplerVoice*>& list) {
        int32 count = 0;
        for (VstSamplerVoice* v : list)
            count += !v->isReleased() && !v->isNoteOffReceived() ? 1 : 0;
        return count;
    }
    // A muted zone of the node that names the keys low..high as key switches and sounds on none.
    VstSample* switchKeys(VstSamplerPatch* node, int32 low, int32 high) {
        VstSample* zone = addZone(node, "switches");
        zone->keyLow = zone->keyHigh = 0;
        zone->triggerConditions[1] = 5;
        zone->triggerControllers[0] = 122;
        // Limits are stored as fractions of 127, so key 40 is written as 40 / 127.
        zone->triggerLows[0] = float(low) / 127.0f;
        zone->triggerHighs[0] = float(high) / 127.0f;
        zone->setMuted(true);
        return zone;
    }
};

// Turns a step of 0..127 into the 0..1 scale of the trigger limits: 0 gives 0, 64 gives about
// 0.504 and 127 gives 1.
float step(int32 value) {
    return float(value) / 127.0f;
}

// One row of the trigger table: the zone's trigger settings, the event asked about and the answer
// expected. The four condition slots are called A to D in the comments on the formulas.
struct TriggerCase {
    const char* name;
    // 0 leaves a slot empty. 1 holds at a note on, 2 at a note off, 3 with the pedal down and 4
    // with it up; 5, 6 and 7 test the source of the same index.
    uint8 conditions[4];
    // Source 7 is read as a controller, 121 as the keys that are down and 122 as the key-switch
    // value. Source 123 asks whether the key already sounds: with low limit 0 it holds for a
    // silent key, with low limit 1 for a sounding one.
    uint8 sources[3];
    int32 lows[3];
    int32 highs[3];
    // Operator w joins slot w to slot w + 1: 0 is AND, 1 is OR and 2 is AND NOT.
    uint8 operators[3];
    // Selects how the four slots are bracketed; 7 is evaluated like 0.
    uint8 formula;
    // 1 asks on behalf of a note on, 2 on behalf of a note off.
    int32 event;
    bool keySounding;
    bool expected;
};
} // namespace

TEST_F(VstSamplerVoicesNotesTest, TriggerLogicFollowsItsFormulasOperatorsAndEmptySlots) {
    VstSample* zone = addZone(program);
    // Part 2: controller 7 at 40, key 50 down, key-switch value 3.
    voices->controlChange(2, 7, 40, 0);
    // The qualified name calls the base class version directly, past an override. Key 50 is then
    // down for the keyboard cases: it lies in 45..55 but not in 51..70.
    voices->Voicer::startVoice(2, 50, 90, 0, true);
    voices->keySwitchValue[2] = 3;
    const TriggerCase cases[] = {
        {"all empty", {0, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, false},
        {"note on", {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, true},
        {"note on at note off", {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 2, false, false},
        {"note off", {2, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 2, false, true},
        {"empty under OR", {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {1, 0, 0}, 0, 1, false, true},
        {"empty under OR then AND", {2, 0, 1, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {1, 0, 0}, 0, 1, false, false},
        {"pedal on, no pedal", {3, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, false},
        {"pedal off, no pedal", {4, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, true},
        {"controller inside", {5, 0, 0, 0}, {7, 1, 1}, {32, 0, 0}, {64, 127, 127}, {0, 0, 0}, 0, 1, false, true},
        {"controller outside", {5, 0, 0, 0}, {7, 1, 1}, {41, 0, 0}, {64, 127, 127}, {0, 0, 0}, 0, 1, false, false},
        {"keyboard range", {1, 6, 0, 0}, {1, 121, 1}, {0, 45, 0}, {127, 55, 127}, {0, 0, 0}, 0, 1, false, true},
        {"keyboard range empty", {1, 6, 0, 0}, {1, 121, 1}, {0, 51, 0}, {127, 70, 127}, {0, 0, 0}, 0, 1, false, false},
        {"key switch", {1, 0, 7, 0}, {1, 1, 122}, {0, 0, 3}, {127, 127, 3}, {0, 0, 0}, 0, 1, false, true},
        {"key switch other", {1, 0, 7, 0}, {1, 1, 122}, {0, 0, 4}, {127, 127, 9}, {0, 0, 0}, 0, 1, false, false},
        {"first strike", {5, 0, 0, 0}, {123, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, true},
        {"first strike, sounding", {5, 0, 0, 0}, {123, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, true, false},
        {"second strike", {5, 0, 0, 0}, {123, 1, 1}, {1, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, true, true},
        {"second strike, silent", {5, 0, 0, 0}, {123, 1, 1}, {1, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, false},
        {"unknown source", {5, 0, 0, 0}, {124, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 0, 1, false, false},
        {"AND NOT", {1, 2, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {2, 0, 0}, 0, 1, false, true},
        // ((B AND NOT C) AND A) AND D: B true, C true -> false.
        {"formula 1", {1, 1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 2, 0}, 1, 1, false, false},
        // A OR ((B AND C) AND D): A alone carries it.
        {"formula 2", {1, 2, 2, 2}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {1, 0, 0}, 2, 1, false, true},
        // ((C AND NOT D) AND B) AND A.
        {"formula 3", {1, 1, 1, 2}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 2}, 3, 1, false, true},
        // (B AND A) AND NOT... acts as AND: (B AND A) AND (C AND NOT D).
        {"formula 4 AND NOT is AND", {1, 1, 1, 2}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 2, 2}, 4, 1, false, true},
        {"formula 4 OR", {2, 1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 1, 0}, 4, 1, false, true},
        {"formula 4 empty slots", {1, 1, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 4, 1, false, true},
        {"formula 7 reads as 0", {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {127, 127, 127}, {0, 0, 0}, 7, 1, false, true},
    };
    // Each pass writes every trigger field the rows describe, so no row inherits a setting from
    // the one before. All rows ask for part 2 and key 60.
    for (const TriggerCase& c : cases) {
        for (int32 s = 0; s < 4; s++)
            zone->triggerConditions[s] = c.conditions[s];
        for (int32 w = 0; w < 3; w++) {
            zone->triggerControllers[w] = c.sources[w];
            // Both limits go through the same scale. Controller 7 stands at 40, so 32..64 takes it
            // in and 41..64 misses it by one step.
            zone->triggerLows[w] = step(c.lows[w]);
            zone->triggerHighs[w] = step(c.highs[w]);
            zone->triggerBooleans[w] = c.operators[w];
        }
        zone->triggerLogic = c.formula;
        EXPECT_EQ(voices->evaluateTriggerLogic(zone, 2, 60, c.event, c.keySounding), c.expected) << c.name;
    }
    // Controller 64 is the sustain pedal. With it down, condition 3 holds, which the table expects
    // to fail without a pedal.
    voices->controlChange(2, 64, 100, 0);
    zone->triggerConditions[0] = 3;
    // The other slots, the operators and the formula go back to 0, so condition 3 alone decides
    // the result.
    zone->triggerConditions[1] = zone->triggerConditions[2] = zone->triggerConditions[3] = 0;
    zone->triggerBooleans[0] = zone->triggerBooleans[1] = zone->triggerBooleans[2] = 0;
    zone->triggerLogic = 0;
    EXPECT_TRUE(voices->evaluateTriggerLogic(zone, 2, 60, 1, false));
    // The condition still holds here, so the false result comes from the mute alone.
    zone->setMuted(true);
    EXPECT_FALSE(voices->evaluateTriggerLogic(zone, 2, 60, 1, false));
}

// Each note-off takes back one note on: held voices and note count go from 2 to 1 to 0 together.
TEST_F(VstSamplerVoicesNotesTest, TwoNoteOnsAndOneNoteOffReleaseOneVoice) {
    VstSample* zone = levelZone(50000);
    // With this setting two voices of one key may be held side by side, which the count of 2 below
    // relies on.
    zone->overlapCounter = 1;
    rebind();
    voices->noteOn(0, 60, 100, 0);
    voices->noteOn(0, 60, 100, 0);
    EXPECT_EQ(voices->getNoteCount(0, 60), 2);
    ASSERT_EQ(heldCount(sounding(60)), 2);
    voices->setReleaseVelocity(0.5);
    voices->noteOff(0, 60, 0, false);
    EXPECT_EQ(heldCount(sounding(60)), 1);
    EXPECT_EQ(voices->getNoteCount(0, 60), 1);
    voices->noteOff(0, 60, 0, false);
    EXPECT_EQ(heldCount(sounding(60)), 0);
    EXPECT_EQ(voices->getNoteCount(0, 60), 0);
    // A note-off without a note on leaves the count at 0.
    voices->noteOff(0, 60, 0, false);
    EXPECT_EQ(voices->getNoteCount(0, 60), 0);
}

// Part 0 plays keys 60..100 raised by 12. Key 40 lies below that window and still sounds, at 40
// and not at 52, because it is a switch key.
TEST_F(VstSamplerVoicesNotesTest, KeySwitchKeysSkipTheWindowsAndTheTranspose) {
    levelZone(50000);
    switchKeys(program, 40, 40);
    rebind();
    voices->setChannelKeyRange(0, 60, 100);
    voices->setChannelTranspose(0, 12);
    // The transpose is posted to the engine, so a block has to run before the notes can count on
    // it.
    block();
    voices->noteOn(0, 40, 100, 0);
    EXPECT_EQ(sounding(40).size(), 1u);
    // An ordinary key inside the window is moved: 62 sounds as 74, and lastKey keeps the moved
    // key.
    voices->noteOn(0, 62, 100, 0);
    EXPECT_EQ(sounding(74).size(), 1u);
    EXPECT_EQ(voices->lastKey[0], 74);
    // Key 50 is outside the window; had it been let through, it would sound as 62.
    voices->noteOn(0, 50, 100, 0);
    EXPECT_TRUE(sounding(62).empty());
    // The note-off names the key as played, 62, and must find the voice that sounds at 74.
    voices->noteOff(0, 62, 0, false);
    EXPECT_EQ(heldCount(sounding(74)), 0);

    // A switch key with no zones of its own selects itself; the reset key selects -1.
    voices->freeProgramKeyMaps(program);
    voices->noteOn(0, 40, 100, 0);
    EXPECT_EQ(voices->keySwitchValue[0], 40);
    // The reset key is compared with the key as played, 70, and not with 82 after the transpose.
    voices->resetKeySwitchKey = 70;
    voices->noteOn(0, 70, 100, 0);
    EXPECT_EQ(voices->keySwitchValue[0], -1);
}

// Entries hold key-switch values, and each note moves to the next entry: the first note gives 5,
// the second 8.
TEST_F(VstSamplerVoicesNotesTest, AnEnabledAlternationSetsTheKeySwitchValue) {
    levelZone(1000);
    rebind();
    Alternate* alternate = program->getAlternate(true);
    alternate->addEntry("a", 5);
    alternate->addEntry("b", 8);
    alternate->setEnabled(true);
    // With -1 no key has the reset, stop or mode role, so the notes below do nothing but step
    // through the entries.
    alternate->setResetKey(-1);
    alternate->setStopKey(-1);
    alternate->setModeKey(-1);
    alternate->restart();
    voices->noteOn(0, 60, 100, 0);
    EXPECT_EQ(voices->keySwitchValue[0], 5);
    voices->noteOn(0, 61, 100, 10000);
    EXPECT_EQ(voices->keySwitchValue[0], 8);
    // A switch key that selects an entry by its value gives 1; the new binding alone starts the
    // value at the lowest switch key.
    switchKeys(program, 8, 8);
    rebind();
    voices->noteOn(0, 8, 100, 20000);
    // The binding alone would leave 8 here, so a value of 1 shows that the note itself made the
    // selection.
    EXPECT_EQ(voices->keySwitchValue[0], 1);
}

TEST_F(VstSamplerVoicesNotesTest, TheKeySwitchTableComesWithTheBindingsMaps) {
    VstSamplerPatch* other = sampler.getProgram(1);
    // The sounding zone starts at key 60, so the switch keys 40..42 have no zones of their own and
    // select themselves.
    levelZone(50000)->keyLow = 60;
    switchKeys(program, 40, 42);
    switchKeys(other, 50, 51);
    rebind();
    struct Step {
        // Null keeps the program of the step before, so its switch keys are tried without a new
        // binding.
        VstSamplerPatch* bound;
        int32 key;
        int32 value;
    };
    // Each binding starts the value at its lowest switch key, read at the part's next note; a
    // switch key without zones selects itself, and one of the program bound before is an
    // ordinary key now.
    const Step steps[] = {{program, 70, 40}, {nullptr, 41, 41}, {other, 41, 50},
                          {nullptr, 51, 51}, {program, 50, 40}, {nullptr, 42, 42}};
    for (const Step& step : steps) {
        // Key 41 shows the change of tables: it selects 41 while the first program is bound, but
        // after the other one is bound it is an ordinary key and the value is that program's
        // lowest switch key, 50.
        if (step.bound) voices->setChannelProgram(0, step.bound, true);
        voices->noteOn(0, step.key, 100, 0);
        EXPECT_EQ(voices->keySwitchValue[0], step.value) << step.key;
        // Ends the note so that no held voice is carried into the next step.
        voices->noteOff(0, step.key, 0, true);
    }
    // Emptied maps keep the table and the value.
    voices->freeProgramKeyMaps(program);
    voices->noteOn(0, 41, 100, 0);
    EXPECT_EQ(voices->keySwitchValue[0], 41);
}

TEST_F(VstSamplerVoicesNotesTest, NotesReadTheSwitchTableWhileTheMainThreadRebindsThePart) {
    // Two programs whose switch keys differ, bound in turn while another thread plays; a
    // ThreadSanitizer build reports any table the two threads share unguarded.
    VstSamplerPatch* other = sampler.getProgram(1);
    levelZone(4000);
    switchKeys(program, 40, 41);
    switchKeys(other, 60, 61);
    rebind();
    std::atomic<bool> stop{false};
    std::thread player([&] {
        for (int32 n = 0; !stop.load(std::memory_order_relaxed); n++) {
            // The keys run 60, 41, 62, 40, 61, 42 and repeat. 42 and 62 lie one past the switch
            // keys of their program, so ordinary keys are played as well.
            const int32 key = (n % 2 ? 40 : 60) + n % 3;
            voices->noteOn(0, key, 100, 0);
            const int32 value = voices->keySwitchValue[0];
            // The player cannot know which program is bound at this moment, so a value from the
            // range of either one passes.
            EXPECT_TRUE((value >= 40 && value <= 42) || (value >= 60 && value <= 62)) << value;
            voices->noteOff(0, key, 0, true);
            Voicer* engine = voices;
            // Voices are stopped on each pass, so they do not pile up over the loop.
            engine->stopAllVoices();
        }
    });
    for (int32 round = 0; round < 200; round++)
        voices->setChannelProgram(0, round % 2 ? program : other, true);
    // Relaxed order is enough, as the flag publishes no other data; the join is what orders the
    // two threads. The thread must be joined before its object goes out of scope, or the program
    // terminates.
    stop.store(true, std::memory_order_relaxed);
    player.join();
}

TEST_F(VstSamplerVoicesNotesTest, ReleaseTriggerTakesTheDecayedLevelOfTheHeldNote) {
    VstSample* held = levelZone(100000);
    VstSample* release = levelZone(100000, 8000);
    // Condition 2 starts this zone at the note off, so the note on gives one voice, from the held
    // zone.
    release->triggerConditions[0] = 2;
    release->releaseMode = 5;
    release->keyOffDecay = 0.1f;
    release->releaseAmount = 0.8f;
    rebind();
    voices->noteOn(0, 60, 100, 0);
    std::vector<VstSamplerVoice*> list = sounding(60);
    ASSERT_EQ(list.size(), 1u);
    VstSamplerVoice* first = list[0];
    EXPECT_EQ(first->zone, held);
    // Time has to pass before the note-off, because the release level depends on how long the note
    // was held.
    render(22050);
    EXPECT_EQ(first->renderedFrames, 22050);
    voices->setReleaseVelocity(std::numeric_limits<double>::quiet_NaN());
    voices->noteOff(0, 60, 0, false);
    EXPECT_TRUE(first->isReleased() || first->getState() != Voice::kPlaying);
    VstSamplerVoice* tail = nullptr;
    // The released first voice may still be in the list while it fades, so the new voice is picked
    // by its zone.
    for (VstSamplerVoice* v : sounding(60))
        if (v->zone == release) tail = v;
    ASSERT_NE(tail, nullptr);
    // After 22050 frames the decay has brought the level to a quarter, and releaseAmount scales
    // that by 0.8 to 0.2.
    EXPECT_FLOAT_EQ(tail->levelFactor, 0.25f * 0.8f);
    // A release velocity that is no number gives the note-on velocity.
    EXPECT_EQ(tail->getVelocity(), 100);
    // The release voice begins as released, so heldCount does not take it for a held note.
    EXPECT_TRUE(tail->isReleased());
    EXPECT_EQ(voices->getNoteCount(0, 60), 0);

    // Past the decay the release voice is silent.
    voices->noteOn(0, 60, 100, 0);
    render(50000);
    voices->setReleaseVelocity(0.5);
    voices->noteOff(0, 60, 0, false);
    tail = nullptr;
    // Release velocity 0.5 is 63.5 on the 127 scale and is cut to 63. That tells this voice from
    // the earlier release voice, which has velocity 100 and may still be sounding.
    for (VstSamplerVoice* v : sounding(60))
        if (v->zone == release && v->getVelocity() == 63) tail = v;
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->levelFactor, 0.0f);
}

TEST_F(VstSamplerVoicesNotesTest, ALegatoZoneContinuesTheEnvelopesOfTheSoundingVoice) {
    VstSample* zone = levelZone(100000);
    zone->legatoMode = 1;
    rebind();
    // Nothing sounds yet, so there is no envelope to continue and the legato flag stays clear.
    voices->noteOn(0, 60, 100, 0);
    EXPECT_FALSE(zone->getStatus() & VstSample::kStatusLegatoStart);
    // Moves the envelope away from its start; otherwise two fresh envelopes would be equal without
    // any legato.
    render(3000);
    VstSamplerVoice* first = sounding(60).at(0);
    voices->noteOn(0, 64, 100, 0);
    EXPECT_TRUE(zone->getStatus() & VstSample::kStatusLegatoStart);
    VstSamplerVoice* second = sounding(64).at(0);
    // Nothing is rendered between the second note and this check, so both envelopes must stand at
    // the same place.
    EXPECT_EQ(second->ampEnvelope->getPosition(), first->ampEnvelope->getPosition());
    EXPECT_EQ(second->ampEnvelope->getIndex(), first->ampEnvelope->getIndex());
}

TEST_F(VstSamplerVoicesNotesTest, StealingAtTheLimitTakesTheQuietestAndLeavesNoCountBehind) {
    // Held in memory whole: a stream the disk thread has not kept up with would end voices here.
    pool->setPreloadTime(5.0, true);
    VstSample* zone = levelZone(200000);
    zone->overlapCounter = 9;
    // No voice group, whose polyphony would end voices first.
    zone->voiceGroup = -1;
    for (int32 p = 0; p < 15; p++) {
        voices->setChannelProgram(p, program, true);
        // Makes the quietest voice unambiguous. The velocities below repeat after 127 notes, and
        // notes i and i + 127 are 7 parts apart, so notes of equal velocity get different part
        // volumes.
        sampler.partVolume[p] = 1.0f - 0.0005f * float(p);
    }
    sampler.volumeSensitivity = 1.0f;
    for (int32 i = 0; i < 300; i++) {
        // The expected victim is worked out before the note arrives, from the voices the engine
        // can choose among.
        VstSamplerVoice* quietest = nullptr;
        int32 count = 0;
        for (VstSamplerVoice* v : sounding()) {
            // A stolen voice stays in the list while it fades, but it neither fills a place nor
            // can be taken again.
            if (v->isStolen()) continue;
            count++;
            if (!quietest || v->getAmplitude() < quietest->getAmplitude()) quietest = v;
        }
        voices->noteOn(i % 15, 48 + i % 32, 1 + (i * 37) % 127, 0);
        // Below 256 voices no place is needed. From the limit on, the quietest voice must be
        // marked as stolen or have ended already.
        if (count >= 256) {
            EXPECT_TRUE(quietest->isStolen() || quietest->getState() != Voice::kPlaying) << i;
        }
        render(512);
    }
    // Lets the last stolen voices fade out, so that the playing count below is exactly the limit.
    render(4096);
    int32 unstolen = 0;
    for (VstSamplerVoice* v : sounding())
        unstolen += v->isStolen() ? 0 : 1;
    EXPECT_EQ(unstolen, 256);
    EXPECT_EQ(voices->getPlayingCount(), 256);
    // All 300 notes get a note-off, also the 44 whose voices were stolen, and the counts must
    // still end at 0.
    for (int32 i = 0; i < 300; i++)
        voices->noteOff(i % 15, 48 + i % 32, 0, false);
    render(44100);
    voices->stopAllVoices();
    for (int32 key = 0; key < 128; key++) {
        // A count left above 0 would mean that some way of ending a voice forgot to take it back.
        ASSERT_EQ(zone->keyVoiceCounter(key).load(), 0) << key;
        for (int32 p = 0; p < 16; p++)
            ASSERT_EQ(voices->getNoteCount(p, key), 0) << p << " " << key;
    }
}

TEST_F(VstSamplerVoicesNotesTest, AnEditPostedBeforeABlocksEventsLeavesTheirNotesSounding) {
    levelZone(50000);
    rebind();
    // Queued before the note arrives, as an edit made while the host set the instance up.
    voices->setChannelTranspose(1, 2);
    VstMidiEvent on = midi(0x90, 60, 100);
    VstEvents events{};
    events.numEvents = 1;
    // The event list holds a pointer and not a copy, so the event must live through the call.
    events.events[0] = reinterpret_cast<VstEvent*>(&on);
    voices->processEvents(&events);
    render(voices->blockSize);
    // Shows that the edit has been carried out, so the note did not survive merely because the
    // edit was still waiting.
    EXPECT_EQ(voices->getChannel(1)->transpose, 2);
    EXPECT_EQ(heldCount(sounding(60)), 1);
    // One posted after the note still ends it at the next block.
    voices->setChannelTranspose(1, 0);
    render(voices->blockSize);
    EXPECT_EQ(heldCount(sounding(60)), 0);
}
