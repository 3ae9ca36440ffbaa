#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/editor/VsRandomTable.h"

class Voicer;

// The base of every voice a `Voicer` plays: the note's identity, its offsets inside the coming
// blocks, its state, and the gain and pan values the voicer pushes into it. The base makes no
// sound; a derived voice renders in process and gives noteOff and steal their meaning.
class Voice {
public:
    enum State : int32 { kFree = 0, kPlaying = 1, kFinished = 2 };

    Voice(void* engine, int32 channel);
    virtual ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Adds the sound of frames frames into the outputs, which already point offset frames into
    // the block.
    virtual void process(float** inputs, float** outputs, int32 frames, int32 offset) {}
    virtual void setVoicer(Voicer* owner) { voicer = owner; }
    // Draws the random pan value and computes the gains.
    virtual void noteOn(int32 noteKey, double velocityValue);
    // True while a release still sounds; false lets the voicer free the voice at once. The voicer
    // asks again at every block while the note-off stands, so an answer may change to false.
    virtual bool noteOff() { return false; }
    // True when the voice fades out by itself and reports kFinished later; false frees it at once.
    virtual bool steal() { return false; }
    // Lets go of what the voice holds; called whenever the voicer frees it.
    virtual void reset() {}
    virtual void setVolume(double value);
    virtual void setPan(double value);
    virtual void setPitchBend(double value) {}
    virtual void setModulation(double value) {}
    virtual void controlChange(int32 controller, int32 value) {}
    virtual void setPressure(double value) {}
    virtual void setPanRandomness(double depth);
    virtual void setReleased(bool value) { released = value; }
    virtual void setSustained(bool value) { sustained = value; }
    virtual void setStartOffset(int32 frames);
    virtual void setReleaseOffset(int32 frames);

    void setPanOptions(bool enableGains, bool velocityScales, bool randomizePan);
    // Left and right gain from pan, gain, velocity and the random pan offset.
    void updateGains();

    double getGain() const { return gain; }
    double getPan() const { return pan; }
    double getVelocityValue() const { return velocityValue; }
    double getPitchBend() const { return pitchBend; }
    double getModulation() const { return modulation; }
    double getLeftGain() const { return leftGain; }
    double getRightGain() const { return rightGain; }
    double getPanRandomness() const { return panRandomness; }
    double getRandomPanValue() const { return randomPanValue; }
    double getReleaseVelocity() const { return releaseVelocity; }
    double getDetune() const { return detune; }
    double getAmplitude() const { return amplitude; }
    void setAmplitude(double value) { amplitude = value; }
    Voicer* getVoicer() const { return voicer; }
    void* getEngine() const { return engine; }
    int32 getStartOffset() const { return startOffset; }
    int32 getReleaseOffset() const { return releaseOffset; }
    int32 getVelocity() const { return velocity; }
    int32 getStartTime() const { return startTime; }
    int32 getOrdinal() const { return ordinal; }
    int32 getKey() const { return key; }
    int32 getProgram() const { return program; }
    int32 getChannel() const { return channel; }
    int32 getState() const { return state; }
    // A finished voice tells its voicer, which frees it at its next walk of the playing list.
    void setState(int32 value);
    bool isReleased() const { return released; }
    bool isStolen() const { return stolen; }
    bool isSustained() const { return sustained; }
    bool isNoteOffReceived() const { return noteOffReceived; }
    bool isHeldBySostenuto() const { return heldBySostenuto; }
    // Plays this block through, from its first frame to its last, with no note-off to apply.
    bool rendersWholeBlock() const {
        return state == kPlaying && startOffset == 0 && releaseOffset == 0 && !noteOffReceived;
    }
    // Links of the list the voice is in (the voicer's free or playing list).
    Voice* getNext() const { return next; }
    Voice* getPrevious() const { return previous; }

private:
    friend class Voicer;
    // Set through setState only, so that the voicer hears of every finished voice.
    int32 state = kFree;

protected:
    // What the voicer and a render read at every block share the object's first cache line.
    int32 startOffset = 0;
    int32 releaseOffset = 0;
    Voice* next = nullptr;
    double amplitude = 1.0;
    double velocityValue = 0.5;
    uint8 channel = 0;
    bool noteOffReceived = false;
    uint8 key = 54;
    uint8 program;
    bool released = false;
    bool stolen = false;
    bool sustained = false;
    bool heldBySostenuto = false;
    double gain = 0.75;
    double pan = 0.5;
    double pitchBend = 0.0;
    double modulation = 0.0;
    double leftGain = 0.5;
    double rightGain = 0.5;
    double panRandomness = 0.0;
    double randomPanValue = 0.0;
    double releaseVelocity = 0.0;
    double detune = 0.0;
    VsRandomTable randomSource;
    Voice* previous = nullptr;
    Voicer* voicer = nullptr;
    void* engine;
    int32 velocity = 0;
    int32 startTime = 0;
    int32 ordinal = 0;
    bool gainsEnabled = false;
    bool velocityScalesGains = false;
    bool randomPan = false;

private:
    // Whether the voice is linked into its voicer's playing list, so freeing it twice is harmless.
    bool playingListed = false;
    // Links of the voicer's list of the playing voices of this channel and key, in the playing
    // list's order.
    Voice* keyNext = nullptr;
    Voice* keyPrevious = nullptr;
};
