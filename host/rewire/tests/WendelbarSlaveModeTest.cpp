/*
 * Starts the whole program headless while the test plays both mixer and device, and checks that it
 * becomes a slave, shakes hands, renders and leaves. The fixture writes the device description
 * that names the pipe signature and the link. Mixer presence, listening pipe and link are all set
 * up before started(), because the mode is already settled when that call returns. From then on
 * messages travel over the pipe and audio batches over the link.
 */
#include "host/app/VstPlug.h"
#include "host/app/VstPlugEditorWind.h"
#include "host/app/WendelbarApplication.h"
#include "framework/ui/application/UAlert.h"
#include "host/app/tests/HostAppTestSupport.h"
#include "host/rewire/ReWireDeviceDesc.h"
#include "host/rewire/WendelbarRewireEngine.h"
#include "host/rewire/tests/ReWireTestSupport.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace ReWireFramework;

namespace {

// A headless Wendelbar whose bundle holds the test module and a description; the library of this
// build, socket names and a registry of this test's own.
class SlaveFixture : public HostFixture {
protected:
    SlaveFixture() {
        // Clears stored preferences before and after each test, so that the hybrid setting of one
        // cannot change the mode of another.
        FDefaultPool::getGlobal()->removeDefaults(WendelbarApplication::kGroup, 0);
        ipc = uniqueIpcName("slaveIPC");
        std::filesystem::create_directories(root + "/rewire-device.bundle");
        // The temporary stream closes at the end of this statement, so the description is complete
        // on disk before a program is made.
        std::ofstream(WendelbarRewireEngine::descriptionPath())
            << "<ReWireDeviceDescription><ReWireDeviceInfos>"
               "<info name=\"deviceName\" value=\"Slave\"/><info name=\"deviceDLLName\" "
               "value=\"rewire-device.bundle\"/>"
               "<info name=\"deviceIPCName\" value=\""
            << ipc
            << "\"/><info name=\"deviceSignature\" value=\"sLvE\"/></ReWireDeviceInfos>"
               "<ReWireChannels numChannels=\"2\"><channel name=\"L\" stereo=\"1\"/><channel name=\"R\"/>"
               "</ReWireChannels></ReWireDeviceDescription>";
    }
    ~SlaveFixture() override {
        // A test that releases the program itself must set app to null, or it would be released
        // twice.
        if (app) app->release();
        FDefaultPool::getGlobal()->removeDefaults(WendelbarApplication::kGroup, 0);
    }
    void makeApp() {
        app = new WendelbarApplication("Wendelbar Standalone");
        controller->setMenuBar(app->createMenuBar());
    }
    // Returns the type of the next message, the second of its three 32-bit header words, or 0 when
    // nothing was read or it is shorter than that 12-byte header.
    std::int32_t nextMessage(plat::ReWirePipe& pipe) {
        char buffer[kReWirePipeBufferSize];
        std::uint16_t size = 0;
        if (pipe.read(0, &size, buffer) != 1 || size < 12) return 0;
        std::int32_t header[3];
        std::memcpy(header, buffer, sizeof header);
        return header[1];
    }
    std::string title() const {
        return app->getPlug() && app->getPlug()->editorWindow ? app->getPlug()->editorWindow->getName().str() : "";
    }

    // As members these are set before the constructor's body runs and restored after the
    // destructor's, so the program sees them for its whole life. The process id in the session
    // name keeps parallel runs apart.
    ScopedEnvironment library{"SAMPLER_REWIRE_DIR", SAMPLER_REWIRE_LIBRARY_DIR};
    ScopedEnvironment session{"SAMPLER_REWIRE_SESSION", ("slave" + std::to_string(getpid())).c_str()};
    ScopedEnvironment data{"XDG_DATA_HOME", (root + "/data").c_str()};
    std::string ipc;
    WendelbarApplication* app = nullptr;
};

} // namespace

TEST_F(SlaveFixture, WithoutAMixerTheDeviceIsRegisteredAndTheProgramRunsNormally) {
    makeApp();
    app->started();
    EXPECT_FALSE(app->isSlaveMode());
    EXPECT_NE(app->getAudio(), nullptr);
    // XDG_DATA_HOME points into the test's root, so the registry is read from there and its first
    // line is this bundle.
    std::ifstream registry(root + "/data/ReWire/devices");
    std::string line;
    std::getline(registry, line);
    EXPECT_EQ(line, root + "/rewire-device.bundle");
}

TEST_F(SlaveFixture, WithAMixerAndItsDeviceTheProgramIsItsSlave) {
    plat::ReWireMixerPresence mixer;
    ASSERT_TRUE(mixer.isHeld());
    plat::ReWirePipe device;
    ASSERT_TRUE(device.listen("sLvE", 2));
    ReWireBridgeIPC link;
    // Uses the name and the channel count written into the description, which is how the program
    // finds this link.
    ASSERT_TRUE(link.create(ipc.c_str(), 2, 0, 0));
    makeApp();
    app->started();
    ASSERT_TRUE(app->isSlaveMode());
    // As a slave the program has no audio object of its own; the batches drive the rendering.
    EXPECT_EQ(app->getAudio(), nullptr);
    const std::string name = title();
    // The suffix is 20 characters long; a shorter name would make the unsigned subtraction below
    // wrap.
    ASSERT_GT(name.size(), 20u);
    EXPECT_EQ(name.substr(name.size() - 20), " (ReWire Slave Mode)");

    // The handshake: 'rInf', the settings, 'pRdy'; then one batch into the described channels.
    EXPECT_EQ(device.check(), kReWirePipeConnected);
    EXPECT_EQ(nextMessage(device), fourCC("rInf"));
    ReWireBridgeMessage info;
    info.type = fourCC("AInf");
    info.size = 20;
    info.word = 256;
    info.value = 44100.0f;
    device.send(0, 20, &info);
    WendelbarRewireEngine* engine = WendelbarRewireEngine::instance();
    // The settings wait in the pipe until idle() reads them; only then is 'pRdy' sent and the
    // engine ready for a batch.
    engine->idle();
    EXPECT_EQ(nextMessage(device), fourCC("pRdy"));
    ASSERT_TRUE(engine->isReady());

    MixerRecords records(2, 256);
    records.request(0);
    records.request(1);
    // Equals the 256 frames of the settings, so the batch is not cut.
    records.setFrames(256);
    records.addEvent(kReWireMidiEvent, 10, 0, 0x90, 60, 100);
    link.writeDriveInput(records.input);
    ASSERT_TRUE(link.signalAndWait(3000));
    records.startBatch();
    link.readDriveOutput(records.input, records.output);
    EXPECT_EQ(records.output.servedChannels[0], 0b11u);

    // Leaving waits for the device's answer, passing other messages by, and at most its limit.
    ReWireBridgeMessage changed;
    changed.type = fourCC("mChg");
    // Sent ahead of the answer, so the wait below has to skip one message before it finds 'pKil'.
    device.send(0, 12, &changed);
    ReWireBridgeMessage answer;
    answer.type = fourCC("pKil");
    device.send(0, 12, &answer);
    {
        plat::ScopedFakeClock clock(100);
        EXPECT_TRUE(engine->waitForMessage(fourCC("pKil"), WendelbarRewireEngine::kLeaveLimit));
        // The answer was already there, so no time passed; the second wait finds nothing and ends
        // exactly at the limit.
        EXPECT_EQ(clock.now(), 100);
        EXPECT_FALSE(engine->waitForMessage(fourCC("pKil"), WendelbarRewireEngine::kLeaveLimit));
        EXPECT_EQ(clock.now(), 100 + WendelbarRewireEngine::kLeaveLimit);
    }

    // 'quit' ends the program normally; leaving slave mode says so to the device.
    ReWireBridgeMessage quit;
    quit.type = fourCC("quit");
    device.send(0, 12, &quit);
    engine->idle();
    EXPECT_TRUE(controller->isQuitting());
    // The mixer decides: the program's own quit question is not asked.
    UAlert::clearShownMessages();
    EXPECT_TRUE(app->canQuit());
    EXPECT_TRUE(UAlert::getShownMessages().empty()) << "asked: " << UAlert::getShownMessages().front();
    app->release();
    // Keeps the fixture's destructor from releasing the program again.
    app = nullptr;
    EXPECT_EQ(nextMessage(device), fourCC("pKil"));
    EXPECT_EQ(device.check(), kReWirePipeGone);
}

TEST_F(SlaveFixture, HybridModeNamesItselfSo) {
    // Has to be stored before the program starts, since the mode and the window title follow from
    // it.
    FDefaultPool::getGlobal()->setInt(WendelbarApplication::kGroup, WendelbarApplication::kHybridKey, 1);
    plat::ReWireMixerPresence mixer;
    plat::ReWirePipe device;
    ASSERT_TRUE(device.listen("sLvE", 2));
    ReWireBridgeIPC link;
    ASSERT_TRUE(link.create(ipc.c_str(), 2, 0, 0));
    makeApp();
    app->started();
    ASSERT_TRUE(app->isSlaveMode());
    const std::string name = title();
    // The hybrid suffix is seven characters longer than the plain one, 27 instead of 20.
    ASSERT_GT(name.size(), 27u);
    EXPECT_EQ(name.substr(name.size() - 27), " (Hybrid ReWire Slave Mode)");
}
