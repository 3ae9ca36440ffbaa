#include "framework/foundation/FScriptContext.h"

#include "framework/files/FConsole.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kEngineCategory = "ScriptEngine";
FLoadedEngineList* globalEngines = nullptr;

} // namespace

FLoadedEngine::~FLoadedEngine() {
    if (engine) engine->release();
    if (component) component->release();
}

FLoadedEngineList::FLoadedEngineList() {
    if (!globalEngines) globalEngines = this;
}

FLoadedEngineList::~FLoadedEngineList() {
    setOwnership(kOwning);
    removeAll();
    if (globalEngines == this) globalEngines = nullptr;
}

FLoadedEngineList* FLoadedEngineList::getGlobal() {
    return globalEngines;
}

IScriptEngineContext* createScriptEngineContext(FLoadedEngineList& list, FUnknown* hostContext) {
    auto* first = static_cast<FLoadedEngine*>(list.at(0));
    if (!first || !first->getEngine()) {
        FComponentRegistry* registry = FComponentRegistry::getGlobal();
        CmObject* component = registry ? registry->createComponent(nullptr, kEngineCategory, 0) : nullptr;
        IScriptEngine* engine = nullptr;
        void* asked = nullptr;
        if (component && component->queryInterface(IScriptEngine::iid.getData(), &asked) == kResultOk && asked) {
            engine = static_cast<IScriptEngine*>(asked);
            if (engine->initialize(hostContext) != kResultOk) {
                engine->release();
                engine = nullptr;
            }
        }
        if (engine) {
            list.setOwnership(CmContainer::kOwning);
            list.add(new FLoadedEngine(engine, component));
        } else if (component) {
            component->release();
        }
        first = static_cast<FLoadedEngine*>(list.at(0));
    }
    if (!first || !first->getEngine()) return nullptr;
    IScriptEngineContext* context = nullptr;
    if (first->getEngine()->createContext(&context, 0) != kResultOk) return nullptr;
    return context;
}

FScriptContext::FScriptContext(IScriptEngineContext* context) : engineContext(context) {
    if (engineContext) {
        engineContext->setErrorHook(this);
        engineContext->setOwner(this);
    }
}

FScriptContext::~FScriptContext() {
    if (engineContext) {
        engineContext->setErrorHook(nullptr);
        engineContext->setOwner(nullptr);
        engineContext->release();
    }
    if (console) console->release();
}

void FScriptContext::setConsole(CmObject* newConsole) {
    if (newConsole) newConsole->addRef();
    if (console) console->release();
    console = newConsole;
}

int32 FScriptContext::compile(const char* text, int32 length, void* userArgument) {
    if (!text || !text[0] || !engineContext) return 0;
    if (length < 0) length = int32(std::strlen(text));
    int32 handle = 0;
    return engineContext->compile(&handle, text, length, 0, userArgument) == kResultOk ? handle : 0;
}

void FScriptContext::reportError(IScriptEngine*, const ScriptErrorRecord& record) {
    if (!console) return;
    std::string number = record.number ? std::to_string(record.number) : std::string();
    // The format is a fixed text of the program, never one taken from a translation, so that
    // no table entry can change what is read from the arguments.
    const int needed =
        std::snprintf(nullptr, 0, kErrorFormat, record.scriptName ? record.scriptName : "", int(record.line),
                      number.c_str(), record.quoted ? record.quoted : "", record.trailing ? record.trailing : "");
    if (needed < 0) return;
    std::string text(size_t(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), kErrorFormat, record.scriptName ? record.scriptName : "", int(record.line),
                  number.c_str(), record.quoted ? record.quoted : "", record.trailing ? record.trailing : "");
    text.resize(size_t(needed));
    writeToConsole(text.c_str());
}

void FScriptContext::writeToConsole(const char* text) {
    if (!console || !text) return;
    if (FMessenger* messenger = FMessenger::instance) {
        auto* message = new FMessage(FConsole::kDeferWrite);
        message->setObject(FConsole::kTextArgument, new CmString(text), CmContainer::kOwning);
        messenger->post(console, message);
    } else if (console->isKindOf("FConsole")) {
        static_cast<FConsole*>(console)->write(text);
    }
}
