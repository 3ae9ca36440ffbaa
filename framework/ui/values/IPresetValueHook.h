/*
 * Abstract interface through which a list counts, names and runs extra commands by index, handing
 * the chosen one a context object and a preset storage.
 */
#pragma once

#include "framework/foundation/FUnknown.h"

class CmObject;
class IPresetStorage;

// Commands a preset list value lists after its presets.
class IPresetValueHook : public FUnknown {
public:
    virtual ~IPresetValueHook() = default;
    virtual int32 getCommandCount() = 0;
    virtual const char* getCommandName(int32 index) = 0;
    virtual bool executeCommand(int32 index, CmObject* context, IPresetStorage* storage) = 0;

    static constexpr FUID iid{0x5D7CEF77, 0x3A1048BE, 0xB6E0C914, 0x9579F055};
};
