#pragma once

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GExecutor.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UController.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Log = std::vector<std::string>;

inline std::string actionText(FMessage* message) {
    CmObject* object = message->getObject(GAction::kActionArgument);
    if (!object || !object->isKindOf(GAction::kClassName)) return "";
    auto* action = static_cast<GAction*>(object);
    return std::string(action->getCategory().str()) + "/" + action->getName().str();
}

// Stands in for the application object: counts the Edit-menu notices and answers the actions
// it is offered.
class RecordingApplication : public CmObject {
public:
    // What a processor posted to it (its edit menus' update) is not delivered after it.
    ~RecordingApplication() override {
        if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(this, nullptr);
    }
    int32 notify(FMessage* message) override {
        if (message->hasName("UpdateEditMenus")) {
            updates++;
            return 1;
        }
        if (message->hasName("Interpret") || message->hasName("CanInterpret")) {
            log.push_back(std::string("application ") + message->getName().str() + " " + actionText(message));
            return answer;
        }
        return 0;
    }

    int32 updates = 0;
    int32 answer = 0;
    Log log;
};

// An application with front windows, as the command and undo layer sees them.
class TestContext : public GEditContext {
public:
    CmObject* getApplication() override { return application; }
    void countUsage(const char* first, const char* second, int32 count) override {
        usages.push_back(std::string(first) + std::string(second) + " " + std::to_string(count));
    }
    void actionProcessorDestroyed(GActionProcessorBase* processor) override { destroyed.push_back(processor); }
    CmObject* getFrontModalWindow() override { return modal; }
    CmObject* getFrontPanel() override { return panel; }
    CmObject* getFrontDocumentWindow() override { return document; }

    CmObject* application = nullptr;
    CmObject* modal = nullptr;
    CmObject* panel = nullptr;
    CmObject* document = nullptr;
    std::vector<std::string> usages;
    std::vector<GActionProcessorBase*> destroyed;
};

// Logs what it is asked to do; its flags say whether the change can be undone or failed.
class LogExecutor : public GExecutor {
    CM_DECLARE_CLASS(LogExecutor, GExecutor)
public:
    LogExecutor(Log& log, const char* name, bool undoable = true, bool fails = false)
        : log(&log), name(name), fails(fails) {
        setUndoableFlag(undoable);
    }
    LogExecutor(const LogExecutor& other) = default;
    CmObject* clone() const override { return new LogExecutor(*this); }

    void doIt() override {
        log->push_back("do " + name);
        if (fails) setFailedFlag(true);
    }
    void undoIt() override { log->push_back("undo " + name); }
    void redoIt() override { log->push_back("redo " + name); }
    bool unite(GExecutor* next) override {
        if (!unites) return false;
        log->push_back("unite " + name + " " + static_cast<LogExecutor*>(next)->name);
        return true;
    }
    bool getDescription(FString& out) override {
        if (description.empty()) return false;
        out.append(description.c_str());
        return true;
    }

    Log* log;
    std::string name;
    bool fails = false;
    bool unites = false;
    std::string description;
};

// Records the change codes an object sends.
class CodeRecorder : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { codes.push_back(message); }
    std::vector<int32> codes;
};

// Accepts the actions whose names begin with its prefix.
class PrefixFilter : public GActionFilter {
public:
    explicit PrefixFilter(const char* prefix) : prefix(prefix) {}
    bool accepts(GAction* action) override { return std::string(action->getName().str()).rfind(prefix, 0) == 0; }
    std::string prefix;
};

// Makes and releases the default processor as the module start-up does, installs the context
// with a recording application and runs the tick clock by hand.
class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        context.application = &application;
        GEditContext::set(&context);
        plat::setFakeTickMilliseconds(1000000);
        // The idle step's due time is process-wide: each test starts with the step due.
        UController::setNextIdleTime(0);
        GActionProcessor::historyLimit = -1;
        GActionProcessor::defaultProcessor = new GActionProcessor;
    }
    void TearDown() override {
        releaseObject(GActionProcessor::defaultProcessor);
        GActionProcessor::defaultProcessor = nullptr;
        GActionProcessor::historyLimit = -1;
        FMessenger::instance->cancelMessages(&application, nullptr);
        plat::clearFakeClock();
        GEditContext::set(nullptr);
    }

    // Delivers what is queued and answers how many Edit-menu notices arrived since the last call.
    int32 deliveredUpdates() {
        FMessenger::instance->dispatch();
        const int32 count = application.updates;
        application.updates = 0;
        return count;
    }
    static void advance(uint32 milliseconds) { plat::advanceFakeTickMilliseconds(milliseconds); }

    // An action whose executor logs into log; the caller keeps the action's reference.
    GAction* makeAction(const char* name, bool undoable = true) {
        auto* action = new GAction("Test", name);
        auto* executor = new LogExecutor(log, name, undoable);
        executor->attach(action, name);
        executor->release();
        return action;
    }
    LogExecutor* executorOf(GAction* action) {
        return static_cast<LogExecutor*>(action->getObject(GAction::kExecutorAttribute));
    }
    // Performs a new action through the processor and drops the creator's reference; with
    // unites, its executor absorbs the next one. What it answers may be gone when the action
    // was united into an earlier one.
    GAction* perform(GActionProcessorBase& processor, const char* name, bool unites = false) {
        GAction* action = makeAction(name);
        executorOf(action)->unites = unites;
        processor.perform(action);
        action->release();
        return action;
    }

    RecordingApplication application;
    TestContext context;
    Log log;
};
