#pragma once

#include "framework/object/CmObject.h"

class CmVariant;
class FScriptContext;

// A compiled script; keeps its context alive and frees its handle through it.
class FScript : public CmObject {
    CM_DECLARE_CLASS(FScript, CmObject)
public:
    // Retains the context.
    FScript(int32 handle, FScriptContext* context);
    FScript(const FScript&) = delete;
    FScript& operator=(const FScript&) = delete;
    ~FScript() override;

    CmObject* clone() const override { return nullptr; }

    // True when it ran; the result (when asked for) is copied into the variant.
    bool execute(CmVariant* result);
    int32 getHandle() const { return handle; }
    FScriptContext* getContext() const { return context; }

private:
    int32 handle;
    FScriptContext* context;
};
