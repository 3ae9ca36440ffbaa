#pragma once

#include "framework/foundation/FTypes.h"

class FDefaults;
class FModule;
struct FPluginClassInfo2;

// Lets other units take part in the registration of every plug-in class: told of each class
// restored from the cache and of each class read from a loaded factory, with the module's cache
// group (null when there is none).
class IPluginInitHook {
public:
    virtual void classRestored(FModule* module, const FPluginClassInfo2& info, int32 index, FDefaults* group) = 0;
    virtual void classLoaded(FModule* module, const FPluginClassInfo2& info, int32 index, FDefaults* group) = 0;

protected:
    ~IPluginInitHook() = default;
};

// Approves the classes of factories whose information asks for approval.
class IClassFilter {
public:
    virtual bool approveClass(FModule* module, const FPluginClassInfo2& info, int32 index) = 0;

protected:
    ~IClassFilter() = default;
};
