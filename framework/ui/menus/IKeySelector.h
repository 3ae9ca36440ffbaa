#pragma once

#include "framework/foundation/FTypes.h"

// The items a type-ahead driver searches: a list offers its rows in order, the current one first.
class IKeySelector {
public:
    virtual ~IKeySelector() = default;
    // The item to start from; null when there are none.
    virtual const char* getFirstItem(int32& index, void* context) = 0;
    // Advances index (wrapping to the first item) and answers that item's text.
    virtual const char* getNextItem(int32& index, void* context) = 0;
    // Makes the item the selection; -1: none found, or the start item stays.
    virtual void selectItem(int32 index, void* context) = 0;
};
