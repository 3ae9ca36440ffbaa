/*
 * Mounts an archive for creation, fills it with a written program or with referenced samples, and
 * unmounts it, which is what builds the container. The tests then compare the alert, the progress
 * dialog, the log beside the container and the entries found when the container is opened again.
 * Sources are damaged between adding and unmounting, because the build reads them only then. A
 * missing source still lets the unmount succeed, while a cancelled or failed build returns false
 * and leaves the archive mounted for another try.
 */
#include "sampler/files/ArchiveExport.h"

#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/values/UProgressDialog.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/MissingFileLog.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <sys/stat.h>

namespace {

using Texts = std::vector<std::string>;

// An export in progress: an archive mounted with create under the token "Drums", with a program
// written through its archive URL (kept as a local copy) and samples added by reference.
class ArchiveExportTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        fileSystem = std::make_unique<FVstFileSystem>();
        IVstFileSystem::setGlobal(fileSystem.get());
        // The alerts, the dialogs and the scripted abort are static state shared by all tests, so
        // each test starts by resetting them.
        UAlert::clearShownMessages();
        UProgressDialog::clearShownDialogs();
        UProgressDialog::scriptAbortAt(-1);
    }
    void TearDown() override {
        UProgressDialog::scriptAbortAt(-1);
        fileSystem.reset();
        BaseFolders::TearDown();
    }

    // Keeps the container path and the token for the other helpers. A second call replaces both,
    // which the tests that loop over names rely on.
    bool create(const std::string& name) {
        container = at(name);
        token.assign("Drums");
        FNPath path(container.c_str(), FPath::kFile);
        return fileSystem->mountArchive(path, token, true);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The stream is
    // destroyed on return, before any unmount.
    void writeProgram(const std::string& inside, const std::string& bytes) {
        VstUrl url(("archive://Drums" + inside).c_str());
        VstFileStream out(&url);
        ASSERT_TRUE(out.open(2));
        ASSERT_EQ(out.write(bytes.data(), int64(bytes.size())), int64(bytes.size()));
    }
    void addByReference(const std::string& file, const std::string& inside) {
        // The source must stay in place until the unmount, since the archive only refers to it.
        // Its text names the file, such as "sample kick.wav".
        touch(file, "sample " + file);
        ASSERT_TRUE(
            fileSystem->copyFile(VstPath(at(file).c_str()), VstUrl(("archive://Drums" + inside).c_str()), 1, nullptr));
    }
    // Where the archive keeps the local copy of an entry.
    std::string localCopy(const std::string& inside) {
        // Works only while the archive is mounted. The path text is copied out before the
        // reference is released, and an entry without a local path gives an empty string.
        FFileArchive* archive = fileSystem->getMountedArchive("Drums");
        FPath path(inside.c_str(), FPath::kFile);
        FNPath* local = archive->localPathFor(&path, archive->findNode(&path));
        char native[FNPath::kMaxNativePath] = "";
        if (local) {
            local->getNativePath(native);
            local->release();
        }
        return native;
    }
    std::string content(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool unmount() { return fileSystem->unmountArchive(token.str()); }
    // The entries of the built container, mounted again.
    Texts entriesOfContainer() {
        FResourceArchive archive(std::make_unique<FNPath>(container.c_str(), FPath::kFile).get());
        Texts names;
        // A marker instead of an empty list, so that a container that does not open cannot pass
        // for one without entries.
        if (!archive.open()) return {"<not a container>"};
        collect(archive.getRoot(), names);
        return names;
    }
    // Walks depth first and names files only, with their full path inside the archive. Folders add
    // no name of their own, and the order is that of the siblings, which the comparisons depend
    // on.
    static void collect(FFileArchiveNode* folder, Texts& names) {
        for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
            if (child->isFolder()) {
                collect(child, names);
                continue;
            }
            FPath path;
            FFileArchive::pathOfNode(child, path);
            FString text;
            path.getFullPath(text);
            names.emplace_back(text.str());
        }
    }

    std::unique_ptr<FVstFileSystem> fileSystem;
    std::string container;
    FString token;
};

TEST_F(ArchiveExportTest, IsTheFileSystemsArchiveBuilder) {
    // The tests below never call the builder themselves. They reach it through unmountArchive().
    EXPECT_EQ(FVstFileSystem::archiveBuilder, &ArchiveExport::build);
}

TEST_F(ArchiveExportTest, WithEverySourcePresentTheArchiveIsBuiltAndUnmounted) {
    ASSERT_TRUE(create("Drums.mrf"));
    writeProgram("/Programs/kit.fxp", "program");
    addByReference("kick.wav", "/Samples/kick.wav");

    ASSERT_TRUE(unmount());
    EXPECT_EQ(fileSystem->findEntry("Drums"), nullptr);
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export successfully!"});
    const auto dialogs = UProgressDialog::getShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Building Archive...");
    EXPECT_EQ(dialogs[0].flags, 16);
    EXPECT_TRUE(dialogs[0].closed);
    EXPECT_FALSE(dialogs[0].cancelled);
    // One text for each file in archive order, with the bare file name and none for the folders.
    EXPECT_EQ(dialogs[0].texts, (Texts{"Adding File: kit.fxp...", "Adding File: kick.wav..."}));
    EXPECT_FALSE(std::filesystem::exists(container + ".log"));
    EXPECT_EQ(entriesOfContainer(), (Texts{"/Programs/kit.fxp", "/Samples/kick.wav"}));
}

TEST_F(ArchiveExportTest, MissingSourcesAreLeftOutCountedAndLoggedOnceEach) {
    // A container named like a log still gets a log of its own beside it.
    for (const std::string name : {"Drums.mrf", "Kit.log"}) {
        SCOPED_TRACE(name);
        UAlert::clearShownMessages();
        ASSERT_TRUE(create(name));
        // The log's name is the container's whole name with ".log" added, so "Kit.log" gets
        // "Kit.log.log" and is not overwritten by its own log.
        touch(name + ".log", "an older log that is replaced");
        writeProgram("/Programs/kit.fxp", "program");
        addByReference("snare.wav", "/Samples/snare.wav");
        addByReference("hat.wav", "/Samples/hat.wav");
        // The program's local copy vanishes, and the hat's source becomes a folder.
        const std::string programCopy = localCopy("/Programs/kit.fxp");
        ASSERT_FALSE(programCopy.empty());
        std::filesystem::remove(programCopy);
        std::filesystem::remove(at("hat.wav"));
        // The path still exists, so a check for existence alone would not count it as missing.
        folder("hat.wav");

        ASSERT_TRUE(unmount());
        EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export incomplete! A LOG File was created."});
        // Each missing entry takes two lines, the path in the archive and the place where its
        // source was expected. Lines end in a carriage return alone.
        EXPECT_EQ(content(container + ".log"), "File missing: /Programs/kit.fxp\r- should be at " + programCopy +
                                                   "\rFile missing: /Samples/hat.wav\r- should be at " + at("hat.wav") +
                                                   "\r");
        EXPECT_EQ(entriesOfContainer(), Texts{"/Samples/snare.wav"});
        // Clears the folder away so that the next round can write hat.wav as a file again.
        std::filesystem::remove_all(at("hat.wav"));
    }
}

TEST_F(ArchiveExportTest, ALogThatCannotBeMadeStillCountsTheMissingSources) {
    // A folder in the log's place, a container whose log name is longer than a name may be, and
    // one whose log path is longer than a path may be.
    const std::string longName = std::string(248, 'n') + ".mrf";
    std::string deepName;
    // Adds folders of 200 characters, slash included, until fewer than about 200 are left below
    // the limit. No single name comes near 255, so only the length of the whole path matters.
    while (at(deepName).size() + 200 < FNPath::kMaxNativePath - 16)
        deepName += std::string(199, 'd') + "/";
    // Pads the path to exactly kMaxNativePath - 2. The container itself fits, while its log would
    // need four characters more and end 2 above the limit.
    deepName += std::string(FNPath::kMaxNativePath - 2 - at(deepName).size() - 4, 'x') + ".mrf";
    folder(deepName.substr(0, deepName.rfind('/')));
    ASSERT_EQ(at(deepName).size(), size_t(FNPath::kMaxNativePath - 2));
    for (const std::string& name : {std::string("Drums.mrf"), longName, deepName}) {
        SCOPED_TRACE(name.size());
        UAlert::clearShownMessages();
        ASSERT_TRUE(create(name));
        // Only the first container needs an obstacle; the other two fail by length alone.
        if (name == "Drums.mrf") folder("Drums.mrf.log");
        addByReference("tom.wav", "/Samples/tom.wav");
        addByReference("ride.wav", "/Samples/ride.wav");
        std::filesystem::remove(at("tom.wav"));

        ASSERT_TRUE(unmount());
        EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export incomplete!"});
        // With an error code the check returns false for a path that is too long, where the plain
        // overload would throw.
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::is_regular_file(container + ".log", ignored));
        EXPECT_EQ(entriesOfContainer(), Texts{"/Samples/ride.wav"});
    }
    // The filter alone: every missing entry is counted, with or without its log.
    MissingFileLog log(nullptr);
    bool stop = true;
    // Sets stop to false so that the build goes on. The same call twice counts twice, so entries
    // are not compared with each other.
    log.entryMissing(nullptr, nullptr, &stop);
    log.entryMissing(nullptr, nullptr, &stop);
    EXPECT_FALSE(stop);
    EXPECT_EQ(log.getMissingCount(), 2);
    EXPECT_FALSE(log.hasLog());
}

TEST_F(ArchiveExportTest, ACancelledBuildKeepsTheArchiveMountedAndItsContainerAsItWas) {
    ASSERT_TRUE(create("Drums.mrf"));
    addByReference("a.wav", "/Samples/a.wav");
    addByReference("b.wav", "/Samples/b.wav");
    addByReference("c.wav", "/Samples/c.wav");

    // The user presses Abort once the first file has been added.
    UProgressDialog::scriptAbortAt(1);
    EXPECT_FALSE(unmount());
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export canceled on user request!"});
    ASSERT_NE(fileSystem->findEntry("Drums"), nullptr);
    // Still the new container's header alone.
    EXPECT_EQ(content(container), FResourceArchive::kHeaderLine);
    const auto dialogs = UProgressDialog::getShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].hadAbortButton);
    EXPECT_TRUE(dialogs[0].cancelled);
    EXPECT_EQ(dialogs[0].texts, Texts{"Adding File: a.wav..."});
    // No half-written container is left beside it.
    int32 files = 0;
    // Counts names containing "Drums". The container alone gives 1, and a leftover named after it
    // would give 2.
    for (const auto& item : std::filesystem::directory_iterator(at("")))
        files += item.path().filename().string().find("Drums") != std::string::npos;
    EXPECT_EQ(files, 1);

    // Unmounting again builds it with every entry.
    UProgressDialog::scriptAbortAt(-1);
    UAlert::clearShownMessages();
    ASSERT_TRUE(unmount());
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export successfully!"});
    EXPECT_EQ(entriesOfContainer(), (Texts{"/Samples/a.wav", "/Samples/b.wav", "/Samples/c.wav"}));
}

TEST_F(ArchiveExportTest, AFailedBuildKeepsTheArchiveMounted) {
    ASSERT_TRUE(create("Drums.mrf"));
    addByReference("a.wav", "/Samples/a.wav");
    // The container file cannot be replaced: a folder has taken its place.
    std::filesystem::remove(container);
    // The inner folder keeps the obstacle from being empty, so it cannot simply be removed to make
    // room.
    folder("Drums.mrf/inside");

    EXPECT_FALSE(unmount());
    // The same alert as for missing sources without a log; the false result and the archive still
    // mounted tell the two cases apart.
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export incomplete!"});
    EXPECT_NE(fileSystem->findEntry("Drums"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(container));
    EXPECT_FALSE(std::filesystem::exists(container + ".log"));

    // Once the way is clear again the archive is built and unmounted.
    std::filesystem::remove_all(container);
    UAlert::clearShownMessages();
    ASSERT_TRUE(unmount());
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export successfully!"});
    EXPECT_EQ(entriesOfContainer(), Texts{"/Samples/a.wav"});
}

// Fault: a source that had become a FIFO blocked the build in its open.
TEST_F(ArchiveExportTest, ASourceThatIsNoPlainFileCountsAsMissing) {
    ASSERT_TRUE(create("Drums.mrf"));
    addByReference("a.wav", "/Samples/a.wav");
    addByReference("b.wav", "/Samples/b.wav");
    std::filesystem::remove(at("b.wav"));
    // Opening a FIFO for reading waits for a writer, and there is none here. The build must
    // therefore tell by the file's type, before opening it, that this is no source.
    ASSERT_EQ(mkfifo(at("b.wav").c_str(), 0600), 0);

    ASSERT_TRUE(unmount());
    EXPECT_EQ(UAlert::getShownMessages(), Texts{"Archive Export incomplete! A LOG File was created."});
    EXPECT_EQ(entriesOfContainer(), Texts{"/Samples/a.wav"});
}

} // namespace
