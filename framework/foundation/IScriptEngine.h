#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

class FScriptContext;
class FTaggedValue;
class IScriptEngine;
class IScriptObject;
struct FScriptArgs;
struct FScriptClass;

// A global function a context publishes to scripts; 0 when it succeeded.
using FScriptFunction = int32 (*)(const FScriptArgs& args, FTaggedValue& result);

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

// What a compile is told besides the text: the size of this record as the caller built it, and
// the name the engine's error reports give the source.
struct FScriptCompileOptions {
    uint32 size = sizeof(FScriptCompileOptions);
    const char* sourceName = nullptr;
    int32 reserved = 0;
};

// One compilation and execution context of an engine: what the skin calls the engine instance.
// Its host is the owner (setOwner, getOwner), running a script is execute and releasing one is
// free. The operations that no engine needs to offer answer kNotImplemented by default.
class IScriptEngineContext : public FUnknown {
public:
    virtual void setOwner(FScriptContext* owner) = 0;
    virtual FScriptContext* getOwner() { return nullptr; }
    virtual void setErrorHook(IScriptErrorHook* hook) = 0;
    // Reports the text as a script error through the error hook.
    virtual int32 raiseError(const char* text, int32 reserved) { return kNotImplemented; }
    // Makes the class of the record creatable by scripts under its name; the record is static.
    virtual int32 registerClass(const FScriptClass* scriptClass) { return kNotImplemented; }
    // Publishes the object under the global name; the engine takes over the caller's reference.
    virtual int32 setGlobal(const char* name, IScriptObject* object) { return kNotImplemented; }
    virtual int32 registerFunction(const char* name, FScriptFunction function, int32 argumentCount, int32 reserved) {
        return kNotImplemented;
    }
    // Calls a script function value (its handle) with the arguments; 0 when it was called.
    virtual int32 callFunction(int32 reserved, int32 function, const FScriptArgs& args, FTaggedValue& result) {
        return kNotImplemented;
    }
    virtual int32 reserved11() { return kNotImplemented; }
    // 0 with the new handle in *handle; the options (null allowed) are an FScriptCompileOptions.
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
