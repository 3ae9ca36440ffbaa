/*
 * Turns the host's MIDI events into notes and controller changes, gives each note a voice from a
 * pool, and renders the sounding voices block by block. Events pass from processEvents through a
 * running-status parser to the note, pedal and controller methods, which keep per-channel state
 * and push changes to the voices of that channel. A voice is either on the free list or on the
 * playing list, and while playing it is also on a list for its channel and key. Frame offsets
 * count from the start of a block, so a block's events must be handled before process renders it
 * and counts the offsets down.
 */
#include "sampler/dsp/Voicer.h"

#include "platform/PlatVst2.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/Voice.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

// Hosts count a MIDI record's size with or without its type and size fields; either way it reaches
// at least to its data bytes.
constexpr VstInt32 kMinMidiEventBytes = VstInt32(offsetof(VstMidiEvent, midiData));

// The silent voices a voicer makes for itself, from the engine's counted allocation.
class CountedVoice final : public Voice {
public:
    using Voice::Voice;
    // The two operators belong together: a block taken with countedNew has to go back through
    // countedDelete.
    static void* operator new(size_t bytes) { return countedNew(bytes); }
    static void operator delete(void* block) { countedDelete(block); }
};

// The result bounds loops over local arrays of kMaxChannelPointers entries in renderRange, so a
// larger count must not get through. Negative counts become 0.
int32 clampCount(int32 count) {
    return count < 0 ? 0 : count > Voicer::kMaxChannelPointers ? Voicer::kMaxChannelPointers : count;
}

// Counters of blocks and start times wrap instead of overflowing.
int32 addWrapping(int32 a, int32 b) {
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 comes out
    // as -2147483648.
    return static_cast<int32>(static_cast<uint32>(a) + static_cast<uint32>(b));
}
} // namespace

// voiceCounter starts at voiceCount rather than 0. With voiceCount 16, the voices made here get
// ordinals 16 to 31 and the counter, which allocateVoice halves for its limit, ends at 32. A
// negative count makes no voices.
Voicer::Voicer(void* ownerObject, int32 voiceCount)
    : owner(ownerObject), voiceCounter(voiceCount > 0 ? voiceCount : 0) {
    for (int32 ch = 0; ch < kChannels; ch++) {
        // The call of setVolumeCurve at the end moves this to the nearest curve step at or below
        // it: 0.78125 lies between 99/127 and 100/127, so the channels start at 99/127.
        channelVolumes[ch] = 100.0 / 128.0;
        channelPans[ch] = 0.5;
        pitchBends[ch] = 0.0;
        modulations[ch] = 0.0;
        panRandomness[ch] = 0.0;
        std::memset(keysDown[ch], 0, sizeof(keysDown[ch]));
        std::memset(sostenutoKeys[ch], 0, sizeof(sostenutoKeys[ch]));
        std::memset(keyVelocities[ch], 0, sizeof(keyVelocities[ch]));
        std::memset(controllerValues[ch], 0, sizeof(controllerValues[ch]));
        std::memset(noteStacks[ch], 0, sizeof(noteStacks[ch]));
        std::memset(keyNoteCounts[ch], 0, sizeof(keyNoteCounts[ch]));
        // Each channel starts on the program of its own number, so channel 3 plays program 3 until
        // a program change arrives.
        channelPrograms[ch] = static_cast<int16>(ch);
        noteStackCounts[ch] = 0;
        monoMode[ch] = false;
        // Sustain works from the start, while the sostenuto and soft pedals do nothing until their
        // setters enable them.
        sustainEnabled[ch] = true;
        sustainDown[ch] = false;
        sostenutoEnabled[ch] = false;
        sostenutoDown[ch] = false;
        softPedalEnabled[ch] = false;
        softPedalDown[ch] = false;
        portamentoOn[ch] = true;
        velocityCurveTypes[ch] = 0;
        // Type 0 fills the map with v -> v; shapeVelocity reads the map for each note, so it needs
        // contents before the first event.
        setVelocityCurve(ch, 0, nullptr);
    }
    for (int32 i = 0; i < voiceCount; i++)
        addVoice(new CountedVoice(nullptr, 0));
    // volumeCurve needs valid steps before setVolumeCurve runs, because that method looks up the
    // present channel volumes in the old curve.
    for (int32 v = 0; v < kKeys; v++) {
        valueTable[v] = v / 127.0;
        volumeCurve[v] = v / 127.0;
    }
    // 64/127 would be about 0.504; pinning the entry to 0.5 makes controller value 64 an exact
    // centre for pan. Velocity, modulation and pressure read the same table.
    valueTable[64] = 0.5;
    setVolumeCurve(1);
}

Voicer::~Voicer() {
    // Voices still playing belong to the voicer as much as the free ones.
    for (Voice* list : {playingHead, freeList}) {
        while (list) {
            // The link is read before the delete, since it lives inside the voice.
            Voice* next = list->next;
            delete list;
            list = next;
        }
    }
}

// 0 means no cap, and negative counts become 0. Lowering the cap cuts nothing here: process steals
// at most one voice per block until the count fits, and allocateVoice applies the cap to new
// notes.
void Voicer::setMaxVoices(int32 count) {
    maxVoices = count > 0 ? count : 0;
}

// Cuts the voices off without a release. The loop ends because freeVoice takes the head off the
// playing list each time.
void Voicer::stopAllVoices() {
    while (playingHead)
        freeVoice(playingHead);
}

// Reading the flag clears it, so one caller sees each change once. Volume and pan changes set it
// as well as program changes, and the constructor leaves it set through setVolumeCurve.
bool Voicer::hasProgramChanged() {
    bool result = stateChanged;
    stateChanged = false;
    return result;
}

// The voicer takes ownership, as its destructor deletes the voices on both lists. The voice must
// not be on a list already, because its links are overwritten. Returns the new ordinal, or -1 for
// null.
int32 Voicer::addVoice(Voice* voice) {
    if (!voice) return -1;
    voice->engine = owner;
    voice->setVoicer(this);
    voice->state = Voice::kFree;
    voice->playingListed = false;
    voice->previous = nullptr;
    // New voices go to the front, so the voice added last is the first to be used.
    voice->next = freeList;
    freeList = voice;
    voice->ordinal = voiceCounter++;
    return voice->ordinal;
}

void Voicer::processEvents(VstEvents* events) {
    if (!events) return;
    // The host sizes the pointer array to numEvents; index it as the plain pointer it is.
    VstEvent* const* list = events->events;
    // Events are handled in the order the host lists them; nothing here sorts them by frame.
    for (int32 i = 0; i < events->numEvents; i++) {
        VstEvent* event = list[i];
        // A MIDI record too short for its data bytes is skipped with the other unknown events.
        if (!event || event->type != kVstMidiType || event->byteSize < kMinMidiEventBytes) continue;
        VstMidiEvent* midi = reinterpret_cast<VstMidiEvent*>(event);
        int32 status = static_cast<uint8>(midi->midiData[0]) & 0xF0;
        // The event gives detune in cents and the voice takes semitones: 50 becomes 0.5.
        // startVoice copies the member, so it must be set before the event is handled. Other
        // statuses set 0, so a mono note brought back by a 0x80 note-off starts without detune.
        noteDetune = status == 0x90 ? midi->detune * 0.01 : 0.0;
        handleMidiEvent(midi, status);
    }
}

void Voicer::handleMidiEvent(VstMidiEvent* event, int32 status) {
    if (!event) return;
    // The frame offset travels with the status byte; parseMidiByte keeps it in messageFrameOffset
    // for the notes that the data bytes complete.
    parseMidiByte(static_cast<uint8>(event->midiData[0]), event->deltaFrames);
    parseMidiByte(static_cast<uint8>(event->midiData[1]), 0);
    // Program change and channel pressure carry one data byte. A third byte passed on would count
    // as a new message under running status, for example a second program change to 0.
    if (status != 0xC0 && status != 0xD0) parseMidiByte(static_cast<uint8>(event->midiData[2]), 0);
}

// Takes a MIDI stream one byte at a time. A status byte sets the kind and channel and stays in
// force, so further data bytes make further messages without a new status. Messages with two data
// bytes act when the second arrives.
void Voicer::parseMidiByte(int32 byte, int32 deltaFrames) {
    byte &= 0xFF;
    if (byte > 0x7F) {
        messageFrameOffset = deltaFrames;
        // For 0x93 the running status is 0x90 and the channel 3. With channelsEnabled off,
        // everything lands on channel 0.
        runningStatus = static_cast<int16>(byte & 0xF0);
        currentChannel = static_cast<uint8>(channelsEnabled ? byte & 0x0F : 0);
        // A new status drops a half-received message, so its first byte can't pair with data of
        // the next one.
        firstDataBytePresent = 0;
        return;
    }
    int32 ch = currentChannel;
    switch (runningStatus) {
    case 0x80:
    case 0x90:
    case 0xB0:
    case 0xE0:
        break;
    case 0xC0:
        programChange(ch, byte);
        return;
    case 0xD0:
        channelPressure(ch, byte);
        return;
    default:
        // No usable running status: the byte, and the rest of its message, are dropped.
        runningStatus = 0;
        firstDataBytePresent = 0;
        return;
    }
    if (!firstDataBytePresent) {
        firstDataByte = static_cast<int16>(byte);
        firstDataBytePresent = 1;
        return;
    }
    int32 first = firstDataByte;
    // Cleared before acting, so the next data byte under the same status begins a new pair.
    firstDataBytePresent = 0;
    // Note-ons minus note-offs for the key. It is raised before noteOn and lowered after noteOff,
    // so it includes the note during both calls. Data bytes are at most 127, so the index stays in
    // the table.
    int32& noteCount = keyNoteCounts[ch][first];
    switch (runningStatus) {
    case 0x90:
        if (byte > 0) {
            // Surplus note-offs take the count below zero; the next note-on starts from 0 again,
            // so after -2 it becomes 1 and not -1.
            if (noteCount < 0) noteCount = 0;
            if (noteCount < INT32_MAX) noteCount++;
            noteOn(ch, first, shapeVelocity(ch, byte), messageFrameOffset);
            return;
        }
        // A note-on with velocity 0 is a note-off by MIDI convention. It carries no release
        // velocity, so the value left by an earlier note-off is cleared.
        releaseVelocity = 0.0;
        noteOff(ch, first, messageFrameOffset, false);
        if (noteCount > INT32_MIN) noteCount--;
        return;
    case 0x80:
        // Release velocity goes through the same curve and soft pedal as note-on velocity, then
        // becomes a value from 0 to 1. noteOff reads the member, so it is set first.
        releaseVelocity = valueTable[shapeVelocity(ch, byte)];
        noteOff(ch, first, messageFrameOffset, false);
        if (noteCount > INT32_MIN) noteCount--;
        return;
    case 0xB0:
        // Controllers with a meaning to the voicer update its state first. controlChange then
        // stores the value and passes it to the voices, for these controllers too.
        switch (first) {
        case 1:
            modulationWheel(ch, byte);
            break;
        case 7:
            channelVolume(ch, byte);
            break;
        case 10:
            channelPan(ch, byte);
            break;
        case 64:
            sustainPedal(ch, byte, deltaFrames);
            break;
        case 65:
            portamentoSwitch(ch, byte);
            break;
        case 66:
            sostenutoPedal(ch, byte, deltaFrames);
            break;
        case 67:
            softPedal(ch, byte);
            break;
        case 123:
            allNotesOff();
            break;
        default:
            break;
        }
        controlChange(ch, first, byte, deltaFrames);
        return;
    default: // 0xE0
        pitchBend(ch, first, byte);
        return;
    }
}

// Applies the channel's velocity map, then the soft pedal, and clamps so the result can index
// valueTable. A result of 0 still starts a note, because parseMidiByte tells note-on from note-off
// by the raw byte.
int32 Voicer::shapeVelocity(int32 channel, int32 velocity) const {
    int32 v = velocityMaps[channel][clampValue(velocity)];
    if (softPedalEnabled[channel] && softPedalDown[channel]) v = static_cast<int32>(v * softPedalFactor);
    return clampValue(v);
}

Voice* Voicer::noteOn(int32 channel, int32 key, int32 velocity, int32 deltaFrames) {
    if (!isChannel(channel) || !isKey(key)) return nullptr;
    velocity = clampValue(velocity);
    // Mono channels remember held notes so that noteOff can bring one back. With the stack full
    // the note still sounds but isn't remembered.
    if (monoMode[channel] && noteStackCounts[channel] < kNoteStackLimit) {
        noteStacks[channel][noteStackCounts[channel]++] = {static_cast<uint8>(key), static_cast<uint8>(velocity)};
    }
    // Starting at the head keeps the playing list in order from newest to oldest, which the
    // stealing and note-off walks from the tail rely on.
    lastStartedVoice = startVoice(channel, key, velocity, deltaFrames, true);
    return lastStartedVoice;
}

// Gets a voice, fills it from the channel's present state and starts it. Returns null for a bad
// channel or key, or when there is no voice to use. If the voice finishes within its own noteOn,
// the returned pointer is to a voice already freed.
Voice* Voicer::startVoice(int32 channel, int32 key, int32 velocity, int32 deltaFrames, bool atHead) {
    if (!isChannel(channel) || !isKey(key)) return nullptr;
    velocity = clampValue(velocity);
    // Key state is recorded before a voice is sought, so the key counts as down even if none is
    // found.
    keyVelocities[channel][key] = static_cast<uint8>(velocity);
    setBit(keysDown[channel], key, true);
    Voice* voice = allocateVoice(channel, key, atHead);
    if (!voice) return nullptr;
    // An absolute frame: at frameCounter 1024 with an offset of 100 the note starts at 1124.
    voice->startTime = addWrapping(frameCounter, deltaFrames);
    // The voice may come straight from another note, so these flags are set anew before its noteOn
    // runs.
    voice->released = false;
    voice->noteOffReceived = false;
    voice->stolen = false;
    voice->sustained = false;
    // A key caught by the sostenuto pedal stays caught: struck again while the pedal is down, its
    // new voice is held too.
    voice->heldBySostenuto = sostenutoEnabled[channel] && testBit(sostenutoKeys[channel], key);
    voice->key = static_cast<uint8>(key);
    voice->detune = noteDetune;
    voice->velocityValue = valueTable[velocity];
    voice->velocity = velocity;
    voice->program = static_cast<uint8>(channelPrograms[channel]);
    voice->gain = channelVolumes[channel];
    voice->pan = channelPans[channel];
    voice->panRandomness = panRandomness[channel];
    voice->pitchBend = pitchBends[channel];
    voice->modulation = modulations[channel];
    voice->startOffset = deltaFrames;
    voice->releaseOffset = 0;
    // The voice is already on the playing list, but until its noteOn returns it isn't marked as
    // playing, so walks and chooseVictim pass it over.
    voice->state = Voice::kFree;
    walkChanges++;
    voice->noteOn(key, voice->velocityValue);
    if (voice->state == Voice::kFinished)
        freeVoice(voice);
    else
        voice->state = Voice::kPlaying;
    return voice;
}

// Asks the voice to release. If it returns false the voice has no release to play and goes to the
// free list at once, so callers must save any link they need beforehand.
bool Voicer::applyNoteOff(Voice* voice) {
    if (!voice->noteOff()) {
        freeVoice(voice);
        return false;
    }
    voice->released = true;
    return true;
}

// Releases the oldest voice of the key that still awaits a note-off, or each such voice when all
// is true. It then updates the mono stack and marks the key up. Under the sustain pedal a voice is
// only marked, and sustainPedal calls back later.
void Voicer::noteOff(int32 channel, int32 key, int32 deltaFrames, bool all) {
    if (!isChannel(channel) || !isKey(key)) return;
    bool sustaining = sustainEnabled[channel] && sustainDown[channel];
    // Oldest first, as on the playing list.
    for (Voice* voice = keyTails[channel][key]; voice;) {
        // Saved first, because applyNoteOff can free the voice and unlinking clears its key links.
        Voice* previous = voice->keyPrevious;
        if (voice->state == Voice::kPlaying && !voice->released && !voice->noteOffReceived) {
            if (sustaining) {
                // A voice the pedal holds already has had its note-off; the next one of the key is due.
                if (!voice->sustained) {
                    voice->sustained = true;
                    if (!all) break;
                }
            } else if (!(sostenutoEnabled[channel] && voice->heldBySostenuto)) {
                voice->heldBySostenuto = false;
                voice->releaseVelocity = releaseVelocity;
                // Marks the note-off as used up, so another one for the key goes to the next voice
                // even while this one waits for its frame.
                voice->noteOffReceived = true;
                voice->releaseOffset = deltaFrames > 0 ? deltaFrames : 0;
                walkChanges++;
                // With a positive offset the release waits: process splits the block at that frame
                // and calls applyNoteOff there.
                if (deltaFrames <= 0) applyNoteOff(voice);
                if (!all) break;
            }
        }
        voice = previous;
    }

    int32 count = noteStackCounts[channel];
    NoteStackEntry* stack = noteStacks[channel];
    // Searched from the top, so of two entries for one key the newer goes. The count is 0 on
    // channels that aren't mono, and the loop does nothing.
    for (int32 i = count - 1; i >= 0; i--) {
        if (stack[i].key != key) continue;
        if (i == count - 1 && count >= 2) {
            // The note below the top sounds again, from the frame the top note ends.
            NoteStackEntry below = stack[count - 2];
            // Two entries come off because noteOn pushes the lower one again: with C, E, G held,
            // releasing G leaves C, and noteOn makes it C, E.
            noteStackCounts[channel] = static_cast<uint8>(count - 2);
            noteOn(channel, below.key, below.velocity, deltaFrames > 0 ? deltaFrames : 0);
        } else {
            // A note under the top, or the last one left, makes no sound change in the stack; the
            // entries above it move down one place.
            for (int32 j = i; j < count - 1; j++)
                stack[j] = stack[j + 1];
            noteStackCounts[channel] = static_cast<uint8>(count - 1);
        }
        break;
    }
    keyVelocities[channel][key] = 0;
    setBit(keysDown[channel], key, false);
}

// Acts on all channels. It calls applyNoteOff directly, so sostenuto doesn't hold voices back, and
// voices that can release still ring out. The emptied stacks keep later note-offs from bringing
// old notes back.
void Voicer::allNotesOff() {
    for (int32 ch = 0; ch < kChannels; ch++) {
        std::memset(keyVelocities[ch], 0, sizeof(keyVelocities[ch]));
        std::memset(keysDown[ch], 0, sizeof(keysDown[ch]));
        std::memset(sostenutoKeys[ch], 0, sizeof(sostenutoKeys[ch]));
        std::memset(keyNoteCounts[ch], 0, sizeof(keyNoteCounts[ch]));
        noteStackCounts[ch] = 0;
        sustainDown[ch] = false;
    }
    for (Voice* voice = playingHead; voice;) {
        Voice* next = voice->next;
        if (voice->state == Voice::kPlaying) {
            voice->sustained = false;
            voice->releaseVelocity = 0.0;
            applyNoteOff(voice);
        }
        voice = next;
    }
}

// With immediately set the voices are cut, otherwise they get their release, even if sostenuto
// holds them. Key states, note counts and the mono stack stay as they are, unlike in allNotesOff.
void Voicer::channelNotesOff(int32 channel, bool immediately) {
    if (!isChannel(channel)) return;
    sustainDown[channel] = false;
    for (Voice* voice = playingHead; voice;) {
        Voice* next = voice->next;
        if (voice->state == Voice::kPlaying && voice->channel == channel) {
            if (immediately)
                freeVoice(voice);
            else
                applyNoteOff(voice);
        }
        voice = next;
    }
}

void Voicer::pitchBend(int32 channel, int32 lsb, int32 msb) {
    if (!isChannel(channel)) return;
    // Joins two 7-bit halves into 0 to 16383 and centres them: msb 64, lsb 0 gives 8192 and a bend
    // of 0.0; the ends are -1.0 and just under 1.0.
    double value = (clampValue(msb) * 128 + clampValue(lsb)) / 8192.0 - 1.0;
    pitchBends[channel] = value;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state != Voice::kPlaying || voice->channel != channel) continue;
        voice->pitchBend = value;
        voice->setPitchBend(value);
    }
}

void Voicer::modulationWheel(int32 channel, int32 value) {
    if (!isChannel(channel)) return;
    double amount = valueTable[clampValue(value)];
    // Kept for the channel so that startVoice can give it to later notes; the loop below brings
    // sounding ones up to date.
    modulations[channel] = amount;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state != Voice::kPlaying || voice->channel != channel) continue;
        voice->modulation = amount;
        voice->setModulation(amount);
    }
}

void Voicer::channelVolume(int32 channel, int32 value) {
    if (!isChannel(channel)) return;
    // The fader position goes through the chosen curve, so the stored volume is a gain and not the
    // controller value. setVolumeCurve has to search the curve to get the position back.
    double volume = volumeCurve[clampValue(value)];
    channelVolumes[channel] = volume;
    lastVolume = volume;
    stateChanged = true;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state == Voice::kPlaying && voice->channel == channel) voice->setVolume(volume);
    }
}

void Voicer::channelPan(int32 channel, int32 value) {
    if (!isChannel(channel)) return;
    double position = valueTable[clampValue(value)];
    channelPans[channel] = position;
    lastPan = position;
    stateChanged = true;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state == Voice::kPlaying && voice->channel == channel) voice->setPan(position);
    }
}

// Sounding voices keep their program; startVoice reads the new one for the next note. Each changed
// channel sets its bit in programChangeChannels, so channel 3 adds 8.
void Voicer::programChange(int32 channel, int32 program) {
    if (!isChannel(channel)) return;
    channelPrograms[channel] = static_cast<int16>(program);
    lastProgram = program;
    programChangeChannels |= 1u << channel;
    stateChanged = true;
}

void Voicer::sustainPedal(int32 channel, int32 value, int32 deltaFrames) {
    if (!isChannel(channel)) return;
    bool down = value > 63;
    // Stored before the note-offs below, since noteOff reads it and would mark the voices as
    // sustained again. Values from 64 up count as down.
    sustainDown[channel] = down;
    if (!sustainEnabled[channel] || down) return;
    // The note-offs may free voices or start the note below in a mono stack; the walk starts again
    // from the oldest voice whenever the list changed under it.
    for (Voice* voice = playingTail; voice;) {
        Voice* previous = voice->previous;
        if (voice->state == Voice::kPlaying && voice->channel == channel && voice->sustained) {
            // Cleared before a possible restart of the walk, so each restart has one sustained
            // voice fewer and the loop ends.
            voice->sustained = false;
            // A voice released meanwhile (by a new note of its key) has nothing left to let go.
            if (!voice->released && !voice->noteOffReceived) {
                uint32 before = listChanges;
                noteOff(channel, voice->key, deltaFrames, false);
                if (listChanges != before) previous = playingTail;
            }
        }
        voice = previous;
    }
}

// Holds what is down at the moment the pedal is pressed, unlike sustain, which also holds later
// keys. Pressing copies the key bits and marks the channel's playing voices; lifting gives each
// held voice its note-off.
void Voicer::sostenutoPedal(int32 channel, int32 value, int32 deltaFrames) {
    if (!isChannel(channel)) return;
    bool down = value > 63;
    sostenutoDown[channel] = down;
    if (!sostenutoEnabled[channel]) return;
    if (down) {
        std::memcpy(sostenutoKeys[channel], keysDown[channel], sizeof(sostenutoKeys[channel]));
        for (Voice* voice = playingHead; voice; voice = voice->next) {
            if (voice->state == Voice::kPlaying && voice->channel == channel) voice->heldBySostenuto = true;
        }
        return;
    }
    // Cleared before the walk, so a mono note restarted by one of the note-offs isn't taken as
    // held.
    std::memset(sostenutoKeys[channel], 0, sizeof(sostenutoKeys[channel]));
    for (Voice* voice = playingTail; voice;) {
        Voice* previous = voice->previous;
        if (voice->state == Voice::kPlaying && voice->channel == channel && voice->heldBySostenuto) {
            // noteOff passes over voices with this flag, so it has to go first. If the sustain
            // pedal is down, noteOff then marks a voice of the key as sustained and it sounds on.
            voice->heldBySostenuto = false;
            // Only a voice the pedal still holds gets its key's note-off; for one already in its
            // release the note-off would take another voice of the key.
            if (!voice->released && !voice->noteOffReceived) {
                uint32 before = listChanges;
                noteOff(channel, voice->key, deltaFrames, false);
                if (listChanges != before) previous = playingTail;
            }
        }
        voice = previous;
    }
}

// Changes no sounding voice; shapeVelocity applies it to the velocities that follow.
void Voicer::softPedal(int32 channel, int32 value) {
    if (isChannel(channel)) softPedalDown[channel] = value > 63;
}

void Voicer::portamentoSwitch(int32 channel, int32 value) {
    if (isChannel(channel)) portamentoOn[channel] = value > 63;
}

// Stores the value and passes it to the channel's voices. It doesn't run the special handling of
// controllers such as 7 or 64; parseMidiByte does that before calling here.
void Voicer::controlChange(int32 channel, int32 controller, int32 value, int32 deltaFrames) {
    if (!isChannel(channel) || !isKey(controller)) return;
    value = clampValue(value);
    controllerValues[channel][controller] = static_cast<uint8>(value);
    // Reset All Controllers: bend and modulation return to rest and sustain is lifted, while
    // volume and pan stay. The voices see the resulting changes but not controller 121 itself.
    if (controller == 121) {
        pitchBends[channel] = 0.0;
        modulations[channel] = 0.0;
        for (Voice* voice = playingHead; voice; voice = voice->next) {
            if (voice->state != Voice::kPlaying || voice->channel != channel) continue;
            voice->pitchBend = 0.0;
            voice->modulation = 0.0;
            voice->setPitchBend(0.0);
            voice->setModulation(0.0);
        }
        sustainPedal(channel, 0, 0);
        return;
    }
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state == Voice::kPlaying && voice->channel == channel) voice->controlChange(controller, value);
    }
}

// Pressure goes to the voices now playing and isn't stored for the channel, so later notes don't
// start with it.
void Voicer::channelPressure(int32 channel, int32 value) {
    if (!isChannel(channel)) return;
    double pressure = valueTable[clampValue(value)];
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state == Voice::kPlaying && voice->channel == channel) voice->setPressure(pressure);
    }
}

// Picks the voice to give up for a new note: mode 0 takes the oldest, mode 1 the quietest, and
// other modes weigh low keys against high ones. Voices already stolen are out, so the result is
// null when nothing else plays.
Voice* Voicer::chooseVictim() {
    auto isCandidate = [](const Voice* voice) { return voice->state == Voice::kPlaying && !voice->stolen; };
    Voice* oldest = nullptr;
    for (Voice* voice = playingTail; voice && !oldest; voice = voice->previous) {
        if (isCandidate(voice)) oldest = voice;
    }
    if (stealMode == 0) return oldest;
    Voice* victim = nullptr;
    if (stealMode == 1) {
        // The search starts from the oldest voice's level, so another voice must be strictly
        // quieter to win. With 0.5 at the tail and 0.7 and 0.3 elsewhere, 0.3 goes; with none
        // quieter, the oldest does.
        double bound = playingTail ? playingTail->amplitude : 100000.0;
        for (Voice* voice = playingHead; voice; voice = voice->next) {
            if (isCandidate(voice) && voice->amplitude < bound) {
                victim = voice;
                bound = voice->amplitude;
            }
        }
    } else {
        Voice* quietestLow = nullptr;
        Voice* quietestHigh = nullptr;
        int32 lowCount = 0;
        for (Voice* voice = playingHead; voice; voice = voice->next) {
            if (!isCandidate(voice)) continue;
            // A reference to the pointer of the voice's own group, so one comparison serves both
            // groups.
            Voice*& quietest = voice->key < splitKey ? quietestLow : quietestHigh;
            if (voice->key < splitKey) lowCount++;
            if (!quietest || voice->amplitude < quietest->amplitude) quietest = voice;
        }
        // A high voice goes if it is quieter, or if the low group is no larger than
        // minimumLowVoices. With low 0.2, high 0.4 and a minimum of 2, two low voices are spared
        // and the high one goes; with three, the low one goes.
        if (quietestLow && quietestHigh && quietestLow->amplitude > quietestHigh->amplitude)
            victim = quietestHigh;
        else if (lowCount > minimumLowVoices)
            victim = quietestLow;
        else if (quietestHigh)
            victim = quietestHigh;
        else
            victim = quietestLow;
    }
    return victim ? victim : oldest;
}

// Sweeps finished voices, steals one if the limit is reached, then takes a free voice or the
// oldest playing one. The voice returned is already on both playing lists. Null means a bad
// channel or key, or no voices at all.
Voice* Voicer::allocateVoice(int32 channel, int32 key, bool atHead) {
    if (!isChannel(channel) || !isKey(key)) return nullptr;
    // The walk frees finished voices and releases the key's; with neither there is nothing to do.
    if (finishedUnswept || (!allowRepeatedKey && keyHeads[channel][key])) {
        // Cleared first: a voice that finishes during the walk is swept by the next one.
        finishedUnswept = false;
        for (Voice* voice = playingHead; voice;) {
            Voice* next = voice->next;
            if (voice->state == Voice::kFinished)
                freeVoice(voice);
            else if (!allowRepeatedKey && voice->state == Voice::kPlaying && voice->channel == channel &&
                     voice->key == key && !voice->released)
                applyNoteOff(voice);
            voice = next;
        }
    }

    // Half of all voices sound at once; the other half is the reserve for stolen voices that fade.
    int32 limit = voiceCounter / 2;
    // The cap can lower the limit but not raise it: with 64 voices counted, a cap of 20 gives 20
    // and a cap of 40 leaves 32.
    if (maxVoices > 0 && maxVoices < limit) limit = maxVoices;
    if (playingCount >= limit) {
        if (Voice* victim = chooseVictim()) {
            // A voice that won't fade, or is already finished, goes to the front of the free list
            // and is picked up just below. One that fades stays on the playing list and in
            // playingCount, so the count can pass the limit for a while.
            if (!victim->steal() || victim->state == Voice::kFinished)
                freeVoice(victim);
            else
                victim->stolen = true;
        }
    }

    Voice* voice = freeList;
    if (voice) {
        freeList = voice->next;
        playingCount++;
        // A note that starts touches most of its voice's memory, cold after a rest; fetching the
        // next free voice now overlaps its misses with this note's start.
        prefetchForWrite(freeList, voiceSpan);
    } else {
        // Every voice is busy: the oldest is taken over as it is.
        voice = playingTail;
        if (!voice) return nullptr;
        // Must come before the channel and key are overwritten, as unlinkPlaying uses the old ones
        // to find the key list. playingCount stays the same: one note leaves and one joins.
        unlinkPlaying(voice);
    }
    // The channel and key are the voice's before it is linked: they choose its key list.
    voice->channel = static_cast<uint8>(channel);
    voice->key = static_cast<uint8>(key);
    linkPlaying(voice, atHead);
    return voice;
}

// Does nothing for null or a voice not on the playing list, so a second call can't put a voice on
// the free list twice. The voice is unlinked first because the free list reuses its next pointer.
void Voicer::freeVoice(Voice* voice) {
    if (!voice || !voice->playingListed) return;
    unlinkPlaying(voice);
    playingCount--;
    voice->reset();
    voice->state = Voice::kFree;
    voice->stolen = false;
    voice->previous = nullptr;
    voice->next = freeList;
    freeList = voice;
}

// The links to use are template arguments, so one body serves both the playing list and the key
// lists. The voice must be on the list given: null neighbours are read as being its head or tail.
template <Voice* Voice::*Next, Voice* Voice::*Previous>
void Voicer::unlinkFrom(Voice*& head, Voice*& tail, Voice* voice) {
    if (voice->*Previous)
        (voice->*Previous)->*Next = voice->*Next;
    else
        head = voice->*Next;
    if (voice->*Next)
        (voice->*Next)->*Previous = voice->*Previous;
    else
        tail = voice->*Previous;
    voice->*Next = voice->*Previous = nullptr;
}

// Expects a voice that is on no list through these links, since both are overwritten. On an empty
// list the voice becomes head and tail at once.
template <Voice* Voice::*Next, Voice* Voice::*Previous>
void Voicer::linkInto(Voice*& head, Voice*& tail, Voice* voice, bool atHead) {
    if (atHead) {
        voice->*Previous = nullptr;
        voice->*Next = head;
        if (head)
            head->*Previous = voice;
        else
            tail = voice;
        head = voice;
    } else {
        voice->*Next = nullptr;
        voice->*Previous = tail;
        if (tail)
            tail->*Next = voice;
        else
            head = voice;
        tail = voice;
    }
}

void Voicer::unlinkPlaying(Voice* voice) {
    unlinkFrom<&Voice::next, &Voice::previous>(playingHead, playingTail, voice);
    // The masks keep the indexes inside the tables and work because both sizes are powers of two.
    // Channel and key must not change while a voice is linked, or it would be taken off the wrong
    // list.
    const int32 c = voice->channel & (kChannels - 1), k = voice->key & (kKeys - 1);
    unlinkFrom<&Voice::keyNext, &Voice::keyPrevious>(keyHeads[c][k], keyTails[c][k], voice);
    voice->playingListed = false;
    // listChanges counts links and unlinks, which tells the pedal walks that a saved pointer may
    // be stale. walkChanges also rises for note starts, note-offs and steals, which affect how
    // process walks the voices.
    listChanges++;
    walkChanges++;
}

void Voicer::linkPlaying(Voice* voice, bool atHead) {
    linkInto<&Voice::next, &Voice::previous>(playingHead, playingTail, voice, atHead);
    // The key's list gains the voice at the same end as the playing list, so both keep one order.
    const int32 c = voice->channel & (kChannels - 1), k = voice->key & (kKeys - 1);
    linkInto<&Voice::keyNext, &Voice::keyPrevious>(keyHeads[c][k], keyTails[c][k], voice, atHead);
    voice->playingListed = true;
    listChanges++;
    walkChanges++;
}

// Notes join at the head, so the next link leads towards older voices of the same channel and key;
// the result is null at the end.
Voice* Voicer::olderOfKey(const Voice* voice) {
    return voice->keyNext;
}

Voice* Voicer::newerOfKey(const Voice* voice) {
    return voice->keyPrevious;
}

void Voicer::setMonoMode(int32 channel, bool mono) {
    if (!isChannel(channel)) return;
    // A real change of mode drops the remembered notes; setting the same mode again keeps them.
    if (monoMode[channel] != mono) noteStackCounts[channel] = 0;
    monoMode[channel] = mono;
}

// Counts from the head on each call until it reaches iterationPosition, then moves that on by one.
// At the end it returns null and leaves the position where it is. Voices that start or end between
// calls shift the count.
Voice* Voicer::nextPlayingVoice() {
    int32 index = 0;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state != Voice::kPlaying) continue;
        if (index++ == iterationPosition) {
            iterationPosition++;
            return voice;
        }
    }
    return nullptr;
}

int32 Voicer::getProgram(int32 channel) const {
    return isChannel(channel) ? channelPrograms[channel] : 0;
}

// Renders frames from up to but not including to; an empty range does nothing. For 100 to 256 the
// voice gets pointers moved by 100, a length of 156 and the offset 100. Null arrays and null
// channels are passed on as null.
void Voicer::renderRange(Voice* voice, float** inputs, float** outputs, int32 from, int32 to) {
    if (to <= from) return;
    if (from == 0) {
        voice->process(inputs, outputs, to, 0);
        return;
    }
    float* movedInputs[kMaxChannelPointers];
    float* movedOutputs[kMaxChannelPointers];
    int32 inputChannels = inputs ? clampCount(getInputCount()) : 0;
    int32 outputChannels = outputs ? clampCount(getOutputCount()) : 0;
    for (int32 c = 0; c < inputChannels; c++)
        movedInputs[c] = inputs[c] ? inputs[c] + from : nullptr;
    for (int32 c = 0; c < outputChannels; c++)
        movedOutputs[c] = outputs[c] ? outputs[c] + from : nullptr;
    voice->process(inputs ? movedInputs : nullptr, outputs ? movedOutputs : nullptr, to - from, from);
}

void Voicer::process(float** inputs, float** outputs, int32 frames) {
    if (frames <= 0) return;
    // Advanced before rendering, so events handled after this call count from the first frame of
    // the next block.
    frameCounter = addWrapping(frameCounter, frames);

    // Brings the count down to a lowered cap by one voice per block, and waits while the oldest is
    // still fading from an earlier steal.
    if (maxVoices > 0 && playingCount > maxVoices && playingTail && !playingTail->stolen) {
        walkChanges++;
        Voice* oldest = playingTail;
        if (oldest->steal())
            oldest->stolen = true;
        else
            freeVoice(oldest);
    }

    Voice* first = renderKeptWalk(inputs, outputs, frames);
    const bool fromHead = first == playingHead;
    // Compared at the end: a different value means voices started, ended or moved during the walk,
    // so walkEnded can't be told that it was a plain one.
    const uint32 changes = walkChanges;
    bool whole = true;
    for (Voice* voice = first; voice;) {
        Voice* next = voice->next;
        if (voice->rendersWholeBlock()) {
            voice = renderWholeRun(voice, inputs, outputs, frames);
            continue;
        }
        if (voice->state == Voice::kPlaying && voice->startOffset == 0 && voice->releaseOffset == 0) {
            // A standing note-off is asked again at every block; false ends the voice. It changes
            // the voice alone, so a voice that sounds on renders beside the held ones: rendered
            // alone, every voice in its release cost a group of its own.
            if (applyNoteOff(voice)) renderWholeBlock(voice, inputs, outputs, frames);
            voice = next;
            continue;
        }
        whole = false;
        if (voice->state == Voice::kFinished) {
            freeVoice(voice);
        } else if (voice->state == Voice::kPlaying) {
            int32 start = voice->startOffset;
            int32 release = voice->releaseOffset;
            // The note starts in a later block: an offset of 700 with 512 frames becomes 188.
            if (start >= frames) {
                voice->startOffset = start - frames;
                // A note-off due before the note starts takes effect when it starts.
                if (release != 0) {
                    // A release at 600 in that case has 88 left, less than the start at 188, so it
                    // moves to 188.
                    int32 left = release - frames;
                    voice->releaseOffset = left > voice->startOffset ? left : voice->startOffset;
                }
            } else {
                renderHeldVoices(inputs, outputs, frames);
                if (start < 0) start = 0;
                voice->startOffset = 0;
                if (release == 0) {
                    renderRange(voice, inputs, outputs, start, frames);
                } else if (release >= frames) {
                    voice->releaseOffset = release - frames;
                    renderRange(voice, inputs, outputs, start, frames);
                } else {
                    // A release before the start moves up to it, leaving the first range empty.
                    // With start 100, release 300 and 512 frames, 100 to 300 plays held and 300 to
                    // 512 in release.
                    if (release < start) release = start;
                    renderRange(voice, inputs, outputs, start, release);
                    voice->releaseOffset = 0;
                    // False means the voice was freed, so the rest of the block isn't rendered
                    // from it.
                    if (applyNoteOff(voice)) renderRange(voice, inputs, outputs, release, frames);
                }
            }
        }
        voice = next;
    }
    renderHeldVoices(inputs, outputs, frames);
    // Reported only when the walk began at the head. It counts as whole if no voice had to be
    // split, delayed or freed as finished and walkChanges stood still.
    if (fromHead) walkEnded(whole && walkChanges == changes);
}

void Voicer::renderWholeBlock(Voice* voice, float** inputs, float** outputs, int32 frames) {
    voice->process(inputs, outputs, frames, 0);
}

Voice* Voicer::renderWholeRun(Voice* voice, float** inputs, float** outputs, int32 frames) {
    // Read before rendering, so the walk keeps its place even if the voice's links change.
    Voice* next = voice->next;
    renderWholeBlock(voice, inputs, outputs, frames);
    return next;
}

// Clears the outputs and then renders as process does, which itself clears nothing. Null channels
// are skipped.
void Voicer::processReplacing(float** inputs, float** outputs, int32 frames) {
    if (outputs && frames > 0) {
        int32 outputChannels = clampCount(getOutputCount());
        for (int32 c = 0; c < outputChannels; c++) {
            if (outputs[c]) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        }
    }
    process(inputs, outputs, frames);
}

void Voicer::setChannelCounts(int32 inputs, int32 outputs) {
    inputCount = clampCount(inputs);
    outputCount = clampCount(outputs);
}

void Voicer::setVolumeCurve(int32 type) {
    // Each channel's fader position under the old curve.
    int32 positions[kChannels];
    for (int32 ch = 0; ch < kChannels; ch++) {
        int32 position = kKeys - 1;
        for (int32 v = 0; v < kKeys; v++) {
            if (volumeCurve[v] > channelVolumes[ch]) {
                position = v - 1;
                break;
            }
        }
        positions[ch] = position < 0 ? 0 : position;
    }
    for (int32 v = 0; v < kKeys; v++) {
        double x = v / 127.0;
        volumeCurve[v] = type == 2 ? x * x : type == 3 ? x * x * x : x;
    }
    volumeCurveType = static_cast<int16>(type);
    // Goes through channelVolume so that sounding voices change too; this also sets lastVolume and
    // stateChanged.
    for (int32 ch = 0; ch < kChannels; ch++)
        channelVolume(ch, positions[ch]);
}

// Fills the channel's table from velocity to velocity. Type 1 lifts soft notes (32 becomes 64),
// type 2 lowers them (64 becomes 32) and type 3 makes each one 127. The added 0.5 rounds to the
// nearest step.
void Voicer::setVelocityCurve(int32 channel, int32 type, const uint8* table) {
    if (!isChannel(channel)) return;
    uint8* map = velocityMaps[channel];
    switch (type) {
    case 0:
        for (int32 v = 0; v < kKeys; v++)
            map[v] = static_cast<uint8>(v);
        break;
    case 1:
        for (int32 v = 0; v < kKeys; v++)
            map[v] = static_cast<uint8>(std::sqrt(v / 127.0) * 127.0 + 0.5);
        break;
    case 2:
        for (int32 v = 0; v < kKeys; v++)
            map[v] = static_cast<uint8>(v * v / 127.0 + 0.5);
        break;
    case 3:
        std::memset(map, 127, kKeys);
        break;
    // A caller's own table must hold kKeys bytes and is copied. Null, like an unknown type, leaves
    // the map as it was, though the type is still recorded.
    case -1:
        if (table) std::memcpy(map, table, kKeys);
        break;
    default:
        break;
    }
    velocityCurveTypes[channel] = type;
}

// Stored for notes to come and handed to the channel's playing voices at once.
void Voicer::setPanRandomness(int32 channel, double depth) {
    if (!isChannel(channel)) return;
    panRandomness[channel] = depth;
    for (Voice* voice = playingHead; voice; voice = voice->next) {
        if (voice->state != Voice::kPlaying || voice->channel != channel) continue;
        voice->panRandomness = depth;
        voice->setPanRandomness(depth);
    }
}

// This switch and the two after it decide whether a pedal has an effect; the pedal's position is
// recorded either way.
void Voicer::setSustainEnabled(int32 channel, bool enabled) {
    if (isChannel(channel)) sustainEnabled[channel] = enabled;
}

void Voicer::setSostenutoEnabled(int32 channel, bool enabled) {
    if (isChannel(channel)) sostenutoEnabled[channel] = enabled;
}

void Voicer::setSoftPedalEnabled(int32 channel, bool enabled) {
    if (isChannel(channel)) softPedalEnabled[channel] = enabled;
}

// Counted by walking the list, so the cost grows with the number of free voices.
int32 Voicer::getFreeCount() const {
    int32 count = 0;
    for (Voice* voice = freeList; voice; voice = voice->next)
        count++;
    return count;
}

double Voicer::getChannelVolume(int32 channel) const {
    return isChannel(channel) ? channelVolumes[channel] : 0.0;
}

double Voicer::getChannelPan(int32 channel) const {
    // A bad channel reads as centre, where the other getters give 0.
    return isChannel(channel) ? channelPans[channel] : 0.5;
}

double Voicer::getChannelPitchBend(int32 channel) const {
    return isChannel(channel) ? pitchBends[channel] : 0.0;
}

double Voicer::getChannelModulation(int32 channel) const {
    return isChannel(channel) ? modulations[channel] : 0.0;
}

int32 Voicer::getControllerValue(int32 channel, int32 controller) const {
    return isChannel(channel) && isKey(controller) ? controllerValues[channel][controller] : 0;
}

// One bit per key in 32-bit words: key 60 is bit 28 of word 1. The index isn't checked here, so
// callers test the key first.
bool Voicer::testBit(const uint32 (&bits)[kKeys / 32], int32 bit) {
    return (bits[bit >> 5] >> (bit & 31)) & 1u;
}

void Voicer::setBit(uint32 (&bits)[kKeys / 32], int32 bit, bool on) {
    if (on)
        bits[bit >> 5] |= 1u << (bit & 31);
    else
        bits[bit >> 5] &= ~(1u << (bit & 31));
}

// Tells whether the key is held, not whether it sounds: a sustained or releasing voice can outlast
// it.
bool Voicer::isKeyDown(int32 channel, int32 key) const {
    return isChannel(channel) && isKey(key) && testBit(keysDown[channel], key);
}

bool Voicer::isSostenutoKey(int32 channel, int32 key) const {
    return isChannel(channel) && isKey(key) && testBit(sostenutoKeys[channel], key);
}

int32 Voicer::getKeyVelocity(int32 channel, int32 key) const {
    return isChannel(channel) && isKey(key) ? keyVelocities[channel][key] : 0;
}

// Can be negative after more note-offs than note-ons.
int32 Voicer::getKeyNoteCount(int32 channel, int32 key) const {
    return isChannel(channel) && isKey(key) ? keyNoteCounts[channel][key] : 0;
}

int32 Voicer::getNoteStackCount(int32 channel) const {
    return isChannel(channel) ? noteStackCounts[channel] : 0;
}

// Index 0 is the oldest remembered note and the last index the newest. An index out of range gives
// key 0 with velocity 0.
Voicer::NoteStackEntry Voicer::getNoteStackEntry(int32 channel, int32 index) const {
    if (!isChannel(channel) || index < 0 || index >= noteStackCounts[channel]) return {0, 0};
    return noteStacks[channel][index];
}

bool Voicer::isMonoMode(int32 channel) const {
    return isChannel(channel) && monoMode[channel];
}

bool Voicer::isSustainDown(int32 channel) const {
    return isChannel(channel) && sustainDown[channel];
}

bool Voicer::isSostenutoDown(int32 channel) const {
    return isChannel(channel) && sostenutoDown[channel];
}

bool Voicer::isSoftPedalDown(int32 channel) const {
    return isChannel(channel) && softPedalDown[channel];
}

bool Voicer::isPortamentoOn(int32 channel) const {
    return isChannel(channel) && portamentoOn[channel];
}

int32 Voicer::getVelocityCurveType(int32 channel) const {
    return isChannel(channel) ? velocityCurveTypes[channel] : 0;
}

// The curve alone, without the soft pedal and final clamp that shapeVelocity adds.
int32 Voicer::mapVelocity(int32 channel, int32 velocity) const {
    return isChannel(channel) ? velocityMaps[channel][clampValue(velocity)] : 0;
}

double Voicer::getVolumeCurveValue(int32 value) const {
    return volumeCurve[clampValue(value)];
}

// Gives value / 127, except for 64, which is exactly 0.5.
double Voicer::getValueTableEntry(int32 value) const {
    return valueTable[clampValue(value)];
}
