#pragma once

#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/ISampleNode.h"

class VstSample;

// One zone of a program inside a program or bank file, found by its index in the program that
// the parent node holds.
class VstSampleNode : public BrowserNode, public ISampleNode, public IImportItem {
    CM_DECLARE_CLASS(VstSampleNode, BrowserNode)
    CM_DECLARE_CLONE(VstSampleNode)
public:
    VstSampleNode(BrowserNode* parentNode, const char* zoneName, int32 index);
    VstSampleNode(const VstSampleNode& other) = default;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // "MenuSelect": Locate... (100) and Search in Directories... (101).
    int32 notify(FMessage* message) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Sample"; }
    void addContextMenuItems(UContextMenu* menu) override;

    bool getSampleInfo(SampleInfo& info) override;
    bool preview(VstSampler* sampler, float start, float volume, bool loop) override;
    // Copies of the zones of every zone node of items go into the target, selected.
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;

    VstSample* getZone() const;
    int32 getZoneIndex() const { return zoneIndex; }

private:
    int32 zoneIndex;
};
