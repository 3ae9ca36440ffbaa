#pragma once

#include "framework/foundation/FTypes.h"
#include "platform/PlatVst2.h"

#include <array>
#include <cstddef>
#include <string>

class FPath;
class VstPlug;

// The program's module table: finds the plug-in in the bundle, loads it, answers its calls to the
// host and keeps the one VstTimeInfo every plug-in is handed.
class VstPlugTable {
public:
    static constexpr int32 kMaxModules = 1024;
    static constexpr std::size_t kModuleNameSize = 64;
    static constexpr std::size_t kBaseFolderSize = 2048;
    // Room for the path audioMasterGetChunkFile writes, terminator included.
    static constexpr std::size_t kChunkFileSize = 4096;
    static constexpr const char* kBundleModule = "plugin.vst";

    VstPlugTable(const char* moduleName, bool bundle);
    ~VstPlugTable();
    VstPlugTable(const VstPlugTable&) = delete;
    VstPlugTable& operator=(const VstPlugTable&) = delete;

    static VstPlugTable* getGlobal() { return global; }

    void findModules();
    // The full path of "plugin.vst" in the program's contents folder.
    static std::string getBundleModulePath();

    VstPlug* load(int32 moduleIndex);
    bool unload(VstPlug* plug);
    void unloadAll();
    VstPlug* getPlug(int32 slot) const;
    int32 getModuleCount() const { return moduleCount; }
    int32 getLoadedCount() const { return loadedCount; }
    const char* getModuleName(int32 index) const;
    const char* getBaseFolder() const { return baseFolder.data(); }

    bool openEditor(VstPlug* plug);
    void closeEditor(VstPlug* plug);

    // Rates below 16000 and tempos below 10 keep the previous value, as do signature parts below 1.
    void setTempoAndSignature(double sampleRate, double tempo, int32 numerator, int32 denominator);
    // Once per block from the audio thread; a ppq position of -1 is derived from the sample
    // position, nanoseconds of -1 are not given.
    void updateTimeInfo(double samplePosition, double nanoseconds, double ppqPosition, bool playing);
    static VstTimeInfo& getTimeInfo() { return timeInfo; }

    // The file a program or bank load or save works on, for audioMasterGetChunkFile; null clears.
    void setCurrentFile(const char* nativePath);
    bool hasCurrentFile() const { return currentFile[0] != 0; }

    // Whether the program runs as a ReWire slave; the host callback tells the plug-in.
    static void setSlaveMode(bool slave) { slaveMode = slave; }
    static bool isSlaveMode() { return slaveMode; }

    static VstIntPtr hostDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt);

private:
    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr);
    VstPlug* findLoaded(AEffect* effect) const;

    int32 moduleCount = 0;
    int32 loadedCount = 0;
    std::array<char, kBaseFolderSize> baseFolder{};
    std::array<char, kChunkFileSize> currentFile{};
    std::array<std::array<char, kModuleNameSize>, kMaxModules> moduleNames{};
    std::array<VstPlug*, kMaxModules> loaded{};
    bool idleRequested = false;
    bool bundleFlag = false;
    std::string wantedName;

    static inline VstPlugTable* global = nullptr;
    static inline bool slaveMode = false;
    static VstTimeInfo timeInfo;
};

// The audioMaster entry handed to VSTPluginMain: forwards to the global table, 0 without one.
VstIntPtr VstPlugHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
