#include "framework/ui/controls/UStyleWords.h"

#include <cstring>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool UStyleWords::contains(const char* text, const char* word) {
    if (!text || !word || !*word) return false;
    const size_t length = std::strlen(word);
    for (const char* at = std::strstr(text, word); at; at = std::strstr(at + 1, word))
        if ((at == text || !isLetter(at[-1])) && !isLetter(at[length])) return true;
    return false;
}
