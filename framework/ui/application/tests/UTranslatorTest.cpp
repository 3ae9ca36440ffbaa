/*
 * Drives the translator through real files: a case writes a language choice to "lang.cfg" and a
 * table to "translation.xml" in a temporary folder, loads them, then checks lookups, menus, error
 * texts, the skin condition and the host interface. The translator and the language object are
 * shared by the whole process, so the fixture resets both before and after a case. The choice has
 * to be on disk before the load that reads it, and a case that switches language after a load
 * resets the translator in between.
 */
#include "framework/files/FNFileSystem.h"
#include "framework/files/tests/DiskFaultTestSupport.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/FString.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One table for many cases. The repeated "de" and "Cancel" entries show that the first one wins,
// and "=" means the text equals its key. The bytes are raw: \xE9 is Windows-1252 for German but a
// Shift-JIS lead byte for Japanese, and \\n puts a backslash and an n into the file. "jp" has
// texts but no language entry, so a case that needs Japanese inserts one.
const char* kFile = "<?xml version=\"1.0\"?>\n"
                    "<LanguageTable>\n"
                    "  <language key=\"de\">Deutsch</language>\n"
                    "  <language key=\"de\">Doppelt</language>\n"
                    "  <language key=\"us\">English</language>\n"
                    "</LanguageTable>\n"
                    "<StringTable>\n"
                    "  <String Key=\"Cancel\"><de>Abbrechen</de><us>=</us></String>\n"
                    "  <String Key=\"Cancel\"><de>Zweite</de></String>\n"
                    "  <String Key=\"Same\"><de>=</de></String>\n"
                    "  <String Key=\"Color\"><us>Colour</us><de>Farbe \xE9\\n</de><jp>\xE9\\n</jp></String>\n"
                    "  <String Key=\"This disk is full.\"><de>Die Platte ist voll.</de></String>\n"
                    "  <String Key=\"An unexpected error occurred. The system's description is: \">"
                    "<de>Unerwarteter Fehler: </de></String>\n"
                    "  <String Key=\"File\"><jp>\x83t\x83@</jp></String>\n"
                    "</StringTable>\n";

// A translator in temporary preference and contents folders, with a given "lang.cfg".
class UTranslatorTest : public ::testing::Test {
protected:
    // The environment members are already in force here, since they are constructed with the
    // fixture. The folder name holds only the process id, so leftovers of an earlier case are
    // removed first.
    void SetUp() override {
        root = fs::temp_directory_path() / ("UTranslatorTest-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "prefs");
        fs::create_directories(root / "contents");
        fs::create_directories(root / "resources");
        UTranslator::get().reset();
        ULanguage::get().reset();
    }
    // Runs before the environment members are destroyed, so the resets still see the temporary
    // folders.
    void TearDown() override {
        UTranslator::get().reset();
        ULanguage::get().reset();
        fs::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a following load. Binary mode keeps them unchanged.
    void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    void writeConfig(const std::string& bytes) { write(root / "prefs" / "lang.cfg", bytes); }
    void load(const std::string& translations) {
        write(root / "contents" / "translation.xml", translations);
        UTranslator::get().load();
    }

    fs::path root;
    // The path is spelled out again because root is still empty when the members are constructed;
    // SetUp must build the same one.
    ScopedEnvironment prefs{
        "SAMPLER_PREFERENCES_DIR",
        (fs::temp_directory_path() / ("UTranslatorTest-" + std::to_string(::getpid())) / "prefs").c_str()};
    ScopedEnvironment contents{
        "SAMPLER_CONTENTS_DIR",
        (fs::temp_directory_path() / ("UTranslatorTest-" + std::to_string(::getpid())) / "contents").c_str()};
    ScopedEnvironment resources{
        "SAMPLER_RESOURCES_DIR",
        (fs::temp_directory_path() / ("UTranslatorTest-" + std::to_string(::getpid())) / "resources").c_str()};
    // Pins the locale variables so that the language found without a usable "lang.cfg" does not
    // depend on the machine running the tests.
    ScopedEnvironment lang{"LANG", "en_US.UTF-8"};
    ScopedEnvironment language{"LANGUAGE", nullptr};
    ScopedEnvironment all{"LC_ALL", nullptr};
};

TEST_F(UTranslatorTest, HashKeyFollowsTheBuckets) {
    // Both values fit multiplying the running value by 63 and adding the next byte, modulo the
    // bucket count: "OK" gives 79 * 63 + 75 = 5052, and 5052 mod 2048 = 956.
    EXPECT_EQ(UTranslator::hashKey("Cancel", 2048), 1306u);
    EXPECT_EQ(UTranslator::hashKey("OK", 2048), 956u);
    EXPECT_EQ(UTranslator::hashKey("", 2048), 0u);
    EXPECT_EQ(UTranslator::hashKey(nullptr, 2048), 0u);
    // Only the first 30 characters count, so longer keys with the same start share a bucket.
    const std::string forty(40, 'k');
    EXPECT_EQ(UTranslator::hashKey(forty.c_str(), 2048), UTranslator::hashKey(forty.substr(0, 30).c_str(), 2048));
    // The two bytes differ only in the top bit, so a hash that dropped it would fail here.
    EXPECT_NE(UTranslator::hashKey("\xE9", 2048), UTranslator::hashKey("\x69", 2048));
}

TEST_F(UTranslatorTest, GermanTranslationsFirstWinsAndConvertTheirBytes) {
    writeConfig("de\n");
    load(kFile);
    UTranslator& translator = UTranslator::get();
    EXPECT_STREQ(translator.getLanguageCode(), "de");
    EXPECT_EQ(ULanguage::get().getLanguage(), 1);
    EXPECT_STREQ(UTranslator::translate("Cancel"), "Abbrechen");
    EXPECT_STREQ(UTranslator::translate("Same"), "Same");
    EXPECT_STREQ(UTranslator::translate("Color"), "Farbe é\n") << "Windows-1252 in the file, UTF-8 inside";
    // Keys are read as the texts are: a Windows-1252 degree sign is the program's own.
    const std::string keyed = "<StringTable><String Key=\"Angle \xB0\"><de>Winkel \x80</de></String></StringTable>";
    ASSERT_TRUE(translator.parseTranslations(keyed.data(), int32(keyed.size()), false));
    EXPECT_STREQ(UTranslator::translate("Angle °"), "Winkel €");
    const char* unknown = "Not there";
    // Compares pointers, not text: an unknown key comes back as the caller's own pointer, not as a
    // copy.
    EXPECT_EQ(UTranslator::translate(unknown), unknown);
    EXPECT_EQ(UTranslator::translate(nullptr), nullptr);
    EXPECT_STREQ(translator.findKey("Abbrechen"), "Cancel");
    // "Colour" is the text of "us"; the reverse lookup knows only the texts of the running
    // language.
    EXPECT_EQ(translator.findKey("Colour"), nullptr);
    // The second "de" entry adds no language: index 0 is "de", 1 is "us", and 2 is past the end
    // and gives null.
    EXPECT_EQ(translator.getLanguageCount(), 2);
    EXPECT_STREQ(translator.getLanguageNameAt(0), "Deutsch");
    EXPECT_EQ(translator.getLanguageCodeAt(2), nullptr);
    EXPECT_EQ(translator.getLanguageIndex(), 0);
    EXPECT_TRUE(translator.hasTranslations());

    // Choosing the running language writes and shows nothing.
    const size_t alerts = UAlert::getShownMessages().size();
    translator.selectLanguage(0);
    EXPECT_EQ(UAlert::getShownMessages().size(), alerts);
    // Index 1 is "us". The new choice goes to the file as two letters without a line end, and one
    // alert is shown.
    translator.selectLanguage(1);
    std::ifstream config(root / "prefs" / "lang.cfg", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(config)), {});
    EXPECT_EQ(written, "us");
    ASSERT_EQ(UAlert::getShownMessages().size(), alerts + 1);
}

TEST_F(UTranslatorTest, JapaneseTextsAreReadWholeAsShiftJis) {
    writeConfig("jp");
    // Replacing zero characters inserts the entry before "us", which makes Japanese index 1.
    // "Color" is stored as E9 5C 6E: E9 5C is one Shift-JIS character and 6E a plain n, whereas a
    // bytewise reader would take 5C 6E for a line break.
    load(std::string(kFile).replace(std::string(kFile).find("<language key=\"us\">"), 0,
                                    "<language key=\"jp\">\x93\xFA\x96\x7B\x8C\xEA</language>"));
    // A trail byte that looks like a backslash starts no escape.
    EXPECT_STREQ(UTranslator::translate("Color"), "饅n");
    EXPECT_STREQ(UTranslator::get().getLanguageNameAt(1), "日本語");
    EXPECT_STREQ(UTranslator::translate("File"), "ファ");
    EXPECT_TRUE(ULanguage::isDoubleByte(ULanguage::get().getLanguage()));

    // The trail byte 't' of the title is no letter of its own: the key "File" gives 'F'.
    const char* titles[] = {UTranslator::translate("File"), "Edit", nullptr};
    UMenu menu("Menu", titles, 0);
    menu.assignMnemonics();
    EXPECT_EQ(menu.getItem(0)->getMnemonic(), 'F');
    EXPECT_EQ(menu.getItem(1)->getMnemonic(), 'E');
    FString path;
    // The path carries the key "File" although the item shows the Japanese title, so it stays the
    // same across languages.
    menu.getItem(0)->getPath(path);
    EXPECT_STREQ(path.str(), "Menu/File");
}

TEST_F(UTranslatorTest, ADoubleByteLanguageDefinesTheAsianSkinWord) {
    const std::string withJapanese = std::string(kFile).replace(std::string(kFile).find("<language key=\"us\">"), 0,
                                                                "<language key=\"jp\">\x93\xFA\x96\x7B</language>");
    writeConfig("jp");
    load(withJapanese);
    // The same wizard lives through both loads, so the second check proves that the word is
    // withdrawn again and not merely missing from a new instance.
    UIWizard* wizard = UIWizard::getInstance();
    EXPECT_TRUE(wizard->evaluateCondition(FString("Language:Asia"), nullptr));
    writeConfig("de");
    UTranslator::get().reset();
    load(withJapanese);
    EXPECT_FALSE(wizard->isDefined("Language:Asia"));
    UIWizard::deleteInstance();
}

TEST_F(UTranslatorTest, FileErrorTextsAreTranslated) {
    writeConfig("de");
    load(kFile);
    FString text;
    FNFileSystem::getErrorText(ENOSPC, text);
    EXPECT_STREQ(text.str(), "Die Platte ist voll.");
    // 999 has no text of its own, so the translated general sentence is followed by the system's
    // description. The blank at its end belongs to both key and translation.
    FNFileSystem::getErrorText(999, text);
    EXPECT_EQ(std::string(text.str()), std::string("Unerwarteter Fehler: ") + std::strerror(999));
}

TEST_F(UTranslatorTest, AnUnlistedLanguageFallsBackToUsEnglish) {
    writeConfig("fr");
    load(kFile);
    EXPECT_STREQ(UTranslator::get().getLanguageCode(), "us");
    EXPECT_EQ(ULanguage::get().getLanguage(), 0);
    EXPECT_STREQ(UTranslator::translate("Color"), "Colour");
    EXPECT_STREQ(UTranslator::translate("Cancel"), "Cancel");
    EXPECT_STREQ(UTranslator::get().findKey("Colour"), "Color");
    // The "us" texts do work, as "Colour" shows, yet the running "us" language does not count as
    // having translations.
    EXPECT_FALSE(UTranslator::get().hasTranslations());
}

TEST_F(UTranslatorTest, ConfigFilesThatNameNoLanguage) {
    // Too short a file or a null in either place names no language. The explicit length 2 is
    // needed because the string would otherwise end at the null.
    for (const std::string& config :
         {std::string(""), std::string("d"), std::string("d\0", 2), std::string("\0e", 2)}) {
        UTranslator::get().reset();
        writeConfig(config);
        load(kFile);
        EXPECT_STREQ(UTranslator::get().getLanguageCode(), "us") << config.size();
    }
    fs::remove(root / "prefs" / "lang.cfg");
    UTranslator::get().reset();
    {
        // With no file the system language decides. The language object is reset inside this scope
        // so that it is worked out again under the changed variable; the choice made by the load
        // then outlasts the scope.
        ScopedEnvironment german("LANGUAGE", "de");
        ULanguage::get().reset();
        fs::create_directories(root / "resources" / "German.lproj");
        load(kFile);
    }
    EXPECT_STREQ(UTranslator::get().getLanguageCode(), "de");
    EXPECT_STREQ(UTranslator::translate("Cancel"), "Abbrechen");
}

TEST_F(UTranslatorTest, TheBundleResourceServesWhenTheContentsFileIsBad) {
    writeConfig("de");
    // Has to be in place before load, which reads at once and falls back to this copy when the
    // contents file does not parse.
    write(root / "resources" / "translation.xml", kFile);
    load("<broken");
    EXPECT_STREQ(UTranslator::translate("Cancel"), "Abbrechen");
}

TEST_F(UTranslatorTest, TheInterfaceCopiesBoundedAndLoadsOncePerIdentifier) {
    writeConfig("de");
    load(kFile);
    ITranslator* face = nullptr;
    // Null here means the class is not registered yet, which depends on what ran earlier in the
    // process.
    FUnknown* made = FHostClasses::createInstance(ITranslator::iid2.getData());
    if (!made) {
        // The hooks run when the application object is made; run them here.
        FHostClasses::runRegistrationHooks();
        made = FHostClasses::createInstance(ITranslator::iid2.getData());
    }
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->queryInterface(ITranslator::iid.getData(), reinterpret_cast<void**>(&face)), kResultOk);
    // Starts non-null so that the check can see a failed query clear it.
    void* none = &face;
    EXPECT_EQ(made->queryInterface(FUID(1, 2, 3, 4).getData(), &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(face->getVersion(), 3);
    char code[3];
    EXPECT_EQ(face->getLanguageCode(code), 0);
    EXPECT_STREQ(code, "de");
    // Size 4 leaves room for three characters and the terminator, so "Abbrechen" is cut to "Abb".
    // A size of zero or less, or a null key, answers 2.
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(face->translate("Cancel", out, 4), 0);
    EXPECT_STREQ(out, "Abb");
    EXPECT_EQ(face->translate("Cancel", out, 0), 2);
    EXPECT_EQ(face->translate("Cancel", out, -5), 2);
    EXPECT_EQ(face->translate(nullptr, out, 4), 2);

    const std::string extra = "<StringTable><String Key=\"Extra\"><de>Mehr</de></String></StringTable>";
    write(root / "resources" / "extra.xml", extra);
    EXPECT_EQ(face->loadTranslation(nullptr, "extra.xml", "component"), 0);
    // With the file gone, the second call can succeed only because "component" is remembered as
    // loaded. Without an identifier the file is needed again, and the call fails.
    fs::remove(root / "resources" / "extra.xml");
    EXPECT_EQ(face->loadTranslation(nullptr, "extra.xml", "component"), 0);
    EXPECT_EQ(face->loadTranslation(nullptr, "extra.xml", nullptr), 1);
    // A readable file outside the resources folder is still refused by its name.
    write(root / "outside.xml", "<StringTable><String Key=\"Outside\"><de>Draussen</de></String></StringTable>");
    EXPECT_EQ(face->loadTranslation(nullptr, "../outside.xml", nullptr), 1);
    EXPECT_STREQ(face->translate("Outside"), "Outside");
    EXPECT_STREQ(face->translate("Extra"), "Mehr");
    // The 7 shows that the output is set to 0 even when parsing fails.
    int32 reserved = 7;
    EXPECT_EQ(face->addTranslations("<bad", 4, &reserved), 1);
    EXPECT_EQ(reserved, 0);
}

TEST_F(UTranslatorTest, TranslatableStringsTranslateOnce) {
    UTranslatableString empty{"", false};
    EXPECT_STREQ(empty.getText(), "");
    EXPECT_FALSE(empty.translated);
    // Asked before any table is loaded, this string settles on its key and keeps it after the
    // load. A string first asked after the load gets the German text. An empty string is never
    // marked as translated.
    UTranslatableString early{"Cancel", false};
    EXPECT_STREQ(early.getText(), "Cancel");
    writeConfig("de");
    load(kFile);
    EXPECT_STREQ(early.getText(), "Cancel");
    UTranslatableString late{"Cancel", false};
    EXPECT_STREQ(late.getText(), "Abbrechen");
}

} // namespace

// "lang.cfg" is replaced whole, never rewritten in place: a save killed after its first byte
// leaves the previous choice.
TEST_F(UTranslatorTest, AChoiceKilledWhileItIsSavedLeavesThePreviousOne) {
    writeConfig("de");
    load(kFile);
    EXPECT_TRUE(diskfault::killedWhileWriting([] { UTranslator::get().selectLanguage(1); }, 1));
    // Writing in place would have left an empty file or a lone "u" here.
    std::ifstream config(root / "prefs" / "lang.cfg", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(config)), {}), "de");
}
