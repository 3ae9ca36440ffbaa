/*
 * Reads a sample's properties and plays it for the browser, both through a zone of the sampler
 * model. An audio file row starts without a zone: the first request for information or playback
 * makes one in the sampler's pool, and it is kept until the preview is released or the row is
 * destroyed. The SampleNodeOps functions work on whichever zone they are given, and touch its
 * stream only between loading and unloading the sample.
 */
#include "sampler/editor/browser/AudioFileNode.h"

#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/AFileStream.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/object/CmContainer.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame position as an unsigned 32-bit value, clamped into its range.
uint32 toFrame(double frame) {
    // Written as a negated test so that NaN also gives 0. The upper bound is checked before the
    // cast because converting an out-of-range double to an integer is undefined.
    if (!(frame > 0.0)) return 0;
    return frame >= 4294967295.0 ? 4294967295u : uint32(frame);
}

} // namespace

bool SampleNodeOps::getSampleInfo(VstSample* zone, SampleInfo& info, bool preferFileLoop) {
    if (!zone) return false;
    zone->loadSample(false);
    AFileStream* stream = zone->getStream();
    if (stream) {
        info.channels = uint8(stream->getChannels());
        info.sampleSize = uint8(stream->getBitsPerSample());
        info.sampleRate = stream->getSampleRate();
    } else {
        // Only channels is reset without a stream; sampleSize and sampleRate keep what the caller
        // put there.
        info.channels = 0;
    }
    info.start = toFrame(zone->sampleStart);
    // The zone's end is its last frame already.
    info.end = int32(std::min<uint32>(toFrame(zone->sampleEnd), uint32(INT32_MAX)));
    const AudioFileInstrument* record = stream ? &stream->getInstrument() : nullptr;
    if (preferFileLoop && record && record->present) {
        info.pitch = uint8(record->baseNote);
        info.hasLoop = record->sustainLoopMode == 1 ? 1 : 0;
        info.loopStart = int32(record->sustainLoopStart);
        info.loopEnd = int32(record->sustainLoopEnd);
        info.tune = uint8(record->detune);
    } else {
        const VstSampleLoop& loop = zone->loops[0];
        info.pitch = uint8(zone->rootKey);
        info.hasLoop = loop.mode == VstSampleLoop::kModeLoopUntilRelease ? 1 : 0;
        info.loopStart = int32(toFrame(loop.start));
        // The zone's loop end is exclusive and the reported one inclusive: an end of 1000 gives
        // 999, and an end of 0 is clamped to 0 by toFrame.
        info.loopEnd = int32(toFrame(loop.end - 1.0));
        info.tune = 0;
    }
    zone->unloadSample(true);
    return true;
}

bool SampleNodeOps::preview(VstSample* zone, VstSampler* sampler, float start, float volume, bool loop) {
    if (!zone || !sampler) return false;
    zone->loadSample(false);
    if (AFileStream* stream = zone->getStream()) {
        const int64 length = stream->getFrameCount();
        // In 64 bits: a fraction of a long file lies beyond 32 bits and beyond float precision.
        const double at = std::clamp(double(start), 0.0, 1.0) * double(length);
        // With 1,000,000 frames a start of 0.25 gives frame 250,000. A start of 1.0 gives the
        // frame count itself, which is past the last frame, so playback begins at 0 instead; an
        // empty stream ends there too.
        const int64 frame = int64(at);
        zone->setSampleStart(frame < length ? double(frame) : 0.0);
    }
    zone->unloadSample(true);
    // The cube turns the linear volume into a steeper gain curve: 0.5 plays at 0.125, while 0 and
    // 1 stay as they are.
    return sampler->previewZone(zone, volume * volume * volume, loop) != 0;
}

AudioFileNode::AudioFileNode(BrowserNode* parentNode, FPath* ownPath) : FileNode(parentNode, ownPath) {
    childState = kLeaf;
}

// Sharing the zone would make both nodes release it to the pool.
AudioFileNode::AudioFileNode(const AudioFileNode& other) : FileNode(other), ISampleNode(), IImportItem() {}

AudioFileNode::~AudioFileNode() {
    // A preview zone outliving its node would never go back to its pool.
    if (previewZone) previewZone->getPool()->releaseSample(previewZone);
}

int32 AudioFileNode::queryInterface(const TUID iid, void** obj) {
    if (obj) {
        CM_QUERY_INTERFACE(iid, obj, ISampleNode)
        CM_QUERY_INTERFACE(iid, obj, IImportItem)
    }
    return FileNode::queryInterface(iid, obj);
}

VstSample* AudioFileNode::getPreviewZone() {
    // A failed attempt leaves previewZone null, so a later call tries again, for example once the
    // node can find its controller.
    if (previewZone || !path) return previewZone;
    ImportController* controller = ImportController::find(this);
    VstSampler* sampler = controller ? controller->getSampler() : nullptr;
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    previewZone = pool ? pool->createSample(nullptr) : nullptr;
    if (previewZone) {
        VstPathFromFNPath file(path);
        previewZone->setSamplePath(&file);
    }
    return previewZone;
}

bool AudioFileNode::getSampleInfo(SampleInfo& info) {
    return SampleNodeOps::getSampleInfo(getPreviewZone(), info, true);
}

bool AudioFileNode::preview(VstSampler* sampler, float start, float volume, bool loop) {
    return SampleNodeOps::preview(getPreviewZone(), sampler, start, volume, loop);
}

void AudioFileNode::releasePreview(VstSampler* sampler) {
    if (!previewZone) return;
    previewZone->getPool()->releaseSample(previewZone);
    previewZone = nullptr;
}

bool AudioFileNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    return importFileNodes(items, rest, options);
}
