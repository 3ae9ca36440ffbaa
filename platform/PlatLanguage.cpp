#include "platform/PlatLanguage.h"

#include <cstdlib>

namespace plat {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string getUserLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !value[0]) continue;
        // "ll", then the end or a territory, code set or modifier.
        if (isLetter(value[0]) && isLetter(value[1]) &&
            (value[2] == 0 || value[2] == '_' || value[2] == '.' || value[2] == '@'))
            return std::string{lower(value[0]), lower(value[1])};
        return std::string();
    }
    return std::string();
}

} // namespace plat
