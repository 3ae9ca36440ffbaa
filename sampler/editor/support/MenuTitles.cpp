#include "sampler/editor/support/MenuTitles.h"

#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"

#include <cstring>

UMenu* buildMenuFromTitles(const char* const* titles, int32 count) {
    auto* menu = new UMenu;
    int32 tag = 0;
    for (int32 i = 0; titles && i < count; i++) {
        if (!titles[i]) continue;
        if (std::strcmp(titles[i], UMenuItem::kSeparatorTitle) == 0) {
            menu->addCommand(UMenuItem::kSeparatorTitle, 0);
            continue;
        }
        menu->addCommand(titles[i], tag++);
    }
    return menu;
}
