#pragma once

#include "framework/object/FString.h"
#include "host/devices/midi/PMidiInterface.h"
#include "host/devices/midi/PMidiPorts.h"
#include "platform/PlatMidi.h"

#include <vector>

class POSXMidi;

// The studio end of one system MIDI source: named after the source's unique ID, shown under its
// display name.
class POSXMidiInSocket : public PMidiInSocket {
    CM_DECLARE_CLASS(POSXMidiInSocket, PMidiInSocket)
    CM_DECLARE_CLASS_RECORD()
public:
    POSXMidiInSocket() : POSXMidiInSocket(nullptr, nullptr, 0, nullptr) {}
    POSXMidiInSocket(POSXMidi* device, const char* name, plat::midi::Ref endpoint, const char* systemName);
    POSXMidiInSocket(const POSXMidiInSocket&) = delete;
    CmObject* clone() const override { return nullptr; }

    FString& getSystemName() override { return systemName; }
    bool getUniqueID(FUID& out) override;
    // Attaches the source to the device's input port; false without one.
    bool open() override;
    void close() override;
    // The read procedure's work for this source: packets to events, sent through the studio.
    void readPackets(const std::vector<plat::midi::Packet>& packets);

    plat::midi::Ref getEndpoint() const { return endpoint; }
    void setSystemName(const char* text) { systemName.assign(text); }

    // The longest system-exclusive message taken; a longer one is dropped.
    static constexpr int32 kMaxSysex = 1 << 20;

private:
    void finish(PMidiEvent* event);

    POSXMidi* device;
    plat::midi::Ref endpoint;
    FString systemName;
};

// The studio end of one system MIDI destination.
class POSXMidiOutSocket : public PMidiOutSocket {
    CM_DECLARE_CLASS(POSXMidiOutSocket, PMidiOutSocket)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr int32 kSysexPacket = 230;

    POSXMidiOutSocket() : POSXMidiOutSocket(nullptr, nullptr, 0, nullptr) {}
    POSXMidiOutSocket(POSXMidi* device, const char* name, plat::midi::Ref endpoint, const char* systemName);
    POSXMidiOutSocket(const POSXMidiOutSocket&) = delete;
    CmObject* clone() const override { return nullptr; }

    FString& getSystemName() override { return systemName; }
    bool getUniqueID(FUID& out) override;
    bool open() override {
        isOpenFlag = true;
        return true;
    }
    bool close() override {
        isOpenFlag = false;
        return true;
    }
    // One event to the destination; system-exclusive messages in packets of 230 bytes.
    void sendNow(PMidiEvent* event) override;

    plat::midi::Ref getEndpoint() const { return endpoint; }
    void setSystemName(const char* text) { systemName.assign(text); }

private:
    POSXMidi* device;
    plat::midi::Ref endpoint;
    int32 sysexOffset = 0;
    FString systemName;
};

// The studio device "MIDI System": one client with an input and an output port, one socket per
// source and destination of the system's MIDI.
class POSXMidi : public PMidiInterface {
    CM_DECLARE_CLASS(POSXMidi, PMidiInterface)
    CM_DECLARE_CLASS_RECORD()
public:
    POSXMidi();
    POSXMidi(const POSXMidi&) = delete;
    ~POSXMidi() override;
    CmObject* clone() const override { return nullptr; }

    // The one device of the process, or null.
    static POSXMidi* get() { return current; }
    // The start-up hook "POSXMidi": the device made and added to the studio.
    static bool install();

    // False, with the alert, when the system's MIDI cannot be reached.
    bool activate() override;
    bool deactivate() override;
    bool reset() override { return true; }
    // The setup change posted from the sequencer's thread.
    int32 notify(FMessage* message) override;
    static constexpr const char* kSetupChangedMessage = "MidiSetupChanged";

    void createSockets();
    PPort* createSocket(plat::midi::Ref endpoint, const char* displayName, int32 uniqueID, bool isSource);
    PPort* findSocket(plat::midi::Ref endpoint, const char* displayName, int32 uniqueID);
    bool renameSocket(PPort* socket, const char* displayName);
    bool removeSocket(plat::midi::Ref endpoint);
    // Follows a setup change: sockets renamed, made (and opened) or removed.
    void updateSockets();

    bool isAvailable() const { return available; }
    bool isOpened() const { return opened; }
    plat::midi::Ref getInputPort() const { return inputPort; }
    plat::midi::Ref getOutputPort() const { return outputPort; }

private:
    static POSXMidi* current;
    bool available = true;
    bool opened = false;
    plat::midi::Ref client = 0;
    plat::midi::Ref inputPort = 0;
    plat::midi::Ref outputPort = 0;
};
