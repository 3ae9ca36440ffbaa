/*
 * Hands out read indexes in turn: two elements give 0, 1, -1, then 0 again.
 */
#include "framework/attributes/FAttrList.h"

FAttrList::~FAttrList() = default;

int32 FAttrList::takeReadIndex() {
    if (readPosition < 0 || readPosition >= getCount()) {
        readPosition = 0;
        return -1;
    }
    return readPosition++;
}
