#pragma once

#include "framework/object/CmObject.h"

class BrowserNode;
class VstSampler;

// The import page's controller, kept by its browser root as the attribute "ImportController":
// the nodes of that tree find the sampler they preview and import into through it.
class ImportController : public CmObject {
    CM_DECLARE_CLASS(ImportController, CmObject)
public:
    explicit ImportController(VstSampler* owner) : sampler(owner) {}
    ImportController(const ImportController&) = delete;
    ImportController& operator=(const ImportController&) = delete;
    CmObject* clone() const override { return nullptr; }

    VstSampler* getSampler() const { return sampler; }
    // The page re-reads the information of its current sample.
    virtual void refreshSampleInfo() {}

    // The controller of the node's root, or null.
    static ImportController* find(BrowserNode* node);

private:
    VstSampler* sampler;
};
