#pragma once

#include <atomic>
#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

#include <functional>
#include <memory>
#include <new>

class Alternate;
class PitchPattern;
class VsEffectSlots;
class VsUserParamSet;
class VsVoiceGroup;
class VstPath;
class VstPathMap;
class VstProgressDialog;
class VstSample;
class VstSampler;
class VstSamplesPool;
class VstFileStream;
class VstUrl;
struct VstZoneRanges;

// One zone of a list of zones to keep loaded; entries are made with new and freed by whoever
// takes them out.
struct VsZoneEntry {
    VstSample* zone = nullptr;
    VsZoneEntry* next = nullptr;
};

// One node of the sampler's program tree: the root when it has no parent, a program when its
// parent is the sampler's root, a folder otherwise. A node holds its zones in play order and its
// child nodes, sixteen voice groups, the program's effect chains, alternation data and user
// parameters, which it makes on demand.
class VstSamplerPatch : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstSamplerPatch, VstPlugObject)

    static constexpr int32 kMaxZones = 2048;
    static constexpr int32 kMaxChildren = 128;
    static constexpr int32 kVoiceGroupCount = 16;
    static constexpr int32 kRecordCount = 8;
    static constexpr int32 kNameSize = 64;
    enum Flags : uint32 { kFlagHidden = 0x1, kFlagExpanded = 0x2, kFlagKeyZonesLocked = 0x4 };
    // Effect parameters for automation.
    enum : int32 {
        kEffectParameterFirst = 355,
        kEffectParameterLast = 402,
        kEffectUnused = 403,
        kEffectSendFirst = 404,
        kEffectActiveFirst = 408,
        kEffectActiveLast = 411,
        kEffectParametersPerSlot = 12,
    };
    // Room of an effect automation parameter's name.
    static constexpr int32 kEffectNameSize = 64;

    // A null name gives "Default".
    VstSamplerPatch(VstSampler* sampler, VstSamplerPatch* parent, const char* name);
    ~VstSamplerPatch() override;
    VstSamplerPatch(const VstSamplerPatch&) = delete;
    VstSamplerPatch& operator=(const VstSamplerPatch&) = delete;
    // A new node without parent that copies this one through its chunk.
    CmObject* clone() const override;

    // --- the patch chunk "KoPa"
    static constexpr int32 kChunkMagic = 0x4B6F5061;
    static constexpr int32 kChunkVersion = 4120;
    static constexpr int32 kChunkHeaderSize = 2048;
    // Folders nest at most this many levels below their program: addFolder refuses a deeper one
    // and the reader a chunk that would make one, so every tree that is saved reads back.
    static constexpr int32 kMaxChunkDepth = 64;
    // The node and its subtree; false at the first failed write.
    bool writeToStream(VstFileStream* stream);
    // Resets the node and reads a chunk of any version from 4105 on into it.
    bool readFromStream(VstFileStream* stream);
    // Makes this node a copy of source through a chunk in memory; null changes nothing.
    void copyFrom(VstSamplerPatch* source);

    // --- importing
    // An audio file becomes a zone of the node; REX loops, program, bank and script files go to
    // the sampler's loaders and give null, with *loaded telling whether their loader took the
    // file. position is not used.
    VstSample* importFile(const VstPath* path, int32 position, const VstZoneRanges& placement, bool importInstrument,
                          bool addToContent, bool* loaded = nullptr);
    // Every non-null path in turn; the last one's result.
    VstSample* importFiles(const char* const* paths, int32 count, int32 position, const VstZoneRanges& placement,
                           bool importInstrument, bool addToContent);
    // False only for a text that does not begin with "<?xml".
    bool importRegionXml(const char* text, int32 length, const VstZoneRanges* placement, bool addToContent);
    // Children first; zones by low key, low velocity, high velocity.
    void sortByPitch();
    void sortByName();

    // --- collecting and loading; every pass stops its own zone loop at a failed allocation
    // Copies every sample file of the subtree into folder (a sub-folder per child) and points the
    // zones at the copies; a path map copies a shared file once. False when cancelled or a child
    // failed.
    bool collectSamples(const VstPath* folder, VstPathMap* pathMap, VstProgressDialog* progress);
    void loadSamples(bool force, bool skipMuted);
    void loadSelectedSamples();
    void refreshFromFiles(bool withRanges, bool withRootKey);
    static void replaceInSamplePaths(VstSamplerPatch* node, const char* find, const char* replacement, bool alsoNames,
                                     bool selectedOnly);

    // --- key and velocity range editing; the upper key of a rectangle is exclusive
    bool selectZonesInRange(int32 keyLow, int32 keyHigh, int32 velocityLow, int32 velocityHigh, bool select);
    // Matching zones get select, the others its opposite.
    bool selectOnlyZonesInRange(int32 keyLow, int32 keyHigh, int32 velocityLow, int32 velocityHigh, bool select);
    // Without list the first zone playing key (count 1); with list the matches go to list[*count]
    // while *count does not exceed capacity, and the first one beyond is returned.
    VstSample* findZonesAtKey(int32 key, int32* count, VstSample** list, int32 capacity, bool recursive);
    // With topLevel the edits below store one undo copy and end with one patchChanged.
    void expandKeyRanges(bool topLevel);
    void mapChromatic(int32 startKey, int32 width, bool topLevel);
    void mapOnBlackKeys(int32 startKey, bool topLevel);
    void mapOnWhiteKeys(int32 startKey, bool topLevel);
    // The key after a key on the white or the black keys, as those two mappings step.
    static int32 nextWhiteKey(int32 key);
    static int32 nextBlackKey(int32 key);
    void mapVelocity(int32 keyLow, int32 keyHigh, bool topLevel);
    // Every selected zone over the same key and velocity range (each bound kept in 0..127, low not
    // above high), so that they all sound together.
    void mapOverlapping(const VstZoneRanges& ranges, bool topLevel);
    // 0 keys, 1 velocities, 2 keys up, velocity up, keys down, velocity down, 3 the velocity first.
    void fillGaps(int32 mode, bool topLevel);
    // Mode 0 splits the zones at a key, 2 at a velocity; spare is only handed on.
    static void splitZonesAt(VstSamplerPatch* node, int32 key, int32 velocity, int32 mode, VstSample* spare,
                             bool notify);

    // --- zones
    void addZone(VstSample* zone);
    // A zone not in the table is neither removed nor released.
    void removeZone(VstSample* zone, bool release);
    void removeAllZones(bool tickEditor);
    void deleteSelectedZones(bool tickEditor, bool topLevel);
    void clear(bool keepUserParameters);
    bool selectAllZones();
    bool deselectAllZones();
    int32 getZoneCount() const { return zoneCount; }
    int32 getTotalZoneCount() const;
    int64 getSampleFrameTotal(bool recursive) const;
    int32 indexOfZone(const VstSample* zone) const;
    VstSample* getZone(int32 index) const;
    // Depth first: the children's subtrees, then the node's own zones; index counts down.
    VstSample* getZoneInTree(int32* index) const;
    VstSample* getFirstZone(bool recursive) const;
    // The first selected folder below the node, depth first; null without one.
    VstSamplerPatch* getFirstSelectedFolder() const;
    // Every zone of the subtree (only the selected ones with selectedOnly), children first.
    static void visitZones(VstSamplerPatch* node, bool selectedOnly, const std::function<void(VstSample*)>& visit);
    void moveZone(VstSample* zone, int32 position);
    void moveZoneToFront(VstSample* zone) { moveZone(zone, 0); }
    void moveZoneToBack(VstSample* zone) { moveZone(zone, zoneCount); }
    void setPitchCrossfade(bool on, bool topLevel);
    void setVelocityCrossfade(bool on, bool topLevel);
    void togglePitchCrossfade(VstSample* zone);
    void toggleVelocityCrossfade(VstSample* zone);
    // 0 the low key, 1 the middle, 2 the high key.
    void setRootKeysFromRange(int32 mode, bool notify);
    // Selected zones whose file gave no root key take their low key as root.
    void setRootKeysOfUnrootedZones(bool notify);
    void setSelectedZoneRanges(const VstZoneRanges& ranges, bool topLevel);
    void getKeyRange(int32* low, int32* high) const;
    void markKeySwitchKeys(char table[128]) const;
    void markLatchKeys(char table[128]) const;
    int32 getProgramValue() const;
    void setProgramValue(int32 value);
    void resetSampleRanges();
    void resetSelectedSampleRanges();
    void unloadAllSamples(bool tickEditor, bool purge);
    // Whether a zone here or in a folder has its sample's stream open.
    bool hasOpenStreams() const;
    void unloadSelectedSamples(bool tickEditor, bool purge);
    // Unloads every zone not in the keep list; the entries found are taken out and freed. The
    // number unloaded.
    int32 unloadSamplesExcept(VsZoneEntry** keep, bool tickEditor, bool purge);
    int32 countZones(bool purged, bool skipMuted) const;
    void invertZoneSelection();
    int32 getSelectedZoneCount() const;
    void soloZone(VstSample* zone);
    void setZonesMuted(bool muted, bool selectedOnly);
    bool anyZoneMuted() const;
    void setRootKey(int32 key);
    // Selected zones take loops, tuning and (by the flags) ranges and root key from their files
    // again; stops at a failed allocation. The third flag is only passed on.
    void readSelectedZoneFileInfo(bool withRanges, bool withRootKey, bool passed);

    // --- flags
    void setHidden(bool on, bool recursive) { setFlag(kFlagHidden, on, recursive); }
    bool isHidden() const { return (flags & kFlagHidden) != 0; }
    void setExpanded(bool on, bool recursive) { setFlag(kFlagExpanded, on, recursive); }
    bool isExpanded() const { return (flags & kFlagExpanded) != 0; }
    void setKeyZonesLocked(bool on, bool recursive) { setFlag(kFlagKeyZonesLocked, on, recursive); }
    bool isKeyZonesLocked() const { return (flags & kFlagKeyZonesLocked) != 0; }

    // --- children
    // Null when 128 children exist, or when the folder would lie deeper than kMaxChunkDepth.
    VstSamplerPatch* addFolder();
    // The levels between the node and its program: 0 for a program (and a node without parent).
    int32 getFolderDepth();
    void makeFoldersFromSelection();
    void removeChild(VstSamplerPatch* child);
    void removeAllChildren(bool tickEditor);
    void deleteSelectedFolders(bool tickEditor);
    void selectAllFolders();
    bool deselectAllFolders();
    int32 getChildCount() const { return childCount; }
    VstSamplerPatch* getChild(int32 index) const;
    // The old child, not released; null (and nothing done) outside the child count.
    VstSamplerPatch* replaceChild(int32 index, VstSamplerPatch* node);
    int32 indexOfChild(const VstSamplerPatch* node) const;
    bool containsNode(const VstSamplerPatch* node, bool recursive) const;
    VstSamplerPatch* getNextChild(const VstSamplerPatch* node) const;
    VstSamplerPatch* findSelectedFolder() const;
    void appendNamePath(VstPath* out) const;
    VstSamplerPatch* findChildByName(const char* text) const;
    VstSamplerPatch* findByPath(const VstUrl* url);
    void reset(bool tickEditor);
    void removeAll(bool tickEditor);
    void deleteSelection(bool tickEditor);
    void selectAll();
    bool deselectAll();
    // Adds copies of the source's zones, folders and program data; this node keeps its own.
    void copyContent(VstSamplerPatch* source, bool adoptName);
    // Exchanges everything the two nodes hold (zones, folders, voice groups, program data, name
    // and settings), each node keeping its place in its tree. It allocates and frees nothing,
    // so the audio side can take a node's new content at a block boundary.
    void swapContent(VstSamplerPatch& other);

    // --- node state
    void getName(char* out) const;
    const char* getName() const { return name; }
    void setName(const char* text);
    // Over the tree: names of folders and zones trimmed of surrounding blanks, and in sample
    // paths each backslash followed by a blank made a single backslash (paths damaged by an old
    // writer). True when anything changed.
    bool tidyNames();
    bool setSelected(bool on);
    bool isSelected() const { return selected; }
    bool isSamplesLoaded() const { return samplesLoaded; }
    // On loads the subtree's samples.
    void setAlwaysPreload(bool on);
    bool isAlwaysPreload() const { return alwaysPreload; }
    void setAlwaysInRam(bool on);
    bool isAlwaysInRam() const { return alwaysInRam; }
    VsVoiceGroup* getVoiceGroup(uint32 index) const { return index < kVoiceGroupCount ? voiceGroups[index] : nullptr; }
    bool hasParent() const { return parent != nullptr; }
    void setParent(VstSamplerPatch* node) { parent = node; }
    VstSamplerPatch* getParent() const { return parent; }
    void setRoot(VstSamplerPatch* node) { root = node; }
    VstSamplerPatch* getRoot() const { return root; }
    VstSampler* getSampler() const { return sampler; }
    VstSamplesPool* getSamplesPool() const { return pool; }
    PitchPattern* getPitchPattern(bool create);
    Alternate* getAlternate(bool create);
    void rebindUserParameters();
    // The node whose parent is the sampler's root; the topmost ancestor outside the tree.
    VstSamplerPatch* getProgram();
    VsEffectSlots* getProgramEffects(bool create, bool force);
    VsEffectSlots* getInsertEffects(bool create);
    VsUserParamSet* getUserParamSet(bool create);
    uint32 getFlags() const { return flags; }
    float getLevel() const { return level; }
    void setLevel(float value) { level = value; }
    int16 getMainCategory() const { return mainCategory; }
    int16 getSubCategory() const { return subCategory; }
    void setCategory(int16 main, int16 sub) {
        mainCategory = main;
        subCategory = sub;
    }
    int32 getWaveViewMode() const { return waveViewMode; }
    void setWaveViewMode(int32 mode) { waveViewMode = mode % 4; }
    double* getRecord(int32 index) { return index >= 0 && index < kRecordCount ? records[index] : nullptr; }
    // The defaults of parameter record index.
    static void getDefaultRecord(int32 index, double out[4]);

    // --- the zone iterator's scratch fields
    int32 iterationPosition = 0;
    int32 iterationCursor = 0;

    // --- helpers over a subtree
    static bool usesAuxSends(const VstSamplerPatch* node);
    static bool usesNegativeOutput(const VstSamplerPatch* node);
    static void setPreloadSize(VstSamplerPatch* node, int32 frames, bool selectedOnly);
    static void setLegatoMode(VstSamplerPatch* node, int32 mode, bool selectedOnly);
    static void setOverlapCounter(VstSamplerPatch* node, int32 count, bool selectedOnly);
    static void setAuxSendLevel(VstSamplerPatch* node, int32 send, float level, bool selectedOnly);
    static void setZoneParameter(VstSamplerPatch* node, int32 index, float value, bool selectedOnly);
    static void copySustainToReleaseLoops(VstSamplerPatch* node, bool selectedOnly);
    static void copyReleaseToSustainLoops(VstSamplerPatch* node, bool selectedOnly);
    static bool decodeEffectParameterIndex(int32 index, int32* slot, int32* parameter);
    static void setEffectAutomationParameter(VstSamplerPatch* node, int32 index, float value);
    // out holds kEffectNameSize bytes; left alone outside 355..411.
    static void getEffectAutomationParameterName(VstSamplerPatch* node, int32 index, char* out, bool withEffectNames);
    static void cleanNames(VstSamplerPatch* node);

private:
    // Copies of the source's zones and folders; a folder that cannot be made here (too deep, too
    // many) gives its content to this node.
    void addCopiesOf(VstSamplerPatch* source);
    // depth: the node's levels below its program; a chunk nested past kMaxChunkDepth is refused.
    bool readChunk(VstFileStream& stream, int32 depth);
    void beginRangeEdit(bool topLevel);
    void endRangeEdit(bool topLevel);
    // Each selected zone of the subtree in table order gets the next key from next.
    template <class Next> void mapKeys(int32 startKey, Next next);
    // Each selected zone one key; step gives the distance to the next key.
    template <class Step> void mapSingleKeys(int32 startKey, bool topLevel, Step step);
    void fillGapsStep(int32 step, VstSample** list);
    int32 getSelectedZones(VstSample** list) const;
    void readZoneChunks(VstFileStream& stream, int32 count, bool& ok);
    void setFlag(uint32 bit, bool on, bool recursive);
    void releaseZone(VstSample* zone);
    // The zones and folders know this node as theirs again, the folders' subtrees its root.
    void adoptContent();
    void takeOutChild(int32 index);
    void initRecords();
    // Applies f to every zone (selected zones only with selectedOnly) of the subtree, children first.
    template <class F> static void forZones(VstSamplerPatch* node, bool selectedOnly, F f);
    template <class F> static bool anyZone(const VstSamplerPatch* node, F f);

    // Room for kMaxZones zones, taken with the first zone: most programs and folders hold none.
    // Once taken it stays where it is as long as the node lives (the audio thread reads it).
    class ZoneSlots {
    public:
        VstSample*& operator[](int32 index) { return slots[size_t(index)]; }
        VstSample* operator[](int32 index) const { return slots[size_t(index)]; }
        VstSample** data() { return slots.get(); }
        // False when there is no room to be had.
        bool reserve() {
            if (!slots) slots.reset(new (std::nothrow) VstSample* [kMaxZones] {});
            return slots != nullptr;
        }
        void swap(ZoneSlots& other) { slots.swap(other.slots); }

    private:
        std::unique_ptr<VstSample*[]> slots;
    };

    double records[kRecordCount][4] = {};
    ZoneSlots zones;
    VstSamplerPatch* parent = nullptr;
    VstSamplerPatch* root = nullptr;
    VstSamplerPatch* children[kMaxChildren] = {};
    VsVoiceGroup* voiceGroups[kVoiceGroupCount] = {};
    VstSamplesPool* pool = nullptr;
    VstSampler* sampler = nullptr;
    PitchPattern* pitchPattern = nullptr;
    // The audio thread reads it at note-on while the main thread may create or drop it.
    std::atomic<Alternate*> alternate{nullptr};
    VsEffectSlots* programEffects = nullptr;
    VsEffectSlots* insertEffects = nullptr;
    VsUserParamSet* userParamSet = nullptr;
    int32 programValue = 0;
    int32 zoneCount = 0;
    int32 childCount = 0;
    int32 waveViewMode = 0;
    uint32 flags = 0;
    float level = 1.0f;
    char name[kNameSize] = {};
    int16 mainCategory = 0;
    int16 subCategory = 0;
    bool selected = false;
    bool samplesLoaded = false;
    bool alwaysPreload = false;
    bool alwaysInRam = false;
};
