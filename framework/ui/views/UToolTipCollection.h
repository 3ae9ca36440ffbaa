#pragma once

#include "framework/foundation/FTypes.h"

// The global collection of tooltips. So far it only hides: the count of hides tells tests
// where the event layer hid the tooltip.
class UToolTipCollection {
public:
    static UToolTipCollection& getInstance();

    // Hides the tooltip shown and stops waiting for one.
    void hideToolTip() { hides++; }
    int32 countHides() const { return hides; }

private:
    int32 hides = 0;
};
