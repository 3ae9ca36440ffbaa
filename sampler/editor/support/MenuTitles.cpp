/*
 * Builds menus from title arrays, caches translations so that callers can hold plain pointers, and
 * trims typed text through a temporary copy.
 */
#include "sampler/editor/support/MenuTitles.h"

#include "framework/foundation/FTypesString.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"

#include <cstring>
#include <map>
#include <string>

UMenu* buildMenuFromTitles(const char* const* titles, int32 count) {
    auto* menu = new UMenu;
    int32 tag = 0;
    for (int32 i = 0; titles && i < count; i++) {
        if (!titles[i]) continue;
        if (std::strcmp(titles[i], UMenuItem::kSeparatorTitle) == 0) {
            menu->addCommand(UMenuItem::kSeparatorTitle, 0);
            continue;
        }
        // The tag advances for real items alone: "A", null, a separator and "B" give A tag 0 and B
        // tag 1.
        menu->addCommand(titles[i], tag++);
    }
    return menu;
}

const char* translatedOnce(const char* text) {
    if (!text) return nullptr;
    // Map nodes stay where they are: the kept texts can be handed out.
    static std::map<std::string, std::string> kept;
    auto found = kept.find(text);
    if (found == kept.end()) {
        const char* translation = UTranslator::translate(text);
        // Without a translation the text itself is kept, and later calls return that entry without
        // asking the translator again.
        found = kept.emplace(text, translation ? translation : text).first;
    }
    return found->second.c_str();
}

std::string trimmedText(const char* text) {
    FTypes::String copy(text ? text : "");
    copy.trim();
    return copy.str();
}
