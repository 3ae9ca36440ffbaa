#pragma once

#include "framework/foundation/FThread.h"
#include "framework/object/CmObject.h"
#include "host/rewire/ReWirePanelApp.h"
#include "platform/PlatVst2.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class UTimer;
class VstPlug;

// Where slave mode takes MIDI from besides the batches (hybrid mode): the program's MIDI
// collector. collect fills at most max records with the events pending since the last call; on
// the ReWire thread, so it neither allocates nor blocks.
class IRewireMidiSource {
public:
    virtual ~IRewireMidiSource() = default;
    virtual int32 collect(VstMidiEvent* records, int32 max) = 0;
};

// The program's ReWire thread: runs the engine's batch loop.
class ReWireThread : public FThread {
public:
    int32 run() override;
    const char* getName() const override { return "ReWireThread"; }
};

// The slave side of a ReWire mixer: opens the link to the device the mixer has open, answers its
// control messages and renders each batch with the plug-in straight into the shared buffers.
class WendelbarRewireEngine : public CmObject, public ReWireFramework::ReWireBridgePanelApp {
    CM_DECLARE_CLASS(WendelbarRewireEngine, CmObject)
public:
    static constexpr int32 kMaxEvents = 1024;
    // How long leaving slave mode waits for the device to answer 'pKil', in ms.
    static constexpr std::int32_t kLeaveLimit = 1000;
    static constexpr const char* kDefaultDeviceFile = "KorvelReWire";

    // Reads the description from the program's bundle.
    WendelbarRewireEngine();
    ~WendelbarRewireEngine() override;
    WendelbarRewireEngine(const WendelbarRewireEngine&) = delete;
    WendelbarRewireEngine& operator=(const WendelbarRewireEngine&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The process's engine: the one the program made, or a new one.
    static WendelbarRewireEngine* instance();
    // The description's path in the program's bundle: Contents/<bundle name>ReWire.rwdef.
    static std::string descriptionPath();

    // True when the program runs as the slave of a device the mixer has open.
    bool open() override;
    void close() override;
    bool isOpen() const { return opened; }
    void registerDevice() override;
    // The device file to register: beside the program's bundle, then in the data folders.
    std::string findDeviceFile(const char* name) const;
    void setPlugin(VstPlug* plug);
    VstPlug* getPlug() const { return plug; }
    void setMidiSource(IRewireMidiSource* source) { midiSource.store(source, std::memory_order_release); }

    int32 notify(FMessage* message) override;
    void onMessage(const void* message, std::int32_t size) override;
    void onQuit() override;
    // The mixer asked the program to quit: it ends without asking the user.
    bool wasQuitAsked() const { return quitAsked.load(std::memory_order_acquire); }
    void reportError(const char* text) override {}
    void setAudioInfo(std::int32_t frames, float rate) override;
    void process(ReWireFramework::ReWireBridgeControl* control, float* const* channels,
                 const ReWireFramework::ReWireBridgeEvent* events) override;
    void startThread() override;
    void stopThread() override;

    bool isReady() const { return ready.load(std::memory_order_acquire) != 0; }
    double getSamplePosition() const { return samplePosition; }
    int32 getBufferFrames() const { return bufferFrames; }
    const std::vector<float*>& getOutputs() const { return outputs; }
    const std::vector<float>& getScratch() const { return scratch; }
    // The events the last batch handed to the plug-in.
    const VstEvents* getEventBlock() const { return reinterpret_cast<const VstEvents*>(eventBlock.data()); }

private:
    VstEvents* block() { return reinterpret_cast<VstEvents*>(eventBlock.data()); }

    std::unique_ptr<ReWireThread> thread;
    VstPlug* plug = nullptr;
    std::vector<float> zero;
    std::vector<float> scratch;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    double samplePosition = 0.0;
    std::atomic<int32> ready{0};
    // Set by the ReWire thread while it renders a batch.
    std::atomic<int32> rendering{0};
    int32 bufferFrames = 0;
    std::vector<VstMidiEvent> records;
    std::vector<char> eventBlock;
    UTimer* timer = nullptr;
    std::atomic<IRewireMidiSource*> midiSource{nullptr};
    bool opened = false;
    std::atomic<bool> quitAsked{false};

    static inline WendelbarRewireEngine* current = nullptr;
};
