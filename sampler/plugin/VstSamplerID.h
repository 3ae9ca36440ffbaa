#pragma once

#include "framework/foundation/FTypes.h"

// The identifiers by which bank and program files and host chunk records are the sampler's: its
// own unique ID (module-wide, "VsS0" unless an edition replaces it) and the magics of the banks
// it can read.
class VstSamplerID {
public:
    virtual ~VstSamplerID() = default;

    static int32 getUniqueID() { return uniqueID; }
    static void setUniqueID(int32 id) { uniqueID = id; }

    virtual bool isPluginID(int32 id) const { return id == uniqueID; }
    // "Korv" or "QD72".
    virtual bool isCompatibleID(int32 id) const;

private:
    static int32 uniqueID;
};

// The player edition's rules: the same answers, "QD72" taken first.
class KorvelSamplerID : public VstSamplerID {
public:
    bool isCompatibleID(int32 id) const override;
};
