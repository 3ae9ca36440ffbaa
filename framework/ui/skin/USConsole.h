#pragma once

#include "framework/foundation/FScriptObject.h"

class FScriptContext;

// "Console", the script global "console": prints to the script context's console when one is
// attached.
class USConsole : public FScriptObject {
    CM_DECLARE_CLASS(USConsole, FScriptObject)
public:
    // The context is borrowed.
    explicit USConsole(FScriptContext* context = nullptr) : context(context) {}
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;

private:
    FScriptContext* context;
};
