/*
 * Spreads MIDI events over the sampler's parts, keeps the pool of voices that plays them and owns
 * the buffers they work in. For each block processEvents first applies queued edits, then replays
 * events held back behind a program change, then hands the new events to Voicer; handleMidiEvent
 * repeats an event for each part that layerTable lists under its MIDI channel. Edits change the
 * requested settings at once and reach the playing channels through a queue, so the two copies
 * agree as long as both take the same edits in the same order. The work buffers are slices of one
 * scratch block, cut again by bindBuffers when the sample rate or block size is set.
 */
#include "sampler/engine/VstSamplerVoices.h"

#include "platform/PlatVst2.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsKeyVelRange.h"
#include "sampler/engine/VsLaneGroup.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace {
// Turns a failed allocation into null, so callers test a pointer and the buffers cut from it
// become null too, with no exception passing through a rate or block size change.
float* allocBlocks(int64 count) {
    try {
        return allocSampleBuffer(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

VstSamplerVoices::VstSamplerVoices(VstSampler* owner, int32 voiceCount) : Voicer(owner, 0), sampler(owner) {
    try {
        // Every hold waits for a lane group's block, whose voices' reads of stored frames its mark
        // stands for.
        AFileStreamer::addReadingMark(&lanesInProcess);
        setChannelsEnabled(true);
        processLevel = 0;
        blockSize = 0;
        const double ownerRate = owner ? double(owner->getSampleRate()) : 44100.0;
        sampleRate = ownerRate > 0.0 ? ownerRate : 44100.0;
        samplePeriod = 1.0 / sampleRate;
        // Half pi over the sample rate, so that a cutoff in Hz needs just one multiplication: at
        // 44100, 1000 Hz gives about 0.0356.
        cutoffPerHz = 1.570796327 / sampleRate;
        setStealMode(1);
        allNotesOff();
        noteOffVelocityFromNoteOn = owner && owner->noteOffVelocityFromNoteOn;
        // The voices lie in one block: 512 of them touched one 4 KB page at a time were most of an
        // instance's opening time.
        voiceBlock = BulkBlock::create(size_t(std::max(voiceCount, 0)) * VstSamplerVoice::blockBytes());
        for (int32 i = 0; i < voiceCount; i++) {
            auto* voice = new (*voiceBlock) VstSamplerVoice(owner, this, *voiceBlock);
            // The cast to Voice comes before the reinterpretation so that the address is that of
            // the Voice part, the same address the voice lists carry, even if that part does not
            // lie at the start of the object.
            if (i == 0) firstVoice = reinterpret_cast<const char*>(static_cast<const Voice*>(voice));
            addVoice(voice);
        }
        voiceTotal = std::max(voiceCount, 0);
        // At least a full lane group's worth of room, even when fewer voices than kLanes were
        // asked for.
        keptRoom = std::max(voiceTotal, int32(VstSamplerVoice::kLanes));
        keptVoices = std::make_unique<VstSamplerVoice*[]>(size_t(keptRoom));
        keptGroups = std::make_unique<KeptGroup[]>(size_t(keptRoom));
        laneRecords = std::make_unique<VstSamplerVoice::KeptLanes[]>(size_t(keptRoom));
        keptLaneRows = std::make_unique<vslanes::SvfLane[]>(size_t(VstSamplerVoice::kLanes));
        keptRowsFrame = ~uint64(0);
        keptAskers = std::make_unique<int32[]>(size_t(keptRoom));
        heldVoices = keptVoices.get();
        setVoiceSpan(VstSamplerVoice::blockBytes());
        for (int32 p = 0; p < kParts; p++) {
            channels[p] = new VstSamplerChannel(p, p);
            requested[p].midiChannel = int16(p);
            if (owner) channels[p]->setProgram(owner->getProgram(owner->partProgram[p]));
            // A -1 ends a row of the table, so a row filled with it lists no part.
            std::fill(std::begin(layerTable[p]), std::end(layerTable[p]), int16(-1));
            lastKey[p] = 36;
            keySwitchValue[p] = 0;
            programOwner[p] = p;
            std::memset(noteCount[p], 0, sizeof(noteCount[p]));
        }
        resetKeySwitchKey = 0;
        // Run for its side effect: it calls rebuildLayerTable, which fills the rows just emptied.
        // It reads the MIDI channel of every part, so it has to come after the loop that creates
        // them.
        applyEdit({EditKind::MidiChannel, 0, 0, 0});
        for (int32 ch = 0; ch < kChannels; ch++) {
            channelVolumes[ch] = 1.0;
            setSustainEnabled(ch, true);
            setSostenutoEnabled(ch, true);
            setSoftPedalEnabled(ch, true);
        }
        outputChannels = std::clamp(owner ? owner->getOutputCount(0) : 1, 1, VstSampler::kMaxOutputChannels);
        setChannelCounts(0, outputChannels);
        // The trailing parentheses zero the pointers. These arrays must exist before
        // setSampleRateAndBlockSize below, since bindBuffers writes into two of them.
        resampleHistory = new float*[size_t(outputChannels)]();
        resampleTarget = new float*[size_t(outputChannels)]();
        outputUsed = new uint8[size_t(outputChannels)]();
        pieceOutputs = new float*[size_t(outputChannels)]();
        setSoftPedalFactor(0.85);
        setMaxVoices(256);
        setAllowRepeatedKey(true);
        setSampleRateAndBlockSize(sampleRate, owner ? owner->getBlockSize() : 1024);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so what was built so
        // far is taken down here before the exception goes on.
        destroy();
        throw;
    }
}

VstSamplerVoices::~VstSamplerVoices() {
    destroy();
}

void VstSamplerVoices::destroy() {
    // The mark lies inside this object, so the streamer must drop its address before the object
    // goes away.
    AFileStreamer::removeReadingMark(&lanesInProcess);
    // Voices still sounding give back their readers and zone references before anything goes.
    Voicer::stopAllVoices();
    freeSampleBuffer(scratchBuffer);
    freeSampleBuffer(partStageBuffer);
    freeSampleBuffer(resampleBuffer);
    scratchBuffer = partStageBuffer = resampleBuffer = nullptr;
    for (VstSamplerChannel*& channel : channels) {
        delete channel;
        channel = nullptr;
    }
    delete[] resampleHistory;
    delete[] resampleTarget;
    delete[] outputUsed;
    delete[] pieceOutputs;
    resampleHistory = resampleTarget = pieceOutputs = nullptr;
    outputUsed = nullptr;
    // The voices hold the block until the voicer deletes them.
    if (voiceBlock) voiceBlock->release();
    voiceBlock = nullptr;
}

IVsEditor* VstSamplerVoices::editor() const {
    return sampler ? sampler->getSamplerEditor() : nullptr;
}

// --- Voicer operations

void VstSamplerVoices::stopAllVoices() {
    Voicer::stopAllVoices();
    // Also zeroes the note counts and clears the editor's keys, so neither keeps showing notes of
    // the voices just stopped.
    allNotesOff();
}

void VstSamplerVoices::processEvents(VstEvents* events) {
    // Edits go first so that this block's events, the held ones included, already meet the new
    // ranges, channels and mutes.
    applyQueuedEdits();
    // Held events are older than those of this block and must be played before them. Zero frames
    // means that this pass adds nothing to the time they have waited.
    playHeldEvents(0);
    Voicer::processEvents(events);
}

// One part that waits for its program holds the whole MIDI channel, because an event goes to all
// parts layered there together. With parts 2 and 5 on channel 2 and only bit 5 set in heldParts,
// channel 2 is held.
bool VstSamplerVoices::isChannelHeld(int32 midiChannel) const {
    // Pairs with the release in programChangesBound: whoever sees a bit cleared here also sees
    // what the binding thread wrote before it cleared the bit.
    const uint32 held = heldParts.load(std::memory_order_acquire);
    if (held == 0 || midiChannel < 0 || midiChannel >= kParts) return false;
    for (int32 i = 0; i < kParts && layerTable[midiChannel][i] >= 0; i++)
        if (held & (1u << layerTable[midiChannel][i])) return true;
    return false;
}

void VstSamplerVoices::playHeldEvents(int32 frames) {
    if (heldEventCount == 0) return;
    heldFrames += frames;
    // Past the time limit the marks of every part are dropped, so isChannelHeld answers false
    // below and the events play even if no binding ever comes.
    if (heldFrames > int32(kMaxHoldSeconds * sampleRate)) heldParts.store(0, std::memory_order_relaxed);
    // Handled from one side while those still held, and any an event held anew, go to the other.
    HeldEvent* draining = heldStore[heldSide];
    const int32 count = heldEventCount;
    // The sides are swapped before the loop because handleMidiEvent may store an event itself,
    // which would otherwise overwrite entries still to be read. Each drained event adds at most
    // one entry to the other side, so that side cannot overflow.
    heldSide ^= 1;
    heldEventCount = 0;
    for (int32 i = 0; i < count; i++) {
        HeldEvent& held = draining[i];
        if (isChannelHeld(held.midiChannel)) {
            heldStore[heldSide][heldEventCount++] = held;
            continue;
        }
        // The old offset counted from the start of a block that has passed; the event now plays at
        // the start of the current one.
        held.event.deltaFrames = 0;
        const int32 status = uint8(held.event.midiData[0]) & 0xF0;
        // Hundredths of a semitone become semitones, so a detune of 50 gives 0.5. It is set ahead
        // of the call because handleMidiEvent does not read it from the event, and it is zero for
        // anything but a note-on.
        noteDetune = status == 0x90 ? held.event.detune * 0.01 : 0.0;
        handleMidiEvent(&held.event, status);
    }
    // The wait is counted for the store as a whole and not per event, so it starts again from zero
    // only once nothing is held.
    if (heldEventCount == 0) heldFrames = 0;
}

// Takes a bit mask of the parts whose new program is in place and lets their events go.
// programChange holds parts only after the first call here; a mask of 0 just switches that on.
void VstSamplerVoices::programChangesBound(uint32 parts) {
    changesBound.store(true, std::memory_order_relaxed);
    if (parts) heldParts.fetch_and(~parts, std::memory_order_release);
}

void VstSamplerVoices::handleMidiEvent(VstMidiEvent* event, int32 status) {
    if (!event) return;
    // The status byte sets currentChannel, which the next line reads as the MIDI channel of the
    // event.
    parseMidiByte(uint8(event->midiData[0]), event->deltaFrames);
    const int32 midiChannel = currentChannel;
    // Behind a program change that is not bound yet: kept, in order, for the binding. A store
    // that is full lets the event through rather than lose it.
    if (status < 0xF0 && heldEventCount < kHeldEvents && isChannelHeld(midiChannel)) {
        heldStore[heldSide][heldEventCount++] = HeldEvent{*event, midiChannel};
        return;
    }
    // Only the data bytes are repeated; the status already parsed stays in force for them. With
    // parts 0 and 3 on channel 0, the bytes 90 3C 64 start key 60 once as channel 0 and once as
    // channel 3. A channel without parts gets no data bytes, so its event does nothing.
    for (int32 i = 0; i < kParts && layerTable[midiChannel][i] >= 0; i++) {
        currentChannel = uint8(layerTable[midiChannel][i]);
        parseMidiByte(uint8(event->midiData[1]), 0);
        // Program change and channel pressure carry one data byte; a second one would be taken as
        // the start of another message under running status.
        if (status != 0xC0 && status != 0xD0) parseMidiByte(uint8(event->midiData[2]), 0);
    }
    // An event that leans on running status continues on the MIDI channel, not on the last part.
    currentChannel = uint8(midiChannel);
}

void VstSamplerVoices::allNotesOff() {
    Voicer::allNotesOff();
    for (int32 p = 0; p < kParts; p++)
        std::memset(noteCount[p], 0, sizeof(noteCount[p]));
    if (IVsEditor* e = editor()) e->clearKeys();
}

void VstSamplerVoices::resetEngine() {
    frameCounter = 1000;
    // Held events are dropped here, not played: after a reset they would start notes of a passage
    // that is over.
    heldEventCount = 0;
    heldFrames = 0;
    heldParts.store(0, std::memory_order_relaxed);
    allNotesOff();
    // The aux sends and part buses are neighbouring slices of the scratch block, so one clear that
    // starts at the first send runs on across them.
    if (auxSendBuffers[0]) std::memset(auxSendBuffers[0], 0, sizeof(float) * size_t(blockSize) * kBusBlocks);
    if (partStageBuffer) std::memset(partStageBuffer, 0, sizeof(float) * size_t(blockSize) * kStageBlocks);
}

void VstSamplerVoices::pitchBend(int32 channel, int32 lsb, int32 msb) {
    const int32 part = partOf(channel);
    Voicer::pitchBend(part, lsb, msb);
    if (IVsEditor* e = editor()) {
        // Joins the two 7-bit halves into one 14-bit value. The wheel's centre, lsb 0 and msb 64,
        // gives 8192 and so 0.5 on the trackball; the value 0 gives 1.0, so the axis runs against
        // the wheel.
        const int32 v = ((lsb * 2) | (msb << 8)) >> 1;
        e->setTrackballX(part, 1.0 - v / 16384.0);
    }
}

void VstSamplerVoices::modulationWheel(int32 channel, int32 value) {
    const int32 part = partOf(channel);
    Voicer::modulationWheel(part, value);
    if (IVsEditor* e = editor()) e->setTrackballY(part, getValueTableEntry(value));
}

void VstSamplerVoices::channelVolume(int32 channel, int32 value) {
    Voicer::channelVolume(partOf(channel), value);
    // Only program changes are reported as changes.
    stateChanged = false;
}

void VstSamplerVoices::channelPan(int32 channel, int32 value) {
    Voicer::channelPan(partOf(channel), value);
    stateChanged = false;
}

void VstSamplerVoices::programChange(int32 channel, int32 program) {
    const int32 part = partOf(channel);
    // A change to the program already set ends here, so it neither holds the part's events nor
    // asks for a binding.
    if (ignoreProgramChange || program == getProgram(part)) return;
    Voicer::programChange(part, program);
    programChangeReceived = true;
    receivedPrograms[part].store(program, std::memory_order_relaxed);
    // The part is held before the change is announced. The other way round the binding could
    // finish first and clear a bit not yet set, and the part would then stay held until the time
    // limit.
    if (changesBound.load(std::memory_order_relaxed)) heldParts.fetch_or(1u << part, std::memory_order_relaxed);
    // The release publishes the program number stored above: a thread that takes this bit with
    // acquire reads that number or a newer one. Two changes before a binding share one bit, and
    // the later program wins.
    pendingProgramChanges.fetch_or(1u << part, std::memory_order_release);
}

void VstSamplerVoices::sustainPedal(int32 channel, int32 value, int32 deltaFrames) {
    const int32 part = partOf(channel);
    // Values 0 to 63 mean pedal up, 64 to 127 pedal down.
    const bool down = value >= 64;
    if (IVsEditor* e = editor()) e->controllerStateChanged(part, 0, down ? 1 : 0);
    sustainDown[part] = down;
    if (down) return;
    // Newest first; each release may free voices, so every round starts again at the head.
    for (;;) {
        VstSamplerVoice* held = nullptr;
        for (Voice* voice = playingHead; voice && !held; voice = voice->getNext()) {
            if (voice->getState() == Voice::kPlaying && voice->getChannel() == part && voice->isSustained())
                held = static_cast<VstSamplerVoice*>(voice);
        }
        if (!held) break;
        // The flag is cleared before the release so that the search cannot find the same voice
        // again. Each round thus takes one voice out of the search, which is what ends the loop.
        held->setSustained(false);
        releaseSustainedVoice(held, deltaFrames, false, false);
    }
}

// Settles a voice whose sustain has ended. A finished voice is freed, one to be kept sustained
// gets its flag back, one held for another reason stays as it is, and only what remains is
// released.
void VstSamplerVoices::releaseSustainedVoice(VstSamplerVoice* voice, int32 deltaFrames, bool keepSustained,
                                             bool keepHeld) {
    if (voice->getState() == Voice::kFinished) {
        freeVoice(voice);
        return;
    }
    if (keepSustained) {
        voice->setSustained(true);
        return;
    }
    if (keepHeld) return;
    voice->clearSostenutoHeld();
    voice->setReleaseVelocityValue(releaseVelocity);
    // At offset 0 the note ends now and its key's count drops to zero. Otherwise the release
    // velocity and the offset are left on the voice, and neither the count nor the sound changes
    // here.
    if (deltaFrames == 0) {
        noteCount[voice->getChannel() & 15][voice->getKey() & 127] = 0;
        applyNoteOff(voice);
    } else {
        voice->markNoteOffReceived(releaseVelocity, deltaFrames);
    }
}

void VstSamplerVoices::sostenutoPedal(int32 channel, int32 value, int32 deltaFrames) {
    const int32 part = partOf(channel);
    // The editor numbers the pedals 0 for sustain, 1 for sostenuto and 2 for soft.
    if (IVsEditor* e = editor()) e->controllerStateChanged(part, 1, value >= 64 ? 1 : 0);
    Voicer::sostenutoPedal(part, value, deltaFrames);
}

void VstSamplerVoices::softPedal(int32 channel, int32 value) {
    const int32 part = partOf(channel);
    if (IVsEditor* e = editor()) e->controllerStateChanged(part, 2, value >= 64 ? 1 : 0);
    Voicer::softPedal(part, value);
}

void VstSamplerVoices::controlChange(int32 channel, int32 controller, int32 value, int32 deltaFrames) {
    const int32 part = partOf(channel);
    Voicer::controlChange(part, controller, value, deltaFrames);
    if (sampler) sampler->noteControllerValue(part, controller, value);
    if (!sampler || !sampler->receiveMidiController) return;
    const float normalized = float(value) / 127.0f;
    IVsEditor* e = editor();
    // While a controller is being learned it is only shown to the editor; it does not reach
    // dispatchMappedController, so turning the knob to be learned moves no mapped parameter.
    if (sampler->midiLearn) {
        if (e) e->setLearnedController(part, controller, normalized);
        return;
    }
    const int32 parameter = sampler->dispatchMappedController(part, controller, normalized);
    // The editor hears of the change only if it concerns the part being edited; the same
    // controller on another part still took effect in the call above.
    if (parameter >= 0 && part == sampler->currentEditPart && e) e->parameterChanged(parameter + 128, normalized);
}

Voice* VstSamplerVoices::allocateVoice(int32 channel, int32 key, bool atHead) {
    Voice* voice = Voicer::allocateVoice(channel, key, atHead);
    if (voice && voice->getState() != Voice::kFree) {
        // Every voice was busy and the oldest was handed out as it is: let go of its note first.
        auto* taken = static_cast<VstSamplerVoice*>(voice);
        // After these three steps the caller gets a voice in the state kFree, like one that was
        // idle, and need not know that it was taken from a sounding note.
        taken->finish();
        taken->reset();
        taken->setState(Voice::kFree);
    }
    return voice;
}

void VstSamplerVoices::freeVoice(Voice* voice) {
    Voicer::freeVoice(voice);
    // Relaxed order is enough for a plain count of ended voices, which publishes no other data.
    voiceEnds.fetch_add(1, std::memory_order_relaxed);
}

// --- programs and parts

void VstSamplerVoices::setChannelProgram(int32 part, VstSamplerPatch* program, bool force) {
    if (!isPart(part)) return;
    // The key-switch table comes with the maps the binding publishes.
    if (force || program != channels[part]->getProgram()) channels[part]->setProgram(program);
    recomputeProgramOwners(program);
}

// Gives each part that plays this program the lowest such part as its owner: with the program on
// parts 3, 5 and 9, all three get 3.
void VstSamplerVoices::recomputeProgramOwners(VstSamplerPatch* program) {
    if (!program) return;
    int32 lowest = -1;
    for (int32 p = 0; p < kParts; p++) {
        if (channels[p]->getProgram() != program) continue;
        if (lowest < 0) lowest = p;
        programOwner[p] = lowest;
    }
}

void VstSamplerVoices::programChanged(VstSamplerPatch* program) {
    for (int32 p = 0; p < kParts; p++) {
        if (channels[p]->getProgram() == program) setChannelProgram(p, program, true);
    }
}

VstSamplerPatch* VstSamplerVoices::getChannelProgram(int32 part) const {
    return isPart(part) ? channels[part]->getProgram() : nullptr;
}

void VstSamplerVoices::freeProgramKeyMaps(VstSamplerPatch* program) {
    for (VstSamplerChannel* channel : channels) {
        if (channel->getProgram() == program) channel->freeKeyMaps();
    }
}

void VstSamplerVoices::releaseChannelKeyMaps(int32 part) {
    if (isPart(part)) channels[part]->freeKeyMaps();
}

namespace {

bool zoneInside(const VstSample* zone, const VstSamplerPatch* const* nodes, int32 count) {
    // Climbs from the zone's own patch through its parents, so naming a patch also covers zones
    // nested any number of levels below it. A voice without a zone is inside nothing.
    for (const VstSamplerPatch* node = zone ? zone->getPatch() : nullptr; node; node = node->getParent()) {
        if (std::find(nodes, nodes + count, node) != nodes + count) return true;
    }
    return false;
}

} // namespace

void VstSamplerVoices::stopVoicesIn(VstSamplerPatch* const* nodes, int32 count) {
    for (Voice* voice = playingHead; voice;) {
        // The next voice is read first because freeVoice takes the current one off the list being
        // walked.
        Voice* next = voice->getNext();
        if (zoneInside(static_cast<VstSamplerVoice*>(voice)->zone, nodes, count)) freeVoice(voice);
        voice = next;
    }
}

bool VstSamplerVoices::isPlayingIn(const VstSamplerPatch* node) const {
    for (const Voice* voice = playingHead; voice; voice = voice->getNext()) {
        if (zoneInside(static_cast<const VstSamplerVoice*>(voice)->zone, &node, 1)) return true;
    }
    return false;
}

// True when some other part is muted and this one is not, so several parts can be solo at once. It
// reads the requested settings and therefore reflects an edit as soon as it is posted, before
// playing has taken it up.
bool VstSamplerVoices::isChannelSolo(int32 part) const {
    if (!isPart(part)) return false;
    for (int32 p = 0; p < kParts; p++) {
        if (p != part && requested[p].muted) return !requested[part].muted;
    }
    return false;
}

void VstSamplerVoices::toggleSolo(int32 part, bool exclusive) {
    if (isPart(part)) postEdit({EditKind::Solo, part, exclusive ? 1 : 0, 0});
}

void VstSamplerVoices::setChannelKeyRange(int32 part, int32 low, int32 high) {
    // The part is checked before posting because postEdit and applyEdit use it as an index without
    // a check of their own. The other setters rely on the same rule.
    if (isPart(part)) postEdit({EditKind::KeyRange, part, low, high});
}

void VstSamplerVoices::setChannelVelocityRange(int32 part, int32 low, int32 high) {
    if (isPart(part)) postEdit({EditKind::VelocityRange, part, low, high});
}

void VstSamplerVoices::setChannelTranspose(int32 part, int32 semitones) {
    if (isPart(part)) postEdit({EditKind::Transpose, part, semitones, 0});
}

void VstSamplerVoices::setChannelMidiChannel(int32 part, int32 midiChannel) {
    if (isPart(part) && midiChannel >= 0 && midiChannel < kChannels)
        postEdit({EditKind::MidiChannel, part, midiChannel, 0});
}

void VstSamplerVoices::resetChannelFilters(int32 part) {
    if (isPart(part)) postEdit({EditKind::ResetFilters, part, 0, 0});
}

void VstSamplerVoices::resetPart(int32 part) {
    if (isPart(part)) postEdit({EditKind::ResetPart, part, 0, 0});
}

void VstSamplerVoices::setChannelVelocityCurve(int32 part, int32 type) {
    if (isPart(part)) postEdit({EditKind::VelocityCurve, part, type, 0});
}

void VstSamplerVoices::setInterpolation(int32 quality) {
    // Part 0 is a filler: the setting belongs to no part, but editParts looks the part up before
    // it examines the kind, so the number has to be valid.
    postEdit({EditKind::Interpolation, 0, quality, 0});
}

void VstSamplerVoices::postEdit(const Edit& edit) {
    // The caller's copy changes at once, so reading a setting back after posting gives the new
    // value even though playing follows later.
    editParts(edit, [this](int32 p) -> PartSettings& { return requested[p]; });
    // editParts leaves interpolation and velocity curves alone, so their requested values are kept
    // here. The range must match the one in applyEdit, or the request would show a quality that
    // playing refused.
    if (edit.kind == EditKind::Interpolation && edit.a >= -1 && edit.a <= 4) requestedInterpolation = edit.a;
    if (edit.kind == EditKind::VelocityCurve) requested[edit.part].velocityCurve = edit.a;
    if (edit.kind == EditKind::ResetFilters) requested[edit.part].velocityCurve = 0;
    // A queue that stays full has no audio thread draining it (the host stopped processing).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!edits.append(edit)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The edits still queued go first, so that this one keeps its place behind them.
            applyQueuedEdits();
            applyEdit(edit);
            return;
        }
        std::this_thread::yield();
    }
}

void VstSamplerVoices::applyQueuedEdits() {
    Edit edit;
    while (edits.takeFirst(edit))
        applyEdit(edit);
}

void VstSamplerVoices::applyEdit(const Edit& edit) {
    // This edit only ends the notes of one part. It returns before the common path, which would
    // silence every part.
    if (edit.kind == EditKind::ResetPart) {
        channelNotesOff(edit.part, false);
        return;
    }
    // The rules that started the sounding notes change: none outlives them.
    allNotesOff();
    editParts(edit, [this](int32 p) -> VstSamplerChannel& { return *channels[p]; });
    switch (edit.kind) {
    case EditKind::MidiChannel:
        rebuildLayerTable();
        break;
    case EditKind::ResetFilters:
        rebuildLayerTable();
        setVelocityCurve(edit.part, 0, nullptr);
        break;
    case EditKind::Interpolation: {
        const int32 quality = edit.a;
        if (quality < -1 || quality > 4) break;
        resamplingQuality = quality;
        // Qualities from 2 to 4 share interpolation mode 3 and differ only in resamplingQuality;
        // -1, 0 and 1 map to modes 0, 1 and 2.
        interpolationMode = quality == -1 ? 0 : quality == 0 ? 1 : quality == 1 ? 2 : 3;
        break;
    }
    case EditKind::VelocityCurve:
        setVelocityCurve(edit.part, edit.a, nullptr);
        break;
    default:
        break;
    }
}

// One set of rules serves both the requested settings and the playing channels; partAt returns a
// reference into whichever of the two is being edited.
template <class PartAt> void VstSamplerVoices::editParts(const Edit& edit, PartAt partAt) {
    auto& part = partAt(edit.part);
    switch (edit.kind) {
    case EditKind::KeyRange:
        part.keyLow = int16(limitToMidiRange(edit.a));
        part.keyHigh = int16(limitToMidiRange(edit.b));
        break;
    case EditKind::VelocityRange:
        part.velocityLow = int16(limitToMidiRange(edit.a));
        part.velocityHigh = int16(limitToMidiRange(edit.b));
        break;
    case EditKind::Transpose:
        // Limited before the cast, since a large value cut down to 16 bits could come out as an
        // unrelated transposition.
        part.transpose = int16(std::clamp(edit.a, -127, 127));
        break;
    case EditKind::MidiChannel:
        part.midiChannel = int16(edit.a);
        break;
    case EditKind::ResetFilters:
        part.keyLow = 0;
        part.keyHigh = 127;
        part.transpose = 0;
        // Back to one part per channel: part 5 listens to MIDI channel 5 again.
        part.midiChannel = int16(edit.part);
        break;
    // The outcome depends on the mutes of all parts. From everything open, solo on part 2 mutes
    // the others; a non-exclusive solo on part 4 opens it too; solo on 2 again mutes 2 and leaves
    // 4 alone; solo on 4 again opens everything. Had the step on part 4 been exclusive, part 2
    // would have been muted right then.
    case EditKind::Solo: {
        int32 others = 0;
        for (int32 p = 0; p < kParts; p++)
            others += p != edit.part && partAt(p).muted ? 1 : 0;
        const bool exclusive = edit.a != 0;
        auto muteOthers = [&](bool mute) {
            for (int32 p = 0; p < kParts; p++) {
                if (p != edit.part) partAt(p).muted = mute;
            }
        };
        if (others == 0 && part.muted) {
            part.muted = false;
        } else if (others == 0) {
            muteOthers(true);
        } else if (part.muted) {
            part.muted = false;
            if (exclusive) muteOthers(true);
        } else if (others == kParts - 1) {
            // This part was the only one open, so its solo ends and the others come back.
            muteOthers(false);
        } else {
            // Several parts are open while others are muted: this one leaves the group and the
            // rest of the group plays on.
            part.muted = true;
        }
        break;
    }
    default:
        break;
    }
}

void VstSamplerVoices::rebuildLayerTable() {
    int32 counts[kParts] = {};
    for (auto& row : layerTable)
        std::fill(std::begin(row), std::end(row), int16(-1));
    for (int32 p = 0; p < kParts; p++) {
        const int32 m = channels[p]->midiChannel;
        // Rows are filled from the left without gaps, because readers stop at the first -1: parts
        // 0 and 3 on channel 0 give 0, 3, -1. With every part on one channel the row has no -1
        // left, which is why readers also stop at kParts. A part whose channel is out of range is
        // listed nowhere and gets no events.
        if (m >= 0 && m < kParts) layerTable[m][counts[m]++] = int16(p);
    }
}

void VstSamplerVoices::setNoteOffVelocityFromNoteOn(bool on) {
    noteOffVelocityFromNoteOn = on;
    // Kept on the sampler as well, because the constructor takes its starting value from there.
    if (sampler) sampler->noteOffVelocityFromNoteOn = on;
}

// --- buffers

void VstSamplerVoices::setSampleRateAndBlockSize(double rate, int32 size) {
    const int32 previousSize = blockSize;
    blockSize = size < 1 ? 1024 : size;
    // A host that names no usable rate keeps the last one.
    if (rate > 0.0 && std::isfinite(rate)) sampleRate = rate;
    samplePeriod = 1.0 / sampleRate;
    cutoffPerHz = 1.570796327 / sampleRate;
    // The same block size keeps its scratch blocks, cleared again by bindBuffers: new ones would
    // be fresh pages that the clearing faults in one by one.
    if (!scratchBuffer || blockSize != previousSize) {
        // The old block goes before the new one is requested, so both are never held at once. If
        // the request fails, scratchBuffer is null and bindBuffers makes every slice null.
        freeSampleBuffer(scratchBuffer);
        scratchBuffer = allocBlocks(int64(kScratchBlocks) * blockSize);
    }
    bindBuffers();
    for (Voice* list : {playingHead, freeList}) {
        for (Voice* voice = list; voice; voice = voice->getNext()) {
            auto* v = static_cast<VstSamplerVoice*>(voice);
            v->setAuxBuffers(blockSize);
            // Voices on the free list only get their aux buffers; the LFOs and envelopes are moved
            // to the new rate just for the voices on the playing list.
            if (list != playingHead) continue;
            v->lfo1.setRate(v->lfo1.getRate(), -1.0, sampleRate);
            v->lfo2.setRate(v->lfo2.getRate(), -1.0, sampleRate);
            v->filterEnvelope->setSampleRate(sampleRate);
            v->ampEnvelope->setSampleRate(sampleRate);
            v->sustainKey = 0;
        }
    }
}

// Cuts the scratch block into slices of blockSize floats: five single blocks, three for modulation
// from block 5, eight aux sends from 8, thirty-two part buses from 16 and the lane runs from 48.
// At a block size of 512, part bus 2 starts at float (16 + 2) * 512 = 9216. kScratchBlocks must
// cover the end of the last lane source run, so a slice added here has to be counted there.
void VstSamplerVoices::bindBuffers() {
    const size_t b = size_t(blockSize);
    float* s = scratchBuffer;
    if (s) std::memset(s, 0, sizeof(float) * b * kScratchBlocks);
    filterEnvelopeBuffer = s;
    ampEnvelopeBuffer = s ? s + b : nullptr;
    onesBuffer = s ? s + 2 * b : nullptr;
    zerosBuffer = s ? s + 3 * b : nullptr;
    stepEnvelopeBuffer = s ? s + 4 * b : nullptr;
    modulationBuffers = s ? s + 5 * b : nullptr;
    for (int32 k = 0; k < 8; k++)
        auxSendBuffers[k] = s ? s + (8 + size_t(k)) * b : nullptr;
    for (int32 k = 0; k < 32; k++)
        partBusBuffers[k] = s ? s + (16 + size_t(k)) * b : nullptr;
    for (int32 k = 0; k < VstSamplerVoice::kLanes; k++) {
        laneAmpRuns[k] = s ? s + (48 + size_t(k)) * b : nullptr;
        laneFilterRuns[k] = s ? s + (48 + VstSamplerVoice::kLanes + size_t(k)) * b : nullptr;
        laneControlRuns[k] =
            s ? s + (48 + 2 * VstSamplerVoice::kLanes + VstSamplerVoice::kLaneControlBlocks * size_t(k)) * b : nullptr;
        laneSourceRuns[k] = s ? s + (48 + (2 + VstSamplerVoice::kLaneControlBlocks) * VstSamplerVoice::kLanes +
                                     kLaneSourceBlocks * size_t(k)) *
                                        b
                              : nullptr;
    }
    // Only the block of ones needs filling; the block of zeros next to it was cleared with the
    // rest above.
    if (onesBuffer) std::fill(onesBuffer, onesBuffer + b, 1.0f);
    std::fill(resampleHistory, resampleHistory + outputChannels, nullptr);
    std::fill(resampleTarget, resampleTarget + outputChannels, nullptr);
    // Resample and stage buffers are remade for the new block size only if they already exist, so
    // an instance that never used them does not pay for them here.
    if (s && resampleBuffer) allocateResampleBuffers();
    std::fill(std::begin(partStagePointers), std::end(partStagePointers), nullptr);
    if (s && partStageBuffer) allocatePartStageBuffers();
}

void VstSamplerVoices::allocateResampleBuffers() {
    freeSampleBuffer(resampleBuffer);
    resampleBuffer = allocBlocks(int64(outputChannels) * blockSize);
    for (int32 j = 0; j < outputChannels; j++) {
        resampleHistory[j] = resampleBuffer ? resampleBuffer + size_t(j) * size_t(blockSize) : nullptr;
        // Both pointers lie in the same block, the target one float further on: target[0] is
        // history[1], which leaves one earlier sample directly in front of the target.
        resampleTarget[j] = resampleHistory[j] ? resampleHistory[j] + 1 : nullptr;
    }
}

void VstSamplerVoices::allocatePartStageBuffers() {
    freeSampleBuffer(partStageBuffer);
    partStageBuffer = allocBlocks(int64(kStageBlocks) * blockSize);
    for (int32 j = 0; j < kStageBlocks; j++)
        partStagePointers[j] = partStageBuffer ? partStageBuffer + size_t(j) * size_t(blockSize) : nullptr;
    if (partStageBuffer) std::memset(partStageBuffer, 0, sizeof(float) * size_t(blockSize) * kStageBlocks);
}

void VstSamplerVoices::setInsertEffectsUsed(bool used) {
    // Works in one direction only: once allocated, the stage buffers stay when effects are no
    // longer used, and they go in destroy.
    if (used && !partStageBuffer) allocatePartStageBuffers();
}

// --- used zones

void VstSamplerVoices::beginUsedZoneCollection() {
    // A second begin during a running collection starts it over with cleared marks.
    if (collectUsedZones) clearUsedZones();
    collectUsedZones = true;
}

int32 VstSamplerVoices::countUsedZones() {
    // Counting also ends the collection, so a new begin is needed before zones are collected
    // again.
    collectUsedZones = false;
    int32 total = 0;
    for (VstSamplerChannel* channel : channels)
        total += channel->countUsedZones();
    return total;
}

bool VstSamplerVoices::purgeUnusedZones() {
    for (VstSamplerChannel* channel : channels)
        channel->purgeUnusedZones();
    return true;
}

void VstSamplerVoices::clearUsedZones() {
    for (VstSamplerChannel* channel : channels)
        channel->clearUsedZones();
}

// --- services of the voices

void VstSamplerVoices::voiceStolen(Voice* voice) {
    const int32 part = voice->getChannel() & 15;
    if (sustainDown[part]) noteCount[part][voice->getKey() & 127]--;
}

void VstSamplerVoices::releaseQuietestRepeat(VstSample* zone, int32 part, int32 key) {
    if (!isChannel(part) || !isKey(key)) return;
    VstSamplerVoice* quietest = nullptr;
    double lowest = 100000.0;
    // The key's own list, in the playing list's order: walking every voice for each repeat of a
    // key was most of the block that starts a chord on many parts.
    for (Voice* voice = newestOfKey(part, key); voice; voice = olderOfKey(voice)) {
        auto* v = static_cast<VstSamplerVoice*>(voice);
        // A voice already on its way out does not count as a repeat, so a further repeat releases
        // a voice that is still held.
        if (v->getState() != Voice::kPlaying || v->zone != zone || v->isReleased() || v->isNoteOffReceived())
            continue;
        // The comparison is strict, so of two equally quiet voices the one met first, the newer,
        // is released.
        if (v->getAmplitude() < lowest) {
            lowest = v->getAmplitude();
            quietest = v;
        }
    }
    if (!quietest) return;
    // With the flag gone, sustainPedal no longer finds this voice and does not release it a second
    // time when the pedal comes up.
    if (applyNoteOff(quietest)) quietest->setSustained(false);
}

void VstSamplerVoices::updateZonePitch(VstSample* zone) {
    for (Voice* voice = playingHead; voice; voice = voice->getNext()) {
        auto* v = static_cast<VstSamplerVoice*>(voice);
        // A sounding voice works with a pitch computed earlier, so an edit to its zone is heard in
        // it only after this new computation.
        if (v->getState() == Voice::kPlaying && v->zone == zone) v->computePitch();
    }
    VstSampleParameters::noteEdit();
}

void VstSamplerVoices::updateZoneFilter(VstSample* zone) {
    for (Voice* voice = playingHead; voice; voice = voice->getNext()) {
        auto* v = static_cast<VstSamplerVoice*>(voice);
        if (v->getState() == Voice::kPlaying && v->zone == zone) v->setupFilter();
    }
}

float* VstSamplerVoices::getPartStageBuffer(int32 part, int32 stage, bool clear) {
    if (!isPart(part) || stage < 0 || stage > 3 || !partStageBuffer) return nullptr;
    // A part has eight blocks in a row, two for each of its four stages: part 2, stage 1 starts at
    // block 18, with its second channel in block 19. Only the first pointer is returned; the other
    // channel follows blockSize floats later, which is why the clear spans two blocks.
    float* left = partStagePointers[part * 8 + stage * 2];
    if (left && clear) std::memset(left, 0, sizeof(float) * size_t(2 * blockSize));
    return left;
}

int32 VstSamplerVoices::getNoteCount(int32 part, int32 key) const {
    // A part or key out of range counts as zero notes, so callers need no check of their own.
    return isPart(part) && key >= 0 && key < kKeys ? noteCount[part][key] : 0;
}
