/*
 * Keeps eight parameter assignments and carries them between the stream form, the preset form and
 * the live patch tree. An entry names its patch twice: as path text, which is what gets stored,
 * and as a pointer, which only resolvePatch sets. Reading or restoring therefore yields text
 * alone, and the set must be resolved against a loaded tree before the pointers can be used. After
 * a rename the text is rebuilt from the pointer. Curves are owned by the set and exist only where
 * one was asked for or read.
 */
#include "sampler/model/VsUserParamSet.h"

#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct DefaultEntry {
    const char* name;
    int32 target;
};
// The order gives the entry index: resetToDefaults puts row i into entry i.
constexpr DefaultEntry kDefaults[VsUserParamSet::kEntryCount] = {
    {"Cutoff", 7},      {"Resonance", 8},     {"DCF Amount", 9},    {"DCA Attack", 154},
    {"DCA Decay", 155}, {"DCA Sustain", 239}, {"DCA Release", 240}, {"DCA Amount", 2},
};

// The target must have room for length + 1 bytes, since the terminator goes behind the last
// character that can be copied.
void copyText(char* target, const char* text, size_t length) {
    std::strncpy(target, text ? text : "", length);
    target[length] = 0;
}

// The text up to its end or the first length bytes.
void copyText(std::string& target, const char* text, size_t length) {
    const char* from = text ? text : "";
    target.assign(from, strnlen(from, length));
}

// Reads a zero-terminated text of at most length characters (longer ones are cut, the rest of
// them skipped); false at the stream's end.
bool readText(VstFileStream& stream, char* out, size_t length) {
    size_t n = 0;
    for (;;) {
        char c = 0;
        if (!stream.readChar(c)) return false;
        if (c == 0) break;
        // Characters past the limit are still consumed, so the stream ends up behind the zero byte
        // and the next field is read from the right place.
        if (n < length) out[n++] = c;
    }
    out[n] = 0;
    return true;
}

} // namespace

// --- the curve

VsParamCurve::VsParamCurve() : XFadeEnvelope(2) {
    reset();
}

void VsParamCurve::reset() {
    setPoint(0, 0, 0, false);
    setPoint(1, kMaxPosition, kMaxLevel, false);
}

// Curve levels run from 0 to 65535; the division brings them to 0..1.
float VsParamCurve::getValue(float x) const {
    return float(curveValue(true, x)) / 65535.0f;
}

float VsParamCurve::invert(float v) const {
    const double low = getLevel(0) / 65535.0;
    const double high = getLevel(1) / 65535.0;
    const double span = high - low;
    // A flat curve has no inverse; position 0 is returned then when curveIn is 0 or more, without
    // dividing by zero.
    double b = span != 0.0 ? (double(v) - low) / span : 0.0;
    b = std::clamp(b, 0.0, 1.0);
    const double c = getCurveIn();
    if (c > 0.0) return float(std::pow(b, 1.0 / (4.0 * c + 1.0)));
    return float(1.0 - std::pow(1.0 - b, 1.0 / (-4.0 * c + 1.0)));
}

// --- the set

VsUserParamSet::VsUserParamSet() = default;

// The new set starts without patch pointers and dependents, because copyFrom carries neither.
VsUserParamSet::VsUserParamSet(const VsUserParamSet& other) : CPresetObject() {
    copyFrom(other);
}

VsUserParamSet::~VsUserParamSet() {
    // Only the list is owned, not the dependents it points to.
    delete dependents;
    for (Entry& entry : entries)
        delete entry.curve;
}

// Copies the stored settings, not the links to live objects: the patch pointer and the dependents
// of this set are left as they are.
void VsUserParamSet::copyFrom(const VsUserParamSet& other) {
    if (&other == this) return;
    for (int32 i = 0; i < kEntryCount; i++) {
        Entry& entry = entries[i];
        const Entry& source = other.entries[i];
        entry.target = source.target;
        entry.type = source.type;
        std::memcpy(entry.name, source.name, sizeof entry.name);
        entry.patchPath = source.patchPath;
        if (source.curve) {
            // Through a full copy, so that nothing is shared with the source.
            const XFadeEnvelope copy(*source.curve);
            // An existing curve object is reused, so a pointer from getCurve stays valid when the
            // source has a curve too.
            if (!entry.curve) entry.curve = new VsParamCurve;
            *entry.curve = copy;
        } else {
            delete entry.curve;
            entry.curve = nullptr;
        }
    }
}

// Null for an index outside 0..7, or when the entry has no curve and create is false. The set
// keeps ownership.
VsParamCurve* VsUserParamSet::getCurve(int32 index, bool create) {
    Entry* entry = getEntry(index);
    if (!entry) return nullptr;
    if (!entry->curve && create) entry->curve = new VsParamCurve;
    return entry->curve;
}

void VsUserParamSet::resetEntry(int32 index) {
    Entry* entry = getEntry(index);
    if (!entry) return;
    entry->target = -1;
    entry->type = kDefaultType;
    // The curve object stays allocated and only its two points go back to the straight line.
    if (entry->curve) entry->curve->reset();
    entry->patchPath.clear();
    entry->patch = nullptr;
}

void VsUserParamSet::resetToDefaults() {
    for (int32 i = 0; i < kEntryCount; i++) {
        resetEntry(i);
        // Must follow resetEntry, which sets the target to -1.
        entries[i].target = kDefaults[i].target;
        setName(i, kDefaults[i].name);
    }
}

void VsUserParamSet::setName(int32 index, const char* text) {
    if (Entry* entry = getEntry(index)) copyText(entry->name, text, kNameLength);
}

// Changes the text only; the bound patch follows at the next resolvePatch.
void VsUserParamSet::setPatchPath(int32 index, const char* text) {
    if (Entry* entry = getEntry(index)) copyText(entry->patchPath, text, kPathLength);
}

void VsUserParamSet::setTarget(int32 index, int32 target) {
    if (Entry* entry = getEntry(index)) entry->target = target;
}

void VsUserParamSet::setType(int32 index, int16 type) {
    if (Entry* entry = getEntry(index)) entry->type = type;
}

// Looks the path up below root and tells the dependents, whether or not the binding changed. An
// entry with neither path nor binding skips the search.
void VsUserParamSet::resolvePatch(int32 index, VstSamplerPatch* root) {
    Entry* entry = getEntry(index);
    if (!entry) return;
    VstSamplerPatch* found = nullptr;
    if (root && (entry->patch || !entry->patchPath.empty())) {
        const VstUrl url(entry->patchPath.c_str());
        found = root->findByPath(&url);
    }
    entry->patch = found;
    // A path that finds nothing is forgotten, and a null root finds nothing. Resolving before the
    // tree is complete therefore loses the stored path for good.
    if (!found) entry->patchPath.clear();
    // A dependent must not add or remove dependents from inside this call, as that would change
    // the vector being walked.
    if (dependents)
        for (Dependent* dependent : *dependents)
            dependent->userParamChanged(this, index);
}

void VsUserParamSet::resolveAll(VstSamplerPatch* root) {
    for (int32 i = 0; i < kEntryCount; i++)
        resolvePatch(i, root);
}

// Walks from the patch upwards and puts each name in front, stopping below the sampler's root or
// at the node without a parent. A patch "Pad" inside "Layer" gives "Layer/Pad". The patch must not
// be null.
void VsUserParamSet::pathOf(VstSamplerPatch* patch, std::string& out) {
    std::string path;
    VstSampler* sampler = patch->getSampler();
    VstSamplerPatch* samplerRoot = sampler ? sampler->getRootPatch() : nullptr;
    for (VstSamplerPatch* node = patch; node && node->getParent() && node != samplerRoot; node = node->getParent())
        path = path.empty() ? std::string(node->getName()) : std::string(node->getName()) + "/" + path;
    copyText(out, path.c_str(), kPathLength);
}

void VsUserParamSet::patchRenamed(VstSamplerPatch* patch) {
    if (!patch) return;
    for (Entry& entry : entries) {
        // Entries bound to the renamed patch or to a node below it are affected, since its name is
        // part of their paths too. Unbound entries keep their text.
        if (!entry.patch || (entry.patch != patch && !patch->containsNode(entry.patch, true))) continue;
        pathOf(entry.patch, entry.patchPath);
    }
}

void VsUserParamSet::addDependent(Dependent* dependent) {
    if (!dependent) return;
    if (!dependents) dependents = new std::vector<Dependent*>;
    // Duplicates are not filtered: a dependent added twice is called twice and has to be removed
    // twice.
    dependents->push_back(dependent);
}

void VsUserParamSet::removeDependent(Dependent* dependent) {
    if (!dependents) return;
    auto at = std::find(dependents->begin(), dependents->end(), dependent);
    if (at != dependents->end()) dependents->erase(at);
    // hasDependents tests the pointer, so an empty list must not stay behind.
    if (dependents->empty()) {
        delete dependents;
        dependents = nullptr;
    }
}

// --- stream form

bool VsUserParamSet::write(VstFileStream& stream) const {
    if (!stream.writeInt32(kMagic)) return false;
    VstSizeHolder size(&stream);
    bool ok = size.beginWrite() && stream.writeInt32(kVersion) && stream.writeInt32(kEntryCount);
    for (const Entry& entry : entries) {
        // The order of the calls is the record layout. The strings are written with their zero
        // byte, so even an empty text counts as more than 0 bytes.
        ok = ok && stream.writeInt32(entry.target) && stream.writeInt16(entry.type) &&
             stream.writeString(entry.name, true) > 0 && stream.writeString(entry.patchPath.c_str(), true) > 0 &&
             stream.writeInt16(entry.curve ? 1 : 0) && (!entry.curve || entry.curve->write(stream));
    }
    // endWrite stands first so that it runs even after a field failed.
    return size.endWrite() > 0 && ok;
}

bool VsUserParamSet::read(VstFileStream& stream) {
    int32 magic = 0;
    if (!stream.readInt32(magic) || magic != kMagic) return false;
    VstSizeHolder size(&stream);
    if (!size.beginRead()) return false;
    int32 version = 0;
    int32 count = 0;
    bool ok = stream.readInt32(version) && stream.readInt32(count);
    // Takes the entries beyond the eighth: a record with ten entries reads the last two into it
    // just to move the stream on.
    Entry scratch;
    for (int32 i = 0; ok && i < count; i++) {
        Entry& entry = i < kEntryCount ? entries[i] : scratch;
        int32 target = 0;
        int16 type = 0;
        int16 hasCurve = 0;
        char name[kNameLength + 1];
        char path[kPathLength + 1];
        ok = stream.readInt32(target) && stream.readInt16(type) && readText(stream, name, kNameLength) &&
             readText(stream, path, kPathLength) && stream.readInt16(hasCurve);
        if (!ok) break;
        // The curve goes through a local object, so one that is cut short does not reach the
        // entry.
        if (hasCurve == 1) {
            VsParamCurve curve;
            ok = curve.read(stream);
            if (!ok) break;
            if (i < kEntryCount) *getCurve(i, true) = curve;
        }
        entry.target = target;
        entry.type = type;
        std::memcpy(entry.name, name, sizeof name);
        entry.patchPath = path;
        // The old pointer belongs to the path that was just replaced; resolvePatch sets a new one.
        entry.patch = nullptr;
    }
    delete scratch.curve;
    // The end the size gives, never before where reading stands nor past the stream.
    if (stream.tell() > size.getPosition()) return false;
    const bool ended = size.endRead();
    return ok && ended;
}

// --- preset form

bool VsUserParamSet::store(IPresetStoreCallback* callback) {
    if (!callback) return false;
    for (int32 i = 0; i < kEntryCount; i++) {
        const Entry& entry = entries[i];
        char idx[16];
        char target[16];
        char type[16];
        std::snprintf(idx, sizeof idx, "%d", int(i));
        std::snprintf(target, sizeof target, "%d", int(entry.target));
        std::snprintf(type, sizeof type, "%d", int(entry.type));
        const char* const names[] = {"idx", "target", "name", "type", "patch"};
        const char* const values[] = {idx, target, entry.name, type, entry.patchPath.c_str()};
        callback->writeElement("Param", 5, names, values);
        // The curve is an element of its own behind "Param" and carries the entry's index, by
        // which restore finds its place. An entry without a target stores no curve.
        if (entry.curve && entry.target != -1) entry.curve->storeAs(callback, "ParamCurve", i);
    }
    return true;
}

// Handles one element per call. Elements with other names are passed over and still give true.
bool VsUserParamSet::restore(IPresetRestoreCallback* callback) {
    if (!callback || !callback->getElementName()) return true;
    const char* element = callback->getElementName();
    // Used below as an array index without another test, so it depends on the 0..7 limits given
    // here.
    const int32 index = callback->getIntAttribute("idx", 0, kEntryCount - 1);
    if (std::strcmp(element, "Param") == 0) {
        Entry& entry = entries[index];
        entry.target = callback->getIntAttribute("target", -1, 65535);
        if (const char* text = callback->getAttribute("name")) copyText(entry.name, text, kNameLength);
        if (const char* text = callback->getAttribute("patch")) copyText(entry.patchPath, text, kPathLength);
        entry.type = int16(callback->getIntAttribute("type", 0, 65535));
    } else if (std::strcmp(element, "ParamCurve") == 0) {
        getCurve(index, true)->restore(callback);
    }
    return true;
}
