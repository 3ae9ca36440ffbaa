#pragma once

#include "framework/object/CmLinkedList.h"
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPortFilter.h"

class PPort;

// "All MIDI Inputs": one output that sends what every system MIDI source delivers, except the
// sources the user left out. While active it follows the registry, so sources that appear
// join at once. The excluded port IDs are kept under "Excluded"/"PortIDs" in the device's
// defaults group. Frame messages read on the audio thread pass through to its output's frame
// receivers the same way.
class PMergedMidiInput : public PDevice, public IMidiEventReceiver, public IMidiFrameReceiver {
    CM_DECLARE_CLASS(PMergedMidiInput, PDevice)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kName = "All MIDI Inputs";
    static constexpr const char* kExcludedKey = "Excluded";
    static constexpr const char* kPortIDs = "PortIDs";
    // A stored list longer than this is cut: no system has that many sources.
    static constexpr int32 kMaxExcluded = 4096;

    PMergedMidiInput();
    PMergedMidiInput(const PMergedMidiInput&) = delete;
    PMergedMidiInput& operator=(const PMergedMidiInput&) = delete;
    ~PMergedMidiInput() override;
    CmObject* clone() const override { return nullptr; }

    // On the thread that delivers the event.
    void receive(int32 tag, PMidiEvent* event) override;
    // On the audio thread.
    void receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) override;
    bool activate() override;
    bool deactivate() override;
    bool reset() override;
    void storeSettings() override;
    void loadExcluded();
    void update(CmObject* sender, int32 message) override;
    bool isExcluded(PPort* port);
    void setExcluded(PPort* port, bool excluded);
    const char* getCategory() override { return "MIDI"; }

    const PPortFilter& getFilter() const { return filter; }
    int32 countExcluded() const { return excluded.getCount(); }
    PPort* getMergedOutput() { return getOutput(0); }

    // The start-up hook's work: a merged input added to the program's studio.
    static bool install();

private:
    // The output made with the device, for the audio thread, which never walks the port list.
    PMidiOutput* mergedOutput = nullptr;
    CmLinkedList excluded;
    PPortFilter filter;
    bool following = false;
};
