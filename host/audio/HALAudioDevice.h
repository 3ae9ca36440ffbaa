/*
 * Declares the device object that joins the ASIO side, with its channel numbers and buffer halves,
 * to a Core Audio device id. Control calls prepare the buffers and formats, while the two static
 * callbacks receive the object through their client pointer. For that reason it cannot be copied
 * and must stay at its address while they are installed. The started flag separates the two
 * worlds: the IOProc touches the buffer sets only while it is true.
 */
#pragma once

#include "host/audio/HALBufferSet.h"
#include "platform/PlatAsio.h"
#include "platform/PlatAudio.h"

#include <atomic>
#include <cstdint>
#include <memory>

class HALAudioStreamInfo;
struct HALDriverState;

// One open hardware device: its channel buffers in two halves, its IOProc, and the moves between
// the hardware's interleaved buffers and the per-channel buffers.
class HALAudioDevice {
public:
    HALAudioDevice(AudioDeviceID id, HALDriverState& state);
    ~HALAudioDevice();
    HALAudioDevice(const HALAudioDevice&) = delete;
    HALAudioDevice& operator=(const HALAudioDevice&) = delete;

    // Has to succeed before the other calls, as most of them use the stream infos it creates. On
    // failure the callbacks are removed again.
    bool open();
    void close();
    bool start();
    bool stop();
    bool setBufferSize(std::int32_t frames);
    bool allocateChannel(ASIOBufferInfo& info);
    void freeChannels();
    bool canSampleRate(double rate);
    bool getSampleRate(double& rate) const;
    bool setSampleRate(double rate);
    bool crossesHighRate(double rate) const;
    ASIOError getClockSources(ASIOClockSource* clocks, long& count);
    ASIOError setClockSource(long index);
    ASIOError getChannelInfo(ASIOChannelInfo& info) const;
    bool setFormats(double rate, std::int32_t inputBits, std::int32_t outputBits, bool minimal, bool update);
    std::int64_t bandwidth(double rate, std::int32_t inputBits, std::int32_t outputBits, bool minimal) const;
    void updateStreamUsage();

    static OSStatus ioProc(AudioDeviceID device, const AudioTimeStamp* now, const AudioBufferList* inputData,
                           const AudioTimeStamp* inputTime, AudioBufferList* outputData,
                           const AudioTimeStamp* outputTime, void* client);
    static OSStatus propertyListener(AudioDeviceID device, UInt32 channel, Boolean isInput,
                                     AudioDevicePropertyID property, void* client);

    // Device properties with the size checks of this driver.
    OSStatus getProperty(bool isInput, AudioDevicePropertyID property, UInt32 size, void* data, UInt32* got = nullptr,
                         UInt32 channel = 0) const;
    OSStatus setProperty(bool isInput, AudioDevicePropertyID property, UInt32 size, const void* data,
                         UInt32 channel = 0);

    AudioDeviceID getId() const { return id; }
    const char* getName() const { return name; }
    const char* getManufacturer() const { return manufacturer; }
    bool isUsb() const { return transport == kAudioDeviceTransportTypeUSB; }
    // Dereferences without a check, so it is valid only after open() has created the infos;
    // channelCount() is the one that tolerates their absence.
    HALAudioStreamInfo& side(bool isInput) const { return isInput ? *inputInfo : *outputInfo; }
    std::int32_t channelCount(bool isInput) const;
    std::int32_t inUse(bool isInput) const { return isInput ? inputsInUse : outputsInUse; }
    std::int32_t getBufferSize() const { return bufferSize; }
    std::int32_t getMinimumBufferSize() const { return minimumBufferSize; }
    std::int32_t getMaximumBufferSize() const { return maximumBufferSize; }
    // The half must be 0 or 1; it is not checked.
    const HALBufferSet& bufferSet(int half) const { return sets[half]; }
    HALDriverState& getState() const { return state; }

    // The sample conversion of the KX7 family, for output and for input.
    static float kx7Convert(float sample, bool output);

private:
    bool copyInput(const AudioBufferList* data, HALBufferSet& set);
    bool copyOutput(AudioBufferList* data, HALBufferSet& set);
    void silenceOutput(AudioBufferList* data);
    // Returns true when the hardware layout has changed, not on success.
    bool copy(AudioBufferList* data, float* const* channels, std::int32_t used, bool input);
    void removeInstalled();

    AudioDeviceID id;
    // Held by reference, so the state must outlive the device.
    HALDriverState& state;
    char name[128] = {};
    char manufacturer[128] = {};
    bool listenersInstalled = false;
    bool ioProcInstalled = false;
    std::int32_t alive = 0;
    UInt32 clockSource = 0;
    bool clockSourcesRead = false;
    // Room for 32 ids; a device reporting more fails the size check in getProperty().
    UInt32 clockSourceIds[32] = {};
    std::int32_t clockSourceCount = 0;
    // Atomic because control calls write it while the IOProc reads it.
    std::atomic<bool> started{false};
    UInt32 transport = kAudioDeviceTransportTypeOther;
    std::unique_ptr<HALAudioStreamInfo> inputInfo;
    std::unique_ptr<HALAudioStreamInfo> outputInfo;
    std::int32_t bufferSize = 0;
    // One more than the highest allocated channel of that side, gaps included.
    std::int32_t inputsInUse = 0;
    std::int32_t outputsInUse = 0;
    std::int32_t minimumBufferSize = 512;
    std::int32_t maximumBufferSize = 4096;
    std::int64_t sampleCounter = 0;
    // Both sets share one block per channel, and the pointers in the first set own it.
    HALBufferSet sets[2];
};
