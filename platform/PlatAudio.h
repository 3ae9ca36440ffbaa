#pragma once

// The audio hardware layer the driver is written against: devices with property scopes
// (hardware, device input and output sides, streams), four-character property codes, listeners,
// IOProcs run once per period with time stamps and interleaved float buffer lists. Under it lie
// backends chosen by SAMPLER_AUDIO (null, file, alsa, jack, auto); tests use the null backend,
// whose devices they describe themselves.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using Float32 = float;
using Float64 = double;
using Boolean = unsigned char;
using OSStatus = std::int32_t;
using AudioObjectID = UInt32;
using AudioDeviceID = AudioObjectID;
using AudioStreamID = AudioObjectID;
using AudioHardwarePropertyID = UInt32;
using AudioDevicePropertyID = UInt32;

constexpr UInt32 plat4cc(const char (&code)[5]) {
    return UInt32(std::uint8_t(code[0])) << 24 | UInt32(std::uint8_t(code[1])) << 16 |
           UInt32(std::uint8_t(code[2])) << 8 | UInt32(std::uint8_t(code[3]));
}

enum : OSStatus {
    noErr = 0,
    kAudioHardwareNotRunningError = 0x73746f70,       // 'stop'
    kAudioHardwareUnspecifiedError = 0x77686174,      // 'what'
    kAudioHardwareUnknownPropertyError = 0x77686f3f,  // 'who?'
    kAudioHardwareBadPropertySizeError = 0x2173697a,  // '!siz'
    kAudioHardwareIllegalOperationError = 0x6e6f7065, // 'nope'
    kAudioHardwareBadDeviceError = 0x21646576,        // '!dev'
    kAudioHardwareBadStreamError = 0x21737472,        // '!str'
    kAudioDeviceUnsupportedFormatError = 0x21646174,  // '!dat'
};

enum : UInt32 {
    kAudioPropertyWildcardPropertyID = plat4cc("****"),
    kAudioHardwarePropertyDevices = plat4cc("dev#"),
    kAudioHardwarePropertyDefaultSystemOutputDevice = plat4cc("sOut"),
    kAudioObjectPropertyName = plat4cc("name"),
    kAudioObjectPropertyManufacturer = plat4cc("makr"),
    kAudioDevicePropertyTransportType = plat4cc("tran"),
    kAudioDevicePropertyDeviceIsAlive = plat4cc("livn"),
    kAudioDevicePropertyBufferFrameSize = plat4cc("fsiz"),
    kAudioDevicePropertyBufferFrameSizeRange = plat4cc("fsz#"),
    kAudioDevicePropertyClockSource = plat4cc("csrc"),
    kAudioDevicePropertyClockSources = plat4cc("csc#"),
    kAudioDevicePropertyClockSourceNameForID = plat4cc("cscn"),
    kAudioDevicePropertyStreams = plat4cc("stm#"),
    kAudioDevicePropertyStreamConfiguration = plat4cc("slay"),
    kAudioDevicePropertyStreamFormat = plat4cc("sfmt"),
    kAudioDevicePropertyStreamFormatMatch = plat4cc("sfmm"),
    kAudioDevicePropertyLatency = plat4cc("ltnc"),
    kAudioDevicePropertySafetyOffset = plat4cc("saft"),
    kAudioDevicePropertyVolumeDecibels = plat4cc("vold"),
    kAudioDevicePropertyIOProcStreamUsage = plat4cc("suse"),
    kAudioDeviceProcessorOverload = plat4cc("over"),
    kAudioStreamPropertyPhysicalFormat = plat4cc("pft "),
    kAudioStreamPropertyPhysicalFormats = plat4cc("pft#"),

    kAudioDeviceTransportTypeBuiltIn = plat4cc("bltn"),
    kAudioDeviceTransportTypeUSB = plat4cc("usb "),
    kAudioDeviceTransportTypeOther = plat4cc("othr"),
    kAudioDeviceTransportTypeVirtual = plat4cc("virt"),

    kAudioFormatLinearPCM = plat4cc("lpcm"),
    kAudioFormatFlagIsFloat = 1,
    kAudioFormatFlagIsPacked = 8,
};

// The hardware object's id.
constexpr AudioObjectID kAudioObjectSystemObject = 1;

struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

struct AudioValueRange {
    Float64 mMinimum;
    Float64 mMaximum;
};

struct AudioValueTranslation {
    void* mInputData;
    UInt32 mInputDataSize;
    void* mOutputData;
    UInt32 mOutputDataSize;
};

enum : UInt32 { kAudioTimeStampSampleTimeValid = 1, kAudioTimeStampHostTimeValid = 2 };

struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt32 mFlags;
    UInt32 mReserved;
};

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// Variable length: mNumberBuffers entries.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};
constexpr UInt32 audioBufferListSize(UInt32 buffers) {
    return UInt32(offsetof(AudioBufferList, mBuffers) + buffers * sizeof(AudioBuffer));
}

// Variable length: mNumberStreams flags.
struct AudioHardwareIOProcStreamUsage {
    void* mIOProc;
    UInt32 mNumberStreams;
    UInt32 mStreamIsOn[1];
};
constexpr UInt32 streamUsageSize(UInt32 streams) {
    return UInt32(offsetof(AudioHardwareIOProcStreamUsage, mStreamIsOn) + streams * sizeof(UInt32));
}

using AudioDeviceIOProc = OSStatus (*)(AudioDeviceID device, const AudioTimeStamp* now,
                                       const AudioBufferList* inputData, const AudioTimeStamp* inputTime,
                                       AudioBufferList* outputData, const AudioTimeStamp* outputTime, void* clientData);
using AudioHardwarePropertyListenerProc = OSStatus (*)(AudioHardwarePropertyID property, void* clientData);
using AudioDevicePropertyListenerProc = OSStatus (*)(AudioDeviceID device, UInt32 channel, Boolean isInput,
                                                     AudioDevicePropertyID property, void* clientData);

OSStatus AudioHardwareGetPropertyInfo(AudioHardwarePropertyID property, UInt32* size, Boolean* writable);
OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID property, UInt32* size, void* data);
OSStatus AudioHardwareAddPropertyListener(AudioHardwarePropertyID property, AudioHardwarePropertyListenerProc proc,
                                          void* clientData);
OSStatus AudioHardwareRemovePropertyListener(AudioHardwarePropertyID property, AudioHardwarePropertyListenerProc proc);

OSStatus AudioDeviceGetPropertyInfo(AudioDeviceID device, UInt32 channel, Boolean isInput,
                                    AudioDevicePropertyID property, UInt32* size, Boolean* writable);
OSStatus AudioDeviceGetProperty(AudioDeviceID device, UInt32 channel, Boolean isInput, AudioDevicePropertyID property,
                                UInt32* size, void* data);
OSStatus AudioDeviceSetProperty(AudioDeviceID device, const AudioTimeStamp* when, UInt32 channel, Boolean isInput,
                                AudioDevicePropertyID property, UInt32 size, const void* data);
OSStatus AudioDeviceAddPropertyListener(AudioDeviceID device, UInt32 channel, Boolean isInput,
                                        AudioDevicePropertyID property, AudioDevicePropertyListenerProc proc,
                                        void* clientData);
OSStatus AudioDeviceRemovePropertyListener(AudioDeviceID device, UInt32 channel, Boolean isInput,
                                           AudioDevicePropertyID property, AudioDevicePropertyListenerProc proc);

OSStatus AudioStreamGetPropertyInfo(AudioStreamID stream, UInt32 channel, AudioDevicePropertyID property, UInt32* size,
                                    Boolean* writable);
OSStatus AudioStreamGetProperty(AudioStreamID stream, UInt32 channel, AudioDevicePropertyID property, UInt32* size,
                                void* data);
OSStatus AudioStreamSetProperty(AudioStreamID stream, const AudioTimeStamp* when, UInt32 channel,
                                AudioDevicePropertyID property, UInt32 size, const void* data);

OSStatus AudioDeviceAddIOProc(AudioDeviceID device, AudioDeviceIOProc proc, void* clientData);
OSStatus AudioDeviceRemoveIOProc(AudioDeviceID device, AudioDeviceIOProc proc);
OSStatus AudioDeviceStart(AudioDeviceID device, AudioDeviceIOProc proc);
OSStatus AudioDeviceStop(AudioDeviceID device, AudioDeviceIOProc proc);

// Host time is the monotonic clock in nanoseconds.
UInt64 AudioGetCurrentHostTime();
UInt64 AudioConvertHostTimeToNanos(UInt64 hostTime);
UInt64 AudioConvertNanosToHostTime(UInt64 nanos);

namespace plat {

// One stream of a described device: the physical formats it offers and the one it starts in.
struct AudioStreamDescription {
    std::vector<AudioStreamBasicDescription> formats;
    std::size_t current = 0;
    bool physicalWritable = true;
};

// A device of the null backend, as a test describes it.
struct AudioDeviceDescription {
    std::string name;
    std::string maker;
    UInt32 transport = kAudioDeviceTransportTypeVirtual;
    bool namesReadable = true;
    bool alive = true;
    std::vector<AudioStreamDescription> inputs;
    std::vector<AudioStreamDescription> outputs;
    UInt32 frames = 512;
    UInt32 minFrames = 64;
    UInt32 maxFrames = 4096;
    bool rangeReadable = true;
    std::vector<UInt32> clockSources;
    std::vector<std::string> clockNames;
    UInt32 latency = 0;
    UInt32 safetyOffset = 0;
    bool defaultOutput = false;
};

// Float32 linear formats, one per rate and channel count, of that many bits.
AudioStreamBasicDescription linearFormat(double rate, UInt32 channels, UInt32 bits = 32);
// One stream with each channel count at each rate; it starts in the first.
AudioStreamDescription streamOffering(const std::vector<double>& rates, const std::vector<UInt32>& channels,
                                      UInt32 bits = 32);

// The backend in use: "null", "file", "alsa" or "jack".
std::string audioBackendName();

// Null backend: replaces every device by none (a 'dev#' notice follows); then adds described ones.
void clearAudioDevices();
// At the program's end: every device leaves its hardware (a JACK client is deactivated and
// closed, so the server never waits on a process that is gone); no notice follows.
void closeAudioHardware();
AudioDeviceID addAudioDevice(const AudioDeviceDescription& description);
// The device goes: its 'livn' turns 0, listeners hear 'livn' and the hardware 'dev#'.
bool removeAudioDevice(AudioDeviceID device);
// Runs each started IOProc of the device once, one period after the last.
bool stepAudioDevice(AudioDeviceID device);
// Moves the host time of a started device's first period, so tests fix the distance between
// devices whatever the scheduler did between their starts.
bool setAudioDeviceStartTime(AudioDeviceID device, UInt64 hostTime);
// A change made by another program: the buffer size, with its 'fsiz' notice.
bool changeAudioBufferSize(AudioDeviceID device, UInt32 frames);
// A notice of the device as if the hardware sent it.
void noteAudioDeviceProperty(AudioDeviceID device, Boolean isInput, AudioDevicePropertyID property);
// Null devices run by a thread of their own at their period, as hardware does, instead of by steps.
void setAudioDevicesTimed(bool timed);

// The samples the last IOProc run left in a device's output streams, interleaved per stream, and
// the samples its input streams offer the next run.
std::vector<float> lastAudioOutput(AudioDeviceID device, UInt32 stream);
void setAudioInput(AudioDeviceID device, UInt32 stream, const std::vector<float>& interleaved);
// How many IOProc runs the device has made since it started.
UInt64 audioDeviceCycles(AudioDeviceID device);

// Waits until the notices raised on audio threads have reached their listeners.
void flushAudioNotices();

// The file backend's input: while a source is set when its device starts, the device's two input
// channels take interleaved frames from it, read ahead on a thread of their own. The source
// answers how many frames it gave; after fewer than asked the input is silent.
using AudioFileInput = std::function<std::size_t(float* interleaved, std::size_t frames)>;
void setAudioFileInput(AudioFileInput source);

} // namespace plat
