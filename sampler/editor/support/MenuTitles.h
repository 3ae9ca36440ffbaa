#pragma once

#include "framework/foundation/FTypes.h"

class UMenu;

// A new menu (the caller's) with one item per title, tagged 0, 1, 2 ... in order; a "~-~" title is
// a separator and takes no tag. Null titles are left out.
UMenu* buildMenuFromTitles(const char* const* titles, int32 count);
