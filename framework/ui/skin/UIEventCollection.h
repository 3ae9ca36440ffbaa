#pragma once

#include "framework/foundation/FTypes.h"

class UView;

// The skin's mouse events of views. No skin installs handlers yet, so the collection only
// forgets views that go away and notes the events views fire.
class UIEventCollection {
public:
    // The events a view fires by index.
    enum : int32 { kSwitchOn = 4, kSwitchOff = 5 };

    static UIEventCollection& getInstance();

    bool hasHandlers() const { return false; }
    // Drops the view's record; a view that goes away is no longer the current one.
    void forgetView(UView* view);
    const UView* getCurrentView() const { return current; }
    int32 countForgotten() const { return forgotten; }

    // Fires the view's skin event of that index; false while no handler takes it.
    bool fireEvent(UView* view, int32 index);
    const UView* getLastEventView() const { return lastEventView; }
    int32 getLastEvent() const { return lastEvent; }
    int32 countEvents() const { return events; }

private:
    const UView* current = nullptr;
    const UView* lastEventView = nullptr;
    int32 forgotten = 0;
    int32 lastEvent = -1;
    int32 events = 0;
};
