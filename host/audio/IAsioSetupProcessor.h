#pragma once

// What the driver host drives: the audio engine. process runs on the driver's buffer thread, the
// rest on the thread that calls the driver host.
class IAsioSetupProcessor {
public:
    virtual void setBlockSizeAndRate(int bufferSize, double sampleRate) = 0;
    virtual void outputsChanged(bool failed) = 0;
    virtual void started() = 0;
    virtual void stopped() = 0;
    virtual void process() = 0;

protected:
    ~IAsioSetupProcessor() = default;
};
