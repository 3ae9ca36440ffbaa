#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/values/UValue.h"
#include "sampler/plugin/PlugInHostBase.h"

// A value bound to one normalized parameter of a plug-in object: controls show and change the
// parameter, and every change reaches the host as an automated change inside edit gestures. The
// integer face spans 0..steps; optional texts name the steps.
class VSTParameterProxy : public UValue {
    CM_DECLARE_CLASS(VSTParameterProxy, UValue)
    CM_DECLARE_CLONE(VSTParameterProxy)
public:
    static constexpr int32 kDefaultSteps = 32768;
    // The step of increment and decrement over the default range: about one percent.
    static constexpr int32 kCoarseStep = 327;

    // The plug-in is not owned; the tag is the parameter index.
    VSTParameterProxy(PlugInHostBase* plugIn, int32 index);
    VSTParameterProxy(const VSTParameterProxy& other);
    VSTParameterProxy& operator=(const VSTParameterProxy&) = delete;
    ~VSTParameterProxy() override = default;

    // round(normalized x steps); the cached value while notifications are off.
    int32 getValue() const override;
    void setValue(int32 value) override;
    int32 getMin() const override { return 0; }
    int32 getMax() const override { return steps; }
    // The default follows at half the range.
    void setMax(int32 maximum) override;
    int32 getValueType() const override { return kTypeInteger; }
    float getNormalized() const override;
    void setNormalized(float x) override;
    void decrement() override;
    void increment() override;
    bool getDefault(int32& out) const override;
    bool setDefault(int32 value) override;
    void beginEdit() override;
    void endEdit() override;
    void toString(FTypes::String& out) const override;
    // Through the plug-in's text conversion; on success the cache follows and dependents hear.
    void fromString(const char* text) override;

    // The automated change the plug-in and the host see.
    virtual void setParameterAutomated(float x);

    void addText(const char* text);
    // Up to the first null entry; nothing for a null list.
    void addTexts(const char** list);
    int32 countTexts() const { return texts.getCount(); }

    PlugInHostBase* getPlugIn() const { return plugIn; }
    float getCachedValue() const { return cachedValue; }

private:
    float currentNormalized() const;

    PlugInHostBase* plugIn;
    int32 steps = kDefaultSteps;
    float cachedValue = -1.0f;
    float defaultValue = float(kDefaultSteps / 2);
    CmLinkedList texts;
    bool inSet = false;
};
