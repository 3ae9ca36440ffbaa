/*
 * Translates the program's texts from an XML file and from further files or data that components
 * add. Each parsed entry goes to a hashed dictionary when it is in the current language, or to a
 * fallback list when it is in the language at index 0 of the ULanguage table; others are dropped.
 * load therefore fixes the language code before parsing, and checks afterwards that the file lists
 * that language. Keys and texts are copied into pool blocks, so lookups can return plain pointers.
 * Components reach the same single translator through UTranslatorInterface.
 */
#include "framework/ui/application/UTranslator.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FTypesString.h"
#include "framework/object/CmBuffer.h"
#include "framework/ui/application/DictionnaryParser.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatResources.h"
#include "platform/PlatFolders.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char* kLanguageConfig = "lang.cfg";
constexpr const char* kTranslationFile = "translation.xml";

UTranslatableString restartText{"You must restart the application for the language switch to take effect.", false};
UTranslatableString notSavedText{"The language choice could not be saved.", false};

// The whole file, at most the translator's limit; false when it is missing, empty or too large.
bool readWholeFile(const std::string& path, std::vector<char>& out) {
    std::FILE* file = plat::openFileToRead(path.c_str());
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The test for a size above 0 also catches the -1 of a failed ftell.
    ok = ok && size > 0 && size <= UTranslator::kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

std::string nativePath(const char* name, int32 baseFolder, bool create) {
    FNPath path(name, baseFolder, FPath::kFile, nullptr, create);
    FTypes::String text;
    return path.getNativeText(text) ? std::string(text.str()) : std::string();
}

// Only the first two bytes count, so "de" and "de-AT" are the same language here.
bool sameTwoBytes(const char* a, const char* b) {
    return std::strncmp(a, b, 2) == 0;
}

FUnknown* createTranslator() {
    return UTranslator::get().getInterface();
}

void registerHostClasses() {
    FHostClasses::registerClass(ITranslator::iid.getData(), createTranslator);
    FHostClasses::registerClass(ITranslator::iid2.getData(), createTranslator);
}

// Constructing this static object is what adds the hook; it holds no data.
struct HookRegistration {
    HookRegistration() { FHostClasses::addRegistrationHook(registerHostClasses); }
} hookRegistration;

} // namespace

UTranslator::UTranslator() : dictionary(new std::vector<Entry>[kBucketCount]) {}

UTranslator::~UTranslator() = default;

UTranslator& UTranslator::get() {
    // Made on first use: static texts of other files translate during their own initialisation.
    static UTranslator translator;
    return translator;
}

void UTranslator::reset() {
    languages.clear();
    // Made anew, because applyLanguage may have dropped the dictionary.
    dictionary.reset(new std::vector<Entry>[kBucketCount]);
    dictionaryCount = 0;
    fallback.clear();
    languageCode = nullptr;
    std::memset(codeBuffer, 0, sizeof codeBuffer);
    // The old blocks are kept, not freed: callers and UTranslatableString objects may still hold
    // pointers into them.
    retiredPool.insert(retiredPool.end(), std::make_move_iterator(pool.begin()), std::make_move_iterator(pool.end()));
    pool.clear();
    poolUsed = poolBlockSize = 0;
    loadedResources.clear();
}

// Each step stays below bucketCount: "ab" with 100 buckets gives 97, then (97 * 63 + 98) % 100 =
// 9. Only the first 30 characters count, so longer keys that start alike share a bucket and are
// told apart by lookup's strcmp. The cast to int8 gives the same hash whether char is signed or
// not.
uint32 UTranslator::hashKey(const char* key, uint32 bucketCount) {
    if (!key || !*key || bucketCount == 0) return 0;
    uint32 h = uint32(int32(int8(key[0]))) % bucketCount;
    for (int32 i = 1; i < 30 && key[i]; i++)
        h = (h * 63 + uint32(int32(int8(key[i])))) % bucketCount;
    return h;
}

const char* UTranslator::storeString(const char* text) {
    const int32 length = int32(std::strlen(text)) + 1;
    // A text longer than a normal block gets a block of its own size. Blocks never grow or move,
    // so pointers given out earlier stay valid; the unused rest of the block before is left.
    if (pool.empty() || poolBlockSize - poolUsed < length) {
        poolBlockSize = length > kPoolBlockSize ? length : kPoolBlockSize;
        pool.emplace_back(new char[size_t(poolBlockSize)]);
        poolUsed = 0;
    }
    char* copy = pool.back().get() + poolUsed;
    std::memcpy(copy, text, size_t(length));
    poolUsed += length;
    return copy;
}

// The dictionary goes first, then the fallback, then the key itself. In that last case the result
// is the caller's own pointer and lives only as long as the key does; null comes back only for a
// null key.
const char* UTranslator::lookup(const char* key) const {
    if (!key) return nullptr;
    if (dictionary) {
        for (const Entry& entry : dictionary[hashKey(key, kBucketCount)])
            if (std::strcmp(entry.first, key) == 0) return entry.second;
    }
    for (const Entry& entry : fallback)
        if (std::strcmp(entry.first, key) == 0) return entry.second;
    return key;
}

// The reverse of lookup, by walking through the entries, so its cost grows with their number.
// While a dictionary exists the fallback is not searched. When several keys share a text, the
// first one met is returned.
const char* UTranslator::findKey(const char* text) const {
    if (!text) return nullptr;
    if (dictionary) {
        for (int32 bucket = 0; bucket < kBucketCount; bucket++)
            for (const Entry& entry : dictionary[bucket])
                if (std::strcmp(entry.second, text) == 0) return entry.first;
        return nullptr;
    }
    for (const Entry& entry : fallback)
        if (std::strcmp(entry.second, text) == 0) return entry.first;
    return nullptr;
}

const char* UTranslator::getLanguageCode() const {
    if (languageCode) return languageCode;
    ULanguage& table = ULanguage::get();
    return table.getLanguageCode(table.getPreferredLanguage());
}

void UTranslator::addLanguage(const char* code, const char* name) {
    if (!code || !name) return;
    // The first name given for a language stays; a later one is ignored.
    for (const Entry& entry : languages)
        if (sameTwoBytes(entry.first, code)) return;
    const char* storedName = storeString(name);
    languages.emplace_back(storeString(code), storedName);
}

void UTranslator::addTranslation(const char* key, const char* code, const char* text) {
    if (!key || !code || !text) return;
    // "=" means that the text equals the key: for the key "Open" one stored "Open" then serves as
    // both.
    const bool standsForKey = std::strcmp(text, "=") == 0;
    if (standsForKey) text = key;
    // Before loading no language is fixed: entries go to the preferred language's code.
    const char* current = getLanguageCode();
    if (std::strcmp(code, current) == 0) {
        if (!dictionary) return;
        std::vector<Entry>& bucket = dictionary[hashKey(key, kBucketCount)];
        // The first translation of a key wins, so data added later cannot change it.
        for (const Entry& entry : bucket)
            if (std::strcmp(entry.first, key) == 0) return;
        const char* storedKey = storeString(key);
        bucket.emplace_back(storedKey, standsForKey ? storedKey : storeString(text));
        dictionaryCount++;
        return;
    }
    // A text equal to its key needs no fallback entry, because lookup returns the key anyway.
    if (std::strcmp(code, ULanguage::get().getLanguageCode(0)) == 0 && std::strcmp(text, key) != 0) {
        const char* storedText = storeString(text);
        fallback.emplace_back(storeString(key), storedText);
    }
}

bool UTranslator::parseTranslations(const char* data, int32 length, bool recordLanguages) {
    DictionnaryParser parser(this, data, length, recordLanguages);
    return parser.parse();
}

const char* UTranslator::checkSyntax(const char* data, int32 length, CmBuffer& report) {
    // Parsing with no translator only checks the data. A null result means that it parsed;
    // otherwise the report is filled and the position of the parser returned.
    DictionnaryParser parser(nullptr, data, length, false);
    if (parser.parse()) return nullptr;
    parser.formatError(report);
    return parser.getPosition();
}

void UTranslator::readLanguageConfig() {
    languageCode = codeBuffer;
    std::memset(codeBuffer, 0, sizeof codeBuffer);
    const std::string path = nativePath(kLanguageConfig, FNPath::kPreferencesFolder, false);
    if (std::FILE* file = path.empty() ? nullptr : plat::openFileToRead(path.c_str())) {
        char bytes[2];
        if (std::fread(bytes, 1, 2, file) == 2) std::memcpy(codeBuffer, bytes, 2);
        std::fclose(file);
    }
    // A missing file, or one with fewer than two bytes, leaves the buffer zeroed, and the
    // preferred language is used instead.
    if (!codeBuffer[0] || !codeBuffer[1]) {
        ULanguage& table = ULanguage::get();
        languageCode = table.getLanguageCode(table.getPreferredLanguage());
    }
}

bool UTranslator::loadFile(const char* path, bool recordLanguages) {
    std::vector<char> data;
    return path && *path && readWholeFile(path, data) &&
           parseTranslations(data.data(), int32(data.size()), recordLanguages);
}

void UTranslator::load() {
    readLanguageConfig();
    // The copy in the resources folder is tried only when the one in Contents cannot be read or
    // parsed.
    if (!loadFile(nativePath(kTranslationFile, FNPath::kContentsFolder, false).c_str(), true))
        loadFile((plat::resourcesFolder() + "/" + kTranslationFile).c_str(), true);
    applyLanguage();
}

void UTranslator::applyLanguage() {
    bool listed = false;
    for (const Entry& entry : languages)
        listed = listed || sameTwoBytes(entry.first, languageCode);
    ULanguage& table = ULanguage::get();
    // Without the dictionary, lookup and findKey work on the fallback alone, which holds the texts
    // of the language at index 0; the code is changed to match.
    if (!listed) {
        dictionary.reset();
        dictionaryCount = 0;
        languageCode = table.getLanguageCode(0);
    }
    table.setLanguage(table.findLanguageByCode(languageCode));
    // Skins test the word for the double-byte languages' own layouts.
    if (ULanguage::isDoubleByte(table.getLanguage()))
        UIWizard::getInstance()->addSkinDefine(kAsiaDefine);
    else if (UIWizard* wizard = UIWizard::peekInstance())
        wizard->removeSkinDefine(kAsiaDefine);
}

const char* UTranslator::getLanguageCodeAt(int32 index) const {
    return index >= 0 && index < getLanguageCount() ? languages[size_t(index)].first : nullptr;
}

const char* UTranslator::getLanguageNameAt(int32 index) const {
    return index >= 0 && index < getLanguageCount() ? languages[size_t(index)].second : nullptr;
}

// An unlisted current language also gives 0, so the result does not prove that the language is in
// the list.
int32 UTranslator::getLanguageIndex() const {
    const char* current = getLanguageCode();
    for (int32 i = 0; i < getLanguageCount(); i++)
        if (std::strcmp(languages[size_t(i)].first, current) == 0) return i;
    return 0;
}

// Only the configuration file changes; the running program keeps its language until
// readLanguageConfig reads the two bytes again. An index outside the list, or the current
// language, does nothing.
void UTranslator::selectLanguage(int32 index) {
    const char* code = getLanguageCodeAt(index);
    if (!code || std::strcmp(code, getLanguageCode()) == 0) return;
    const std::string path = nativePath(kLanguageConfig, FNPath::kPreferencesFolder, true);
    const bool saved = !path.empty() && FFileReplacement::write(path.c_str(), code, 2);
    // A choice that could not be written takes no effect at the next start either.
    UAlert::inform(saved ? restartText.getText() : notSavedText.getText(), translate("OK"));
}

int32 UTranslator::loadTranslation(const char* bundle, const char* name, const char* identifier) {
    // A resource already loaded under this identifier counts as success and is not read again.
    // Without an identifier the file is read on each call.
    if (identifier)
        for (const auto& loaded : loadedResources)
            if (std::strcmp(loaded.get(), identifier) == 0) return 0;
    // Any ".." refuses the name, even inside a plain file name such as "a..b.xml".
    if (!name || !*name || std::strstr(name, "..")) return 1;
    const std::string folder = bundle ? std::string(bundle) + "/Contents/Resources" : plat::resourcesFolder();
    if (!loadFile((folder + "/" + name).c_str(), false)) return 1;
    // Recorded only after a successful load, so a failed one can be tried again.
    if (identifier) {
        const size_t length = std::strlen(identifier) + 1;
        loadedResources.emplace_back(new char[length]);
        std::memcpy(loadedResources.back().get(), identifier, length);
    }
    return 0;
}

int32 UTranslatorInterface::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || ITranslator::iid == iid || ITranslator::iid2 == iid) {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 UTranslatorInterface::addTranslations(const char* data, int32 length, int32* reserved) {
    if (reserved) *reserved = 0;
    // The parser's true becomes 0 for the caller, and a failure 1.
    return owner.parseTranslations(data, length, false) ? 0 : 1;
}

int32 UTranslatorInterface::getLanguageCode(char* out) {
    // Codes are two letters: the caller's buffer holds three bytes.
    if (out) std::snprintf(out, 3, "%s", owner.getLanguageCode());
    return 0;
}

int32 UTranslatorInterface::translate(const char* key, char* out, int32 size) {
    if (!key || !out || size <= 0) return 2;
    const char* text = owner.lookup(key);
    // A long text is cut, unlike in UHostApplication::translate: "Open" with size 4 gives "Ope".
    // strncpy leaves no terminator then, so the last byte is set afterwards.
    std::strncpy(out, text, size_t(size));
    out[size - 1] = 0;
    return 0;
}

const char* UTranslatorInterface::translate(const char* key) {
    return owner.lookup(key);
}

int32 UTranslatorInterface::loadTranslation(const char* bundle, const char* name, const char* identifier) {
    return owner.loadTranslation(bundle, name, identifier);
}

// Translation waits for the first request, since static texts such as restartText are constructed
// before any file is loaded. The result then replaces the key, and later calls return it
// unchanged.
const char* UTranslatableString::getText() {
    if (!text || !*text) return "";
    if (!translated) {
        text = UTranslator::translate(text);
        translated = true;
    }
    return text;
}
