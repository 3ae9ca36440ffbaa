/*
 * Exercises the native file system on real files, from opening, moving, copying and removing to
 * error codes, mounted archives and the safe replacement of saved files. Tests lay out a tree, act
 * through the shared fs object, and then look at the disk with system calls or standard streams,
 * so the result is judged independently of the code under test. A ChangeRecorder is made after the
 * layout, and take() hands over the changes since its last call. Renaming and moving also rewrite
 * the caller's path object, and later steps rely on that.
 */
#include "framework/files/FNFileSystem.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNPath.h"
#include "framework/files/FRecursiveFileIterator.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTime.h"
#include "framework/ui/values/UProgressHook.h"

#include "platform/PlatLocale.h"

#include "ChangeRecorder.h"
#include "DiskFaultTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

std::string fullOf(const FPath* path) {
    FString text;
    path->getFullPath(text);
    return text.str();
}

std::string contentOf(const std::string& file) {
    // A file that cannot be opened gives an empty string, so comparing with "" does not prove that
    // the file exists; present() does.
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool present(const std::string& file) {
    struct stat status {};
    // lstat() looks at the item itself, so a dangling link counts as present here although
    // exists() of the file system denies it.
    return lstat(file.c_str(), &status) == 0;
}

// Holds the one reference a test made.
template <class T> struct Own {
    explicit Own(T* p) : object(p) {}
    // Also runs with a null object, as when makeLinkTargetPath() finds no end for a path.
    ~Own() { releaseObject(object); }
    // A copy would release the same single reference a second time.
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;
    T* operator->() const { return object; }
    T* get() const { return object; }
    T* object;
};

class FNFileSystemTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        fs.makeProcessWide();
    }

    FNFileSystem& fs = FNFileSystem::getNative();

    // The new path carries one reference that the caller has to give back, usually by handing it
    // to Own.
    FNPath* file(const std::string& relative) const { return new FNPath(at(relative).c_str(), FPath::kFile); }
    FNPath* dir(const std::string& relative) const { return new FNPath(at(relative).c_str(), FPath::kFolder); }
    bool write(FPath* path, const std::string& text, int32* error = nullptr) {
        FStream* stream = fs.openWrite(path, FFileSystem::kModeWrite, error);
        if (!stream) return false;
        bool ok = stream->write(text.data(), int64(text.size())) == int64(text.size());
        // closeStream() stands first in the condition so that the stream is closed even after a
        // short write. Its result counts too, because buffered bytes may fail only there.
        return fs.closeStream(stream) && ok;
    }
};

} // namespace

TEST_F(FNFileSystemTest, IsTheProcessWideFileSystemAndAnswersNativePaths) {
    EXPECT_EQ(FNFileSystem::getGlobal(), &fs);
    EXPECT_TRUE(fs.isKindOf("FNFileSystem") && fs.isKindOf("FFileSystem"));
    // The count stays at 1 both ways, so components can add and release references without ending
    // the process-wide object.
    EXPECT_EQ(fs.addRef(), 1u);
    EXPECT_EQ(fs.release(), 1u);
    // Paths ask the disk through it.
    folder("x");
    // Made with the file kind although a folder stands there; after the disk was asked, the path
    // answers isFolder() with true.
    FNPath where(at("x").c_str(), FPath::kFile);
    EXPECT_TRUE(where.getDiskQueries().folderExists(where));
    EXPECT_TRUE(where.isFolder());
    // Other path classes are refused.
    FPath plain(at("x").c_str(), FPath::kFolder);
    EXPECT_FALSE(fs.folderExists(&plain));
    EXPECT_EQ(fs.openWrite(&plain, FFileSystem::kModeWrite, nullptr), nullptr);
}

TEST_F(FNFileSystemTest, OpenWriteCreatesFoldersAndReportsEveryChange) {
    folder("a");
    ChangeRecorder changes(root);
    Own<FNPath> target(file("a/b/c/d.txt"));
    ASSERT_TRUE(write(target.get(), "text"));
    EXPECT_EQ(contentOf(at("a/b/c/d.txt")), "text");
    // Folder "a" existed already, so it is not reported. The folders made on the way come first,
    // outermost first, and the file last.
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"1 a/b", "1 a/b/c", "1 a/b/c/d.txt"}));

    // Nothing is delivered before the messenger dispatches.
    Own<FNPath> second(file("a/e.txt"));
    ASSERT_TRUE(write(second.get(), ""));
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"1 a/e.txt"}));

    // A listener of another folder hears nothing.
    struct Silent : IFileSystemListener {
        int heard = 0;
        void fileSystemChanged(FileSystemChange*) override { heard++; }
    } other;
    FNPath elsewhere(at("a").c_str(), FPath::kFolder);
    FNFileSystemMonitor::instance()->addListener(&other, &elsewhere);
    ASSERT_TRUE(fs.remove(second.get()));
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"2 a/e.txt"}));
    EXPECT_EQ(other.heard, 0);
    FNFileSystemMonitor::instance()->removeListener(&other, nullptr);
}

TEST_F(FNFileSystemTest, StreamsReadWriteAndDescribeTheirFiles) {
    Own<FNPath> path(file("s/data.bin"));
    ASSERT_TRUE(write(path.get(), "0123456789"));
    EXPECT_EQ(fs.getSize(path.get()), 10);

    // Buffered and unbuffered reading must give the same answers, so the same checks run in both
    // modes.
    for (int32 mode : {int32(FFileSystem::kModeRead), int32(FFileSystem::kModeRead | FFileSystem::kModeUnbuffered)}) {
        FStream* in = fs.openRead(path.get(), mode, nullptr);
        ASSERT_NE(in, nullptr) << mode;
        EXPECT_EQ(fs.getStreamSize(in), 10);
        char buffer[16] = {};
        // Asking for 16 bytes of a 10-byte file is a short read and no error. The zeroed buffer
        // then ends the text for the comparison below.
        EXPECT_EQ(in->read(buffer, 16), 10);
        EXPECT_EQ(std::string(buffer), "0123456789");
        // The stream refers to the caller's own path object, not to a copy of it.
        EXPECT_EQ(static_cast<FFileStream*>(in)->getPath(), path.get());
        EXPECT_TRUE(fs.closeStream(in));
    }
    // Unbuffered writing does not truncate: it writes in place.
    FStream* out = fs.openWrite(path.get(), FFileSystem::kModeWrite | FFileSystem::kModeUnbuffered, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("ab", 2), 2);
    EXPECT_TRUE(fs.closeStream(out));
    // Two bytes went over "01" and the other eight stayed, so the length is still 10.
    EXPECT_EQ(contentOf(at("s/data.bin")), "ab23456789");
    // Buffered writing replaces the content; update mode reads it back.
    out = fs.openWrite(path.get(), FFileSystem::kModeWrite | FNFileSystem::kModeSync, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("xyz", 3), 3);
    // Writing left the position behind the three bytes, so reading them back needs a return to the
    // start.
    out->seek(0, 0);
    char back[4] = {};
    EXPECT_EQ(out->read(back, 3), 3);
    EXPECT_STREQ(back, "xyz");
    EXPECT_TRUE(fs.closeStream(out));
    EXPECT_EQ(contentOf(at("s/data.bin")), "xyz");
}

TEST_F(FNFileSystemTest, ExistsAnswersForTheKindAskedFor) {
    folder("f");
    touch("f/file");
    // The two items on disk are each wrapped once as file and once as folder, since exists()
    // answers yes only when the kind of the path and the item agree.
    Own<FNPath> folderAsFile(file("f"));
    Own<FNPath> folderAsFolder(dir("f"));
    Own<FNPath> fileAsFile(file("f/file"));
    Own<FNPath> fileAsFolder(dir("f/file"));
    Own<FNPath> missing(file("f/missing"));
    EXPECT_FALSE(fs.exists(folderAsFile.get())) << "a folder is no file, though the system opens it for reading";
    EXPECT_TRUE(fs.exists(folderAsFolder.get()));
    EXPECT_TRUE(fs.exists(fileAsFile.get()));
    EXPECT_FALSE(fs.exists(fileAsFolder.get()));
    EXPECT_FALSE(fs.exists(missing.get()));
    EXPECT_TRUE(fs.folderExists(folderAsFile.get()));
    EXPECT_TRUE(folderAsFile->isFolder());
    EXPECT_FALSE(fs.folderExists(fileAsFile.get()));

    // A folder is no file to read, by kind or on disk; the error pointer says why.
    Own<FNPath> folderAgain(file("f"));
    int32 error = 0;
    EXPECT_EQ(fs.openRead(folderAsFolder.get(), FFileSystem::kModeRead, &error), nullptr);
    // Refused by the kind of the path alone, without a system call that could fail, so the error
    // stays 0. The next open does reach the disk and brings back EISDIR.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fs.openRead(folderAgain.get(), FFileSystem::kModeRead, &error), nullptr);
    EXPECT_EQ(error, EISDIR);
}

TEST_F(FNFileSystemTest, RenameMoveAndCopyReportTheirChanges) {
    touch("one.txt", "1");
    folder("into");
    ChangeRecorder changes(root);

    Own<FNPath> one(file("one.txt"));
    ASSERT_TRUE(fs.rename(one.get(), "two.txt"));
    // The path object follows the file, so it can be used for the next operation without being set
    // again.
    EXPECT_EQ(fullOf(one.get()), at("two.txt"));
    EXPECT_TRUE(present(at("two.txt")) && !present(at("one.txt")));
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"4 two.txt <- one.txt"}));
    // Names that would take the file elsewhere are refused; the path keeps its name.
    for (const char* bad : {"into/x.txt", "../x.txt", "..", ".", ""}) {
        EXPECT_FALSE(fs.rename(one.get(), bad)) << bad;
        EXPECT_EQ(fullOf(one.get()), at("two.txt")) << bad;
    }
    EXPECT_FALSE(fs.rename(one.get(), nullptr));

    Own<FNPath> moved(file("into/three.txt"));
    ASSERT_TRUE(fs.move(one.get(), moved.get(), true));
    EXPECT_EQ(fullOf(one.get()), at("into/three.txt"));
    // A move between folders is told as a removal and a creation, unlike the single record with
    // code 4 that a rename gives.
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"2 two.txt", "1 into/three.txt"}));
    // Onto anything that exists (also a broken link): false, nothing touched.
    touch("other.txt", "o");
    // A check that follows links would call this name free, because its target does not exist, and
    // the move would then replace the link.
    link(at("nowhere"), "dangling");
    Own<FNPath> other(file("other.txt"));
    Own<FNPath> dangling(file("dangling"));
    EXPECT_FALSE(fs.move(one.get(), other.get(), false));
    EXPECT_FALSE(fs.move(one.get(), dangling.get(), false));
    EXPECT_EQ(contentOf(at("into/three.txt")), "1");
    EXPECT_EQ(contentOf(at("other.txt")), "o");
    Own<FNPath> gone(file("gone.txt"));
    EXPECT_FALSE(fs.move(gone.get(), dangling.get(), false));
    // Empties the recorder, so the four records counted at the end come from the two successful
    // copies alone.
    changes.take();

    // Copying onto a folder makes a new path inside it, for the caller.
    Own<FNPath> folderTarget(dir("into"));
    folder("copies");
    Own<FNPath> copies(dir("copies"));
    // Here the result is a new object with a reference for the caller. With a file path as
    // destination the caller's own pointer comes back, so a caller must compare the two before
    // releasing.
    FPath* made = fs.copy(other.get(), copies.get(), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, copies.get());
    EXPECT_EQ(fullOf(made), at("copies/other.txt"));
    EXPECT_EQ(contentOf(at("copies/other.txt")), "o");
    made->release();
    // Onto a file path: the caller's own path; never over an existing file; folders are not copied.
    Own<FNPath> plainTarget(file("copies/again.txt"));
    EXPECT_EQ(fs.copy(other.get(), plainTarget.get(), nullptr, nullptr), plainTarget.get());
    // The file made by the line before now stands at the destination, so the same call fails.
    EXPECT_EQ(fs.copy(other.get(), plainTarget.get(), nullptr, nullptr), nullptr);
    EXPECT_EQ(fs.copy(folderTarget.get(), plainTarget.get(), nullptr, nullptr), nullptr);
    Own<FNPath> asFile(file("into"));
    EXPECT_EQ(fs.copy(asFile.get(), plainTarget.get(), nullptr, nullptr), nullptr);
    // Each copy is made under a name of its own and then renamed to its destination.
    const std::vector<std::string> copied = changes.take();
    // Two records for each of the two copies: the creation under a temporary name, then the
    // rename. The refused copies add none.
    ASSERT_EQ(copied.size(), 4u);
    // The ending of the temporary name cannot be foreseen, so just the start is compared; rfind()
    // with position 0 tests for a prefix.
    EXPECT_EQ(copied[1].rfind("4 copies/other.txt <- copies/other.txt.", 0), 0u) << copied[1];
    // The name created must be the one renamed from. If the rename reads "4 copies/other.txt <-
    // copies/other.txt.X", the text after "<- " is "copies/other.txt.X" and the first record has
    // to be "1 copies/other.txt.X".
    EXPECT_EQ(copied[0], "1 " + copied[1].substr(copied[1].find("<- ") + 3));
    EXPECT_EQ(copied[3].rfind("4 copies/again.txt <- copies/again.txt.", 0), 0u) << copied[3];
}

TEST_F(FNFileSystemTest, ASourceThatFailsPartWayIsNeitherCopiedNorMoved) {
    // Its first read fails with an I/O error; a buffered stream only records that and stays valid.
    FNPath failing("/proc/self/mem", FPath::kFile);
    ASSERT_TRUE(fs.exists(&failing));
    Own<FNPath> target(file("copy.bin"));
    EXPECT_EQ(fs.copy(&failing, target.get(), nullptr, nullptr), nullptr);
    EXPECT_FALSE(present(at("copy.bin")));
    // Across volumes a move is a copy and a removal: a failed copy must keep the source.
    EXPECT_FALSE(fs.move(&failing, target.get(), false));
    EXPECT_FALSE(present(at("copy.bin")));
    EXPECT_TRUE(fs.exists(&failing));
}

namespace {

// Looks at the destination at every block of a copy, and can cancel after some.
class WatchingProgress : public UProgressHook {
public:
    explicit WatchingProgress(std::function<void()> look) : look(std::move(look)) {}
    void setPosition(int32 value) override {
        look();
        // The look comes first, so the destination is inspected even in the step that cancels. The
        // count is raised before comparing, which is why a cancelAfter of 0 means no cancelling:
        // the first value compared is 1.
        if (++positions == cancelAfter && getCancelFlag()) *getCancelFlag() = true;
    }
    int cancelAfter = 0;
    int positions = 0;

private:
    std::function<void()> look;
};

} // namespace

// A copy is made under another name and takes the destination's name only once whole: cut off
// part-way it leaves the old file as it was and nothing else; a link at the destination is
// replaced, never written through.
TEST_F(FNFileSystemTest, ACopyIsWholeOrAbsentAndNeverWritesThroughALink) {
    // Five whole blocks and a rest of 7 bytes give several progress steps and a short last block.
    const std::string data(5 * size_t(FFileSystem::kCopyBlockSize) + 7, 'd');
    folder("in");
    folder("out");
    touch("in/big.bin", data);
    touch("out/dest.bin", "old");
    Own<FNPath> source(file("in/big.bin"));
    Own<FNPath> destination(file("out/dest.bin"));
    int looks = 0;
    WatchingProgress cancelling([&] {
        looks++;
        EXPECT_EQ(contentOf(at("out/dest.bin")), "old") << "the copy under way is not at the name";
    });
    cancelling.cancelAfter = 3;
    // The sixth argument permits replacing what stands at the destination. Cancelled at the third
    // progress step, the copy answers null.
    EXPECT_EQ(FFileSystem::copyFile(&fs, source.get(), &fs, destination.get(), &cancelling, true, nullptr), nullptr);
    // Proves that the check inside the hook really ran while the copy was under way.
    EXPECT_GT(looks, 1);
    EXPECT_EQ(contentOf(at("out/dest.bin")), "old");
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(at("out")))
            found.insert(entry.path().filename().string());
        return found;
    };
    // Just the old file is left, so the cancelled copy has taken its temporary file away.
    EXPECT_EQ(names(), (std::set<std::string>{"dest.bin"}));
    WatchingProgress watching([&] { EXPECT_EQ(contentOf(at("out/dest.bin")), "old"); });
    EXPECT_EQ(FFileSystem::copyFile(&fs, source.get(), &fs, destination.get(), &watching, true, nullptr),
              destination.get());
    EXPECT_EQ(contentOf(at("out/dest.bin")), data);
    EXPECT_EQ(FFileSystem::copyFile(&fs, source.get(), &fs, destination.get(), nullptr, false, nullptr), nullptr);

    // A dangling link to a file outside the folder.
    link(at("elsewhere/target.bin"), "out/linked.bin");
    Own<FNPath> linked(file("out/linked.bin"));
    // The link counts as something standing at the name although its target is missing, so without
    // permission to replace it the copy is refused.
    EXPECT_EQ(FFileSystem::copyFile(&fs, source.get(), &fs, linked.get(), nullptr, false, nullptr), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(at("out/linked.bin")));
    EXPECT_EQ(FFileSystem::copyFile(&fs, source.get(), &fs, linked.get(), nullptr, true, nullptr), linked.get());
    // The rename puts the finished file in place of the link itself, so nothing appears at the
    // place the link pointed to.
    EXPECT_FALSE(std::filesystem::is_symlink(at("out/linked.bin")));
    EXPECT_EQ(contentOf(at("out/linked.bin")), data);
    EXPECT_FALSE(present(at("elsewhere/target.bin")));
    EXPECT_FALSE(present(at("elsewhere")));
    EXPECT_EQ(names(), (std::set<std::string>{"dest.bin", "linked.bin"}));
}

TEST_F(FNFileSystemTest, RemovesFolderTreesItemByItem) {
    folder("t/sub/deeper");
    touch("t/a");
    touch("t/sub/b");
    touch("t/sub/deeper/c");
    Own<FNPath> tree(dir("t"));
    ChangeRecorder changes(root);
    // Without the second argument a folder that has content is refused as a whole, and the files
    // in it stay.
    EXPECT_FALSE(fs.removeFolder(tree.get(), false)) << "not empty";
    EXPECT_TRUE(present(at("t/a")));
    ASSERT_TRUE(fs.removeFolder(tree.get(), true));
    EXPECT_FALSE(present(at("t")));
    std::vector<std::string> seen = changes.take();
    // Compared as a set because the order of neighbours follows the directory. The size of 6
    // excludes doubled records, and the last record must be the tree itself, since a folder can go
    // only after its content.
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
              (std::set<std::string>{"2 t/a", "2 t/sub/b", "2 t/sub/deeper/c", "2 t/sub/deeper", "2 t/sub", "2 t"}));
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.back(), "2 t");
    EXPECT_FALSE(fs.removeFolder(tree.get(), true)) << "gone already";
}

TEST_F(FNFileSystemTest, RemovingATreeNeverFollowsLinksOutOfIt) {
    folder("keep/inner");
    touch("keep/precious", "p");
    touch("keep/inner/also", "a");
    folder("victim/sub");
    touch("victim/sub/own");
    link(at("keep"), "victim/toFolder");
    link(at("keep/precious"), "victim/toFile");
    // A walk that followed this link would come back to the folder it is removing.
    link(at("victim"), "victim/sub/loop");
    link(at("nowhere"), "victim/broken");
    link(at("keep"), "alias");

    Own<FNPath> victim(dir("victim"));
    // Links inside the tree are removed as links. Following toFolder would have deleted the
    // content of "keep", which the checks below read back.
    ASSERT_TRUE(fs.removeFolder(victim.get(), true));
    EXPECT_FALSE(present(at("victim")));
    EXPECT_EQ(contentOf(at("keep/precious")), "p");
    EXPECT_EQ(contentOf(at("keep/inner/also")), "a");

    // A link given as the folder itself goes as a link; its target stays.
    Own<FNPath> alias(dir("alias"));
    // A link to a folder is refused without the second argument, just as a folder with content is.
    EXPECT_FALSE(fs.removeFolder(alias.get(), false));
    ASSERT_TRUE(fs.removeFolder(alias.get(), true));
    EXPECT_FALSE(present(at("alias")));
    EXPECT_EQ(contentOf(at("keep/inner/also")), "a");

    // Empty folders behind a link are not removed either; the link counts as content.
    folder("keep/empty");
    folder("tidy/empty/emptier");
    link(at("keep"), "tidy/link");
    Own<FNPath> tidy(dir("tidy"));
    // The nested empty folders go from the inside out, first emptier and then empty. The answer is
    // still false because tidy itself keeps the link and has to stay.
    EXPECT_FALSE(fs.removeEmptyFolders(tidy.get()));
    EXPECT_TRUE(present(at("keep/empty")));
    EXPECT_FALSE(present(at("tidy/empty")));
    EXPECT_FALSE(fs.isEmptyFolder(tidy.get()));
    unlink(at("tidy/link").c_str());
    // With the link gone nothing is left in tidy, so the same call that failed before can now
    // remove it.
    EXPECT_TRUE(fs.isEmptyFolder(tidy.get()));
    EXPECT_TRUE(fs.removeEmptyFolders(tidy.get()));
}

TEST_F(FNFileSystemTest, MakesValidNames) {
    struct Case {
        std::string name;
        // 0 asks for the default '_'. A replacement that is not allowed in names itself, such as
        // '/', falls back to '_' too.
        char replacement;
        // Names are held to 1024 bytes. 1023 letters and a three-byte character make 1026, and a
        // cut at 1024 would keep one byte of that character, so the result ends at 1023.
        std::string expected;
        bool changed;
    } cases[] = {
        {"a/b*c?d", 0, "a_b_c_d", true},
        {"a/b*c?d", '-', "a-b-c-d", true},
        {"a/b", '/', "a_b", true},
        {"abc", 0, "abc", false},
        {"\xe9\x9f\xb3\xe8\x89\xb2?", 0, "\xe9\x9f\xb3\xe8\x89\xb2_", true},
        {std::string(1500, 'n'), 0, std::string(1024, 'n'), true},
        // Cut at a character boundary, never inside a UTF-8 sequence.
        {std::string(1023, 'n') + "\xe9\x9f\xb3", 0, std::string(1023, 'n'), true},
    };
    for (const Case& c : cases) {
        FString name(c.name.c_str());
        EXPECT_EQ(fs.makeValidName(name, c.replacement), c.changed) << c.name.substr(0, 20);
        EXPECT_EQ(std::string(name.str()), c.expected) << c.name.substr(0, 20);
    }
    FString folderText("/x*y/?/");
    EXPECT_TRUE(FNFileSystem::makeValidFolderText(folderText, 0));
    // The slashes of a folder text are separators and stay. The other characters are replaced
    // differently than in names: here '*' becomes 'x' and '?' becomes 'S'.
    EXPECT_STREQ(folderText.str(), "/xxy/S/");
}

TEST_F(FNFileSystemTest, MapsSystemErrorsToResultCodesAndTexts) {
    Own<FNPath> missing(file("no/such/file"));
    int32 error = 0;
    EXPECT_EQ(fs.openRead(missing.get(), FFileSystem::kModeRead, &error), nullptr);
    // The error pointer receives the system's own number; getResultCode() turns it into the code
    // of the streams.
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(FNFileSystem::getResultCode(error), FFileStream::kNotFound);

    // Different system errors can share a code: EPERM and EACCES both give -2006. 0 stays 0, so a
    // success survives the mapping.
    struct Case {
        int32 error;
        int32 code;
    } codes[] = {{0, 0},       {EPERM, -2006},  {EACCES, -2006},       {ENOENT, -2002},
                 {EIO, -2001}, {ENOSPC, -2004}, {ENAMETOOLONG, -2003}, {ELOOP, -2000}};
    for (const Case& c : codes)
        EXPECT_EQ(FNFileSystem::getResultCode(c.error), c.code) << c.error;

    FString text;
    // Besides system error numbers the texts cover some negative codes; -43 is worded as a missing
    // item.
    FNFileSystem::getErrorText(-43, text);
    EXPECT_STREQ(text.str(), "The file/folder could not be found at this location.");
    FNFileSystem::getErrorText(ENOSPC, text);
    EXPECT_STREQ(text.str(), "This disk is full.");
    // A number without a text of its own falls back to a general sentence followed by the system's
    // description.
    FNFileSystem::getErrorText(999, text);
    EXPECT_EQ(std::string(text.str()),
              std::string("An unexpected error occurred. The system's description is: ") + std::strerror(999));
    // Streams word their errors through the native file system.
    FFileStream::describeError(EROFS, text);
    EXPECT_STREQ(text.str(), "This disk is read only.");
}

TEST_F(FNFileSystemTest, AFullDiskFailsTheWriteAndTheClose) {
    // This device can be opened for writing, but it answers every write with "no space left".
    FNPath full("/dev/full", FPath::kFile);
    FStream* out = fs.openWrite(&full, FFileSystem::kModeWrite, nullptr);
    ASSERT_NE(out, nullptr);
    // The first bytes only fill the buffer; the error shows when it is written out.
    std::string block(FNFileSystem::kBufferSize, 'x');
    out->write(block.data(), int64(block.size()));
    // The second block no longer fits beside the first, so the buffer is written out and the error
    // shows. The returned counts are not checked, since the stream's recorded error is what
    // matters here.
    out->write(block.data(), int64(block.size()));
    EXPECT_EQ(static_cast<FFileStream*>(out)->getError(false), FFileStream::kDiskFull);
    EXPECT_FALSE(fs.closeStream(out));

    // A small write succeeds into the buffer: only the close tells that it never arrived.
    out = fs.openWrite(&full, FFileSystem::kModeWrite, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("abc", 3), 3);
    // A caller that ignores the result of closeStream() would take this lost write for a success.
    EXPECT_FALSE(fs.closeStream(out));
}

TEST_F(FNFileSystemTest, PermissionDeniedIsAClearError) {
    folder("locked");
    touch("locked/inside", "x");
    folder("open/tree/sub");
    touch("open/tree/sub/f");
    lock("locked");
    std::string base = root;
    EXPECT_TRUE(asUnprivileged([&] {
        FNFileSystem& native = FNFileSystem::getNative();
        FNPath inside((base + "/locked/inside").c_str(), FPath::kFile);
        FNPath newFile((base + "/locked/new").c_str(), FPath::kFile);
        FNPath newFolder((base + "/locked/deeper/x").c_str(), FPath::kFile);
        FNPath tree((base + "/open/tree").c_str(), FPath::kFolder);
        // Three separate variables, because reading, creating a file and creating a missing parent
        // folder fail at different steps and must each bring back a permission error.
        int32 readError = 0, writeError = 0, folderError = 0;
        bool refused = !native.openRead(&inside, FFileSystem::kModeRead, &readError) &&
                       !native.openWrite(&newFile, FFileSystem::kModeWrite, &writeError) &&
                       !native.openWrite(&newFolder, FFileSystem::kModeWrite, &folderError);
        // The conditions are joined into the one bool the lambda returns; the content is checked
        // again from outside afterwards.
        return refused && FNFileSystem::getResultCode(readError) == FFileStream::kNotPermitted &&
               FNFileSystem::getResultCode(writeError) == FFileStream::kNotPermitted &&
               FNFileSystem::getResultCode(folderError) == FFileStream::kNotPermitted && !native.remove(&inside) &&
               !native.createFolder(&newFolder) && !native.removeFolder(&tree, true);
    }));
    EXPECT_EQ(contentOf(at("locked/inside")), "x");
    EXPECT_TRUE(present(at("open/tree/sub/f")));
}

TEST_F(FNFileSystemTest, BadPathsGiveClearErrors) {
    // Paths that do not fit the system's limit.
    std::string longPath = at(std::string(1100, 'l'));
    FNPath overlong(longPath.c_str(), FPath::kFile);
    int32 error = 0;
    EXPECT_EQ(fs.openWrite(&overlong, FFileSystem::kModeWrite, &error), nullptr);
    EXPECT_EQ(FNFileSystem::getResultCode(error), FFileStream::kNameTooLong);
    error = 0;
    EXPECT_EQ(fs.openRead(&overlong, FFileSystem::kModeRead, &error), nullptr);
    EXPECT_EQ(error, ENAMETOOLONG);
    EXPECT_FALSE(fs.exists(&overlong));
    FNPath overlongFolder(longPath.c_str(), FPath::kFolder);
    EXPECT_FALSE(fs.createFolder(&overlongFolder));
    // A path cut down to fit would name a different item. No item with the shortened name may
    // appear.
    EXPECT_FALSE(present(longPath.substr(0, 200)));
    EXPECT_FALSE(fs.remove(&overlong));
    EXPECT_EQ(fs.getSize(&overlong), 0);
    // At the limit: 1023 bytes fit (folders made on the way), 1024 and more do not.
    for (size_t length : {size_t(1023), size_t(1024), size_t(1025), size_t(4096)}) {
        std::string text = root + "/limit";
        while (text.size() < length) {
            size_t room = length - text.size();
            // Grows the path by pieces of 200 bytes, a slash and 199 letters, so that no single
            // name gets too long. With 350 bytes to go it adds 200 and then a slash with 149
            // letters. A single missing byte becomes a letter, because a slash at the end would
            // name no file.
            text += room > 200 ? "/" + std::string(199, 's') : room > 1 ? "/" + std::string(room - 1, 'e') : "e";
        }
        ASSERT_EQ(text.size(), length);
        FNPath atLimit(text.c_str(), FPath::kFile);
        // Cleared on every round, since the success case expects to find 0 and a refused length
        // leaves its error behind.
        error = 0;
        FStream* stream = fs.openWrite(&atLimit, FFileSystem::kModeWrite, &error);
        EXPECT_EQ(stream != nullptr, length < 1024) << length;
        EXPECT_EQ(error, length < 1024 ? 0 : ENAMETOOLONG) << length;
        if (stream) {
            EXPECT_TRUE(fs.closeStream(stream));
        }
        EXPECT_EQ(fs.exists(&atLimit), length < 1024) << length;
    }
    // A name too long for the file system, in a path that fits.
    Own<FNPath> longName(file(std::string(300, 'n')));
    EXPECT_EQ(fs.openWrite(longName.get(), FFileSystem::kModeWrite, &error), nullptr);
    EXPECT_EQ(FNFileSystem::getResultCode(error), FFileStream::kNameTooLong);

    // Link loops and broken links: no item to open, but links to remove.
    link(at("loop2"), "loop1");
    link(at("loop1"), "loop2");
    link(at("nowhere"), "broken");
    Own<FNPath> loop(file("loop1"));
    Own<FNPath> broken(file("broken"));
    EXPECT_EQ(fs.openRead(loop.get(), FFileSystem::kModeRead, &error), nullptr);
    EXPECT_EQ(error, ELOOP);
    EXPECT_FALSE(fs.exists(loop.get()));
    EXPECT_FALSE(fs.folderExists(loop.get()));
    EXPECT_FALSE(fs.exists(broken.get()));
    EXPECT_EQ(fs.openRead(broken.get(), FFileSystem::kModeRead, &error), nullptr);
    EXPECT_EQ(error, ENOENT);
    // Removing acts on the link and not on its target, so links that cannot be opened can still be
    // cleaned up.
    EXPECT_TRUE(fs.remove(loop.get()));
    EXPECT_TRUE(fs.remove(broken.get()));

    // Names the file system allows: CJK text (UTF-8), '*' and '?'.
    const std::string cjk = "\xe9\x9f\xb3\xe8\x89\xb2\xe3\x82\xb5\xe3\x83\xb3\xe3\x83\x97\xe3\x83\xab";
    // Folder and file share the name, so the folder made on the way is tested with the same
    // characters as the file.
    Own<FNPath> wide(file(cjk + "/" + cjk + ".txt"));
    ASSERT_TRUE(write(wide.get(), "w"));
    EXPECT_EQ(contentOf(at(cjk + "/" + cjk + ".txt")), "w");
    Own<FNPath> wideFolder(dir(cjk));
    FNFileIterator it(wideFolder.get(), false);
    FPath* entry = it.next();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->getName().str()), cjk + ".txt");
    // rename() takes these two characters as the system does; makeValidName() is stricter and
    // would replace them.
    ASSERT_TRUE(fs.rename(wide.get(), (cjk + "*?").c_str()));
    EXPECT_EQ(contentOf(at(cjk + "/" + cjk + "*?")), "w");

    // ".." components are the system's to resolve; an empty path names nothing.
    folder("up/down");
    Own<FNPath> viaParent(file("up/down/../side.txt"));
    ASSERT_TRUE(write(viaParent.get(), "s"));
    // Resolved from up/down, the ".." leads back to up, so the file is found there under its plain
    // name.
    EXPECT_EQ(contentOf(at("up/side.txt")), "s");
    FNPath empty;
    EXPECT_EQ(fs.openWrite(&empty, FFileSystem::kModeWrite, nullptr), nullptr);
    EXPECT_EQ(fs.openRead(&empty, FFileSystem::kModeRead, nullptr), nullptr);
    EXPECT_FALSE(fs.createFolder(&empty));
    EXPECT_FALSE(fs.exists(nullptr));
    EXPECT_EQ(fs.openRead(nullptr, FFileSystem::kModeRead, nullptr), nullptr);
    EXPECT_FALSE(fs.closeStream(nullptr));
}

TEST_F(FNFileSystemTest, WalksTreesFolderByFolder) {
    folder("a/b/d");
    folder("a/c");
    touch("a/b/d/file");
    touch("a/c/file");
    link(at("a"), "a/c/up");
    FRecursiveFileIterator walk(dir("a"));
    std::vector<std::string> seen;
    while (FPath* entry = walk.next()) {
        seen.push_back(fullOf(entry).substr(root.size() + 1));
        // A bound for the case that the link back up were walked: the test would then fail on its
        // counts and not run forever.
        if (seen.size() > 100) break;
    }
    // a's entries first; then the folder found last, which is walked to the end before the other.
    ASSERT_GE(seen.size(), 2u);
    // Which of the two folders the system lists first is not fixed, so the first two entries are
    // compared as a set.
    std::set<std::string> first(seen.begin(), seen.begin() + 2);
    ASSERT_EQ(first, (std::set<std::string>{"a/b", "a/c"}));
    std::vector<std::string> cEntries{"a/c/file", "a/c/up"};
    std::vector<std::string> bEntries{"a/b/d", "a/b/d/file"};
    std::vector<std::string> rest(seen.begin() + 2, seen.end());
    ASSERT_EQ(rest.size(), 4u) << "the link back up is answered but not walked";
    std::set<std::string> cPart, bPart;
    // The folder listed last is walked first. If that is a/c, the next two entries are its own and
    // a/b's follow; otherwise the halves are swapped.
    if (seen[1] == "a/c") {
        cPart = {rest[0], rest[1]};
        bPart = {rest[2], rest[3]};
    } else {
        bPart = {rest[0], rest[1]};
        cPart = {rest[2], rest[3]};
    }
    EXPECT_EQ(cPart, std::set<std::string>(cEntries.begin(), cEntries.end()));
    EXPECT_EQ(bPart, std::set<std::string>(bEntries.begin(), bEntries.end()));
}

TEST_F(FNFileSystemTest, CopiesFolderContentsAndStructure) {
    folder("src/one/two");
    touch("src/top", "t");
    touch("src/one/mid", "m");
    touch("src/one/two/low", "l");
    link(at("src"), "src/one/back");

    Own<FNPath> source(dir("src"));
    Own<FNPath> all(dir("all"));
    ASSERT_TRUE(fs.createFolder(all.get()));
    // -1 sets no limit to the depth. The 1 used below goes one level down: shallow/one/mid is
    // copied, shallow/one/two is not.
    fs.copyFolderContents(source.get(), all.get(), -1);
    EXPECT_EQ(contentOf(at("all/top")), "t");
    EXPECT_EQ(contentOf(at("all/one/mid")), "m");
    EXPECT_EQ(contentOf(at("all/one/two/low")), "l");
    EXPECT_FALSE(present(at("all/one/back/top"))) << "a folder already being copied is not entered again";

    Own<FNPath> shallow(dir("shallow"));
    ASSERT_TRUE(fs.createFolder(shallow.get()));
    fs.copyFolderContents(source.get(), shallow.get(), 1);
    EXPECT_TRUE(present(at("shallow/one/mid")));
    EXPECT_FALSE(present(at("shallow/one/two")));

    // The structure into a folder inside the source: folders only, never the copy itself.
    Own<FNPath> inside(dir("src/copy"));
    ASSERT_TRUE(fs.createFolder(inside.get()));
    EXPECT_TRUE(fs.copyFolderStructure(source.get(), inside.get()));
    EXPECT_TRUE(present(at("src/copy/one/two")));
    EXPECT_FALSE(present(at("src/copy/top")));
    EXPECT_FALSE(present(at("src/copy/copy")));
}

TEST_F(FNFileSystemTest, FindsFilesByNameOncePerFolder) {
    folder("tree/x/y");
    touch("tree/wanted");
    touch("tree/x/y/wanted");
    touch("tree/x/other");
    link(at("tree"), "tree/x/y/loop");
    Own<FNPath> start(dir("tree"));
    CmLinkedList results;
    // The owning list releases the found paths when it goes, so the test does not release them
    // itself.
    results.setOwnership(CmContainer::kOwning);
    // The return value is a result code and not the number of matches, which is read from the
    // list.
    EXPECT_EQ(fs.findFiles("wanted", start.get(), &results), 0);
    std::set<std::string> found;
    for (CmLinkedListNode* node = results.getHead(); node; node = node->next)
        found.insert(fullOf(static_cast<FPath*>(node->element)).substr(root.size() + 1));
    EXPECT_EQ(found, (std::set<std::string>{"tree/wanted", "tree/x/y/wanted"}));
    // The set above would hide a file found twice through the link back to tree; the count of the
    // list does not.
    EXPECT_EQ(results.getCount(), 2);
}

TEST_F(FNFileSystemTest, ChangesTypesAndResolvesLinks) {
    touch("song.txt", "s");
    Own<FNPath> song(file("song.txt"));
    FFileType wave("Wave File", "WAVE", "wav", "wav");
    EXPECT_TRUE(fs.changeFileType(song.get(), wave));
    // Changing the type renames the file on disk to the extension of the new type, and the path
    // object follows.
    EXPECT_EQ(std::string(song->getName().str()), "song.wav");
    EXPECT_EQ(contentOf(at("song.wav")), "s");

    link(at("song.wav"), "alias");
    Own<FNPath> alias(file("alias"));
    // The path is rewritten in place to the link's target. The second call answers false because
    // it then names a plain file.
    EXPECT_TRUE(fs.resolveAlias(alias.get()));
    EXPECT_EQ(fullOf(alias.get()), at("song.wav"));
    EXPECT_FALSE(fs.resolveAlias(alias.get()));

    FNPath rootText("/", FPath::kFolder);
    EXPECT_TRUE(fs.isRootText("/"));
    EXPECT_FALSE(fs.isRootText("/tmp"));
    EXPECT_FALSE(fs.isRootText(nullptr));
    EXPECT_TRUE(fs.isAbsolutePath(song.get()));
    FNPath relative("../x", FPath::kFile);
    EXPECT_FALSE(relative.isAbsolute());
}

TEST_F(FNFileSystemTest, GivesTheTimesOfItems) {
    touch("dated");
    // Access and modification time are both set, so the modification time is known exactly. The
    // creation time cannot be set this way and is just checked for not being zero.
    struct timespec stamps[2] = {{1591012800, 0}, {1591012800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("dated").c_str(), stamps, 0), 0);
    Own<FNPath> dated(file("dated"));
    CmTime modified, created, expected;
    ASSERT_TRUE(fs.getTimes(dated.get(), &modified, &created));
    ASSERT_TRUE(expected.fromUTCDateTime(plat::UTCDateTime{1591012800}));
    EXPECT_EQ(modified.getSeconds(), expected.getSeconds());
    EXPECT_GT(created.getSeconds(), 0u);
    // Both results are optional; without them the call merely tells whether the item can be read.
    EXPECT_TRUE(fs.getTimes(dated.get(), nullptr, nullptr));
    Own<FNPath> missing(file("missing"));
    EXPECT_FALSE(fs.getTimes(missing.get(), &modified, &created));
}

namespace {

// A mounted file system holding one folder with one file, all in memory.
class MountedFiles : public FFileSystem, public FArchiveManager::MountSource {
public:
    bool describe(FFileSystem** fileSystem, FString* protocol, FString* name) override {
        *fileSystem = this;
        protocol->assign("test");
        name->assign("DISK");
        return true;
    }
    void unmounted() override {}

    bool exists(FPath* path) override {
        std::string text = fullOf(path);
        return path->isFolder() ? text == "/folder" : text == "/folder/file";
    }
    FStream* openRead(FPath* path, int32 mode, int32* error) override {
        lastMode = mode;
        if (fullOf(path) != "/folder/file") return nullptr;
        auto* stream = new FMemoryStream;
        stream->write("inside", 6);
        // Filling the stream moved its position to the end, so it is set back for the reader.
        stream->seek(0, 0);
        return stream;
    }
    int32 lastMode = 0;
};

} // namespace

TEST_F(FNFileSystemTest, AsksMountedArchivesFirst) {
    MountedFiles mounted;
    ASSERT_TRUE(FArchiveManager::instance()->mount(&mounted));
    FNPath inFile("test://DISK/folder/file", FPath::kFile);
    FNPath inFolder("test://DISK/folder", FPath::kFolder);
    EXPECT_TRUE(fs.exists(&inFile));
    // The mounted system itself would answer yes for this folder; the native one still holds to
    // files for exists().
    EXPECT_FALSE(fs.exists(&inFolder)) << "only files exist for exists";
    EXPECT_TRUE(fs.folderExists(&inFolder));
    EXPECT_TRUE(inFolder.getDiskQueries().folderExists(inFolder));
    EXPECT_TRUE(fs.isAbsolutePath(&inFile));
    EXPECT_TRUE(fs.isRootText("test://DISK"));

    int32 error = 0;
    FStream* stream = fs.openRead(&inFile, FFileSystem::kModeRead, &error);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(mounted.lastMode, 5);
    char text[8] = {};
    EXPECT_EQ(stream->read(text, 6), 6);
    EXPECT_STREQ(text, "inside");
    // The stream comes from the mount and is a memory stream, and the native file system closes it
    // all the same.
    EXPECT_TRUE(fs.closeStream(stream));
    // Nothing is written to the disk for a mounted path.
    EXPECT_EQ(fs.openWrite(&inFile, FFileSystem::kModeWrite, &error), nullptr);
    EXPECT_FALSE(fs.createFolder(&inFolder));
    EXPECT_FALSE(fs.remove(&inFile));
    // The mounted object lives on this test's stack, so it must be unmounted before the test
    // returns.
    FArchiveManager::instance()->unmount(&mounted);
}

namespace {

// Files by full path in memory; rename never replaces an existing file, as some file systems do.
class NoReplaceFileSystem : public FFileSystem {
public:
    // Remembers which file it stands for, because the data stays in the stream's own memory until
    // closeStream() stores it under that key.
    class Sink : public FMemoryStream {
    public:
        Sink(NoReplaceFileSystem& owner, std::string key) : owner(owner), key(std::move(key)) {}
        FSTREAM_USING_BASE_NAMES(FMemoryStream)
        NoReplaceFileSystem& owner;
        std::string key;
    };

    FStream* openWrite(FPath* path, int32 mode, int32* error) override {
        // The file exists, empty, from the moment it is opened for writing; the content follows on
        // closing.
        files[fullOf(path)].clear();
        return new Sink(*this, fullOf(path));
    }
    bool closeStream(FStream* stream) override {
        auto* sink = static_cast<Sink*>(stream);
        files[sink->key] = std::string(reinterpret_cast<const char*>(sink->getData()), size_t(sink->getSize()));
        stream->release();
        return true;
    }
    bool exists(FPath* path) override { return files.count(fullOf(path)) != 0; }
    bool remove(FPath* path) override { return files.erase(fullOf(path)) != 0; }
    bool rename(FPath* path, const char* newName) override {
        std::string from = fullOf(path);
        // The new full path is worked out on a copy, so the caller's path stays as it was when the
        // rename is refused.
        FPath renamed(*path);
        renamed.setName(newName);
        std::string to = fullOf(&renamed);
        // Refused for a missing source, for a name that is taken, and for everything while
        // failRenames is set.
        if (!files.count(from) || files.count(to) || failRenames) return false;
        files[to] = files[from];
        files.erase(from);
        path->setName(newName);
        return true;
    }
    std::map<std::string, std::string> files;
    bool failRenames = false;
};

} // namespace

TEST(FFileReplacement, KeepsTheOldFileWhereTheFileSystemCannotRenameOverIt) {
    NoReplaceFileSystem memory;
    memory.files["/p/Settings.xml"] = "old";
    FPath target("/p/Settings.xml", FPath::kFile);
    // One save in the required order: open() fills in the pending path, the stream is written and
    // closed so that its content is stored, and finish() then puts the pending file in place or
    // drops it.
    auto save = [&](const std::string& text, bool success) {
        FPath* pending = nullptr;
        FStream* stream = FFileReplacement::open(&memory, &target, pending, nullptr);
        if (!stream) return false;
        stream->write(text.data(), int64(text.size()));
        memory.closeStream(stream);
        return FFileReplacement::finish(&memory, success, &target, pending);
    };
    // An unsuccessful save leaves exactly the old entry, so the half-written file under the
    // pending name is gone.
    EXPECT_FALSE(save("half", false));
    EXPECT_EQ(memory.files, (std::map<std::string, std::string>{{"/p/Settings.xml", "old"}}));
    // Since the new file cannot be renamed over the old one, a leftover at this backup name must
    // not block the save. Afterwards the map holds just the new file, without backup or temporary.
    memory.files["/p/Settings_old.xml"] = "stale backup";
    EXPECT_TRUE(save("new", true));
    EXPECT_EQ(memory.files, (std::map<std::string, std::string>{{"/p/Settings.xml", "new"}}));
    EXPECT_EQ(fullOf(&target), "/p/Settings.xml");
    // When no rename works at all the old file keeps its name and content.
    memory.failRenames = true;
    EXPECT_FALSE(save("newer", true));
    // Comparing the whole map also shows that the pending file of the failed save was taken away.
    EXPECT_EQ(memory.files, (std::map<std::string, std::string>{{"/p/Settings.xml", "new"}}));
}

// Opening a new file refuses whatever already stands at the name, without following, truncating
// or waiting: the target of a link keeps its bytes, a FIFO without a reader does not block.
TEST_F(FNFileSystemTest, ANewFileIsMadeNewOrNotAtAll) {
    touch("victim", "must stay");
    touch("file", "old");
    link(at("victim"), "link");
    link(at("nowhere"), "dangling");
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    for (const char* name : {"file", "link", "dangling", "fifo"}) {
        // Buffered and unbuffered streams are both tried, as the refusal has to hold in either
        // mode.
        for (int32 mode : {0, int32(FFileSystem::kModeUnbuffered)}) {
            SCOPED_TRACE(std::string(name) + (mode ? " unbuffered" : " buffered"));
            Own<FNPath> path(file(name));
            int32 error = 0;
            FStream* stream = fs.openWrite(path.get(), FFileSystem::kModeWrite | FNFileSystem::kModeNew | mode, &error);
            EXPECT_EQ(stream, nullptr);
            // Tidies up after a failed expectation, so the remaining names and modes are still
            // tried.
            if (stream) fs.closeStream(stream);
            // The same error for all four items: the name is taken, whatever kind of item holds
            // it.
            EXPECT_EQ(error, EEXIST);
        }
    }
    EXPECT_EQ(contentOf(at("victim")), "must stay");
    EXPECT_EQ(contentOf(at("file")), "old");
    // Creating through the dangling link would have made this file.
    EXPECT_FALSE(present(at("nowhere")));
    Own<FNPath> fresh(file("fresh"));
    FStream* stream = fs.openWrite(fresh.get(), FFileSystem::kModeWrite | FNFileSystem::kModeNew, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->write("new", 3), 3);
    EXPECT_TRUE(fs.closeStream(stream));
    EXPECT_EQ(contentOf(at("fresh")), "new");
}

// Where a chain of symbolic links ends, read as the system reads links: relative ones from their
// own folder. Plain files, folders and circles of links have no such end.
TEST_F(FNFileSystemTest, ALinksTargetPathIsWhereItsChainEnds) {
    folder("dotfiles");
    folder("prefs");
    touch("dotfiles/Settings.xml", "x");
    touch("prefs/Plain.xml", "x");
    // A chain of two: prefs/Settings.xml leads to Middle.xml beside it, and that one by ".." into
    // dotfiles. Read from the folder of the process instead, both texts would lead elsewhere.
    link("../dotfiles/Settings.xml", "prefs/Middle.xml");
    link("Middle.xml", "prefs/Settings.xml");
    link(at("dotfiles/Keys.xml"), "prefs/Keys.xml");
    link("Loop2.xml", "prefs/Loop1.xml");
    link("Loop1.xml", "prefs/Loop2.xml");
    struct Case {
        const char* path;
        const char* end; // null: none
    } cases[] = {
        {"prefs/Settings.xml", "dotfiles/Settings.xml"},
        {"prefs/Keys.xml", "dotfiles/Keys.xml"},
        {"prefs/Plain.xml", nullptr},
        {"prefs/Missing.xml", nullptr},
        {"prefs/Loop1.xml", nullptr},
    };
    for (const Case& c : cases) {
        Own<FNPath> path(file(c.path));
        Own<FPath> end(FFileReplacement::makeLinkTargetPath(path.get()));
        if (!c.end) {
            EXPECT_EQ(end.get(), nullptr) << c.path;
            continue;
        }
        ASSERT_NE(end.get(), nullptr) << c.path;
        // The expected text starts from the canonical root, because the temporary folder may
        // itself be reached through a link.
        EXPECT_EQ(fullOf(end.get()), std::filesystem::canonical(root).string() + "/" + c.end) << c.path;
    }
    EXPECT_EQ(FFileReplacement::makeLinkTargetPath(nullptr), nullptr);
    // A link another user planted is not followed (only a privileged run can make one).
    if (geteuid() == 0) {
        link("Middle.xml", "prefs/Planted.xml");
        // lchown() changes the owner of the link itself; chown() would follow it to the file.
        ASSERT_EQ(lchown(at("prefs/Planted.xml").c_str(), 65534, 65534), 0);
        Own<FNPath> planted(file("prefs/Planted.xml"));
        EXPECT_EQ(FFileReplacement::makeLinkTargetPath(planted.get()), nullptr);
    }
}

// Only what a cut-short save of that kind of file leaves, old enough, of this user, goes.
TEST_F(FNFileSystemTest, StaleTemporaryFilesOfSavesAreRemovedAndNothingElse) {
    // The names removed end in ".xml", a dot, eight letters or digits and ".tmp". The others each
    // miss one part: a longer ending, a dash or seven characters in the middle, another file
    // extension, or no such ending at all.
    struct Case {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {"Defaults.xml.Ab3dE5gH.tmp", true, true},
        {"Key Commands.xml.00000000.tmp", true, true},
        {"Defaults.xml.Ab3dE5gH.tmp.keep", true, false},
        {"Defaults.xml.Ab3dE5gH.tmp2", true, false},
        {"Defaults.xml.Ab3d-5gH.tmp", true, false},
        {"Defaults.xml.Ab3dE5g.tmp", true, false},
        {"Defaults.fxb.Ab3dE5gH.tmp", true, false},
        {"notes.tmp", true, false},
        {"Defaults.xml", true, false},
        {"Defaults.xml.Zz3dE5gH.tmp", false, false},
    };
    // One hour lies well past the 600 seconds passed below. The case that is not marked old keeps
    // its fresh time and has to stay, since its save could still be running.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : cases) {
        touch(c.name, "x");
        if (c.old) std::filesystem::last_write_time(at(c.name), past);
    }
    // A folder and a link of such a name are not files a save wrote.
    folder("Folder.xml.abcdefgh.tmp");
    link(at("notes.tmp"), "Link.xml.abcdefgh.tmp");
    // Nor is another user's (only a privileged run can make one).
    const bool privileged = geteuid() == 0;
    if (privileged) {
        touch("Other.xml.Ab3dE5gH.tmp", "x");
        std::filesystem::last_write_time(at("Other.xml.Ab3dE5gH.tmp"), past);
        ASSERT_EQ(chown(at("Other.xml.Ab3dE5gH.tmp").c_str(), 65534, 65534), 0);
    }
    // The number returned counts the removed files, which are the first two cases.
    EXPECT_EQ(FFileReplacement::removeStaleTemporaries(root.c_str(), ".xml", 600), 2);
    for (const Case& c : cases)
        EXPECT_EQ(present(at(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(present(at("Folder.xml.abcdefgh.tmp")));
    EXPECT_TRUE(present(at("Link.xml.abcdefgh.tmp")));
    // The file was made only in a privileged run, so in another run it is rightly absent.
    EXPECT_EQ(present(at("Other.xml.Ab3dE5gH.tmp")), privileged);
    EXPECT_EQ(FFileReplacement::removeStaleTemporaries(at("missing").c_str(), ".xml", 600), 0);
    EXPECT_EQ(FFileReplacement::removeStaleTemporaries(nullptr, ".xml", 600), 0);
}

// A replacement writes a temporary file of its own beside the target: what stands at the old
// fixed name ("<name>.tmp") is left alone, and a full disk or a kill leaves the old file whole.
TEST_F(FNFileSystemTest, AReplacementTakesTheFilesPlaceWholeOrNotAtAll) {
    touch("victim", "must stay");
    touch("Settings.xml", "old");
    // Writing to the fixed name would go through this link and overwrite the victim.
    link(at("victim"), "Settings.xml.tmp");
    const std::string target = at("Settings.xml");
    EXPECT_TRUE(FFileReplacement::write(target.c_str(), "new", 3));
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(contentOf(at("victim")), "must stay");
    EXPECT_TRUE(std::filesystem::is_symlink(at("Settings.xml.tmp")));
    std::filesystem::remove(at("Settings.xml.tmp"));
    EXPECT_TRUE(diskfault::temporaryFiles(root).empty());

    const std::string longer(4000, 'x');
    {
        // The fault lasts as long as this object, so the block ends it before the checks that
        // follow.
        diskfault::FullDisk full;
        EXPECT_FALSE(FFileReplacement::write(target.c_str(), longer.data(), int64(longer.size())));
    }
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_TRUE(diskfault::temporaryFiles(root).empty());
    // The write runs to its kill away from this process. Leftover temporaries are not checked
    // here, since a killed writer cannot clean up; removeStaleTemporaries() is there for those.
    EXPECT_TRUE(diskfault::killedWhileWriting(
        [&] { FFileReplacement::write(target.c_str(), longer.data(), int64(longer.size())); }));
    EXPECT_EQ(contentOf(target), "new");

    // A name as long as a folder allows, and a path one byte short of the longest, still leave
    // room for the temporary file.
    const std::string longName = at(std::string(250, 'n'));
    EXPECT_TRUE(FFileReplacement::write(longName.c_str(), "x", 1));
    EXPECT_EQ(contentOf(longName), "x");
    std::string deep;
    // Adds folders of 200 bytes while the path stays more than 16 bytes below the limit. The last
    // name then fills up the rest, at least 15 and at most 214 letters, so it is neither empty nor
    // too long.
    while (at(deep).size() + 200 < FNPath::kMaxNativePath - 16)
        deep += std::string(199, 'd') + "/";
    folder(deep);
    deep += std::string(FNPath::kMaxNativePath - 2 - at(deep).size(), 'x');
    ASSERT_EQ(at(deep).size(), size_t(FNPath::kMaxNativePath - 2));
    touch(deep, "old");
    EXPECT_TRUE(FFileReplacement::write(at(deep).c_str(), "y", 1));
    EXPECT_EQ(contentOf(at(deep)), "y");
    // Only absolute paths into folders that exist are written.
    EXPECT_FALSE(FFileReplacement::write("relative.txt", "x", 1));
    EXPECT_FALSE(FFileReplacement::write(at("missing/file").c_str(), "x", 1));
    // The refused write did not create the missing folder either, unlike openWrite(), which makes
    // folders on the way.
    EXPECT_FALSE(present(at("missing")));
}
