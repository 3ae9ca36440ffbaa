#pragma once

#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/ISampleNode.h"

class VstSample;

// The information and audition of a zone, shared by the nodes that stand for a sample.
namespace SampleNodeOps {
// With preferFileLoop the file's own loop and root key win over the zone's.
bool getSampleInfo(VstSample* zone, SampleInfo& info, bool preferFileLoop);
bool preview(VstSample* zone, VstSampler* sampler, float start, float volume, bool loop);
} // namespace SampleNodeOps

// An audio file row (WAV, AIFF, AIFC, REX, RX2, SD2); it previews through a zone of its own
// that no program owns.
class AudioFileNode : public FileNode, public ISampleNode, public IImportItem {
    CM_DECLARE_CLASS(AudioFileNode, FileNode)
    CM_DECLARE_CLONE(AudioFileNode)
public:
    AudioFileNode(BrowserNode* parentNode, FPath* ownPath);
    // The copy starts without preview zone.
    AudioFileNode(const AudioFileNode& other);
    ~AudioFileNode() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    const char* getTypeName() override { return "Audio File"; }

    bool getSampleInfo(SampleInfo& info) override;
    bool preview(VstSampler* sampler, float start, float volume, bool loop) override;
    void releasePreview(VstSampler* sampler) override;
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;

    VstSample* getPreviewZone();

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new AudioFileNode(parent, path); }

private:
    VstSample* previewZone = nullptr;
};
