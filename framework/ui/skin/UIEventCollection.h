#pragma once

#include "framework/foundation/FTypes.h"

class UView;

// The skin's mouse events of views. No skin installs handlers yet, so the collection only
// forgets views that go away.
class UIEventCollection {
public:
    static UIEventCollection& getInstance();

    bool hasHandlers() const { return false; }
    // Drops the view's record; a view that goes away is no longer the current one.
    void forgetView(UView* view);
    const UView* getCurrentView() const { return current; }
    int32 countForgotten() const { return forgotten; }

private:
    const UView* current = nullptr;
    int32 forgotten = 0;
};
