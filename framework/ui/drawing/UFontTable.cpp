/*
 * Builds the process-wide list of installed fonts and answers look-ups in it. The first
 * getInstance call loads the fonts, picks the default and sorts the list, which then stays fixed
 * until the table is deleted. Recently used fonts are kept in a second list, fed through
 * addRecent, which holds its own references and tells dependents about additions. fillFontList
 * joins both lists for display. findFontName ranks a font's name records and supplies names while
 * loading.
 */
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
constexpr int32 kMaxNameLength = 1023;

bool sameName(const char* a, const char* b) {
    return FTypes::String(a).compare(b) == 0;
}
} // namespace

UFontTable::UFontTable() {
    loadFonts();
    // Sorting does not disturb defaultFont, which points at a font and not at a position. When no
    // font has the default name, the default is the first one loaded, not the first in this order.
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

namespace {

constexpr int32 kParamErr = -50;
constexpr int32 kFullName = 4;
constexpr int32 kMacintosh = 1;
constexpr int32 kUnicode = 0;

struct Wanted {
    int32 platform;
    int32 script;
    int32 language;

    bool fits(const plat::FontNameRecord& r) const {
        return (platform == -1 || r.platform == platform) && (script == -1 || r.script == script) &&
               (language == -1 || r.language == language);
    }
};

// Whether record r is preferred to the best so far when both fit or both do not.
bool prefers(const plat::FontNameRecord& r, const plat::FontNameRecord& best, const Wanted& wanted, bool neitherFits) {
    // Platforms rank 1, then 0, then the rest: 1 beats 0, and 3 loses to 0. Two different
    // platforms that are neither 1 nor 0 go on to the tests below.
    if (r.platform != best.platform) {
        for (int32 first : {kMacintosh, kUnicode}) {
            if (r.platform == first) return true;
            if (best.platform == first) return false;
        }
    }
    if ((wanted.script == -1 || neitherFits) && r.platform == kMacintosh && best.platform == kMacintosh &&
        r.script != best.script)
        return r.script < best.script;
    if ((wanted.language == -1 || neitherFits) && r.language != best.language) return r.language < best.language;
    return false;
}

} // namespace

int32 UFontTable::findFontName(int32 fontId, int32 nameCode, int32& platform, int32& script, int32& language,
                               int32 bufferSize, char* buffer, int32* length, int32* index) {
    std::vector<plat::FontNameRecord> records;
    if (!plat::fontNameRecords(fontId, records)) return -1;
    // A copy of the wishes, since platform, script and language are overwritten on success. On
    // failure they keep the caller's values.
    const Wanted wanted{platform, script, language};
    int32 best = -1;
    if (script != -1) {
        if (platform == -1) return kParamErr;
        // Only when all three are given can the first fitting record be taken at once; without
        // one, the ranking below still finds the nearest.
        if (language != -1)
            for (size_t i = 0; i < records.size() && best < 0; ++i)
                if (records[i].nameCode == nameCode && wanted.fits(records[i])) best = int32(i);
    }
    if (best < 0) {
        for (size_t i = 0; i < records.size() && best < 0; ++i)
            if (records[i].nameCode == nameCode) best = int32(i);
        // Example: platform 1, script 0 and any language are wanted, and the records are (3, 1,
        // 1033), (0, 3, 0) and (1, 0, 0). The first is the start, the second replaces it because
        // platform 0 ranks above 3, and the third wins because it fits.
        for (size_t i = size_t(best + 1); i < records.size(); ++i) {
            const plat::FontNameRecord& r = records[i];
            if (r.nameCode != nameCode) continue;
            if (best < 0) {
                best = int32(i);
                continue;
            }
            const bool recordFits = wanted.fits(r);
            const bool bestFits = wanted.fits(records[size_t(best)]);
            if (recordFits != bestFits) {
                if (recordFits) best = int32(i);
            } else if (prefers(r, records[size_t(best)], wanted, !recordFits)) {
                best = int32(i);
            }
        }
    }
    if (best < 0) return -1;
    const plat::FontNameRecord& chosen = records[size_t(best)];
    if (index) *index = best;
    platform = chosen.platform;
    script = chosen.script;
    language = chosen.language;
    if (buffer && bufferSize > 0) {
        // One byte is kept for the terminator, and length still reports the full size: with 1024
        // bytes, a name of 1500 is cut to 1023 while length says 1500.
        const size_t copied = std::min(chosen.text.size(), size_t(bufferSize - 1));
        std::memcpy(buffer, chosen.text.data(), copied);
        buffer[copied] = 0;
    }
    if (length) *length = int32(chosen.text.size());
    return 0;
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
    // This comes before installedFontNames is asked, so that the bundle's fonts can be in the
    // answer.
    if (!contents.empty()) plat::addFontFolder(contents + "/fonts");
    const bool japanese = ULanguage::get().getPreferredLanguage() == ULanguage::kJapanese;
    const char* defaultName = japanese ? "Osaka" : "Lucida Grande";
    // The wanted name record; each look-up starts from the record chosen for the font before.
    int32 platform = kMacintosh;
    int32 script = japanese ? 1 : 0;
    int32 language = -1;
    for (const std::string& listed : plat::installedFontNames()) {
        const int32 id = plat::findFont(listed.c_str());
        // Besides skipping names without a face, this keeps id 0 away from getMetrics below, which
        // could ask getInstance for the default font while instance is still null and so start
        // building a second table.
        if (id == 0) continue;
        // Classic names stand for a face of the machine and are listed under their own name.
        std::string name = listed;
        if (!plat::isClassicFontName(listed.c_str())) {
            char buffer[kMaxNameLength + 1] = {};
            int32 length = 0;
            if (findFontName(id, kFullName, platform, script, language, int32(sizeof buffer), buffer, &length,
                             nullptr) != 0)
                continue;
            name = buffer;
        }
        if (name.empty() || name[0] == '.') continue;
        auto* font = new UFontDesc(id, name.c_str());
        font->getMetrics();
        installed.push_back(font);
        if (sameName(font->getName(), defaultName)) defaultFont = font;
    }
    if (!defaultFont && !installed.empty()) defaultFont = installed.front();
}

// The second pass takes the first match in sorted order, not the longest: with "Helvetica" and
// "Helvetica Neue" installed, "Helvetica Neue Bold" gives "Helvetica".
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

// The list is emptied before the releases, so anything they set off already sees no recent fonts.
// Dependents are not told.
void UFontTable::clearRecentFonts() {
    std::vector<UFontDesc*> detached;
    detached.swap(recent);
    for (UFontDesc* font : detached)
        font->release();
}

// A null font becomes a fresh copy of the default, whose reference passes to the list or is
// released when the name is already there. A font passed in gets a reference of the list's own, so
// the caller keeps its own.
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
    // A name that is not installed gets a description with id 0. addRecent adds its own reference
    // if it keeps the object, so the release below gives up only the one made here.
    auto* made = new UFontDesc(0, name);
    const int32 at = addRecent(made);
    made->release();
    return at;
}

bool UFontTable::fillFontList(UStringListValue* list, IFontFilter* filter) const {
    if (!list) return true;
    // Recent names that are not installed are left out here, though they stay in the recent list.
    // A font shown here appears again among the installed ones below.
    for (const UFontDesc* font : recent)
        if (indexOfFont(font->getName()) >= 0 && (!filter || filter->acceptsFont(font)))
            list->addString(font->getName());
    if (list->getMax() != 0) list->addString("~-~");
    for (const UFontDesc* font : installed)
        if (!filter || filter->acceptsFont(font)) list->addString(font->getName());
    return true;
}
