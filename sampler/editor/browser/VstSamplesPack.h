#pragma once

#include "sampler/editor/browser/IImportItem.h"

#include "framework/object/CmObject.h"
#include "framework/object/CmTArray.h"

class VstSample;
class VstSampler;
namespace FTypes {
class String;
}

// Zones carried by a drag or as region XML, imported as copies (or moved) into the target.
class VstSamplesPack : public CmObject, public IImportItem {
    CM_DECLARE_CLASS(VstSamplesPack, CmObject)
    CM_DECLARE_CLONE(VstSamplesPack)
public:
    VstSamplesPack();
    VstSamplesPack(const VstSamplesPack& other);
    VstSamplesPack& operator=(const VstSamplesPack&) = delete;
    ~VstSamplesPack() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;
    int32 getItemCount() override { return samples.getCount(); }

    // Held without a reference unless the pack owns its zones.
    void addSample(VstSample* zone) { samples.add(zone); }
    VstSample* getSample(int32 index) { return samples.at(index); }
    void setOwnsSamples(bool on) { ownsSamples = on; }
    bool getOwnsSamples() const { return ownsSamples; }

private:
    CmTArray<VstSample*> samples{0, 10};
    bool ownsSamples = false;
};

// The zones of region XML text, each held by the pack; null for text that is not "<?xml" or
// does not parse.
VstSamplesPack* samplesPackFromXml(const FTypes::String& text, VstSampler* sampler);
