#pragma once

#include "framework/foundation/FThread.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// Runs a target's "threadEntry" notification on a thread of its own, then reports "threadFinished"
// to the target on the main thread. The object owns itself: born with one reference, it releases
// it when the run ends, so nobody else may join or delete it.
class FNotifiyInThread : public FThread, public CmObject {
    CM_DECLARE_CLASS(FNotifiyInThread, CmObject)
public:
    // The target is not retained while the thread is idle. Unless deferStart is set the thread
    // starts at once with the default level; subclasses defer and call start themselves.
    FNotifiyInThread(CmObject* target, const char* name, int32 id, bool deferStart = false);

    // It owns a running thread.
    CmObject* clone() const override { return nullptr; }
    const char* getName() const override { return name.str(); }
    int32 run() override;

    int32 getId() const { return id; }

protected:
    ~FNotifiyInThread() override;

    // Hands the target "threadEntry" with "id", on this thread. Without a messenger in the
    // process there is no message to hand, and nothing happens.
    virtual void notifyThreadEntry(CmObject* target);
    // Posts "threadFinished" with "id" to the target for the main thread, without coalescing;
    // nothing without a messenger. Called only while this thread still holds a reference to the
    // target.
    virtual void postThreadFinished(CmObject* target);

private:
    CmObject* target;
    FString name;
    int32 id;
};
