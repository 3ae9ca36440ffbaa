/*
 * Pins down how FNPath splits, joins, numbers, compares and stores POSIX paths. Cases that need
 * only text run from tables, while those that touch the disk use a fixture that redirects the base
 * folders into a fresh temporary folder and restores the environment afterwards. A global object
 * registers a file type and a content detector before the tests start. Binary records are built
 * byte by byte by helpers, so the reader and writer are checked against a layout that does not
 * depend on either. The defaults store and the disk queries are process-wide hooks, and a test
 * that sets one must reset it to null before its local object dies.
 */
#include "framework/files/FNPath.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"

#include "platform/PlatFolders.h"

#include "MapDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string fullOf(const FPath& path) {
    FString text;
    path.getFullPath(text);
    return text.str();
}
// The result of getNativePath is ignored because a path that is too long leaves an empty text,
// which the comparisons then show.
std::string nativeOf(const FNPath& path) {
    char text[FNPath::kMaxNativePath];
    path.getNativePath(text);
    return text;
}

// Registry and detector deal in addresses of these types, so they live at namespace scope and
// outlast the tests.
FFileType pathTestType("Path Test", "PTST", "ptst", "ptst");
FFileType blobType("Blob", "BLOB", "blb");

// The length is checked before the compare, so content shorter than the eight-byte mark is never
// read past its end. Null means the content is not recognised.
FFileType* detectBlob(unsigned char* data, long count) {
    return count >= 8 && std::memcmp(data, "PATHBLOB", 8) == 0 ? &blobType : nullptr;
}

// The constructor runs during static initialisation. The object must stay below the two types,
// because objects within one source file are constructed in the order they are defined.
struct Registration {
    Registration() {
        FFileType::registerFileType(&pathTestType);
        FFileType::registerDetector(detectBlob);
    }
} registration;

// Base folders in a fresh temporary folder, so nothing of the user's is touched.
class FNPathDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fnpath-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so pattern has to be writable
        // and holds the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The three folders are only named here and not made, so that the tests can tell whether
        // FNPath creates them.
        replace(plat::kPreferencesFolderVariable, root + "/prefs");
        replace(plat::kTemporaryFolderVariable, root + "/temp");
        replace(plat::kContentsFolderVariable, root + "/contents");
    }
    void TearDown() override {
        for (auto& [variable, value] : saved) {
            // A variable that was not set before is removed again instead of being set to an empty
            // text, which other code could tell apart.
            if (value)
                setenv(variable.c_str(), value->c_str(), 1);
            else
                unsetenv(variable.c_str());
        }
        std::filesystem::remove_all(root);
    }
    // Call it once per variable in a test: a second call would save the replaced value as the old
    // one, and TearDown would restore that.
    void replace(const char* variable, const std::string& value) {
        const char* old = std::getenv(variable);
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        saved[variable] = old ? std::optional<std::string>(old) : std::nullopt;
        setenv(variable, value.c_str(), 1);
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    // The parent folder must exist already, since opening a stream creates none.
    void touch(const std::string& relative, const std::string& content = "") const {
        std::ofstream(at(relative)) << content;
    }
    void folder(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }
    bool isFolder(const std::string& relative) const { return std::filesystem::is_directory(at(relative)); }

    std::string root;
    std::map<std::string, std::optional<std::string>> saved;
};

std::vector<uint8> bytesOf(FMemoryStream& stream) {
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}
// Writes the low byte first: 77 becomes 4D 00 00 00. The cast to unsigned makes the shift of a
// negative number well defined, with zeros coming in from the top.
void putInt32(std::vector<uint8>& out, int32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8(uint32(v) >> (8 * i)));
}
void putInt16(std::vector<uint8>& out, int16 v) {
    out.push_back(uint8(v));
    out.push_back(uint8(uint16(v) >> 8));
}
// The count includes the closing zero: "wav" is written as 4, three letters and a zero byte. An
// empty text is just a count of 0 with no bytes after it.
void putText(std::vector<uint8>& out, const char* text) {
    size_t n = std::strlen(text);
    putInt32(out, n ? int32(n + 1) : 0);
    if (n) out.insert(out.end(), text, text + n + 1);
}
// A binary record as the path form lays it out, up to the kind.
std::vector<uint8> recordHead(const char* name, int32 format, int16 kind) {
    std::vector<uint8> out;
    putText(out, name);
    // The type code is the four letters WAVE with the first letter in the highest byte, the same
    // value the test type gets from its "WAVE" argument.
    putInt32(out, 0x57415645);
    putText(out, "wav");
    putText(out, "wave");
    putText(out, "Wave");
    // The format number decides how the reader treats what follows the kind, so each test appends
    // its own folder part after this head.
    putInt32(out, format);
    putInt16(out, kind);
    return out;
}
// Expects success even for damaged records, so the tests that use it must judge by the resulting
// path.
void readInto(FNPath& path, std::vector<uint8>& bytes) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    EXPECT_TRUE(path.read(archive));
}

} // namespace

TEST(FNPathTest, SetNativePathSplitsPosixPaths) {
    // One closing slash is dropped, then the text is split after the last slash left.
    // "/Users/a/b/" therefore equals "/Users/a/b", while "a/b//" loses one slash and keeps "a/b/"
    // with an empty name. Empty text becomes the root.
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/Users/a/b/", "/Users/a/", "b"},
        {"/Users/a/b", "/Users/a/", "b"},
        {"b", "", "b"},
        {"/b", "/", "b"},
        {"", "/", ""},
        {"/", "/", ""},
        {"//", "/", ""},
        {"a/b//", "a/b/", ""},
    };
    for (const Case& c : cases) {
        // Starting from another path and from kLink shows that both parts are replaced while the
        // kind is kept, even when the text ends in a slash.
        FNPath path("/old/name", FPath::kLink);
        EXPECT_TRUE(path.setNativePath(c.text));
        EXPECT_STREQ(path.getFolder().str(), c.folder) << c.text;
        EXPECT_STREQ(path.getName().str(), c.name) << c.text;
        EXPECT_TRUE(path.isLink());
    }
    FNPath path("/keep/me", FPath::kFile);
    // Null is refused before anything changes, as the next check shows.
    EXPECT_FALSE(path.setNativePath(nullptr));
    EXPECT_EQ(fullOf(path), "/keep/me");
    EXPECT_TRUE(path.setFullPath("/x/y/", FPath::kFolder));
    EXPECT_EQ(fullOf(path), "/x/y");
    EXPECT_TRUE(path.isFolder());
}

TEST(FNPathTest, Utf8NamesRoundTrip) {
    struct Case {
        const char* native;
        const char* name;
    } cases[] = {
        {"/s/\xE9\x8C\xB2\xE9\x9F\xB3.wav", "\xE9\x8C\xB2\xE9\x9F\xB3.wav"}, // CJK, no 8-bit code page holds it
        {"/s/Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"/s/\xF0\x9F\x8E\xB9 keys", "\xF0\x9F\x8E\xB9 keys"},
        // Bytes that are no UTF-8 (a name from another system) are kept as they are.
        {"/s/\xFF\xFE raw", "\xFF\xFE raw"},
    };
    for (const Case& c : cases) {
        FNPath path(c.native, FPath::kFile);
        EXPECT_STREQ(path.getName().str(), c.name);
        EXPECT_EQ(nativeOf(path), c.native);
    }
    FString text("\xE9\x8C\xB2");
    EXPECT_TRUE(FNPath::toNativeText(text));
    EXPECT_TRUE(FNPath::fromNativeText(text));
    EXPECT_STREQ(text.str(), "\xE9\x8C\xB2");
    // C3 opens a two-byte character, but "(" cannot continue it. The conversion fails and leaves
    // the text as it was.
    FString bad("\xC3(");
    EXPECT_FALSE(FNPath::fromNativeText(bad));
    EXPECT_STREQ(bad.str(), "\xC3(");
}

TEST(FNPathTest, NativeTextsStopAt1024Bytes) {
    // Folder and name count together and one byte goes to the closing zero: 3 + 1020 = 1023 fits,
    // 3 + 1021 does not. The split does not matter, as 1000 + 23 fits as well.
    struct Case {
        std::string folder;
        std::string name;
        bool fits;
    } cases[] = {
        {"/f/", std::string(1020, 'n'), true},
        {"/f/", std::string(1021, 'n'), false},
        {std::string(999, 'f') + "/", std::string(23, 'n'), true},
        {std::string(999, 'f') + "/", std::string(24, 'n'), false},
        // 341 three-byte characters: 1023 bytes.
        {"",
         [] {
             std::string s;
             for (int i = 0; i < 341; i++)
                 s += "\xE6\x97\xA5";
             return s;
         }(),
         true},
        {"/", std::string(5000, 'n'), false},
    };
    for (const Case& c : cases) {
        FNPath path(FPath::kFile);
        path.setFolder(c.folder.c_str());
        path.setName(c.name.c_str());
        // One byte more than the limit; the last "#" must survive, which proves that nothing is
        // written past the buffer size callers are told to use.
        std::string buffer(FNPath::kMaxNativePath + 1, '#');
        EXPECT_EQ(path.getNativePath(buffer.data()), c.fits) << c.folder.size() + c.name.size();
        EXPECT_EQ(buffer[FNPath::kMaxNativePath], '#');
        // A path that is too long gives an empty text, not a shortened one that might name another
        // file.
        EXPECT_EQ(std::strlen(buffer.c_str()), c.fits ? c.folder.size() + c.name.size() : 0u);
    }
}

TEST_F(FNPathDisk, BaseFoldersAreMadeInsideTheSandbox) {
    // With create set, the missing base folder is made, but Settings.xml itself is only named.
    FNPath prefs("Settings.xml", FNPath::kPreferencesFolder, FPath::kFile, nullptr, true);
    EXPECT_EQ(fullOf(prefs), at("prefs/Settings.xml"));
    EXPECT_TRUE(isFolder("prefs"));

    // The sub-folder may have several levels, and they are all created.
    FNPath cache("File Archive", FNPath::kTemporaryFolder, FPath::kFolder, "~Cache/Deep", true);
    EXPECT_EQ(fullOf(cache), at("temp/~Cache/Deep/File Archive"));
    EXPECT_TRUE(isFolder("temp/~Cache/Deep"));
    EXPECT_TRUE(cache.isFolder());

    // Without create, a missing base folder stops the building.
    FNPath skins("skin.mrf", FNPath::kContentsFolder, FPath::kFile, "Skins", false);
    // The missing base folder ends the building before "Skins" is added, so the name lands
    // directly below it.
    EXPECT_EQ(fullOf(skins), at("contents/skin.mrf"));
    EXPECT_FALSE(isFolder("contents"));
    folder("contents");
    // The base folder exists now, which is enough: the sub-folder is added to the path although
    // contents/Skins is not on the disk.
    FNPath present("skin.mrf", FNPath::kContentsFolder, FPath::kFile, "Skins", false);
    EXPECT_EQ(fullOf(present), at("contents/Skins/skin.mrf"));

    // Nothing sets the fourth folder; a number that names none leaves the sub-folder alone.
    EXPECT_EQ(fullOf(FNPath("x", FNPath::kFourthFolder, FPath::kFile, nullptr, false)), "x");
    EXPECT_EQ(fullOf(FNPath("x", 0, FPath::kFile, "sub", false)), "sub/x");
}

TEST_F(FNPathDisk, ASubFolderThatCannotBeMadeKeepsItsSeparator) {
    folder("prefs");
    // A file with the name of the wanted folder makes its creation fail. The path is still built
    // as if the folder were there.
    touch("prefs/Blocked");
    FNPath path("data.bin", FNPath::kPreferencesFolder, FPath::kFile, "Blocked", true);
    EXPECT_EQ(fullOf(path), at("prefs/Blocked/data.bin"));
    EXPECT_FALSE(isFolder("prefs/Blocked"));
}

TEST_F(FNPathDisk, ParentStepsCannotLeaveABaseFolder) {
    // A parent step is a whole component equal to "..", so "...", "..x" and "y.." are ordinary
    // names. Steps count in the name and in the sub-folder alike, and "a/../../x" is refused since
    // it climbs above its start.
    struct Case {
        const char* name;
        const char* sub;
        bool refused;
    } cases[] = {
        {"../escape", nullptr, true}, {"a/../../x", nullptr, true}, {"x", "..", true},
        {"x", "a/../..", true},       {"..", nullptr, true},        {"x", "../", true},
        {"...", nullptr, false},      {"..x", "y..", false},        {"a/b", "c/d", false},
    };
    for (const Case& c : cases) {
        FNPath path(c.name, FNPath::kTemporaryFolder, FPath::kFile, c.sub, true);
        if (c.refused) {
            // A refused path is left empty instead of being clipped to the base folder, so it
            // cannot pass for a usable one.
            EXPECT_EQ(fullOf(path), "") << c.name << " " << (c.sub ? c.sub : "");
        } else {
            EXPECT_EQ(fullOf(path).rfind(at("temp/"), 0), 0u) << c.name;
        }
    }
    // This is where temp/../escape would have ended up.
    EXPECT_FALSE(std::filesystem::exists(root + "/escape"));
}

TEST_F(FNPathDisk, MakeUniqueNumbersFromTheName) {
    // Digits after a dash are the counter, raised by one and padded to two places: take-3 becomes
    // take-04, take-100 becomes take-101. In "123" there is no dash, so a new counter is added. A
    // name with only an extension gets the stem "file", and an empty one becomes "Untitled".
    struct Case {
        std::vector<const char*> existing;
        const char* name;
        int16 kind;
        const char* unique;
    } cases[] = {
        {{"take-3.wav"}, "take-3.wav", FPath::kFile, "take-04.wav"},
        {{"123.wav"}, "123.wav", FPath::kFile, "123-01.wav"},
        {{"song.wav"}, "song.wav", FPath::kFile, "song-01.wav"},
        {{"noext"}, "noext", FPath::kFile, "noext-01"},
        {{}, "free.wav", FPath::kFile, "free.wav"},
        {{}, "", FPath::kFile, "Untitled"},
        {{".wav"}, ".wav", FPath::kFile, "file-01.wav"},
        {{"take-100.wav"}, "take-100.wav", FPath::kFile, "take-101.wav"},
        // A collision looks once for the highest number used beside the file.
        {{"take-3.wav", "take-04.wav", "take-07.wav"}, "take-3.wav", FPath::kFile, "take-08.wav"},
        {{"\xE9\x8C\xB2-2.wav", "\xE9\x8C\xB2-03.wav"}, "\xE9\x8C\xB2-2.wav", FPath::kFile, "\xE9\x8C\xB2-04.wav"},
        // Folders count up without looking around.
        {{"Songs/", "Songs-01/", "Songs-09"}, "Songs", FPath::kFolder, "Songs-02"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case has a folder of its own, because files from another case would change the
        // highest number found.
        std::string dir = "case" + std::to_string(round++);
        folder(dir);
        for (const char* item : c.existing) {
            std::string entry = item;
            // A closing slash in the table marks a folder to be made. "Songs-09" has none and
            // becomes a file, which the folder case must pass by to arrive at Songs-02.
            if (entry.back() == '/')
                folder(dir + "/" + entry);
            else
                touch(dir + "/" + entry);
        }
        FNPath path(c.name, FPath::kFile);
        path.setFolder(at(dir).c_str());
        path.setKind(c.kind);
        // A name that is free counts as success too and stays unchanged.
        EXPECT_TRUE(path.makeUnique()) << c.name;
        EXPECT_STREQ(path.getName().str(), c.unique) << c.name;
    }
}

TEST_F(FNPathDisk, MakeUniqueStopsWhereNoCounterFits) {
    // Thirty nines are far beyond a 64-bit integer, so no next number can be formed. The call
    // fails and the name stays.
    std::string name = "take-" + std::string(30, '9') + ".wav";
    touch(name);
    FNPath path(at(name).c_str(), FPath::kFile);
    EXPECT_FALSE(path.makeUnique());
    EXPECT_EQ(path.getName().str(), name);

    // Long names are cut on a character boundary to leave room for the counter.
    std::string longName;
    // Steps of three bytes end at 340 characters, or 1020 bytes; the extension makes it 1023.
    // Adding "-01" needs three bytes, so one whole character goes: 1017 + 3 + 3 = 1023 again.
    while (longName.size() < 1018)
        longName += "\xE6\x97\xA5";
    longName += ".ab";
    FNPath cut(FPath::kFile);
    cut.setFolder(root.c_str());
    cut.setName(longName.c_str());
    // The first look finds the name taken, the next one finds the numbered name free.
    struct TakenOnce : FNPath::DiskQueries {
        int calls = 0;
        // Answers in place of the disk, since a name this long is more than common file systems
        // can store. Only the first question is answered with taken.
        bool exists(FNPath&) override { return ++calls == 1; }
    } takenOnce;
    FNPath::setDiskQueries(&takenOnce);
    EXPECT_TRUE(cut.makeUnique());
    // Null ends the use of the local object, which must not stay installed when the test returns.
    FNPath::setDiskQueries(nullptr);
    std::string result = cut.getName().str();
    EXPECT_EQ(result.size(), 1023u);
    EXPECT_EQ(result.substr(result.size() - 6), "-01.ab");
    // fromNativeText rejects broken UTF-8, so it would notice a character cut in half.
    FString check(result.c_str());
    EXPECT_TRUE(FNPath::fromNativeText(check)) << "cut inside a character";
}

TEST(FNPathTest, AppendExtension) {
    FFileType wav("Wave", "WAVE", "wav", "wave");
    FFileType typeless("No extension", "NONE", nullptr);
    // With replace set, the old extension goes unless the name already ends in one of the type's
    // two extensions, case ignored: song.WAVE stays. In "a b.c d" the part after the dot holds a
    // space and is not taken for an extension. A type without an extension changes nothing.
    struct Case {
        const char* name;
        const FFileType* type;
        bool replace;
        const char* result;
    } cases[] = {
        {"song.aif", &wav, true, "song.wav"},   {"song.aif", &wav, false, "song.aif.wav"},
        {"song.wav", &wav, true, "song.wav"},   {"song.WAVE", &wav, true, "song.WAVE"},
        {"song", &wav, false, "song.wav"},      {"song.aif", &typeless, true, "song.aif"},
        {"a b.c d", &wav, true, "a b.c d.wav"},
    };
    for (const Case& c : cases) {
        FNPath path(FPath::kFile);
        path.setName(c.name);
        path.setFileType(*c.type);
        path.appendExtension(c.replace);
        EXPECT_STREQ(path.getName().str(), c.result) << c.name;
    }
    FNPath longName(FPath::kFile);
    // The name is shortened to 1020 bytes before the four of ".wav" are added, so the extension
    // survives the limit of 1024.
    longName.setName(std::string(1500, 'n').c_str());
    longName.setFileType(wav);
    longName.appendExtension(false);
    EXPECT_EQ(longName.getName().length(), 1024);
    EXPECT_STREQ(longName.getName().str() + 1020, ".wav");
}

TEST_F(FNPathDisk, DetermineFileTypeByNameContentAndFlags) {
    touch("x.PTST");
    touch("blob", "PATHBLOB and more");
    touch(".hidden.ptst");
    folder("dir.ptst");
    struct Case {
        const char* name;
        bool byContent;
        const char* extension;
        const char* description;
        bool hidden;
    } cases[] = {
        {"x.PTST", false, "ptst", "Path Test", false},
        {"blob", true, "blb", "Blob", false},
        {"blob", false, "???", "", false},
        {"notes.unknownext", true, "unknownext", "", false},
        {".hidden.ptst", false, "ptst", "Path Test", true},
    };
    for (const Case& c : cases) {
        FNPath path(at(c.name).c_str(), FPath::kFile);
        path.determineFileType(c.byContent);
        EXPECT_STREQ(path.getStoredFileType().getExtension().str(), c.extension) << c.name;
        EXPECT_STREQ(path.getStoredFileType().getDescription().str(), c.description) << c.name;
        // A leading dot hides the file and does not get in the way of finding its extension.
        EXPECT_EQ(!path.isVisible(), c.hidden) << c.name;
    }
    // No type codes are kept on this disk: the registered type's own stays.
    FNPath typed(at("x.PTST").c_str(), FPath::kFile);
    // getFileType is called without determineFileType before it, so it has to work out the type
    // itself.
    EXPECT_EQ(typed.getFileType().getMacType(), FFileType::makeMacType("PTST"));
    FNPath folderPath(at("dir.ptst").c_str(), FPath::kFolder);
    // The type is set first to show that it is cleared: a folder has none, even if its name ends
    // in a registered extension.
    folderPath.setFileType(pathTestType);
    folderPath.determineFileType(true);
    EXPECT_FALSE(folderPath.getStoredFileType().isSet());
}

TEST(FNPathTest, RelativePathsAndBack) {
    // From /a/x to /a/b/c/f is one step up to the shared /a and then down b/c/. Letters must match
    // in case, so /A/x shares nothing with /a/x and the way leads over the root. The base itself
    // as target becomes the name ".".
    struct Case {
        const char* base;
        const char* target;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/a/x", "/a/b/c/f", "../b/c/", "f"},
        {"/a/x", "/a/x/f", "", "f"},
        {"/a/x", "/a/x/s/t/f", "s/t/", "f"},
        {"/a/x", "/f", "../../", "f"},
        {"/a/x", "/a/x", "", "."},
        {"/a/x", "/a/y", "../../a/", "y"},
        {"/", "/a/f", "a/", "f"},
        {"/a/x", "/A/x/f", "../../A/x/", "f"},
    };
    for (const Case& c : cases) {
        FNPath base(c.base, FPath::kFolder);
        FNPath target(c.target, FPath::kFile);
        FNPath relative(&base, &target);
        EXPECT_STREQ(relative.getFolder().str(), c.folder) << c.target << " from " << c.base;
        EXPECT_STREQ(relative.getName().str(), c.name) << c.target << " from " << c.base;
        EXPECT_FALSE(relative.isAbsolute());
        // resolve returns a new path that the caller has to release; the relative path and the
        // base stay as they are.
        FNPath* back = relative.resolve(&base);
        ASSERT_NE(back, nullptr);
        if (std::strcmp(c.name, ".") == 0)
            EXPECT_EQ(fullOf(*back), fullOf(base));
        else
            EXPECT_EQ(fullOf(*back), c.target) << c.target << " from " << c.base;
        back->release();
    }
}

TEST(FNPathTest, RelativePathEdges) {
    FNPath base("/a/x", FPath::kFolder);
    FNPath file("/a/x", FPath::kFile);
    FNPath target("/a/b/f", FPath::kFile);
    FNPath out("/untouched/n", FPath::kFile);
    // The base must be a folder by its kind. The same text marked as a file is refused.
    EXPECT_FALSE(out.makeRelative(&file, &target));
    EXPECT_FALSE(out.makeRelative(&base, nullptr));
    FNPath relativeTarget("b/f", FPath::kFile);
    EXPECT_FALSE(out.makeRelative(&base, &relativeTarget));
    // None of the three refused calls has touched the path, so a caller may keep its old value on
    // failure.
    EXPECT_EQ(fullOf(out), "/untouched/n");

    // A base that never meets the target gives a plain copy of the target.
    FNPath stray("rel/x", FPath::kFolder);
    EXPECT_TRUE(out.makeRelative(&stray, &target));
    EXPECT_EQ(fullOf(out), "/a/b/f");

    // Empty components are skipped, and "." and ".." work as a name too. Four steps up from /a/x
    // stop at the root after two, giving /f, and "..hidden" is a normal folder.
    struct ResolveCase {
        const char* folder;
        const char* name;
        int16 kind;
        const char* resolved;
    } resolves[] = {
        {"s//t/", "f", FPath::kFile, "/a/x/s/t/f"},
        {"", "..", FPath::kFolder, "/a"},
        {"../", ".", FPath::kFolder, "/a"},
        {"../../../../", "f", FPath::kFile, "/f"},
        {"..hidden/", "f", FPath::kFile, "/a/x/..hidden/f"},
    };
    for (const ResolveCase& c : resolves) {
        FNPath relative(FPath::kFile);
        relative.setFolder(c.folder);
        relative.setName(c.name);
        relative.setKind(c.kind);
        FNPath* resolved = relative.resolve(&base);
        ASSERT_NE(resolved, nullptr);
        EXPECT_EQ(fullOf(*resolved), c.resolved) << c.folder << c.name;
        resolved->release();
    }
    // There is nothing to resolve in an absolute path, and without a base there is nothing to
    // resolve against. Both give null, so callers must check before using the result.
    EXPECT_EQ(target.resolve(&base), nullptr);
    EXPECT_EQ(FNPath("x", FPath::kFile).resolve(nullptr), nullptr);

    // Only the unbroken run of "../" at the very start counts. "..x/../" and "./../" give 0
    // because their first component is something else.
    struct StepCase {
        const char* folder;
        int32 steps;
    } steps[] = {{"../../x/", 2}, {"../", 1}, {"x/", 0}, {"", 0}, {"..x/../", 0}, {"./../", 0}, {"../../../", 3}};
    for (const StepCase& c : steps) {
        FNPath path(FPath::kFile);
        path.setFolder(c.folder);
        EXPECT_EQ(path.countParentSteps(), c.steps) << c.folder;
    }

    FNPath roundTrip("/a/b/c/f", FPath::kFile);
    // These two change the path itself instead of returning a new one. The second makeAbsolute
    // fails because the path is absolute by then.
    EXPECT_TRUE(roundTrip.makeRelativeTo(&base));
    EXPECT_EQ(fullOf(roundTrip), "../b/c/f");
    EXPECT_TRUE(roundTrip.makeAbsolute(&base));
    EXPECT_EQ(fullOf(roundTrip), "/a/b/c/f");
    EXPECT_FALSE(roundTrip.makeAbsolute(&base));

    EXPECT_TRUE(FNPath("/x/", FPath::kFile).isAbsolute());
    EXPECT_FALSE(FNPath("x", FPath::kFile).isAbsolute());
    FNPath up(FPath::kFile);
    up.setFolder("../x");
    EXPECT_FALSE(up.isAbsolute());
}

TEST(FNPathTest, BinaryFormRoundTripAndLayout) {
    FNPath path("/Samples/Drums/kick.wav", FPath::kFile);
    path.setFileType(FFileType("Wave", "WAVE", "wav", "wave"));
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(path.write(archive));
    }
    // Format 2 is the form written today: the folder follows the kind as plain text with its
    // closing slash. Kind 0 is a file.
    std::vector<uint8> expected = recordHead("kick.wav", 2, 0);
    putText(expected, "/Samples/Drums/");
    EXPECT_EQ(bytesOf(stream), expected);

    FNPath back;
    std::vector<uint8> bytes = bytesOf(stream);
    readInto(back, bytes);
    // Equality does not prove that the file type was read, so its fields are checked one by one.
    EXPECT_TRUE(back == path);
    EXPECT_STREQ(back.getStoredFileType().getUnixExtension().str(), "wave");
    EXPECT_EQ(back.getStoredFileType().getMacType(), 0x57415645);

    // A stream that refuses the bytes fails the write.
    uint8 small[10];
    // The name alone needs 4 + 9 = 13 bytes, so ten run out in the first field.
    FMemoryStream full(small, sizeof small);
    FSimpleArchive refused(&full, true);
    EXPECT_FALSE(path.write(refused));
}

TEST(FNPathTest, BinaryFormOlderFormats) {
    // Format 1 holds backslashes, which are turned into slashes. Format 2 gets the closing slash
    // it lacks. For an unknown number such as 7 the folder ends up empty, while name and kind
    // before it are still used.
    struct Case {
        int32 format;
        const char* folderText;
        const char* folder;
    } cases[] = {
        {1, "C:\\x\\", "C:/x/"},
        {2, "/no/slash", "/no/slash/"},
        {7, "/ignored/", ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8> bytes = recordHead("n", c.format, 1);
        putText(bytes, c.folderText);
        FNPath path("/before/x", FPath::kFile);
        readInto(path, bytes);
        EXPECT_STREQ(path.getFolder().str(), c.folder) << c.format;
        EXPECT_STREQ(path.getName().str(), "n");
        EXPECT_TRUE(path.isFolder());
    }
    // The classic volume form cannot be resolved here: the folder stays, the record is consumed.
    std::vector<uint8> bytes = recordHead("n", 0, 0);
    // This form carries 2 + 4 + 2 + 32 = 40 bytes after the kind, and the reader has to step over
    // them all although it uses none for the folder.
    putInt16(bytes, -1);
    putInt32(bytes, 1234);
    putInt16(bytes, 0);
    // The first byte is the length of the text and the rest of the 32 bytes is zero, so the field
    // has the same size whatever the name.
    uint8 volume[32] = {4, 'D', 'i', 's', 'k'};
    bytes.insert(bytes.end(), volume, volume + 32);
    // Does not belong to the record. Reading 77 afterwards proves that the path took exactly its
    // own bytes, which whatever follows it in a stream depends on.
    putInt32(bytes, 77);
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    FNPath path("/before/x", FPath::kFile);
    EXPECT_TRUE(path.read(archive));
    EXPECT_EQ(fullOf(path), "/before/n");
    int32 after = 0;
    EXPECT_TRUE(stream.readInt32(&after));
    EXPECT_EQ(after, 77);
}

TEST(FNPathTest, BinaryFormSurvivesEveryTruncationAndHostileCounts) {
    std::vector<uint8> whole = recordHead("name.wav", 2, 0);
    putText(whole, "/folder/");
    for (size_t n = 0; n <= whole.size(); n++) {
        // Each cut gets a vector of its exact length, so a memory checker can notice any read past
        // the end.
        std::vector<uint8> part(whole.begin(), whole.begin() + long(n));
        FNPath path;
        // Reading reports success for a short record too; the full path is expected only when the
        // last byte is there.
        readInto(path, part);
        if (n == whole.size()) {
            EXPECT_EQ(fullOf(path), "/folder/name.wav");
        }
    }
    // A negative count, a moderate one and the largest one, each followed by just 40 bytes. The
    // reader must reject the count before using it as a size, and the old path stays whole.
    for (int32 count : {-5, 50001, 0x7FFFFFFF}) {
        std::vector<uint8> bytes;
        putInt32(bytes, count);
        bytes.insert(bytes.end(), 40, 'z');
        FNPath path("/kept/name", FPath::kFile);
        readInto(path, bytes);
        EXPECT_EQ(fullOf(path), "/kept/name") << count;
    }
}

TEST(FNPathTest, AttributeForm) {
    FNPath path("/Samples/kick.wav", FPath::kLink);
    path.setFileType(FFileType("Wave", "WAVE", "wav", "wave"));
    FAttributes stored;
    EXPECT_TRUE(path.storeAttributes(stored));
    EXPECT_STREQ(stored.getString("Name"), "kick.wav");
    EXPECT_STREQ(stored.getString("Path"), "/Samples/");
    EXPECT_EQ(stored.getInt("Type"), 2);
    // PathType says how the folder text is written, and 2 means slashes only, as in the binary
    // form. Here it happens to equal Type, which is the kind and is 2 for a link.
    EXPECT_EQ(stored.getInt("PathType"), 2);
    ASSERT_NE(stored.getAttributes("FileType"), nullptr);

    FNPath back;
    EXPECT_TRUE(back.loadAttributes(stored));
    EXPECT_TRUE(back == path);
    EXPECT_TRUE(back.isLink());
    EXPECT_STREQ(back.getStoredFileType().getExtension().str(), "wav");

    // A folder stores no file type; an empty folder and kind 0 are left out.
    FNPath folder("/Songs", FPath::kFolder);
    folder.setFileType(FFileType("Wave", "WAVE", "wav"));
    FAttributes folderSet;
    folder.storeAttributes(folderSet);
    EXPECT_EQ(folderSet.getAttributes("FileType"), nullptr);
    FNPath plain(FPath::kFile);
    plain.setName("n");
    FAttributes plainSet;
    plain.storeAttributes(plainSet);
    EXPECT_FALSE(plainSet.contains("Path"));
    EXPECT_FALSE(plainSet.contains("Type"));

    // Without a PathType, or with 1, backslashes separate folders and become slashes. With 2 a
    // backslash is an ordinary character of a name and stays. A missing closing slash is added.
    struct LoadCase {
        const char* path;
        std::optional<int64> pathType;
        const char* folder;
    } loads[] = {
        {"C:\\Samples\\", std::nullopt, "C:/Samples/"},
        {"C:\\Samples\\", 1, "C:/Samples/"},
        {"/a\\b/", 2, "/a\\b/"},
        {"/no/slash", 2, "/no/slash/"},
    };
    for (const LoadCase& c : loads) {
        FAttributes set;
        set.setString("Name", "n", true);
        set.setString("Path", c.path, true);
        // The optional keeps an attribute that was left out apart from one that holds a number.
        if (c.pathType) set.setInt("PathType", *c.pathType);
        FNPath loaded;
        EXPECT_TRUE(loaded.loadAttributes(set));
        EXPECT_STREQ(loaded.getFolder().str(), c.folder) << c.path;
    }
    FAttributes nameless;
    // Without a name the set is ignored as a whole, including its folder, and the call still
    // reports success.
    nameless.setString("Path", "/x/", true);
    FNPath untouched("/keep/it", FPath::kFolder);
    EXPECT_TRUE(untouched.loadAttributes(nameless));
    EXPECT_EQ(fullOf(untouched), "/keep/it");
}

TEST(FNPathTest, IdentityIsCaseSensitive) {
    FNPath a("/Samples/Kick.wav", FPath::kFile);
    FNPath b("/Samples/kick.wav", FPath::kFile);
    FNPath c("/Samples/Kick.wav", FPath::kFolder);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.isEqual(&b));
    // The kind plays no part in equality, so a file and a folder with the same text are equal and
    // compare as 0.
    EXPECT_TRUE(a.isEqual(&c));
    EXPECT_TRUE(a.isCaseSensitive());
    FPath plain("Kick.wav", "/Samples/", FPath::kFile);
    // An FNPath equals only another FNPath, while a plain FPath accepts either, so the answer
    // depends on which side is asked.
    EXPECT_FALSE(a.isEqual(&plain));
    EXPECT_TRUE(plain.isEqual(&a));
    // Anything that is not an FNPath, null included, gives a plain -1, which says nothing about
    // order.
    EXPECT_EQ(a.compare(&plain), -1);
    EXPECT_EQ(a.compare(nullptr), -1);
    EXPECT_EQ(a.compare(&c), 0);
    EXPECT_NE(a.compare(&b), 0);
    // Names that differ only in case are still told apart, and swapping the two sides flips the
    // sign, as sorting needs.
    EXPECT_EQ(a.compare(&b), -b.compare(&a));
    // Case is ignored first, so names that differ in case sort next to each other.
    FNPath m("/Samples/m.wav", FPath::kFile);
    EXPECT_LT(a.compare(&m), 0);
    EXPECT_LT(b.compare(&m), 0);

    EXPECT_TRUE(a.isKindOf("FNPath"));
    EXPECT_TRUE(a.isKindOf("FPath"));
    // isTypeOf asks for the exact class, isKindOf also accepts a base class.
    EXPECT_TRUE(a.isTypeOf("FNPath"));
    EXPECT_FALSE(a.isTypeOf("FPath"));
    EXPECT_EQ(a.getVolumeReference(), 0);
    a.setVolumeReference(42);
    a.setHiddenFlags(FPath::kHiddenFlag);
    CmObject* copy = a.clone();
    ASSERT_TRUE(copy->isTypeOf("FNPath"));
    EXPECT_EQ(static_cast<FNPath*>(copy)->getVolumeReference(), 42);
    EXPECT_FALSE(static_cast<FNPath*>(copy)->isVisible());
    copy->release();
    FNPath assigned;
    // assign takes over the path but not the volume reference or the hidden flag, whereas clone
    // above copies both.
    assigned.assign(a);
    EXPECT_TRUE(assigned == a);
    EXPECT_EQ(assigned.getVolumeReference(), 0);
    EXPECT_TRUE(assigned.isVisible());

    FPath root("", "/", FPath::kFolder);
    // The root has an empty name and a folder that already ends in a slash, so joining must not
    // add a second one.
    EXPECT_EQ(fullOf(FNPath("x", &root, FPath::kFile)), "/x");
    FNPath parentFile("/p/file", FPath::kFile);
    // The parent's kind is not looked at: even a file is used as the folder.
    EXPECT_EQ(fullOf(FNPath("x", &parentFile, FPath::kFile)), "/p/file/x");
}

TEST(FNPathTest, ComponentsGetNativePathsFromTheHost) {
    // The hooks run first so that the FNPath class is known to the host when the instances are
    // asked for.
    FHostClasses::runRegistrationHooks();
    for (const FUID* iid : {&IPath::iid, &IPath2::iid}) {
        FUnknown* made = FHostClasses::createInstance(iid->getData());
        ASSERT_NE(made, nullptr);
        // Gives another view of the same object and not a second reference, so made is released
        // once and path must not be used after that.
        FPath* path = FPath::fromInterface(made);
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->isTypeOf("FNPath"));
        EXPECT_TRUE(path->isFile());
        EXPECT_TRUE(path->getName().isEmpty());
        made->release();
    }
    CmObject* byName = FClassRegistry::createInstance("FNPath");
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->isTypeOf("FNPath"));
    byName->release();
}

TEST(FNPathTest, MakeLegal) {
    // With replacement 0, bad characters vanish from folders and become "_" in names: x*y turns
    // into xy, and a folder that would be left empty is called S. A given character is used in
    // both places, but "/" would split the name and is swapped for "_".
    struct Case {
        const char* folder;
        const char* name;
        char replacement;
        const char* legalFolder;
        const char* legalName;
    } cases[] = {
        {"/x*y/?/", "a/b*c?d", 0, "/xxy/S/", "a_b_c_d"},
        {"/x*y/?/", "a/b*c?d", '-', "/x-y/-/", "a-b-c-d"},
        {"/ok/", "a/b", '/', "/ok/", "a_b"},
        {"/ok/", "fine.wav", 0, "/ok/", "fine.wav"},
    };
    for (const Case& c : cases) {
        FNPath path(FPath::kFile);
        path.setFolder(c.folder);
        path.setName(c.name);
        EXPECT_TRUE(path.makeLegal(c.replacement));
        EXPECT_STREQ(path.getFolder().str(), c.legalFolder) << c.name;
        EXPECT_STREQ(path.getName().str(), c.legalName) << c.name;
    }
    FNPath::DiskQueries disk;
    // The two-byte character covers bytes 1024 and 1025, so a cut at the limit would split it. It
    // is dropped whole, which leaves 1023.
    FString longName(std::string(1023, 'a').append("\xC3\xA9").append(500, 'b').c_str());
    EXPECT_TRUE(disk.makeValidName(longName, 0));
    EXPECT_EQ(longName.length(), 1023);
    FString shortName("abc");
    // The result tells whether the name was changed and not whether it is valid. Exactly 1024
    // bytes still fit, so that name gives false as well.
    EXPECT_FALSE(disk.makeValidName(shortName, 0));
    FString exact(std::string(1024, 'a').c_str());
    EXPECT_FALSE(disk.makeValidName(exact, 0));
}

TEST(FNPathTest, DefaultPathsGoThroughTheDefaultsStore) {
    FNPath path("/Samples/Drums", FPath::kFolder);
    EXPECT_FALSE(path.restoreDefaultPath("wav"));
    // Without a store this does nothing, and restoring fails, so paths work before any store is
    // installed.
    path.storeDefaultPath("wav");

    MapDefaults store;
    FNPath::setDefaultsStore(&store);
    path.storeDefaultPath("wav");
    // Empty and null names are ignored, which leaves the single entry counted below.
    path.storeDefaultPath("");
    path.storeDefaultPath(nullptr);
    EXPECT_EQ(store.values.size(), 1u);
    EXPECT_EQ(store.values["Default Paths|wav"], "/Samples/Drums");
    EXPECT_EQ(store.versions["Default Paths"], 0);

    // Kind, hidden flag and file type are set beforehand to see what restoring keeps: the kind and
    // the flag stay, the type is cleared because it belonged to the old path.
    FNPath restored("/else/where.aif", FPath::kFile);
    restored.setHiddenFlags(FPath::kHiddenFlag);
    restored.setFileType(FFileType("Aiff", "AIFF", "aif"));
    EXPECT_TRUE(restored.restoreDefaultPath("wav"));
    EXPECT_EQ(fullOf(restored), "/Samples/Drums");
    EXPECT_TRUE(restored.isFile());
    EXPECT_FALSE(restored.isVisible());
    EXPECT_FALSE(restored.getStoredFileType().isSet());
    EXPECT_FALSE(restored.restoreDefaultPath("missing"));
    EXPECT_FALSE(restored.restoreDefaultPath(""));
    // The store is a local object, so it is withdrawn before the test returns.
    FNPath::setDefaultsStore(nullptr);
}

TEST_F(FNPathDisk, FileUrls) {
    folder("With Space");
    touch("With Space/\xE9\x8C\xB2.wav");
    FNPath file((root + "/With Space/\xE9\x8C\xB2.wav").c_str(), FPath::kFile);
    FString url;
    ASSERT_TRUE(file.createCFURL(url));
    // Each byte outside plain ASCII is escaped by itself, so the three bytes of one character
    // become %E9%8C%B2, and the space becomes %20.
    EXPECT_EQ(std::string(url.str()), "file://" + root + "/With%20Space/%E9%8C%B2.wav");
    FNPath back;
    EXPECT_TRUE(back.setCFURL(url.str()));
    EXPECT_TRUE(back == file);

    FNPath folderPath((root + "/With Space").c_str(), FPath::kFolder);
    ASSERT_TRUE(folderPath.createCFURL(url));
    // The closing slash marks the URL of a folder. Reading it back must give the same path as
    // before, without an empty name.
    EXPECT_EQ(std::string(url.str()).back(), '/');
    EXPECT_TRUE(back.setCFURL(url.str()));
    EXPECT_TRUE(back == folderPath);

    FNPath missing((root + "/missing").c_str(), FPath::kFile);
    // The item must exist on the disk to get a URL, which is why the test creates its folder and
    // file first.
    EXPECT_FALSE(missing.createCFURL(url));
    // Another scheme is refused, and the path keeps what it held.
    EXPECT_FALSE(back.setCFURL("http://host/x"));
    EXPECT_TRUE(back == folderPath);
}
