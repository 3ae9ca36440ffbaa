#include "framework/ui/views/IWindowShape.h"

int32 UWindowShape::standardApplied = 0;

void UWindowShape::applyTo(UWindow*) {
    ++appliedCount;
    ++standardApplied;
}
