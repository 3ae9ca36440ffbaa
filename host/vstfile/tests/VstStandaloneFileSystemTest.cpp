/*
 * Checks the standalone file system against real files in a temporary folder, along with the path
 * and stream classes that work beside it. The fixture installs its own instance as the global file
 * system and puts the previous one back afterwards.
 */
#include "host/vstfile/VstStandaloneFileSystem.h"

#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class StandaloneFiles : public ::testing::Test {
protected:
    StandaloneFiles() {
        std::filesystem::create_directories(root);
        previous = IVstFileSystem::getGlobal();
        IVstFileSystem::setGlobal(&files);
    }
    ~StandaloneFiles() override {
        // Runs before the files member is destroyed, so the global pointer never dangles; a native
        // predecessor is restored by passing null.
        IVstFileSystem::setGlobal(previous == &IVstFileSystem::getNative() ? nullptr : previous);
        std::filesystem::remove_all(root);
    }
    std::string root = (std::filesystem::temp_directory_path() / ("vstfile-" + std::to_string(getpid()))).string();
    VstStandaloneFileSystem files;
    IVstFileSystem* previous = nullptr;
};

} // namespace

TEST_F(StandaloneFiles, ExistenceFolderAndDisplayName) {
    // An item that no open reads (a socket) still exists: stat answers, not an open.
    const std::string socketPath = root + "/a.socket";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(files.exists(VstPath(socketPath.c_str())));
    EXPECT_FALSE(IVstFileSystem::getNative().exists(VstPath(socketPath.c_str())));
    // Closing the descriptor leaves the socket's entry on disk; the fixture removes it with the
    // folder.
    close(fd);
    EXPECT_FALSE(files.exists(VstPath((root + "/missing").c_str())));
    // A path without text does not exist.
    EXPECT_FALSE(files.exists(VstPath()));
    EXPECT_TRUE(files.createFolder(VstPath((root + "/made").c_str())));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/made"));
    char name[IVstFileSystem::kDisplayNameSize];
    // The colon has to come through unchanged.
    files.getDisplayName(name, VstPath("/some/where:odd"));
    EXPECT_STREQ(name, "/some/where:odd");
}

TEST_F(StandaloneFiles, UniqueNamesAndPathWords) {
    for (const char* name : {"/a.rwdef", "/a1.rwdef"})
        std::ofstream(root + name) << "x";
    VstPath missing((root + "/b.rwdef").c_str());
    // A free name is kept as it is.
    EXPECT_TRUE(missing.makeUnique());
    EXPECT_EQ(std::string(missing.getPath()), root + "/b.rwdef");
    VstPath taken((root + "/a.rwdef").c_str());
    EXPECT_TRUE(taken.makeUnique());
    // The number goes before the extension, and a1 is taken as well, so the result is a2.
    EXPECT_EQ(std::string(taken.getPath()), root + "/a2.rwdef");

    auto* path = new VstPath("/x");
    path->setUserData(42);
    EXPECT_EQ(path->getUserData(), 42);
    VstPath copy(*path);
    // User data belongs to one object and is not copied with the path.
    EXPECT_EQ(copy.getUserData(), 0);
    // A new path starts with one reference; this makes two, so the first release leaves it alive
    // and the second ends it.
    path->retain();
    path->release();
    EXPECT_EQ(path->getUserData(), 42);
    path->release();
}

TEST_F(StandaloneFiles, ArchivePathsDoNotOpen) {
    std::ofstream(root + "/content.nkx") << "an archive";
    // The archive is a plain file here, so a path leading through it names nothing that can be
    // opened.
    VstPath inArchive((root + "/content.nkx/inner/sample.wav").c_str());
    VstFileStream stream(&inArchive);
    EXPECT_FALSE(stream.open(VstFileStream::kModeRead));
}
