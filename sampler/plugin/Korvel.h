#pragma once

#include "sampler/plugin/VstSampler.h"

// The concrete plug-in class: the sampler object with its own parameter labels and text entry,
// output names and identifier rules, and the work the first and the last instance of a process do
// (module set-up, the preset kinds and files, the effect registry's presets, the controller map
// "controllers.ini", saving at the end).
class Korvel : public VstSampler {
public:
    explicit Korvel(PlugInHostContext host = nullptr, VstInt32 numPrograms = 1, VstInt32 numParams = 0);
    // The last instance saves the controller map when it changed, and the defaults store.
    ~Korvel() override;
    Korvel(const Korvel&) = delete;
    Korvel& operator=(const Korvel&) = delete;

    // The sampler's open; the first open of the only instance reads the presets and the controller
    // map, and every instance's first open loads the default bank.
    void open() override;
    // The preset store's root name and its kinds with the objects they make.
    virtual void registerPresetKinds();
    // Live Korvel objects in the process.
    static int32 getInstanceCount();

    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    // Typed text to a value; true when the index has a parser and the text held a value.
    bool string2parameter(VstInt32 index, char* text) override;
    VstInt32 canDo(char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool isPluginID(int32 id) const override;
    bool isCompatibleID(int32 id) const override;

    // The label of zone parameter z (0..236); empty for the others.
    static const char* getZoneParameterLabel(int32 z);
};
