#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/application/UDelegatingController.h"
#include "framework/ui/application/UWindowController.h"

class UExtCustomViewSettings;
class UFloatingItemController;

// The window controller of a floating item's window: its window is the one whose controller is
// the floating item controller.
class UFloatingWindowController : public UWindowController {
    CM_DECLARE_CLASS(UFloatingWindowController, UWindowController)
public:
    explicit UFloatingWindowController(UFloatingItemController* owner = nullptr);
    UFloatingWindowController(const UFloatingWindowController& other) = default;
    CmObject* clone() const override { return new UFloatingWindowController(*this); }

    UFloatingItemController* getItemController() const { return itemController; }

private:
    UFloatingItemController* itemController;
};

// The controller of a floating item's view and window: the item's template sees that it floats
// ("isFloatingItem") and reaches its own window's values under "floating"; the window closes
// when the settings go away, and its context menu offers the settings' item menu.
class UFloatingItemController : public CmObject, public UDelegatingController {
    CM_DECLARE_CLASS(UFloatingItemController, CmObject)
public:
    explicit UFloatingItemController(UExtCustomViewSettings* settings = nullptr);
    UFloatingItemController(const UFloatingItemController&) = delete;
    UFloatingItemController& operator=(const UFloatingItemController&) = delete;
    ~UFloatingItemController() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    UWindow* getWindow() const;
    UExtCustomViewSettings* getSettings() const { return settings; }
    UFloatingWindowController* getWindowController() const { return windowController; }

private:
    UExtCustomViewSettings* settings;
    UFloatingWindowController* windowController;
};
