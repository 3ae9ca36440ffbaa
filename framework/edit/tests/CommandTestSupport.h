#pragma once

#include "EditTestSupport.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/ui/application/UController.h"

#include <functional>

// A command handler (or window) that logs the actions it is offered and answers as told.
class LogHandler : public CmObject {
public:
    LogHandler(Log& log, const char* name, int32 answer = 0) : log(&log), name(name), answer(answer) {}
    int32 notify(FMessage* message) override {
        log->push_back(name + " " + message->getName().str() + " " + actionText(message));
        if (onNotify) return onNotify(message);
        return answer;
    }

    Log* log;
    std::string name;
    int32 answer;
    std::function<int32(FMessage*)> onNotify;
};

// Commands on the global manager, a controller for idle steps and a clean manager after each
// test.
class CommandFixture : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        manager().removeAllCommands();
        GCommand::lastCommand() = GCommand();
    }
    void TearDown() override {
        for (CmObject* handler : added)
            manager().removeHandler(handler);
        manager().removeAllCommands();
        manager().setFlags(GCommandManager::kStoreBindings);
        FMessenger::instance->cancelMessages(&manager(), nullptr);
        EditFixture::TearDown();
    }

    static GCommandManager& manager() { return GCommandManager::global(); }
    void addHandler(CmObject* handler) {
        manager().addHandler(handler);
        added.push_back(handler);
    }

    UController controller;
    std::vector<CmObject*> added;
};
