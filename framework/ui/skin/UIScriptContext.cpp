/*
 * Connects the skin's script engine to the user interface through two long-lived script objects,
 * "port" and "view", whose targets change from run to run. initScripting makes the engine and the
 * context and has installGlobals publish the script objects. Around a run the caller saves the
 * outer targets with takeBinding, aims both objects with bindView and hands the saved pair to
 * restoreBinding. exitScripting ends it, the context before the engine list.
 */
#include "framework/ui/skin/UIScriptContext.h"

#include "framework/foundation/FScriptClass.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/USAlert.h"
#include "framework/ui/skin/USApplication.h"
#include "framework/ui/skin/USBitmap.h"
#include "framework/ui/skin/USConsole.h"
#include "framework/ui/skin/USDrawDevice.h"
#include "framework/ui/skin/USRect.h"
#include "framework/ui/skin/USScheme.h"
#include "framework/ui/skin/USSkin.h"
#include "framework/ui/skin/USTimer.h"
#include "framework/ui/skin/USView.h"
#include "framework/ui/views/UView.h"

UIScriptContext* UIScriptContext::global = nullptr;

namespace {

// Scripts can call this, but it ignores its arguments and leaves the result as it was.
int32 debugPrint(const FScriptArgs&, FTaggedValue&) {
    return 0;
}

} // namespace

UIScriptContext::UIScriptContext(IScriptEngineContext* engineContext) : FScriptContext(engineContext) {
    if (!global) global = this;
}

UIScriptContext::~UIScriptContext() {
    if (global == this) global = nullptr;
    // The port ends its drawing before the engine lets the objects go.
    if (portObject) portObject->setPort(nullptr);
}

bool UIScriptContext::initScripting() {
    // A repeated call stops here, so the globals are not published a second time.
    if (global) return true;
    FLoadedEngineList* engines = FLoadedEngineList::getGlobal();
    if (!engines) engines = new FLoadedEngineList;
    IScriptEngineContext* engine = createScriptEngineContext(*engines);
    if (!engine) return false;
    // The constructor stores the object in global, which is why the result of new is not kept.
    // exitScripting releases this reference.
    new UIScriptContext(engine);
    if (global) global->installGlobals();
    return global != nullptr;
}

void UIScriptContext::exitScripting() {
    if (global) global->release();
    // Deleting null does nothing, so this also holds when initScripting never ran. A list made for
    // an engine that then failed to come up goes here too.
    delete FLoadedEngineList::getGlobal();
}

bool UIScriptContext::installGlobals() {
    IScriptEngineContext* engine = getEngineContext();
    if (!engine) return true;
    // The engine keeps each object with the reference it was made with.
    auto publish = [engine](const char* name, FScriptObject* object) {
        if (engine->setGlobal(name, object) != kResultOk) object->release();
    };
    portObject = new USDrawDevice;
    publish("port", portObject);
    publish("scheme", new USScheme);
    publish("skin", new USSkin);
    publish("alert", new USAlert);
    publish("console", new USConsole(this));
    viewObject = new USView;
    publish("view", viewObject);
    publish("theApp", new USApplication);
    engine->registerClass(USBitmap::getClassRecord());
    engine->registerClass(USRect::getClassRecord());
    engine->registerClass(USTimer::getClassRecord());
    engine->registerFunction("DebugPrint", debugPrint, 1, 0);
    return true;
}

void UIScriptContext::bindView(CmObject* object) {
    // Without an engine installGlobals makes neither object, and binding then has no effect.
    if (!portObject || !viewObject) return;
    if (!object) {
        portObject->setPort(nullptr);
        viewObject->setView(nullptr);
        return;
    }
    if (!object->isKindOf("UView")) return;
    auto* view = static_cast<UView*>(object);
    auto* port = new UDrawPort(view);
    // A view without a scheme leaves the new port with the font it was constructed with.
    if (UScheme* scheme = view->getScheme()) port->setFont(scheme->getFont(1));
    portObject->setPort(port);
    viewObject->setView(view);
}

UIScriptContext::Binding UIScriptContext::takeBinding() {
    Binding out;
    // Detached rather than just read, so the outer port is out of the object before a nested
    // bindView sets its own.
    if (portObject) out.port = portObject->detachPort();
    if (viewObject) out.view = viewObject->getView();
    if (viewObject) viewObject->setView(nullptr);
    return out;
}

// An empty binding passes null to both objects, which is the same as bindView with null.
void UIScriptContext::restoreBinding(const Binding& binding) {
    if (portObject) portObject->setPort(binding.port);
    if (viewObject) viewObject->setView(binding.view);
}
