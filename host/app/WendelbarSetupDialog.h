#pragma once

#include "framework/ui/views/UPanel.h"
#include "host/app/WendelbarSetup.h"

// The preferences panel: its content is the built-in "WendelbarSetup" template bound to a
// WendelbarSetup, which the panel holds while it lives.
class WendelbarSetupDialog : public UPanel {
    CM_DECLARE_CLASS(WendelbarSetupDialog, UPanel)
public:
    static constexpr const char* kName = "Preferences";
    static constexpr int32 kPanelStyle = 0x430F3;

    // With the program's engine, plug-in and MIDI collector.
    WendelbarSetupDialog();
    explicit WendelbarSetupDialog(const WendelbarSetup::Services& services);
    ~WendelbarSetupDialog() override;
    CmObject* clone() const override { return nullptr; }

    // The panel's controller.
    WendelbarSetup* getSetup() const { return setup; }

private:
    WendelbarSetup* setup = nullptr;
};
