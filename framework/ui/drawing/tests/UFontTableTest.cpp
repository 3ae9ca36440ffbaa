/*
 * Checks fonts from three sides: the text layouts and metrics that UFont objects share, the stored
 * form and ordering of font descriptions, and the process-wide table of installed fonts. The tests
 * run against fonts really present on the machine, so names such as Geneva, DejaVu Sans and Lucida
 * Grande must resolve there. UFontTable, the layout store and the language setting outlive a
 * single test. Tests that depend on their state therefore clear it first, or put the language and
 * the contents path back afterwards.
 */
#include "framework/ui/drawing/UFontTable.h"

#include "framework/edit/GAction.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/FString.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/values/UStringListValue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Layouts are kept in a store that outlives the fonts, so it is emptied first to make the count
// exact. Three fonts then leave two layouts: one shared by the equal pair and one for red. Font
// equality ignores colour, while the choice of layout does not.
TEST(UFontTest, LayoutsAreSharedByEqualFontsAndApartByColour) {
    UFont::releaseLayouts();
    UFont black;
    black.setFace("Geneva");
    UFont again(black);
    UFont red(black);
    red.setColor(UColor(0xFF0000u));
    EXPECT_EQ(black.getTextLayout(), again.getTextLayout());
    EXPECT_NE(black.getTextLayout(), red.getTextLayout());
    EXPECT_EQ(UFont::countLayouts(), 2);
    EXPECT_TRUE(black == red);
}

TEST(UFontTest, ThemeFontsAndSharedMetrics) {
    // Theme index 7 resolves to the same font as index 0. The non-zero id checked below matters
    // because 0 is also what an unknown face yields, so a failed lookup could otherwise pass as
    // equality.
    const UFont seventh(7, 12, 0, 0, 1.f);
    const UFont first(0, 12, 0, 0, 1.f);
    EXPECT_EQ(seventh.getFontId(), first.getFontId());
    EXPECT_STREQ(seventh.getName(), "Chicago");
    EXPECT_NE(seventh.getFontId(), 0);
    EXPECT_EQ(UFont::findThemeFontIndex("Courier"), 3);
    EXPECT_EQ(UFont::findThemeFontIndex(nullptr), -1);

    UFont original;
    original.setFace("Geneva");
    // Metrics are compared by address: a copied font hands out the same object until its own face
    // changes, and that change leaves the original's pointer as it was.
    const UFont::Metrics* metrics = original.getMetrics();
    ASSERT_NE(metrics, nullptr);
    EXPECT_GT(metrics->averageAdvanceWidth, 0.2);
    EXPECT_LT(metrics->underlinePosition, 0);
    EXPECT_GT(metrics->underlineThickness, 0);
    EXPECT_EQ(metrics->stemWidth, 0);
    UFont copy(original);
    EXPECT_EQ(copy.getMetrics(), metrics);
    copy.setFontID(plat::findFont("Courier"), "Courier");
    EXPECT_NE(copy.getMetrics(), metrics);
    EXPECT_EQ(original.getMetrics(), metrics);
    EXPECT_EQ(UFont().getEncodingOptions(), 0);

    // Names the machine has no face for draw in the default font.
    for (const std::string& name : {std::string(), std::string(1024, 'x')}) {
        // Both an empty name and one of 1024 characters end with font id 0, yet metrics are still
        // available, so callers can measure text without checking the id.
        UFont unknown;
        unknown.setFace(name.c_str());
        EXPECT_EQ(unknown.getFontId(), 0);
        EXPECT_NE(unknown.getMetrics(), nullptr);
    }
    UFont none;
    // A null face is accepted and reads back as an empty string, not as a null pointer.
    none.setFace(nullptr);
    EXPECT_STREQ(none.getName(), "");
    EXPECT_EQ(UFontTable::getInstance()->addRecentFontName(""), 0);
}

TEST(UFontDescTest, ArchiveRenamesTheLegacyNotationFontAndOrdersByName) {
    UFontDesc stored(77, "Morvantic Notation");
    FMemoryStream stream;
    {
        // The inner scope ends the writing archive before the stream is rewound, so reading starts
        // at the first byte of a finished record.
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(stored.write(out));
    }
    stream.seek(0, 0);
    UFontDesc read;
    FSimpleArchive in(&stream, false);
    ASSERT_TRUE(read.read(in));
    EXPECT_EQ(read.getFontId(), 77);
    // The id survives the round trip unchanged while the name does not. Both name getters report
    // the replacement, so the old name is not available from the description that was read.
    EXPECT_STREQ(read.getName(), "Morvantic Notat Legacy");
    EXPECT_STREQ(read.getStoredName(), "Morvantic Notat Legacy");

    const UFontDesc a(1, "Alpha"), b(2, "Beta"), alsoA(3, "Alpha");
    // A plain CmObject is no font description: it is unequal, and compare answers -1 for it
    // instead of ordering by name.
    CmObject other;
    EXPECT_TRUE(a.isEqual(&alsoA));
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_LT(a.compare(&b), 0);
    EXPECT_EQ(a.compare(&other), -1);
    EXPECT_NE(FClassRegistry::findClass("UFontDesc"), nullptr);
}

TEST(UFontTableTest, InstalledFontsAreSortedAndFoundByName) {
    UFontTable* table = UFontTable::getInstance();
    ASSERT_GT(table->getFontCount(), 3);
    // The left side is wrapped in std::string so that the characters are compared, not two
    // pointers. Strictly less also rules out two entries with the same name.
    for (int32 i = 1; i < table->getFontCount(); ++i)
        EXPECT_LT(std::string(table->getFontAt(i - 1)->getName()), table->getFontAt(i)->getName());
    for (int32 i = 0; i < table->getFontCount(); ++i)
        EXPECT_NE(table->getFontAt(i)->getName()[0], '.');
    ASSERT_NE(table->getDefaultFont(), nullptr);
    EXPECT_STREQ(table->getDefaultFont()->getName(), "Lucida Grande");

    // findFont ignores case and returns the entry under its installed spelling; indexOfFont
    // further down needs the exact case, so "geneva" gives -1 there.
    const UFontDesc* sans = table->findFont("dejavu sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_STREQ(sans->getName(), "DejaVu Sans");
    // A longer request still matches when an installed name lies inside it: "Geneva Bold Italic"
    // finds "Geneva".
    const UFontDesc* inside = table->findFont("Geneva Bold Italic");
    ASSERT_NE(inside, nullptr);
    EXPECT_STREQ(inside->getName(), "Geneva");
    EXPECT_EQ(table->findFont("Qwxz"), nullptr);
    EXPECT_EQ(table->findFont(nullptr), nullptr);
    EXPECT_EQ(table->findFont(""), nullptr);
    EXPECT_EQ(table->findFont(std::string(1024, 'q').c_str()), nullptr);
    EXPECT_EQ(table->indexOfFont("geneva"), -1);
    EXPECT_GE(table->indexOfFont("Geneva"), 0);
    // The count itself is one past the last valid index and yields null, not a failure.
    EXPECT_EQ(table->getFontAt(table->getFontCount()), nullptr);

    // The action's category decides whether its name is looked up at all: the same "Geneva" under
    // "Edit" finds nothing.
    GAction action("Text Font", "Geneva");
    EXPECT_EQ(table->findFontForAction(&action), table->findFont("Geneva"));
    GAction other("Edit", "Geneva");
    EXPECT_EQ(table->findFontForAction(&other), nullptr);
}

TEST(UFontTableTest, NameRecordsFitTheWantedPlatformScriptAndLanguage) {
    const int32 id = plat::findFont("DejaVu Sans");
    ASSERT_NE(id, 0);
    std::vector<plat::FontNameRecord> records;
    ASSERT_TRUE(plat::fontNameRecords(id, records));
    // Platform, script and language go in as the wanted values and can come back as those of the
    // record found; -1 asks for any. The index refers to the order in which fontNameRecords lists
    // the records.
    int32 platform = 1, script = 0, language = -1, length = 0, index = -1;
    char name[1024] = {};
    ASSERT_EQ(UFontTable::findFontName(id, 4, platform, script, language, 1024, name, &length, &index), 0);
    EXPECT_STREQ(name, "DejaVu Sans");
    // The length counts the characters without the terminating zero: six for "DejaVu", one space
    // and four for "Sans" make 11.
    EXPECT_EQ(length, 11);
    EXPECT_EQ(records[size_t(index)].nameCode, 4);
    // Any record: a Macintosh name wins over the others, then a Unicode one.
    bool hasMacintosh = false, hasUnicode = false;
    for (const auto& r : records) {
        hasMacintosh |= r.nameCode == 4 && r.platform == 1;
        hasUnicode |= r.nameCode == 4 && r.platform == 0;
    }
    // With all three open, the platform written back shows which record won. A zero size with a
    // null buffer is allowed, so a caller can look up a record without copying its name.
    platform = script = language = -1;
    ASSERT_EQ(UFontTable::findFontName(id, 4, platform, script, language, 0, nullptr, nullptr, &index), 0);
    EXPECT_EQ(platform, hasMacintosh ? 1 : hasUnicode ? 0 : 3);
    // An exact record, and a script without a platform.
    platform = 3, script = 1, language = 0x409;
    // A buffer of 8 takes seven characters and the terminator, so "DejaVu Sans" is cut to "DejaVu
    // " with its trailing space.
    ASSERT_EQ(UFontTable::findFontName(id, 4, platform, script, language, 8, name, &length, nullptr), 0);
    EXPECT_EQ(platform, 3);
    EXPECT_STREQ(name, "DejaVu ");
    // A script means nothing without its platform, so this combination is rejected with -50,
    // distinct from the -1 below for a font id that has no match.
    platform = -1, script = 0, language = -1;
    EXPECT_EQ(UFontTable::findFontName(id, 4, platform, script, language, 0, nullptr, nullptr, nullptr), -50);
    platform = 1;
    EXPECT_EQ(UFontTable::findFontName(12345, 4, platform, script, language, 0, nullptr, nullptr, nullptr), -1);
}

// A face of the fixture with its family renamed in every name record (the new name has the
// same length, so no offset of the file moves).
void writeRenamedFace(const std::filesystem::path& to, const std::string& name) {
    const std::string from = "DejaVu Sans Mono";
    ASSERT_EQ(name.size(), from.size());
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // Name records may hold two bytes per character, high byte first, so each ASCII character gets
    // a zero in front: the 16 characters become a 32-byte pattern.
    auto wide = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += std::string(1, '\0') + c;
        return out;
    };
    // Both encodings are replaced, since a record left with the old family name could still be the
    // one the table picks.
    for (const auto& [old, renamed] : {std::pair{from, name}, std::pair{wide(from), wide(name)}})
        for (size_t at = bytes.find(old); at != std::string::npos; at = bytes.find(old, at + 1))
            bytes.replace(at, old.size(), renamed);
    std::ofstream(to, std::ios::binary) << bytes;
}

TEST(UFontTableTest, TheBundleFontsAreListedButHiddenOnesAreNot) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto bundle = std::filesystem::temp_directory_path() / ("font-bundle-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle / "Contents" / "fonts");
    writeRenamedFace(bundle / "Contents" / "fonts" / "fixture.ttf", "Fixturefont Mono");
    writeRenamedFace(bundle / "Contents" / "fonts" / "hidden.ttf", ".ixturefont Mono");
    // The controller's contents folder, whatever an earlier test left in it, points at the bundle.
    auto& contents = const_cast<FNPath&>(UController::getContentsPath());
    // The path is changed through a reference to the controller's own object, so a copy is kept
    // and written back before the test ends.
    const FNPath saved(contents);
    contents.setNativePath((bundle / "Contents").c_str());
    // The table collects its fonts when it is built. Dropping the instance after the path has
    // changed makes the next getInstance look into the bundle.
    UFontTable::deleteInstance();
    UFontTable* table = UFontTable::getInstance();
    EXPECT_GE(table->indexOfFont("Fixturefont Mono"), 0);
    EXPECT_EQ(table->indexOfFont(".ixturefont Mono"), -1);
    contents = saved;
    std::filesystem::remove_all(bundle);
}

TEST(UFontTableTest, RecentFontsComeFirstInTheFontList) {
    UFontTable* table = UFontTable::getInstance();
    table->clearRecentFonts();
    // Counts messages with the value 1 and ignores others. Adding "Monaco" twice must notify once,
    // as the second call changes nothing.
    struct Watcher : CmObject {
        int32 told = 0;
        void update(CmObject*, int32 message) override { told += message == 1; }
    } watcher;
    table->addDependent(&watcher);
    EXPECT_EQ(table->addRecentFontName("Monaco"), 0);
    EXPECT_EQ(table->addRecentFontName("Monaco"), 0);
    EXPECT_EQ(watcher.told, 1);
    // The watcher lives on the stack, so it is taken off the table's list before it goes out of
    // scope.
    table->removeDependent(&watcher);
    // The result is the position in the recent list. A name that is already there keeps its place,
    // and an uninstalled one is recorded all the same.
    EXPECT_EQ(table->addRecentFontName("Not Installed Anywhere"), 1);
    EXPECT_EQ(table->addRecentFontName("Monaco"), 0);
    EXPECT_EQ(table->addRecentFontName(nullptr), 0);
    EXPECT_EQ(table->addRecentFontName("Geneva"), 2);
    EXPECT_TRUE(table->isRecentFontAt(1, "Not Installed Anywhere"));
    EXPECT_EQ(table->getRecentFontCount(), 3);

    UStringListValue list;
    ASSERT_TRUE(table->fillFontList(&list, nullptr));
    // Three lines come on top of the installed fonts: Monaco, Geneva and the separator. The
    // uninstalled recent name is left out, although getRecentFontCount includes it.
    ASSERT_EQ(list.getCount(), table->getFontCount() + 3);
    EXPECT_STREQ(list.getStringAt(0), "Monaco");
    EXPECT_STREQ(list.getStringAt(1), "Geneva");
    EXPECT_STREQ(list.getStringAt(2), "~-~");
    EXPECT_STREQ(list.getStringAt(3), table->getFontAt(0)->getName());
    table->clearRecentFonts();
}

TEST(UFontTableTest, JapaneseUsersGetOsakaOrTheFallback) {
    ULanguage::get().setLanguage(ULanguage::kJapanese);
    const UFont theme(2, 12, 0, 0, 1.f);
    EXPECT_STREQ(theme.getName(), "Osaka");
    // The language is shared by the whole program, so it is reset before the remaining checks and
    // later tests.
    ULanguage::get().reset();
    const UFontDesc* osaka = UFontTable::getInstance()->findFont("Osaka");
    const UFontDesc* lucida = UFontTable::getInstance()->findFont("Lucida Grande");
    EXPECT_TRUE(osaka || lucida);
}

} // namespace
