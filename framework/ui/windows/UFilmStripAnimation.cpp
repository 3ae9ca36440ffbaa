/*
 * Steps through the frames of a strip on a timer and has a target view repaint after each step.
 * start creates the timer, whose messages arrive in notify; that moves the current frame on, wraps
 * it or ends the pass, and draw shows whichever frame is current.
 */
#include "framework/ui/windows/UFilmStripAnimation.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UFilmStrip.h"

UFilmStripAnimation::UFilmStripAnimation(UView* view, UFilmStrip* filmStrip) : target(view), strip(filmStrip) {
    if (strip) strip->addRef();
}

UFilmStripAnimation::~UFilmStripAnimation() {
    // The timer was created with this object as its receiver, so it has to go first.
    stop();
    if (strip) strip->release();
}

void UFilmStripAnimation::start() {
    // A restart drops the running timer, so there is never a second one stepping the same frames.
    stop();
    const int32 count = strip ? strip->getFrameCount() : 0;
    current = (mode & kBackward) && count > 0 ? count - 1 : 0;
    if (UController* controller = UController::getController())
        timer = controller->createTimer(this, 0, kFrameInterval);
}

void UFilmStripAnimation::stop() {
    if (!timer) return;
    if (UController* controller = UController::getController()) controller->destroyTimer(timer);
    timer = nullptr;
}

void UFilmStripAnimation::draw(UDrawPort& port, const URect&, const URect& area) {
    if (!strip || strip->getFrameCount() <= 0) return;
    const URect source = strip->getFrameRect(current);
    if (source.isEmpty()) return;
    // A frame larger than the area gets a negative offset and sticks out evenly: 60 in 40 starts
    // 10 before the edge.
    const int32 left = area.left + (area.getWidth() - source.getWidth()) / 2;
    const int32 top = area.top + (area.getHeight() - source.getHeight()) / 2;
    port.drawBitmapRect(strip, source, URect(left, top, left + source.getWidth(), top + source.getHeight()),
                        UBitmap::kModeCopy);
}

int32 UFilmStripAnimation::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return CmObject::notify(message);
    const int32 count = strip ? strip->getFrameCount() : 0;
    if (count <= 0) {
        stop();
        return 1;
    }
    const bool backward = (mode & kBackward) != 0;
    const int32 next = current + (backward ? -1 : 1);
    if (next < 0 || next >= count) {
        if ((mode & kRepeatMask) == kRepeat) {
            current = backward ? count - 1 : 0;
        } else {
            // Stopped before the target is told, so a start from its handler is not undone here.
            // The current frame stays at the last one shown.
            stop();
            if (target) {
                FMessage done(kAnimationDone);
                done.setObject(kAnimationArgument, this, 0);
                target->notify(&done);
            }
            return 1;
        }
    } else {
        current = next;
    }
    if (target) {
        target->invalidateAll();
        // With drawing suspended the target is only invalidated and no update is forced.
        if (!target->isDrawingSuspended())
            if (UWindow* window = target->getWindow()) window->update(true);
    }
    return 1;
}
