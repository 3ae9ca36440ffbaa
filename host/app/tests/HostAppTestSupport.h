/*
 * Gives a test its own folder tree, one known audio device and a fresh controller, and takes them
 * away afterwards. The members set up the paths, the environment and the clock first; the
 * constructor body then fills the folders and makes the controller, which therefore starts with
 * everything in place. The destructor runs the other way round, controller first and folder last.
 */
#pragma once

// The standalone host's test kit: a temporary Wendelbar bundle whose plugin.vst holds a given
// module, with the contents and preferences folders pointed into it, and a controller made after.
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "platform/PlatAudio.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

inline std::string makeHostRoot() {
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. A failure is reported as an empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / "wendelbar-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
}

class HostFixture : public ::testing::Test {
protected:
    // With a module path the bundle's plugin.vst holds it as its code.
    explicit HostFixture(const char* module = SAMPLER_TEST_EFFECT_PATH) {
        std::filesystem::create_directories(contents);
        std::filesystem::create_directories(root + "/prefs");
        if (module) {
            const std::string code = contents + "/plugin.vst/Contents/x86_64-linux";
            std::filesystem::create_directories(code);
            // A link under the module's own file name. The remove_all in the destructor deletes
            // the link and does not follow it, so the built module survives.
            std::filesystem::create_symlink(module, code + "/" + std::filesystem::path(module).filename().string());
        }
        // Work still queued by an earlier test is dealt with before this test's controller exists.
        plat::mainQueue().flush();
        controller = std::make_unique<RecordingController>(0);
        // Messages and scripted answers are shared by the whole process and would otherwise carry
        // over from the test before.
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        plat::clearAudioDevices();
        plat::AudioDeviceDescription device;
        device.name = "Desk";
        device.maker = "M";
        device.frames = 256;
        device.outputs.push_back(plat::streamOffering({44100}, {4}));
        plat::addAudioDevice(device);
        plat::flushAudioNotices();
    }
    ~HostFixture() override {
        // Goes first, while the environment, the clock and the folders are still there; as members
        // they end after this body.
        controller.reset();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
        UAlert::clearScriptedAnswers();
        plat::mainQueue().flush();
        std::filesystem::remove_all(root);
    }

    // The order of these members matters: contents is built from root, and the environment
    // variables from both.
    std::string root = makeHostRoot();
    std::string contents = root + "/Wendelbar.app/Contents";
    ScopedEnvironment contentsVariable{"SAMPLER_CONTENTS_DIR", contents.c_str()};
    ScopedEnvironment preferencesVariable{"SAMPLER_PREFERENCES_DIR", (root + "/prefs").c_str()};
    plat::ScopedFakeClock clock{100000};
    std::unique_ptr<RecordingController> controller;
};
