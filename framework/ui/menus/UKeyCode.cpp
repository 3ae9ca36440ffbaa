#include "framework/ui/menus/UKeyCode.h"

#include <cctype>

bool UKeyCode::operator==(const UKeyCode& other) const {
    if (modifiers != other.modifiers) return false;
    if (virtualKey != 0 && virtualKey == other.virtualKey) return true;
    return std::toupper(static_cast<unsigned char>(character)) ==
           std::toupper(static_cast<unsigned char>(other.character));
}
