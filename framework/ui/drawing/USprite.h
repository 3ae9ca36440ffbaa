#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

class UDrawPort;
class UTransparentWindow;
class UView;

// A movable piece of drag feedback drawn above a view on an overlay of its own, never touching
// the view's pixels: every showing clears the view's visible area in the overlay and lets the
// drawing function paint the sprite.
class USprite : public CmObject {
    CM_DECLARE_CLASS(USprite, CmObject)
public:
    using DrawFunction = void (*)(UDrawPort* port, USprite* sprite);

    USprite() = default;
    USprite(UView* view, const URect& frame, int32 tag, DrawFunction drawFunction, const UPoint& grabPoint,
            void* userData);
    USprite(const USprite&) = delete;
    USprite& operator=(const USprite&) = delete;
    ~USprite() override;

    virtual void moveTo(UDrawPort* port, const UPoint& point);
    virtual void show(UDrawPort* port, const URect& area);
    virtual void hide(UDrawPort* port);

    URect& getFrame() { return frame; }
    const UPoint& getHotSpot() const { return hotSpot; }
    const UPoint& getPosition() const { return position; }
    bool isShown() const { return shown != 0; }
    UTransparentWindow* getOverlay() const { return window; }
    UView* getView() const { return view; }
    void* getUserData() const { return userData; }
    int32 getTag() const { return tag; }
    const URect& getBounds() const { return bounds; }

    void setPosition(const UPoint& point);
    void setSize(const UPoint& size);
    void setBounds(const URect& limits) { bounds = limits; }

    // The parts of oldRect that newRect leaves uncovered when a rectangle moves from one to the
    // other: without overlap, or without a move, all of oldRect in out3.
    static void splitUncovered(const URect& oldRect, const URect& newRect, URect& out1, URect& out2, URect& out3);

private:
    DrawFunction drawFunction = nullptr;
    URect frame;
    URect bounds{-1000000, -1000000, 1000000, 1000000};
    UPoint hotSpot;
    UPoint position;
    uint8 shown = 0;
    UTransparentWindow* window = nullptr;
    UView* view = nullptr;
    void* userData = nullptr;
    int32 tag = 0;
};
