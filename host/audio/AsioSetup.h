/*
 * Declares the host side of ASIO: the device list, the channel records, the host class and the
 * in-place sample converters. Control goes from choosing a device to loadDriver, then start, which
 * makes buffers and starts the driver; from then on its callbacks reach processBuffer through the
 * static instance pointer. The engine fetches float buffers by channel during that call. Unloading
 * stops the driver first, and a reset the driver asks for waits in an atomic flag until checkReset
 * is called.
 */
#pragma once

#include "platform/PlatAsio.h"

#include <atomic>
#include <cstdint>

class IAsioSetupProcessor;

// One channel of the driver host: the driver's two buffers, the host's float buffers, and how
// to convert between them.
struct AsioChannel {
    // Both pairs are indexed by the half, 0 or 1, that the driver passes to the buffer switch. The
    // first pair comes from the driver; the second is allocated and freed by the host.
    void* driverBuffers[2] = {};
    float* hostBuffers[2] = {};
    // Bits each sample takes up in the driver's buffer; 0 marks an unknown format, which the
    // conversions skip.
    std::int32_t containerBits = 0;
    std::int32_t shift = 0;
    std::int32_t channelNumber = 0;
    bool isFloat = false;
    bool byteSwap = false;
    bool active = false;
};

// The driver's device names as the driver host lists them.
class AsioDriverList {
public:
    AsioDriverList();
    std::int32_t getNames(char** names, std::int32_t max);
    bool getCurrentName(char* name);
    bool select(const char* name);
    std::int32_t getCount() const { return count; }
    std::int32_t getCurrentIndex() const { return current; }

private:
    std::int32_t count = 0;
    // Stays -1 until select finds a matching name.
    std::int32_t current = -1;
};
bool loadAsioDriver(const char* name);

// The program's host of the audio driver: opens a driver, makes buffers for the channels that
// are on, converts samples, and calls the engine once per buffer.
class AsioSetup {
public:
    AsioSetup(IAsioSetupProcessor* processor, bool openDefault);
    virtual ~AsioSetup();
    AsioSetup(const AsioSetup&) = delete;
    AsioSetup& operator=(const AsioSetup&) = delete;

    virtual bool start();
    virtual void stop();

    bool loadDriver();
    void unloadDriver();
    bool selectDriver(int index);
    bool selectFirstDriver();
    bool reloadDriver();
    void checkReset();
    int findDriver(const char* name);
    // A negative index means the current driver. The name buffer needs room for at least 32 bytes.
    bool getDriverName(char* name, int index);
    int getDriverCount();
    int getCurrentDriverIndex();
    static const char* getDefaultDriverName() { return "Built-In Audio"; }

    bool isInputChannelActive(int channel) const;
    bool isOutputChannelActive(int channel) const;
    bool setInputChannelActive(int channel, bool active);
    bool setOutputChannelActive(int channel, bool active);
    bool getInputChannelName(char* name, int channel);
    bool getOutputChannelName(char* name, int channel);
    float* getInputBuffer(int channel);
    float* getOutputBuffer(int channel);
    double getSamplePosition() const;
    double getSystemTime() const;
    int getInputLatency();
    int getOutputLatency();
    bool setSampleRate(double rate);
    bool setClockSource(int index);
    bool getClockSourceName(char* name, int index);
    void refreshClockSources();
    bool openControlPanel();
    void outputReady();
    void requestReset();

    AsioChannel& inputChannel(int i);
    AsioChannel& outputChannel(int i);

    int getBufferSize() const { return bufferSize; }
    double getSampleRate() const { return sampleRate; }
    int getInputCount() const { return inputCount; }
    int getOutputCount() const { return outputCount; }
    bool isLoaded() const { return loaded; }
    bool isRunning() const { return running; }
    bool isResetRequested() const { return resetRequested.load(std::memory_order_acquire); }

    static AsioSetup* getInstance() { return instance; }
    static void setChannelFormat(AsioChannel& channel, ASIOSampleType type);

    // The work of both buffer-switch callbacks.
    void processBuffer(long index);

private:
    bool createBuffers();
    void disposeBuffers();
    void convertOutputs();
    void convertInput(int channel);
    bool setChannelActive(bool input, int channel, bool active);

    static void bufferSwitch(long index, ASIOBool directProcess);
    static ASIOTime* bufferSwitchTimeInfo(ASIOTime* params, long index, ASIOBool directProcess);
    static void sampleRateDidChange(ASIOSampleRate rate);
    static long asioMessage(long selector, long value, void* message, double* opt);

    // The driver's callbacks carry no user pointer, so they find the host here; the object
    // constructed last receives them.
    static inline AsioSetup* instance = nullptr;

    double sampleRate = 44100;
    // Cleared at each outer buffer switch; it keeps an input from being converted twice in one
    // pass.
    bool inputConverted[128] = {};
    IAsioSetupProcessor* processor = nullptr;
    int bufferSize = 0;
    int clockSourceCount = 0;
    int currentClockSource = 0;
    int currentHalf = 0;
    int inputCount = 0;
    int outputCount = 0;
    bool loaded = false;
    bool running = false;
    bool buffersCreated = false;
    bool postOutput = false;
    // Atomic because the request comes from the driver's callback and is taken up by whoever calls
    // checkReset.
    std::atomic<bool> resetRequested{false};
};

// The sample converters, in place on a buffer of n samples.
void convertInt32To16(void* buffer, long n);
void convertInt32Low16To16(void* buffer, long n);
void convertInt32ShiftedTo16(void* buffer, long n, int shift);
void convertInt24To16(void* buffer, long n);
void reverseEndian(void* buffer, int width, long n);
// Shifts left, then keeps the top width bytes; width 2 or 3 packs the samples, and other values
// leave 32-bit words.
void shiftInt32(void* buffer, int shift, int width, bool reverse, long n);
void convertInt32To24(void* buffer, long n);
void convertInt16To24(void* buffer, long n);
void convertInt24To32(void* buffer, long n);
void convertInt16To32(void* buffer, long n);
