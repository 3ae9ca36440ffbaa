#pragma once

#include "framework/foundation/FTypes.h"

// The framework's exception: a code and a short text, which the event loop shows to the user
// before going on with its next pass.
class FException {
public:
    static constexpr int32 kTextSize = 255;
    // Of the text given, at most this many characters are kept.
    static constexpr int32 kMaxTextLength = kTextSize - 1;

    // A null text is kept as the empty text.
    FException(int32 code, const char* text);
    virtual ~FException() = default;

    const char* getText() const { return text; }
    int32 getCode() const { return code; }

private:
    int32 code;
    char text[kTextSize];
};
