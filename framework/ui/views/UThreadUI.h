#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/object/CmObject.h"

class UModalDialog;

// The parameters of one alert a worker asks the main thread to show. The texts are borrowed:
// the worker does not return before the main thread is done with them.
class UAlertParams : public CmObject {
public:
    UAlertParams(int32 kind, const char* message, const char* defaultText, const char* cancelText,
                 const char* otherText, bool* doNotShowAgain)
        : kind(kind), message(message), defaultText(defaultText), cancelText(cancelText), otherText(otherText),
          doNotShowAgain(doNotShowAgain) {}

    int32 kind;
    const char* message;
    const char* defaultText;
    const char* cancelText;
    const char* otherText;
    bool* doNotShowAgain;
};

// Carries a worker thread's alert or modal dialog to the main thread: the worker posts a message
// to a UThreadUI of its own and waits until the main thread has run the request and signalled.
// Only for threads the main thread does not wait for: the main thread itself would wait for ever.
class UThreadUI : public CmObject {
    CM_DECLARE_CLASS(UThreadUI, CmObject)
public:
    enum : int32 { kAsk = 0, kInform = 1 };

    UThreadUI() = default;
    UThreadUI(const UThreadUI&) = delete;
    UThreadUI& operator=(const UThreadUI&) = delete;

    // Each blocks the calling worker until the main thread answered; inform never shows a check
    // box.
    static int32 ask(const char* message, const char* defaultText, const char* cancelText, const char* otherText,
                     bool* doNotShowAgain);
    static int32 inform(const char* message, const char* defaultText, const char* cancelText, const char* otherText,
                        bool* doNotShowAgain);
    static int32 alert(int32 kind, const char* message, const char* first, const char* second, const char* third,
                       bool* checkBox);
    // Runs the dialog's modal loop on the main thread; null returns at once.
    static void runModal(UModalDialog* dialog);

    // "alert" and "runModal" on the main thread: run the request and wake the worker; 1 when
    // taken.
    int32 notify(FMessage* message) override;

private:
    // Posts the message (taken over) to this object, wakes the main thread and waits.
    void postAndWait(FMessage* message);
    int32 postAlert(UAlertParams* params);

    FCondition done;
    int32 result = 0;
};
