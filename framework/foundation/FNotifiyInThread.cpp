#include "framework/foundation/FNotifiyInThread.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"

FNotifiyInThread::FNotifiyInThread(CmObject* target, const char* name, int32 id, bool deferStart)
    : target(target), name(name), id(id) {
    if (!deferStart) start(name);
}

FNotifiyInThread::~FNotifiyInThread() = default;

void FNotifiyInThread::notifyThreadEntry(CmObject* target) {
    FMessenger* messenger = FMessenger::instance;
    if (!messenger) return;
    auto* message = new FMessage("threadEntry");
    message->setInt("id", id);
    messenger->send(target, message);
    message->release();
}

void FNotifiyInThread::postThreadFinished(CmObject* target) {
    FMessenger* messenger = FMessenger::instance;
    if (!messenger) return;
    auto* message = new FMessage("threadFinished");
    message->setInt("id", id);
    messenger->post(target, message, false);
}

int32 FNotifiyInThread::run() {
    if (target) {
        target->incRef();
        notifyThreadEntry(target);
        // Post while the reference is still held, so the target cannot go away between the test
        // and the post; a target that only this thread still holds ends here, unreported.
        if (target->getRefCount() > 1) postThreadFinished(target);
        target->decRef();
    }
    // Nobody joins this thread.
    if (getHandle() == pthread_self()) pthread_detach(pthread_self());
    decRef();
    return 0;
}
