#include "framework/ui/drawing/UScreen.h"

#include <algorithm>
#include <vector>

namespace {
// Main thread only, like all drawing.
std::vector<UScreen*> flushList;
} // namespace

UScreen::~UScreen() {
    std::erase(flushList, this);
}

void UScreen::keepUntilFlush(UScreen* screen) {
    if (!screen || std::find(flushList.begin(), flushList.end(), screen) != flushList.end()) return;
    screen->addRef();
    flushList.push_back(screen);
}

void UScreen::flushScreens() {
    std::vector<UScreen*> detached;
    detached.swap(flushList);
    for (UScreen* screen : detached)
        screen->release();
}

int32 UScreen::countFlushList() {
    return int32(flushList.size());
}
