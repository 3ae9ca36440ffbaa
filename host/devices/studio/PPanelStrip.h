#pragma once

#include "framework/ui/views/UPanel.h"

// The small floating window with one button per device window of the studio; a button opens
// the device's window, or closes it or brings it to the front when it is open.
class PPanelStrip : public UPanel {
    CM_DECLARE_CLASS(PPanelStrip, UPanel)
public:
    static constexpr int32 kFirstTag = 1000;

    PPanelStrip();
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UPanel::update;
    // The studio hears that its strip goes.
    void close() override;
};
