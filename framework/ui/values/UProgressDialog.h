#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <string>
#include <vector>

class UValue;

// The modal progress window of long operations: a text line, one bar and, with a cancel flag,
// an Abort button that sets the caller's flag; the operation decides when to stop. The user
// cannot close it. Made hidden, shown once, closed by its creator, which gives up the creator's
// reference: the dialog goes with its close.
//
// Headless for now: it keeps what it would show, every dialog shown leaves a record that tests
// read, and tests press the Abort button themselves or script it.
class UProgressDialog : public CmObject {
    CM_DECLARE_CLASS(UProgressDialog, CmObject)
public:
    // Flag bits; the flags with bit 0 added are also the bar's style.
    enum : int32 { kIndeterminate = 4, kTimeLine = 16 };
    enum : int32 { kAbortTag = 100, kBarMaximum = 100 };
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
    void setPosition(int32 position);
    void setMinimum(int32 minimum);
    void setMaximum(int32 maximum);
    void setBarStyle(int32 bits) { barStyle = bits; }
    int32 getBarStyle() const { return barStyle; }
    // Adds the Abort button when the dialog had no flag; unlike the constructor it leaves the byte
    // behind the new flag alone. Null is stored too (the button stays, and sets nothing).
    void setCancelFlag(bool* flag);
    bool* getCancelFlag() const { return cancelFlag; }
    bool isCancelled() const { return cancelled; }
    bool hasProgressBar() const { return bar != nullptr; }
    bool hasAbortButton() const { return abortButton != nullptr; }
    bool hasTimeLine() const { return (flags & kTimeLine) != 0; }
    // The bar's value (0..100 unless set otherwise), held by the dialog.
    UValue* getProgressValue() const { return bar; }

    // Nothing when shown already.
    void show();
    // Hidden and released: the caller's pointer is gone afterwards.
    void close();
    bool isVisible() const { return visible; }

    const FString& getTitle() const { return title; }
    const FString& getText() const { return text; }
    int32 getFlags() const { return flags; }

    // The Abort button (a value of tag 100 with the dialog as controller) sets the cancel flag
    // and the cancelled state; without a flag nothing happens.
    void update(CmObject* sender, int32 message) override;
    // What a click on the Abort button does; false without one.
    bool pressAbort();

    // One step of the user interface while an operation runs; after every text change and every
    // change of a bar. Headless it runs the scripted Abort click.
    static void refresh();
    // At the first refresh that finds the newest shown dialog with an Abort button at that
    // position or beyond, its button is pressed, once. A negative position clears the script.
    static void scriptAbortAt(int32 position);

    static std::vector<Record> getShownDialogs();
    static void clearShownDialogs();

private:
    Record* getRecord() const;

    FString title;
    FString text;
    int32 flags;
    int32 barStyle;
    UValue* bar;
    UValue* abortButton = nullptr;
    bool* cancelFlag;
    bool cancelled = false;
    bool visible = false;
    // Index of its record once shown, else -1.
    int32 record = -1;
};
