#include "framework/ui/views/UToolTipCollection.h"

UToolTipCollection& UToolTipCollection::getInstance() {
    static UToolTipCollection instance;
    return instance;
}

void UToolTipCollection::viewRemoved(UView* view) {
    viewsRemoved++;
    lastRemoved = view;
}
