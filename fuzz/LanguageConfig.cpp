// Takes arbitrary bytes as "lang.cfg" in the preferences and starts the translator on it, beside a
// translation file that lists three languages; asks what the language menu and components ask.
// The language runs is one the file lists.
#include "framework/files/FNFileSystem.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets up folders, environment variables and this fixed translation table once per process, then
// for each input rewrites the settings file and restarts the one shared translator on it. The
// table stays the same between runs, so only the settings bytes vary. After the restart, the
// current language code must be among those the translator lists, or the process stops.
constexpr const char* kTranslations = "<?xml version=\"1.0\"?>\n"
                                      "<LanguageTable>\n"
                                      "  <language key=\"de\">Deutsch</language>\n"
                                      "  <language key=\"us\">English</language>\n"
                                      "  <language key=\"jp\">Japanese</language>\n"
                                      "</LanguageTable>\n"
                                      "<StringTable>\n"
                                      "  <String Key=\"Cancel\"><de>Abbrechen</de><us>=</us></String>\n"
                                      "  <String Key=\"Color\"><us>Colour</us><de>Farbe</de></String>\n"
                                      "</StringTable>\n";

void start(UTranslator& translator) {
    // The translator outlives a single input, so it is reset before loading; otherwise state from
    // the previous input could carry over.
    translator.reset();
    translator.load();
    // Room for a two-letter code and its terminating zero.
    char code[3] = {};
    translator.getInterface()->getLanguageCode(code);
    translator.getLanguageIndex();
    for (int32 i = 0; i < translator.getLanguageCount(); ++i) {
        translator.getLanguageCodeAt(i);
        translator.getLanguageNameAt(i);
    }
    translator.lookup("Cancel");
    // "Colour" is the us text stored under the key "Color", whereas the lookup above passes a key.
    translator.findKey("Colour");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string config = [] {
        FNFileSystem::getNative().makeProcessWide();
        const std::string contents = fuzzfolder::root() + "/contents", resources = fuzzfolder::root() + "/resources";
        std::filesystem::create_directories(contents);
        std::filesystem::create_directories(resources);
        // The temporary stream closes at the end of this statement, so the table is completely
        // written before a translator loads it.
        std::ofstream(contents + "/translation.xml", std::ios::binary) << kTranslations;
        setenv("SAMPLER_CONTENTS_DIR", contents.c_str(), 1);
        setenv("SAMPLER_RESOURCES_DIR", resources.c_str(), 1);
        return fuzzfolder::preferences() + "/lang.cfg";
    }();
    if (size > (1u << 20)) return 0;
    // Must come before start(), whose load would otherwise meet the previous input's settings.
    fuzzfolder::writeFile(config, data, size);
    UTranslator& translator = UTranslator::get();
    start(translator);
    const char* code = translator.getLanguageCode();
    bool listed = false;
    for (int32 i = 0; i < translator.getLanguageCount(); ++i)
        listed = listed || std::strcmp(translator.getLanguageCodeAt(i), code) == 0;
    // An empty language list also ends here, since the loop then never sets the flag.
    if (!listed) __builtin_trap();
    fuzzfolder::deliverPosted();
    return 0;
}
