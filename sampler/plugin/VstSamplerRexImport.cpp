#include "sampler/plugin/VstSampler.h"

#include "sampler/files/AIFFFileHandler.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The slices of a sliced loop and its frame count; false for any other file.
bool readSlices(const VstPath* path, std::vector<AudioFileSlice>& slices, int64& frames) {
    AudioFile file(path);
    if (!file.open(VstFileStream::kModeRead)) return false;
    auto* handler = dynamic_cast<AIFFFileHandler*>(file.getHandler());
    const bool sliced = file.getFileKind() == AudioFile::kAiffSlices && handler && handler->getSliceData().present;
    if (sliced) {
        slices = handler->getSliceData().slices;
        frames = file.getFrameCount();
    }
    file.close();
    return sliced;
}

// Slice j's key and velocity rectangle: 128 keys from the mapping's low key (wrapping within
// 0-127) per velocity layer, as many layers as the slices need, so that every slice has a
// rectangle of its own.
VstZoneRanges sliceRanges(int32 j, int32 count, const VstZoneRanges& placement) {
    const int32 layers = count / 129 + 1;
    const int32 width = 127 / layers;
    const int32 startKey = placement.keyLow >= 0 && placement.keyLow <= 127 ? placement.keyLow : 36;
    VstZoneRanges ranges;
    ranges.keyLow = ranges.keyHigh = (startKey + j % 128) % 128;
    ranges.velocityLow = std::min((j / 128) * (width + 1), 127);
    ranges.velocityHigh = layers == 1 ? 127 : std::min(ranges.velocityLow + width, 127);
    return ranges;
}

// The zone range of a slice: its first frame to its last. A zone plays up to its end frame, not
// that frame itself, a voice starts no later than two frames before the end, and a range of one
// frame is empty to the load rule (the whole sample): a slice of one frame gets the two frames
// from it, its own sounding first, or, at the file's end, the last two.
std::pair<int64, int64> sliceRange(int64 start, int64 length, int64 frames) {
    if (length != 1) return {start, start + length - 1};
    if (start + 2 < frames) return {start, start + 2};
    return {frames >= 3 ? frames - 3 : 0, frames - 1};
}

} // namespace

bool VstSampler::importRexFile(const VstPath* path, VstSamplerPatch* target, const VstZoneRanges& placement,
                               bool merge) {
    return importRexZones(path, target, placement, merge) > 0;
}

int32 VstSampler::importRexZones(const VstPath* path, VstSamplerPatch* target, const VstZoneRanges& placement,
                                 bool merge) {
    if (!path || !target || !path->getPath()) return 0;
    std::vector<AudioFileSlice> slices;
    int64 frames = 0;
    if (!readSlices(path, slices, frames)) return 0;
    const std::string name = path->getBaseName().substr(0, 63);
    if (!merge) {
        target->removeAll(true);
        setPatchName(target, name.c_str());
    }
    VstSamplesPool* samplesPool = getSamplesPool();
    const int32 count = int32(std::min<size_t>(slices.size(), size_t(VstSamplerPatch::kMaxZones)));
    int32 imported = 0;
    for (int32 j = 0; j < count && samplesPool; j++) {
        const int64 start = slices[size_t(j)].values[0];
        const int64 length = slices[size_t(j)].values[1];
        // Slices outside the file's frames, or without any, give no zone.
        if (start < 0 || length <= 0 || start + length > frames) continue;
        VstSample* zone = samplesPool->createSample(target);
        if (!zone) break;
        const VstZoneRanges ranges = sliceRanges(j, count, placement);
        if (!zone->setSampleFile(path, ranges, false, false)) {
            samplesPool->releaseSample(zone);
            continue;
        }
        zone->loadSample(false);
        const auto [first, last] = sliceRange(start, length, frames);
        zone->setSampleStart(double(first));
        zone->setSampleEnd(double(last));
        zone->setRanges(ranges);
        zone->unloadSample(false);
        zone->position = target->getZoneCount();
        const int32 before = target->getZoneCount();
        target->addZone(zone);
        if (target->getZoneCount() == before) {
            samplesPool->releaseSample(zone);
            break;
        }
        char text[80];
        std::snprintf(text, sizeof text, "%s %d", name.c_str(), int(j + 1));
        setSampleName(zone, text);
        imported++;
    }
    setPatchName(target, name.c_str());
    if (imported > 0) patchChanged(target, true);
    return imported;
}
