#include "host/rewire/ReWireBridgeIPC.h"

#include "host/rewire/tests/ReWireTestSupport.h"
#include "platform/PlatIpc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ReWireFramework;

namespace {

bool shmExists(const std::string& name) {
    return std::filesystem::exists("/dev/shm/" + name);
}

bool anyNameLeft(const std::string& ipc) {
    for (const char* suffix : {"", "AudioBuffer", "EventBuffer"})
        if (shmExists(ipc + suffix)) return true;
    for (const char* suffix : {"StartSignal", "StopSignal"})
        if (shmExists("sem." + ipc + suffix)) return true;
    return false;
}

} // namespace

TEST(ReWireBridgeIPC, HeaderDefaultsAndOpeningSideAgree) {
    const std::string name = uniqueIpcName("linkDefaults");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 0, 0, 0));
    EXPECT_TRUE(device.isCreated());
    const ReWireBridgeControl* header = device.getControl();
    EXPECT_EQ(header->controlSize, 128);
    EXPECT_EQ(header->channels, 2);
    EXPECT_EQ(header->framesPerChannel, 16384);
    EXPECT_EQ(header->maxEvents, 1024);
    EXPECT_EQ(header->audioSize, 2 * 16384 * 4);
    EXPECT_EQ(header->eventSize, 1024 * 16);
    EXPECT_NE(device.getChannels()[1], nullptr);
    EXPECT_EQ(device.getChannels()[2], nullptr);

    ReWireBridgeIPC panel;
    ASSERT_TRUE(panel.open(name.c_str(), -1, 0, 0));
    EXPECT_FALSE(panel.isCreated());
    EXPECT_EQ(panel.getChannelCount(), 2);
    // A description that disagrees in the channel count is refused rather than mapped wrongly.
    ReWireBridgeIPC other;
    EXPECT_FALSE(other.open(name.c_str(), 3, 0, 0));
    panel.close();
    EXPECT_TRUE(shmExists(name));
    device.close();
    EXPECT_FALSE(anyNameLeft(name));
}

// A segment of another user is not this link's, whatever its mode lets through: here the
// device's header segment, given to another owner and opened to all.
TEST(ReWireBridgeIPC, ASegmentOfAnotherUserIsNotOpened) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives a segment to another user";
    const std::string name = uniqueIpcName("linkOwner");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 2, 64, 0));
    const std::string header = "/dev/shm/" + name;
    ASSERT_EQ(chmod(header.c_str(), 0666), 0);
    ASSERT_EQ(chown(header.c_str(), 65534, 65534), 0);
    ReWireBridgeIPC panel;
    EXPECT_FALSE(panel.open(name.c_str(), 2, 64, 0));
    ASSERT_EQ(chown(header.c_str(), getuid(), getgid()), 0);
    EXPECT_TRUE(panel.open(name.c_str(), 2, 64, 0)) << "given back, the segment opens";
}

TEST(ReWireBridgeIPC, NamesAreBoundedAlikeOnBothSides) {
    const std::string tooLong(195, 'n');
    ReWireBridgeIPC device;
    EXPECT_FALSE(device.create(tooLong.c_str(), 2, 0, 0));
    EXPECT_FALSE(device.open(tooLong.c_str(), 2, 0, 0));
    std::string path;
    EXPECT_FALSE(plat::makeIpcName(std::string(300, 'x').c_str(), path));
    ASSERT_TRUE(plat::makeIpcName("a/b", path));
    EXPECT_EQ(path, "/a_b");
    // A stale segment under the name is replaced by the creating side.
    const std::string name = uniqueIpcName("linkStale");
    plat::SharedMapping stale;
    ASSERT_TRUE(plat::createSharedMemory(name.c_str(), 16, stale));
    plat::closeSharedMemory(stale);
    ASSERT_TRUE(device.create(name.c_str(), 2, 0, 0));
    EXPECT_EQ(device.getControl()->controlSize, 128);
    device.close();
    EXPECT_FALSE(anyNameLeft(name));
}

// Every receiver reads a message through one check: its tag, and a size field that agrees with
// the bytes that arrived.
TEST(ReWireBridgeIPC, AMessageHeaderIsTakenOnlyWhenItsTagAndSizeAgree) {
    struct Case {
        const char* what;
        std::int32_t tag, sizeField, arrived;
        bool taken;
    };
    const Case cases[] = {
        {"a header alone", kMessageTag, 12, 12, true},
        {"a payload that arrived", kMessageTag, 20, 20, true},
        {"fewer bytes than a header", kMessageTag, 12, 11, false},
        {"another tag", fourCC("RMsH"), 12, 12, false},
        {"a size field below the header", kMessageTag, 8, 12, false},
        {"a size field beyond what arrived", kMessageTag, 20, 16, false},
    };
    for (const Case& c : cases) {
        ReWireBridgeMessage sent;
        sent.tag = c.tag;
        sent.type = fourCC("AInf");
        sent.size = c.sizeField;
        sent.word = 256;
        sent.value = 48000.0f;
        ReWireBridgeMessage read;
        EXPECT_EQ(readMessageHeader(&sent, c.arrived, read), c.taken) << c.what;
        if (!c.taken) continue;
        EXPECT_EQ(read.type, sent.type) << c.what;
        // Payload words that did not arrive read 0.
        EXPECT_EQ(read.word, c.arrived >= 16 ? 256 : 0) << c.what;
    }
    ReWireBridgeMessage none;
    EXPECT_FALSE(readMessageHeader(nullptr, 12, none));
}

// Names go into the records' fixed fields cut to fit, never past them.
TEST(ReWireBridgeIPC, AFieldTakesTextCutToFit) {
    char field[5];
    std::memset(field, 'x', sizeof field);
    copyField(field, "sLvEextra");
    EXPECT_STREQ(field, "sLvE");
    copyField(field, nullptr);
    EXPECT_STREQ(field, "");
    char name[32];
    copyField(name, sizeof name, std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(name), std::string(31, 'n'));
}

// The panel side as its own process: renders channels 0 and 2, reports what it received.
TEST(ReWireBridgeIPC, OneSynchronousBatchWithAForkedPanelSide) {
    const std::string name = uniqueIpcName("linkBatch");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 4, 0, 0));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReWireBridgeIPC panel;
        if (!panel.open(name.c_str(), 4, 0, 0) || !panel.getStart().wait()) _exit(2);
        ReWireBridgeControl* header = panel.getControl();
        const int n = header->frames;
        for (int c : {0, 2}) {
            for (int s = 0; s < n; ++s)
                panel.getChannels()[c][s] = float(c + 1);
            setBit(header->renderedChannels, c);
        }
        panel.getStop().post();
        _exit(header->eventCount == 1024 && panel.getEvents()[0].position == 5 ? 0 : 3);
    }
    MixerRecords mixer(2, 20000);
    ASSERT_NE(mixer.memory, nullptr);
    mixer.fill(-1.0f);
    for (int c : {0, 1, 2})
        mixer.request(c);
    mixer.setFrames(20000);
    mixer.input.timing[0] = 15360;
    for (int i = 0; i < 1500; ++i) {
        if (i % 3 == 1) mixer.addEvent(kReWirePlayEvent, 0);
        mixer.addEvent(kReWireMidiEvent, 5 + i, 1);
    }
    device.writeDriveInput(mixer.input);
    EXPECT_EQ(device.getControl()->frames, 16384);
    EXPECT_EQ(device.getControl()->songPosition, 15360);
    ASSERT_TRUE(device.signalAndWait(3000));
    mixer.startBatch();
    device.readDriveOutput(mixer.input, mixer.output);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const ReWireBridgeEvent& first = device.getEvents()[0];
    EXPECT_EQ(first.channel, 1);
    EXPECT_EQ(first.status, 0x90);
    EXPECT_EQ(first.data1, 60);
    EXPECT_EQ(first.copied, 7);
    // Served: the rendered channels; the one without a mixer buffer served without a copy.
    EXPECT_EQ(mixer.output.servedChannels[0], 0b101u);
    EXPECT_EQ(mixer.buffer(0)[0], 1.0f);
    EXPECT_EQ(mixer.buffer(0)[16383], 1.0f);
    EXPECT_EQ(mixer.buffer(0)[16384], -1.0f);
    EXPECT_EQ(mixer.buffer(1)[0], -1.0f);
}

TEST(ReWireBridgeIPC, ALateStopPostDoesNotReleaseTheNextBatch) {
    const std::string name = uniqueIpcName("linkLate");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 2, 64, 0));
    EXPECT_FALSE(device.signalAndWait(1));
    // While the timed-out batch is still out, the segments are not the device's.
    EXPECT_FALSE(device.settle());
    device.getStop().post();
    // The late post is absorbed: the next batch waits for its own stop post.
    EXPECT_FALSE(device.signalAndWait(1));
}

// A panel thread that fills every channel with the batch number it has rendered.
TEST(ReWireBridgeIPC, AsynchronousBatchesArriveOneBatchLate) {
    const std::string name = uniqueIpcName("linkAsync");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 2, 64, 0));
    ReWireBridgeIPC panel;
    ASSERT_TRUE(panel.open(name.c_str(), 2, 64, 0));
    std::thread renderer([&panel] {
        for (int batch = 1;; ++batch) {
            if (!panel.getStart().wait() || panel.isStopRequested()) return;
            const int n = panel.getControl()->frames;
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < n; ++s)
                    panel.getChannels()[c][s] = float(batch);
            panel.getStop().post();
        }
    });
    MixerRecords mixer(2, 64);
    mixer.request(0);
    mixer.request(1);
    mixer.setFrames(64);
    std::vector<float> received;
    for (int batch = 1; batch <= 4; ++batch) {
        mixer.startBatch();
        // Each batch waits, untimed, until the previous one has been rendered.
        while (!device.runAsynchronousBatch(mixer.input, mixer.output))
            std::this_thread::yield();
        EXPECT_EQ(mixer.output.servedChannels[0], 0b11u);
        received.push_back(mixer.buffer(1)[63]);
    }
    // The last batch is taken back before the renderer is told to leave.
    while (!device.settle())
        std::this_thread::yield();
    panel.requestStop();
    panel.getStart().post();
    renderer.join();
    EXPECT_EQ(received, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
}

// What the mixer or the far side writes is bounded by this side's own sizes.
TEST(ReWireBridgeIPC, OutOfRangeCountsAndFramesAreBounded) {
    const std::string name = uniqueIpcName("linkBounds");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 2, 64, 0));
    struct Case {
        std::int32_t frames;
        std::int32_t count;
        std::int32_t expectFrames;
        std::int32_t expectEvents;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1000000, 5, 64, 5}, {-3, -1, 0, 0}, {64, 1000000, 64, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        MixerRecords mixer(2, 64, 2048);
        for (int i = 0; i < 2048; ++i)
            mixer.addEvent(kReWireMidiEvent, i);
        mixer.input.events.count = c.count;
        mixer.setFrames(c.frames);
        mixer.request(0);
        device.writeDriveInput(mixer.input);
        EXPECT_EQ(device.getControl()->frames, c.expectFrames);
        EXPECT_EQ(device.getControl()->eventCount, c.expectEvents);
        // A far side that claims more frames than a channel holds gets only the channel's.
        device.getControl()->frames = 1000000;
        setBit(device.getControl()->renderedChannels, 0);
        mixer.fill(-1.0f);
        mixer.startBatch();
        device.readDriveOutput(mixer.input, mixer.output);
        EXPECT_EQ(mixer.buffer(0)[63], 0.0f);
        EXPECT_EQ(mixer.output.servedChannels[0], 1u);
    }
}
