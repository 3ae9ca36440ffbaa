#pragma once

#include "framework/foundation/FScriptObject.h"

// "Scheme", the script global "scheme": the system scheme's metrics and colours.
class USScheme : public FScriptObject {
    CM_DECLARE_CLASS(USScheme, FScriptObject)
public:
    // Property ids: metrics from 0, colours from kFirstColor.
    static constexpr int32 kFirstColor = 16;

    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;
};
