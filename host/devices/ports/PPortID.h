#pragma once

#include "framework/object/FString.h"

// A port ID text: the direction letter "I" (outputs) or "O" (inputs), "|", the device name, "|"
// and the port name.
class PPortID : public FString {
public:
    using FString::FString;
    PPortID() = default;
    PPortID(const FTypes::String& other) : FString(other) {}

    bool isValidPortID() const { return isValid(str()); }
    static bool isValid(const char* text) { return text && (text[0] == 'I' || text[0] == 'O') && text[1] == '|'; }
    // False, out empty, when a name is missing.
    static bool makeID(FTypes::String& out, const char* deviceName, const char* portName, bool output);
    // The text after the last "|"; false (out unchanged) with fewer than two "|".
    bool getPortPart(FTypes::String& out) const;
    // The text between the first and the last "|", possibly empty; false as getPortPart.
    bool getDevicePart(FTypes::String& out) const;
    // The ID of an output: valid and beginning with "I".
    bool isOutputID() const { return isValidPortID() && str()[0] == 'I'; }
};
