#pragma once

#include "framework/foundation/FTypes.h"

#include <string>

class UMenu;

// A new menu (the caller's) with one item per title, tagged 0, 1, 2 ... in order; a "~-~" title is
// a separator and takes no tag. Null titles are left out.
UMenu* buildMenuFromTitles(const char* const* titles, int32 count);

// The text translated on its first use and kept so for the process's life, as the editor's
// static text objects are; null stays null.
const char* translatedOnce(const char* text);

// A text the user typed without the blanks around it; null gives "".
std::string trimmedText(const char* text);
