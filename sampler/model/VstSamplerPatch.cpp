/*
 * Implements a tree node that holds an ordered list of sample zones beside child nodes of the same
 * type, together with voice groups, effect chains and a user parameter set. Edits reach a subtree
 * by explicit recursion or through the forZones and anyZone walkers, and flags such as topLevel or
 * notify control when the sampler hears of a change through patchChanged. Zones enter through
 * addZone, which may refuse them, and a node is silenced before its zones are freed in bulk. clone
 * and copyFrom travel through the same versioned chunk that writeToStream produces and readChunk
 * parses, so a value left out of the chunk is also lost in a copy.
 */
#include "sampler/model/VstSamplerPatch.h"

#include "framework/foundation/FTypesString.h"

#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/PitchPattern.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/files/AFileStream.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VsChunkFiller.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/VstPathMap.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// getDefaultRecord clamps its index into these three rows, so every record from the third on
// starts as the last row. The first two records are also the ones that reset restores and that
// addFolder passes from parent to folder.
constexpr double kDefaultRecords[3][4] = {{0.25, 1.0, 0.5, 1.0}, {0.0, 0.75, 0.005, 0.75}, {0.0, 0.0, 1.0, 1.0}};

// The padding matters because writeToStream stores all kNameSize bytes: without it, the tail of a
// longer earlier name would end up in the chunk. The text must not be null; callers test for that
// or substitute a default.
void copyNodeName(char* target, const char* text) {
    // Bounded copy, zero-padded and always terminated.
    const size_t n = strnlen(text, VstSamplerPatch::kNameSize - 1);
    std::memcpy(target, text, n);
    std::memset(target + n, 0, VstSamplerPatch::kNameSize - n);
}

} // namespace

// Visits the whole subtree, the zones of the children before the node's own. The counts are read
// afresh on each pass, so f must not add or remove zones: a removal would shift the next zone into
// the index just visited, and it would be skipped.
template <class F> void VstSamplerPatch::forZones(VstSamplerPatch* node, bool selectedOnly, F f) {
    if (!node) return;
    for (int32 c = 0; c < node->childCount; c++)
        forZones(node->children[c], selectedOnly, f);
    for (int32 z = 0; z < node->zoneCount; z++)
        if (!selectedOnly || node->zones[z]->isSelected()) f(node->zones[z]);
}

// Const counterpart of forZones that stops at the first zone for which f returns true. Methods
// that gather something, such as getKeyRange or countZones, pass an f that returns false each
// time, which turns the search into a full visit.
template <class F> bool VstSamplerPatch::anyZone(const VstSamplerPatch* node, F f) {
    if (!node) return false;
    for (int32 c = 0; c < node->childCount; c++)
        if (anyZone(node->children[c], f)) return true;
    for (int32 z = 0; z < node->zoneCount; z++)
        if (f(node->zones[z])) return true;
    return false;
}

// Depth first: a selected folder deep inside the first child wins over a selected second child.
// findSelectedFolder checks a whole level before it descends and would return the second child in
// that case.
VstSamplerPatch* VstSamplerPatch::getFirstSelectedFolder() const {
    for (int32 c = 0; c < childCount; c++) {
        if (!children[c]) continue;
        if (children[c]->isSelected()) return children[c];
        if (VstSamplerPatch* deeper = children[c]->getFirstSelectedFolder()) return deeper;
    }
    return nullptr;
}

namespace {

// The text without surrounding blanks; true when that differs.
bool trimmed(const char* text, std::string& out) {
    FTypes::String copy(text ? text : "");
    copy.trim();
    out = copy.str();
    return out != (text ? text : "");
}

} // namespace

// Works through setName and setPath, so a renamed node is also reported to the program's parameter
// set, and returns whether anything changed. cleanNames does a similar job directly on the stored
// text and reports nothing.
bool VstSamplerPatch::tidyNames() {
    bool changed = false;
    std::string text;
    if (trimmed(name, text)) {
        setName(text.c_str());
        changed = true;
    }
    for (int32 c = 0; c < childCount; c++)
        if (children[c] && children[c]->tidyNames()) changed = true;
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (!zone) continue;
        char zoneName[VstSampleParameters::kNameSize + 1] = {};
        zone->getName(zoneName);
        if (trimmed(zoneName, text)) {
            zone->setName(text.c_str());
            changed = true;
        }
        VstPath* path = zone->getSamplePath();
        const char* stored = path ? path->getPath() : nullptr;
        // Only paths with a blank right after a backslash need mending; the others are left
        // untouched so that they do not count as a change.
        if (!stored || !std::strstr(stored, "\\ ")) continue;
        std::string mended;
        for (const char* c = stored; *c; ++c) {
            mended.push_back(*c);
            // Skips one blank after each backslash. Of two blanks in a row the second one is kept,
            // whereas cleanNames repeats its search until none is left.
            if (*c == '\\' && c[1] == ' ') ++c;
        }
        path->setPath(mended.c_str());
        changed = true;
    }
    return changed;
}

void VstSamplerPatch::visitZones(VstSamplerPatch* node, bool selectedOnly,
                                 const std::function<void(VstSample*)>& visit) {
    forZones(node, selectedOnly, visit);
}

void VstSamplerPatch::getDefaultRecord(int32 index, double out[4]) {
    const double* source = kDefaultRecords[std::clamp(index, 0, 2)];
    std::copy(source, source + 4, out);
}

void VstSamplerPatch::initRecords() {
    for (int32 r = 0; r < kRecordCount; r++)
        getDefaultRecord(r, records[r]);
}

// A node built without a parent gets a null root, and one built without a sampler gets a null
// pool. Such detached nodes are legal, which is why the methods test sampler and pool before they
// use them.
VstSamplerPatch::VstSamplerPatch(VstSampler* owner, VstSamplerPatch* parentNode, const char* text)
    : parent(parentNode), root(parentNode ? parentNode->root : nullptr), sampler(owner) {
    initRecords();
    pool = sampler ? sampler->getSamplesPool() : nullptr;
    VsVoiceGroupPool* nodes = sampler ? sampler->getVoiceGroupPool() : nullptr;
    for (VsVoiceGroup*& group : voiceGroups) {
        group = new VsVoiceGroup(nodes, 16);
        group->setStealMode(1);
    }
    copyNodeName(name, text ? text : "Default");
    userParamSet = new VsUserParamSet;
    userParamSet->resetToDefaults();
}

// The parameter set goes first, so that the rebinding done at the end of removeAll finds no set on
// this node and does not resolve against a tree being taken apart. The voice groups are released
// after removeAll, because that call is what silences the program.
VstSamplerPatch::~VstSamplerPatch() {
    delete userParamSet;
    userParamSet = nullptr;
    removeAll(false);
    for (VsVoiceGroup*& group : voiceGroups) {
        group->release();
        group = nullptr;
    }
    delete pitchPattern;
    delete alternate.load(std::memory_order_relaxed);
    delete programEffects;
    delete insertEffects;
}

// --- zones

void VstSamplerPatch::addZone(VstSample* zone) {
    // A refusal is silent: null, a full node, a zone already in the list or a failed reserve all
    // leave the node as it was. Callers that own the zone compare zoneCount before and after to
    // learn whether they must release it.
    if (!zone || zoneCount >= kMaxZones || indexOfZone(zone) >= 0 || !zones.reserve()) return;
    zone->setPatch(this);
    // setAlwaysInRam reaches the zones present at the time of its call, so a zone that joins later
    // has to pick up the setting here.
    if (alwaysInRam) zone->setLoadWhole(true);
    int32 at = 0;
    // The list is kept in order of position, and a newcomer goes in front of a zone with the same
    // position. Adding a zone with position 1 to zones at 0, 1 and 2 puts it second, and the
    // renumbering below then gives 0 to 3.
    while (at < zoneCount && zones[at]->position < zone->position)
        at++;
    // Shifts the tail up by one and so writes to index zoneCount, the slot that the reserve call
    // above has to provide.
    std::memmove(&zones[at + 1], &zones[at], sizeof(VstSample*) * size_t(zoneCount - at));
    zones[at] = zone;
    zoneCount++;
    for (int32 i = 0; i < zoneCount; i++)
        zones[i]->position = i;
}

// The sampler's pointer to its current sample is cleared first, since it would otherwise still
// refer to a zone that has been given back.
void VstSamplerPatch::releaseZone(VstSample* zone) {
    if (sampler && sampler->getCurrentSample() == zone) sampler->setCurrentSample(nullptr);
    if (pool)
        pool->releaseSample(zone);
    else
        zone->release();
}

// With release false the zone stays alive and the caller takes it over, as moveZone and
// makeFoldersFromSelection do. The remaining positions are not renumbered here, so they keep a gap
// until the next addZone closes it.
void VstSamplerPatch::removeZone(VstSample* zone, bool release) {
    const int32 at = indexOfZone(zone);
    if (at < 0) return;
    std::memmove(&zones[at], &zones[at + 1], sizeof(VstSample*) * size_t(zoneCount - at - 1));
    zones[--zoneCount] = nullptr;
    if (release) releaseZone(zone);
}

// The program is silenced before anything is released. The count then drops to zero ahead of the
// loop, so code that runs during the editor ticks sees an empty node and not a list with some
// zones already gone.
void VstSamplerPatch::removeAllZones(bool tickEditor) {
    if (sampler) sampler->silenceProgram(this);
    VstSample* current = sampler ? sampler->getCurrentSample() : nullptr;
    const int32 count = zoneCount;
    zoneCount = 0;
    bool hadCurrent = false;
    for (int32 i = 0; i < count; i++) {
        VstSample* zone = zones[i];
        zones[i] = nullptr;
        if (tickEditor && sampler) sampler->editorBusyTick();
        // The sampler's current sample is held back until the loop is over. It therefore remains
        // valid during the editor ticks, and releaseZone unsets it as the last step.
        if (zone == current) {
            hadCurrent = true;
            continue;
        }
        releaseZone(zone);
    }
    if (hadCurrent) releaseZone(current);
}

// The outermost call silences the program once and reports the change once; the recursive calls
// pass topLevel as false and leave both to it.
void VstSamplerPatch::deleteSelectedZones(bool tickEditor, bool topLevel) {
    if (topLevel && sampler) sampler->silenceProgram(this);
    for (int32 c = 0; c < childCount; c++)
        children[c]->deleteSelectedZones(tickEditor, false);
    // Runs backwards because removeZone closes the gap: the zones that shift down have been looked
    // at already, so none is skipped.
    for (int32 i = zoneCount - 1; i >= 0; i--) {
        VstSample* zone = zones[i];
        if (!zone->isSelected()) continue;
        if (tickEditor && sampler) sampler->editorBusyTick();
        removeZone(zone, true);
    }
    if (topLevel && sampler) sampler->patchChanged(this, true);
}

// Despite the parameter's name, true means that just the selected zones and folders are deleted,
// while false empties the node. Either way, a node that ends up without zones and folders falls
// back to default effects, parameters, category and name.
void VstSamplerPatch::clear(bool keepUserParameters) {
    if (keepUserParameters) {
        deleteSelection(true);
    } else {
        // Unbinds the parameters from every target before the nodes and zones they may point to
        // are deleted by removeAll.
        if (userParamSet) userParamSet->resolveAll(nullptr);
        removeAll(true);
    }
    if (Alternate* list = alternate.load(std::memory_order_relaxed)) list->removeAll();
    if (zoneCount == 0 && childCount == 0) {
        if (programEffects) programEffects->removeAll();
        if (insertEffects) insertEffects->removeAll();
        if (userParamSet) userParamSet->resetToDefaults();
        mainCategory = 0;
        char text[32] = "Default";
        const int32 at = root ? root->indexOfChild(this) : -1;
        // A node found directly below its root is named by its place, so the child at index 0
        // becomes "Program 1". Anywhere else the name is "Default".
        if (at >= 0) std::snprintf(text, sizeof text, "Program %d", int(at + 1));
        if (sampler)
            sampler->setPatchName(this, text);
        else
            setName(text);
    }
    if (sampler) sampler->patchChanged(this, false);
}

// The call stands to the left of || on purpose: written the other way round, the first change
// would short-circuit the rest and leave later zones unselected. Hidden folders are passed over.
bool VstSamplerPatch::selectAllZones() {
    bool changed = false;
    for (int32 c = 0; c < childCount; c++)
        if (!children[c]->isHidden()) changed = children[c]->selectAllZones() || changed;
    for (int32 z = 0; z < zoneCount; z++) {
        if (sampler)
            changed = sampler->selectSample(zones[z], true, false) || changed;
        else if (!zones[z]->isSelected()) {
            zones[z]->setSelected(true);
            changed = true;
        }
    }
    return changed;
}

// Unlike selectAllZones this also reaches hidden folders, and it sets the flag on the zones
// directly instead of asking the sampler.
bool VstSamplerPatch::deselectAllZones() {
    bool changed = false;
    forZones(this, true, [&](VstSample* zone) {
        zone->setSelected(false);
        changed = true;
    });
    return changed;
}

int32 VstSamplerPatch::getTotalZoneCount() const {
    int32 total = zoneCount;
    for (int32 c = 0; c < childCount; c++)
        total += children[c]->getTotalZoneCount();
    return total;
}

// Sums frames times channels, so a stereo stream of 1000 frames adds 2000. Zones without an open
// stream add nothing.
int64 VstSamplerPatch::getSampleFrameTotal(bool recursive) const {
    int64 total = 0;
    for (int32 z = 0; z < zoneCount; z++)
        if (AFileStream* stream = zones[z]->getStream()) total += stream->getFrameCount() * stream->getChannels();
    if (recursive)
        for (int32 c = 0; c < childCount; c++)
            total += children[c]->getSampleFrameTotal(true);
    return total;
}

int32 VstSamplerPatch::indexOfZone(const VstSample* zone) const {
    for (int32 i = 0; i < zoneCount; i++)
        if (zones[i] == zone) return i;
    return -1;
}

VstSample* VstSamplerPatch::getZone(int32 index) const {
    return index >= 0 && index < zoneCount ? zones[index] : nullptr;
}

// Treats the subtree as one list, with the children's zones ahead of the node's own. The index is
// used up on the way: with 3 zones in a child and 2 here, index 4 drops to 1 and yields this
// node's second zone. Callers must not expect *index to keep its value.
VstSample* VstSamplerPatch::getZoneInTree(int32* index) const {
    if (!index) return nullptr;
    for (int32 c = 0; c < childCount; c++) {
        if (!children[c]) return nullptr;
        const int32 total = children[c]->getTotalZoneCount();
        if (*index < total) return children[c]->getZoneInTree(index);
        *index -= total;
    }
    return getZone(*index);
}

// Here the node's own zones come before those of the children, so the result can differ from
// getZoneInTree with index 0.
VstSample* VstSamplerPatch::getFirstZone(bool recursive) const {
    if (zoneCount > 0) return zones[0];
    if (recursive)
        for (int32 c = 0; c < childCount; c++)
            if (VstSample* zone = children[c]->getFirstZone(true)) return zone;
    return nullptr;
}

// The target counts in the numbering from before the move, since removeZone does not renumber.
// With zones 0 to 3, moving zone 1 to 3 leaves 0, 2 and 3 and inserts it ahead of the old zone 3,
// so it ends at index 2.
void VstSamplerPatch::moveZone(VstSample* zone, int32 where) {
    if (!zone || indexOfZone(zone) < 0) return;
    removeZone(zone, false);
    zone->position = where;
    addZone(zone);
}

// Switching on stretches the crossfade over the zone's entire key range; switching off writes an
// empty range of 0 to 0, which togglePitchCrossfade reads as inactive.
void VstSamplerPatch::setPitchCrossfade(bool on, bool topLevel) {
    forZones(this, true, [&](VstSample* zone) {
        if (on)
            zone->setKeyCrossfade(zone->keyLow, zone->keyHigh);
        else
            zone->setKeyCrossfade(0, 0);
    });
    if (topLevel && sampler) sampler->patchChanged(this, true);
}

void VstSamplerPatch::setVelocityCrossfade(bool on, bool topLevel) {
    forZones(this, true, [&](VstSample* zone) {
        if (on)
            zone->setVelocityCrossfade(zone->velocityLow, zone->velocityHigh);
        else
            zone->setVelocityCrossfade(0, 0);
    });
    if (topLevel && sampler) sampler->patchChanged(this, true);
}

// A crossfade counts as active when its low end lies below its high end and the first trigger
// condition is not 3. With that condition at 3, the toggle therefore sets the full range even if
// one is already there.
void VstSamplerPatch::togglePitchCrossfade(VstSample* zone) {
    if (!zone) return;
    const bool active = zone->keyCrossfadeLow < zone->keyCrossfadeHigh && zone->triggerConditions[0] != 3;
    if (active)
        zone->setKeyCrossfade(0, 0);
    else
        zone->setKeyCrossfade(zone->keyLow, zone->keyHigh);
    if (sampler) sampler->patchChanged(this, true);
}

void VstSamplerPatch::toggleVelocityCrossfade(VstSample* zone) {
    if (!zone) return;
    if (zone->velocityCrossfadeLow < zone->velocityCrossfadeHigh)
        zone->setVelocityCrossfade(0, 0);
    else
        zone->setVelocityCrossfade(zone->velocityLow, zone->velocityHigh);
    if (sampler) sampler->patchChanged(this, true);
}

// Gives selected zones that carry no root key of their own the lowest key of their range, so they
// sound unshifted at the bottom of it. Zones with their own root key are left alone.
void VstSamplerPatch::setRootKeysOfUnrootedZones(bool notify) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->setRootKeysOfUnrootedZones(true);
    for (int32 z = 0; z < zoneCount; z++)
        if (zones[z]->isSelected() && !zones[z]->hasOwnRootKey()) zones[z]->rootKey = zones[z]->keyLow;
    if (notify && sampler) sampler->patchChanged(this, false);
}

// Mode 0 takes the low key, mode 1 the middle rounded down, and any other mode the high key. For
// keys 48 to 59 that gives 48, 53 or 59.
void VstSamplerPatch::setRootKeysFromRange(int32 mode, bool notify) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->setRootKeysFromRange(mode, true);
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (!zone->isSelected()) continue;
        zone->rootKey = mode == 0   ? zone->keyLow
                        : mode == 1 ? zone->keyLow + (zone->keyHigh - zone->keyLow) / 2
                                    : zone->keyHigh;
    }
    if (notify && sampler) sampler->patchChanged(this, false);
}

void VstSamplerPatch::setSelectedZoneRanges(const VstZoneRanges& ranges, bool topLevel) {
    forZones(this, true, [&](VstSample* zone) { zone->setRanges(ranges); });
    if (topLevel && sampler) sampler->patchChanged(this, false);
}

// Both values are input as well as output: the range found is merged into what the caller passes
// in. To get the plain range, start with low at 127 and high at 0; an empty subtree leaves both
// unchanged.
void VstSamplerPatch::getKeyRange(int32* low, int32* high) const {
    if (!low || !high) return;
    anyZone(this, [&](const VstSample* zone) {
        *low = std::min(*low, zone->keyLow);
        *high = std::max(*high, zone->keyHigh);
        return false;
    });
}

// Only adds marks to the table, so the caller has to clear it first; several nodes can then be
// gathered into one table.
void VstSamplerPatch::markKeySwitchKeys(char table[128]) const {
    anyZone(this, [&](const VstSample* zone) {
        zone->markKeySwitchKeys(table);
        return false;
    });
}

void VstSamplerPatch::markLatchKeys(char table[128]) const {
    anyZone(this, [&](const VstSample* zone) {
        zone->markLatchKeys(table);
        return false;
    });
}

// The value belongs to the program, not to the folder asked, so reading or setting it anywhere in
// a program reaches the same field. writeToStream stores 0 for nodes that are not the program.
int32 VstSamplerPatch::getProgramValue() const {
    const VstSamplerPatch* program = const_cast<VstSamplerPatch*>(this)->getProgram();
    return program ? program->programValue : programValue;
}

void VstSamplerPatch::setProgramValue(int32 value) {
    if (VstSamplerPatch* program = getProgram()) program->programValue = value;
}

void VstSamplerPatch::resetSampleRanges() {
    forZones(this, false, [](VstSample* zone) { zone->resetRangeAndLoops(); });
}

void VstSamplerPatch::resetSelectedSampleRanges() {
    forZones(this, true, [](VstSample* zone) { zone->resetRangeAndLoops(); });
}

// Clears samplesLoaded on each node of the subtree, the flag that loadSamples sets again.
// unloadSelectedSamples leaves the flag as it is, since other zones may still be loaded.
void VstSamplerPatch::unloadAllSamples(bool tickEditor, bool purge) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->unloadAllSamples(tickEditor, purge);
    for (int32 z = 0; z < zoneCount; z++) {
        if (tickEditor && sampler) sampler->editorBusyTick();
        zones[z]->unloadSample(purge);
    }
    samplesLoaded = false;
}

bool VstSamplerPatch::hasOpenStreams() const {
    for (int32 c = 0; c < childCount; c++) {
        if (children[c]->hasOpenStreams()) return true;
    }
    for (int32 z = 0; z < zoneCount; z++) {
        if (zones[z]->getStream()) return true;
    }
    return false;
}

void VstSamplerPatch::unloadSelectedSamples(bool tickEditor, bool purge) {
    forZones(this, true, [&](VstSample* zone) {
        if (tickEditor && sampler) sampler->editorBusyTick();
        zone->unloadSample(purge);
    });
}

// Unloads every zone of the subtree that is not named in the keep list and returns how many that
// were. The list is consumed: an entry that matches a zone is unlinked and deleted. What remains
// afterwards are entries that matched nothing here, still owned by the caller. A null keep unloads
// all.
int32 VstSamplerPatch::unloadSamplesExcept(VsZoneEntry** keep, bool tickEditor, bool purge) {
    int32 unloaded = 0;
    forZones(this, false, [&](VstSample* zone) {
        if (tickEditor && sampler) sampler->editorBusyTick();
        // Walks over the links and not over the entries, so that removing the first entry updates
        // the caller's head pointer by the same assignment as any other.
        for (VsZoneEntry** link = keep; link && *link; link = &(*link)->next) {
            if ((*link)->zone != zone) continue;
            VsZoneEntry* found = *link;
            *link = found->next;
            delete found;
            return;
        }
        zone->unloadSample(purge);
        unloaded++;
    });
    return unloaded;
}

// The first flag picks which status bit is counted, purged or loaded, not whether purged zones are
// included.
int32 VstSamplerPatch::countZones(bool purged, bool skipMuted) const {
    int32 count = 0;
    anyZone(this, [&](const VstSample* zone) {
        if (skipMuted && zone->isMuted()) return false;
        const uint32 bit = purged ? VstSample::kStatusPurged : VstSample::kStatusLoaded;
        if (zone->getStatus() & bit) count++;
        return false;
    });
    return count;
}

void VstSamplerPatch::invertZoneSelection() {
    forZones(this, false, [](VstSample* zone) { zone->setSelected(!zone->isSelected()); });
}

int32 VstSamplerPatch::getSelectedZoneCount() const {
    int32 count = 0;
    anyZone(this, [&](const VstSample* zone) {
        count += zone->isSelected() ? 1 : 0;
        return false;
    });
    return count;
}

// Acts as a toggle on this node's own zones. If any of them, or the given zone, is muted, all are
// unmuted; otherwise all but the given zone are muted. Calling it twice on an unmuted node
// therefore solos the zone and then undoes it.
void VstSamplerPatch::soloZone(VstSample* zone) {
    bool anyMuted = zone && zone->isMuted();
    for (int32 z = 0; z < zoneCount; z++)
        anyMuted = anyMuted || zones[z]->isMuted();
    for (int32 z = 0; z < zoneCount; z++)
        zones[z]->setMuted(!anyMuted && zones[z] != zone);
}

void VstSamplerPatch::setZonesMuted(bool muted, bool selectedOnly) {
    forZones(this, selectedOnly, [&](VstSample* zone) { zone->setMuted(muted); });
}

bool VstSamplerPatch::anyZoneMuted() const {
    return anyZone(this, [](const VstSample* zone) { return zone->isMuted(); });
}

void VstSamplerPatch::setRootKey(int32 key) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->setRootKey(key);
    for (int32 z = 0; z < zoneCount; z++)
        if (zones[z]->isSelected()) zones[z]->rootKey = key;
    if (sampler) sampler->patchChanged(this, true);
}

// Stops at the first allocation failure instead of trying the remaining zones of this node; zones
// already read keep their new values.
void VstSamplerPatch::readSelectedZoneFileInfo(bool withRanges, bool withRootKey, bool passed) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->readSelectedZoneFileInfo(withRanges, withRootKey, passed);
    for (int32 z = 0; z < zoneCount; z++) {
        if (!zones[z]->isSelected()) continue;
        if (sampler) sampler->editorBusyTick();
        zones[z]->importInstrument(withRanges, withRootKey, nullptr);
        if (takeAllocFailure()) return;
    }
}

void VstSamplerPatch::setFlag(uint32 bit, bool on, bool recursive) {
    flags = on ? flags | bit : flags & ~bit;
    if (recursive)
        for (int32 c = 0; c < childCount; c++)
            children[c]->setFlag(bit, on, true);
}

// --- children

VstSamplerPatch* VstSamplerPatch::addFolder() {
    // The depth test matches the one in readChunk: a folder made here lies at most kMaxChunkDepth
    // below the program, so a saved tree does not exceed the nesting that loading accepts. Callers
    // have to handle the null result.
    if (childCount >= kMaxChildren || getFolderDepth() >= kMaxChunkDepth) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "Folder %d", int(childCount + 1));
    VstSamplerPatch* folder = new VstSamplerPatch(sampler, this, text);
    children[childCount++] = folder;
    folder->root = root;
    // Only the first two records are inherited from this node; the rest keep the defaults given by
    // the constructor.
    std::copy(records[0], records[0] + 4, folder->records[0]);
    std::copy(records[1], records[1] + 4, folder->records[1]);
    // Adding a folder changes what parameters can refer to, so the bindings are resolved again
    // each time the tree changes shape.
    rebindUserParameters();
    return folder;
}

// A program has depth 0 and a folder directly in it has depth 1. The sampler's root patch is not
// counted, so the result is the same for a program attached to the root and for one that stands
// alone.
int32 VstSamplerPatch::getFolderDepth() {
    VstSamplerPatch* samplerRoot = sampler ? sampler->getRootPatch() : nullptr;
    int32 depth = 0;
    for (VstSamplerPatch* node = this; node->parent && node->parent != samplerRoot; node = node->parent)
        depth++;
    return depth;
}

// Turns each selected zone into a folder of its own that bears the zone's name. The folder is made
// before the zone is taken out, so when addFolder refuses, the loop ends with the zone still in
// its place.
void VstSamplerPatch::makeFoldersFromSelection() {
    // Remembers the old number of folders, since those added below hold selected zones too:
    // recursing into them would wrap the same zones again, one level deeper.
    const int32 existing = childCount;
    for (int32 z = zoneCount - 1; z >= 0; z--) {
        VstSample* zone = zones[z];
        if (!zone->isSelected()) continue;
        VstSamplerPatch* folder = addFolder();
        if (!folder) break;
        folder->setName(zone->name);
        removeZone(zone, false);
        folder->addZone(zone);
    }
    for (int32 c = 0; c < existing; c++)
        children[c]->makeFoldersFromSelection();
}

// Unlinks without releasing, and does not check the index. The caller must pass a valid one and
// keep the pointer, or the child is lost.
void VstSamplerPatch::takeOutChild(int32 index) {
    std::memmove(&children[index], &children[index + 1], sizeof(VstSamplerPatch*) * size_t(childCount - index - 1));
    children[--childCount] = nullptr;
}

// The sampler's root patch refuses, so programs cannot be removed by this path. The bindings are
// refreshed last, when the child can no longer be found in the tree.
void VstSamplerPatch::removeChild(VstSamplerPatch* child) {
    if (sampler && sampler->getRootPatch() == this) return;
    const int32 at = indexOfChild(child);
    if (at < 0) return;
    takeOutChild(at);
    child->release();
    rebindUserParameters();
}

// Each child is unlinked before it is emptied and released, so the list holds no child that is
// being torn down. The bindings are resolved once at the end and not for each child.
void VstSamplerPatch::removeAllChildren(bool tickEditor) {
    while (childCount > 0) {
        VstSamplerPatch* child = children[childCount - 1];
        children[--childCount] = nullptr;
        child->removeAll(tickEditor);
        child->release();
    }
    rebindUserParameters();
}

// Nested folders are handled first, then this level from the back, because takeOutChild shifts the
// later children down. On the sampler's root patch nothing happens at all, so selected programs
// stay.
void VstSamplerPatch::deleteSelectedFolders(bool tickEditor) {
    if (sampler && sampler->getRootPatch() == this) return;
    for (int32 c = 0; c < childCount; c++)
        children[c]->deleteSelectedFolders(tickEditor);
    for (int32 c = childCount - 1; c >= 0; c--) {
        VstSamplerPatch* child = children[c];
        if (!child->selected) continue;
        takeOutChild(c);
        child->removeAll(tickEditor);
        child->release();
    }
    rebindUserParameters();
}

void VstSamplerPatch::selectAllFolders() {
    for (int32 c = 0; c < childCount; c++) {
        if (children[c]->isHidden()) continue;
        children[c]->selected = true;
        children[c]->selectAllFolders();
    }
}

// Reaches hidden folders as well, unlike selectAllFolders, so no folder stays selected out of
// sight. The recursive call comes before || so that it runs even when a change was already noted.
bool VstSamplerPatch::deselectAllFolders() {
    bool changed = false;
    for (int32 c = 0; c < childCount; c++) {
        changed = children[c]->selected || changed;
        children[c]->selected = false;
        changed = children[c]->deselectAllFolders() || changed;
    }
    return changed;
}

VstSamplerPatch* VstSamplerPatch::getChild(int32 index) const {
    return index >= 0 && index < childCount ? children[index] : nullptr;
}

// Returns the former child without releasing it, and the caller becomes responsible for it. The
// new node is tied to this tree through parent and root; a node that has no root itself serves as
// the root.
VstSamplerPatch* VstSamplerPatch::replaceChild(int32 index, VstSamplerPatch* node) {
    if (index < 0 || index >= childCount) return nullptr;
    VstSamplerPatch* old = children[index];
    children[index] = node;
    if (node) {
        node->parent = this;
        node->root = root ? root : this;
    }
    return old;
}

int32 VstSamplerPatch::indexOfChild(const VstSamplerPatch* node) const {
    for (int32 c = 0; c < childCount; c++)
        if (children[c] == node) return c;
    return -1;
}

bool VstSamplerPatch::containsNode(const VstSamplerPatch* node, bool recursive) const {
    for (int32 c = 0; c < childCount; c++)
        if (children[c] == node || (recursive && children[c]->containsNode(node, true))) return true;
    return false;
}

// A null or unknown node gives the first child and the last child gives null, so a loop can start
// with null and run until null comes back.
VstSamplerPatch* VstSamplerPatch::getNextChild(const VstSamplerPatch* node) const {
    const int32 at = indexOfChild(node);
    return getChild(at < 0 ? 0 : at + 1);
}

VstSamplerPatch* VstSamplerPatch::findSelectedFolder() const {
    for (int32 c = 0; c < childCount; c++)
        if (children[c]->selected) return children[c];
    for (int32 c = 0; c < childCount; c++)
        if (VstSamplerPatch* found = children[c]->findSelectedFolder()) return found;
    return nullptr;
}

// Walks from this node upwards and puts each name in front, so the program's name ends up first.
// The walk ends below the sampler's root patch, and a topmost node without a parent is not named
// either.
void VstSamplerPatch::appendNamePath(VstPath* out) const {
    if (!out) return;
    for (const VstSamplerPatch* node = this; node && node->parent; node = node->parent) {
        if (sampler && node == sampler->getRootPatch()) break;
        out->prependFolder(node->name);
    }
}

VstSamplerPatch* VstSamplerPatch::findChildByName(const char* text) const {
    if (!text) return nullptr;
    for (int32 c = 0; c < childCount; c++)
        if (std::strcmp(children[c]->name, text) == 0) return children[c];
    return nullptr;
}

// Follows the names between slashes down from this node; empty parts, as from a leading or doubled
// slash, are skipped. One unknown name makes the whole lookup fail, while a path without any names
// yields this node itself.
VstSamplerPatch* VstSamplerPatch::findByPath(const VstUrl* url) {
    if (!url) return nullptr;
    char path[VstPath::kBufferSize] = {};
    if (!url->getUrlPath(path) || !path[0]) url->copyPath(path);
    VstSamplerPatch* node = this;
    bool first = true;
    std::string text(path);
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        const std::string component = text.substr(start, slash - start);
        start = slash + 1;
        if (component.empty()) continue;
        VstSamplerPatch* child = node->findChildByName(component.c_str());
        // The first name may refer to this node instead of a child, so "Strings/Low" works on the
        // node called Strings and on its parent alike. A child of that name takes precedence. A
        // node still called "Default" accepts any first name as its own.
        if (!child && first && (component == node->name || std::strcmp(node->name, "Default") == 0)) {
            first = false;
            continue;
        }
        first = false;
        if (!child) return nullptr;
        node = child;
    }
    return node;
}

// Restores the two records that folders inherit, the name, the level and the polyphony. readChunk
// calls this before it parses anything, so a chunk that fails early leaves an empty node and not
// the former content.
void VstSamplerPatch::reset(bool tickEditor) {
    removeAll(tickEditor);
    for (VsVoiceGroup* group : voiceGroups)
        group->setPolyphony(16);
    copyNodeName(name, "Default");
    getDefaultRecord(0, records[0]);
    getDefaultRecord(1, records[1]);
    level = 1.0f;
}

// Removes content only. Voice groups, records, name, effect chains and the parameter set stay, and
// callers such as reset and clear deal with those they want back at their defaults.
void VstSamplerPatch::removeAll(bool tickEditor) {
    // A note-on may be reading the list: it goes once removeAllZones has silenced the program, past
    // a block boundary.
    Alternate* old = alternate.exchange(nullptr, std::memory_order_acq_rel);
    removeAllZones(tickEditor);
    delete old;
    removeAllChildren(tickEditor);
}

void VstSamplerPatch::deleteSelection(bool tickEditor) {
    deleteSelectedZones(tickEditor, true);
    deleteSelectedFolders(tickEditor);
}

void VstSamplerPatch::selectAll() {
    selectAllZones();
    selectAllFolders();
}

bool VstSamplerPatch::deselectAll() {
    // Both results are stored before they are joined; a direct || would skip the folders as soon
    // as a zone had changed.
    const bool zonesChanged = deselectAllZones();
    const bool foldersChanged = deselectAllFolders();
    return zonesChanged || foldersChanged;
}

// Merges the source into this node. How much is taken depends on whether this node was empty at
// the start, which is noted before anything is added. The name is adopted only by an empty node
// whose name still begins with "Program".
void VstSamplerPatch::copyContent(VstSamplerPatch* source, bool adoptName) {
    if (!source || source == this) return;
    const bool empty = zoneCount == 0 && childCount == 0;
    if (adoptName && empty && std::strncmp(name, "Program", 7) == 0 &&
        std::strncmp(source->name, "ROOT PATCH", 10) != 0 && std::strcmp(source->name, "***") != 0)
        setName(source->name);
    mainCategory = source->mainCategory;
    subCategory = source->subCategory;
    // Polyphony and loading settings come across just when the node was empty; otherwise existing
    // zones would change their behaviour because something was pasted beside them.
    if (empty) {
        for (int32 g = 0; g < kVoiceGroupCount; g++)
            voiceGroups[g]->setPolyphony(source->voiceGroups[g]->getPolyphony());
        alwaysPreload = source->alwaysPreload;
        alwaysInRam = source->alwaysInRam;
    }
    // Alternate list and effect chains are taken over at program level only, so content pasted
    // into a folder does not replace those of the program above it.
    if (getProgram() == this && (!sampler || parent == sampler->getRootPatch())) {
        if (const Alternate* list = source->alternate.load(std::memory_order_relaxed)) *getAlternate(true) = *list;
        // A chain travels through its chunk when the source has it and this node has none.
        const auto copyChain = [](VsEffectSlots* from, VsEffectSlots* to) {
            VstMemoryStream memory;
            if (!from->writeToStream(memory)) return;
            memory.rewind();
            to->readFromStream(memory);
        };
        if (source->programEffects && !programEffects) copyChain(source->programEffects, getProgramEffects(true, true));
        if (source->insertEffects && !insertEffects) copyChain(source->insertEffects, getInsertEffects(true));
    }
    // A source without zones and folders ends here, so its parameter set is not copied: its
    // settings above have been taken, and this node's own parameters survive.
    if (source->zoneCount == 0 && source->childCount == 0) return;
    addCopiesOf(source);
    if (source->userParamSet) {
        VstMemoryStream memory;
        source->userParamSet->write(memory);
        memory.rewind();
        VsUserParamSet* target = getUserParamSet(true);
        target->read(memory);
        // The parameters were read as stored data, so they have to be bound to the zones and
        // folders of this program; addCopiesOf must have run before for them to be found.
        target->resolveAll(getProgram());
    }
}

void VstSamplerPatch::addCopiesOf(VstSamplerPatch* source) {
    for (int32 z = 0; z < source->zoneCount; z++) {
        VstSample* copy = source->zones[z]->clone();
        if (!copy) continue;
        // The copies arrive selected, so the user can move or edit what was just pasted as one
        // group.
        copy->setSelected(true);
        const int32 before = zoneCount;
        addZone(copy);
        // A full node refuses the copy: it goes back to the pool.
        if (zoneCount == before) {
            if (pool)
                pool->releaseSample(copy);
            else
                copy->release();
        }
    }
    for (int32 c = 0; c < source->childCount; c++) {
        VstSamplerPatch* folder = addFolder();
        if (!folder) {
            // A folder that would nest too deep, or one too many: its zones and folders join this
            // node rather than being lost.
            addCopiesOf(source->children[c]);
            continue;
        }
        folder->copyContent(source->children[c], true);
        // Needed although copyContent was asked to adopt the name: addFolder names the node
        // "Folder" and a number, and copyContent replaces only names that begin with "Program".
        folder->setName(source->children[c]->name);
    }
}

// Exchanges everything the two nodes hold, while parent, root, sampler and pool stay with the
// node, as they describe its place and not its content. A member added to the class has to be
// added here too, or it stays behind.
void VstSamplerPatch::swapContent(VstSamplerPatch& other) {
    if (&other == this) return;
    std::swap(records, other.records);
    zones.swap(other.zones);
    std::swap(zoneCount, other.zoneCount);
    // Swaps as many slots as the larger side uses. With 5 children here and 2 there, five slots
    // change places; swapping just two would lose three children.
    std::swap_ranges(children, children + std::max(childCount, other.childCount), other.children);
    std::swap(childCount, other.childCount);
    std::swap(voiceGroups, other.voiceGroups);
    std::swap(pitchPattern, other.pitchPattern);
    // The exchange puts the other node's list in place here and returns the previous one, which
    // the store then hands to the other node. Each list has one owner again afterwards, so neither
    // is deleted twice.
    other.alternate.store(alternate.exchange(other.alternate.load(std::memory_order_relaxed)),
                          std::memory_order_release);
    std::swap(programEffects, other.programEffects);
    std::swap(insertEffects, other.insertEffects);
    std::swap(userParamSet, other.userParamSet);
    std::swap(programValue, other.programValue);
    std::swap(waveViewMode, other.waveViewMode);
    std::swap(flags, other.flags);
    std::swap(level, other.level);
    std::swap(name, other.name);
    std::swap(mainCategory, other.mainCategory);
    std::swap(subCategory, other.subCategory);
    std::swap(selected, other.selected);
    std::swap(samplesLoaded, other.samplesLoaded);
    std::swap(alwaysPreload, other.alwaysPreload);
    std::swap(alwaysInRam, other.alwaysInRam);
    // Zones and children still point to their former node after the swap. Both sides are repaired
    // after all members have moved, since the walk relies on the new lists and counts.
    adoptContent();
    other.adoptContent();
}

// The whole subtree is walked because the root changes for every descendant, not just for the
// direct children.
void VstSamplerPatch::adoptContent() {
    for (int32 z = 0; z < zoneCount; z++)
        zones[z]->setPatch(this);
    for (int32 c = 0; c < childCount; c++) {
        children[c]->parent = this;
        children[c]->root = root;
        children[c]->adoptContent();
    }
}

// --- node state

void VstSamplerPatch::getName(char* out) const {
    if (out) std::strcpy(out, name);
}

// The parameter set lives at the program, so a renamed folder is reported there and not to its own
// set. Writing to the name field directly, as swapContent and readChunk do, bypasses this notice.
void VstSamplerPatch::setName(const char* text) {
    if (!text) return;
    copyNodeName(name, text);
    VstSamplerPatch* program = getProgram();
    if (program && program->userParamSet) program->userParamSet->patchRenamed(this);
}

bool VstSamplerPatch::setSelected(bool on) {
    const bool changed = selected != on;
    selected = on;
    return changed;
}

void VstSamplerPatch::setAlwaysInRam(bool on) {
    alwaysInRam = on;
    for (int32 c = 0; c < childCount; c++)
        children[c]->setAlwaysInRam(on);
    for (int32 z = 0; z < zoneCount; z++)
        zones[z]->setLoadWhole(on);
}

PitchPattern* VstSamplerPatch::getPitchPattern(bool create) {
    if (!pitchPattern && create) pitchPattern = new PitchPattern;
    return pitchPattern;
}

// The release store pairs with the acquire load, so another thread that sees the pointer also sees
// a fully constructed list. Without create the result may be null, which means that the node has
// no list.
Alternate* VstSamplerPatch::getAlternate(bool create) {
    Alternate* list = alternate.load(std::memory_order_acquire);
    if (!list && create) {
        list = new Alternate;
        alternate.store(list, std::memory_order_release);
    }
    return list;
}

// Call this after any change to the shape of the tree. The node's own set is resolved first, then
// the program's, and both against the program, because names are looked up from there.
void VstSamplerPatch::rebindUserParameters() {
    VstSamplerPatch* program = getProgram();
    if (userParamSet) userParamSet->resolveAll(program);
    // The program's set may be bound to a node that just left a folder below it.
    if (program != this && program->userParamSet) program->userParamSet->resolveAll(program);
}

// The program is the topmost node below the sampler's root patch. Without a sampler, or outside
// its tree, it is the node that has no parent. The result can be this node but not null.
VstSamplerPatch* VstSamplerPatch::getProgram() {
    VstSamplerPatch* samplerRoot = sampler ? sampler->getRootPatch() : nullptr;
    VstSamplerPatch* node = this;
    while (node->parent && node->parent != samplerRoot)
        node = node->parent;
    return node;
}

// An existing chain is withheld from a node without zones and folders unless create or force is
// set, so a null result does not prove that there is no chain.
VsEffectSlots* VstSamplerPatch::getProgramEffects(bool create, bool force) {
    if (programEffects && !create && zoneCount == 0 && childCount == 0 && !force) return nullptr;
    if (!programEffects && create) {
        programEffects = new VsEffectSlots(4, 4);
        programEffects->setSlotOutput(0, 0);
        // A new chain does not know the running audio format yet, so it is told at once. Without a
        // sampler this has to be done later by whoever attaches the node.
        if (sampler)
            programEffects->setSampleRateAndBlockSize(float(sampler->getSampleRate()), sampler->getBlockSize());
    }
    return programEffects;
}

VsEffectSlots* VstSamplerPatch::getInsertEffects(bool create) {
    if (!insertEffects && create) {
        insertEffects = new VsEffectSlots(4, 0);
        if (sampler) insertEffects->setSampleRateAndBlockSize(float(sampler->getSampleRate()), sampler->getBlockSize());
    }
    return insertEffects;
}

VsUserParamSet* VstSamplerPatch::getUserParamSet(bool create) {
    if (!userParamSet && create) userParamSet = new VsUserParamSet;
    return userParamSet;
}

// --- helpers over a subtree

bool VstSamplerPatch::usesAuxSends(const VstSamplerPatch* node) {
    return anyZone(node, [](const VstSample* zone) {
        for (int32 s = 0; s < VstSample::kAuxSendCount; s++)
            if (zone->getAuxSend(s) > 0.0f) return true;
        return false;
    });
}

bool VstSamplerPatch::usesNegativeOutput(const VstSamplerPatch* node) {
    return anyZone(node, [](const VstSample* zone) { return zone->output < 0; });
}

// Larger requests are cut to 32768 frames; smaller ones are passed on as they are, and the zone
// decides about them.
void VstSamplerPatch::setPreloadSize(VstSamplerPatch* node, int32 frames, bool selectedOnly) {
    forZones(node, selectedOnly, [&](VstSample* zone) { zone->setStartRange(std::min(frames, 32768)); });
}

void VstSamplerPatch::setLegatoMode(VstSamplerPatch* node, int32 mode, bool selectedOnly) {
    forZones(node, selectedOnly, [&](VstSample* zone) { zone->legatoMode = mode; });
}

void VstSamplerPatch::setOverlapCounter(VstSamplerPatch* node, int32 count, bool selectedOnly) {
    forZones(node, selectedOnly, [&](VstSample* zone) { zone->overlapCounter = count; });
}

void VstSamplerPatch::setAuxSendLevel(VstSamplerPatch* node, int32 send, float value, bool selectedOnly) {
    forZones(node, selectedOnly, [&](VstSample* zone) { zone->setAuxSend(send, value); });
}

void VstSamplerPatch::setZoneParameter(VstSamplerPatch* node, int32 index, float value, bool selectedOnly) {
    forZones(node, selectedOnly, [&](VstSample* zone) { zone->setParameter(uint32(index), value); });
}

void VstSamplerPatch::copySustainToReleaseLoops(VstSamplerPatch* node, bool selectedOnly) {
    forZones(node, selectedOnly, [](VstSample* zone) { zone->copySustainToReleaseLoop(); });
}

void VstSamplerPatch::copyReleaseToSustainLoops(VstSamplerPatch* node, bool selectedOnly) {
    forZones(node, selectedOnly, [](VstSample* zone) { zone->copyReleaseToSustainLoop(); });
}

// Only the upper end is checked, so the caller must ensure that the index is not below
// kEffectParameterFirst. An index of kEffectParameterFirst + kEffectParametersPerSlot, for
// instance, gives slot 1 and parameter 0. Both outputs are optional and become -1 when the index
// is too high.
bool VstSamplerPatch::decodeEffectParameterIndex(int32 index, int32* slot, int32* parameter) {
    const bool inside = index <= kEffectParameterLast;
    if (slot) *slot = inside ? (index - kEffectParameterFirst) / kEffectParametersPerSlot : -1;
    if (parameter) *parameter = inside ? (index - kEffectParameterFirst) % kEffectParametersPerSlot : -1;
    return inside;
}

// The index space has three consecutive areas, parameters, send levels and active switches, with
// one unused number in between. A missing chain is not created here, so automation of a node
// without effects is ignored.
void VstSamplerPatch::setEffectAutomationParameter(VstSamplerPatch* node, int32 index, float value) {
    if (!node || index < kEffectParameterFirst || index > kEffectActiveLast || index == kEffectUnused) return;
    VsEffectSlots* chain = node->programEffects;
    if (!chain) return;
    if (index <= kEffectParameterLast) {
        int32 slot = 0;
        int32 parameter = 0;
        decodeEffectParameterIndex(index, &slot, &parameter);
        if (VsEffect* effect = chain->getEffect(slot)) effect->setParameter(parameter, value);
    } else if (index < kEffectActiveFirst) {
        chain->setBusSendLevel(index - kEffectSendFirst, value);
        // The chain keeps summary flags for sends and active effects. They have to be refreshed
        // after each change, or the chain would go on working with the old state.
        chain->updateSendFlag();
    } else {
        // A switch arrives as a continuous value: 0.5 and above turn the effect on, anything less
        // turns it off.
        if (VsEffect* effect = chain->getEffect(index - kEffectActiveFirst)) effect->setActive(value >= 0.5f);
        chain->updateActiveFlag();
    }
}

void VstSamplerPatch::getEffectAutomationParameterName(VstSamplerPatch* node, int32 index, char* out,
                                                       bool withEffectNames) {
    // An index outside the three areas leaves the caller's buffer untouched, so it should hold
    // something sensible beforehand. Otherwise out must have room for kEffectNameSize characters.
    if (!out || index < kEffectParameterFirst || index > kEffectActiveLast) return;
    VsEffectSlots* chain = node ? node->programEffects : nullptr;
    // Composed in full, then cut to the caller's room.
    char full[3 * VsEffect::kParameterNameSize] = {};
    if (index <= kEffectParameterLast) {
        int32 slot = 0;
        int32 parameter = 0;
        decodeEffectParameterIndex(index, &slot, &parameter);
        VsEffect* effect = withEffectNames && chain ? chain->getEffect(slot) : nullptr;
        // The effect's own name is used only when names are wanted, the slot is filled and the
        // effect has that parameter. In other cases the text is generic: the first parameter of
        // the first slot reads "1:FX Param1".
        if (effect && effect->getNumParameters() > parameter) {
            char text[VsEffect::kParameterNameSize] = {};
            effect->getParameterName(parameter, text);
            std::snprintf(full, sizeof full, "%d:%.80s-%.80s", int(slot + 1), effect->getName(), text);
        } else {
            std::snprintf(full, sizeof full, "%d:FX Param%d", int(slot + 1), int(parameter + 1));
        }
    } else if (index == kEffectUnused) {
        std::strcpy(full, "unused");
    } else if (index < kEffectActiveFirst) {
        std::snprintf(full, sizeof full, "FX SendLevel%d", int(index - kEffectUnused));
    } else {
        VsEffect* effect = withEffectNames && chain ? chain->getEffect(index - kEffectActiveFirst) : nullptr;
        if (effect)
            std::snprintf(full, sizeof full, "%d:%.80s Active", int(index - 407), effect->getName());
        else
            std::snprintf(full, sizeof full, "%d:FX Active", int(index - 407));
    }
    const size_t length = std::min(std::strlen(full), size_t(kEffectNameSize - 1));
    std::memcpy(out, full, length);
    out[length] = 0;
}

namespace {

// Cuts the tail first, so that a text made of blanks alone is empty before the search from the
// front begins. The casts are needed because isspace is undefined for negative values, which plain
// char can produce for accented letters.
void trim(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(uint8(text[length - 1])))
        text[--length] = 0;
    size_t start = 0;
    while (start < length && std::isspace(uint8(text[start])))
        start++;
    // The + 1 carries the terminator along. Source and target overlap, so memmove is required: "
    // Pad" moves four bytes down by one.
    std::memmove(text, text + start, length - start + 1);
}

} // namespace

// Edits the stored names in place, so the program's parameter set is not told of a changed node
// name as it is by setName.
void VstSamplerPatch::cleanNames(VstSamplerPatch* node) {
    if (!node) return;
    trim(node->name);
    for (int32 c = 0; c < node->childCount; c++)
        cleanNames(node->children[c]);
    for (int32 z = 0; z < node->zoneCount; z++) {
        VstSample* zone = node->zones[z];
        trim(zone->name);
        VstPath* path = zone->getSamplePath();
        if (!path || !path->getPath()) continue;
        std::string text = path->getPath();
        // The search starts over after each removal, so a whole run of blanks behind a backslash
        // disappears. The string shrinks on each pass, which guarantees an end.
        for (size_t at = text.find("\\ "); at != std::string::npos; at = text.find("\\ "))
            text.erase(at + 1, 1);
        // The path is written only when it differs, so unchanged zones keep theirs untouched.
        if (text != path->getPath()) path->setRawPath(text.c_str());
    }
}

// --- the patch chunk

namespace {

constexpr int32 kOldestChunkVersion = 4105;
constexpr int32 kHeaderFieldsEnd = 436;
// The least a zone chunk takes: its tag and its size.
constexpr int64 kMinZoneChunkSize = 8;

// Lets readChunk recognise a chunk written in the opposite byte order by its reversed magic
// number.
int32 swapped32(int32 value) {
    return int32(__builtin_bswap32(uint32(value)));
}

} // namespace

// The copy has the same sampler but no parent, so it is a program of its own until it is put into
// a tree. The caller owns it and has to release it.
CmObject* VstSamplerPatch::clone() const {
    VstSamplerPatch* copy = new VstSamplerPatch(sampler, nullptr, nullptr);
    copy->copyFrom(const_cast<VstSamplerPatch*>(this));
    return copy;
}

// Copies by writing the source to memory and reading it back here, so this node's previous content
// is replaced. The source is written completely before the read resets this node.
void VstSamplerPatch::copyFrom(VstSamplerPatch* source) {
    if (!source) return;
    VstMemoryStream memory;
    source->writeToStream(&memory);
    memory.rewind();
    // The former state is put back instead of false, so that a copy made within a larger copy does
    // not end the outer one's mark too early.
    const bool wasCopying = sampler && sampler->isCopyInProgress();
    if (sampler) sampler->setCopyInProgress(true);
    readFromStream(&memory);
    if (sampler) sampler->setCopyInProgress(wasCopying);
}

// The order of the fields is the file format and must match readChunk line for line. Zones and
// children follow the fixed-size header, and the later additions form a tail behind them. New data
// belongs at the end of that tail, with a higher version number and a matching test in readChunk.
bool VstSamplerPatch::writeToStream(VstFileStream* stream) {
    if (!stream) return false;
    const int64 start = stream->tell();
    if (start < 0 || !stream->writeInt32(kChunkMagic)) return false;
    VstSizeHolder size(stream);
    bool ok = size.beginWrite();
    ok = ok && stream->writeInt32(kChunkVersion) && stream->writeInt32(0) && stream->writeInt32(zoneCount) &&
         stream->writeInt32(childCount) && stream->writeInt32(waveViewMode) && stream->writeInt32(selected ? 1 : 0) &&
         stream->writeInt32(alwaysPreload ? 1 : 0) && stream->writeInt16(kRecordCount) &&
         stream->writeInt16(kVoiceGroupCount) && stream->writeInt16(mainCategory) && stream->writeInt16(subCategory) &&
         stream->writeInt32(getProgram() == this ? programValue : 0);
    for (int32 r = 0; ok && r < kRecordCount; r++)
        for (int32 v = 0; ok && v < 4; v++)
            ok = stream->writeDouble(records[r][v]);
    for (int32 g = 0; ok && g < kVoiceGroupCount; g++)
        ok = stream->writeInt32(voiceGroups[g]->getPolyphony());
    ok = ok && stream->writeBytes(name, kNameSize) && stream->writeInt32(int32(flags));
    if (!ok) return false;

    // Filler: drawn anew on every write, so two chunks of one node differ in it.
    uint8 filler[kChunkHeaderSize - kHeaderFieldsEnd];
    VsChunkFiller().fill(filler, sizeof filler);
    // The length is derived from the current position, so the header ends exactly kChunkHeaderSize
    // after its start. readChunk depends on this, since it jumps to that offset instead of reading
    // the filler.
    const int64 fillerSize = start + kChunkHeaderSize - stream->tell();
    if (fillerSize > 0 && !stream->writeBytes(filler, std::min<int64>(fillerSize, sizeof filler))) return false;

    for (int32 z = 0; z < zoneCount; z++)
        if (!zones[z]->writeToStream(stream)) return false;
    for (int32 c = 0; c < childCount; c++)
        if (!children[c]->writeToStream(stream)) return false;

    ok = stream->writeInt16(0);
    for (int32 g = 0; ok && g < kVoiceGroupCount; g++)
        ok = stream->writeInt32(voiceGroups[g]->getStealMode());
    const Alternate* list = alternate.load(std::memory_order_relaxed);
    // The list is optional and preceded by a flag of 0 or 1, by which the reader knows whether one
    // follows.
    ok = ok && stream->writeInt16(list ? 1 : 0) && (!list || list->writeToStream(*stream));
    // The chains have no such flag, so both are created if they are missing and written in every
    // case. Saving a node therefore has the side effect of giving it effect chains.
    ok = ok && getInsertEffects(true)->writeToStream(*stream) && getProgramEffects(true, true)->writeToStream(*stream);
    ok = ok && getUserParamSet(true)->write(*stream) && stream->writeFloat(level);
    return ok && size.endWrite() > 0;
}

bool VstSamplerPatch::readFromStream(VstFileStream* stream) {
    if (!stream) return false;
    // Levels count from the program, wherever in the tree the chunk is read.
    const bool ok = readChunk(*stream, getFolderDepth());
    if (ok && sampler) sampler->patchChanged(this, false);
    return ok;
}

void VstSamplerPatch::readZoneChunks(VstFileStream& stream, int32 count, bool& ok) {
    if (count == 0) return;
    // The spare zone is taken before the loop starts. It reads the chunks of zones that find no
    // place in the node, which keeps the stream in step; without one the whole read is given up.
    VstSample* spare = pool ? pool->createSample(nullptr) : nullptr;
    if (!spare) {
        ok = false;
        return;
    }
    for (int32 z = 0; z < count; z++) {
        VstSample* zone = zoneCount < kMaxZones ? pool->createSample(this) : nullptr;
        if (!zone) {
            // Reading into the spare moves the stream past this zone. Skipping the read would make
            // the next zone, or the first folder, start in the middle of the data.
            spare->readFromStream(&stream, false);
            continue;
        }
        zone->readFromStream(&stream, false);
        // Placing each zone at the current count keeps the order of the file, as the node was
        // emptied before.
        zone->position = zoneCount;
        addZone(zone);
    }
    pool->releaseSample(spare);
}

// Parses one node and calls itself for each nested one. Fields are gated by version, so older
// chunks end earlier and keep the defaults set by reset. On failure the node may be filled in
// part; the return value is what tells the caller not to use it.
bool VstSamplerPatch::readChunk(VstFileStream& stream, int32 depth) {
    const int64 start = stream.tell();
    reset(false);
    if (start < 0 || depth > kMaxChunkDepth) return false;
    int32 magic = 0;
    if (!stream.readInt32(magic)) return false;
    // A reversed magic number switches the byte order of the stream itself. The setting stays on
    // for the rest of the read, so nested chunks then show the normal magic number.
    if (magic == swapped32(kChunkMagic))
        stream.setByteSwap(!stream.getByteSwap());
    else if (magic != kChunkMagic)
        return false;
    VstSizeHolder size(&stream);
    int32 version = 0;
    if (!size.beginRead() || !stream.readInt32(version) || version < kOldestChunkVersion) return false;

    int32 reserved = 0, zonesIn = 0, childrenIn = 0, wave = 0, selectedIn = 0, preload = 0;
    bool ok = stream.readInt32(reserved) && stream.readInt32(zonesIn) && stream.readInt32(childrenIn) &&
              stream.readInt32(wave) && stream.readInt32(selectedIn) && stream.readInt32(preload);
    int32 recordsIn = kRecordCount;
    int32 groupsIn = kVoiceGroupCount;
    // From 4108 on the chunk states how many records and voice groups it holds. Older ones have a
    // single 32-bit value in that place, which is read past, and the counts come from constants.
    if (ok && version >= 4108) {
        int16 r = 0, g = 0;
        ok = stream.readInt16(r) && stream.readInt16(g);
        recordsIn = r;
        groupsIn = g;
    } else if (ok) {
        int32 skipped = 0;
        ok = stream.readInt32(skipped);
        groupsIn = VstSampler::kVoiceGroupCount;
        recordsIn = groupsIn == 16 ? kRecordCount : 1;
    }
    int16 mainIn = 0, subIn = 0;
    int32 programIn = 0;
    ok = ok && stream.readInt16(mainIn) && stream.readInt16(subIn) && stream.readInt32(programIn);
    if (!ok) return false;
    waveViewMode = wave % 4;
    selected = selectedIn != 0;
    alwaysPreload = preload != 0;
    mainCategory = mainIn;
    subCategory = subIn;
    programValue = programIn;
    for (int32 r = 0; ok && r < recordsIn; r++)
        for (int32 v = 0; ok && v < 4; v++) {
            double value = 0.0;
            ok = stream.readDouble(value);
            // Records beyond those this node can hold are still read, so that the stream stays
            // aligned, but are then dropped. The voice groups below follow the same rule, and
            // their polyphony is capped at 128.
            if (ok && r < kRecordCount) records[r][v] = value;
        }
    for (int32 g = 0; ok && g < groupsIn; g++) {
        int32 polyphony = 0;
        ok = stream.readInt32(polyphony);
        if (ok && g < kVoiceGroupCount) voiceGroups[g]->setPolyphony(std::min(polyphony, 128));
    }
    char nameIn[kNameSize] = {};
    int32 flagsIn = 0;
    ok = ok && stream.readBytes(nameIn, kNameSize) && stream.readInt32(flagsIn);
    if (!ok) return false;
    // The stored name need not contain a terminator, so one is forced before the text is used as a
    // string.
    nameIn[kNameSize - 1] = 0;
    if (nameIn[0])
        std::memcpy(name, nameIn, kNameSize);
    else
        copyNodeName(name, "Default");
    flags = uint32(flagsIn);

    // Counts are checked against what the stream still holds: each zone chunk takes at least its
    // tag and size, each nested chunk its header.
    const int64 body = start + kChunkHeaderSize;
    const int64 left = stream.getSize() - body;
    // The sum is formed in 64 bits, so huge counts cannot wrap round and pass. With 3 zones and 1
    // folder, at least 24 bytes plus one header must be left. This stops a damaged count before
    // the loops start to allocate. The seek then skips the filler.
    if (left < 0 || zonesIn < 0 || childrenIn < 0 ||
        int64(zonesIn) * kMinZoneChunkSize + int64(childrenIn) * kChunkHeaderSize > left ||
        stream.seek(body, 0) != body)
        return false;
    readZoneChunks(stream, zonesIn, ok);
    if (!ok) return false;
    for (int32 c = 0; c < childrenIn; c++) {
        VstSamplerPatch* folder = addFolder();
        // A folder that this node cannot take is read into a scratch node and thrown away, which
        // brings the stream to the next chunk. The scratch node has a parent but is not in its
        // list, so releasing it needs no unlinking.
        VstSamplerPatch* scratch = folder ? nullptr : new VstSamplerPatch(sampler, this, nullptr);
        ok = (folder ? folder : scratch)->readChunk(stream, depth + 1);
        if (scratch) scratch->release();
        if (!ok) return false;
    }

    // Versions 4110 to 4112 could carry a pitch pattern here. It is read into a local object just
    // to get past it and is not kept. If the flag or the pattern cannot be read, the stream
    // returns to where it was.
    if (version >= 4110 && version <= 4112 &&
        (getProgram() == this || (parent && !parent->parent && !(sampler && sampler->isCopyInProgress())))) {
        const int64 before = stream.tell();
        int16 flag = 0;
        if (!stream.readInt16(flag) || flag > 1) {
            stream.seek(before, 0);
        } else if (flag == 1) {
            PitchPattern dropped;
            if (!dropped.load(stream)) stream.seek(before, 0);
        }
    }
    if (version >= 4113) {
        int16 reservedTail = 0;
        // A chunk that stops right after its folders counts as complete, so the failed read is not
        // an error here.
        if (!stream.readInt16(reservedTail)) return true;
        for (int32 g = 0; ok && g < groupsIn; g++) {
            int32 mode = 0;
            ok = stream.readInt32(mode);
            if (ok && g < kVoiceGroupCount) voiceGroups[g]->setStealMode(mode);
        }
        const int64 before = stream.tell();
        int16 alternateFlag = 0;
        ok = ok && stream.readInt16(alternateFlag);
        // A value above 1 cannot be the flag, so the two bytes are given back and the next reader
        // starts with them.
        if (ok && alternateFlag > 1) {
            stream.seek(before, 0);
        } else if (ok && alternateFlag == 1 && !getAlternate(true)->readFromStream(stream)) {
            // A list that could not be read completely is removed again, so the node does not keep
            // a half-filled one. The read goes on regardless.
            delete alternate.exchange(nullptr, std::memory_order_acq_rel);
        }
        ok = ok && getInsertEffects(true)->readFromStream(stream) &&
             getProgramEffects(true, true)->readFromStream(stream);
        if (!ok) return false;
    }
    if (version >= 4115) {
        if (!getUserParamSet(true)->read(stream)) return false;
        // The parameters can be bound only now, when the zones and folders they refer to have been
        // read.
        rebindUserParameters();
    }
    if (version >= 4119 && !stream.readFloat(level)) return false;
    // The stored chunk length is verified from version 4116 on; older chunks are accepted once
    // their fields have been read.
    return version < 4116 || size.endRead();
}

// --- importing

VstSample* VstSamplerPatch::importFile(const VstPath* path, int32 position, const VstZoneRanges& placement,
                                       bool importInstrument, bool addToContent, bool* loaded) {
    // Tells whether another importer took the file. It stays false when a zone is returned, so a
    // caller has to look at both results to recognise a failure.
    if (loaded) *loaded = false;
    if (!pool || !path) return nullptr;
    VstSample* zone = pool->createSample(this);
    if (!zone) return nullptr;
    const char* text = path->getPath();
    const char* dot = text ? std::strrchr(text, '.') : nullptr;
    // These files are handed to a separate importer that adds to this node itself, so the prepared
    // zone goes back to the pool and null is returned even on success.
    if (dot && (strcasecmp(dot, ".rex") == 0 || strcasecmp(dot, ".rx2") == 0)) {
        pool->releaseSample(zone);
        const bool rex = sampler && sampler->importRexFile(path, this, placement, addToContent);
        if (loaded) *loaded = rex;
        return nullptr;
    }
    if (zone->setSampleFile(path, placement, false, importInstrument)) {
        // A file without a root key of its own sounds at its recorded pitch on the key it is placed on.
        if (placement.keyLow >= 0 && !zone->hasOwnRootKey()) zone->rootKey = zone->keyLow;
        zone->position = zoneCount;
        const int32 before = zoneCount;
        addZone(zone);
        // Comparing the counts reveals whether addZone accepted the zone; if it did not, the zone
        // is still ours and is released below.
        if (zoneCount > before) return zone;
    }
    pool->releaseSample(zone);
    // What is not a sample may be a program, a bank or a script. They are tried in this order, and
    // the first to succeed ends the search.
    const bool other =
        sampler && (sampler->loadProgramFile(path, this, addToContent) || sampler->loadBankFile(path, nullptr) ||
                    sampler->importScript(path, this, addToContent));
    if (loaded) *loaded = other;
    return nullptr;
}

// Returns the result of the last path tried, which is null when that file did not become a zone,
// even if earlier ones did. Null entries are skipped.
VstSample* VstSamplerPatch::importFiles(const char* const* paths, int32 count, int32 position,
                                        const VstZoneRanges& placement, bool importInstrument, bool addToContent) {
    VstSample* last = nullptr;
    for (int32 i = 0; paths && i < count; i++) {
        if (!paths[i]) continue;
        VstPath path(paths[i]);
        // The caller's wish to replace the content applies to the first file alone; the later ones
        // are added, as they would otherwise wipe out those imported just before.
        last = importFile(&path, position, placement, importInstrument, i == 0 ? addToContent : true);
        if (!last) continue;
        // The old selection is dropped only once the first file has become a zone. The zones that
        // follow join the selection, so at the end the imported group is selected.
        if (i == 0) {
            deselectAll();
            if (sampler) sampler->setCurrentSample(last);
        }
        if (sampler)
            sampler->selectSample(last, true, true);
        else
            last->setSelected(true);
    }
    sortByPitch();
    if (sampler) sampler->patchChanged(this, true);
    return last;
}

bool VstSamplerPatch::importRegionXml(const char* text, int32 length, const VstZoneRanges* placement,
                                      bool addToContent) {
    // A length of 0 or less is passed on as given, while 1 to 4 is refused because the five
    // characters of the prefix would not fit.
    if (!text || std::strncmp(text, "<?xml", 5) != 0 || (length > 0 && length < 5)) return false;
    VstSamplerXMLParser parser(this, text, length, placement, addToContent);
    parser.parseContent(nullptr);
    if (parser.hasCreatedZone()) {
        sortByPitch();
        if (sampler) {
            sampler->patchChanged(this, true);
            sampler->updateCurrentZone();
        }
    }
    // True means that the text was recognised as XML, not that zones came of it.
    return true;
}

void VstSamplerPatch::sortByPitch() {
    for (int32 c = 0; c < childCount; c++)
        children[c]->sortByPitch();
    // Works on a copy of the list, because each move to the front rearranges the node's own array
    // while the loop runs.
    std::vector<VstSample*> order(zones.data(), zones.data() + zoneCount);
    // Descending, then each moved to the front: the smallest ends first.
    std::stable_sort(order.begin(), order.end(), [](const VstSample* a, const VstSample* b) {
        if (a->keyLow != b->keyLow) return a->keyLow > b->keyLow;
        if (a->velocityLow != b->velocityLow) return a->velocityLow > b->velocityLow;
        return a->velocityHigh > b->velocityHigh;
    });
    for (VstSample* zone : order)
        moveZoneToFront(zone);
}

// --- key and velocity range editing

namespace {

constexpr uint32 kParamVelocityLow = 74;
constexpr uint32 kParamVelocityHigh = 75;
constexpr uint32 kParamKeyLow = 76;
constexpr uint32 kParamKeyHigh = 77;

// Maps 0 to 127 onto the 0 to 1 that setParameter expects. Velocities share the same range, so
// they use it too.
float normalizedKey(int32 value) {
    return rangeToNormalized(value, 0, 127);
}

// The high end opens first so that the zone's own limits never hold the new low end back.
void setZoneKeys(VstSample* zone, int32 low, int32 high) {
    zone->setParameter(kParamKeyHigh, 1.0f);
    zone->setParameter(kParamKeyLow, normalizedKey(low));
    zone->setParameter(kParamKeyHigh, normalizedKey(high));
}

void setZoneVelocities(VstSample* zone, int32 low, int32 high) {
    zone->setParameter(kParamVelocityHigh, 1.0f);
    zone->setParameter(kParamVelocityLow, normalizedKey(low));
    zone->setParameter(kParamVelocityHigh, normalizedKey(high));
}

// Both ends belong to a zone, so 0 to 63 and 63 to 127 overlap at 63, while 0 to 63 and 64 to 127
// do not.
bool velocitiesOverlap(const VstSample* a, const VstSample* b) {
    return a->velocityHigh >= b->velocityLow && b->velocityHigh >= a->velocityLow;
}

} // namespace

// Has to come before the first change, as it stores the state to return to. Recursive calls pass
// false, so an edit of a whole tree is undone in one step.
void VstSamplerPatch::beginRangeEdit(bool topLevel) {
    if (topLevel && sampler && sampler->getClipboard()) sampler->getClipboard()->storeUndo(this);
}

void VstSamplerPatch::endRangeEdit(bool topLevel) {
    if (topLevel && sampler) sampler->patchChanged(this, false);
}

// Covers this node alone, not its folders. The list must have room for zoneCount pointers, since
// there is no other bound.
int32 VstSamplerPatch::getSelectedZones(VstSample** list) const {
    int32 count = 0;
    for (int32 z = 0; z < zoneCount; z++)
        if (zones[z]->isSelected()) list[count++] = zones[z];
    return count;
}

// The upper key limit is exclusive: a zone on key 60 alone is hit by 60 to 61, but not by 60 to
// 60. Without a sampler nothing is selected and the result is false.
bool VstSamplerPatch::selectZonesInRange(int32 keyLow, int32 keyHigh, int32 velocityLow, int32 velocityHigh,
                                         bool select) {
    bool changed = false;
    for (int32 c = 0; c < childCount; c++)
        if (!children[c]->isHidden())
            changed = children[c]->selectZonesInRange(keyLow, keyHigh, velocityLow, velocityHigh, select) || changed;
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (std::max(zone->keyLow, keyLow) < std::min(zone->keyHigh + 1, keyHigh) &&
            std::max(zone->velocityLow, velocityLow) <= std::min(zone->velocityHigh + 1, velocityHigh))
            changed = (sampler ? sampler->selectSample(zone, select, true) : false) || changed;
    }
    return changed;
}

bool VstSamplerPatch::selectOnlyZonesInRange(int32 keyLow, int32 keyHigh, int32 velocityLow, int32 velocityHigh,
                                             bool select) {
    bool changed = false;
    for (int32 c = 0; c < childCount; c++)
        if (!children[c]->isHidden())
            changed =
                children[c]->selectOnlyZonesInRange(keyLow, keyHigh, velocityLow, velocityHigh, select) || changed;
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        const bool inside = std::max(zone->keyLow, keyLow) < std::min(zone->keyHigh + 1, keyHigh) &&
                            std::max(zone->velocityLow, velocityLow) < std::min(zone->velocityHigh + 1, velocityHigh);
        // Zones outside the range get the opposite state, which makes this a replacement of the
        // selection and not an addition to it.
        changed = (sampler ? sampler->selectSample(zone, inside ? select : !select, true) : false) || changed;
    }
    return changed;
}

// Has two uses. Without a list it returns the first zone that covers the key. With a list it
// collects all of them and returns null, unless the room runs out. In the second use count must
// not be null and must start at 0.
VstSample* VstSamplerPatch::findZonesAtKey(int32 key, int32* count, VstSample** list, int32 capacity, bool recursive) {
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (zone->keyLow > key || key > zone->keyHigh) continue;
        if (!list) {
            if (count) *count = 1;
            return zone;
        }
        // Entries are written while the count is at most capacity, so the list needs capacity + 1
        // slots. A zone returned at this point also ends the search in the calling nodes.
        if (*count > capacity) return zone;
        list[(*count)++] = zone;
    }
    if (recursive)
        for (int32 c = 0; c < childCount; c++)
            if (VstSample* found = children[c]->findZonesAtKey(key, count, list, capacity, true)) return found;
    return nullptr;
}

// Widens the selected zones of each node until they meet, sharing each gap between the two
// neighbours; the outermost zones grow to the ends of the keyboard. Unselected zones neither move
// nor act as neighbours.
void VstSamplerPatch::expandKeyRanges(bool topLevel) {
    beginRangeEdit(topLevel);
    for (int32 c = 0; c < childCount; c++)
        children[c]->expandKeyRanges(false);
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (!zone->isSelected()) continue;
        VstSample* below = nullptr;
        VstSample* above = nullptr;
        for (int32 o = 0; o < zoneCount; o++) {
            VstSample* other = zones[o];
            if (other == zone || !other->isSelected()) continue;
            // Looks for the closest selected zone that ends below this one. Zones that overlap it
            // do not qualify, so overlaps are left as they are.
            if (other->keyHigh < zone->keyLow && other->keyHigh > 0 && (!below || other->keyHigh > below->keyHigh))
                below = other;
        }
        if (!below) {
            zone->setParameter(kParamKeyLow, 0.0f);
        } else if (zone->keyLow - below->keyHigh > 1) {
            // The lower zone gets half of the gap, rounded down. With its high key at 40 and this
            // low key at 51 it grows to 45. The next line reads the new limit and starts this zone
            // at 46, so the order of the two calls matters.
            below->setParameter(kParamKeyHigh, normalizedKey(below->keyHigh + (zone->keyLow - below->keyHigh) / 2));
            zone->setParameter(kParamKeyLow, normalizedKey(below->keyHigh + 1));
        }
        for (int32 o = 0; o < zoneCount; o++) {
            VstSample* other = zones[o];
            if (other == zone || !other->isSelected()) continue;
            if (other->keyLow > zone->keyHigh && other->keyLow < 127 && (!above || other->keyLow < above->keyLow))
                above = other;
        }
        if (!above) {
            zone->setParameter(kParamKeyHigh, 1.0f);
        } else if (above->keyLow - zone->keyHigh > 1) {
            // The same towards the top: with this high key at 60 and the next low key at 71, the
            // upper zone moves down to 66 and this one ends at 65.
            above->setParameter(kParamKeyLow, normalizedKey(above->keyLow - (above->keyLow - zone->keyHigh) / 2));
            zone->setParameter(kParamKeyHigh, normalizedKey(above->keyLow - 1));
        }
    }
    endRangeEdit(topLevel);
}

// Asks next for the range of each selected zone, passing a running number. The numbers start at 0
// again in every folder, so each folder is laid out from startKey on its own.
template <class Next> void VstSamplerPatch::mapKeys(int32 startKey, Next next) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->mapKeys(startKey, next);
    int32 index = 0;
    for (int32 z = 0; z < zoneCount; z++) {
        if (!zones[z]->isSelected()) continue;
        int32 low = startKey;
        int32 high = startKey;
        next(index++, low, high);
        setZoneKeys(zones[z], low, high);
    }
}

void VstSamplerPatch::mapChromatic(int32 startKey, int32 width, bool topLevel) {
    beginRangeEdit(topLevel);
    const int32 step = std::max(width, 1);
    // Gives each zone a block of step adjoining keys. From key 60 with width 2 the zones get 60 to
    // 61, 62 to 63 and so on; a width below 1 counts as 1.
    mapKeys(startKey, [startKey, step](int32 i, int32& low, int32& high) {
        low = startKey + i * step;
        high = startKey + (i + 1) * step - 1;
    });
    endRangeEdit(topLevel);
}

template <class Step> void VstSamplerPatch::mapSingleKeys(int32 startKey, bool topLevel, Step step) {
    beginRangeEdit(topLevel);
    int32 key = startKey;
    mapKeys(startKey, [&key, startKey, step](int32 i, int32& low, int32& high) {
        // The key is shared by all folders through the reference, so it has to go back to the
        // start with the first zone of each; otherwise a folder would continue where the previous
        // one ended.
        if (i == 0) key = startKey;
        low = high = key;
        key += step(key);
    });
    endRangeEdit(topLevel);
}

// From a white key, the next one is two semitones up, except after E and B (4 and 11), where it is
// one: 64 gives 65. The start must be a white key itself. The double remainder keeps the result
// within 0 to 11 for negative keys too.
int32 VstSamplerPatch::nextWhiteKey(int32 key) {
    const int32 m = ((key % 12) + 12) % 12;
    return key + (m == 4 || m == 11 ? 1 : 2);
}

// From a black key, the next one is two semitones up, except after D sharp and A sharp (3 and 10),
// where it is three: 63 gives 66. The start must be a black key itself.
int32 VstSamplerPatch::nextBlackKey(int32 key) {
    const int32 m = ((key % 12) + 12) % 12;
    return key + (m == 3 || m == 10 ? 3 : 2);
}

void VstSamplerPatch::mapOnBlackKeys(int32 startKey, bool topLevel) {
    mapSingleKeys(startKey, topLevel, [](int32 key) { return nextBlackKey(key) - key; });
}

void VstSamplerPatch::mapOnWhiteKeys(int32 startKey, bool topLevel) {
    mapSingleKeys(startKey, topLevel, [](int32 key) { return nextWhiteKey(key) - key; });
}

void VstSamplerPatch::mapVelocity(int32 keyLow, int32 keyHigh, bool topLevel) {
    beginRangeEdit(topLevel);
    for (int32 c = 0; c < childCount; c++)
        children[c]->mapVelocity(keyLow, keyHigh, false);
    const int32 selectedCount = getSelectedZoneCount();
    // More than 128 layers would leave some without a single velocity value, so the node is then
    // left unchanged.
    if (selectedCount >= 1 && selectedCount <= 128) {
        int32 boundary = 0;
        int32 layer = 0;
        for (int32 z = 0; z < zoneCount; z++) {
            VstSample* zone = zones[z];
            if (!zone->isSelected()) continue;
            layer++;
            // Each limit is computed from the layer number and rounded, so errors do not add up.
            // Three selected zones, all in this node, get 0 to 42, 43 to 84 and 85 to 127. Adding
            // equal rounded widths would miss the end.
            const int32 next = int32((128.0f / float(selectedCount)) * float(layer) + 0.5f);
            setZoneKeys(zone, keyLow, keyHigh);
            setZoneVelocities(zone, boundary, next - 1);
            boundary = next;
        }
    }
    endRangeEdit(topLevel);
}

void VstSamplerPatch::mapOverlapping(const VstZoneRanges& ranges, bool topLevel) {
    beginRangeEdit(topLevel);
    for (int32 c = 0; c < childCount; c++)
        children[c]->mapOverlapping(ranges, false);
    const auto bound = [](int32 v) { return std::clamp(v, 0, 127); };
    // Limits are forced into 0 to 127, and a high end below the low one is raised to it, so 70 to
    // 50 becomes the single key 70.
    const int32 keyLow = bound(ranges.keyLow), keyHigh = std::max(keyLow, bound(ranges.keyHigh));
    const int32 velocityLow = bound(ranges.velocityLow);
    const int32 velocityHigh = std::max(velocityLow, bound(ranges.velocityHigh));
    for (int32 z = 0; z < zoneCount; z++) {
        if (!zones[z]->isSelected()) continue;
        setZoneKeys(zones[z], keyLow, keyHigh);
        setZoneVelocities(zones[z], velocityLow, velocityHigh);
    }
    endRangeEdit(topLevel);
}

// Carries out one direction of growth for every selected zone, in list order. A zone sees the
// ranges that earlier ones have already grown to, so the first takes the gap and the next one
// stops at it. Unselected zones act as obstacles but do not grow.
void VstSamplerPatch::fillGapsStep(int32 step, VstSample** list) {
    const int32 capacity = kMaxZones - 1;
    for (int32 z = 0; z < zoneCount; z++) {
        VstSample* zone = zones[z];
        if (!zone->isSelected()) continue;
        const auto overlapAt = [&](int32 key) {
            int32 count = 0;
            findZonesAtKey(key, &count, list, capacity, false);
            for (int32 i = 0; i < count; i++)
                if (list[i] != zone && velocitiesOverlap(zone, list[i])) return true;
            return false;
        };
        switch (step) {
        case 0: {
            // Moves up key by key until another zone with overlapping velocities stands in the
            // way, and ends just below it. An obstacle at 50 gives 49; with no obstacle the zone
            // reaches 127. If the very next key is occupied, the limit stays as it was.
            int32 k = zone->keyHigh + 1;
            while (k <= 126 && !overlapAt(k))
                k++;
            zone->setParameter(kParamKeyHigh, normalizedKey(k <= 126 ? k - 1 : 127));
            break;
        }
        case 1: {
            // The mirror image: the zone goes down to the key after the obstacle, or to 0 if there
            // is none.
            int32 k = zone->keyLow - 1;
            while (k >= 0 && !overlapAt(k))
                k--;
            zone->setParameter(kParamKeyLow, normalizedKey(k >= 0 ? k + 1 : 0));
            break;
        }
        case 2:
        case 3: {
            // All keys of the zone are checked, as the nearest velocity neighbour may be present
            // on just some of them. A zone at 0 to 40 with another at 60 to 127 above it grows to
            // 59.
            const bool up = step == 2;
            int32 target = up ? 127 : 0;
            for (int32 key = zone->keyLow; key <= zone->keyHigh; key++) {
                int32 count = 0;
                findZonesAtKey(key, &count, list, capacity, false);
                for (int32 i = 0; i < count; i++) {
                    const VstSample* other = list[i];
                    if (other == zone) continue;
                    if (up && zone->velocityHigh < other->velocityLow && other->velocityLow < target)
                        target = other->velocityLow - 1;
                    if (!up && target < other->velocityHigh && other->velocityHigh < zone->velocityLow)
                        target = other->velocityHigh + 1;
                }
            }
            // Written only when the range becomes larger, so this step does not shrink a zone.
            if (up && target > zone->velocityHigh) zone->setParameter(kParamVelocityHigh, normalizedKey(target));
            if (!up && target < zone->velocityLow) zone->setParameter(kParamVelocityLow, normalizedKey(target));
            break;
        }
        default:
            break;
        }
    }
}

void VstSamplerPatch::fillGaps(int32 mode, bool topLevel) {
    beginRangeEdit(topLevel);
    for (int32 c = 0; c < childCount; c++)
        children[c]->fillGaps(mode, false);
    // Steps: 0 keys up, 1 keys down, 2 velocity up, 3 velocity down.
    static constexpr int32 kSteps[4][4] = {{0, 1, -1, -1}, {2, 3, -1, -1}, {0, 2, 1, 3}, {2, 0, 3, 1}};
    if (mode >= 0 && mode < 4 && zoneCount > 0) {
        // One list for the node, on the heap: the node holds at most kMaxZones zones.
        std::vector<VstSample*> list(kMaxZones + 1);
        for (int32 step : kSteps[mode])
            if (step >= 0) fillGapsStep(step, list.data());
    }
    endRangeEdit(topLevel);
}

// Splits by key in mode 0 and by velocity in mode 2; other modes do nothing. Hidden folders are
// left out, and only the outermost node reports the change.
void VstSamplerPatch::splitZonesAt(VstSamplerPatch* node, int32 key, int32 velocity, int32 mode, VstSample* spare,
                                   bool notify) {
    if (!node) return;
    for (int32 c = 0; c < node->childCount; c++)
        if (!node->children[c]->isHidden()) splitZonesAt(node->children[c], key, velocity, mode, spare, false);
    if (mode != 0 && mode != 2) return;
    // The count is taken before the loop, because the copies are added to the same list and must
    // not make the loop longer.
    const int32 existing = node->zoneCount;
    for (int32 z = 0; z < existing; z++) {
        VstSample* zone = node->zones[z];
        const bool byKey = mode == 0;
        const int32 low = byKey ? zone->keyLow : zone->velocityLow;
        const int32 high = byKey ? zone->keyHigh : zone->velocityHigh;
        const int32 at = byKey ? key : velocity;
        // The split point becomes the first value of the upper part, so it must lie above the low
        // end. Splitting 48 to 72 at 60 gives 48 to 59 and 60 to 72; at 48 the lower part would be
        // empty, so the zone is left whole.
        if (!(low < at && at <= high)) continue;
        VstSample* copy = zone->clone();
        if (!copy) continue;
        copy->position = node->zoneCount;
        const int32 before = node->zoneCount;
        node->addZone(copy);
        // A full node refuses the copy: it goes back to the pool.
        if (node->zoneCount == before) {
            if (node->pool)
                node->pool->releaseSample(copy);
            else
                copy->release();
            continue;
        }
        // The original is cut only after its copy has a place in the node; in the opposite order a
        // refused copy would lose the upper part of the range.
        zone->setParameter(byKey ? kParamKeyHigh : kParamVelocityHigh, normalizedKey(at - 1));
        copy->setParameter(byKey ? kParamKeyLow : kParamVelocityLow, normalizedKey(at));
    }
    if (notify && node->sampler) node->sampler->patchChanged(node, true);
}

// The comparison goes by character code, so capitals come before small letters. Equal names are
// reduced to one entry, which is then used to find all zones that bear it.
void VstSamplerPatch::sortByName() {
    for (int32 c = 0; c < childCount; c++)
        children[c]->sortByName();
    std::vector<std::string> names;
    names.reserve(size_t(zoneCount));
    for (int32 z = 0; z < zoneCount; z++) {
        char text[VstSampleParameters::kNameSize] = {};
        zones[z]->getName(text);
        names.emplace_back(text);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Goes through the names from last to first, since every zone is moved to the front: the one
    // moved last stands first.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        std::vector<VstSample*> matching;
        for (int32 z = 0; z < zoneCount; z++) {
            char text[VstSampleParameters::kNameSize] = {};
            zones[z]->getName(text);
            if (*name == text) matching.push_back(zones[z]);
        }
        // Reversed for the same reason, so that zones of one name keep their order among
        // themselves.
        for (auto zone = matching.rbegin(); zone != matching.rend(); ++zone)
            moveZoneToFront(*zone);
    }
}

// --- collecting and loading

bool VstSamplerPatch::collectSamples(const VstPath* folder, VstPathMap* pathMap, VstProgressDialog* progress) {
    // Copies the sample files of the subtree below the folder and points the zones to the copies.
    // A false result, also after cancelling, comes in the middle of the work: zones handled by
    // then already refer to their new files.
    if (!folder) return false;
    // Two children of one name get folders of their own; so does a child whose name is held by
    // a link or a file below the folder, which is never written through.
    std::vector<std::string> folderNames;
    auto folderTaken = [&](const std::string& candidate) {
        if (std::find(folderNames.begin(), folderNames.end(), candidate) != folderNames.end()) return true;
        VstPath probe(*folder);
        return !probe.appendName(candidate.c_str()) || !isFreeToWrite(&probe, true);
    };
    for (int32 c = 0; c < childCount; c++) {
        char legal[kNameSize + 16] = {};
        std::snprintf(legal, sizeof legal, "%s", children[c]->name);
        makeLegalFileName(legal);
        if (!legal[0]) std::snprintf(legal, sizeof legal, "_");
        std::string unique = legal;
        // A second child called "Pad" gets the folder "Pad 2". The number of attempts is limited,
        // so a folder in which no name can be used ends the run instead of looping on.
        for (int32 n = 2; folderTaken(unique); n++) {
            if (n == kMaxChildren * 2) return false;
            unique = std::string(legal) + " " + std::to_string(n);
        }
        folderNames.push_back(unique);
        VstPath sub(*folder);
        if (!sub.createSubFolder(unique.c_str()) || !children[c]->collectSamples(&sub, pathMap, progress)) return false;
    }
    if (progress) {
        char text[256];
        std::snprintf(text, sizeof text, "Current Folder (%d/%d): %s (%d Samples)", int(iterationPosition + 1),
                      int(parent ? parent->childCount : 0), name, int(zoneCount));
        progress->setMinimum(0);
        progress->setMaximum(zoneCount);
        progress->setValue(0);
        progress->setStepText(text);
    }
    // Targets this node has handed out, by source: a second file of the same name gets a unique one.
    std::vector<std::pair<std::string, std::string>> targets;
    for (int32 z = 0; z < zoneCount; z++) {
        if (progress && progress->isCanceled()) return false;
        VstSample* zone = zones[z];
        const VstPath* source = zone->getSamplePath();
        // Zones without a file, or with one that is a URL, keep their path, since there is nothing
        // local to copy.
        if (!source || source->isEmpty() || source->isUrl()) continue;
        char fileName[VstPath::kBufferSize] = {};
        if (!source->getName(fileName) || !fileName[0] || !std::strcmp(fileName, ".") || !std::strcmp(fileName, ".."))
            continue;
        // The map is shared by the whole run: a file that another node has already collected is
        // not copied again, and the zone is pointed to the existing copy.
        VstPath* mapped = pathMap ? pathMap->find(*source) : nullptr;
        VstPath* target = mapped;
        bool copy = false;
        if (!target) {
            target = new VstPath(*folder);
            target->appendName(fileName);
            const std::string sourceText = source->getPath();
            auto same =
                std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == sourceText; });
            // Within the node the list does the same job by source path, so several zones that use
            // one file share one copy even when no map was passed.
            if (same != targets.end()) {
                target->setPath(same->second.c_str());
            } else {
                auto taken = [&](const VstPath& candidate) {
                    return std::any_of(targets.begin(), targets.end(),
                                       [&](const auto& t) { return t.second == candidate.getPath(); });
                };
                // Another copy's name, or a link or special file standing at it, sends the copy to
                // the first numbered name at which nothing stands yet.
                if ((taken(*target) || !isFreeToWrite(target, false)) &&
                    !target->makeNumbered(
                        [&](const VstPath& candidate) {
                            return !taken(candidate) && isFreeToWrite(&candidate, false) && !candidate.exists();
                        },
                        kMaxZones * 2)) {
                    target->release();
                    return false;
                }
                targets.emplace_back(sourceText, target->getPath());
                copy = true;
            }
            if (pathMap) pathMap->add(*source, target);
        } else {
            // A path from the map belongs to the map. The extra reference balances the release at
            // the end of the loop, which both branches go through.
            target->addRef();
        }
        if (progress) {
            char zoneName[VstSampleParameters::kNameSize] = {};
            zone->getName(zoneName);
            char text[VstPath::kBufferSize + 96];
            std::snprintf(text, sizeof text, "Current Sample: %s (%s)", zoneName, fileName);
            progress->setText(text);
        }
        if (copy) copyVstFile(source, target, 1, nullptr);
        // The purged state is noted before the path changes and restored afterwards, so collecting
        // does not turn a purged zone into an active one. The loaded bit is off while the path is
        // replaced.
        const bool purged = zone->isPurged();
        zone->setStatusBit(VstSample::kStatusLoaded, false);
        zone->setSamplePath(target);
        zone->setStatusBit(VstSample::kStatusPurged, purged);
        zone->setStatusBit(VstSample::kStatusLoaded, true);
        target->release();
        if (progress) progress->setValue(z);
    }
    return true;
}

// Purged zones are loaded only with force, and muted ones are left out with skipMuted. Both kinds
// are passed over without an error, so samplesLoaded can be true although some zones are not in
// memory.
void VstSamplerPatch::loadSamples(bool force, bool skipMuted) {
    for (int32 c = 0; c < childCount; c++)
        children[c]->loadSamples(force, skipMuted);
    for (int32 z = 0; z < zoneCount; z++) {
        if (sampler) sampler->editorBusyTick();
        VstSample* zone = zones[z];
        if ((skipMuted && zone->isMuted()) || (!force && zone->isPurged())) continue;
        zone->loadSample(false);
        // A load cut short leaves the node not loaded, whatever an earlier load found.
        if (takeAllocFailure()) {
            samplesLoaded = false;
            return;
        }
    }
    samplesLoaded = true;
}

void VstSamplerPatch::loadSelectedSamples() {
    for (int32 c = 0; c < childCount; c++)
        children[c]->loadSelectedSamples();
    for (int32 z = 0; z < zoneCount; z++) {
        if (!zones[z]->isSelected()) continue;
        if (sampler) sampler->editorBusyTick();
        zones[z]->loadSample(false);
        if (takeAllocFailure()) return;
    }
}

// Switching on loads the samples at once, except purged ones. Switching off affects just the
// setting and leaves loaded samples in memory.
void VstSamplerPatch::setAlwaysPreload(bool on) {
    alwaysPreload = on;
    if (on) loadSamples(false, false);
}

// The order counts: ranges are reset while the old data is still there, then the samples are
// purged and loaded anew, and the file information comes last so that the reset does not overwrite
// it.
void VstSamplerPatch::refreshFromFiles(bool withRanges, bool withRootKey) {
    resetSelectedSampleRanges();
    unloadSelectedSamples(true, true);
    loadSelectedSamples();
    readSelectedZoneFileInfo(withRanges, withRootKey, true);
    if (sampler) {
        VstPath empty;
        sampler->searchSamples(&empty, false, nullptr);
    }
}

// Changes the file name and not the folders in front of it, and replaces the first match only: "a"
// by "b" turns "aa.wav" into "ba.wav". An empty search text is refused, as it would match every
// name.
void VstSamplerPatch::replaceInSamplePaths(VstSamplerPatch* node, const char* find, const char* replacement,
                                           bool alsoNames, bool selectedOnly) {
    if (!node || !find || !find[0] || !replacement) return;
    const auto replaced = [&](const char* text, std::string& out) {
        out = text;
        const size_t at = out.find(find);
        if (at == std::string::npos) return false;
        out.replace(at, std::strlen(find), replacement);
        return true;
    };
    forZones(node, selectedOnly, [&](VstSample* zone) {
        const VstPath* path = zone->getSamplePath();
        char fileName[VstPath::kBufferSize] = {};
        std::string newName;
        if (!path || !path->getName(fileName) || !replaced(fileName, newName)) return;
        // The old sample is unloaded before the path changes, and the last step loads the file
        // under its new name.
        zone->unloadSample(true);
        VstPath changed(*path);
        if (!changed.setName(newName.c_str())) return;
        zone->setSamplePath(&changed);
        if (alsoNames) {
            char zoneName[VstSampleParameters::kNameSize] = {};
            zone->getName(zoneName);
            std::string newZoneName;
            // The zone's own name is searched separately, so it stays unchanged when it does not
            // contain the text, even though the file name did.
            if (replaced(zoneName, newZoneName)) {
                if (node->sampler)
                    node->sampler->setSampleName(zone, newZoneName.c_str());
                else
                    zone->setName(newZoneName.c_str());
            }
        }
        zone->loadSample(false);
    });
}
