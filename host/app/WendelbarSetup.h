#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/views/UMatrixDef.h"

#include <memory>
#include <string>
#include <vector>

class AsioSetup;
class PPort;
class UMatrixView;
class UValue;
class UValueContainer;
class VstPlug;
class WendelbarAudio;
class WendelbarSetupDialog;

// The controller of the preferences: the audio driver, the routing of the plug-in's outputs,
// the MIDI input, the hybrid ReWire switch, and the tempo and signature the host reports.
class WendelbarSetup : public FController {
    CM_DECLARE_CLASS(WendelbarSetup, FController)
public:
    enum : int32 {
        kAsioDevice = 1000,
        kAsioControlPanel,
        kMidiInput,
        kMidiReset,
        kTempo,
        kSigNumerator,
        kSigDenominator,
        kClose,
        kHybridMode
    };
    static constexpr const char* kTemplateName = "WendelbarSetup";
    static constexpr const char* kDriverFailed = "Failed to open ASIO Device \"%s\"!";

    // What the panel works on; each part may be missing (no audio engine in slave mode, no MIDI
    // collector before it is made).
    struct Services {
        WendelbarAudio* audio = nullptr;
        VstPlug* plug = nullptr;
        PPort* midiInput = nullptr;
        void (*resetMidi)() = nullptr;
    };
    // The MIDI collector's part, set by the collector when it is made.
    static inline PPort* (*midiInputHook)() = nullptr;
    static inline void (*resetMidiHook)() = nullptr;
    // The program's engine, plug-in and collector.
    static Services currentServices();

    // The host's tempo and signature, reported to the plug-in.
    static inline int32 currentTempo = 120;
    static inline int32 currentNumerator = 4;
    static inline int32 currentDenominator = 4;

    explicit WendelbarSetup(const Services& services);
    WendelbarSetup(const WendelbarSetup&) = delete;
    WendelbarSetup& operator=(const WendelbarSetup&) = delete;
    // Stores "Tempo", "SigNumerator" and "SigDenominator".
    ~WendelbarSetup() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    void fillDriverList();
    void changeDriver(int32 index);
    void setPanel(WendelbarSetupDialog* dialog) { panel = dialog; }
    UValue* findValue(int32 tag) const;
    UMatrixView* getMatrixView() const { return matrix; }

    // The built-in template, with single quotes for double ones.
    static const char* getTemplateText();
    // Adds the template to the skin builder; true.
    static bool loadTemplate();

private:
    // The driver host, running or not; null without the audio engine.
    AsioSetup* driverHost() const;
    void reportTempo();
    // The audio engine went before the panel: nothing more is asked of it.
    void engineGone();

    WendelbarSetupDialog* panel = nullptr;
    std::unique_ptr<UValueContainer> values;
    UMatrixView* matrix = nullptr;
    Services services;
};

// The rows of the routing matrix: one per plug-in output, with its name, its channel label and
// the device output it plays on; a click on the third column chooses another device output.
class VstPlugRoutingDef : public UMatrixDef {
    CM_DECLARE_CLASS(VstPlugRoutingDef, UMatrixDef)
public:
    enum : int32 { kOutputColumn = 0, kLabelColumn = 1, kDeviceColumn = 2 };
    // A plug-in that claims more outputs is taken to have this many.
    static constexpr int32 kMaxOutputs = 128;

    VstPlugRoutingDef(WendelbarAudio* audio, VstPlug* plug);
    CmObject* clone() const override { return nullptr; }

    void updateDeviceOutputs();
    // The engine is gone: its outputs are no more shown or chosen.
    void engineGone() {
        audio = nullptr;
        deviceOutputs.clear();
    }
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    // The pop-up of device outputs for the row; 1.
    int32 cellClicked(const UPoint& where, int32 column, int32 row);

    int32 countOutputs() const { return int32(outputNames.size()); }
    const std::string& getChannelLabel(int32 row) const;
    const std::string& getDeviceOutputName(int32 channel) const;
    int32 countDeviceOutputs() const { return int32(deviceOutputs.size()); }
    // The standard colour of a channel label's row.
    static int32 labelColor(const char* label);

private:
    WendelbarAudio* audio;
    std::vector<std::string> outputNames;
    std::vector<std::string> channelLabels;
    std::vector<std::string> deviceOutputs;
};
