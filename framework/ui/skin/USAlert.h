#pragma once

#include "framework/foundation/FScriptObject.h"

// "Alert", the script global "alert": modal message alerts.
class USAlert : public FScriptObject {
    CM_DECLARE_CLASS(USAlert, FScriptObject)
public:
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;
};
