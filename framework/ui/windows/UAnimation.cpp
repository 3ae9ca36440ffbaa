/*
 * Runs timed changes of a bitmap's look: stepping a film strip, fading and turning. start resets
 * the animation and creates a timer, whose ticks reach notify; step then advances the state and
 * invalidates the target, and the paint that follows calls draw with that state. When step returns
 * false, finish stops the timer and tells the target and the dependents. A stop request is just a
 * flag, which takes effect where a step looks at it.
 */
#include "framework/ui/windows/UAnimation.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <cstring>

namespace {

constexpr double kFullTurn = 6.283185307179586;
// A full fade from 255 to 0 takes 32 ticks: 31 steps reach 7, and the next is cut off at 0.
constexpr int32 kBlendStep = 8;

} // namespace

UAnimation::UAnimation(CmObject* view, int32 period) : interval(period), target(view) {}

// The flags are copied whole, a pending stop request included; start clears that one.
UAnimation::UAnimation(const UAnimation& other)
    : CmObject(other), interval(other.interval), target(other.target), flags(other.flags) {}

UAnimation::~UAnimation() {
    stopTimer();
}

UAnimation* UAnimation::createBuiltIn(const char* name, UView* view, UAnimatedBitmap* bitmap) {
    if (!name || !bitmap || !bitmap->isKindOf("UAnimatedBitmap")) return nullptr;
    if (std::strcmp(name, "blend") == 0) {
        auto* blend = new UBlendAnimation(view, bitmap);
        // With both directions set and no interrupt, the blend goes on fading out and in until a
        // stop is requested.
        blend->setMode(kBothWays);
        return blend;
    }
    if (std::strcmp(name, "rotate") == 0) return new URotateAnimation(view, bitmap);
    return nullptr;
}

void UAnimation::start() {
    // On a running animation this merely withdraws a pending stop; the timer and the current state
    // are left as they are, since reset is reached only from standstill.
    flags &= ~kStopRequested;
    if (timer || !reset()) return;
    const uint32 period = interval > 0 ? uint32(interval) : 0;
    UController* controller = UController::getController();
    timer = controller ? controller->createTimer(this, 0, period) : new UTimer(this, 0, period);
}

void UAnimation::stopTimer() {
    UTimer* running = timer;
    // Cleared before the release, so that a tick or a second stopTimer arriving meanwhile finds no
    // timer.
    timer = nullptr;
    if (running) UTimer::releaseTimer(running);
}

void UAnimation::refresh(bool updateNow) {
    auto* view = dynamic_cast<UView*>(target);
    if (!view) return;
    view->invalidateAll();
    if (updateNow)
        if (UWindow* window = view->getWindow()) window->update(true);
}

void UAnimation::finish() {
    // The timer goes before anyone is told, so listeners see the animation as not running and may
    // start it again.
    stopTimer();
    if (target) {
        FMessage done(kDoneMessage);
        done.setObject("Animation", this, 0);
        target->notify(&done);
    }
    changed(1);
}

int32 UAnimation::notify(FMessage* message) {
    // Comparing with the own timer drops ticks of other timers and of one that has already been
    // stopped.
    if (!message || !message->hasName("Timer") || !timer || message->getObject("Timer") != timer) return 0;
    // The target or a dependent may release the animation when it ends.
    addRef();
    if (!step()) finish();
    // The object may be gone after this, so no member is used any more.
    release();
    return 1;
}

// --- film strip ---

UFilmStripAnimation::UFilmStripAnimation() : UAnimation(nullptr, 1000) {}

UFilmStripAnimation::UFilmStripAnimation(UView* view, UFilmStrip* filmStrip)
    : UAnimation(view, filmStrip ? filmStrip->getInterval() : 1000), strip(filmStrip),
      frame(filmStrip ? filmStrip->getCurrentFrame() : 0) {
    if (strip) strip->addRef();
}

UFilmStripAnimation::UFilmStripAnimation(const UFilmStripAnimation& other)
    : UAnimation(other), strip(other.strip), frame(other.frame), direction(other.direction) {
    if (strip) strip->addRef();
}

UFilmStripAnimation::~UFilmStripAnimation() {
    // Done here and not left to the base class, because a tick must not find the strip already
    // released.
    stopTimer();
    releaseObject(strip);
}

int32 UFilmStripAnimation::frameCount() const {
    return strip ? strip->getFrameCount() : 0;
}

bool UFilmStripAnimation::reset() {
    if ((flags & kModeBits & 0xF0) == kBackward) {
        direction = kBackward;
        frame = frameCount() - 1;
    } else {
        direction = kForward;
        frame = 0;
    }
    return true;
}

// frame holds the frame to show at this tick and is moved on afterwards. Three frames both ways
// show 0, 1, 2, 1, 0, and the next tick ends the run or begins again at 0.
bool UFilmStripAnimation::step() {
    if ((flags & kInterrupt) && isStopRequested()) return false;
    const int32 count = frameCount();
    bool cycleEnd = false;
    if (direction == kForward) {
        if (frame >= count) {
            if (bothWays()) {
                direction = kBackward;
                // The last frame has just been shown, so the way back begins one before it.
                frame = count - 2;
            } else {
                cycleEnd = true;
            }
        }
    } else if (frame < 0) {
        if (bothWays()) direction = kForward;
        cycleEnd = true;
    }
    if (cycleEnd) {
        frame = direction == kForward ? 0 : count - 1;
        // Without the interrupt flag this is where a stop request takes effect, so the cycle is
        // played to its end first.
        if (!repeats() || isStopRequested()) return false;
    }
    if (strip) strip->setFrame(frame);
    // Paints at once, while frame still names the frame of this tick; moving on first would make
    // draw show the next one.
    refresh(true);
    frame += direction == kForward ? 1 : -1;
    return true;
}

bool UFilmStripAnimation::draw(UPhysicalDrawDevice* device, const URect&, const URect& destRect) {
    if (!strip || !strip->getTarget()) return false;
    const URect source = strip->getFrameRect(frame);
    if (source.isEmpty()) return false;
    // The frame keeps its size. In a destination from 10 to 110, a frame 40 wide starts at 40.
    const int32 left = destRect.left + (destRect.getWidth() - source.getWidth()) / 2;
    const int32 top = destRect.top + (destRect.getHeight() - source.getHeight()) / 2;
    const URect dest(left, top, left + source.getWidth(), top + source.getHeight());
    return strip->getTarget()->draw(device, source, dest, UBitmap::kModeCopy);
}

// --- blend ---

UBlendAnimation::UBlendAnimation(UView* view, UAnimatedBitmap* animated) : UAnimation(view, 20), bitmap(animated) {}

bool UBlendAnimation::reset() {
    UBitmap* held = bitmap ? bitmap->getTarget() : nullptr;
    // The fade starts from the bitmap's own constant alpha where it has one, and returns there
    // when stopped. An opaque image fades out first; one at 128 fades in first.
    int32 own = 255;
    if (auto* pixels = dynamic_cast<UDIBitmap*>(held); pixels && pixels->getConstantAlpha() >= 0)
        own = std::min<int32>(pixels->getConstantAlpha(), 255);
    targetAlpha = alpha = own;
    phase = alpha <= 254 ? 2 : 0;
    return true;
}

bool UBlendAnimation::step() {
    if ((flags & kInterrupt) && isStopRequested()) return false;
    bool finished = false;
    if (phase == 0) {
        alpha -= kBlendStep;
        if (alpha <= 0) {
            alpha = 0;
            phase = 2;
            if (!bothWays() && (!repeats() || isStopRequested())) return false;
        }
    } else if (phase == 2) {
        alpha += kBlendStep;
        if (alpha > 254) {
            alpha = 255;
            phase = 0;
        }
        // A stop waits for a fade-in to come within one step of the starting alpha, so the image
        // does not jump. With a target of 255 the rising alpha gets to 248, is set to 255 and ends
        // the run.
        if (isStopRequested() && alpha - kBlendStep <= targetAlpha && targetAlpha <= alpha + kBlendStep) {
            alpha = targetAlpha;
            finished = true;
        }
    }
    if (auto* view = dynamic_cast<UView*>(target)) view->invalidateAll();
    return !finished;
}

bool UBlendAnimation::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) {
    UBitmap* held = bitmap ? bitmap->getTarget() : nullptr;
    if (!held) return false;
    held->drawBlended(device, sourceRect, destRect, uint8(std::clamp(alpha, int32(0), int32(255))),
                      UBitmap::kModeBlend);
    return true;
}

// --- rotate ---

URotateAnimation::URotateAnimation(UView* view, UAnimatedBitmap* animated) : UAnimation(view, 10), bitmap(animated) {}

URotateAnimation::URotateAnimation(const URotateAnimation& other)
    : UAnimation(other), bitmap(other.bitmap), sourceCopy(other.sourceCopy), turnedCopy(other.turnedCopy),
      angle(other.angle), copied(other.copied) {
    // Both bitmaps are shared with the original, not duplicated, so each needs a reference of its
    // own.
    if (sourceCopy) sourceCopy->addRef();
    if (turnedCopy) turnedCopy->addRef();
}

URotateAnimation::~URotateAnimation() {
    stopTimer();
    releaseObject(sourceCopy);
    releaseObject(turnedCopy);
}

bool URotateAnimation::reset() {
    angle = 0.f;
    // Makes the next draw take the image afresh; the two bitmaps are kept for reuse.
    copied = false;
    return true;
}

bool URotateAnimation::step() {
    const float old = angle;
    angle += 0.1f;
    // Tests the angle before this tick's step. The 63rd tick paints about 6.3, just past a full
    // turn in radians, and the 64th ends the animation.
    if (double(old) >= kFullTurn) return false;
    refresh(true);
    return true;
}

bool URotateAnimation::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect) {
    UBitmap* held = bitmap ? bitmap->getTarget() : nullptr;
    if (!held || sourceRect.isEmpty()) return false;
    const UPoint size(sourceRect.getWidth(), sourceRect.getHeight());
    // Made at the first draw, in the size of that source rectangle; later draws keep this size.
    if (!sourceCopy) {
        sourceCopy = new UDIBitmap(size, 32);
        turnedCopy = new UDIBitmap(size, 32);
    }
    const URect bounds(0, 0, sourceCopy->getWidth(), sourceCopy->getHeight());
    if (!copied) {
        // Taken once per run, so changes to the held bitmap during the turn do not show.
        sourceCopy->blitFrom(held, sourceRect, bounds, UBitmap::kModeCopy);
        copied = true;
    }
    turnedCopy->setAlpha(0);
    // Turns the untouched copy by the whole angle, not the last result by one step, so that
    // rounding losses do not build up.
    turnedCopy->rotate(*sourceCopy, angle);
    return turnedCopy->draw(device, bounds, destRect, UBitmap::kModeCopy);
}
