#pragma once

#include "framework/edit/IActionManager.h"

class GCommandManager;

// The IActionManager part of a command manager, which components reach through the manager's
// queryInterface or the host class of the IActionManager identifier. Like the manager it counts
// no references.
class GActionManager : public IActionManager {
public:
    explicit GActionManager(GCommandManager& manager) : manager(manager) {}
    GActionManager(const GActionManager&) = delete;
    GActionManager& operator=(const GActionManager&) = delete;
    virtual ~GActionManager() = default;

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    int32 declareCommand(const char* category, const char* name) override;
    int32 removeCommand(const char* category, const char* name) override;
    int32 addActionHandler(IActionHandler* handler) override;
    int32 removeActionHandler(IActionHandler* handler) override;
    int32 performCommand(const char* category, const char* name) override;
    int32 canPerformCommand(const char* category, const char* name) override;
    int32 countCategories() override;
    int32 getCategoryName(int32 index, const char** name) override;
    int32 findCategoryIndex(const char* name) override;
    int32 getCategoryTitle(int32 index, const char** title) override;
    int32 countCommands(int32 categoryIndex) override;
    int32 getCommandName(int32 categoryIndex, int32 commandIndex, const char** name) override;
    int32 getCommandTitle(int32 categoryIndex, int32 commandIndex, const char** title) override;
    int32 findCommandIndex(int32 categoryIndex, const char* name) override;
    int32 getLastCommand(const char** category, const char** name) override;

private:
    GCommandManager& manager;
};

// The host class of the IActionManager identifier: the global manager's part.
FUnknown* getActionManagerInterface();
