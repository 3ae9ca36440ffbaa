#pragma once

#include "framework/object/CmObject.h"

// Carries a worker thread's alert to the main thread: the worker posts the message "alert" with
// its parameters, waits until the main thread has asked the user, and answers that result.
class UThreadUI : public CmObject {
    CM_DECLARE_CLASS(UThreadUI, CmObject)
public:
    enum : int32 { kAsk = 0, kInform = 1 };

    // Blocks the calling worker until the main thread answered. Inform never shows a check box.
    static int32 alert(int32 kind, const char* message, const char* first, const char* second, const char* third,
                       bool* checkBox);

    // "alert" on the main thread: asks and wakes the worker; 1 when taken.
    int32 notify(FMessage* message) override;
};
