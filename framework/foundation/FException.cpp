#include "framework/foundation/FException.h"

#include <cstring>

FException::FException(int32 code_, const char* source) : code(code_) {
    size_t length = source ? strnlen(source, size_t(kMaxTextLength)) : 0;
    std::memcpy(text, source ? source : "", length);
    std::memset(text + length, 0, size_t(kTextSize) - length);
}
