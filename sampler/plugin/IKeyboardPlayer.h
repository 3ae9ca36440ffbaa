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
    // What the on-screen keyboard asks for; its notes go through playKey with type 1 for on and
    // 0 for off.
    // The root key of the current program's selected zones.
    virtual void setRootKey(int32 key) {}
    // A one-line menu of the key and velocity at the point.
    virtual void showKeyInfo(const UPoint& where, int32 key, int32 velocity) {}
    // Selects the current program's zones at the key (after clearing the selection unless add).
    virtual void selectKeyZones(int32 key, bool add, bool select) {}
    // A key press (character, virtual key) handed on to the key-zone view; true when it used it.
    virtual bool forwardKeyToZoneView(int32 character, int32 virtualKey) { return false; }
    // The wheel over the keyboard; true when it was used.
    virtual bool onWheel(const UPoint& where, float distance) { return false; }
};
