#pragma once

#include "framework/object/CmObject.h"

// A hook run once at start-up in dependency order: one that names a predecessor runs after the
// initializer of that name has run. A predecessor that never runs (unknown, failed, or part of
// a cycle) only delays it to a last pass that runs everything left in registration order.
class FInitializer : public CmObject {
    CM_DECLARE_CLASS(FInitializer, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FInitializer)
public:
    // True means done, false means failed.
    using Function = bool (*)();

    // Made by name: no function, no name, and not listed, so it is never called.
    FInitializer() = default;
    // Appends the hook to the initializer list; the names are borrowed, not copied.
    FInitializer(Function function, const char* name, const char* predecessor);
    // A copy carries the same fields but is not listed.
    FInitializer(const FInitializer& other) = default;
    // Leaves the list untouched: by then it has been run or cleared.
    ~FInitializer() override = default;

    // Marks the initializers as run, then runs the list in dependency order and drops it. False
    // as soon as one fails; the rest never run.
    static bool runAll();
    // Drops the list unrun.
    static void clearList();
    // Whether runAll has been called in this load of the program.
    static bool haveRun();

    Function getFunction() const { return function; }
    const char* getName() const { return name; }
    const char* getPredecessor() const { return predecessor; }

private:
    const char* name = nullptr;
    const char* predecessor = nullptr;
    Function function = nullptr;
};

// Drops the four start-up lists (pre-initializers, initializers, post-initializers, terminators)
// unrun: a start-up that cannot go on, and a module that goes, leave none behind.
void clearStartupHooks();
