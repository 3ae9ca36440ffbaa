#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UPanel.h"

#include <string>
#include <vector>

class UNativeProgressBar;
class UTextView;
class UValue;

// The modal progress window of long operations: a text line, one bar, an optional line with the
// estimated time remaining and, with a cancel flag, an Abort button that sets the caller's flag;
// the operation decides when to stop. The user cannot close it. Made hidden, shown once (the
// application is progress-modal while it is up), closed by its creator, which gives up the
// creator's reference: the dialog goes with its close.
//
// Every dialog shown also leaves a record that tests read, and tests press the Abort button
// themselves or script it.
class UProgressDialog : public UModalDialog {
    CM_DECLARE_CLASS(UProgressDialog, UModalDialog)
public:
    // Flag bits; the flags with bit 0 added are also the bar's style.
    enum : int32 { kIndeterminate = 4, kTimeLine = 16 };
    enum : int32 { kAbortTag = 100, kBarMaximum = 100 };
    static constexpr int32 kWidth = 400, kHeight = 140;
    // The refresh's spacing of full event passes and of idle passes.
    static constexpr uint32 kFullPassInterval = 250, kIdlePassInterval = 30;
    static constexpr const char* kDefaultTitle = "Progress";
    static constexpr const char* kAbortTitle = "Abort";

    // What a shown dialog showed, kept after it has gone.
    struct Record {
        std::string title;
        int32 flags = 0;
        // The texts of its text line while it was shown, in order.
        std::vector<std::string> texts;
        bool hadAbortButton = false;
        bool cancelled = false;
        bool closed = false;
    };

    // Without a title the dialog is titled "Progress". A cancel flag adds the Abort button and is
    // cleared.
    UProgressDialog(const char* title, bool* cancelFlag, int32 flags);
    UProgressDialog(const UProgressDialog&) = delete;
    UProgressDialog& operator=(const UProgressDialog&) = delete;
    ~UProgressDialog() override;
    CmObject* clone() const override { return nullptr; }

    // A text that differs from the shown one replaces it; then a refresh.
    void setText(const char* text);
    // The bar's value, then the time line.
    void setPosition(int32 position);
    void setMinimum(int32 minimum);
    void setMaximum(int32 maximum);
    void setBarStyle(int32 bits);
    int32 getBarStyle() const { return barStyle; }
    // Adds the Abort button when the dialog had no flag; unlike the constructor it leaves the byte
    // behind the new flag alone. Null is stored too (the button stays, and sets nothing).
    void setCancelFlag(bool* flag);
    bool* getCancelFlag() const { return cancelFlag; }
    bool isCancelled() const { return cancelled; }
    bool hasProgressBar() const { return bar != nullptr; }
    bool hasAbortButton() const { return abortButton != nullptr; }
    bool hasTimeLine() const { return timeText != nullptr; }
    // The bar's value (0..100 unless set otherwise), held by the bar.
    UValue* getProgressValue() const;
    UNativeProgressBar* getBar() const { return bar; }
    // The shown texts.
    const char* getTimeText() const;
    const FString& getText() const { return text; }
    int32 getFlags() const { return flags; }

    // The remaining-time line from the bar's fraction.
    virtual void updateTime();

    // Nothing when shown already; else shown, the application progress-modal, a refresh.
    bool show() override;
    // Leaves the progress-modal state, then closes as a window: the caller's pointer is gone.
    void close() override;
    bool isVisible() const override { return visible; }
    // The user cannot close a progress window.
    bool canClose() override { return false; }
    // With a cancel flag Command-"." and Esc press Abort; every key is taken.
    bool keyDown(const UKeyCode& key) override;
    bool mouseDown(const UPoint& where) override { return UView::mouseDown(where); }
    bool mouseUp(const UPoint& where) override { return UView::mouseUp(where); }

    // The Abort button (a value of tag 100 with the dialog as controller) sets the cancel flag
    // and the cancelled state; without a flag nothing happens.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // What a click on the Abort button does; false without one.
    bool pressAbort();

    // One step of the user interface while a progress window shows: a full event pass at most
    // every 250 ms (each time while a mouse button is down), else an idle pass at most every 30 ms.
    // Headless it also runs the scripted Abort click.
    static void refresh();
    // One idle step of the application controller.
    static void idleStep();
    // At the first refresh that finds the newest shown dialog with an Abort button at that
    // position or beyond, its button is pressed, once. A negative position clears the script.
    static void scriptAbortAt(int32 position);
    // The refresh's clock starts again (tests).
    static void resetRefreshTimes();
    // The passes refresh ran since the last reset.
    static int32 countFullPasses();
    static int32 countIdlePasses();

    static std::vector<Record> getShownDialogs();
    static void clearShownDialogs();

protected:
    // Only the window of that frame, titled (default "Progress", translated), and the cancel
    // fields; no child views.
    UProgressDialog(const URect& frame, const char* title, bool* cancelFlag);
    // The remaining time for the fraction, shown when it changed usefully.
    void showTime(double fraction);
    void addAbortButton();
    UTextView* makeText(const URect& rect, int32 style);
    UNativeProgressBar* makeBar(const URect& rect);
    int32 margin() const;

    int32 flags = 0;
    int32 barStyle = 1;
    UNativeProgressBar* bar = nullptr;
    UTextView* textView = nullptr;
    UTextView* timeText = nullptr;

private:
    Record* getRecord() const;

    FString text;
    UValue* abortButton = nullptr;
    bool* cancelFlag = nullptr;
    bool cancelled = false;
    bool visible = false;
    uint32 startTime = 0;
    uint32 lastShown = 0xFFFFFFFF;
    // Index of its record once shown, else -1.
    int32 record = -1;
};
