#pragma once

#include "framework/foundation/FTypes.h"

class UPoint;

// The on-screen keyboard's connection to the editor. Every default does nothing or answers 0.
class IKeyboardPlayer {
public:
    virtual ~IKeyboardPlayer() = default;

    // A note of the keyboard, mapped through the current part and queued.
    virtual void playKey(int32 type, int32 key, int32 velocity) {}
    // A key chosen on the current program.
    virtual void keySelected(int32 key) {}
    // The key's context menu at a point.
    virtual int32 keyContextMenu(const UPoint& where, int32 key, int32 velocity) { return 0; }
    // A key edit on the current program.
    virtual int32 keyEdited(int32 key, int32 value1, int32 value2) { return 0; }
    // A key range for the key-zones view.
    virtual int32 setKeyRange(int32 low, int32 high) { return 0; }
};
