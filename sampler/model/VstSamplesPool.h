#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

class AFileStream;
class AFileStreamer;
class VstProgressDialog;
class VstPath;
class VstSample;
class VstSamplerPatch;

// The engine's registry of sample files and its gateway to disk streaming: it makes and releases
// zones, keeps one shared path entry per sample file, opens the zones' streams on its streamer,
// hands the engine's rate, block size and streaming settings to the streamer and every zone, and
// finds missing sample files.
class VstSamplesPool : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSamplesPool, VstPlugObject)

    static constexpr int32 kMinVoiceBuffers = 16;
    static constexpr int32 kMaxVoiceBuffers = 512;
    static constexpr double kMinPreloadSeconds = 0.1;
    static constexpr double kMaxPreloadSeconds = 60.0;
    // Sub-folder levels a tree search descends below its start.
    static constexpr int32 kMaxSearchDepth = 10;
    static constexpr const char* kPlaceholder = "filename";

    // owner is kept by the streamer for whoever serves it.
    VstSamplesPool(VstSamplerPatch* root, void* owner);
    // The zones go first: the tree and the sampler release theirs before the pool.
    ~VstSamplesPool() override;
    VstSamplesPool(const VstSamplesPool&) = delete;
    VstSamplesPool& operator=(const VstSamplesPool&) = delete;
    CmObject* clone() const override { return nullptr; }

    // --- zones and files
    VstSample* createSample(VstSamplerPatch* owner);
    void releaseSample(VstSample* zone);
    // The shared entry equal to path (one more reference) or a new one; a null path gives null
    // unless create, which makes an empty entry.
    VstPath* acquireFile(const VstPath* path, bool create);
    void releaseFile(VstPath* entry);
    AFileStream* openStream(const VstPath* path);
    void closeStream(AFileStream* stream);
    // The sampler's total output channels; 0 without a sampler.
    int32 getOutputChannelCount() const;
    void setScope(VstSamplerPatch* patch) { scope = patch; }
    VstSamplerPatch* getScope() const { return scope ? scope : root; }
    VstSamplerPatch* getRoot() const { return root; }
    int32 getZoneCount() const { return zoneCount; }
    int32 getFileCount() const { return fileCount; }
    VstPath* getFiles() const { return files; }

    // --- engine and streaming settings
    void setSampleRate(double rate);
    double getSampleRate() const { return sampleRate; }
    void setBlockSize(int32 frames);
    int32 getBlockSize() const { return blockSize; }
    // Returns the preload time in force.
    double setPreloadTime(double seconds, bool force);
    double getPreloadTime() const { return preloadSeconds; }
    void setVoiceBufferCount(int32 count, bool force);
    int32 getVoiceBufferCount() const { return voiceBufferCount; }
    void setVoiceBufferSize(int32 bytes);
    int32 getVoiceBufferSize() const;
    void waitForStreamer(int32 milliseconds);
    void resetStreamRequests();
    AFileStreamer* getStreamer() const { return streamer; }
    // The longest setPreloadTime waits for the audio side and the disk reads to let go of the
    // streams.
    void setSettlePause(int32 milliseconds) { settlePause = milliseconds; }

    // --- statistics
    bool takeBufferShortage();
    int32 getStartBufferCount() const;
    int64 getStartBufferBytes() const;
    int64 getStreamBufferBytes() const;
    bool takeDiskActivity();
    bool takeDropout();
    int32 getPendingDiskRequests() const;

    // --- missing samples
    bool isAnySampleMissing(bool checkFiles);
    // The first zone in scope whose sample is missing; null when none is.
    VstSample* findMissingSample(bool checkFiles);
    int32 countMissingSamples(bool checkFiles);
    int32 countMissingInProgram(VstSamplerPatch* program);
    bool isProgramMissingSamples(VstSamplerPatch* program) { return countMissingInProgram(program) > 0; }
    // Rewrites name for a search mode 0..4 (see the cpp); size is the buffer's room.
    static void adjustFileName(char* name, int32 size, int32 mode);
    bool searchFolderFlat(const VstPath* folder, int32 mode, bool all, VstProgressDialog* dialog);
    // depth counts the levels already descended.
    bool searchFolderTree(const VstPath* folder, const uint8* cancel, int32 mode, bool all, VstProgressDialog* dialog,
                          int32 depth);
    bool searchFolder(const VstPath* folder, const uint8* cancel, int32 mode, bool all, VstProgressDialog* dialog);
    bool relocateRelative(const VstPath* newFile, const VstPath* oldFile, const VstPath* fallbackNewFile,
                          const uint8* cancel, int32 mode, bool all, VstProgressDialog* dialog);
    bool searchContentDatabase(int32 mode, bool all, VstProgressDialog* dialog);
    // Zones of the tree whose sample path is relative (as a bank that travels with its samples
    // names them) are bound to it read from the folder of the file that was loaded. Returns how
    // many were.
    int32 resolveRelativePaths(VstSamplerPatch* tree, const VstPath& loadedFile);

    bool missingSamplesPending = false;

private:
    bool isConsidered(const VstSample* zone, bool all) const;
    // Binds a found file to a zone and counts it resolved.
    void bindFound(VstSample* zone, const VstPath& path);
    void tickEditor() const;

    double sampleRate = 44100.0;
    double preloadSeconds = 1.6;
    AFileStreamer* streamer = nullptr;
    VstPath* files = nullptr;
    VstSamplerPatch* root = nullptr;
    VstSamplerPatch* scope = nullptr;
    int32 zoneCount = 0;
    int32 fileCount = 0;
    int32 blockSize = 1024;
    int32 voiceBufferCount = 160;
    int32 settlePause = 500;
};
