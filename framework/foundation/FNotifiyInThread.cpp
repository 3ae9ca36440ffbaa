#include "framework/foundation/FNotifiyInThread.h"

FNotifiyInThread::FNotifiyInThread(CmObject* target, const char* name, int32 id, bool deferStart)
    : target(target), name(name), id(id) {
    if (!deferStart) start(name);
}

FNotifiyInThread::~FNotifiyInThread() = default;

void FNotifiyInThread::notifyThreadEntry(CmObject*) {}

void FNotifiyInThread::postThreadFinished(CmObject*) {}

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
