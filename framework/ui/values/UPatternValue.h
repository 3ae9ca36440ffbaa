#pragma once

#include "framework/files/FSimpatParser.h"
#include "framework/ui/values/UStringValue.h"

#include <vector>

class FMemoryStream;
class IController;

// A text computed from a pattern with the texts of other named values of a controller
// ("%gain dB", "%timeVerbose(length)"); it watches the values the pattern names and recomputes
// itself whenever one of them changes. It is enabled while every watched value is.
class UPatternValue : public UStringValue, public FSimpatParser {
    CM_DECLARE_CLASS(UPatternValue, UStringValue)
    CM_DECLARE_CLONE(UPatternValue)
public:
    enum : int32 { kTimeSegments = 1, kTimeVerbose = 2 };

    // The controller is not held: it must outlive the value.
    UPatternValue(const char* pattern, IController* controller);
    // A stream and watch list of its own over the same pattern and controller.
    UPatternValue(const UPatternValue& other);
    UPatternValue& operator=(const UPatternValue&) = delete;
    ~UPatternValue() override;

    // Any change of a watched value recomputes; a watched value that goes is no longer watched.
    void update(CmObject* sender, int32 message) override;
    void recompute();

    const FString& getPattern() const { return pattern; }
    int32 countWatched() const { return int32(watched.size()); }

protected:
    // A letter, then letters, digits and ".".
    bool readIdentifier(FTypes::String& out) override;
    int32 findFunction(const char* name) override;
    void applyFunction(int32 function, FTypes::String& text) override;
    bool getVariable(const char* name, FTypes::String& out) override;

private:
    void start();
    void watch(UValue* value);
    void expandInto(FTypes::String& out);

    FString pattern;
    IController* searched;
    std::vector<UValue*> watched;
    FMemoryStream* patternStream = nullptr;
    bool collecting = false;
};
