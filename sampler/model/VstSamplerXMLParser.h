#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/files/FxmlParser.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSampleLoop.h"

#include <cstddef>

class VstSamplerPatch;

// Appends one zone as a "region" element to the zero-terminated text, which holds capacity bytes;
// texts are escaped. False, with the text unchanged, for a zone without sample path or when the
// element does not fit.
bool appendRegionXml(VstSample* zone, char* text, size_t capacity, int32 id);

// Reads a region XML document into zones of a target node: each region's file is imported into
// the target or its folder, and the region's ranges, loops, tuning and trigger settings applied.
class VstSamplerXMLParser : public FxmlParser {
public:
    static constexpr int32 kNameSize = 256;
    static constexpr int32 kFileNameSize = 1024;

    // length 0 reads up to the terminating zero; without placement imports carry no position.
    VstSamplerXMLParser(VstSamplerPatch* target, const char* text, int length, const VstZoneRanges* placement,
                        bool addToContent);
    ~VstSamplerXMLParser() override;

    // Every region value to its absent value.
    void reset();
    bool hasCreatedZone() const { return zoneCreated; }

protected:
    bool characters(const char* text) override;
    bool startElement(const char* name, bool empty, int count, const char** names, const char** values) override;

private:
    enum State : int32 {
        kRegion = 0,
        kSegment,
        kFileName,
        kStart,
        kEnd,
        kLength,
        kPitch,
        kVolume,
        kStartKey,
        kEndKey,
        kStartVelocity,
        kEndVelocity,
        kLoop,
        kVRefNum,
        kParID,
        kName,
        kFolder,
        kFade,
        kRootKey,
        kTune,
        kMegatrig,
    };
    void startRegion(bool empty, int count, const char** names, const char** values);
    void startFolder(bool empty, int count, const char** names, const char** values);
    void startLoop(bool empty, int count, const char** names, const char** values);
    void readCondition(int count, const char** names, const char** values);
    void readPlayIf(int count, const char** names, const char** values);
    // The zone of a finished region: imported, or empty with the region's path.
    void finishRegion();
    void applyRegion(VstSample* zone);

    VstSamplerPatch* target;
    char regionName[kNameSize] = {};
    char folderName[kNameSize] = {};
    char fileName[kFileNameSize] = {};
    int32 vRefNum = 0;
    int32 parID = 0;
    char oldName[kNameSize] = {};
    float volume = -1.0f;
    float pitch = -1.0f;
    int32 state = -1;
    int32 regionStart = 0;
    int32 regionEnd = 0;
    int16 startKey = -1;
    int16 endKey = -1;
    int32 startVelocity = -1;
    int32 endVelocity = -1;
    int16 rootKey = -1;
    int32 octave = 0;
    int32 coarse = 0;
    int32 cent = 0;
    VstSampleLoop loops[2];
    VstSamplerPatch* currentFolder = nullptr;
    int32 loopIndex = -1;
    int32 triggerControllers[VstSampleParameters::kTriggerWindowCount] = {};
    int32 triggerLows[VstSampleParameters::kTriggerWindowCount] = {};
    int32 triggerHighs[VstSampleParameters::kTriggerWindowCount] = {};
    int32 triggerConditions[VstSampleParameters::kTriggerConditionCount] = {};
    int32 triggerBooleans[VstSampleParameters::kTriggerConditionCount] = {};
    int32 megatrigLogic = 0;
    bool megatrigSeen = false;
    bool join = false;
    bool insideSegment = false;
    bool zoneCreated = false;
    bool addToContent;
    VstZoneRanges placement;
};
