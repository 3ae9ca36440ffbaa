#pragma once

#include "framework/object/CmObject.h"

class IMenuTarget;

// Stands in as a menu item's target for a plug-in's target interface: turns "MenuSelect" and
// "MenuCanSelect" into the interface's calls. Holds one reference to the interface.
class UPluginMenuTarget : public CmObject {
    CM_DECLARE_CLASS(UPluginMenuTarget, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UPluginMenuTarget)
public:
    explicit UPluginMenuTarget(IMenuTarget* target = nullptr);
    UPluginMenuTarget(const UPluginMenuTarget& other);
    UPluginMenuTarget& operator=(const UPluginMenuTarget&) = delete;
    ~UPluginMenuTarget() override;

    // "MenuSelect": the interface's select with the message's menu item, true. "MenuCanSelect":
    // true when its can-select answers kResultOk or kNotImplemented for the item, false without
    // an item. False without an interface and for other messages.
    int32 notify(FMessage* message) override;

    IMenuTarget* getTarget() const { return target; }

private:
    IMenuTarget* target = nullptr;
};
