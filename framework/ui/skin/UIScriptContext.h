#pragma once

#include "framework/foundation/FScriptContext.h"

class UDrawPort;
class USDrawDevice;
class USView;
class UView;

// The one script context of the skin: owns the engine context, publishes the objects skin scripts
// see and points "port" and "view" at the view a script runs for. Scripting is off until
// initScripting makes it.
class UIScriptContext : public FScriptContext {
    CM_DECLARE_CLASS(UIScriptContext, FScriptContext)
public:
    // Takes over the engine context; becomes the global context when there is none.
    explicit UIScriptContext(IScriptEngineContext* engineContext);
    UIScriptContext(const UIScriptContext&) = delete;
    UIScriptContext& operator=(const UIScriptContext&) = delete;
    ~UIScriptContext() override;

    // Switches scripting on when a "ScriptEngine" component gives an engine; true when the global
    // context exists afterwards.
    static bool initScripting();
    // The application's teardown: the global context, then the loaded engines.
    static void exitScripting();
    static UIScriptContext* getGlobal() { return global; }

    // Publishes port, scheme, skin, alert, console, view and theApp, the creatable classes and
    // "DebugPrint". Always true.
    bool installGlobals();
    // A view gets a new port on it and becomes "view"; null releases the port and detaches both;
    // anything that is not a view changes nothing.
    void bindView(CmObject* view);

    // What "port" and "view" stand for; a run nested in another saves the outer binding with
    // takeBinding and puts it back with restoreBinding.
    struct Binding {
        UDrawPort* port = nullptr;
        UView* view = nullptr;
    };
    Binding takeBinding();
    void restoreBinding(const Binding& binding);

    USDrawDevice* getPortObject() const { return portObject; }
    USView* getViewObject() const { return viewObject; }

private:
    static UIScriptContext* global;

    USDrawDevice* portObject = nullptr;
    USView* viewObject = nullptr;
};
