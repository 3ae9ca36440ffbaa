#pragma once

#include "host/audio/HALDriver.h"
#include "platform/PlatAsio.h"
#include "platform/PlatAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A host of the driver for tests: records the messages it gets and counts buffer switches; a
// test may run code inside each switch. One at a time, as the callbacks carry no context.
class TestAsioHost {
public:
    TestAsioHost() { current = this; }
    ~TestAsioHost() { current = nullptr; }
    TestAsioHost(const TestAsioHost&) = delete;
    TestAsioHost& operator=(const TestAsioHost&) = delete;

    ASIOCallbacks callbacks{bufferSwitch, sampleRateDidChange, asioMessage, bufferSwitchTimeInfo};
    bool timeInfo = true;
    std::function<void(long half)> onSwitch;

    int count(long selector) {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (long m : messages)
            n += m == selector;
        return n;
    }
    std::vector<long> messageList() {
        std::lock_guard<std::mutex> hold(lock);
        return messages;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(lock);
        messages.clear();
    }
    std::atomic<int> switches{0};

private:
    static void bufferSwitch(long half, ASIOBool) { current->onBuffer(half); }
    static ASIOTime* bufferSwitchTimeInfo(ASIOTime* time, long half, ASIOBool) {
        current->onBuffer(half);
        return time;
    }
    static void sampleRateDidChange(ASIOSampleRate) {}
    static long asioMessage(long selector, long value, void*, double*) {
        if (!current) return 0;
        if (selector == kAsioSupportsTimeInfo) return current->timeInfo ? 1 : 0;
        std::lock_guard<std::mutex> hold(current->lock);
        current->messages.push_back(selector);
        return 1;
    }
    void onBuffer(long half) {
        switches.fetch_add(1);
        if (onSwitch) onSwitch(half);
    }

    static inline TestAsioHost* current = nullptr;
    std::mutex lock;
    std::vector<long> messages;
};

// A stereo-in, stereo-out device at 44100 and 48000 Hz.
inline plat::AudioDeviceDescription stereoDevice(const std::string& name, const std::string& maker = "Maker") {
    plat::AudioDeviceDescription device;
    device.name = name;
    device.maker = maker;
    device.inputs.push_back(plat::streamOffering({44100, 48000}, {2}));
    device.outputs.push_back(plat::streamOffering({44100, 48000}, {2}));
    return device;
}

// Opens the device of that display name as the driver.
inline ASIOError openDriver(const char* displayName) {
    plat::flushAudioNotices();
    const int count = getDeviceCount();
    char name[32];
    for (int i = 0; i < count; ++i)
        if (getDeviceName(i, name, 32) == 0 && std::strcmp(name, displayName) == 0) {
            selectDevice(i);
            ASIODriverInfo info{};
            return ASIOInit(&info);
        }
    return ASE_NotPresent;
}

// Fresh null devices for each test; the driver closed before and after.
class NullAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASIOExit();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
    }
    void TearDown() override {
        ASIOExit();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
    }
};
