// Note events of the voicer: note on and off through the part windows, key switches, the trigger
// logic of each zone of the key-map cell, legato hand-over and release triggers.
#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>

namespace {
// An operator byte with any value other than these two makes combine compute x and not y.
enum : int32 { kOpAnd = 0, kOpOr = 1 };
enum : int32 { kSourceKeyboardRange = 121, kSourceKeySwitch = 122, kSourceSecondStrike = 123 };

// Operand order matters for the and-not case: combine(2, true, false) is true, while combine(2,
// false, true) is false.
bool combine(int32 op, bool x, bool y) {
    return op == kOpAnd ? x && y : op == kOpOr ? x || y : x && !y;
}

// The operator (0 A, 1 B, 2 C) that joins play-if slots 2, 3 and 4 in each formula.
constexpr int32 kJoiningOperator[5][3] = {{0, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}};

// The masks keep the index between 0 and 16383 for whatever comes in. Key 60 at velocity 100 gives
// 60 * 128 + 100 = 7780.
int32 cellIndex(int32 key, int32 velocity) {
    return (key & 127) * 128 + (velocity & 127);
}
} // namespace

// Held means playing, not released and with no note-off received. A negative key searches every
// key of the part, and null means that no such voice exists.
VstSamplerVoice* VstSamplerVoices::findHeldVoice(int32 part, int32 key, bool newest) const {
    VstSamplerVoice* found = nullptr;
    if (key >= 0) {
        if (!isChannel(part) || !isKey(key)) return nullptr;
        // The key's own list holds the same voices of the key in the same order.
        for (Voice* voice = newest ? newestOfKey(part, key) : oldestOfKey(part, key); voice && !found;
             voice = newest ? olderOfKey(voice) : newerOfKey(voice))
            if (voice->getState() == Voice::kPlaying && !voice->isReleased() && !voice->isNoteOffReceived())
                found = static_cast<VstSamplerVoice*>(voice);
        return found;
    }
    // The playing list runs from the newest voice at its head to the oldest at its tail, so the
    // search direction alone decides which match is found first.
    for (Voice* voice = newest ? playingHead : playingTail; voice && !found;
         voice = newest ? voice->getNext() : voice->getPrevious()) {
        if (voice->getState() == Voice::kPlaying && voice->getChannel() == part &&
            (key < 0 || voice->getKey() == key) && !voice->isReleased() && !voice->isNoteOffReceived())
            found = static_cast<VstSamplerVoice*>(voice);
    }
    return found;
}

// The key window tests the key as it arrives, before transposition. The key is changed in place,
// even where the velocity test then returns false, so a caller must not go on using it after a
// refusal.
bool VstSamplerVoices::passesWindows(const VstSamplerChannel& chan, int32& key, int32 velocity) const {
    if (key < chan.keyLow || key > chan.keyHigh || chan.muted) return false;
    // Clamped rather than refused: key 120 with a transposition of 12 plays the top key, not 132,
    // which would index past the per-key tables.
    if (chan.transpose != 0) key = std::clamp(key + chan.transpose, 0, kKeys - 1);
    return velocity >= chan.velocityLow && velocity <= chan.velocityHigh;
}

// Every caller here pairs this with releaseMaps, also when the result is null. The first call
// after a binding change resets the part's key switch to the first one of the new maps, so a value
// chosen under the old binding does not carry over.
const VsKeyMaps* VstSamplerVoices::acquirePartMaps(int32 part) {
    const VsKeyMaps* maps = channels[part]->acquireMaps();
    if (maps && maps->binding != seenBindings[part]) {
        seenBindings[part] = maps->binding;
        keySwitchValue[part] = maps->firstKeySwitch;
    }
    return maps;
}

void VstSamplerVoices::applyKeySwitch(int32 part, const VsKeyMaps& maps, int32 key, int32 deltaFrames) {
    VstSamplerPatch* program = channels[part]->getProgram();
    if (!program) return;
    Alternate* alternate = program->getAlternate(false);
    if (alternate) {
        // While the editor changes the list the note keeps the part's key switch.
        if (!alternate->enterProcessing()) return;
        // Kept in a local because it still decides the return after leaveProcessing has given the
        // list up.
        const bool enabled = alternate->isEnabled();
        if (enabled) {
            if (maps.keySwitchKeys[key] && alternate->selectByValue(key)) {
                keySwitchValue[part] = 1;
            } else {
                // The time of the event in milliseconds. Both frame counts become doubles before
                // the sum, so the addition cannot overflow. At 48 kHz, frame 480 of a block that
                // begins at frame 48000 lies at about 1010 ms.
                const int32 ms = int32((double(deltaFrames) + double(frameCounter)) * samplePeriod * 1000.0);
                // Only a key that handleKey does not take moves the list on, and a null entry
                // leaves the key switch as it was.
                if (!alternate->handleKey(key, ms))
                    if (const AlternateEntry* entry = alternate->advance(key)) keySwitchValue[part] = entry->value;
            }
        }
        alternate->leaveProcessing();
        // An enabled list decides alone; the reset key below counts only without a list or with a
        // disabled one.
        if (enabled) return;
    }
    if (key == resetKeySwitchKey) {
        keySwitchValue[part] = -1;
    }
}

// Starts one voice for each zone in the cell whose trigger logic passes and returns the last one
// started, or null. Every return after acquirePartMaps has to release the maps first.
Voice* VstSamplerVoices::noteOn(int32 channel, int32 key, int32 velocity, int32 deltaFrames) {
    const int32 part = partOf(channel);
    if (!isKey(key)) return nullptr;
    velocity = clampValue(velocity);
    VstSamplerChannel& chan = *channels[part];
    // The switch table, the program and the zones are read from one binding.
    const VsKeyMaps* maps = acquirePartMaps(part);
    if (!maps) {
        chan.releaseMaps();
        return nullptr;
    }
    // Runs on the untransposed key and before the zones are tested, so a key switch already
    // applies to the note that changes it.
    applyKeySwitch(part, *maps, key, deltaFrames);
    const bool switchKey = maps->keySwitchKeys[key] != 0;
    // A switch key skips the windows and with them the transposition; noteOff makes the same
    // exception, so both reach the same key.
    if (!switchKey && !passesWindows(chan, key, velocity)) {
        chan.releaseMaps();
        return nullptr;
    }
    if (IVsEditor* e = editor()) e->keyPlayed(part, key, velocity, true);
    // Taken before the loop starts any voice. Otherwise a second zone of this note would take the
    // first zone's new voice for an earlier strike.
    const bool keySounding = findHeldVoice(part, key, true) != nullptr;

    Voice* started = nullptr;
    const VsKeyMapNode* head = maps->keyCell(cellIndex(key, velocity));
    if (!head || !head->zone) {
        // A switch key without a zone becomes the switch value itself: key 24 then satisfies
        // conditions whose range includes 24.
        if (switchKey) keySwitchValue[part] = key;
    } else {
        // One strike raises the note count once, however many zones it starts, because noteOff
        // lowers it by one for each event.
        bool counted = false;
        for (const VsKeyMapNode* node = head; node; node = node->next) {
            currentTrigger = node;
            VstSample* zone = node->zone;
            if (collectUsedZones) chan.addUsedZone(zone);
            if (!zone || !evaluateTriggerLogic(zone, part, key, 1, keySounding)) continue;
            zone->setStatusBit(VstSample::kStatusLegatoStart, false);
            // Key -1 looks across the whole part, and the oldest held voice hands over its
            // envelopes.
            VstSamplerVoice* legato = zone->legatoMode > 0 ? findHeldVoice(part, -1, false) : nullptr;
            if (legato) {
                zone->setStatusBit(VstSample::kStatusLegatoStart, true);
                // Copied out before the start, so that the hand-over does not depend on what
                // Voicer::noteOn does to the held voice.
                heldFilterEnvelope.copyState(*legato->filterEnvelope);
                heldAmpEnvelope.copyState(*legato->ampEnvelope);
            }
            Voice* voice = Voicer::noteOn(part, key, velocity, deltaFrames);
            if (!counted) {
                noteCount[part][key]++;
                counted = true;
            }
            if (legato && voice && voice->getState() == Voice::kPlaying) {
                auto* continued = static_cast<VstSamplerVoice*>(voice);
                continued->filterEnvelope->copyState(heldFilterEnvelope);
                continued->ampEnvelope->copyState(heldAmpEnvelope);
                // Zero drops the kept sustain, which belonged to the envelope state just replaced;
                // renderBlock does the same when the tempo or rate moves.
                continued->sustainKey = 0;
            }
            if (voice) started = voice;
        }
        currentTrigger = nullptr;
    }
    chan.releaseMaps();
    // Recorded under the transposed key, even when no zone started. A note refused by the windows
    // returns earlier and leaves these fields alone.
    lastKey[part] = key;
    keyVelocities[part][key] = uint8(velocity);
    setBit(keysDown[part], key, true);
    return started;
}

Voice* VstSamplerVoices::startVoice(int32 channel, int32 key, int32 velocity, int32 deltaFrames, bool atHead) {
    const int32 part = partOf(channel);
    // The part's own pan, set away from the centre, stands in for the MIDI pan; the part volume
    // is the voice's own factor on the MIDI volume.
    const double midiPan = channelPans[part];
    if (sampler && sampler->partPan[part] != 0.5f) channelPans[part] = sampler->partPan[part];
    Voice* voice = Voicer::startVoice(part, key, velocity, deltaFrames, atHead);
    // The swap lasts for this one start only; the MIDI pan has to be back for whatever reads it
    // next.
    channelPans[part] = midiPan;
    return voice;
}

// Repeats the window and transposition steps of noteOn, so that the release reaches the key that
// was started.
void VstSamplerVoices::noteOff(int32 channel, int32 key, int32 deltaFrames, bool all) {
    const int32 part = partOf(channel);
    if (!isKey(key)) return;
    VstSamplerChannel& chan = *channels[part];
    const VsKeyMaps* maps = acquirePartMaps(part);
    const bool switchKey = maps && maps->keySwitchKeys[key];
    chan.releaseMaps();
    if (!switchKey) {
        if (key < chan.keyLow || key > chan.keyHigh || chan.muted) return;
        if (chan.transpose != 0) key = std::clamp(key + chan.transpose, 0, kKeys - 1);
        // The velocity window judges the strike, not the release, and looks it up under the
        // transposed key where noteOn stored it.
        const int32 struck = keyVelocities[part][key];
        if (struck < chan.velocityLow || struck > chan.velocityHigh) return;
    }
    // A release velocity that is no number falls back on the note-on velocity, like none at all.
    const double release = releaseVelocity;
    // Scaled and truncated: a release of 0.5 gives 63.
    const int32 rv = release > 0.0 && !noteOffVelocityFromNoteOn ? std::clamp(int32(release * 127.0), 0, kKeys - 1)
                                                                 : int32(keyVelocities[part][key]);
    if (IVsEditor* e = editor()) e->showKey(part, key, 0, false);
    // With the pedal down the note count stays as it is and no release trigger fires.
    if (sustainDown[part] && sustainEnabled[part]) {
        Voicer::noteOff(part, key, deltaFrames, true);
        return;
    }
    int32& count = noteCount[part][key];
    bool decreased = false;
    // Of two strikes on one key, the first note-off takes the count from 2 to 1 and passes false
    // for all; the second reaches 0 and passes true. With all set, the count is lowered after the
    // release instead.
    if (!all && count != 0) {
        count--;
        decreased = true;
    }
    // A true result means the key's voices already had their note-off there, so they must not get
    // a second one.
    if (!fireReleaseTriggers(part, key, rv, deltaFrames)) Voicer::noteOff(part, key, deltaFrames, all || count <= 0);
    if (!decreased && count > 0) count--;
}

// Returns true only if a held voice was found and released. Without one, passing zones still
// start, but the caller has to send the note-off.
bool VstSamplerVoices::fireReleaseTriggers(int32 part, int32 key, int32 releaseVelocityValue, int32 deltaFrames) {
    part = partOf(part);
    if (!isKey(key)) return false;
    const int32 rv = clampValue(releaseVelocityValue);
    VstSamplerChannel& chan = *channels[part];
    bool found = false;
    bool released = false;
    int32 frames = 0;
    float peak = 1.0f;
    double envelope = 1.0;
    double detune = 0.0;
    const VsKeyMaps* maps = acquirePartMaps(part);
    // The release velocity picks the cell, so these zones may differ from those that the strike
    // started.
    for (const VsKeyMapNode* node = maps ? maps->keyCell(cellIndex(key, rv)) : nullptr; node; node = node->next) {
        currentTrigger = node;
        VstSample* zone = node->zone;
        if (!zone || !evaluateTriggerLogic(zone, part, key, 2, false)) continue;
        // The held voice is measured once, before its note-off, and the values serve every release
        // zone that follows.
        if (!found) {
            if (VstSamplerVoice* held = findHeldVoice(part, key, true)) {
                found = true;
                frames = held->renderedFrames;
                peak = float(held->getAmplitude());
                envelope = held->ampEnvelope->getCurrent();
                detune = held->getDetune();
            }
        }
        if (!released && found) {
            // Must come before the start below, since a note-off for the whole key would also
            // reach the new release voice.
            Voicer::noteOff(part, key, deltaFrames, true);
            released = true;
        }
        if (collectUsedZones) chan.addUsedZone(zone);
        const double savedDetune = noteDetune;
        noteDetune = detune;
        // The base class call passes by this class's noteOn, so the release voice raises no note
        // count and is not tested again as a note-on.
        Voice* voice = Voicer::noteOn(part, key, rv, deltaFrames);
        noteDetune = savedDetune;
        if (voice && voice->getState() == Voice::kPlaying) {
            auto* v = static_cast<VstSamplerVoice*>(voice);
            v->ampEnvelope->trigger(0);
            v->sustainKey = 0;
            const float amount = zone->releaseAmount;
            switch (zone->releaseMode) {
            case 1:
                // Reads the release voice's own envelope at the time the held voice had sounded,
                // so a longer hold follows that curve further.
                v->levelFactor = found ? float(v->ampEnvelope->getValueAt(frames)) * amount : 0.0f;
                break;
            case 2:
                v->levelFactor = found ? float(envelope) * amount : 0.0f;
                break;
            case 3: {
                const float r = float(getValueTableEntry(rv));
                v->levelFactor = r * r * amount;
                break;
            }
            case 4:
                v->levelFactor = found ? float(peak * 3.0 * amount) : 0.0f;
                break;
            case 5: {
                // The level falls with the square of the time held. With a decay of 0.1 at 48 kHz,
                // d is 48000 frames; a note held for 24000 gives 0.5 * 0.5 = 0.25 times the
                // amount, and from 48000 on it gives 0.
                const int32 d = int32(zone->keyOffDecay * 10.0 * sampleRate);
                const float left = d > 0 ? 1.0f - float(frames) / float(d) : 0.0f;
                v->levelFactor = found && frames < d ? left * left * amount : 0.0f;
                break;
            }
            default:
                v->levelFactor = 1.0f;
                break;
            }
        }
        // The key is already up, so the release voice gets its note-off straight away.
        Voicer::noteOff(part, key, deltaFrames, true);
    }
    currentTrigger = nullptr;
    chan.releaseMaps();
    return released;
}

// Event is 1 for a note-on and 2 for a release. Four slots are evaluated to booleans and then
// joined by the zone's three operators in the grouping that triggerLogic selects.
bool VstSamplerVoices::evaluateTriggerLogic(VstSample* zone, int32 part, int32 key, int32 event, bool keySounding) {
    if (!zone || zone->isMuted()) return false;
    part = partOf(part);
    // Values above 4 use row 0 of the table, matching the default branch of the switch below.
    const int32 formula = zone->triggerLogic <= 4 ? zone->triggerLogic : 0;
    const uint8* ops = zone->triggerBooleans;
    bool r[4];
    for (int32 s = 0; s < 4; s++) {
        const int32 kind = zone->triggerConditions[s];
        bool value = false;
        switch (kind) {
        case 0:
            // An unset slot reads true when joined by and, false when joined by or, so the other
            // slots decide. The first slot has no entry in the table and reads false when unset.
            value = s > 0 && ops[kJoiningOperator[formula][s - 1]] != kOpOr;
            break;
        case 1:
        case 2:
            value = kind == event;
            break;
        case 3:
        case 4:
            // Any value other than zero counts as pedal down; kind 3 wants it down, kind 4 up.
            value = (controllerValues[part][64] != 0) == (kind == 3);
            break;
        case 5:
        case 6:
        case 7: {
            const int32 c = kind - 5;
            const int32 source = zone->triggerControllers[c];
            const int32 lo = normalizedToRange(zone->triggerLows[c], 0, 127);
            const int32 hi = normalizedToRange(zone->triggerHighs[c], 0, 127);
            if (source <= 120) {
                const int32 v = int8(controllerValues[part][source]);
                value = lo <= v && v <= hi;
            } else if (source == kSourceKeyboardRange) {
                // Passes if any key in the range has a stored velocity. The bounds are limited to
                // the table, and a low end above the high end gives false.
                for (int32 k = std::max(lo, 0); k <= std::min(hi, kKeys - 1) && !value; k++)
                    value = keyVelocities[part][k] != 0;
            } else if (source == kSourceKeySwitch) {
                // After a reset the value is -1, which lies below a range starting at 0 or higher.
                value = lo <= keySwitchValue[part] && keySwitchValue[part] <= hi;
            } else if (source == kSourceSecondStrike) {
                // Only the low bound counts: 0 passes on a first strike, anything higher when the
                // key was already sounding. Release events pass keySounding as false.
                value = keySounding ? lo > 0 : lo == 0;
            }
            break;
        }
        default:
            break;
        }
        r[s] = value;
    }
    const int32 a = ops[0], b = ops[1], c = ops[2];
    // The grouping changes the result. With operators and, or, and, and slots false, false, true,
    // true, the default gives ((F and F) or T) and T, which is true; formula 3 ends with "and" on
    // the first slot and is false.
    switch (zone->triggerLogic) {
    case 1:
        return combine(c, combine(a, combine(b, r[1], r[2]), r[0]), r[3]);
    case 2:
        return combine(a, combine(c, combine(b, r[1], r[2]), r[3]), r[0]);
    case 3:
        return combine(a, combine(b, combine(c, r[2], r[3]), r[1]), r[0]);
    case 4: {
        const bool x = combine(a, r[1], r[0]);
        const bool y = combine(c, r[2], r[3]);
        return b == kOpOr ? x || y : x && y;
    }
    default:
        return combine(c, combine(b, combine(a, r[0], r[1]), r[2]), r[3]);
    }
}
