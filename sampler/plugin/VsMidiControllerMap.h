#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/editor/CPresetObject.h"

#include <atomic>
#include <string>
#include <vector>

class VstPath;
class VstSampler;

// What the controller map drives: parameters found by name and changed by id (0..236 a zone
// parameter of a part's program, 10000..10007 the quick controls).
class IMidiControllerReceiver {
public:
    virtual ~IMidiControllerReceiver() = default;
    virtual int32 controllerChanged(int32 channel, int32 id, float value) = 0;
    // The id whose name equals name (case matters), or -1.
    virtual int32 findParameter(const char* name) = 0;
    // A text that stays valid until the next call.
    virtual const char* getParameterName(int32 id) = 0;
    virtual int32 getQuickControlCount() = 0;
    // -1 outside the quick controls.
    virtual int32 getQuickControlId(int32 index) = 0;
};

// The receiver of one plug-in object; made on the stack wherever the map needs names or delivery.
class VsMidiControllerReceiver : public IMidiControllerReceiver {
public:
    explicit VsMidiControllerReceiver(VstSampler* sampler) : plugin(sampler) {}

    int32 controllerChanged(int32 channel, int32 id, float value) override;
    int32 findParameter(const char* name) override;
    const char* getParameterName(int32 id) override;
    int32 getQuickControlCount() override { return 8; }
    int32 getQuickControlId(int32 index) override { return index >= 0 && index < 8 ? 10000 + index : -1; }

private:
    VstSampler* plugin;
    char name[128] = {};
    // The zone parameters' names by id, asked of the plug-in once: a map file looks up a name per line.
    std::vector<std::string> zoneNames;
};

// A stored controller map: preset kind "MidiController".
class VsMidiControllerPreset : public CPresetObject {
public:
    static constexpr int32 kControllerCount = 128;

    VsMidiControllerPreset();
    const char* getPresetClassName() const override { return "VsMidiControllerPreset"; }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    int32 assignments[kControllerCount];
};

// The module's assignment of MIDI controllers 0..127 to parameter ids, kept in "controllers.ini"
// by parameter name. Read by the audio thread's dispatch and changed on the main thread: entries
// are single words, and the busy flag keeps a dispatch from re-entering itself.
class VsMidiControllerMap {
public:
    static constexpr int32 kControllerCount = 128;
    static constexpr int32 kLineSize = 500;
    static constexpr const char* kFileName = "controllers.ini";

    VsMidiControllerMap();
    static VsMidiControllerMap& getGlobal();

    void reset();
    // Quick controls 1-4 on controllers 16-19, 5-8 on 80-83.
    void setDefaults();
    // The lowest controller assigned to id, or -1.
    int32 findController(int32 id) const;
    // id leaves every controller it had; then, for a controller 0..127, goes there.
    void assign(int32 id, int32 controller);
    // -1 for none and outside 0..127.
    int32 getAssignment(int32 controller) const;
    bool isModified() const { return modified; }
    bool isBusy() const { return busy.load(std::memory_order_relaxed); }

    // True when at least one line assigned a controller; entries not named keep their ids.
    bool readFile(const VstPath* path, IMidiControllerReceiver& receiver);
    // The assigned controllers, one line each, replacing the file whole; clears modified. False
    // (the old file as it was) when it cannot be written.
    bool writeFile(const VstPath* path, IMidiControllerReceiver& receiver);
    // The module's first open: the file, or the defaults written at once when it gives nothing.
    void loadOrDefault(const VstPath* path, IMidiControllerReceiver& receiver);
    // The module's last close: the file is written only when the map changed since.
    bool saveIfModified(const VstPath* path, IMidiControllerReceiver& receiver);
    void storePreset(VsMidiControllerPreset& preset) const;
    void recallPreset(const VsMidiControllerPreset& preset);

    // The audio thread's delivery: the id the controller reached, or -1 (unassigned, or while a
    // delivery runs).
    int32 dispatch(IMidiControllerReceiver& receiver, int32 channel, int32 controller, float value);

    // "controllers.ini" in the application's folder of the user's application support folder
    // (made when missing); false when that folder cannot be had.
    static bool getFilePath(VstPath& path, const char* applicationName);

private:
    std::atomic<int32> entries[kControllerCount];
    bool modified = false;
    std::atomic<bool> busy{false};
};
