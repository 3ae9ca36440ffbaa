#pragma once

#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPortSetupDef.h"

class PMergedMidiInput;

// "MIDI Port Setup": the page where the user renames and hides MIDI ports, picks which sources
// belong to "All Inputs", and resets every port name.
class PMidiPortSetupDevice : public PDevice {
    CM_DECLARE_CLASS(PMidiPortSetupDevice, PDevice)
public:
    static constexpr const char* kName = "MidiPort";
    static constexpr const char* kTitle = "MIDI Port Setup";
    static constexpr const char* kResetQuestion = "This will reset all port names and make all ports visible!";
    static constexpr int32 kSetupView = 100;

    PMidiPortSetupDevice();
    PMidiPortSetupDevice(const PMidiPortSetupDevice&) = delete;
    PMidiPortSetupDevice& operator=(const PMidiPortSetupDevice&) = delete;
    CmObject* clone() const override { return nullptr; }

    UView* createView(int32 kind) override;
    using PDevice::createView;
    bool reset() override;
    UBitmap* getIcon() override;
    const char* getCategory() override { return "MIDI"; }

    // The MIDI system ports, visible or hidden.
    static PPortFilter systemPortFilter();
    static bool install();
};

// The port setup table with the column "In 'All Inputs'", whose box takes a source into the
// merged input or leaves it out.
class PMidiPortMatrixDef : public PPortSetupDef {
    CM_DECLARE_CLASS(PMidiPortMatrixDef, PPortSetupDef)
public:
    enum : int32 { kMergedColumn = 6 };

    explicit PMidiPortMatrixDef(const PPortFilter& filter);

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    PMergedMidiInput* getMergedInput() const { return merged; }

private:
    PMergedMidiInput* merged = nullptr;
};
