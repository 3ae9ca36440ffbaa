#pragma once

#include "framework/ui/application/FController.h"

class UIntValue;
class UStringValue;
class UValue;
class UWindow;

// The controller behind a skin's title-bar buttons: "window.minimize", "window.maximize",
// "window.close", "window.title" and "window.opacity", applied to the window whose controller
// the owner controller is, and kept in step with the window's own changes.
class UWindowController : public FController {
    CM_DECLARE_CLASS(UWindowController, FController)
public:
    UWindowController();
    // Shares the five values.
    UWindowController(const UWindowController& other);
    UWindowController& operator=(const UWindowController&) = delete;
    ~UWindowController() override;
    CmObject* clone() const override { return new UWindowController(*this); }

    CmObject* getValue(const char* name) override;
    // "MsgWindowMaximized", "MsgWindowSized", "MsgWindowTitle".
    int32 notify(FMessage* message) override;
    // Buttons act on release, when their value returns to 0.
    void update(CmObject* sender, int32 message) override;

    // The window whose controller the owner is; null without owner.
    UWindow* getWindow() const;
    void setOwnerController(IController* owner) { ownerController = owner; }
    IController* getOwnerController() const { return ownerController; }

private:
    void depend(bool state);

    UValue* minimizeValue;
    UValue* maximizeValue;
    UValue* closeValue;
    UStringValue* titleValue;
    UIntValue* opacityValue;
    IController* ownerController = nullptr;
};
