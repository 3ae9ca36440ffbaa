#pragma once

#include "framework/object/CmObject.h"

class UDrawPort;
class UFilmStrip;
class UTimer;
class UView;
class URect;

// The frames of a film strip shown one after the other on a timer, for a target view: once or
// repeated (mode bits 0-3: 0 once, 1 repeat), forward (0x10) or backward (0x20). A pass that does
// not repeat ends with "AnimationDone" ("Animation": the animation) to the target.
class UFilmStripAnimation : public CmObject {
    CM_DECLARE_CLASS(UFilmStripAnimation, CmObject)
public:
    enum : int32 { kOnce = 0, kRepeat = 1, kRepeatMask = 0xF, kForward = 0x10, kBackward = 0x20 };
    static constexpr uint32 kFrameInterval = 100;
    static constexpr const char* kAnimationDone = "AnimationDone";
    static constexpr const char* kAnimationArgument = "Animation";

    // The target is not counted; the strip gets a reference.
    UFilmStripAnimation(UView* target, UFilmStrip* strip);
    UFilmStripAnimation(const UFilmStripAnimation&) = delete;
    UFilmStripAnimation& operator=(const UFilmStripAnimation&) = delete;
    ~UFilmStripAnimation() override;

    void setMode(int32 value) { mode = value; }
    int32 getMode() const { return mode; }
    int32 getCurrentFrame() const { return current; }
    bool isRunning() const { return timer != nullptr; }
    UFilmStrip* getStrip() const { return strip; }

    // Makes the timer (at the last frame when backward); stopping releases it.
    void start();
    void stop();
    // The current frame centred in the area.
    void draw(UDrawPort& port, const URect& updateRect, const URect& area);
    // "Timer": the next frame, drawn at once.
    int32 notify(FMessage* message) override;

private:
    UView* target;
    UFilmStrip* strip;
    UTimer* timer = nullptr;
    int32 mode = kOnce | kForward;
    int32 current = 0;
};
