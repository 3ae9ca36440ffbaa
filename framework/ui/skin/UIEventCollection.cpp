#include "framework/ui/skin/UIEventCollection.h"

UIEventCollection& UIEventCollection::getInstance() {
    static UIEventCollection instance;
    return instance;
}

void UIEventCollection::forgetView(UView* view) {
    forgotten++;
    if (current == view) current = nullptr;
    if (lastEventView == view) lastEventView = nullptr;
}

bool UIEventCollection::fireEvent(UView* view, int32 index) {
    lastEventView = view;
    lastEvent = index;
    events++;
    return false;
}
