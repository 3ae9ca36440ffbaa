#pragma once

#include "framework/files/FParser.h"

// Expands a text pattern: "%name" is replaced by a variable's text, "%name(...)" by a function
// applied to the expanded group, "%%" gives '%' and "%_" separates a name from following letters.
// Subclasses decide which variables and functions exist. Groups nest up to kMaxDepth; a deeper
// group counts as unclosed.
class FSimpatParser : public FParser {
public:
    static constexpr int32 kMaxDepth = 64;

    explicit FSimpatParser(FStream* stream = nullptr) : FParser(stream) {}

    // Appends the expansion from the current character on; false when the input ended, true in
    // front of the closer of the group being expanded.
    bool expand(FTypes::String& out);
    // The closer of an opening bracket taken here, or 0 (nothing taken).
    char acceptOpener();

protected:
    virtual int32 findFunction(const char* name) { return 0; }
    virtual void applyFunction(int32 function, FTypes::String& text) {}
    virtual bool getVariable(const char* name, FTypes::String& value) { return false; }
    virtual void onCharacter(char c) {}

private:
    FString closers;
};
