#pragma once

#include "framework/foundation/FTypes.h"

class Voice;
struct VstEvents;
struct VstMidiEvent;

// Turns the MIDI of a block into voices: a running-status parser, the state of 16 channels
// (controllers, pedals, held keys, curves, a mono note stack), allocation and stealing from a
// fixed set of voices, and rendering of every playing voice with sample-accurate start and
// release offsets. Nothing here allocates or locks after construction; every call runs on the
// audio thread, serialised with block processing by the caller.
class Voicer {
public:
    static constexpr int32 kChannels = 16;
    static constexpr int32 kKeys = 128;
    static constexpr int32 kMaxChannelPointers = 512;
    // The note stack has 16 places; a push happens only while it holds at most 14 entries.
    static constexpr int32 kNoteStackSize = 16;
    static constexpr int32 kNoteStackLimit = 15;

    struct NoteStackEntry {
        uint8 key;
        uint8 velocity;
    };

    // Makes voiceCount plain voices; a derived voicer passes 0 and adds its own with addVoice.
    Voicer(void* owner, int32 voiceCount);
    // Deletes every voice, playing or free.
    virtual ~Voicer();
    Voicer(const Voicer&) = delete;
    Voicer& operator=(const Voicer&) = delete;

    // 0 = no maximum.
    virtual void setMaxVoices(int32 count);
    virtual int32 getMaxVoices() const { return maxVoices; }
    // Frees every voice of the playing list, without release.
    virtual void stopAllVoices();
    // The changed flag (program change, channel volume or pan), cleared.
    virtual bool hasProgramChanged();
    // Takes ownership; the voice joins the free list. Answers the voice's ordinal, -1 for null.
    virtual int32 addVoice(Voice* voice);
    // The bytes each voice spans (its object and what lies after it), fetched ahead for the
    // next free voice while a note starts; 0 fetches nothing ahead.
    void setVoiceSpan(size_t bytes) { voiceSpan = bytes; }
    // The MIDI intake of one block.
    virtual void processEvents(VstEvents* events);
    // Renders one block into the outputs, adding.
    virtual void process(float** inputs, float** outputs, int32 frames);
    // Clears the owner's outputs, then renders.
    virtual void processReplacing(float** inputs, float** outputs, int32 frames);
    virtual void beginVoiceIteration() { iterationPosition = 0; }
    // The next voice in state playing, from the newest; null at the end.
    virtual Voice* nextPlayingVoice();
    virtual int32 getProgram(int32 channel) const;
    virtual void handleMidiEvent(VstMidiEvent* event, int32 status);
    virtual void parseMidiByte(int32 byte, int32 deltaFrames);
    virtual Voice* noteOn(int32 channel, int32 key, int32 velocity, int32 deltaFrames);
    virtual Voice* startVoice(int32 channel, int32 key, int32 velocity, int32 deltaFrames, bool atHead);
    // With all, every voice of the key; else the oldest one.
    virtual void noteOff(int32 channel, int32 key, int32 deltaFrames, bool all);
    virtual void allNotesOff();
    virtual void channelNotesOff(int32 channel, bool immediately);
    virtual void pitchBend(int32 channel, int32 lsb, int32 msb);
    virtual void modulationWheel(int32 channel, int32 value);
    virtual void channelVolume(int32 channel, int32 value);
    virtual void channelPan(int32 channel, int32 value);
    virtual void programChange(int32 channel, int32 program);
    virtual void sustainPedal(int32 channel, int32 value, int32 deltaFrames);
    virtual void sostenutoPedal(int32 channel, int32 value, int32 deltaFrames);
    virtual void softPedal(int32 channel, int32 value);
    virtual void portamentoSwitch(int32 channel, int32 value);
    virtual void controlChange(int32 channel, int32 controller, int32 value, int32 deltaFrames);
    virtual void channelPressure(int32 channel, int32 value);
    // Never fails while the voicer has a voice at all: a busy set gives up its oldest voice.
    virtual Voice* allocateVoice(int32 channel, int32 key, bool atHead);
    virtual void freeVoice(Voice* voice);
    virtual void setMonoMode(int32 channel, bool mono);
    virtual void setReleaseVelocity(double value) { releaseVelocity = value; }
    // Told by a voice that has just finished: the next allocation walks the playing list to free it.
    void voiceFinished() { finishedUnswept = true; }
    // Told of whatever the walk of the playing voices reads of them may have moved: a derived
    // voicer that keeps its walk from block to block (renderKeptWalk) walks again.
    void walkChanged() { walkChanges++; }

    // The owner's numbers of input and output channels, at most 512 each are used. The base answers
    // the counts given to setChannelCounts (0 inputs, 2 outputs at first).
    virtual int32 getInputCount() const { return inputCount; }
    virtual int32 getOutputCount() const { return outputCount; }
    void setChannelCounts(int32 inputs, int32 outputs);

    // Types 1 (linear), 2 (square) and 3 (cube); any channel keeps its fader position.
    void setVolumeCurve(int32 type);
    // Types 0 identity, 1 square root, 2 square, 3 fixed 127, -1 the 128 bytes of table.
    void setVelocityCurve(int32 channel, int32 type, const uint8* table);
    // The channel's 128 velocities as the curve maps them; null outside the channels.
    const uint8* getVelocityMap(int32 channel) const {
        return channel >= 0 && channel < kChannels ? velocityMaps[channel] : nullptr;
    }
    void setPanRandomness(int32 channel, double depth);

    // Options.
    void setChannelsEnabled(bool enabled) { channelsEnabled = enabled; }
    bool getChannelsEnabled() const { return channelsEnabled; }
    // 0 oldest, 1 quietest, any other value key split.
    void setStealMode(int32 mode) { stealMode = static_cast<uint8>(mode); }
    int32 getStealMode() const { return stealMode; }
    void setSplitKey(int32 value) { splitKey = static_cast<uint8>(value); }
    void setMinimumLowVoices(int32 value) { minimumLowVoices = static_cast<uint8>(value); }
    void setAllowRepeatedKey(bool allow) { allowRepeatedKey = allow; }
    void setSoftPedalFactor(double factor) { softPedalFactor = factor; }
    void setSustainEnabled(int32 channel, bool enabled);
    void setSostenutoEnabled(int32 channel, bool enabled);
    void setSoftPedalEnabled(int32 channel, bool enabled);

    // State.
    void* getOwner() const { return owner; }
    int32 getPlayingCount() const { return playingCount; }
    int32 getFreeCount() const;
    int32 getVoiceCounter() const { return voiceCounter; }
    int32 getFrameCounter() const { return frameCounter; }
    Voice* getPlayingHead() const { return playingHead; }
    Voice* getPlayingTail() const { return playingTail; }
    Voice* getLastStartedVoice() const { return lastStartedVoice; }
    double getReleaseVelocity() const { return releaseVelocity; }
    double getChannelVolume(int32 channel) const;
    double getChannelPan(int32 channel) const;
    double getChannelPitchBend(int32 channel) const;
    double getChannelModulation(int32 channel) const;
    double getLastVolume() const { return lastVolume; }
    double getLastPan() const { return lastPan; }
    int32 getLastProgram() const { return lastProgram; }
    uint32 getProgramChangeChannels() const { return programChangeChannels; }
    int32 getControllerValue(int32 channel, int32 controller) const;
    bool isKeyDown(int32 channel, int32 key) const;
    bool isSostenutoKey(int32 channel, int32 key) const;
    int32 getKeyVelocity(int32 channel, int32 key) const;
    int32 getKeyNoteCount(int32 channel, int32 key) const;
    int32 getNoteStackCount(int32 channel) const;
    NoteStackEntry getNoteStackEntry(int32 channel, int32 index) const;
    bool isMonoMode(int32 channel) const;
    bool isSustainDown(int32 channel) const;
    bool isSostenutoDown(int32 channel) const;
    bool isSoftPedalDown(int32 channel) const;
    bool isPortamentoOn(int32 channel) const;
    int32 getVelocityCurveType(int32 channel) const;
    int32 mapVelocity(int32 channel, int32 velocity) const;
    int32 getVolumeCurveType() const { return volumeCurveType; }
    double getVolumeCurveValue(int32 value) const;
    double getValueTableEntry(int32 value) const;

protected:
    static bool isChannel(int32 channel) { return channel >= 0 && channel < kChannels; }
    static bool isKey(int32 key) { return key >= 0 && key < kKeys; }
    static int32 clampValue(int32 value) { return value < 0 ? 0 : value > 127 ? 127 : value; }
    static bool testBit(const uint32 (&bits)[kKeys / 32], int32 bit);
    static void setBit(uint32 (&bits)[kKeys / 32], int32 bit, bool on);
    // The velocity through the channel's map and its soft pedal.
    int32 shapeVelocity(int32 channel, int32 velocity) const;
    // Frees the voice when its note-off answers false, else marks it released; answers whether it
    // is still playing.
    bool applyNoteOff(Voice* voice);
    Voice* chooseVictim();
    void unlinkPlaying(Voice* voice);
    void linkPlaying(Voice* voice, bool atHead);
    // The playing voices of one channel and key, in the playing list's order: a note's voices are
    // found without walking every voice, which a burst of notes would do once per note.
    Voice* newestOfKey(int32 channel, int32 key) const { return keyHeads[channel][key]; }
    Voice* oldestOfKey(int32 channel, int32 key) const { return keyTails[channel][key]; }
    static Voice* olderOfKey(const Voice* voice);
    static Voice* newerOfKey(const Voice* voice);
    // Renders a voice over the whole block, from frame 0 without a note-off inside it. A derived
    // voicer may hold the voice back to render several side by side; it renders what it holds, in
    // the order it was given, at renderHeldVoices, which process calls before a voice renders a
    // part of the block and at the end of the block.
    virtual void renderWholeBlock(Voice* voice, float** inputs, float** outputs, int32 frames);
    // renderWholeBlock's voice and, where a derived voicer takes them in one loop, the playing
    // voices after it that render the whole block too; answers the first voice not taken.
    virtual Voice* renderWholeRun(Voice* voice, float** inputs, float** outputs, int32 frames);
    virtual void renderHeldVoices(float** /*inputs*/, float** /*outputs*/, int32 /*frames*/) {}
    // A derived voicer may render the walk it kept from the last block again where nothing the walk
    // read has moved since (walkChanges); it answers the first voice still to walk: the playing
    // list's head where it kept none, null where it rendered them all.
    virtual Voice* renderKeptWalk(float** /*inputs*/, float** /*outputs*/, int32 /*frames*/) { return playingHead; }
    // The end of a walk from the head: whole where every voice rendered the whole block, through
    // renderWholeRun, and nothing the walk reads moved while it ran.
    virtual void walkEnded(bool /*whole*/) {}
    // Renders frames [from, to) of the block with the pointers moved on by from.
    void renderRange(Voice* voice, float** inputs, float** outputs, int32 from, int32 to);

    double channelVolumes[kChannels];
    double channelPans[kChannels];
    double pitchBends[kChannels];
    double modulations[kChannels];
    double panRandomness[kChannels];
    double lastVolume = 0.0;
    double lastPan = 0.5;
    double releaseVelocity = 0.0;
    double noteDetune = 0.0;
    double softPedalFactor = 0.85;
    Voice* freeList = nullptr;
    size_t voiceSpan = 0;
    Voice* playingHead = nullptr;
    Voice* playingTail = nullptr;
    // Grows with every change to what the walk reads of the playing voices (walkChanged).
    uint32 walkChanges = 0;
    Voice* lastStartedVoice = nullptr;
    void* owner;
    int32 voiceCounter;
    int32 playingCount = 0;
    int32 messageFrameOffset = 0;
    int32 iterationPosition = 0;
    int32 lastProgram = 0;
    uint32 programChangeChannels = 0;
    int32 maxVoices = 0;
    int32 frameCounter = 1000;
    uint32 keysDown[kChannels][kKeys / 32];
    uint32 sostenutoKeys[kChannels][kKeys / 32];
    uint8 keyVelocities[kChannels][kKeys];
    uint8 controllerValues[kChannels][kKeys];
    int16 channelPrograms[kChannels];
    uint8 noteStackCounts[kChannels];
    NoteStackEntry noteStacks[kChannels][kNoteStackSize];
    int32 keyNoteCounts[kChannels][kKeys];
    bool monoMode[kChannels];
    bool sustainEnabled[kChannels];
    bool sustainDown[kChannels];
    bool sostenutoEnabled[kChannels];
    bool sostenutoDown[kChannels];
    bool softPedalEnabled[kChannels];
    bool softPedalDown[kChannels];
    bool portamentoOn[kChannels];
    bool allowRepeatedKey = false;
    // Named apart from the change notification of object classes a derived voicer may also be.
    bool stateChanged = false;
    bool channelsEnabled = true;
    uint8 stealMode = 0;
    uint8 splitKey = 60;
    uint8 minimumLowVoices = 3;
    uint8 currentChannel = 0;
    int32 velocityCurveTypes[kChannels];
    uint8 velocityMaps[kChannels][kKeys];
    double valueTable[kKeys];
    double volumeCurve[kKeys];
    int16 volumeCurveType = 1;
    int16 runningStatus = 0;
    int16 firstDataByte = 0;
    int16 firstDataBytePresent = 0;

private:
    // A voice into or out of one of the voicer's doubly linked lists (the playing list, a key's
    // list), by that list's links.
    template <Voice* Voice::*Next, Voice* Voice::*Previous>
    static void linkInto(Voice*& head, Voice*& tail, Voice* voice, bool atHead);
    template <Voice* Voice::*Next, Voice* Voice::*Previous>
    static void unlinkFrom(Voice*& head, Voice*& tail, Voice* voice);
    // Grows whenever a voice enters or leaves the playing list, so walks that call out can tell
    // when their next link may be stale.
    uint32 listChanges = 0;
    // Heads (newest) and tails of the lists of playing voices per channel and key.
    Voice* keyHeads[kChannels][kKeys] = {};
    Voice* keyTails[kChannels][kKeys] = {};
    // Whether a voice may have finished since allocateVoice last walked the playing list.
    bool finishedUnswept = false;
    int32 inputCount = 0;
    int32 outputCount = 2;
};
