#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/editor/XFadeEnvelope.h"

#include <string>
#include <vector>

class VstFileStream;
class VstSamplerPatch;

// The control-to-value curve of a user parameter: the first two points and "curveIn" of a
// two-point crossfade curve.
class VsParamCurve : public XFadeEnvelope {
public:
    VsParamCurve();
    using XFadeEnvelope::operator=;
    // Point 0 at position 0, level 0; point 1 at 127, 65535; the curve value stays.
    void reset();
    // The value for a control position x in 0..1, in 0..1.
    float getValue(float x) const;
    // The control position that gives value v.
    float invert(float v) const;
};

// The eight assignable user parameters of a program (its quick controls): each drives one engine
// parameter, optionally only on one patch of the program's tree, through an optional curve.
class VsUserParamSet : public CPresetObject {
public:
    static constexpr int32 kEntryCount = 8;
    static constexpr int32 kNameLength = 128;
    static constexpr int32 kPathLength = 1024;
    static constexpr int32 kMagic = 0x56735143; // "VsQC"
    static constexpr int32 kVersion = 1;
    static constexpr int16 kDefaultType = 257;
    static constexpr int32 kControlSwitch = 2;

    // Hears when an entry's patch binding changed.
    class Dependent {
    public:
        virtual ~Dependent() = default;
        virtual void userParamChanged(VsUserParamSet* set, int32 index) = 0;
    };

    struct Entry {
        int32 target = -1;
        int16 type = kDefaultType;
        char name[kNameLength + 1] = {};
        // At most kPathLength bytes; most entries name no program, so the text is held only when
        // one is named.
        std::string patchPath;
        VsParamCurve* curve = nullptr;
        VstSamplerPatch* patch = nullptr;
    };

    VsUserParamSet();
    VsUserParamSet(const VsUserParamSet& other);
    VsUserParamSet& operator=(const VsUserParamSet&) = delete;
    ~VsUserParamSet() override;
    void copyFrom(const VsUserParamSet& other);

    // Null outside 0..7.
    Entry* getEntry(int32 index) { return index >= 0 && index < kEntryCount ? &entries[index] : nullptr; }
    VsParamCurve* getCurve(int32 index, bool create);
    void resetEntry(int32 index);
    void resetToDefaults();
    void setName(int32 index, const char* text);
    void setPatchPath(int32 index, const char* text);
    void setTarget(int32 index, int32 target);
    void setType(int32 index, int16 type);
    // Binds the entry to the patch its path names below root (none without root).
    void resolvePatch(int32 index, VstSamplerPatch* root);
    void resolveAll(VstSamplerPatch* root);
    // The entries bound to patch or below it take its current path.
    void patchRenamed(VstSamplerPatch* patch);
    void addDependent(Dependent* dependent);
    void removeDependent(Dependent* dependent);
    bool hasDependents() const { return dependents != nullptr; }

    bool write(VstFileStream& stream) const;
    // False for another magic or an entry that cannot be read; ends at the record's end.
    bool read(VstFileStream& stream);

    const char* getPresetClassName() const override { return "VsUserParamSet"; }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    // The path of patch by its names from its program down, as entries store it; at most
    // kPathLength bytes.
    static void pathOf(VstSamplerPatch* patch, std::string& out);

private:
    Entry entries[kEntryCount];
    std::vector<Dependent*>* dependents = nullptr;
};
