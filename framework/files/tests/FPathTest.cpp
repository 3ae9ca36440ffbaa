/*
 * Checks how a path splits into folder, name and kind, how it moves through a tree, and how it
 * compares, hashes and copies itself. Most tests are tables whose rows each build a fresh FPath,
 * so no row depends on the one before. The last tests reach the same object through its IPath2
 * interface, which shares the path's reference count, reports result codes and writes into buffers
 * of the caller. There the limits matter: texts that just fit, texts one character too long, and
 * null pointers.
 */
#include "framework/files/FPath.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/files/FileTypeInfo.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns a std::string, so that EXPECT_EQ compares characters instead of pointers and the text
// outlives a temporary path.
std::string folderOf(const FPath& path) {
    return path.getFolder().str();
}
std::string nameOf(const FPath& path) {
    return path.getName().str();
}
std::string fullOf(const FPath& path) {
    FString text;
    path.getFullPath(text);
    return text.str();
}

// Holds one reference to a path made on the heap.
struct PathRef {
    // Takes over the reference the caller already has and adds none.
    explicit PathRef(FPath* p) : path(p) {}
    ~PathRef() { releaseObject(path); }
    // A copied holder would give the same single reference back twice.
    PathRef(const PathRef&) = delete;
    PathRef& operator=(const PathRef&) = delete;
    FPath* operator->() const { return path; }
    FPath* path;
};

} // namespace

TEST(FPathTest, SetFullPathSplitsAtTheLastSlash) {
    struct Case {
        const char* text;
        int16 kind;
        const char* folder;
        const char* name;
        int16 kindAfter;
    } cases[] = {
        {"/a/b/c/", FPath::kFolder, "/a/b/", "c", FPath::kFolder},
        {"/a/b/c", FPath::kFile, "/a/b/", "c", FPath::kFile},
        {"/c", FPath::kFile, "/", "c", FPath::kFile},
        {"a/b", FPath::kLink, "a/", "b", FPath::kLink},
        // The root keeps the old name; a text without separator is a name without folder.
        {"/", FPath::kFile, "/", "old", FPath::kFolder},
        {"plain", FPath::kFile, "", "plain", FPath::kFile},
        {"", FPath::kFile, "", "old", FPath::kFile},
    };
    for (const Case& c : cases) {
        // Starting from known values shows what a text leaves alone: "" clears the folder "/x/"
        // but keeps the name "old", and the call still returns true.
        FPath path("old", "/x/", FPath::kFile);
        EXPECT_TRUE(path.setFullPath(c.text, c.kind));
        EXPECT_EQ(folderOf(path), c.folder) << c.text;
        EXPECT_EQ(nameOf(path), c.name) << c.text;
        EXPECT_EQ(path.getKind(), c.kindAfter) << c.text;
    }
    FPath path("keep", "/k/", FPath::kFile);
    // Null is refused and nothing changes, not even in part.
    EXPECT_FALSE(path.setFullPath(nullptr, FPath::kFolder));
    EXPECT_EQ(fullOf(path), "/k/keep");
}

TEST(FPathTest, AscendAndDescend) {
    // Going up drops the name and makes the last folder component the new name: "/a/b/" with "c"
    // becomes "/a/" with "b". At the root a remaining name is dropped first, which still counts as
    // a step; only with no name left does the call return false. A doubled separator counts as
    // one, so "/a//" leads to "/" with "a".
    struct AscendCase {
        const char* folder;
        const char* name;
        bool result;
        const char* folderAfter;
        const char* nameAfter;
    } ascends[] = {
        {"/a/b/", "c", true, "/a/", "b"},
        {"/", "x", true, "/", ""},
        {"/", "", false, "/", ""},
        {"/a//", "b", true, "/", "a"},
        {"", "x", false, "", "x"},
        // A relative folder with a single component cannot go up; it stays as it was.
        {"a/", "b", false, "a/", "b"},
    };
    for (const AscendCase& c : ascends) {
        FPath path(c.name, c.folder, FPath::kFile);
        EXPECT_EQ(path.ascend(), c.result) << c.folder << c.name;
        EXPECT_EQ(folderOf(path), c.folderAfter) << c.folder << c.name;
        EXPECT_EQ(nameOf(path), c.nameAfter) << c.folder << c.name;
        // The kind becomes folder in the failing rows too, although each path starts as a file.
        EXPECT_TRUE(path.isFolder());
    }

    // Going down appends the old name to the folder and takes the new one: "/m/" with "y" into "x"
    // gives "/m/y/" with "x". With an empty name only a missing separator is added, so "/m"
    // becomes "/m/", but an empty folder stays empty and does not turn into the root.
    struct DescendCase {
        const char* folder;
        const char* name;
        const char* into;
        const char* folderAfter;
    } descends[] = {
        {"/m/", "y", "x", "/m/y/"}, {"/m", "", "x", "/m/"}, {"", "", "x", ""},
        {"", "a", "x", "a/"},       {"/", "", "x", "/"},
    };
    for (const DescendCase& c : descends) {
        FPath path(c.name, c.folder, FPath::kFolder);
        // The hidden flag has to survive the move, while the kind is replaced by the one passed
        // in.
        path.setHiddenFlags(FPath::kHiddenFlag);
        path.descend(c.into, FPath::kFile);
        EXPECT_EQ(folderOf(path), c.folderAfter) << c.folder << c.name;
        EXPECT_EQ(nameOf(path), c.into);
        EXPECT_TRUE(path.isFile());
        EXPECT_FALSE(path.isVisible());
    }
}

TEST(FPathTest, SetFolderAndParentConstructor) {
    // A missing separator is added at the end, except to an empty text; null ends up as an empty
    // folder.
    struct Case {
        const char* text;
        const char* folder;
    } cases[] = {{"a", "a/"}, {"", ""}, {"a/", "a/"}, {nullptr, ""}};
    for (const Case& c : cases) {
        FPath path;
        path.setFolder(c.text);
        EXPECT_EQ(folderOf(path), c.folder);
    }

    FPath music("Music", "/Users/x/", FPath::kFolder);
    EXPECT_EQ(fullOf(FPath("song", &music, FPath::kFile)), "/Users/x/Music/song");
    // A parent that is a file lends only its folder, so the new path becomes its sibling; a folder
    // also lends its own name.
    FPath file("other", "/Users/x/", FPath::kFile);
    EXPECT_EQ(fullOf(FPath("song", &file, FPath::kFile)), "/Users/x/song");
    // The root already ends in its separator: no double slash.
    FPath root("", "/", FPath::kFolder);
    EXPECT_EQ(fullOf(FPath("song", &root, FPath::kFile)), "/song");
    // A parent without any text adds no separator, which would otherwise turn "song" into "/song".
    FPath empty("", "", FPath::kFolder);
    EXPECT_EQ(fullOf(FPath("song", &empty, FPath::kFile)), "song");
}

TEST(FPathTest, ExtensionsAndBaseNames) {
    FFileType wav("Wave", "WAVE", "wav", "wave");
    // The extension starts after the last dot, and a space in it disqualifies it. Once a type is
    // set, only that type's own extensions count, in either form and regardless of case: "x.Wave"
    // matches "wave" and keeps its spelling, while "x.aif" has no extension under the wav type and
    // its base name stays whole.
    struct Case {
        const char* name;
        bool typed;
        bool hasExtension;
        const char* extension;
        const char* baseName;
    } cases[] = {
        {"song.tar.gz", false, true, "gz", "song.tar"},
        {"my song.w av", false, false, "", "my song.w av"},
        {"noext", false, false, "", "noext"},
        {".cache", false, true, "cache", ""},
        {"x.WAV", true, true, "WAV", "x"},
        {"x.Wave", true, true, "Wave", "x"},
        {"x.aif", true, false, "", "x.aif"},
    };
    for (const Case& c : cases) {
        FPath path(c.name, "/f/", FPath::kFile);
        if (c.typed) path.setFileType(wav);
        FString extension("unchanged");
        EXPECT_EQ(path.getExtension(extension), c.hasExtension) << c.name;
        // The text is compared only when an extension was found; what a false return leaves in it
        // is not pinned down here.
        if (c.hasExtension) {
            EXPECT_STREQ(extension.str(), c.extension) << c.name;
        }
        FString base;
        EXPECT_TRUE(path.getBaseName(base, true));
        EXPECT_STREQ(base.str(), c.baseName) << c.name;
    }
    // Without type awareness x.aif loses its extension even when the type says wav.
    FPath typed("x.aif", "/f/", FPath::kFile);
    typed.setFileType(wav);
    FString base;
    typed.getBaseName(base, false);
    EXPECT_STREQ(base.str(), "x");
}

TEST(FPathTest, FileTypeIsCompletedOnDemand) {
    FPath file("Take.AIF", "/f/", FPath::kFile);
    EXPECT_STREQ(file.getFileType().getExtension().str(), "aif");
    EXPECT_STREQ(file.getFileType().getUnixExtension().str(), "aif");
    FPath bare("README", "/f/", FPath::kFile);
    EXPECT_STREQ(bare.getFileType().getExtension().str(), "???");
    FPath folder("Songs", "/f/", FPath::kFolder);
    EXPECT_STREQ(folder.getFileType().getDescription().str(), "Directory");
    // The answer for a folder carries a description but does not count as set, and asking for it
    // leaves the stored type empty.
    EXPECT_FALSE(folder.getFileType().isSet());
    EXPECT_TRUE(folder.getStoredFileType().getExtension().isEmpty());
}

TEST(FPathTest, HashFollowsTheByteFormula) {
    // Each byte is added to 64 times the value so far: '/' is 47 and 'a' is 97, so 47 * 64 + 97 =
    // 3105, and mod 1000 that is 105. A table size of 0 answers 0 and so avoids a division by
    // zero.
    EXPECT_EQ(FPath("a", "/", FPath::kFile).hash(1000), 105u);
    EXPECT_EQ(FPath("", "", FPath::kFile).hash(1000), 0u);
    EXPECT_EQ(FPath("a", "/", FPath::kFile).hash(0), 0u);
    // A byte from 0x80 adds a wrapped negative value: (0 * 64 + 0xFFFFFF80) mod 1000.
    EXPECT_EQ(FPath("\x80", "", FPath::kFile).hash(1000), uint32(0xFFFFFF80u % 1000u));
    // Folder and name are hashed as one text.
    EXPECT_EQ(FPath("bc", "/a", FPath::kFile).hash(997), FPath("c", "/ab", FPath::kFile).hash(997));
}

TEST(FPathTest, EqualityAndRoots) {
    FPath a("x", "/f/", FPath::kFile);
    FPath b("x", "/f/", FPath::kFolder);
    FPath c("X", "/f/", FPath::kFile);
    // Folder and name decide equality and the kind does not, so a file equals a folder of the same
    // text. Upper and lower case differ.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a == c);
    // An object of another class has to compare unequal, just like null.
    CmObject other;
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_FALSE(a.isEqual(nullptr));

    EXPECT_TRUE(FPath("", "/", FPath::kFolder).isRoot());
    EXPECT_FALSE(FPath("a", "/", FPath::kFolder).isRoot());
    // An empty folder counts as absolute; "b/" is relative because it has text that does not begin
    // with the separator.
    EXPECT_TRUE(FPath("a", "", FPath::kFile).isAbsolute());
    EXPECT_TRUE(FPath("a", "/b/", FPath::kFile).isAbsolute());
    EXPECT_FALSE(FPath("a", "b/", FPath::kFile).isAbsolute());
}

TEST(FPathTest, IsInsideNeedsASeparatorBoundary) {
    // A common beginning is not enough: "/a/bc/x" starts with "/a/b", but the next character is c
    // and not a separator. A path counts as inside itself, the root needs no further separator,
    // and a path of kind file contains nothing.
    struct Case {
        const char* path;
        const char* folder;
        int16 folderKind;
        bool inside;
    } cases[] = {
        {"/a/b/x", "/a/b", FPath::kFolder, true},   {"/a/b", "/a/b", FPath::kFolder, true},
        {"/a/bc/x", "/a/b", FPath::kFolder, false}, {"/ab", "/a", FPath::kFolder, false},
        {"/a/x", "/", FPath::kFolder, true},        {"/a/b/x", "/a/b", FPath::kFile, false},
        {"/a", "/a/b", FPath::kFolder, false},
    };
    for (const Case& c : cases) {
        FPath path(c.path, FPath::kFile);
        FPath folder(c.folder, c.folderKind);
        EXPECT_EQ(path.isInside(&folder), c.inside) << c.path << " in " << c.folder;
    }
    FPath path("/a/b", FPath::kFile);
    EXPECT_FALSE(path.isInside(nullptr));
    // The empty text begins every path, so it has to be ruled out on its own.
    FPath empty("", "", FPath::kFolder);
    EXPECT_FALSE(path.isInside(&empty));
}

TEST(FPathTest, RegisteredByNameWithoutABinaryForm) {
    CmObject* made = FClassRegistry::createInstance("FPath");
    ASSERT_NE(made, nullptr);
    // An ASSERT, because the static_cast below is valid only if the object really is an FPath.
    ASSERT_TRUE(made->isTypeOf("FPath"));
    auto* path = static_cast<FPath*>(made);
    EXPECT_TRUE(path->getName().isEmpty());
    EXPECT_TRUE(path->getFolder().isEmpty());
    EXPECT_TRUE(path->isFile());

    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_FALSE(path->write(archive));
    EXPECT_FALSE(path->read(archive));
    made->release();

    FPath original("n", "/f/", FPath::kPackage);
    original.setHiddenFlags(FPath::kHiddenFlag);
    original.setFileType(FFileType("T", "TTTT", "ttt"));
    // The clone comes with a reference of its own, which PathRef gives back at the end of the
    // test.
    PathRef copy(static_cast<FPath*>(original.clone()));
    EXPECT_TRUE(copy->isTypeOf("FPath"));
    EXPECT_EQ(fullOf(*copy.path), "/f/n");
    EXPECT_TRUE(copy->isPackage());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_STREQ(copy->getStoredFileType().getExtension().str(), "ttt");
}

TEST(FPathTest, InterfaceSharesTheCountAndForwards) {
    auto* path = new FPath("take.wav", "/s/", FPath::kFile);
    // Both ids lead to the same pointer, which is why the cast back to IPath2 is valid for either.
    // Each query adds a reference, raising the count from 1 to 2, and the release in the loop
    // takes it back.
    for (const FUID* iid : {&IPath::iid, &IPath2::iid}) {
        void* obj = nullptr;
        ASSERT_EQ(path->queryInterface(iid->getData(), &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<void*>(path->getInterface()));
        EXPECT_EQ(path->getRefCount(), 2);
        static_cast<IPath2*>(obj)->release();
    }
    // Unlike queryInterface, getInterface adds no reference: the count stays 1 and view must not
    // be released.
    IPath2* view = path->getInterface();
    EXPECT_EQ(FPath::fromInterface(view), path);
    EXPECT_EQ(path->getRefCount(), 1);

    char text[IPath2::kMaxPathText];
    EXPECT_EQ(view->getFullPath(text), kResultOk);
    EXPECT_STREQ(text, "/s/take.wav");
    EXPECT_EQ(view->getName(text), kResultOk);
    EXPECT_STREQ(text, "take.wav");
    EXPECT_EQ(view->getFolder(text), kResultOk);
    EXPECT_STREQ(text, "/s/");
    EXPECT_EQ(view->getBaseName(text), kResultOk);
    EXPECT_STREQ(text, "take");
    char extension[IPath2::kMaxExtensionText];
    EXPECT_EQ(view->getExtension(extension), kResultOk);
    EXPECT_STREQ(extension, "wav");

    // Kinds 0 to 3 come back as they went in; a number outside that range is reported as 0.
    struct TypeCase {
        int32 type;
        int32 reported;
    } types[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const TypeCase& c : types) {
        // Starts at a value no row expects, so an output that was never written would show.
        int32 reported = -5;
        EXPECT_EQ(view->setFullPath("/s/thing", c.type), kResultOk);
        EXPECT_EQ(view->getType(&reported), kResultOk);
        EXPECT_EQ(reported, c.reported) << c.type;
    }
    EXPECT_EQ(view->descend("inner", 1), kResultOk);
    EXPECT_EQ(fullOf(*path), "/s/thing/inner");
    // The steps lead from "/s/thing/inner" to "/s/thing", then "/s", then the root.
    // FPath::ascend() returns false there, but the interface call still reports success.
    EXPECT_EQ(view->ascend(), kResultOk);
    EXPECT_EQ(view->ascend(), kResultOk);
    EXPECT_EQ(view->ascend(), kResultOk);
    EXPECT_EQ(view->ascend(), kResultOk); // at the root already: still 0
    EXPECT_TRUE(path->isRoot());
    EXPECT_EQ(view->setName("n.ext"), kResultOk);
    EXPECT_EQ(nameOf(*path), "n.ext");
    // Both calls succeed on a plain FPath without touching the name: the copy made next still
    // reads "n.ext".
    EXPECT_EQ(view->makeUnique(), kResultOk);
    EXPECT_EQ(view->appendExtension(true), kResultOk);

    IPath2* copy = nullptr;
    EXPECT_EQ(view->clone(&copy), kResultOk);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(FPath::fromInterface(copy), path);
    EXPECT_EQ(copy->getName(text), kResultOk);
    EXPECT_STREQ(text, "n.ext");
    copy->release();

    EXPECT_EQ(view->getFullPath(nullptr), kInvalidArgument);
    EXPECT_EQ(view->getType(nullptr), kInvalidArgument);
    EXPECT_EQ(view->clone(nullptr), kInvalidArgument);
    // Gives back the reference from new; view holds none, so it must not be used after this.
    path->release();
}

TEST(FPathTest, InterfaceFileTypeRecord) {
    FPath path("song", "/s/", FPath::kFile);
    path.setFileType(
        FFileType("A description that is far longer than sixty-three characters in total", "WAVE", "longextension"));
    FileTypeInfo info;
    // Filled with a non-zero byte, so that a text stored without its terminator would not pass by
    // luck.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(path.getInterface()->getFileType(&info), kResultOk);
    // The four letters of "WAVE" packed into one number, the first in the highest byte: W is 0x57,
    // A is 0x41. Texts that are too long are cut, not refused: the extension to 7 characters, the
    // description to 63.
    EXPECT_EQ(uint32(info.macType), 0x57415645u);
    EXPECT_STREQ(info.extension, "longext");
    EXPECT_EQ(std::strlen(info.description), 63u);

    FileTypeInfo in{};
    in.macType = 0x41494646;
    // The counts include the terminator: three letters and a zero. The extension is turned to
    // lower case on its way in.
    std::memcpy(in.extension, "AIF", 4);
    std::memcpy(in.description, "Audio", 6);
    ASSERT_EQ(path.getInterface()->setFileType(&in), kResultOk);
    EXPECT_STREQ(path.getStoredFileType().getExtension().str(), "aif");
    EXPECT_STREQ(path.getStoredFileType().getDescription().str(), "Audio");
    EXPECT_TRUE(path.getStoredFileType().getUnixExtension().isEmpty());
    EXPECT_EQ(path.getInterface()->setFileType(nullptr), kInvalidArgument);
    EXPECT_EQ(path.getInterface()->getFileType(nullptr), kInvalidArgument);
}

TEST(FPathTest, InterfaceGettersNeverOverrunTheirBuffers) {
    // 1023 characters and a terminator fill 1024 bytes; one more character no longer fits. With
    // 600 and 500 the full path is too long while the name alone still fits.
    struct Case {
        int32 nameLength;
        int32 folderLength;
        int32 fullResult;
        int32 nameResult;
    } cases[] = {
        {1022, 0, kResultOk, kResultOk},       {1023, 0, kResultOk, kResultOk},
        {1024, 0, kResultFalse, kResultFalse}, {600, 500, kResultFalse, kResultOk},
        {4000, 0, kResultFalse, kResultFalse},
    };
    for (const Case& c : cases) {
        FPath path(std::string(size_t(c.nameLength), 'n').c_str(), std::string(size_t(c.folderLength), 'f').c_str(),
                   FPath::kFile);
        // One byte more than the interface promises, to see that nothing is written past it.
        std::string buffer(IPath2::kMaxPathText + 1, '#');
        EXPECT_EQ(path.getInterface()->getFullPath(buffer.data()), c.fullResult) << c.nameLength;
        EXPECT_EQ(buffer[IPath2::kMaxPathText], '#');
        // A path that does not fit leaves an empty string, so a caller who ignores the result
        // still reads a terminated text.
        if (c.fullResult != kResultOk) {
            EXPECT_EQ(buffer[0], 0);
        }
        EXPECT_EQ(path.getInterface()->getName(buffer.data()), c.nameResult) << c.nameLength;
        // The names hold no dot, so the base name is as long as the name and meets the same limit.
        EXPECT_EQ(path.getInterface()->getBaseName(buffer.data()), c.nameResult) << c.nameLength;
        EXPECT_EQ(buffer[IPath2::kMaxPathText], '#');
    }

    struct ExtensionCase {
        int32 length;
        int32 result;
    } extensions[] = {{31, kResultOk}, {32, kResultFalse}, {100, kResultFalse}};
    for (const ExtensionCase& c : extensions) {
        FPath path(("x." + std::string(size_t(c.length), 'e')).c_str(), "/", FPath::kFile);
        // The extension getter differs from the path getter: on failure it leaves the buffer as it
        // was, without a terminator. A caller must check the result before reading the text.
        std::string buffer(IPath2::kMaxExtensionText + 1, '#');
        EXPECT_EQ(path.getInterface()->getExtension(buffer.data()), c.result) << c.length;
        EXPECT_EQ(buffer[IPath2::kMaxExtensionText], '#');
        if (c.result != kResultOk) {
            EXPECT_EQ(buffer[0], '#'); // nothing copied
        }
    }
    FPath none("noext", "/", FPath::kFile);
    char out[IPath2::kMaxExtensionText];
    // Having no extension gives the same result as one that is too long; the code alone does not
    // tell them apart.
    EXPECT_EQ(none.getInterface()->getExtension(out), kResultFalse);
}
