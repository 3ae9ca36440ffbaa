#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class VstSampler;
class VstSamplerPatch;

// Where imported items go and how their zones are laid over the keys afterwards.
class ImportOptions : public CmObject {
public:
    // Mapping modes; 1 and 2 (keys from the file names) are applied by the file loaders.
    enum : int32 {
        kNoMapping = -1,
        kMapChromatic = 0,
        kMapByNoteName = 1,
        kMapByNoteNumber = 2,
        kMapWhiteKeys = 3,
        kMapBlackKeys = 4,
        kMapOverlapping = 5,
        kMapVelocity = 6
    };

    explicit ImportOptions(VstSampler* sampler);
    ImportOptions(const ImportOptions& other) = default;
    CmObject* clone() const override { return new ImportOptions(*this); }

    // The target program or folder: the set one, else the current program's selected node.
    VstSamplerPatch* resolveTarget() const;
    // The drag tooltip: key, mode and keys per sample.
    void describe(FTypes::String& out) const;
    // "" for modes without a name.
    static const char* getMappingModeName(int32 mode);

    VstSamplerPatch* targetPatch = nullptr;
    int32 mappingMode = kNoMapping;
    int32 keysPerSample = 1;
    bool useKeyRoot = true;
    bool merge = true;
    bool copy = true;
    bool noDialogs = false;
    bool intoNewFolder = false;
    int32 lowKey = -1;
    int32 highKey = -1;
    int32 lowVelocity = 0;
    int32 highVelocity = 127;
    VstSampler* sampler = nullptr;
};
