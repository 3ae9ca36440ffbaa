#pragma once

#include "framework/foundation/IScriptEngine.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"

// A loaded engine and the component that provides it; both released with the record.
class FLoadedEngine : public CmObject {
public:
    FLoadedEngine(IScriptEngine* engine, CmObject* component) : engine(engine), component(component) {}
    FLoadedEngine(const FLoadedEngine&) = delete;
    FLoadedEngine& operator=(const FLoadedEngine&) = delete;
    ~FLoadedEngine() override;
    CmObject* clone() const override { return nullptr; }

    IScriptEngine* getEngine() const { return engine; }

private:
    IScriptEngine* engine;
    CmObject* component;
};

// The engines loaded so far; the first one made is the process-wide list.
class FLoadedEngineList : public CmLinkedList {
public:
    FLoadedEngineList();
    FLoadedEngineList(const FLoadedEngineList&) = delete;
    FLoadedEngineList& operator=(const FLoadedEngineList&) = delete;
    ~FLoadedEngineList() override;
    static FLoadedEngineList* getGlobal();
};

// A new engine context (the caller's reference) of the first loaded engine, loading the engine
// component 0 of "ScriptEngine" on first need; null when scripting is unavailable.
IScriptEngineContext* createScriptEngineContext(FLoadedEngineList& list, FUnknown* hostContext = nullptr);

// One engine context: compiles texts into scripts and writes the engine's error reports to a
// console, through the messenger when there is one.
class FScriptContext : public CmObject, public IScriptErrorHook {
    CM_DECLARE_CLASS(FScriptContext, CmObject)
public:
    static constexpr const char* kErrorFormat = "%s(%d): Error %s: '%s' %s\n";

    // Takes over the reference to the engine context.
    explicit FScriptContext(IScriptEngineContext* engineContext);
    FScriptContext(const FScriptContext&) = delete;
    FScriptContext& operator=(const FScriptContext&) = delete;
    ~FScriptContext() override;

    CmObject* clone() const override { return nullptr; }

    void reportError(IScriptEngine* engine, const ScriptErrorRecord& record) override;

    // The handle of the compiled text (a negative length: up to its end); 0 when it fails.
    int32 compile(const char* text, int32 length, void* userArgument);
    // Retained.
    void setConsole(CmObject* console);
    CmObject* getConsole() const { return console; }
    // To the console when one is attached: deferred through the messenger when there is one.
    void writeToConsole(const char* text);
    IScriptEngineContext* getEngineContext() const { return engineContext; }

private:
    IScriptEngineContext* engineContext;
    CmObject* console = nullptr;
};
