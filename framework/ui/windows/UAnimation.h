#pragma once

#include "framework/object/CmObject.h"

class UAnimatedBitmap;
class UDIBitmap;
class UFilmStrip;
class UPhysicalDrawDevice;
class URect;
class UTimer;
class UView;

// A timer-driven change of how a bitmap is drawn: each tick steps it and redraws its target
// view; an animated bitmap asks it to draw first. When a step ends it, the timer goes, the
// target is told "AnimationDone" (with the animation as "Animation") and the dependents changed(1).
class UAnimation : public CmObject {
    CM_DECLARE_CLASS(UAnimation, CmObject)
public:
    // Mode and state bits: the low four repeat, then the directions and the stop request.
    enum : int32 {
        kRepeat = 0x000F,
        kForward = 0x0010,
        kBackward = 0x0020,
        kBothWays = 0x0030,
        kInterrupt = 0x0040,
        kModeBits = 0x00FF,
        kStopRequested = 0x1000
    };
    static constexpr const char* kDoneMessage = "AnimationDone";

    // The target is not counted: whoever owns both stops the animation before the target goes.
    explicit UAnimation(CmObject* target = nullptr, int32 interval = 1000);
    // Not running: the copy has no timer of its own.
    UAnimation(const UAnimation& other);
    UAnimation& operator=(const UAnimation&) = delete;
    // Stops the timer; nothing is told.
    ~UAnimation() override;
    CmObject* clone() const override { return new UAnimation(*this); }

    // "blend" and "rotate" over an animated bitmap; null for other names and without one.
    static UAnimation* createBuiltIn(const char* name, UView* view, UAnimatedBitmap* bitmap);

    // True when the animation drew the current frame itself.
    virtual bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) { return false; }
    // False keeps the animation from starting.
    virtual bool reset() { return true; }
    // False ends the animation.
    virtual bool step() { return false; }
    // The tick: "Timer" of its own timer.
    int32 notify(FMessage* message) override;

    // Clears a stop request; starts the timer when none runs and reset agrees.
    void start();
    // The animation ends where its step sees the request (at the next tick with interrupt).
    void requestStop() { flags |= kStopRequested; }
    // Ends the animation at once, without "AnimationDone".
    void stopTimer();
    // Invalidates a target view, and paints its window at once with updateNow.
    void refresh(bool updateNow);

    bool isRunning() const { return timer != nullptr; }
    int32 getFlags() const { return flags; }
    // The mode byte (repeat, directions, interrupt); the state bits stay.
    void setMode(int32 mode) { flags = (flags & ~kModeBits) | (mode & kModeBits); }
    bool isStopRequested() const { return (flags & kStopRequested) != 0; }
    int32 getInterval() const { return interval; }
    CmObject* getTarget() const { return target; }
    UTimer* getTimer() const { return timer; }

protected:
    bool repeats() const { return (flags & kRepeat) != 0; }
    bool bothWays() const { return (flags & kBothWays) == kBothWays; }
    // The tick that found the animation ended.
    void finish();

    int32 interval;
    CmObject* target;
    UTimer* timer = nullptr;
    int32 flags = 0;
};

// Steps the frames of a film strip at the strip's interval, from its current frame.
class UFilmStripAnimation : public UAnimation {
    CM_DECLARE_CLASS(UFilmStripAnimation, UAnimation)
    CM_DECLARE_CLONE(UFilmStripAnimation)
public:
    UFilmStripAnimation();
    // Takes a reference to the strip.
    UFilmStripAnimation(UView* view, UFilmStrip* strip);
    UFilmStripAnimation(const UFilmStripAnimation& other);
    ~UFilmStripAnimation() override;

    // One frame of the strip centred in the destination; false outside the strip's frames.
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) override;
    // Backward mode starts at the last frame, every other at frame 0.
    bool reset() override;
    bool step() override;

    UFilmStrip* getFilmStrip() const { return strip; }
    // The frame drawn next.
    int32 getFrame() const { return frame; }

private:
    int32 frameCount() const;

    UFilmStrip* strip = nullptr;
    int32 frame = 0;
    int32 direction = kForward;
};

// Fades the animated bitmap's image out and in again in steps of 8 of 255.
class UBlendAnimation : public UAnimation {
    CM_DECLARE_CLASS(UBlendAnimation, UAnimation)
    CM_DECLARE_CLONE(UBlendAnimation)
public:
    UBlendAnimation(UView* view, UAnimatedBitmap* bitmap);
    UBlendAnimation(const UBlendAnimation& other) = default;

    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) override;
    bool reset() override;
    bool step() override;
    int32 getAlpha() const { return alpha; }

private:
    UAnimatedBitmap* bitmap;
    int32 alpha = 255;
    int32 targetAlpha = 255;
    // 0 fading out, 2 fading in (1 and 3 would hold; the blends made have no hold time).
    int32 phase = 0;
};

// Turns the animated bitmap's image once around its centre.
class URotateAnimation : public UAnimation {
    CM_DECLARE_CLASS(URotateAnimation, UAnimation)
public:
    URotateAnimation(UView* view, UAnimatedBitmap* bitmap);
    URotateAnimation(const URotateAnimation& other);
    URotateAnimation& operator=(const URotateAnimation&) = delete;
    ~URotateAnimation() override;
    CmObject* clone() const override { return new URotateAnimation(*this); }

    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) override;
    bool reset() override;
    bool step() override;
    float getAngle() const { return angle; }

private:
    UAnimatedBitmap* bitmap;
    UDIBitmap* sourceCopy = nullptr;
    UDIBitmap* turnedCopy = nullptr;
    float angle = 0.f;
    bool copied = false;
};
