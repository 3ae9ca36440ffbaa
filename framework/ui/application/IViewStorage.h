#pragma once

class FAttributes;

// What a window's controller stores and restores of its views' state beside the window's own
// position, size and opacity.
class IViewStorage {
public:
    virtual ~IViewStorage() = default;
    virtual bool storeViewState(FAttributes& attributes) = 0;
    virtual bool restoreViewState(FAttributes& attributes) = 0;
};
