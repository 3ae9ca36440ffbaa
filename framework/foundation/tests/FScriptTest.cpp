/*
 * Checks script contexts, compiled scripts and script objects against a small fake engine. The
 * engine is registered as a component, createScriptEngineContext finds and loads it, and an
 * FScriptContext passes compile, execute and free on to the fake context. The fake records what
 * reaches it in a global log that the tests read. Compile errors travel back through the error
 * hook and the messenger to a console that collects its text. A last test covers the numbered
 * properties of a script object.
 */
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FScript.h"
#include "framework/foundation/FScriptContext.h"
#include "framework/foundation/FScriptObject.h"
#include "framework/files/FConsole.h"
#include "framework/object/CmDelegatingUnknown.h"
#include "framework/object/CmString.h"
#include "framework/object/CmVariant.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A tiny engine: a script is its text; running it answers the text's length, and a text
// beginning with '!' fails to compile after reporting an error.
struct EngineLog {
    int initialized = 0;
    int contexts = 0;
    std::vector<int32> freed;
};
EngineLog engineLog;

// Keeps the compiled texts in a map under rising numbers. Its reference count starts at one, which
// belongs to whoever asked for the context, and the last release deletes it.
class FakeContext final : public IScriptEngineContext {
public:
    FakeContext() = default;
    FakeContext(const FakeContext&) = delete;
    FakeContext& operator=(const FakeContext&) = delete;
    virtual ~FakeContext() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++references; }
    uint32 release() override {
        if (--references == 0) {
            delete this;
            return 0;
        }
        return references;
    }
    void setOwner(FScriptContext* newOwner) override { owner = newOwner; }
    void setErrorHook(IScriptErrorHook* newHook) override { hook = newHook; }
    int32 compile(int32* handle, const char* text, int32 length, int32, void*) override {
        // Built from pointer and length, so the text need not end in a zero.
        const std::string script(text, size_t(length));
        if (script[0] == '!') {
            if (hook) hook->reportError(nullptr, ScriptErrorRecord{0, nullptr, "bad.js", 3, nullptr});
            return kResultFalse;
        }
        // Counts up before storing, so the first handle is 1 and 0 stays free to mean that nothing
        // was compiled.
        scripts[++last] = script;
        *handle = last;
        return kResultOk;
    }
    int32 execute(int32 handle, FTaggedValue* result) override {
        auto it = scripts.find(handle);
        if (it == scripts.end()) return kResultFalse;
        // The caller may pass null when it doesn't want the answer.
        if (result) *result = FTaggedValue(int64(it->second.size()));
        return kResultOk;
    }
    void free(int32 handle) override {
        scripts.erase(handle);
        // Logged for every call, even for a handle that was not in the map, so a script freed
        // twice would show up as two entries.
        engineLog.freed.push_back(handle);
    }

    uint32 references = 1;
    FScriptContext* owner = nullptr;
    IScriptErrorHook* hook = nullptr;
    std::map<int32, std::string> scripts;
    int32 last = 0;
};

class FakeEngine : public CmObject, public IScriptEngine {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        // Answers for the engine interface first and leaves the rest to CmObject.
        CM_QUERY_INTERFACE(iid, obj, IScriptEngine)
        return CmObject::queryInterface(iid, obj);
    }
    // Both bases bring reference counting, so the calls are sent to the one count kept by
    // CmObject.
    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* clone() const override { return nullptr; }
    int32 initialize(FUnknown*) override {
        ++engineLog.initialized;
        return kResultOk;
    }
    int32 createContext(IScriptEngineContext** out, int32) override {
        ++engineLog.contexts;
        *out = new FakeContext;
        return kResultOk;
    }
};

CmObject* makeEngine(CmObject*, FComponentDescription*) {
    return new FakeEngine;
}

void registerEngine() {
    // The registry is global and several tests call this function. The static's initializer runs
    // once per process, so the component is added a single time.
    static bool done = [] {
        FComponentRegistry::getGlobal()->addComponent(
            new FComponentDescription("ScriptEngine", "Fake", FComponentDescription::kAnyNumber, makeEngine, nullptr));
        return true;
    }();
    (void)done;
}

class RecordingConsole : public FConsole {
public:
    using FConsole::write;
    void write(const char* text) override { written += text; }
    char readChar() override { return 0; }
    std::string written;
};

class Probe : public FScriptObject {
public:
    // The properties have to be built before the numbered get and set calls can reach them.
    Probe() { makeProperties(); }
    const FScriptClass* getScriptClass() override {
        // Names the class and leaves every table empty, so the object offers no methods of its
        // own.
        static const FScriptClass record{"Probe", nullptr, 0, nullptr, 0, nullptr};
        return &record;
    }
    CmObject* clone() const override { return new Probe(*this); }
};

} // namespace

TEST(FScriptTest, CompileExecuteAndFree) {
    registerEngine();
    FLoadedEngineList engines;
    IScriptEngineContext* engineContext = createScriptEngineContext(engines);
    ASSERT_TRUE(engineContext);
    IScriptEngineContext* second = createScriptEngineContext(engines);
    ASSERT_TRUE(second);
    second->release();
    // Two contexts were created from one list, yet the engine was initialized once: the list keeps
    // the loaded engine for the second request.
    EXPECT_EQ(engineLog.initialized, 1) << "loaded once";
    EXPECT_EQ(engines.getCount(), 1);

    auto* context = new FScriptContext(engineContext);
    EXPECT_TRUE(context->isKindOf("FScriptContext"));
    // Empty and null text both answer 0, the same value as a failed compile. A length of -1 stands
    // for the whole string.
    EXPECT_EQ(context->compile("", -1, nullptr), 0);
    EXPECT_EQ(context->compile(nullptr, -1, nullptr), 0);
    const int32 handle = context->compile("hello world", -1, nullptr);
    ASSERT_NE(handle, 0);
    // Drops earlier entries, so the final comparison sees just the handle freed by this script.
    engineLog.freed.clear();
    auto* script = new FScript(handle, context);
    context->release(); // the script keeps it
    CmVariant result;
    EXPECT_TRUE(script->execute(&result));
    // "hello world" has 11 characters, and the fake engine answers the length.
    EXPECT_EQ(result.getInt64(), 11);
    EXPECT_TRUE(script->execute(nullptr));
    script->release();
    EXPECT_EQ(engineLog.freed, std::vector<int32>{handle});
}

TEST(FScriptTest, ErrorsReachTheConsole) {
    registerEngine();
    FLoadedEngineList engines;
    auto* context = new FScriptContext(createScriptEngineContext(engines));
    auto* console = new RecordingConsole;
    // No console: nothing is written anywhere.
    EXPECT_EQ(context->compile("!x", -1, nullptr), 0);
    context->setConsole(console);
    // Empties the message queue first, so that the text checked below comes from the second
    // compile alone.
    FMessenger::instance->dispatch();
    // The script text holds printf conversions; none of it may turn up in the console line or
    // disturb its formatting.
    EXPECT_EQ(context->compile("!%s%n", -1, nullptr), 0);
    EXPECT_EQ(console->written, "") << "deferred while a messenger exists";
    FMessenger::instance->dispatch();
    EXPECT_EQ(console->written, "bad.js(3): Error : '' \n");
    context->release();
    console->release();
}

TEST(FScriptTest, ScriptObjectProperties) {
    auto* probe = new Probe;
    // Starts with a recognizable value: reading the unknown property 4 answers 1 and must leave
    // the 99 in place.
    FTaggedValue out(int64(99));
    EXPECT_EQ(probe->getProperty(4, out), 1);
    EXPECT_EQ(out.getInt(), 99) << "left as it was";
    EXPECT_EQ(probe->setProperty(1, FTaggedValue(int64(7))), 0);
    // A null string is accepted and reads back as an empty one.
    EXPECT_EQ(probe->setProperty(2, FTaggedValue(static_cast<const char*>(nullptr), false)), 0);
    auto* target = new CmString("target");
    EXPECT_EQ(probe->setProperty(3, FTaggedValue(static_cast<FUnknown*>(target), false)), 0);
    EXPECT_EQ(probe->getProperty(1, out), 0);
    EXPECT_EQ(out.getInt(), 7);
    EXPECT_EQ(probe->getProperty(2, out), 0);
    EXPECT_STREQ(out.getString(), "");
    EXPECT_EQ(probe->getProperty(3, out), 0);
    ASSERT_TRUE(out.getObject());
    EXPECT_NE(out.getObject(), static_cast<FUnknown*>(target)) << "the wrapper, not the object";
    EXPECT_TRUE(static_cast<CmObject*>(out.getObject())->isKindOf("CmDelegatingUnknown"));
    // Lets go of the wrapper held in out before the probe and the target are released.
    out.clear();
    void* asked = nullptr;
    ASSERT_EQ(probe->queryInterface(IScriptObject::iid.getData(), &asked), kResultOk);
    // queryInterface hands out a reference of its own, which must be given back or the probe would
    // outlive its last release below.
    static_cast<IScriptObject*>(asked)->release();
    // Answers 1 because the class record lists no methods, while the property calls above answer 0
    // for success.
    EXPECT_EQ(probe->invokeMethod(1, FScriptArgs{}, out), 1);
    probe->release();
    target->release();
}
