/*
 * Drives both ends of a ReWire pipe inside one process, then forks children under another user to
 * see that neither side accepts a foreign peer. The remaining tests cover the mixer presence, the
 * file that lists registered devices, and the memory shared with the mixer through addresses.
 * Tests on the fixture run under a session name taken from the process id, and registry tests
 * point XDG_DATA_HOME at a folder of their own. Where two processes take part, ordinary pipes
 * carry one byte at a time to fix the order of their steps.
 */
#include "platform/PlatReWire.h"

#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Socket names of this test process only.
struct ReWireSession : ::testing::Test {
    // Built with the fixture before the test body and destroyed after it, so the name is in place
    // for the first listen or connect. Process 4321 gets "pipe4321".
    ScopedEnvironment session{"SAMPLER_REWIRE_SESSION", ("pipe" + std::to_string(getpid())).c_str()};
};

} // namespace

TEST_F(ReWireSession, PipeCarriesFramedMessagesPerChannel) {
    plat::ReWirePipe device;
    ASSERT_TRUE(device.listen("abcd", 2));
    EXPECT_EQ(device.check(), kReWirePipeWaiting);
    plat::ReWirePipe panel;
    ASSERT_TRUE(panel.connect("abcd"));
    // One panel per device.
    plat::ReWirePipe second;
    EXPECT_FALSE(second.connect("abcd"));
    // Both ends run on one thread, so connect had to succeed before the device did anything
    // further. The device moves from waiting to connected when check is called.
    EXPECT_EQ(device.check(), kReWirePipeConnected);
    EXPECT_EQ(panel.check(), kReWirePipeConnected);

    // Ten characters in an array of 12 leave two zero bytes, and all 12 are sent. The 5 bytes of
    // two include its terminator, which is why the buffer can be compared as a string after the
    // read.
    const char one[12] = "first.....";
    const char two[5] = "play";
    ASSERT_EQ(panel.send(0, sizeof one, one), 1);
    ASSERT_EQ(panel.send(1, sizeof two, two), 1);
    // An empty message is still a message: it is read back below with answer 1 and size 0, while
    // answer 0 means that nothing is waiting.
    ASSERT_EQ(panel.send(0, 0, nullptr), 1);
    // The refused message leaves no trace in channel 0, where the reads below find the 12-byte and
    // the empty message and then nothing. The array has just 12 bytes, so the size has to be
    // refused before the data is touched.
    EXPECT_EQ(panel.send(0, 9000, one), 0);
    char buffer[kReWirePipeBufferSize];
    std::uint16_t size = 0;
    // Channel 1 is read past channel 0's waiting messages.
    ASSERT_EQ(device.read(1, &size, buffer), 1);
    EXPECT_EQ(size, sizeof two);
    EXPECT_STREQ(buffer, "play");
    EXPECT_GT(device.available(0), 0);
    ASSERT_EQ(device.read(0, &size, buffer), 1);
    EXPECT_EQ(size, sizeof one);
    ASSERT_EQ(device.read(0, &size, buffer), 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(device.read(0, &size, buffer), 0);
    EXPECT_EQ(device.available(0), 0);

    // These four bytes travel without a terminator, so the receiver compares memory and not
    // strings.
    ASSERT_EQ(device.send(0, 4, "back"), 1);
    ASSERT_EQ(panel.read(0, &size, buffer), 1);
    EXPECT_EQ(std::memcmp(buffer, "back", 4), 0);
}

TEST_F(ReWireSession, AClosedSideIsReportedGone) {
    // Held by pointer so that the device can be destroyed in mid-test while the panel stays alive.
    auto device = std::make_unique<plat::ReWirePipe>();
    ASSERT_TRUE(device->listen("wxyz", 2));
    plat::ReWirePipe panel;
    ASSERT_TRUE(panel.connect("wxyz"));
    EXPECT_EQ(device->check(), kReWirePipeConnected);
    device.reset();
    EXPECT_EQ(panel.check(), kReWirePipeGone);
    EXPECT_EQ(panel.send(0, 4, "late"), 0);
    // A second device of the signature can listen once the first is gone.
    plat::ReWirePipe again;
    EXPECT_TRUE(again.listen("wxyz", 2));
}

// Runs body in a child whose effective user is another one, the peer's credentials, while its real
// one, which names the abstract sockets, stays this process's; the child ends with body's answer,
// 1 where it could not take the other user. Answers the child's process, -1 where there is none.
template <class Body> pid_t forkAsOtherPeer(const Body& body) {
    const pid_t child = fork();
    // The group changes first, because a process whose effective user is no longer root may not
    // change it. _exit skips the exit handlers and the unflushed stream buffers copied from the
    // parent.
    if (child == 0) _exit(setresgid(0, 65534, 0) == 0 && setresuid(0, 65534, 0) == 0 ? body() : 1);
    return child;
}

// An abstract socket name has no owner: neither side takes a peer of another user.
TEST_F(ReWireSession, NeitherSideTakesAPeerOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's process needs root to make";
    plat::ReWirePipe device;
    ASSERT_TRUE(device.listen("usr1", 2));
    // Both pipes exist before the fork, so parent and child share them. The first tells the parent
    // that the child has tried to connect, the second tells the child that the device has run
    // check.
    int connected[2], checked[2];
    ASSERT_EQ(pipe(connected), 0);
    ASSERT_EQ(pipe(checked), 0);
    // Exit codes name the step that failed: 1 no change of user, 2 no connection or no report of
    // it, 3 no word from the parent, 4 a connection the device did not close.
    const pid_t child = forkAsOtherPeer([&] {
        plat::ReWirePipe panel;
        const char reached = panel.connect("usr1") ? 1 : 0;
        // The byte goes out for a failed connection too, so the parent's read returns and sees 0.
        if (write(connected[1], &reached, 1) != 1 || !reached) return 2;
        char done = 0;
        if (read(checked[0], &done, 1) != 1) return 3;
        return panel.check() == kReWirePipeGone ? 0 : 4;
    });
    ASSERT_GE(child, 0);
    char reached = 0;
    ASSERT_EQ(read(connected[0], &reached, 1), 1);
    EXPECT_EQ(reached, 1) << "the child's connection reached the device";
    // The connection itself succeeds, and the device judges the peer's user in check. It drops
    // this one and goes on waiting, so the child may look for a closed pipe only after this call.
    EXPECT_EQ(device.check(), kReWirePipeWaiting);
    const char done = 1;
    ASSERT_EQ(write(checked[1], &done, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the device closed the other user's connection";
    for (int fd : {connected[0], connected[1], checked[0], checked[1]})
        close(fd);
    // This user's panel is served after it.
    plat::ReWirePipe panel;
    ASSERT_TRUE(panel.connect("usr1"));
    EXPECT_EQ(device.check(), kReWirePipeConnected);

    // Nor does a panel connect to another user's device that holds the name first.
    int holding[2], tried[2];
    ASSERT_EQ(pipe(holding), 0);
    ASSERT_EQ(pipe(tried), 0);
    // Roles are reversed here: the child listens and the parent connects. Its listener ends when
    // the body returns, so it blocks on the second pipe to hold the name until the parent has
    // tried.
    const pid_t squatter = forkAsOtherPeer([&] {
        plat::ReWirePipe other;
        const char held = other.listen("usr2", 2) ? 1 : 0;
        if (write(holding[1], &held, 1) != 1 || !held) return 2;
        char over = 0;
        return read(tried[0], &over, 1) == 1 ? 0 : 3;
    });
    ASSERT_GE(squatter, 0);
    char held = 0;
    ASSERT_EQ(read(holding[0], &held, 1), 1);
    EXPECT_EQ(held, 1) << "the other user's device holds the name";
    plat::ReWirePipe fooled;
    // A panel learns of the foreign owner in connect itself, unlike the device, which finds out in
    // check.
    EXPECT_FALSE(fooled.connect("usr2"));
    ASSERT_EQ(write(tried[1], &done, 1), 1);
    ASSERT_EQ(waitpid(squatter, &status, 0), squatter);
    for (int fd : {holding[0], holding[1], tried[0], tried[1]})
        close(fd);
}

TEST_F(ReWireSession, MixerPresenceAndDeviceRegistry) {
    EXPECT_FALSE(plat::isReWireMixerRunning());
    {
        // The mixer counts as running for the lifetime of this object, so the closing brace alone
        // turns the answer back to false.
        plat::ReWireMixerPresence mixer;
        ASSERT_TRUE(mixer.isHeld());
        EXPECT_TRUE(plat::isReWireMixerRunning());
    }
    EXPECT_FALSE(plat::isReWireMixerRunning());

    // The test does not create this folder, so the first registration has to make the missing
    // directories.
    const std::string root = (std::filesystem::temp_directory_path() / ("rwreg-" + std::to_string(getpid()))).string();
    ScopedEnvironment data("XDG_DATA_HOME", root.c_str());
    EXPECT_EQ(plat::reWireRegistryFile(), root + "/ReWire/devices");
    EXPECT_EQ(plat::registerReWireDevice("/opt/x/dev.bundle"), kReWireSuccess);
    EXPECT_EQ(plat::registerReWireDevice("/opt/x/dev.bundle"), kReWireAlreadyRegistered);
    EXPECT_EQ(plat::unregisterReWireDevice("/opt/x/dev.bundle"), kReWireSuccess);
    // Succeeds again instead of answering "already registered", which shows that the removal took
    // the entry out of the file.
    EXPECT_EQ(plat::registerReWireDevice("/opt/x/dev.bundle"), kReWireSuccess);
    std::filesystem::remove_all(root);

    void* low = plat::allocateMixerMemory(4096);
    ASSERT_NE(low, nullptr);
    // The address form must lead back to the very same pointer. The block is then freed with the
    // size it was allocated with.
    EXPECT_EQ(plat::fromMixerAddress<void>(plat::mixerAddress(low)), low);
    plat::freeMixerMemory(low, 4096);
}

namespace {

// Answers an empty string for a file that cannot be opened, just as for an empty one.
std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The registry is read only as a regular file of bounded size, and replaced whole.
TEST(ReWireRegistry, ReadsOnlyABoundedRegularFileAndReplacesItWhole) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rwreg-bound-" + std::to_string(getpid()));
    fs::create_directories(root / "ReWire");
    ScopedEnvironment data("XDG_DATA_HOME", root.c_str());
    const std::string file = plat::reWireRegistryFile();

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // stat looks at it.
    std::ofstream(file) << "/opt/a.bundle\n/opt/b.bundle\n";
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_EQ(plat::registerReWireDevice("/opt/c.bundle"), kReWireSuccess);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // Rewriting in place would keep the inode number. It differs because the new file was made
    // while the old one still existed, and then took over its name.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's name";
    EXPECT_EQ(contents(file), "/opt/a.bundle\n/opt/b.bundle\n/opt/c.bundle\n");
    EXPECT_EQ(plat::unregisterReWireDevice("/opt/b.bundle"), kReWireSuccess);
    EXPECT_EQ(contents(file), "/opt/a.bundle\n/opt/c.bundle\n");
    EXPECT_EQ(plat::unregisterReWireDevice("/opt/b.bundle"), kReWireError);
    for (const auto& entry : fs::directory_iterator(root / "ReWire"))
        EXPECT_EQ(entry.path().filename(), "devices") << "no temporary file is left";

    // A device, a FIFO or an oversized file: refused at once, nothing changed.
    fs::remove(file);
    // /dev/zero never ends, so reading it to the end would never finish. The link must also
    // survive, since replacing the file by name would put a regular file where the link was.
    fs::create_symlink("/dev/zero", file);
    EXPECT_EQ(plat::registerReWireDevice("/opt/c.bundle"), kReWireError);
    EXPECT_EQ(plat::unregisterReWireDevice("/opt/c.bundle"), kReWireError);
    EXPECT_TRUE(fs::is_symlink(file));
    fs::remove(file);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(plat::registerReWireDevice("/opt/c.bundle"), kReWireError);
    EXPECT_TRUE(fs::is_fifo(file));
    fs::remove(file);
    // One byte over the limit is enough to be refused, and the unchanged size shows that nothing
    // was appended or cut.
    const std::string big(size_t(plat::kMaxRegistryBytes) + 1, 'x');
    std::ofstream(file) << big;
    EXPECT_EQ(plat::registerReWireDevice("/opt/c.bundle"), kReWireError);
    EXPECT_EQ(fs::file_size(file), big.size());
    fs::remove_all(root);
}
