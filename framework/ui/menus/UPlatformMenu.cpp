#include "framework/ui/menus/UPlatformMenu.h"

namespace {
UPlatformMenu::Factory platformFactory = nullptr;
}

UPlatformMenu::~UPlatformMenu() = default;

void UPlatformMenu::setFactory(Factory factory) {
    platformFactory = factory;
}

UPlatformMenu::Factory UPlatformMenu::getFactory() {
    return platformFactory;
}

UPlatformMenu* UPlatformMenu::create(UMenu* menu) {
    return platformFactory ? platformFactory(menu) : nullptr;
}
