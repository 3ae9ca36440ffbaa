#pragma once

#include "framework/foundation/FTaggedValue.h"

class IScriptEngineContext;
class IScriptObject;

// A property of a script class as the engine sees it: scripts name it, the object gets its id.
struct FScriptProperty {
    int32 id;
    const char* name;
    int32 flags;
};

struct FScriptMethod {
    int32 id;
    const char* name;
    int32 argumentCount;
    int32 flags;
};

// The arguments of a method call or a construction; engine is the context the call comes from.
struct FScriptArgs {
    int32 count = 0;
    const FTaggedValue* values = nullptr;
    IScriptEngineContext* engine = nullptr;

    // Null past the end.
    const FTaggedValue* at(int32 index) const { return index >= 0 && index < count ? values + index : nullptr; }
};

// The static record of a script class that an engine reads. A class without properties (or
// methods) lists one placeholder entry, id kPlaceholderId with an empty name, which no class
// answers.
struct FScriptClass {
    static constexpr int32 kPlaceholderId = 0x80;
    using CreateFunction = IScriptObject* (*)(const FScriptArgs& args);

    char name[100];
    CreateFunction create;
    int32 propertyCount;
    const FScriptProperty* properties;
    int32 methodCount;
    const FScriptMethod* methods;
};
