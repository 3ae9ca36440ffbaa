#pragma once

#include "framework/foundation/FTypes.h"

class UView;

// The global collection of tooltips. So far it only hides and forgets views: the counts tell
// tests where the event layer hid the tooltip and which views told it they went away.
class UToolTipCollection {
public:
    static UToolTipCollection& getInstance();

    // Hides the tooltip shown and stops waiting for one.
    void hideToolTip() { hides++; }
    int32 countHides() const { return hides; }

    // A view was hidden, removed from the screen or destroyed: it is no longer a tag's view.
    void viewRemoved(UView* view);
    int32 countViewsRemoved() const { return viewsRemoved; }
    const UView* getLastRemovedView() const { return lastRemoved; }

private:
    int32 hides = 0;
    int32 viewsRemoved = 0;
    const UView* lastRemoved = nullptr;
};
