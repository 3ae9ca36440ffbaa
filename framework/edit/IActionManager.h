#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

// The interfaces through which loaded components see the application's commands. Texts are
// 8-bit C texts; text results point into the manager's own texts and stay valid while the
// category or command exists.

// A component's command handler: 0 when it performed the action (or, with checkOnly, can
// perform it), 4 when it refuses it, anything else when the action is not its business.
class IActionHandler : public FUnknown {
public:
    virtual int32 interpretAction(const char* category, const char* name, int32 checkOnly) = 0;

    static constexpr FUID iid{0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711};

protected:
    ~IActionHandler() = default;
};

// Asked of a component's handler: 0 when the component's editor takes the action.
class IEditorActionHandler : public FUnknown {
public:
    virtual int32 canInterpretAction(const char* category, const char* name) = 0;

    static constexpr FUID iid{0x6B9BCBD8, 0xB24F4DFA, 0xA50E2FB9, 0xEC5D18F7};

protected:
    ~IEditorActionHandler() = default;
};

// The command manager as components see it. Indexes out of range and null out pointers answer
// 2 and leave the outputs unchanged. Main thread only, except performCommand.
class IActionManager : public FUnknown {
public:
    // The command found or made, and asked of the handlers from now on; 0, 1 when it cannot be
    // made.
    virtual int32 declareCommand(const char* category, const char* name) = 0;
    virtual int32 removeCommand(const char* category, const char* name) = 0;
    // Every call adds a new wrapper, also for a handler added before; 0.
    virtual int32 addActionHandler(IActionHandler* handler) = 0;
    // The first wrapper of the handler; 1 when there is none.
    virtual int32 removeActionHandler(IActionHandler* handler) = 0;
    // 0 performed (or, off the main thread, posted), 4 disabled, 1 otherwise.
    virtual int32 performCommand(const char* category, const char* name) = 0;
    // 0 when it can be performed now, else 1.
    virtual int32 canPerformCommand(const char* category, const char* name) = 0;
    virtual int32 countCategories() = 0;
    virtual int32 getCategoryName(int32 index, const char** name) = 0;
    // -1 when there is none.
    virtual int32 findCategoryIndex(const char* name) = 0;
    virtual int32 getCategoryTitle(int32 index, const char** title) = 0;
    // -1 for a bad index.
    virtual int32 countCommands(int32 categoryIndex) = 0;
    virtual int32 getCommandName(int32 categoryIndex, int32 commandIndex, const char** name) = 0;
    virtual int32 getCommandTitle(int32 categoryIndex, int32 commandIndex, const char** title) = 0;
    // The first command of that name, -1 when none, 2 for a bad category index or a null name.
    virtual int32 findCommandIndex(int32 categoryIndex, const char* name) = 0;
    // The last fired command; 1 when there is none, 2 for a null out pointer.
    virtual int32 getLastCommand(const char** category, const char** name) = 0;

    static constexpr FUID iid{0x762F3F61, 0x11D14115, 0x92F97AC6, 0xF239460F};

protected:
    ~IActionManager() = default;
};
