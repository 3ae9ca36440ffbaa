#pragma once

#include "framework/ui/views/UView.h"
#include "host/devices/nodes/PDevice.h"

class PMidiInput;
class PMidiOutput;
class PPort;
class PPortValue;

// An outside MIDI device wired to one studio MIDI input and one output: its input 0 and output
// 0 connect, at every activation, to the ports stored as "InputDevice"/"InputPort" and
// "OutputDevice"/"OutputPort" in its defaults group.
class PMidiDevice : public PDevice {
    CM_DECLARE_CLASS(PMidiDevice, PDevice)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kName = "MIDI Device";
    static constexpr const char* kInputDevice = "InputDevice";
    static constexpr const char* kInputPort = "InputPort";
    static constexpr const char* kOutputDevice = "OutputDevice";
    static constexpr const char* kOutputPort = "OutputPort";
    static constexpr const char* kNotConnected = "Not Connected";
    static constexpr int32 kSetupView = 100;

    PMidiDevice() : PDevice(kName, nullptr) {}
    PMidiDevice(const PMidiDevice&) = delete;
    PMidiDevice& operator=(const PMidiDevice&) = delete;
    CmObject* clone() const override { return nullptr; }

    bool activate() override;
    bool deactivate() override;
    UView* createView(int32 kind) override;
    using PDevice::createView;
    // The registered port the stored texts of that side name, null when they name none.
    PPort* findStoredPort(bool inputSide);
};

// The page of a MIDI device: a menu for its input and one for its output. The menus change only
// the page's placeholder ports; "Apply" stores the choice and resets the device.
class PMidiSetupView : public UView {
    CM_DECLARE_CLASS(PMidiSetupView, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kInputTag = 1000, kOutputTag = 1001 };

    PMidiSetupView() : PMidiSetupView(nullptr) {}
    explicit PMidiSetupView(PMidiDevice* device);
    PMidiSetupView(const PMidiSetupView&) = delete;
    PMidiSetupView& operator=(const PMidiSetupView&) = delete;
    ~PMidiSetupView() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;

    PPortValue* getInputValue() const { return inputValue; }
    PPortValue* getOutputValue() const { return outputValue; }
    PPort* getPlaceholderInput() const;
    PPort* getPlaceholderOutput() const;

protected:
    PMidiDevice* device = nullptr;
    PMidiOutput* placeholderOutput = nullptr;
    PMidiInput* placeholderInput = nullptr;
    PPortValue* inputValue = nullptr;
    PPortValue* outputValue = nullptr;
};

// A setup page whose menus its creator restyles: frames stacked from the top, one style and
// title width, names and tool tips from the pairs of texts.
class PMidiCustomSetupView : public PMidiSetupView {
    CM_DECLARE_CLASS(PMidiCustomSetupView, PMidiSetupView)
public:
    // menuTexts holds a name and a tool tip per menu.
    PMidiCustomSetupView(PMidiDevice* device, const char* const* menuTexts, int32 style, int32 titleWidth);
};
