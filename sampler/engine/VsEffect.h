#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>

class IVsEffectEditor;
class VsEffectPreset;

// A stereo effect of a chain slot: works in place on a pair of channel buffers and offers
// normalised parameters with names and display texts. Reference counted; whoever makes one holds
// the first reference, and the last release deletes it.
class VsEffect {
public:
    // Callers hand getParameterName a zeroed buffer of this size.
    static constexpr int32 kParameterNameSize = 100;

    VsEffect() = default;
    VsEffect(const VsEffect&) = delete;
    VsEffect& operator=(const VsEffect&) = delete;

    virtual int32 getNumParameters();
    virtual float getParameter(int32 index);
    virtual void setParameter(int32 index, float value);
    // "Parameter %d" by default; the text is left untouched outside the parameters.
    virtual void getParameterName(int32 index, char* text);
    // The value as a whole percentage by default; untouched outside the parameters.
    virtual void getParameterDisplay(int32 index, char* text);
    virtual bool string2parameter(int32 index, char* text);
    virtual void setSampleRateAndBlockSize(float rate, int32 size);
    // Audio thread. tempo in beats per minute, ppqPosition the song position in quarter notes.
    virtual void process(float** channels, int32 frames, double tempo, double ppqPosition) = 0;
    // Switching on hands the stored rate and block size to the effect again first.
    virtual void setActive(bool on);
    virtual bool setSpeakerArrangement(int32 input, int32 output);

    void retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void release();

    // The effect's registry name and current values into record.
    bool getPreset(VsEffectPreset& record);
    // Applies a record of this effect's name and parameter count; false (and no change) otherwise.
    bool applyPreset(const VsEffectPreset& record);

    bool isActive() const { return active.load(std::memory_order_relaxed); }
    const char* getName() const { return name ? name : ""; }
    int32 getRefCount() const { return refCount.load(std::memory_order_relaxed); }

    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    // Points into the registry entry that made the effect; not owned.
    const char* name = nullptr;
    // The editor page showing the effect, set and cleared by that page; not owned.
    IVsEffectEditor* editor = nullptr;
    // Read by the audio thread while the editor switches it.
    std::atomic<bool> active{false};

protected:
    virtual ~VsEffect() = default;

private:
    std::atomic<int32> refCount{1};
};
