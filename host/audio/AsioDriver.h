/*
 * Declares a virtual class over the global ASIO functions, so that code can hold the driver by
 * pointer and a subclass can replace single operations. A caller runs init first, since it fills
 * the record that the name, version and error queries read, and destruction ends the ASIO session.
 */
#pragma once

#include "platform/PlatAsio.h"

// The driver as an object with the operations of the published driver interface, in its order.
class AsioDriver {
public:
    AsioDriver() = default;
    virtual ~AsioDriver();
    // Copying is barred because the destructor calls ASIOExit: destroying a copy would close the
    // driver under the first object.
    AsioDriver(const AsioDriver&) = delete;
    AsioDriver& operator=(const AsioDriver&) = delete;

    virtual ASIOBool init(void* sysHandle);
    virtual void getDriverName(char* name);
    virtual long getDriverVersion();
    virtual void getErrorMessage(char* text);
    virtual ASIOError start();
    virtual ASIOError stop();
    virtual ASIOError getChannels(long* numInputChannels, long* numOutputChannels);
    virtual ASIOError getLatencies(long* inputLatency, long* outputLatency);
    virtual ASIOError getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity);
    virtual ASIOError canSampleRate(ASIOSampleRate sampleRate);
    virtual ASIOError getSampleRate(ASIOSampleRate* sampleRate);
    virtual ASIOError setSampleRate(ASIOSampleRate sampleRate);
    virtual ASIOError getClockSources(ASIOClockSource* clocks, long* numSources);
    virtual ASIOError setClockSource(long reference);
    virtual ASIOError getSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp);
    virtual ASIOError getChannelInfo(ASIOChannelInfo* info);
    virtual ASIOError createBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize,
                                    ASIOCallbacks* callbacks);
    virtual ASIOError disposeBuffers();
    virtual ASIOError controlPanel();
    virtual ASIOError future(long selector, void* opt);
    virtual ASIOError outputReady();

private:
    // Zeroed at construction, so the version reads 0 until init has run.
    ASIODriverInfo info{};
};
