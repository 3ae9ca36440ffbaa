#pragma once

// Turns arbitrary bytes into an attribute tree for the loadAttributes of made objects. Each record:
// a key selector, a kind, then 4 bytes of integer or fixed-point number, or a text up to the next 0.

#include "framework/attributes/FAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace attributefuzz {

inline void fillAttributes(const std::vector<std::uint8_t>& bytes, const char* const* keys, std::size_t keyCount,
                           FAttributes& list) {
    for (std::size_t i = 0; i + 1 < bytes.size();) {
        const char* key = keys[bytes[i] % keyCount];
        const int kind = bytes[i + 1] % 3;
        i += 2;
        if (kind == 2) {
            std::string text;
            while (i < bytes.size() && bytes[i])
                text += char(bytes[i++]);
            ++i;
            list.setString(key, text.c_str(), true);
            continue;
        }
        std::int32_t number = 0;
        if (i + 4 <= bytes.size()) std::memcpy(&number, &bytes[i], 4);
        i += 4;
        if (kind == 0)
            list.setInt(key, number);
        else
            list.setFloat(key, double(number) / 16.0);
    }
}

} // namespace attributefuzz
