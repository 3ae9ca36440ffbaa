#pragma once

#include "framework/object/CmObject.h"

// A hook run once at start-up before everything else. Hooks run in priority order, lower first;
// equal priorities keep the order in which the static hook objects were built.
class FPreInitializer : public CmObject {
    CM_DECLARE_CLASS(FPreInitializer, CmObject)
    CM_DECLARE_CLONE(FPreInitializer)
public:
    // True means done, false means failed.
    using Function = bool (*)();

    // Enters the hook in the pre-initializer list; the name is borrowed, not copied.
    FPreInitializer(Function function, const char* name, int32 priority);
    // A copy carries the same fields but is not listed.
    FPreInitializer(const FPreInitializer& other) = default;
    // Leaves the list untouched: by then it has been run or cleared.
    ~FPreInitializer() override = default;

    // By priority against another pre-initializer, else by address.
    int32 compare(const CmObject* other) const override;

    // Calls the listed hooks in order until one fails, then drops the list. True when none failed
    // or there was no list.
    static bool runAll();
    // Drops the list unrun.
    static void clearList();

    Function getFunction() const { return function; }
    const char* getName() const { return name; }
    int32 getPriority() const { return priority; }

private:
    Function function = nullptr;
    const char* name = nullptr;
    int32 priority = 0;
};
