/*
 * Converts between sample zones and "region" XML text, in both directions. For writing,
 * appendRegionXml sends its pieces through RegionText, which stops at the buffer's capacity. For
 * reading, startElement notes the current element in state and lets parseContent work through what
 * is nested, while characters stores the text in the member that state and loopIndex select. When
 * a region's content has been read, finishRegion obtains a zone, applyRegion carries the gathered
 * members over to it, and reset clears them, because the regions of a document share these
 * members.
 */
#include "sampler/model/VstSamplerXMLParser.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/files/FxmlParser.h"
#include "sampler/files/PitchScale.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Zone parameters the reader sets.
enum : uint32 {
    kParamVolume = 0,
    kParamOctave = 15,
    kParamCoarse = 16,
    kParamFine = 17,
    kParamRootKey = 19,
    kParamVelocityLow = 74,
    kParamVelocityHigh = 75,
    kParamKeyLow = 76,
    kParamKeyHigh = 77,
    kParamTriggerLowFirst = 212,
    kParamTriggerHighFirst = 215,
    kParamTriggerControllerFirst = 218,
    kParamTriggerConditionFirst = 221,
};
constexpr uint32 kParamTriggerBooleans[3] = {225, 226, 230};
constexpr int32 kControllerDcaRelease = 2;

// Ties an element name to the state it selects. The numbers repeat VstSamplerXMLParser::State,
// which is private and cannot be named here, so a change to that enum has to be made in kStates as
// well.
struct StateName {
    const char* name;
    int32 state;
};
constexpr StateName kStates[] = {
    {"segment", 1}, {"filename", 2},       {"start", 3},        {"end", 4},
    {"length", 5},  {"pitch", 6},          {"volume", 7},       {"startKey", 8},
    {"endKey", 9},  {"startVelocity", 10}, {"endVelocity", 11}, {"vRefNum", 13},
    {"parID", 14},  {"name", 15},          {"fade", 17},        {"rootKey", 18},
};

// The position is the mode number minus one: "oneShot" at index 2 is mode 3. appendRegionXml and
// loopModeOf both rely on this order.
constexpr const char* kLoopModes[] = {"continuous", "single", "oneShot", "reverse"};

// The sustain-loop mode of a text, 0 for none.
int32 loopModeOf(const char* text) {
    for (int32 m = 0; m < 4; m++)
        if (std::strcmp(text, kLoopModes[m]) == 0) return m + 1;
    return 0;
}

void copyBounded(char* target, size_t size, const char* text) {
    std::snprintf(target, size, "%s", text ? text : "");
}

// value is written only when a number was found, so callers can pass a member directly and keep
// its default on bad text. "%d" skips leading blanks and ignores what follows the digits: " 12px"
// gives 12.
bool readInt(const char* text, int32& value) {
    return text && std::sscanf(text, "%d", &value) == 1;
}

// A float as "%f" reads it, in the C locale whatever the process's locale.
void readFloat(const char* text, float& value) {
    while (std::isspace(static_cast<unsigned char>(*text)))
        text++;
    if (*text == '+') text++;
    float parsed = 0.0f;
    if (std::from_chars(text, text + std::strlen(text), parsed).ec == std::errc()) value = parsed;
}

// Appends to a zero-terminated text of a fixed capacity; once something did not fit, nothing more
// is appended and the builder reports failure.
class RegionText {
public:
    RegionText(char* text, size_t capacity) : text(text), capacity(capacity), length(std::strlen(text)) {}
    void raw(const char* piece) {
        const size_t n = std::strlen(piece);
        if (!fits(n)) return;
        std::memcpy(text + length, piece, n + 1);
        length += n;
    }
    void format(const char* pattern, ...) __attribute__((format(printf, 2, 3))) {
        char piece[256];
        va_list args;
        va_start(args, pattern);
        const int n = std::vsnprintf(piece, sizeof piece, pattern, args);
        va_end(args);
        // vsnprintf returns the length the whole piece would have had, so 256 or more means it was
        // cut. Such a piece is rejected whole, as half a tag would spoil the XML.
        if (n < 0 || size_t(n) >= sizeof piece) {
            ok = false;
            return;
        }
        raw(piece);
    }
    void escaped(const char* piece) {
        std::string text;
        FxmlParser::appendEscaped(text, piece);
        raw(text.c_str());
    }
    void cr() { raw("\r"); }
    bool isOk() const { return ok; }

private:
    bool fits(size_t n) {
        // The strict comparison reserves a byte for the terminating zero: with capacity 10 and
        // length 4, 5 more characters fit and 6 do not. Once false, ok stays false, so a later
        // short piece cannot follow a gap.
        ok = ok && length + n < capacity;
        return ok;
    }
    char* text;
    size_t capacity;
    size_t length;
    bool ok = true;
};

void appendLoop(RegionText& out, const VstSampleLoop& loop, const char* type, const char* mode) {
    out.format("<loop type=\"%s\" mode=\"%s\">", type, mode);
    out.cr();
    out.format("\t<start>%d</start>", int32(loop.start));
    out.cr();
    // The text holds the end minus one and characters() adds the one back: an end of 1000 is
    // written as 999 and read as 1000.
    out.format("\t<end>%d</end>", int32(loop.end) - 1);
    out.cr();
    out.format("\t<fade>%d</fade>", loop.crossfade);
    out.cr();
    out.raw("</loop>");
    out.cr();
}

} // namespace

bool appendRegionXml(VstSample* zone, char* text, size_t capacity, int32 id) {
    if (!zone || !text || capacity == 0) return false;
    const size_t before = std::strlen(text);
    if (before >= capacity) return false;
    RegionText out(text, capacity);
    char zoneName[VstSampleParameters::kNameSize] = {};
    zone->getName(zoneName);
    out.cr();
    out.format("<region id=\"%d\" name=\"", id);
    out.escaped(zoneName);
    out.raw("\">");
    out.cr();
    const VstPath* path = zone->getSamplePath();
    if (!path || !path->getPath() || !path->getPath()[0]) {
        // The opening tag is already in the buffer, so it is cut off again before failing.
        text[before] = 0;
        return false;
    }
    out.raw("<filename>");
    out.escaped(path->getPath());
    out.raw("</filename>");
    out.cr();
    PitchScale scale;
    scale.init();
    const struct {
        const char* tag;
        int32 value;
    } values[] = {{"start", int32(zone->sampleStart)},  {"end", int32(zone->sampleEnd)},
                  {"startKey", zone->keyLow},           {"endKey", zone->keyHigh},
                  {"startVelocity", zone->velocityLow}, {"endVelocity", zone->velocityHigh}};
    for (const auto& v : values) {
        out.format("<%s>%d</%s>", v.tag, v.value, v.tag);
        out.cr();
    }
    // "%f" in the C locale.
    char number[64] = {};
    // to_chars writes no terminating zero; the last byte is kept out of its reach and stays zero
    // from the initialisation.
    std::to_chars(number, number + sizeof number - 1, double(scale.frequencyOf(zone->rootKey)),
                  std::chars_format::fixed, 6);
    out.format("<pitch>%s</pitch>", number);
    out.cr();
    out.format("<rootKey>%d</rootKey>", zone->rootKey);
    out.cr();

    const VstSampleLoop* sustain = zone->getActiveLoop(0);
    if (sustain && sustain->mode != 0 && sustain->start != sustain->end)
        appendLoop(out, *sustain, "sustain",
                   sustain->mode >= 1 && sustain->mode <= 4 ? kLoopModes[sustain->mode - 1] : "");
    const VstSampleLoop* release = zone->getActiveLoop(1);
    if (release && release->mode != 0 && release->start != release->end)
        appendLoop(out, *release, "release", release->mode == 1 ? "continuous" : "single");

    const int32 cents = normalizedToRange(zone->tuneFine, -100, 100);
    // An octave of 5 is the neutral one in the zone, while the text holds the offset from it: 7 is
    // written as 2, and applyRegion adds the 5 again. A fully neutral tuning is not written.
    if (zone->octave != 5 || zone->tuneCoarse != 0 || cents != 0) {
        out.format("<tune octave=\"%d\" coarse=\"%d\" cent=\"%d\"/>", zone->octave - 5, zone->tuneCoarse, cents);
        out.cr();
    }
    const uint8* conditions = zone->triggerConditions;
    // Condition 0 at 1 with the others at 0 counts as the plain setting and is not written; the
    // reader leaves a zone's trigger parameters alone when it meets no megatrig element.
    if (!(conditions[0] == 1 && conditions[1] == 0 && conditions[2] == 0 && conditions[3] == 0)) {
        out.format("<megatrig logic=\"%d\">", zone->triggerLogic);
        out.cr();
        for (int32 i = 0; i < VstSampleParameters::kTriggerWindowCount; i++) {
            out.format("<condition index=\"%d\" value=\"%d\" min=\"%d\" max=\"%d\"/>", i, zone->triggerControllers[i],
                       normalizedToRange(zone->triggerLows[i], 0, 127),
                       normalizedToRange(zone->triggerHighs[i], 0, 127));
            out.cr();
        }
        for (int32 j = 0; j < VstSampleParameters::kTriggerConditionCount; j++) {
            if (conditions[j] == 0) continue;
            const int32 boolean = j < VstSampleParameters::kTriggerBooleanCount ? zone->triggerBooleans[j] : 0;
            out.format("<playif index=\"%d\" value=\"%d\" boolean=\"%s\"/>", j, conditions[j],
                       boolean == 1   ? "OR"
                       : boolean == 2 ? "AND NOT"
                                      : "AND");
            out.cr();
        }
        out.raw("</megatrig>");
        out.cr();
    }
    out.raw("</region>");
    out.cr();
    // One piece that did not fit withdraws the whole region, so no half-written element stays
    // behind the earlier text.
    if (!out.isOk()) text[before] = 0;
    return out.isOk();
}

VstSamplerXMLParser::VstSamplerXMLParser(VstSamplerPatch* targetNode, const char* source, int length,
                                         const VstZoneRanges* where, bool add)
    : FxmlParser(source, length), target(targetNode), addToContent(add) {
    if (where)
        placement = *where;
    else
        placement.keyLow = -1;
    reset();
}

VstSamplerXMLParser::~VstSamplerXMLParser() = default;

void VstSamplerXMLParser::reset() {
    // Runs at construction and after each region with content, so that ranges, loops and tuning do
    // not leak into the next region. applyRegion skips members that still hold their negative
    // marks. loopIndex, currentFolder, addToContent and zoneCreated are left alone, as they are
    // not values of a region.
    volume = -1.0f;
    pitch = -1.0f;
    state = -1;
    regionStart = 0;
    regionEnd = 0;
    startKey = endKey = rootKey = -1;
    startVelocity = endVelocity = -1;
    octave = coarse = cent = 0;
    for (VstSampleLoop& loop : loops) {
        loop.reset();
        // applyRegion sets a loop's start or end only above -1, so these values mean that none was
        // read.
        loop.start = -1.0;
        loop.end = -1.0;
        loop.crossfade = -1;
    }
    for (int32 i = 0; i < VstSampleParameters::kTriggerWindowCount; i++) {
        triggerControllers[i] = 0;
        triggerLows[i] = 0;
        triggerHighs[i] = 127;
    }
    for (int32 j = 0; j < VstSampleParameters::kTriggerConditionCount; j++)
        triggerConditions[j] = triggerBooleans[j] = 0;
    regionName[0] = 0;
    fileName[0] = 0;
    join = false;
    megatrigSeen = false;
    insideSegment = false;
}

bool VstSamplerXMLParser::characters(const char* text) {
    int32 value = 0;
    switch (state) {
    case kFileName:
        if (!insideSegment) copyBounded(fileName, sizeof fileName, text);
        break;
    case kStart:
        // start and end occur both in a region and in a loop; loopIndex is -1 outside a loop. In a
        // loop, unreadable text gives 0, while the region's value would stay as it was.
        if (loopIndex >= 0)
            loops[loopIndex].start = readInt(text, value) ? value : 0;
        else if (!insideSegment)
            readInt(text, regionStart);
        break;
    case kEnd:
        if (loopIndex >= 0)
            loops[loopIndex].end = double(readInt(text, value) ? value : 0) + 1.0;
        else if (!insideSegment)
            readInt(text, regionEnd);
        break;
    case kPitch:
        readFloat(text, pitch);
        break;
    case kVolume:
        readFloat(text, volume);
        break;
    case kStartKey:
        if (readInt(text, value)) startKey = int16(value);
        break;
    case kEndKey:
        if (readInt(text, value)) endKey = int16(value);
        break;
    case kRootKey:
        if (readInt(text, value)) rootKey = int16(value);
        break;
    case kStartVelocity:
        readInt(text, startVelocity);
        break;
    case kEndVelocity:
        readInt(text, endVelocity);
        break;
    case kVRefNum:
        readInt(text, vRefNum);
        break;
    case kParID:
        readInt(text, parID);
        break;
    case kName:
        copyBounded(oldName, sizeof oldName, text);
        break;
    case kFade:
        if (loopIndex >= 0) loops[loopIndex].crossfade = readInt(text, value) ? value : 0;
        break;
    default:
        break;
    }
    return true;
}

// Handles one element completely: parseContent runs through the nested elements and texts before
// it returns, so the lines after it act at the closing tag. This is what lets startLoop,
// startFolder and the segment branch restore their members afterwards.
bool VstSamplerXMLParser::startElement(const char* name, bool empty, int count, const char** names,
                                       const char** values) {
    if (std::strcmp(name, "region") == 0) {
        startRegion(empty, count, names, values);
        return true;
    }
    if (std::strcmp(name, "folder") == 0) {
        startFolder(empty, count, names, values);
        return true;
    }
    if (std::strcmp(name, "loop") == 0) {
        startLoop(empty, count, names, values);
        return true;
    }
    if (std::strcmp(name, "tune") == 0) {
        if (!empty) state = kTune;
        for (int i = 0; i < count; i++) {
            int32* field = std::strcmp(names[i], "octave") == 0   ? &octave
                           : std::strcmp(names[i], "coarse") == 0 ? &coarse
                           : std::strcmp(names[i], "cent") == 0   ? &cent
                                                                  : nullptr;
            if (field) readInt(values[i], *field);
        }
    } else if (std::strcmp(name, "megatrig") == 0) {
        // The state stays kMegatrig through condition and playif, because neither sets a state of
        // its own. The same elements outside a megatrig fail the test and are not evaluated.
        state = kMegatrig;
        megatrigSeen = true;
        if (count > 0 && std::strcmp(names[0], "logic") == 0) readInt(values[0], megatrigLogic);
    } else if (std::strcmp(name, "condition") == 0 && state == kMegatrig) {
        readCondition(count, names, values);
    } else if (std::strcmp(name, "playif") == 0 && state == kMegatrig) {
        readPlayIf(count, names, values);
    } else if (std::strcmp(name, "segment") == 0) {
        state = kSegment;
        // While this is set, characters() drops filename, start and end texts that would otherwise
        // overwrite the region's.
        insideSegment = true;
        if (!empty) parseContent(name);
        insideSegment = false;
        return true;
    } else {
        for (const StateName& s : kStates)
            if (std::strcmp(name, s.name) == 0) state = s.state;
    }
    if (!empty) parseContent(name);
    return true;
}

void VstSamplerXMLParser::startRegion(bool empty, int count, const char** names, const char** values) {
    state = kRegion;
    if (count > 0) {
        regionName[0] = 0;
        if (std::strcmp(names[0], "type") == 0 && std::strcmp(values[0], "join") == 0)
            join = true;
        else if (count >= 2 && std::strcmp(names[1], "name") == 0)
            copyBounded(regionName, sizeof regionName, values[1]);
    }
    if (empty) return;
    parseContent("region");
    if (!join) finishRegion();
    reset();
}

void VstSamplerXMLParser::startFolder(bool empty, int count, const char** names, const char** values) {
    state = kFolder;
    folderName[0] = 0;
    if (count > 0 && std::strcmp(names[0], "name") == 0) copyBounded(folderName, sizeof folderName, values[0]);
    VstSamplerPatch* previous = currentFolder;
    // The outermost folder element stands for the target itself; only folders inside it call
    // addFolder. With a folder A that holds a folder B, A names the target and B becomes its new
    // child.
    VstSamplerPatch* made = currentFolder ? currentFolder->addFolder() : target;
    // A folder that cannot be made (too deep, too many) leaves its content to the one around it.
    currentFolder = made ? made : previous;
    // Without the test for made, the name of a folder that could not be created would rename the
    // one around it.
    if (made && folderName[0]) {
        if (VstSampler* sampler = currentFolder->getSampler())
            sampler->setPatchName(currentFolder, folderName);
        else
            currentFolder->setName(folderName);
    }
    if (!empty) parseContent("folder");
    currentFolder = previous;
}

void VstSamplerXMLParser::startLoop(bool empty, int count, const char** names, const char** values) {
    state = kLoop;
    loopIndex = 0;
    if (count == 0) {
        loops[0].mode = VstSampleLoop::kModeLoopUntilRelease;
    } else {
        if (std::strcmp(names[0], "type") == 0 && std::strcmp(values[0], "release") == 0) loopIndex = 1;
        if (count >= 2 && std::strcmp(names[1], "mode") == 0)
            if (const int32 mode = loopModeOf(values[1])) loops[loopIndex].mode = mode;
    }
    if (!empty) parseContent("loop");
    loopIndex = -1;
}

void VstSamplerXMLParser::readCondition(int count, const char** names, const char** values) {
    // The attributes are applied as they come, so index has to lead, as appendRegionXml writes it:
    // index="1" value="2" min="64" sets controller 2 and low limit 64 in window 1.
    int32 index = 0;
    for (int i = 0; i < count; i++) {
        int32 value = 0;
        if (!readInt(values[i], value)) continue;
        if (std::strcmp(names[i], "index") == 0) {
            if (value >= VstSampleParameters::kTriggerWindowCount || value < 0) return;
            index = value;
        } else if (std::strcmp(names[i], "value") == 0) {
            triggerControllers[index] = value;
        } else if (std::strcmp(names[i], "min") == 0) {
            triggerLows[index] = value;
        } else if (std::strcmp(names[i], "max") == 0) {
            triggerHighs[index] = value;
        }
    }
}

void VstSamplerXMLParser::readPlayIf(int count, const char** names, const char** values) {
    int32 index = 0;
    for (int i = 0; i < count; i++) {
        int32 value = 0;
        // This attribute holds a word and would fail readInt, so it is handled first. "AND" gives
        // 0, "OR" 1 and other words 2, the number appendRegionXml writes as "AND NOT".
        if (std::strcmp(names[i], "boolean") == 0) {
            triggerBooleans[index] = std::strcmp(values[i], "AND") == 0 ? 0 : std::strcmp(values[i], "OR") == 0 ? 1 : 2;
            continue;
        }
        if (!readInt(values[i], value)) continue;
        if (std::strcmp(names[i], "index") == 0) {
            if (value >= VstSampleParameters::kTriggerConditionCount || value < 0) return;
            index = value;
        } else if (std::strcmp(names[i], "value") == 0) {
            triggerConditions[index] = value;
        }
    }
}

void VstSamplerXMLParser::finishRegion() {
    VstSamplerPatch* node = currentFolder ? currentFolder : target;
    if (!node) return;
    VstPath path(fileName);
    VstSample* zone = node->importFile(&path, -1, placement, true, addToContent);
    // The choice given to the constructor holds for the first import; later regions pass true.
    addToContent = true;
    // When the import gives no zone, an empty one is made that keeps the path, so the region's
    // settings survive and the sample can be searched for later.
    if (!zone) {
        VstSamplesPool* pool = node->getSamplesPool();
        if (!pool) return;
        zone = pool->createSample(node);
        if (!zone) return;
        zone->position = node->getZoneCount();
        node->addZone(zone);
        zone->setSamplePath(&path);
    }
    applyRegion(zone);
    zoneCreated = true;
}

void VstSamplerXMLParser::applyRegion(VstSample* zone) {
    VstSampler* sampler = target->getSampler();
    if (regionName[0]) {
        if (sampler)
            sampler->setSampleName(zone, regionName);
        else
            zone->setName(regionName);
    }
    zone->setSampleStart(regionStart);
    zone->setSampleEnd(regionEnd);
    const auto set = [zone](uint32 index, int32 value, int32 min, int32 max) {
        zone->setParameter(index, rangeToNormalized(value, min, max));
    };
    // The upper key is opened fully first, so a new low key above the zone's former high key does
    // not meet that old limit. A startKey of 60 without an endKey ends up as the range 60 to 60.
    if (startKey >= 0) {
        zone->setParameter(kParamKeyHigh, 1.0f);
        set(kParamKeyLow, startKey, 0, 127);
    }
    if (endKey >= 0)
        set(kParamKeyHigh, endKey, 0, 127);
    else if (startKey >= 0)
        set(kParamKeyHigh, startKey, 0, 127);
    // Velocities are opened in the same way, but a missing endVelocity leaves the upper end at 127
    // instead of narrowing it to the start.
    if (startVelocity >= 0) {
        set(kParamVelocityHigh, 127, 0, 127);
        set(kParamVelocityLow, startVelocity, 0, 127);
    }
    if (endVelocity >= 0) set(kParamVelocityHigh, endVelocity, 0, 127);
    for (int32 a = 0; a < 2; a++) {
        const VstSampleLoop& loop = loops[a];
        // The mode is set in any case; crossfade, start and end only if they were read, so
        // otherwise the zone keeps what it had.
        zone->setLoopMode(a, loop.mode);
        if (loop.crossfade >= 0) zone->setLoopCrossfade(a, loop.crossfade);
        if (loop.start > -1.0) zone->setLoopStart(a, loop.start);
        if (loop.end > -1.0) zone->setLoopEnd(a, loop.end);
    }
    // A volume of 1.0 in the text becomes the parameter value 0.5, and 2.0 becomes 1.0.
    if (volume != -1.0f) zone->setParameter(kParamVolume, volume * 0.5f);
    // rootKey wins over pitch, which serves as a fallback: its frequency is turned into a note,
    // and a negative note is not applied.
    if (pitch != -1.0f && rootKey < 0) {
        PitchScale scale;
        scale.init();
        const int32 note = scale.noteOf(pitch, nullptr);
        if (note >= 0) set(kParamRootKey, note, 0, 127);
    } else if (rootKey >= 0) {
        set(kParamRootKey, rootKey, 0, 127);
    }
    // A tuning of 0 is taken as not given and leaves the zone's own. An octave offset of -1 is set
    // as 4 on the 0 to 10 scale.
    if (octave != 0) set(kParamOctave, octave + 5, 0, 10);
    if (coarse != 0) set(kParamCoarse, coarse, -11, 11);
    if (cent != 0) set(kParamFine, cent, -100, 100);
    // The reset values, such as windows from 0 to 127, would otherwise replace the trigger
    // settings of a zone whose region says nothing about them.
    if (!megatrigSeen) return;
    bool releaseController = false;
    for (uint32 i = 0; i < uint32(VstSampleParameters::kTriggerWindowCount); i++) {
        set(kParamTriggerLowFirst + i, triggerLows[i], 0, 127);
        set(kParamTriggerHighFirst + i, triggerHighs[i], 0, 127);
        set(kParamTriggerControllerFirst + i, triggerControllers[i], 0, 123);
        releaseController = releaseController || triggerControllers[i] == kControllerDcaRelease;
    }
    for (uint32 j = 0; j < uint32(VstSampleParameters::kTriggerConditionCount); j++)
        set(kParamTriggerConditionFirst + j, triggerConditions[j], 0, 7);
    for (uint32 b = 0; b < 3; b++)
        set(kParamTriggerBooleans[b], triggerBooleans[b], 0, 2);
    MultiPointEnvelope* dca = releaseController ? zone->getEnvelope(VstSample::kEnvelopeDca) : nullptr;
    if (!dca) return;
    // The level is brought to 0 at the sustain point, and a point inserted right after it climbs
    // back to 1.0, so the rise comes once the envelope leaves its sustain.
    const int sustain = dca->getSustainPoint();
    if (MpPoint* point = dca->getPointStorage(sustain)) {
        point->duration = 0.001;
        point->level = 0.0;
    }
    const int inserted = dca->insertPoint(sustain + 1);
    // The new point is fetched by the index insertPoint returns, since insertion may have moved
    // the storage that the earlier pointer named.
    if (MpPoint* point = dca->getPointStorage(inserted)) {
        point->duration = 0.01;
        point->level = 1.0;
    }
    // The direct edits leave the envelope's derived values stale.
    dca->update();
}
