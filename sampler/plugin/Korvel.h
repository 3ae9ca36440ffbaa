#pragma once

#include "sampler/plugin/VstSampler.h"

// The player edition's plug-in class: the sampler object with its own parameter labels and text
// entry, output names and identifier rules.
class Korvel : public VstSampler {
public:
    explicit Korvel(audioMasterCallback audioMaster = nullptr) : VstSampler(audioMaster) {}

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
