#include "framework/ui/drawing/UFontTable.h"

#include "framework/edit/GAction.h"
#include "framework/files/FNPath.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/values/UStringListValue.h"
#include "platform/PlatFolders.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
UFontTable* instance = nullptr;
constexpr int32 kIgnoreCase = 2;
constexpr size_t kMaxNameLength = 1023;

bool sameName(const char* a, const char* b) {
    return FTypes::String(a).compare(b) == 0;
}
} // namespace

UFontTable::UFontTable() {
    loadFonts();
    std::sort(installed.begin(), installed.end(),
              [](const UFontDesc* a, const UFontDesc* b) { return a->compare(b) < 0; });
}

UFontTable::~UFontTable() {
    clearRecentFonts();
    for (UFontDesc* font : installed)
        font->release();
}

UFontTable* UFontTable::getInstance() {
    if (!instance) instance = new UFontTable;
    return instance;
}

bool UFontTable::deleteInstance() {
    delete instance;
    instance = nullptr;
    return true;
}

bool UFontTable::findFontName(int32 fontId, std::string& out) {
    out = plat::fontName(fontId);
    return !out.empty() && out.size() <= kMaxNameLength;
}

void UFontTable::loadFonts() {
    // The bundle's own fonts join the machine's: the controller's contents folder, else the
    // contents folder of the bundle the module lies in.
    char folder[FNPath::kMaxNativePath] = {};
    std::string contents;
    if (UController::getContentsPath().getNativePath(folder) && folder[0])
        contents = folder;
    else
        contents = plat::getBaseFolder(plat::kContentsFolder);
    if (!contents.empty()) plat::addFontFolder(contents + "/fonts");
    const bool japanese = ULanguage::get().getPreferredLanguage() == ULanguage::kJapanese;
    const char* defaultName = japanese ? "Osaka" : "Lucida Grande";
    for (const std::string& listed : plat::installedFontNames()) {
        // Classic names stand for a face of the machine and are listed under their own name.
        const int32 id = plat::findFont(listed.c_str());
        if (id == 0 || listed.empty() || listed[0] == '.' || listed.size() > kMaxNameLength) continue;
        auto* font = new UFontDesc(id, listed.c_str());
        font->getMetrics();
        installed.push_back(font);
        if (sameName(font->getName(), defaultName)) defaultFont = font;
    }
    if (!defaultFont && !installed.empty()) defaultFont = installed.front();
}

const UFontDesc* UFontTable::findFont(const char* name) const {
    if (!name || !*name) return nullptr;
    const FTypes::String wanted(name);
    for (const UFontDesc* font : installed)
        if (wanted.compare(font->getName(), kIgnoreCase) == 0) return font;
    for (const UFontDesc* font : installed)
        if (wanted.find(font->getName(), -1, kIgnoreCase) >= 0) return font;
    return nullptr;
}

int32 UFontTable::indexOfFont(const char* name) const {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < installed.size(); ++i)
        if (std::strcmp(installed[i]->getName(), name) == 0) return int32(i);
    return -1;
}

const UFontDesc* UFontTable::getFontAt(int32 index) const {
    return index >= 0 && index < getFontCount() ? installed[size_t(index)] : nullptr;
}

const UFontDesc* UFontTable::findFontForAction(const GAction* action) const {
    if (!action || action->getCategory().compare("Text Font") != 0) return nullptr;
    const int32 index = indexOfFont(action->getName().str());
    return index < 0 ? nullptr : installed[size_t(index)];
}

const UFontDesc* UFontTable::getRecentFontAt(int32 index) const {
    return index >= 0 && index < getRecentFontCount() ? recent[size_t(index)] : nullptr;
}

bool UFontTable::isRecentFontAt(int32 index, const char* name) const {
    const UFontDesc* font = getRecentFontAt(index);
    return font && name && std::strcmp(font->getName(), name) == 0;
}

void UFontTable::clearRecentFonts() {
    std::vector<UFontDesc*> detached;
    detached.swap(recent);
    for (UFontDesc* font : detached)
        font->release();
}

int32 UFontTable::addRecent(const UFontDesc* font) {
    UFontDesc* entry = nullptr;
    if (!font) {
        if (!defaultFont) return -1;
        entry = new UFontDesc(*defaultFont);
    }
    const UFontDesc* wanted = font ? font : entry;
    for (size_t i = 0; i < recent.size(); ++i)
        if (recent[i]->isEqual(wanted)) {
            if (entry) entry->release();
            return int32(i);
        }
    if (!entry) {
        entry = const_cast<UFontDesc*>(font);
        entry->addRef();
    }
    recent.push_back(entry);
    changed(1);
    return int32(recent.size()) - 1;
}

int32 UFontTable::addRecentFont(const UFont& font) {
    return addRecentFontName(font.getName());
}

int32 UFontTable::addRecentFontName(const char* name) {
    if (!name || !*name) return 0;
    const int32 index = indexOfFont(name);
    if (index >= 0) return addRecent(installed[size_t(index)]);
    auto* made = new UFontDesc(0, name);
    const int32 at = addRecent(made);
    made->release();
    return at;
}

bool UFontTable::fillFontList(UStringListValue* list, IFontFilter* filter) const {
    if (!list) return true;
    for (const UFontDesc* font : recent)
        if (indexOfFont(font->getName()) >= 0 && (!filter || filter->acceptsFont(font)))
            list->addString(font->getName());
    if (list->getMax() != 0) list->addString("~-~");
    for (const UFontDesc* font : installed)
        if (!filter || filter->acceptsFont(font)) list->addString(font->getName());
    return true;
}
