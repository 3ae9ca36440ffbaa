#include "framework/ui/views/UToolTipCollection.h"

UToolTipCollection& UToolTipCollection::getInstance() {
    static UToolTipCollection instance;
    return instance;
}
