/*
 * Builds patch zones from a kit script. The file is read whole, parsed into a KitScript, and its
 * records are turned in order into zones from the samples pool, each set up before it is offered
 * to the target patch. When the pool gives no zone or the patch refuses one, the loop ends and the
 * zones added so far stay.
 */
#include "sampler/plugin/VstSampler.h"

#include "sampler/files/KitScriptReader.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstPlugServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Zone parameters a kit record sets.
enum : uint32 {
    // Indices for setParameter, whose values here run from 0 to 1: keys and velocities are divided
    // by 127, so key 60 is passed as about 0.472.
    kVolume = 0,
    kPan = 1,
    kVoiceGroup = 20,
    kVoices = 21,
    kVelocityLow = 74,
    kVelocityHigh = 75,
    kNoteLow = 76,
    kNoteHigh = 77
};

bool readWholeFile(const VstPath* path, std::vector<uint8>& out) {
    VstFileStream stream(path);
    if (!stream.open(VstFileStream::kModeRead)) return false;
    const int64 size = stream.getSize();
    // The size is checked before the buffer grows to it, so a file over the limit costs no memory.
    // Size 0 passes, and the read is then skipped.
    bool ok = size >= 0 && uint64(size) <= kMaxKitScriptSize;
    if (ok) {
        out.resize(size_t(size));
        ok = stream.seek(0, 0) >= 0 && (size == 0 || stream.readBytes(out.data(), size));
    }
    stream.close();
    return ok;
}

std::string folderOf(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? std::string(path, size_t(slash - path)) : std::string(".");
}

} // namespace

// False also covers a script that was read but added no zone; without merge the target has been
// through removeAll by then.
bool VstSampler::importScript(const VstPath* path, VstSamplerPatch* target, bool merge) {
    return importScriptZones(path, target, merge) > 0;
}

int32 VstSampler::importScriptZones(const VstPath* path, VstSamplerPatch* target, bool merge) {
    if (!path || !target || !path->getPath()) return 0;
    std::vector<uint8> bytes;
    KitScript script;
    // Reading and parsing finish before target is touched, so a failure here leaves the patch as
    // it was.
    if (!readWholeFile(path, bytes) || !readKitScript(bytes.data(), bytes.size(), script)) return 0;

    const std::string kitName = script.kitName == "default" ? path->getBaseName() : script.kitName;
    if (!merge) {
        target->removeAll(true);
        setPatchName(target, kitName.substr(0, 63).c_str());
    } else if (target->getTotalZoneCount() == 0) {
        setPatchName(target, kitName.substr(0, 63).c_str());
    }
    const std::string samples = folderOf(path->getPath()) + "/" + script.samplesFolder + "/";
    VstSamplesPool* samplesPool = getSamplesPool();
    int32 count = 0;
    for (const KitScriptRecord& r : script.records) {
        VstSample* zone = samplesPool ? samplesPool->createSample(target) : nullptr;
        if (!zone) break;
        zone->setSampleStart(r.start);
        // The zone's end is its last frame: a record's length counts the frames it plays.
        zone->setSampleEnd(r.length > 0 ? double(r.start) + double(r.length) - 1.0 : zone->sampleEnd + r.start);
        zone->setLoopMode(0, VstSampleLoop::kModePlayUntilEnd);
        zone->setParameter(kNoteHigh, 1.0f);
        zone->setParameter(kNoteLow, float(r.key) / 127.0f);
        zone->setParameter(kNoteHigh, float(r.key) / 127.0f);
        zone->rootKey = r.key;
        setSampleName(zone, r.name.substr(0, 63).c_str());
        zone->setParameter(kVelocityLow, float(r.velocityLow) / 127.0f);
        zone->setParameter(kVelocityHigh, float(r.velocityHigh) / 127.0f);
        // The high key is opened to the top first: with key 36 and range 48 to 72, the low key
        // would otherwise be written above a high key still at 36.
        zone->setParameter(kNoteHigh, 1.0f);
        zone->setParameter(kNoteLow, float(r.keyLow) / 127.0f);
        zone->setParameter(kNoteHigh, float(r.keyHigh) / 127.0f);
        // Both stay within 0..1 whatever the gains.
        zone->setParameter(kVolume, std::clamp((r.gainA + r.gainB) * 0.25f, 0.0f, 1.0f));
        zone->setParameter(kPan, r.gainA == r.gainB ? 0.5f : std::clamp(std::max(r.gainA, r.gainB), 0.0f, 1.0f));
        zone->setParameter(kVoiceGroup, rangeToNormalized(r.group, 0, 15));
        // Voices count from 1 but the range from 0, so 1 voice is passed as 0 and 128 as 127.
        zone->setParameter(kVoices, rangeToNormalized(r.voices - 1, 0, 127));
        VstPath file((samples + r.file).c_str());
        zone->setSamplePath(&file);
        zone->position = target->getZoneCount();
        // The outcome of addZone is read from the count, which stands still when the zone is
        // refused.
        const int32 before = target->getZoneCount();
        target->addZone(zone);
        // A full node refuses the zone: it goes back to the pool and the import ends.
        if (target->getZoneCount() == before) {
            samplesPool->releaseSample(zone);
            break;
        }
        count++;
    }
    if (count > 0) patchChanged(target, true);
    return count;
}
