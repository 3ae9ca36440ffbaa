/*
 * Drives the device through its exported functions the way a mixer would, while the test also
 * plays the panel program at the other end. The fixture writes a description file and readies the
 * one device that all tests share, then closes and resets it afterwards. Control messages travel
 * over a pipe and take effect in RWDEFIdle; audio travels through a shared link that PanelRenderer
 * serves from a second thread. The order is description, open, pipe connection, 'pRdy', then
 * batches.
 */
#include "rewire/GenericRewireDevice.h"

#include "host/rewire/ReWireDeviceDesc.h"
#include "host/rewire/tests/ReWireTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace ReWireFramework;

extern "C" {
// Declared by hand with C linkage, so the linker does not compare parameter types: a signature
// changed in the device has to be changed here too.
void RWDEFGetDeviceNameAndVersion(std::int32_t* version, char* name);
void RWDEFGetDeviceInfo(ReWireDeviceInfoRecord* info);
std::int32_t RWDEFOpenDevice(const ReWireOpenInfo* info);
std::int32_t RWDEFCloseDevice();
std::int32_t RWDEFQuitPanelApp();
std::uint8_t RWDEFIsPanelAppLaunched();
void RWDEFIdle();
void RWDEFDriveAudio(const ReWireDriveAudioInput* input, ReWireDriveAudioOutput* output);
void RWDEFGetEventChannelInfo(const ReWireEventTarget* target, ReWireEventChannelInfoRecord* info);
void RWDEFGetEventControllerInfo(const ReWireEventTarget* target, std::uint16_t controller,
                                 ReWireEventControllerInfoRecord* info);
}

namespace {

// The bundle's device with a description of three channels written into a folder of the test's
// own, the library of this build and socket names of this process.
class DeviceFixture : public ::testing::Test {
protected:
    // The member initialisers run before this body, so the folder name and both environment
    // variables are in place when the device is initialised.
    DeviceFixture() {
        std::filesystem::create_directories(root);
        theDevice().ensureInitialized();
        ipc = uniqueIpcName("devIPC");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a test reads it.
        std::ofstream(root + "/dev.rwdef")
            << "<ReWireDeviceDescription><ReWireDeviceInfos>"
               "<info name=\"deviceName\" value=\"Dev\"/><info name=\"deviceIPCName\" value=\""
            << ipc
            << "\"/><info name=\"deviceSignature\" value=\"tEsT\"/><info name=\"numMidiChannels\" value=\"4\"/>"
               "</ReWireDeviceInfos><ReWireChannels numChannels=\"3\"><channel name=\"A\" stereo=\"1\"/>"
               "<channel name=\"B\"/><channel name=\"C\"/></ReWireChannels></ReWireDeviceDescription>";
        open.audio.sampleRate = 48000;
        open.audio.maxFrames = 512;
    }
    // Runs after tests that closed the device or never opened it, so the result of closing is
    // ignored. Closing comes first, while the description the device was opened with still stands;
    // then the shared state and the clock are put back for the next test.
    ~DeviceFixture() override {
        RWDEFCloseDevice();
        ReWireDeviceDesc::global().init(nullptr, nullptr);
        theDevice().readDescription("");
        std::filesystem::remove_all(root);
        plat::clearFakeClock();
    }
    // Left to each test, because one of them needs the device without a description.
    void useDescription() { theDevice().readDescription(root + "/dev.rwdef"); }

    // Reads the next message the device sent; its type, 0 when none.
    std::int32_t nextMessage(plat::ReWirePipe& panel, ReWireBridgeMessage* out = nullptr) {
        char buffer[kReWirePipeBufferSize];
        std::uint16_t size = 0;
        // Fewer than 12 bytes count as no message, though the read has taken them from the pipe.
        if (panel.read(0, &size, buffer) != 1 || size < 12) return 0;
        ReWireBridgeMessage message;
        // Bounded by the struct, so a longer message is cut rather than written past its end.
        std::memcpy(&message, buffer, std::min<std::size_t>(size, sizeof message));
        if (out) *out = message;
        return message.type;
    }
    // The size goes into the message's field and also sets how many bytes leave, up to 20. With
    // 9000 the field says 9000 but 20 bytes arrive; with 7 only 7 bytes arrive, less than the 12
    // of a bare message. The array of five admits only four letters and their terminator.
    void send(plat::ReWirePipe& panel, const char (&type)[5], std::int32_t size = 12, std::int32_t word = 0) {
        ReWireBridgeMessage message;
        message.type = fourCC(type);
        message.size = size;
        message.word = word;
        panel.send(0, std::uint16_t(std::min<std::int32_t>(size, 20)), &message);
    }

    // The process number keeps test programs running side by side out of each other's folder.
    std::string root = (std::filesystem::temp_directory_path() / ("rwdev-" + std::to_string(getpid()))).string();
    ScopedEnvironment library{"SAMPLER_REWIRE_DIR", SAMPLER_REWIRE_LIBRARY_DIR};
    ScopedEnvironment session{"SAMPLER_REWIRE_SESSION", ("dev" + std::to_string(getpid())).c_str()};
    std::string ipc;
    ReWireOpenInfo open{};
};

// The panel program's link side as a thread: renders every channel with the batch number.
class PanelRenderer {
public:
    explicit PanelRenderer(const std::string& ipc) {
        opened = link.open(ipc.c_str(), 3, 0, 0);
        // Without a link no thread starts, and the destructor then has nothing to join.
        if (opened) thread = std::thread([this] { run(); });
    }
    ~PanelRenderer() {
        // The stop request has to be made before the start signal. The other way round the thread
        // could wake, see no request and take the signal for another batch. Joining comes before
        // the link goes, since the thread uses it to the end.
        link.requestStop();
        link.getStart().post();
        if (thread.joinable()) thread.join();
    }
    bool opened = false;

private:
    // Writes the batch number, from 1, into every sample, so a received value tells which batch it
    // came from. All three channels are written but only the requested ones are marked, which lets
    // the test see that an unrequested channel is not handed on.
    void run() {
        for (int batch = 1;; ++batch) {
            if (!link.getStart().wait() || link.isStopRequested()) return;
            ReWireBridgeControl* header = link.getControl();
            for (int c = 0; c < 3; ++c) {
                for (int s = 0; s < header->frames; ++s)
                    link.getChannels()[c][s] = float(batch);
                if (testBit(header->requestedChannels, c)) setBit(header->renderedChannels, c);
            }
            // Posted last, so the samples and marks are complete when the device wakes.
            link.getStop().post();
        }
    }
    ReWireBridgeIPC link;
    std::thread thread;
};

} // namespace

TEST_F(DeviceFixture, WithoutADescriptionTheDeviceIsEmptyAndDoesNotOpen) {
    EXPECT_STREQ(theDevice().getName(), "");
    EXPECT_EQ(theDevice().getChannelCount(), 0);
    ReWireEventTarget target{0, 2};
    ReWireEventChannelInfoRecord channel{};
    RWDEFGetEventChannelInfo(&target, &channel);
    // Channels count from 0 and are shown from 1, so channel 2 is Ch3; controller 127 below
    // becomes CC 128 in the same way.
    EXPECT_STREQ(channel.name, "Unknown Ch3");
    ReWireEventControllerInfoRecord controller{};
    RWDEFGetEventControllerInfo(&target, 127, &controller);
    EXPECT_STREQ(controller.name, "CC 128");
    EXPECT_EQ(controller.maximum, 127);
    EXPECT_EQ(RWDEFOpenDevice(&open), ReWireDevice::kDeviceFailure);
    // The library's device interface was closed again: a second try fails the same way.
    EXPECT_EQ(RWDEFOpenDevice(&open), ReWireDevice::kDeviceFailure);
}

TEST_F(DeviceFixture, DeviceInformationFollowsTheDescription) {
    useDescription();
    ReWireDeviceInfoRecord info{};
    info.size = sizeof info;
    RWDEFGetDeviceInfo(&info);
    EXPECT_EQ(info.size, std::int32_t(sizeof info));
    EXPECT_STREQ(info.name, "Dev");
    EXPECT_EQ(info.channelCount, 3);
    EXPECT_STREQ(info.channelNames[0], "A");
    EXPECT_STREQ(info.channelNames[2], "C");
    // The stereo mark on A shows up as bits 0 and 1 here, and as bit 0 of the pairs for the pair
    // that starts at the first channel.
    EXPECT_EQ(info.defaultChannels[0], 0b11u);
    EXPECT_EQ(info.stereoPairs[0], 0b1u);
    EXPECT_EQ(info.maxEventOutput, 512);
    EXPECT_EQ(info.version, 1000000);
    ASSERT_EQ(RWDEFOpenDevice(&open), kReWireSuccess);
    // The refused second call leaves the first opening intact, as the successful close after it
    // shows.
    EXPECT_EQ(RWDEFOpenDevice(&open), kReWireAlreadyOpen);
    EXPECT_EQ(RWDEFCloseDevice(), kReWireSuccess);
    // On Linux named shared memory appears as a file in this folder, so its absence shows that
    // closing removed the link.
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + ipc));
}

TEST_F(DeviceFixture, LongNamesAreCutToTheRecordsRoom) {
    const std::string name(40, 'n');
    std::ofstream(root + "/long.rwdef")
        << "<ReWireDeviceDescription><ReWireDeviceInfos><info name=\"deviceName\" value=\"" << name
        << "\"/></ReWireDeviceInfos></ReWireDeviceDescription>";
    theDevice().readDescription(root + "/long.rwdef");
    std::int32_t version = 0;
    char text[32];
    // Filled with a letter so that a missing terminator would show: 40 letters have to become 31
    // and a zero in the 32 bytes.
    std::memset(text, 'x', sizeof text);
    RWDEFGetDeviceNameAndVersion(&version, text);
    EXPECT_EQ(version, 1000000);
    EXPECT_EQ(std::string(text), name.substr(0, 31));
}

// The steps build on each other, since the device's ready flag, mode and pipe carry over from one
// to the next.
TEST_F(DeviceFixture, HandshakeBatchesAndLosses) {
    useDescription();
    ASSERT_EQ(RWDEFOpenDevice(&open), kReWireSuccess);
    GenericRewireDevice& device = theDevice();
    plat::ReWirePipe panel;
    ASSERT_TRUE(panel.connect("tEsT"));
    // The device picks up the pipe's news in idle, so an idle call stands between each message
    // sent and the check of its effect.
    RWDEFIdle();
    EXPECT_TRUE(RWDEFIsPanelAppLaunched());

    // 'rInf' brings 'AInf' with the mixer's settings.
    send(panel, "rInf");
    RWDEFIdle();
    ReWireBridgeMessage info;
    ASSERT_EQ(nextMessage(panel, &info), fourCC("AInf"));
    EXPECT_EQ(info.size, 20);
    EXPECT_EQ(info.word, 512);
    EXPECT_EQ(info.value, 48000.0f);

    // Messages whose size field disagrees with what arrived change nothing.
    send(panel, "pRdy", 7);
    send(panel, "pRdy", 9000);
    RWDEFIdle();
    EXPECT_FALSE(device.isReady());
    send(panel, "pRdy");
    RWDEFIdle();
    ASSERT_TRUE(device.isReady());

    MixerRecords mixer(3, 64);
    mixer.request(0);
    // Channel 1 is left out, so the served mask must be 0b101 and its buffer must keep the -1 it
    // was filled with.
    mixer.request(2);
    mixer.setFrames(64);
    mixer.fill(-1.0f);
    {
        PanelRenderer renderer(ipc);
        ASSERT_TRUE(renderer.opened);
        mixer.startBatch();
        RWDEFDriveAudio(&mixer.input, &mixer.output);
        EXPECT_EQ(mixer.output.servedChannels[0], 0b101u);
        EXPECT_EQ(mixer.buffer(0)[63], 1.0f);
        EXPECT_EQ(mixer.buffer(1)[0], -1.0f);
        // The batch after 'pRdy' tells the mixer of the change once.
        ASSERT_EQ(mixer.output.events.count, 1);
        EXPECT_EQ(mixer.outEvents[0].type, kReWireChangedEvent);
        mixer.startBatch();
        RWDEFDriveAudio(&mixer.input, &mixer.output);
        EXPECT_EQ(mixer.output.events.count, 0);

        // Asynchronous: what comes back is the batch before.
        send(panel, "drvM", 16, 1);
        RWDEFIdle();
        ASSERT_TRUE(device.isAsynchronous());
        std::vector<float> received;
        // The first round gets 2, left by the last synchronous batch, and sets 3 going; the next
        // two get 3 and 4. A call may come too early and serve nothing, so it is repeated until
        // channels are marked as served.
        for (int i = 0; i < 3; ++i) {
            mixer.startBatch();
            while (mixer.output.servedChannels[0] == 0) {
                RWDEFDriveAudio(&mixer.input, &mixer.output);
                std::this_thread::yield();
            }
            received.push_back(mixer.buffer(2)[0]);
        }
        EXPECT_EQ(received, (std::vector<float>{2.0f, 3.0f, 4.0f}));
        send(panel, "drvM", 16, 0);
        RWDEFIdle();
        // A batch set going by the last call may still be under way. It has to finish while the
        // renderer exists, because the renderer is gone after this block.
        while (!device.getLink().settle())
            std::this_thread::yield();
    }

    // A panel that never answers: the mixer's buffers stay as they were and ready is cleared.
    device.setBatchTimeLimit(5);
    mixer.fill(-1.0f);
    mixer.startBatch();
    RWDEFDriveAudio(&mixer.input, &mixer.output);
    EXPECT_FALSE(device.isReady());
    EXPECT_EQ(mixer.output.servedChannels[0], 0u);
    EXPECT_EQ(mixer.buffer(0)[0], -1.0f);
    // The timeout cleared ready, so it is set again first; otherwise the check after 'pKil' would
    // pass without the message doing anything.
    send(panel, "pRdy");
    RWDEFIdle();
    send(panel, "pKil");
    RWDEFIdle();
    EXPECT_FALSE(device.isReady());
    // Answered in kind, so that the panel need not wait longer before it leaves.
    EXPECT_EQ(nextMessage(panel), fourCC("pKil"));

    // 'quit' goes to the panel; when the panel goes, the pipe is made again a second later.
    EXPECT_EQ(RWDEFQuitPanelApp(), kReWireSuccess);
    EXPECT_EQ(nextMessage(panel), fourCC("quit"));
    send(panel, "pRdy");
    RWDEFIdle();
    // The clock is taken over before the panel goes, so that the device notes the loss at exactly
    // 5000: at 5999 there must be no pipe yet, at 6000 there must be one.
    plat::setFakeTickMilliseconds(5000);
    // Ends the panel's side of the pipe in place and builds a fresh object in the same storage, so
    // the variable can connect again and is destroyed normally at the end.
    panel.~ReWirePipe();
    new (&panel) plat::ReWirePipe;
    RWDEFIdle();
    EXPECT_FALSE(device.isReady());
    EXPECT_EQ(device.getPipe()->getHandle(), nullptr);
    plat::advanceFakeTickMilliseconds(999);
    RWDEFIdle();
    EXPECT_EQ(device.getPipe()->getHandle(), nullptr);
    plat::advanceFakeTickMilliseconds(1);
    RWDEFIdle();
    EXPECT_NE(device.getPipe()->getHandle(), nullptr);
    EXPECT_TRUE(panel.connect("tEsT"));
}
