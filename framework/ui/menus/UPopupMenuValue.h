#pragma once

#include "framework/object/CmObject.h"

class UMenuValue;
class UPoint;

// Pops up the menu of a menu value at a global screen point: the value fills its menu through
// its opening hook, the current item is checked when markCurrent is set, and the menu is emptied
// again afterwards. A chosen item sets the value (its tag in tag mode, else its position) with
// setAndNotify and the answer is that position; -1 when the menu was dismissed.
int32 popupMenuValue(const UPoint& where, UMenuValue* value, bool markCurrent, int32 flags = 0);
