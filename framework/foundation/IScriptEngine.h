#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

class FScriptContext;
class FTaggedValue;
class IScriptEngine;

// What an engine tells of an error while compiling or running; null texts count as empty.
struct ScriptErrorRecord {
    int32 number = 0;
    const char* quoted = nullptr;
    const char* scriptName = nullptr;
    int32 line = 0;
    const char* trailing = nullptr;
};

// Receives an engine's error reports.
class IScriptErrorHook {
public:
    virtual void reportError(IScriptEngine* engine, const ScriptErrorRecord& record) = 0;

protected:
    ~IScriptErrorHook() = default;
};

// One compilation and execution context of an engine. The operations between the ones the
// framework calls keep their slots for engines; they answer kNotImplemented unless an engine
// gives them a meaning.
class IScriptEngineContext : public FUnknown {
public:
    virtual void setOwner(FScriptContext* owner) = 0;
    virtual FScriptContext* getOwner() { return nullptr; }
    virtual void setErrorHook(IScriptErrorHook* hook) = 0;
    virtual int32 reserved6() { return kNotImplemented; }
    virtual int32 reserved7() { return kNotImplemented; }
    virtual int32 reserved8() { return kNotImplemented; }
    virtual int32 reserved9() { return kNotImplemented; }
    virtual int32 reserved10() { return kNotImplemented; }
    virtual int32 reserved11() { return kNotImplemented; }
    // 0 with the new handle in *handle.
    virtual int32 compile(int32* handle, const char* text, int32 length, int32 reserved, void* userArgument) = 0;
    // 0 on success; the result (when asked for) as a tagged value.
    virtual int32 execute(int32 handle, FTaggedValue* result) = 0;
    virtual void free(int32 handle) = 0;

protected:
    ~IScriptEngineContext() = default;
};

// A script engine, a component of the category "ScriptEngine".
class IScriptEngine : public FUnknown {
public:
    // 0 on success.
    virtual int32 initialize(FUnknown* hostContext) = 0;
    virtual int32 terminate() { return kNotImplemented; }
    // 0 with a new context (one reference for the caller) in *out.
    virtual int32 createContext(IScriptEngineContext** out, int32 reserved) = 0;

    static constexpr FUID iid{0xFA57B748, 0x74B14BD8, 0x9E19D58E, 0x8F047380};

protected:
    ~IScriptEngine() = default;
};
