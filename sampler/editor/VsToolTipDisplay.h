#pragma once

#include "framework/ui/views/UToolTipDisplay.h"

// The registry's "tipDisplay", the editor's information line: the tooltip of the control under
// the mouse with the control's value, "%s [%s]"; a switch (a plain on/off value) and an option
// menu show their tooltip alone. It keeps the base's class identity.
class VsToolTipDisplay : public UToolTipDisplay {
public:
    VsToolTipDisplay() = default;

    void updateToolTip(const UPoint& inView) override;
};
