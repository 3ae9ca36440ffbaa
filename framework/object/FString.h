#pragma once

#include "framework/foundation/FTypesString.h"

class FArchive;
class FStream;

// The string with the system's default text encoding and the binary stream form every archive
// uses: an int32 byte count including the terminating zero (0 for a missing text), then the bytes.
class FString : public FTypes::String {
public:
    using FTypes::String::String;
    FString() = default;
    FString(const FTypes::String& other) : FTypes::String(other) {}
    FString(const FString& other) = default;
    FString& operator=(const FString& other) = default;
    FString& operator=(const char* text) {
        assign(text);
        return *this;
    }

    // Encoding 0xFFFF means the default, UTF-8.
    bool fromCFString(const plat::UText* text, uint32 encoding = kDefaultEncoding) override;
    plat::UText* toCFString(uint32 encoding = kDefaultEncoding) const override;

    bool writeStream(FStream& stream) const;
    // Refuses counts of more than kMaxStreamLength bytes, skipping them when the stream holds them.
    bool readStream(FStream& stream);
    bool read(FArchive& archive);
    bool write(FArchive& archive) const;

    static constexpr int32 kMaxStreamLength = 50000;
    // A process-wide missing text, for operations that return a string by reference.
    static const FString emptyString;
};
