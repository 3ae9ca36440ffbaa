/*
 * Moves selected zones and folders between the sampler's programs, a private clip tree and the
 * system clipboard, and keeps a one-step undo. Copying walks the source once and fills the clip
 * and the XML text together; pasting tries foreign clipboard text first and falls back to the
 * clip. Edits made from the clip or the held zone call storeUndo before they change anything,
 * because it serialises the program as it stands. A separate held zone, borrowed from the samples
 * pool, carries the parameters of a single zone and does not touch the clip.
 */
#include "sampler/plugin/VstSamplerClipboard.h"

#include "sampler/files/FxmlParser.h"
#include "platform/PlatClipboard.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// The text being made by a copy; every append is bounded by the buffer.
struct VstSamplerClipboard::Text {
    // Capacity is worked out from data, so data must stay declared before it. A failed allocation
    // gives capacity 0, and append then refuses everything.
    explicit Text(size_t size) : data(new (std::nothrow) char[size]), capacity(data ? size : 0) {
        if (data) data[0] = 0;
    }
    // Adds the whole text or none of it, keeping one byte for the terminator. With capacity 10 and
    // length 4, five characters fit (9 < 10) but six are refused.
    bool append(const char* text) {
        const size_t n = std::strlen(text);
        if (!data || length + n >= capacity) return false;
        std::memcpy(data.get() + length, text, n + 1);
        length += n;
        return true;
    }
    std::unique_ptr<char[]> data;
    size_t capacity;
    size_t length = 0;
};

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\"?><vst-xml version=\"1.0\">";
constexpr const char* kFooter = "</vst-xml>";

// A folder name as an attribute value.
std::string escaped(const char* text) {
    std::string out;
    // A raw quote or ampersand in a name would break the folder tag.
    FxmlParser::appendEscaped(out, text);
    return out;
}

// Clones a chain by serialising it through memory. Writing leaves the stream at its end, hence the
// rewind before reading.
template <class Chain> void copyChain(Chain* from, Chain* to) {
    if (!from || !to) return;
    VstMemoryStream memory;
    if (!from->writeToStream(memory)) return;
    memory.rewind();
    to->readFromStream(memory);
}

// A program put into the tree carries the tree's root down to its folders.
void adoptRoot(VstSamplerPatch* node, VstSamplerPatch* root) {
    node->setRoot(root);
    for (int32 c = 0; c < node->getChildCount(); c++)
        adoptRoot(node->getChild(c), root);
}

// Depth first: the zones of subfolders are visited before the patch's own. A null patch visits
// nothing.
template <class F> void forSelectedZones(VstSamplerPatch* patch, F&& f) {
    if (!patch) return;
    for (int32 c = 0; c < patch->getChildCount(); c++)
        forSelectedZones(patch->getChild(c), f);
    for (int32 z = 0; z < patch->getZoneCount(); z++) {
        if (patch->getZone(z)->isSelected()) f(patch->getZone(z));
    }
}

} // namespace

VstSamplerClipboard::VstSamplerClipboard(VstSampler* owner) : sampler(owner) {
    clip = new VstSamplerPatch(sampler, nullptr, nullptr);
    char line[96];
    // The object's address tells apart instances living in one process; paste searches for this
    // line to recognise its own text.
    std::snprintf(line, sizeof line, "<originator>%s %p</originator>", VstSampler::kEffectName,
                  static_cast<void*>(this));
    originator = line;
}

VstSamplerClipboard::~VstSamplerClipboard() {
    releaseHeldZone();
    if (clip) clip->release();
    if (undoProgram) undoProgram->release();
}

void VstSamplerClipboard::releaseHeldZone() {
    // The held zone goes back through the pool it came from, so the sampler must still be alive
    // when this object is destroyed.
    if (heldZone && sampler && sampler->getSamplesPool()) sampler->getSamplesPool()->releaseSample(heldZone);
    heldZone = nullptr;
}

// --- copy, cut, delete, paste

void VstSamplerClipboard::copy(VstSamplerPatch* patch) {
    plat::clearClipboard();
    clip->reset(false);
    VstSamplerPatch* source = patch ? patch : sampler->getRootPatch();
    if (!source) return;
    // The threshold is 1048576 / 1000 = 1048 zones, so a source with 1049 gets the large buffer.
    Text text(source->getTotalZoneCount() > kZonesForLargeText ? kLargeTextSize : kTextSize);
    if (!text.data) return;
    text.append(kHeader);
    text.append(originator.c_str());
    copyTree(source, clip, &text);
    text.append(kFooter);
    if (text.length > 0) plat::setClipboardText(text.data.get(), text.length);
}

// Copies the selected zones of source into destination, then recurses into every child, selected
// or not. Without a text only the tree is built.
void VstSamplerClipboard::copyTree(VstSamplerPatch* source, VstSamplerPatch* destination, Text* text) {
    const bool tagged = source->isSelected() && text;
    if (tagged) text->append(("<folder name=\"" + escaped(source->getName()) + "\">").c_str());
    for (int32 z = 0; z < source->getZoneCount(); z++) {
        VstSample* zone = source->getZone(z);
        if (!zone->isSelected()) continue;
        VstSample* copy = zone->clone();
        if (!copy) continue;
        // At the limit of 1040383 characters a zone text of up to 8191 still ends at 1048574,
        // inside the smaller buffer. Past the limit zones still reach the clip, just not the text.
        if (text && text->length <= size_t(kTextLimit)) {
            char zoneText[kZoneTextSize] = {};
            if (appendRegionXml(copy, zoneText, sizeof zoneText, z)) text->append(zoneText);
        }
        copy->setSelected(false);
        destination->addZone(copy);
        // A zone the destination did not take belongs to nobody, so it is handed back to the pool.
        if (destination->indexOfZone(copy) < 0) sampler->getSamplesPool()->releaseSample(copy);
    }
    for (uint32 g = 0; g < uint32(VstSamplerPatch::kVoiceGroupCount); g++) {
        if (VsVoiceGroup* to = destination->getVoiceGroup(g))
            to->setPolyphony(source->getVoiceGroup(g)->getPolyphony());
    }
    if (Alternate* alternate = source->getAlternate(false)) *destination->getAlternate(true) = *alternate;
    // An existing chain is left alone. The source's effects are copied before its children are
    // visited, so a child merged into the same destination cannot replace them.
    if (VsEffectSlots* chain = source->getProgramEffects(false, false);
        chain && !destination->getProgramEffects(false, false))
        copyChain(chain, destination->getProgramEffects(true, true));
    if (VsEffectSlots* chain = source->getInsertEffects(false); chain && !destination->getInsertEffects(false))
        copyChain(chain, destination->getInsertEffects(true));
    for (int32 c = 0; c < source->getChildCount(); c++) {
        VstSamplerPatch* child = source->getChild(c);
        // An unselected folder gets no counterpart: its selected content lands directly in the
        // destination of its parent.
        VstSamplerPatch* into = child->isSelected() ? destination->addFolder() : nullptr;
        copyTree(child, into ? into : destination, text);
    }
    if (VsUserParamSet* set = source->getUserParamSet(false)) {
        VstMemoryStream memory;
        if (set->write(memory)) {
            memory.rewind();
            VsUserParamSet* target = destination->getUserParamSet(true);
            target->read(memory);
            target->resolveAll(destination->getProgram());
        }
    }
    if (tagged) text->append("</folder>\r");
    // Naming comes after the recursion, so a merged child's name is overwritten by that of the
    // outer source.
    sampler->setPatchName(destination, source->getName());
}

void VstSamplerClipboard::cut(VstSamplerPatch* patch, bool withUndo) {
    plat::clearClipboard();
    // The copy must come first, since remove deletes the selected content it reads.
    copy(patch);
    remove(patch, withUndo);
}

void VstSamplerClipboard::remove(VstSamplerPatch* patch, bool withUndo) {
    plat::clearClipboard();
    // With a null patch this only drops the earlier undo step, so a deletion across all programs
    // cannot be undone.
    if (withUndo) storeUndo(patch);
    if (patch) {
        patch->clear(true);
        return;
    }
    // Every program loses its selected content; a program left empty is named after its slot.
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++) {
        if (VstSamplerPatch* program = sampler->getProgram(slot)) program->clear(true);
    }
    sampler->refreshAllParts();
}

void VstSamplerClipboard::paste(VstSamplerPatch* target, bool clearSelected, bool adoptName) {
    if (!target) target = sampler->getCurrentProgram();
    if (!target) return;
    std::string text;
    // Text bearing this instance's originator is passed over in favour of the clip, which holds
    // more than the text. Text that fails to import also falls through to the clip.
    if (getSystemText(text) > 0 && text.find(originator) == std::string::npos &&
        target->importRegionXml(text.c_str(), int32(text.size()), nullptr, false))
        return;
    if (!clip) return;
    // The undo copy is of the program being pasted into.
    storeUndo(target);
    if (clearSelected) target->deleteSelection(false);
    VstSamplerPatch* destination = target;
    // When the target itself is not selected, a selected folder inside it receives the content
    // instead.
    if (!target->isSelected() && target->getChildCount() > 0) {
        if (VstSamplerPatch* folder = target->findSelectedFolder()) destination = folder;
    }
    destination->copyContent(clip, adoptName);
    sampler->patchChanged(target, true);
}

bool VstSamplerClipboard::canPaste() const {
    // Any clipboard text counts here, so true does not promise that the text is region XML.
    return plat::hasClipboardText() || (clip && clip->getTotalZoneCount() > 0);
}

int32 VstSamplerClipboard::getSystemText(std::string& text) const {
    if (!plat::getClipboardText(text)) return 0;
    return int32(text.size());
}

// --- undo

void VstSamplerClipboard::storeUndo(VstSamplerPatch* node) {
    if (undoProgram) undoProgram->reset(false);
    // The old step is invalidated first, so every failure below leaves nothing to undo.
    undoProgramNumber = -1;
    if (!node || !sampler) return;
    sampler->loading = sampler->bulkLoad = true;
    VstSamplerPatch* program = node->getProgram();
    const int32 slot =
        program && (program->getZoneCount() > 0 || program->getChildCount() > 0) ? sampler->getSlotOf(program) : -1;
    if (slot >= 0) {
        sampler->editorBusyTick();
        if (!undoProgram) undoProgram = new VstSamplerPatch(sampler, nullptr, nullptr);
        VstMemoryStream memory;
        if (program->writeToStream(&memory)) {
            memory.rewind();
            sampler->programChunkLoad = true;
            // The slot number is set only after a complete read, so a half-read copy is never
            // offered.
            if (undoProgram->readFromStream(&memory)) undoProgramNumber = slot;
            sampler->programChunkLoad = false;
        }
    }
    sampler->loading = sampler->bulkLoad = false;
}

// Exchanges two trees without copying. If slot 3 holds A and the stored copy is B, slot 3 ends
// with B, A becomes the stored copy and the number stays 3, so the next call reverses it.
void VstSamplerClipboard::undo() {
    VstSamplerPatch* root = sampler ? sampler->getRootPatch() : nullptr;
    VstSamplerPatch* program = sampler ? sampler->getProgram(undoProgramNumber) : nullptr;
    if (!root || !program || !undoProgram) return;
    sampler->editorBusyTick();
    sampler->silenceProgram(program);
    // The outgoing program is silenced and its samples unloaded before it leaves the tree.
    program->unloadAllSamples(false, false);
    VstSamplerPatch* restored = undoProgram;
    root->replaceChild(undoProgramNumber, restored);
    adoptRoot(restored, root);
    program->setParent(nullptr);
    // The detached program is now held here, to be reused by storeUndo or released by the
    // destructor.
    undoProgram = program;
    sampler->replaceProgramSlot(undoProgramNumber, false);
}

// --- one zone's parameters

bool VstSamplerClipboard::copyZone(VstSample* zone) {
    // Releasing first means a failed copy leaves no zone held, and hasZoneParameters turns false.
    releaseHeldZone();
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!zone || !pool) return false;
    heldZone = pool->createSample(nullptr);
    if (!heldZone) return false;
    heldZone->copyFrom(zone, true);
    return true;
}

bool VstSamplerClipboard::pasteZone(VstSample* zone) {
    if (!heldZone || !zone) return false;
    storeUndo(zone->getPatch());
    zone->copyFrom(heldZone, true);
    return true;
}

// Stores no undo itself, so callers do that first. It returns true even if no zone was selected.
bool VstSamplerClipboard::takeParameters(VstSamplerPatch* patch, VstSample* from) {
    forSelectedZones(patch, [from](VstSample* zone) { zone->copyFrom(from, true); });
    return true;
}

bool VstSamplerClipboard::pasteZoneToSelected(VstSamplerPatch* patch) {
    if (!heldZone || !patch) return false;
    storeUndo(patch);
    return takeParameters(patch, heldZone);
}

bool VstSamplerClipboard::resetZone(VstSample* zone) {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!zone || !pool) return false;
    // A newly created sample supplies the default parameters. It is obtained before storeUndo, so
    // a failure here keeps the earlier undo step.
    VstSample* fresh = pool->createSample(nullptr);
    if (!fresh) return false;
    storeUndo(zone->getPatch());
    zone->copyFrom(fresh, true);
    pool->releaseSample(fresh);
    return true;
}

bool VstSamplerClipboard::resetSelectedZones(VstSamplerPatch* patch) {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!patch || !pool) return false;
    VstSample* fresh = pool->createSample(nullptr);
    if (!fresh) return false;
    storeUndo(patch);
    // One fresh sample serves all selected zones and is released only after the last has copied
    // from it.
    takeParameters(patch, fresh);
    pool->releaseSample(fresh);
    return true;
}
