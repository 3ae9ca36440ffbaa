#pragma once

#include "framework/foundation/FTypes.h"

#include <string>

class VstSample;
class VstSampler;
class VstSamplerPatch;

// The sampler's Copy, Cut, Paste, Delete and Undo of programs, folders and zones. A copy is held
// twice: as a program tree of its own (the clip), which keeps everything, and as region XML text
// on the system clipboard, which other instances and programs can paste. One undo step: a full
// copy of the program the last edit changed, swapped back and forth by undo.
class VstSamplerClipboard {
public:
    static constexpr int32 kTextSize = 1 << 20;
    static constexpr int32 kLargeTextSize = 2 << 20;
    static constexpr int32 kZoneTextSize = 8192;
    // Zones whose text is guessed at 1000 bytes each: beyond this many the large buffer is used.
    static constexpr int32 kZonesForLargeText = kTextSize / 1000;
    // A zone's text is appended only while the text is at most this long, so that it always fits.
    static constexpr int32 kTextLimit = kTextSize - kZoneTextSize - 1;

    explicit VstSamplerClipboard(VstSampler* sampler);
    ~VstSamplerClipboard();
    VstSamplerClipboard(const VstSamplerClipboard&) = delete;
    VstSamplerClipboard& operator=(const VstSamplerClipboard&) = delete;

    // --- programs, folders and zones; a null patch stands for every program
    void copy(VstSamplerPatch* patch);
    void cut(VstSamplerPatch* patch, bool storeUndo);
    void remove(VstSamplerPatch* patch, bool storeUndo);
    // Into target (or the current program): text of another instance or program as region XML,
    // else the clip.
    void paste(VstSamplerPatch* target, bool clearSelected, bool adoptName);
    bool canPaste() const;
    // The system clipboard's text; its length, 0 without text.
    int32 getSystemText(std::string& text) const;
    VstSamplerPatch* getClip() const { return clip; }
    // The line that tells this instance's texts from others'.
    const std::string& getOriginator() const { return originator; }

    // --- undo
    // Copies the program holding node; nothing for an empty program or one outside the slots.
    void storeUndo(VstSamplerPatch* node);
    // Swaps the stored copy with the program in its slot; a second undo swaps back.
    void undo();
    VstSamplerPatch* getUndoProgram() const { return undoProgram; }
    // -1 when there is nothing to undo.
    int32 getUndoProgramNumber() const { return undoProgramNumber; }

    // --- one zone's parameters
    bool copyZone(VstSample* zone);
    bool pasteZone(VstSample* zone);
    bool pasteZoneToSelected(VstSamplerPatch* patch);
    bool resetZone(VstSample* zone);
    bool resetSelectedZones(VstSamplerPatch* patch);
    // A zone's parameters were copied and can be pasted.
    bool hasZoneParameters() const { return heldZone != nullptr; }

private:
    struct Text;
    void copyTree(VstSamplerPatch* source, VstSamplerPatch* destination, Text* text);
    void releaseHeldZone();
    // Every selected zone of patch and its folders takes the parameters of from.
    bool takeParameters(VstSamplerPatch* patch, VstSample* from);

    VstSampler* sampler;
    VstSamplerPatch* clip = nullptr;
    VstSamplerPatch* undoProgram = nullptr;
    VstSample* heldZone = nullptr;
    int32 undoProgramNumber = -1;
    std::string originator;
};
