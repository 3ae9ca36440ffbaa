#pragma once

#include "framework/foundation/FScriptObject.h"

// "Application", the script global "theApp": the application's name and version and its
// commands. Every member fails while there is no application object.
class USApplication : public FScriptObject {
    CM_DECLARE_CLASS(USApplication, FScriptObject)
public:
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 setProperty(int8 id, const FTaggedValue& value) override;
    int32 getProperty(int8 id, FTaggedValue& out) override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;
};
