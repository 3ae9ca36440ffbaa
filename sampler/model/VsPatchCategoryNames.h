#pragma once

#include "framework/foundation/FTypes.h"

struct VsPatchCategory;

// The fixed category taxonomy: names and short codes of the main categories (-1 "All") and of
// their sub categories (a sub code is the position within its main category, -1 "All"), with five
// user-named favourite slots that stand for sub codes 2 to 6 of "Favorites".
constexpr int32 kUserFavoriteSlots = 5;
constexpr int32 kUserFavoriteNameSize = 128;

// Null for a main code outside the table.
const char* getMainCategoryName(const VsPatchCategory& category, bool shortCode);
// Null for a position the main category does not have.
const char* getSubCategoryName(const VsPatchCategory& category, bool shortCode);
// Slots 0 to 4; a text longer than 127 bytes is cut. Other slots and null are ignored.
void setUserFavoriteName(int32 slot, const char* text);
