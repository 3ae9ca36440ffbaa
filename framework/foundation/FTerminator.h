#pragma once

#include "framework/object/CmObject.h"

// A hook run once at shut-down, in registration order, and only when the initializers were run.
class FTerminator : public CmObject {
    CM_DECLARE_CLASS(FTerminator, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FTerminator)
public:
    // The result only becomes runAll's result when this hook is the last.
    using Function = bool (*)();

    // Made by name: no function, no name, and not listed, so it is never called.
    FTerminator() = default;
    // Appends the hook to the terminator list; the name is borrowed, not copied.
    FTerminator(Function function, const char* name);
    // A copy carries the same fields but is not listed.
    FTerminator(const FTerminator& other) = default;
    // Leaves the list untouched: by then it has been run or cleared.
    ~FTerminator() override = default;

    // Calls every listed hook, whatever each returns, and drops the list; the result is the last
    // one's (true for no list). When the initializers never ran, drops the list unrun: false.
    static bool runAll();
    // Drops the list unrun.
    static void clearList();

    Function getFunction() const { return function; }
    const char* getName() const { return name; }

private:
    const char* name = nullptr;
    Function function = nullptr;
};
