#pragma once

#include "framework/ui/application/UDocWindow.h"

// The preferences panel: tempo, signature, driver, output routing and MIDI input. So far an
// empty panel.
class WendelbarSetupDialog : public UDocWindow {
    CM_DECLARE_CLASS(WendelbarSetupDialog, UDocWindow)
public:
    static constexpr const char* kName = "Preferences";
    WendelbarSetupDialog();
    ~WendelbarSetupDialog() override;
    CmObject* clone() const override { return nullptr; }
};
