#pragma once

class CmObject;

// Makes and applies presets in place of a preset list value's target.
class IPresetStorage {
public:
    // A new object holding the current state, one reference for the caller; null when none.
    virtual CmObject* savePreset(CmObject* context) = 0;
    virtual bool loadPreset(CmObject* context, CmObject* object) = 0;

    virtual ~IPresetStorage() = default;
};
