#pragma once

#include "framework/files/FConsole.h"
#include "framework/object/FString.h"
#include "framework/ui/values/UProgressHook.h"

class UIntValue;

// Shows progress on a console: as a bar of block characters with the percentage, as a text line
// with title and text, or as a spinner at the cursor position the console had when the hook was
// made. Every change redraws.
class FConsoleHook : public UProgressHook {
public:
    enum : int32 { kBar = 0, kTextLine = 1, kSpinner = 2 };

    // The console is not referenced: the creator keeps it alive. Another style draws nothing.
    FConsoleHook(FConsole* console, int32 style, const char* title);
    ~FConsoleHook() override;

    // The first begin draws; the last end draws the finished state (100 %, no text).
    void beginProgress() override;
    void endProgress() override;
    void setText(const char* text) override;
    void setMinimum(int32 minimum) override;
    void setMaximum(int32 maximum) override;
    void setPosition(int32 position) override;
    int32 getPosition() override;
    void advance(int32 step) override;

    UIntValue* getProgressValue() const { return progress; }
    const FString& getText() const { return text; }

private:
    void draw();

    FConsole* console;
    int32 style;
    FConsole::Point anchor;
    FString title;
    int32 spinCount = 0;
    UIntValue* progress;
    FString text;
};
