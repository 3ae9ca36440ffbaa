#pragma once

#include "framework/foundation/FLock.h"
#include "host/devices/nodes/PEventQueue.h"
#include "host/devices/ports/PPort.h"
#include "platform/PlatMidi.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class IMidiEventReceiver;
class PMidiEvent;
class PSysexEvent;

// Where messages read on the audio thread (JACK MIDI) go: a period's short messages of a source,
// each at its frame, on that thread and in that period. It must not lock, allocate or wait.
class IMidiFrameReceiver {
public:
    virtual ~IMidiFrameReceiver() = default;
    virtual void receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) = 0;
};

// A studio output of type "midi". Besides events it hands frame messages to the frame receivers
// of the inputs it is connected to, without a lock: their list is changed on the main thread
// when the connections change, and a change waits for a hand-over that is running.
class PMidiOutput : public PMultiOutput {
    CM_DECLARE_CLASS(PMidiOutput, PMultiOutput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiOutput)
public:
    // Frame receivers beyond this many connected inputs get no frame messages.
    static constexpr std::size_t kMaxFrameReceivers = 8;

    PMidiOutput() { assignNumber(); }
    PMidiOutput(CmObject* owner, const char* name, const char* subType);
    PMidiOutput(const PMidiOutput& other);

    const char* getType() override { return "midi"; }
    const char* getSubType() override { return subType; }
    // Everything goes to the owner.
    int32 notify(FMessage* message) override;
    bool addConnection(PPort* other) override;
    bool removeConnection(PPort* other) override;
    // On the audio thread.
    void sendFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period);
    std::size_t countFrameReceivers() const;

protected:
    const char* subType = nullptr;

private:
    // Receivers of inputs no longer connected leave their slots; new ones take free slots, so a
    // hand-over running meanwhile reaches every receiver that stays exactly once.
    void updateFrameReceivers();

    std::array<std::atomic<IMidiFrameReceiver*>, kMaxFrameReceivers> frameReceivers{};
    std::atomic<int> frameSenders{0};
};

// A studio input of type "midi": what it receives goes to its receiver with its tag.
class PMidiInput : public PMultiInput {
    CM_DECLARE_CLASS(PMidiInput, PMultiInput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiInput)
public:
    PMidiInput() { assignNumber(); }
    PMidiInput(CmObject* owner, const char* name, const char* subType, IMidiEventReceiver* receiver, int32 tag);
    PMidiInput(const PMidiInput& other);

    const char* getType() override { return "midi"; }
    const char* getSubType() override { return subType; }
    bool receiveEvent(PEvent* event) override;
    void setReceiver(IMidiEventReceiver* value) { receiver = value; }
    // Set before the input is connected.
    void setFrameReceiver(IMidiFrameReceiver* value) { frameReceiver = value; }
    IMidiFrameReceiver* getFrameReceiver() const { return frameReceiver; }
    // "Reset MIDI" sends the reset messages through this input; the rest goes to the owner.
    int32 notify(FMessage* message) override;

protected:
    IMidiEventReceiver* receiver = nullptr;
    IMidiFrameReceiver* frameReceiver = nullptr;
    int32 tag = 0;
    const char* subType = nullptr;
};

// The studio end of a MIDI source: an output that emits what the source delivers. It is open
// (its source attached) exactly while it is active and connected in the studio.
class PMidiInSocket : public PMidiOutput {
    CM_DECLARE_CLASS(PMidiInSocket, PMidiOutput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiInSocket)
public:
    PMidiInSocket() : PMidiInSocket(nullptr, nullptr) {}
    PMidiInSocket(CmObject* owner, const char* name);
    PMidiInSocket(const PMidiInSocket& other);
    ~PMidiInSocket() override;

    bool activate() override;
    bool deactivate() override;
    // The MIDI thread walks the connections while it sends; the studio changes them on the main
    // thread. Both hold the connection lock.
    bool addConnection(PPort* other) override;
    bool removeConnection(PPort* other) override;
    void sendEvent(PEvent* event) override;

    // False when the source cannot be attached.
    virtual bool open() {
        isOpenFlag = true;
        return true;
    }
    // Drops an unfinished system-exclusive message.
    virtual void close();
    // MIDI thru is not available.
    virtual bool connectThru(class PMidiOutSocket* out, int32 sourceChannel, int32 destinationChannel) { return false; }
    virtual bool disconnectThru(class PMidiOutSocket* out, int32 sourceChannel, int32 destinationChannel) {
        return false;
    }
    // Builds system-exclusive messages from a byte stream and sends each completed one.
    void parseBytes(double time, const uint8* bytes, int32 count);

    bool isOpen() const { return isOpenFlag; }
    bool isActive() const { return active; }

protected:
    bool isOpenFlag = false;
    bool active = false;
    PSysexEvent* pendingSysex = nullptr;
    FLock connectionLock{"PMidiInSocket"};
};

// The studio end of a MIDI destination: an input whose events go out at once or through its
// queue of timed events.
class PMidiOutSocket : public PMidiInput {
    CM_DECLARE_CLASS(PMidiOutSocket, PMidiInput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiOutSocket)
public:
    static constexpr double kNothingQueued = 2592000.0;

    PMidiOutSocket() : PMidiOutSocket(nullptr, nullptr) {}
    PMidiOutSocket(CmObject* owner, const char* name);
    PMidiOutSocket(const PMidiOutSocket& other);

    bool activate() override;
    bool deactivate() override;
    bool addConnection(PPort* other) override;
    bool removeConnection(PPort* other) override;
    // MIDI events only; a timed note-on brings its own note-off.
    bool receiveEvent(PEvent* event) override;
    void forwardThroughDevice(int32 key) override;

    // The system socket attaches and detaches its destination.
    virtual bool open() { return true; }
    virtual bool close() { return true; }
    // A timed event is queued as a copy; an event for now goes out at once.
    virtual void schedule(PMidiEvent* event);
    virtual void sendNow(PMidiEvent* event) {}
    virtual void flush() {}
    // Sends what starts before time; the start of the last event sent, or kNothingQueued.
    virtual double processQueue(double time);
    // Ends the sounding notes at once and drops the queued ones with their note-offs.
    virtual void allNotesOff();

    bool isOpen() const { return isOpenFlag; }
    bool isActive() const { return active; }
    int32 countQueued();
    double getLastSentTime() const { return lastSentTime; }

protected:
    bool isOpenFlag = false;
    bool active = false;
    FLock queueLock{"PMidiOutSocket"};
    PEventQueue queue;
    double lastSentTime = 0.0;
};
