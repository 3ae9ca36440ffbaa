/*
 * Holds presets by category and moves them between memory and XML text. Loading runs a
 * PresetParser over the text, which calls back into findCategory, getFactory and addPreset; toText
 * walks the same structure to write it out. Entries added while loadingFactory is set are marked
 * as factory presets and left out of the written text. loadUserFolder notes the extra files it
 * imports, and save removes them once their presets have been written to the user file.
 */
#include "sampler/editor/PresetStore.h"

#include "framework/files/FNFileSystem.h"
#include "platform/PlatAlerts.h"
#include "sampler/editor/CPresetObject.h"
#include "sampler/editor/PresetParser.h"
#include "sampler/files/FxmlParser.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatFolders.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <system_error>

namespace {

// Cut on a UTF-8 character boundary.
void copyName(char* out, const char* text) {
    const char* name = text ? text : "";
    // One byte is kept back for the terminator, so out must hold kNameSize bytes. A longer name is
    // stored shortened, and a search for the full name will not match it.
    const size_t length = plat::utf8PrefixLength(name, std::strlen(name), PresetStore::kNameSize - 1);
    std::memcpy(out, name, length);
    out[length] = 0;
}

// Names and values go out byte for byte but for the characters that would end an attribute or
// that the reader decodes.
void appendText(std::string& out, const char* text) {
    FxmlParser::appendEscaped(out, text);
}

void appendOpening(std::string& out, int tabs, const char* name, const char* attribute, const char* value) {
    out.append(size_t(tabs), '\t');
    out += '<';
    out += name;
    if (attribute) {
        out += ' ';
        out += attribute;
        out += "=\"";
        appendText(out, value);
        out += '"';
    }
    out += ">\n";
}

void appendClosing(std::string& out, int tabs, const char* name) {
    out.append(size_t(tabs), '\t');
    out += "</";
    out += name;
    out += ">\n";
}

// The object's elements, one empty-element line each, inside its class element.
class TextElementWriter : public IPresetStoreCallback {
public:
    explicit TextElementWriter(std::string& out) : out(out) {}

    void writeElement(const char* name, int count, const char* const* names, const char* const* values) override {
        // Four tabs put the line one step inside the object's element, which toText writes at
        // depth 3.
        out += "\t\t\t\t<";
        out += name ? name : "";
        for (int i = 0; i < count && names && values; i++) {
            out += ' ';
            out += names[i] ? names[i] : "";
            out += "=\"";
            appendText(out, values[i]);
            out += '"';
        }
        out += "/>\n";
    }

private:
    std::string& out;
};

// The whole file; false when it is missing, empty or cannot be read whole.
bool loadFileIntoMemory(const char* path, std::string& data) {
    if (!plat::isFileToRead(path)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // load passes the size on as an int32, so anything of INT_MAX bytes or more is refused here.
    return !file.bad() && !data.empty() && data.size() < size_t(INT_MAX);
}

bool hasXmlExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    // Compares from the last dot in any letter case: "a.XML" passes, "a.xml.bak" does not.
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".xml") == 0;
}

} // namespace

// Takes ownership of the object and frees the one held before. Setting the same object again
// leaves it alive, and null empties the entry.
void PresetEntry::setObject(CPresetObject* object) {
    if (object != preset) delete preset;
    preset = object;
}

PresetStore::PresetStore() {
    setRootName("PresetRoot");
}

PresetStore::~PresetStore() {
    clear();
}

PresetStore& PresetStore::getGlobal() {
    static PresetStore store;
    return store;
}

void PresetStore::setRootName(const char* name) {
    copyName(rootName, name);
}

// Registering an index again replaces its name and factory but keeps the entries it already has.
bool PresetStore::registerCategory(int32 index, const char* name, PresetFactory factory) {
    if (!isKind(index)) return false;
    copyName(categories[index].name, name);
    categories[index].factory = factory;
    return true;
}

int32 PresetStore::findCategory(const char* name) const {
    if (!name) return -1;
    // Unregistered slots have an empty name and are passed over, so an empty search name finds
    // nothing.
    for (int32 i = 0; i < kKindCount; i++)
        if (categories[i].name[0] && std::strcmp(categories[i].name, name) == 0) return i;
    return -1;
}

int32 PresetStore::getPresetCount(int32 kind) const {
    // A kind out of range counts as empty, which is what lets getPreset, findPreset and
    // removePreset index the categories without a check of their own.
    return isKind(kind) ? int32(categories[kind].entries.size()) : 0;
}

PresetEntry* PresetStore::getPreset(int32 kind, int32 index) {
    return index >= 0 && index < getPresetCount(kind) ? categories[kind].entries[size_t(index)].get() : nullptr;
}

// Names need not be unique, since addPreset does not look for an existing one; the first match
// wins.
int32 PresetStore::findPreset(int32 kind, const char* name) const {
    if (!name) return -1;
    for (int32 i = 0; i < getPresetCount(kind); i++)
        if (std::strcmp(categories[kind].entries[size_t(i)]->name, name) == 0) return i;
    return -1;
}

// On success the store owns the preset object; for a kind out of range it returns null and the
// object stays with the caller. The returned entry keeps its address when the list grows, because
// the list holds pointers to entries.
PresetEntry* PresetStore::addPreset(int32 kind, const char* name, CPresetObject* preset) {
    if (!isKind(kind)) return nullptr;
    auto entry = std::make_unique<PresetEntry>();
    copyName(entry->name, name);
    entry->preset = preset;
    entry->flags = loadingFactory ? PresetEntry::kFactory : 0;
    categories[kind].entries.push_back(std::move(entry));
    modified = true;
    return categories[kind].entries.back().get();
}

void PresetStore::removePreset(int32 kind, int32 index) {
    if (index < 0 || index >= getPresetCount(kind)) return;
    auto& entries = categories[kind].entries;
    // Destroying an entry does not free its object, so that is deleted first.
    delete entries[size_t(index)]->preset;
    entries.erase(entries.begin() + index);
    modified = true;
}

// Resets names and factories along with the entries, so categories must be registered again before
// a load can fill them. The imported files are only forgotten here, not removed from disk.
void PresetStore::clear() {
    importedFiles.clear();
    for (int32 kind = kKindCount - 1; kind >= 0; kind--) {
        for (auto& entry : categories[kind].entries)
            delete entry->preset;
        categories[kind] = Category();
    }
}

bool PresetStore::load(const char* path) {
    std::string text;
    return path && loadFileIntoMemory(path, text) && loadText(text.c_str(), int32(text.size()));
}

bool PresetStore::loadText(const char* text, int32 length) {
    if (!text || length <= 0) return false;
    // addPreset sets the modified flag, but reading a file is no change by the user, so the
    // earlier state is put back. Entries added before a parse failure stay in the store.
    const bool wasModified = modified;
    PresetParser parser(text, length, this);
    const bool result = parser.parse();
    modified = wasModified;
    return result;
}

bool PresetStore::loadFactoryFile(const char* path) {
    // addPreset reads this flag for each entry of the file; it is dropped after the load so that
    // later presets count as the user's.
    loadingFactory = true;
    const bool result = load(path);
    loadingFactory = false;
    return result;
}

// The result tells only whether the file called fileName was loaded; imports of other XML files do
// not affect it.
bool PresetStore::loadUserFolder(const char* folder, const char* fileName) {
    if (!folder || !fileName) return false;
    bool result = false;
    bool asked = false, importing = false;
    int32 imported = 0;
    std::error_code error;
    // Stepped with error codes: a folder that changes while it is listed ends the listing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::directory_entry& item = *it;
        // Kept apart from the listing's error, so an item that cannot be examined is skipped
        // without ending the loop.
        std::error_code typeError;
        if (!item.is_regular_file(typeError)) continue;
        const std::string name = item.path().filename().string();
        if (!hasXmlExtension(name)) continue;
        const std::string path = item.path().string();
        if (strcasecmp(name.c_str(), fileName) == 0) {
            result = load(path.c_str());
            continue;
        }
        // The question comes up at the first extra file, and its answer holds for the rest of the
        // folder.
        if (!asked) {
            asked = true;
            importing = confirmPresetImport("Additional preset files found, do you want to import presets?\n\n"
                                            "(Please note that the files will be deleted after import!)");
        }
        // A file that fails to load is not noted, so save will not remove it.
        if (importing && load(path.c_str())) {
            importedFiles.push_back(path);
            imported++;
        }
    }
    // Imported presets are in memory only until the next save, so they make the store modified;
    // without any, it starts out unmodified.
    modified = imported > 0;
    return result;
}

std::string PresetStore::toText() const {
    std::string out;
    appendOpening(out, 0, rootName, nullptr, nullptr);
    for (const Category& category : categories) {
        if (!category.name[0]) continue;
        appendOpening(out, 1, "PresetList", "category", category.name);
        for (const auto& entry : category.entries) {
            // Factory presets come from their own file; written here as well, they would appear
            // twice after the next start.
            if (entry->flags & PresetEntry::kFactory) continue;
            appendOpening(out, 2, "Preset", "name", entry->name);
            if (CPresetObject* object = entry->preset) {
                appendOpening(out, 3, object->getPresetClassName(), nullptr, nullptr);
                TextElementWriter writer(out);
                object->store(&writer);
                appendClosing(out, 3, object->getPresetClassName());
            }
            appendClosing(out, 2, "Preset");
        }
        appendClosing(out, 1, "PresetList");
    }
    appendClosing(out, 0, rootName);
    return out;
}

bool PresetStore::save(const char* path) {
    if (!path || !*path) return false;
    const std::filesystem::path file(path);
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    const std::string text = toText();
    // A failed write returns before any imported file is removed and keeps the list for a later
    // save. After a good write, an imported path equal to the target is spared, as it now holds
    // the saved text.
    if (!FFileReplacement::write(path, text.data(), int64(text.size()))) return false;
    // The imported files' presets are safe in the user file now.
    for (const std::string& imported : importedFiles)
        if (imported != file.string()) std::filesystem::remove(imported, error);
    importedFiles.clear();
    return true;
}

// Copies every text, because the callback's pointers last for this call only. A missing name or
// value becomes an empty string, which keeps both lists the same length for store.
bool KeptPreset::restore(IPresetRestoreCallback* callback) {
    Element element;
    element.name = callback->getElementName() ? callback->getElementName() : "";
    for (int i = 0; i < callback->getAttributeCount(); i++) {
        const char* name = callback->getAttributeName(i);
        const char* value = callback->getAttributeValue(i);
        element.names.emplace_back(name ? name : "");
        element.values.emplace_back(value ? value : "");
    }
    elements.push_back(std::move(element));
    return true;
}

// Plays the elements back in the order they came in. Depth was not recorded, so elements that were
// nested come out side by side.
bool KeptPreset::store(IPresetStoreCallback* callback) {
    for (const Element& element : elements) {
        // These arrays only point into the kept strings and are rebuilt for each element.
        std::vector<const char*> names, values;
        for (size_t i = 0; i < element.names.size(); i++) {
            names.push_back(element.names[i].c_str());
            values.push_back(element.values[i].c_str());
        }
        callback->writeElement(element.name.c_str(), int(names.size()), names.data(), values.data());
    }
    return true;
}

bool confirmPresetImport(const char* text) {
    plat::AlertParams params;
    params.kind = plat::kAlertCaution;
    params.message = text ? text : "";
    params.defaultText = "OK";
    params.cancelText = "Cancel";
    params.defaultButton = 1;
    params.cancelButton = 2;
    params.movable = true;
    // Button 1 is OK; any other result counts as a refusal.
    return plat::runStandardAlert(params) == 1;
}
