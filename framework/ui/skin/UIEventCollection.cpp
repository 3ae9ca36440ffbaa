#include "framework/ui/skin/UIEventCollection.h"

UIEventCollection& UIEventCollection::getInstance() {
    static UIEventCollection instance;
    return instance;
}

void UIEventCollection::forgetView(UView* view) {
    forgotten++;
    if (current == view) current = nullptr;
}
