#include "framework/object/FString.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include "platform/PlatText.h"

const FString FString::emptyString;

namespace {
uint32 effectiveEncoding(uint32 encoding) { return encoding == FString::kDefaultEncoding ? plat::kEncodingUTF8 : encoding; }
} // namespace

bool FString::fromCFString(const plat::UText* text, uint32 encoding) {
    return FTypes::String::fromCFString(text, effectiveEncoding(encoding));
}

plat::UText* FString::toCFString(uint32 encoding) const {
    return FTypes::String::toCFString(effectiveEncoding(encoding));
}

bool FString::writeStream(FStream& stream) const { return stream.writeSizedString(getText()); }

bool FString::readStream(FStream& stream) {
    int32 count = 0;
    bool ok = stream.readInt32(&count);
    if (!ok || count > kMaxStreamLength) {
        // Skipped only when the stream holds that many bytes: a hostile count would move the
        // position far past the end.
        if (count > 0 && count <= FStream::remainingIn(stream))
            stream.seek(count, 1);
        return false;
    }
    if (count < 0) {
        assign(nullptr);
        return false;
    }
    if (count <= 1) {
        // Only the terminator, or nothing at all: a missing text.
        char terminator = 0;
        bool complete = count == 0 || stream.read(&terminator, 1) == 1;
        assign(nullptr);
        return complete;
    }
    if (!resize(count - 1))
        return false;
    char* buffer = text;
    int64 got = stream.read(buffer, count);
    if (got != count) {
        // No undefined tail: a short text reads as missing.
        assign(nullptr);
        return false;
    }
    buffer[count - 1] = 0;
    return true;
}

bool FString::read(FArchive& archive) { return archive.getStream() && readStream(*archive.getStream()); }

bool FString::write(FArchive& archive) const { return archive.getStream() && writeStream(*archive.getStream()); }
