#pragma once

#include "framework/object/CmObject.h"
#include "host/audio/IAsioSetupProcessor.h"
#include "platform/PlatVst2.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class AsioSetup;
class IWendelbarDisplay;
class VstPlug;
class FMessage;
class WendelbarMidi;

// Which device output channel each plug-in output plays on, per plug-in and driver, kept in
// the defaults store.
class VstPlugRouting : public CmObject {
    CM_DECLARE_CLASS(VstPlugRouting, CmObject)
public:
    VstPlugRouting(const char* plugName, const std::vector<bool>& stereoOutputs);

    // Stereo outputs play on channels 0 and 1 as pairs, mono ones on channel 0.
    void resetToDefault();
    void load(const char* driverName);
    void save(const char* driverName) const;

    std::int32_t getOutputCount() const { return std::int32_t(current.size()); }
    std::int32_t get(std::int32_t output) const { return current[std::size_t(output)]; }
    void set(std::int32_t output, std::int32_t channel) { current[std::size_t(output)] = channel; }
    std::int32_t getDefault(std::int32_t output) const { return defaults[std::size_t(output)]; }

private:
    std::string groupName(const char* driverName) const;

    std::string plugName;
    std::vector<std::int32_t> current;
    std::vector<std::int32_t> defaults;
};

// The audio engine in normal mode: the driver host calls it once per block; it runs the
// plug-in into scratch buffers and routes each output onto a device channel.
class WendelbarAudio : public CmObject, public IAsioSetupProcessor {
    CM_DECLARE_CLASS(WendelbarAudio, CmObject)
public:
    static constexpr int kMaxEvents = 4096;

    explicit WendelbarAudio(VstPlug* plug);
    ~WendelbarAudio() override;

    // Makes the engine and its driver host for the plug-in and starts the stored driver (or
    // "Built-In Audio", or the first); null when no driver opens. The plug-in's suspended state
    // follows the driver; the MIDI collector, when there is one, feeds every block.
    static WendelbarAudio* start(VstPlug* plug, WendelbarMidi* midi = nullptr);
    static WendelbarAudio* getGlobal() { return global; }

    void loadRouting();
    void saveRouting();
    void updateActiveOutputs();

    void setBlockSizeAndRate(int bufferSize, double sampleRate) override;
    void outputsChanged(bool failed) override;
    void started() override;
    void stopped() override;
    void process() override;

    // "Idle": a reset the driver asked for is handled here, on the main thread.
    int32 notify(FMessage* message) override;

    // Hands the output names and the block duration to the display, which then gets the
    // outputs' levels every block; null detaches.
    void attachDisplay(IWendelbarDisplay* display);
    // Detaches that display if it is the attached one; returns once no block writes it.
    void detachDisplay(IWendelbarDisplay* display);
    IWendelbarDisplay* getDisplay() const { return display.load(); }

    AsioSetup* getSetup() const { return setup.get(); }
    VstPlug* getPlug() const { return plug; }
    WendelbarMidi* getMidi() const { return midi; }
    VstPlugRouting& getRouting() const { return *routing; }

    static constexpr const char* kDefaultsGroup = "WendelbarAudio";
    static constexpr const char* kDriverKey = "ASIO Driver";

private:
    bool openDriverNamed(const char* name);
    void freeScratch();
    bool currentDriverName(char* name);

    VstPlug* plug;
    // Set before the driver starts; read by the driver's thread.
    WendelbarMidi* midi = nullptr;
    std::vector<VstMidiEvent> events;
    std::vector<std::uint64_t> eventBlock;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    VstPlugRouting* routing = nullptr;
    std::atomic<IWendelbarDisplay*> display{nullptr};
    // Blocks inside the display right now.
    std::atomic<int> displayUsers{0};
    std::unique_ptr<AsioSetup> setup;
    int blockSize = 0;
    double sampleRate = 44100;
    bool written[128] = {};

    static inline WendelbarAudio* global = nullptr;
};
