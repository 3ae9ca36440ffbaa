/*
 * Works out the user's languages and units from the process's locale environment variables, and
 * matches the languages with the localisation folders on disk. Locale strings become English names
 * through one table, and those names are what the folder names are compared with. Nothing is
 * cached: each call reads the environment or the folder again. A variable set to an empty string
 * counts as unset throughout.
 */
#include "platform/PlatLanguage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/PlatResources.h"

namespace plat {
namespace {

// Plain ASCII ranges, so the answer does not depend on the C library's current locale.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string getUserLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !value[0]) continue;
        // "ll", then the end or a territory, code set or modifier.
        if (isLetter(value[0]) && isLetter(value[1]) &&
            (value[2] == 0 || value[2] == '_' || value[2] == '.' || value[2] == '@'))
            return std::string{lower(value[0]), lower(value[1])};
        // The first variable that is set decides, even when it names no language: LC_ALL=C with
        // LANG=de_DE gives an empty code, not "de".
        return std::string();
    }
    return std::string();
}

} // namespace plat

namespace plat {
namespace {

// ISO 639-1 codes and the English names the program's localisations are called by.
constexpr struct {
    const char* code;
    const char* name;
} kLanguageNames[] = {
    {"en", "English"},    {"de", "German"},     {"fr", "French"},     {"ja", "Japanese"},   {"es", "Spanish"},
    {"it", "Italian"},    {"ar", "Arabic"},     {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"zh", "Chinese"},
    {"cs", "Czech"},      {"da", "Danish"},     {"el", "Greek"},      {"fi", "Finnish"},    {"he", "Hebrew"},
    {"hu", "Hungarian"},  {"is", "Icelandic"},  {"ko", "Korean"},     {"nl", "Dutch"},      {"no", "Norwegian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"hr", "Croatian"},   {"sr", "Serbian"},    {"sk", "Slovak"},     {"sq", "Albanian"},
    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"ur", "Urdu"},       {"id", "Indonesian"},
    {"uk", "Ukrainian"},  {"be", "Belarusian"}, {"sl", "Slovenian"},  {"et", "Estonian"},   {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"fa", "Farsi"},      {"vi", "Vietnamese"}, {"hy", "Armenian"},   {"az", "Azeri"},
    {"eu", "Basque"},     {"mk", "Macedonian"}, {"af", "Afrikaans"},  {"fo", "Faeroese"},   {"hi", "Hindi"},
    {"ms", "Malay"},
};

// The English name of a locale entry such as "pt_BR.UTF-8"; empty when unknown.
std::string nameOfLocale(const std::string& locale) {
    // "C" is too short and "C.UTF-8" has no second letter; "POSIX" passes here but fails below on
    // its third character.
    if (locale.size() < 2 || !isLetter(locale[0]) || !isLetter(locale[1])) return std::string();
    if (locale.size() > 2 && locale[2] != '_' && locale[2] != '.' && locale[2] != '@') return std::string();
    const std::string code{lower(locale[0]), lower(locale[1])};
    // Must come before the table, which would answer plain "Portuguese". For a bare "pt" the
    // compared part is empty, so it does not match.
    if (code == "pt" && locale.compare(2, 3, "_BR") == 0) return "Brazilian Portuguese";
    for (const auto& entry : kLanguageNames)
        if (code == entry.code) return entry.name;
    return std::string();
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The pointer refers to the environment's own storage, so use it before the environment changes.
const char* firstLocaleVariable(std::initializer_list<const char*> variables) {
    for (const char* variable : variables)
        if (const char* value = std::getenv(variable); value && value[0]) return value;
    return nullptr;
}

} // namespace

std::vector<std::string> getUserLanguageNames() {
    std::vector<std::string> entries;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string all(list);
        // "de:en" gives the ranges 0 to 2 and 3 to 5, then start is 6 and the loop ends. Empty
        // entries, as after a trailing colon, get no name below and drop out.
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            entries.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    if (const char* locale = firstLocaleVariable({"LC_ALL", "LC_MESSAGES", "LANG"})) entries.emplace_back(locale);
    std::vector<std::string> names;
    for (const std::string& entry : entries) {
        std::string name = nameOfLocale(entry);
        bool seen = false;
        // Duplicates are judged by name, not by code: "nb:nn" gives "Norwegian" once.
        for (const std::string& known : names)
            seen = seen || known == name;
        if (!name.empty() && !seen) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> getBundleLocalizations() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception. The order of entries is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(resourcesFolder(), error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".lproj" && entry.is_directory(error)) names.push_back(path.stem().string());
    }
    return names;
}

std::vector<std::string> getPreferredLocalizations(const std::vector<std::string>& available) {
    std::vector<std::string> ordered;
    for (const std::string& wanted : getUserLanguageNames())
        for (const std::string& name : available)
            if (equalNoCase(wanted, name)) {
                // Keeps the spelling of the available name, not the table's, so it still matches
                // its source. Only the first match for each language counts.
                ordered.push_back(name);
                break;
            }
    return ordered;
}

bool usesJapaneseTextEncoding() {
    const char* locale = firstLocaleVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
    // The third character is read only after two have matched, so it is at worst the terminator.
    return locale && std::strncmp(locale, "ja", 2) == 0 && (locale[2] == 0 || locale[2] == '_' || locale[2] == '.');
}

int getMeasurementSystem() {
    const char* locale = firstLocaleVariable({"LC_ALL", "LC_MEASUREMENT", "LANG"});
    if (!locale || nameOfLocale(locale).empty()) return -1;
    // For "en_US.UTF-8" this points at "_US.UTF-8", and the two characters after the underscore
    // give 0. "de_DE" gives 1, as does a known language without a territory.
    const char* territory = std::strchr(locale, '_');
    for (const char* usUnits : {"US", "LR", "MM"})
        if (territory && std::strncmp(territory + 1, usUnits, 2) == 0) return 0;
    return 1;
}

} // namespace plat
