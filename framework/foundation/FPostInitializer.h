#pragma once

#include "framework/object/CmObject.h"

// A hook run once when the event loop starts, in registration order.
class FPostInitializer : public CmObject {
    CM_DECLARE_CLASS(FPostInitializer, CmObject)
    CM_DECLARE_CLONE(FPostInitializer)
public:
    // True means done, false means failed.
    using Function = bool (*)();

    // Appends the hook to the post-initializer list; the name is borrowed, not copied.
    FPostInitializer(Function function, const char* name);
    // A copy carries the same fields but is not listed.
    FPostInitializer(const FPostInitializer& other) = default;
    // Leaves the list untouched: by then it has been run or cleared.
    ~FPostInitializer() override = default;

    // Calls the listed hooks in order until one fails, then drops the list. True when none failed
    // or there was no list.
    static bool runAll();
    // Drops the list unrun.
    static void clearList();

    Function getFunction() const { return function; }
    const char* getName() const { return name; }

private:
    Function function = nullptr;
    const char* name = nullptr;
};
