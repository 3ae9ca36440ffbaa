/*
 * Presents one zone of a program file as a row in the browser and carries out what a user can do
 * with it: preview it, repair a missing sample or import it. Operations on the zone go through
 * getZone, which asks the parent patch node for its program and looks the index up there, so the
 * node keeps no zone pointer of its own. Info and preview are handed on to SampleNodeOps.
 * Importing clones the zones into the target program, then loads and announces them once at the
 * end.
 */
#include "sampler/editor/browser/VstSampleNode.h"

#include "sampler/editor/KorvelEditor.h"

#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/VstPatchNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UContextMenu.h"

#include <memory>
#include <vector>

VstSampleNode::VstSampleNode(BrowserNode* parentNode, const char* zoneName, int32 index)
    : BrowserNode(parentNode, zoneName), zoneIndex(index) {
    childState = kLeaf;
}

int32 VstSampleNode::queryInterface(const TUID iid, void** obj) {
    if (obj) {
        CM_QUERY_INTERFACE(iid, obj, ISampleNode)
        CM_QUERY_INTERFACE(iid, obj, IImportItem)
    }
    return BrowserNode::queryInterface(iid, obj);
}

// A parent of another kind and a program that cannot be read both give null, so callers test the
// result. The kind has to be checked before the static_cast, since any browser node can be a
// parent.
VstSample* VstSampleNode::getZone() const {
    if (!parent || !parent->isKindOf("VstPatchNode")) return nullptr;
    VstSamplerPatch* program = static_cast<VstPatchNode*>(parent)->getLoadedProgram();
    return program ? program->getZone(zoneIndex) : nullptr;
}

UBitmap* VstSampleNode::getIcon() {
    return KorvelSkinBitmaps::get("sampleIcon");
}

void VstSampleNode::addContextMenuItems(UContextMenu* menu) {
    VstSample* zone = getZone();
    // The commands are offered only while the sample is missing; their tags 100 and 101 come back
    // through notify.
    if (!menu || !zone || !zone->isSampleMissing()) return;
    menu->addCommand("Locate...", 100, this);
    menu->addCommand("Search in Directories...", 101, this);
}

int32 VstSampleNode::notify(FMessage* message) {
    if (!message || !message->hasName("MenuSelect")) return 0;
    VstSample* zone = getZone();
    VstSamplerPatch* program = zone ? zone->getPatch() : nullptr;
    VstSampler* sampler = program ? program->getSampler() : nullptr;
    IVsEditor* editor = sampler ? sampler->getSamplerEditor() : nullptr;
    // Any link between zone and editor can be absent, and a gap answers -1. A foreign message or
    // tag answers 0, a handled command 1.
    if (!editor) return -1;
    const int64 tag = message->getInt("Tag");
    if (tag != 100 && tag != 101) return 0;
    auto* korvel = dynamic_cast<KorvelEditor*>(editor);
    VstSamplesPool* pool = sampler->getSamplesPool();
    // The search, and the relocation of other samples after a locate, stay within the browsed
    // program.
    pool->setScope(program);
    ImportController* controller = ImportController::find(this);
    if (tag == 100) {
        if (korvel) korvel->locateSample(zone, true, true, false);
        if (controller) controller->refreshSampleInfo();
        editor->samplerChanged(1000);
    } else {
        if (korvel) korvel->searchInDirectories(zone, true);
        editor->samplerChanged(1000);
        if (controller) controller->refreshSampleInfo();
    }
    // The scope is state of the shared pool, so it is cleared before returning. The tag is tested
    // before setScope for the same reason: an early return there leaves no scope behind.
    pool->setScope(nullptr);
    return 1;
}

bool VstSampleNode::getSampleInfo(SampleInfo& info) {
    return SampleNodeOps::getSampleInfo(getZone(), info, false);
}

bool VstSampleNode::preview(VstSampler* sampler, float start, float volume, bool loop) {
    return SampleNodeOps::preview(getZone(), sampler, start, volume, loop);
}

bool VstSampleNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (!items || !options) return false;
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    // Nodes are sorted out before the target is resolved, so foreign elements reach rest even when
    // the import then fails for want of a target.
    std::vector<VstSampleNode*> nodes;
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (!element) continue;
        if (element->isKindOf("VstSampleNode"))
            nodes.push_back(static_cast<VstSampleNode*>(element));
        else if (rest)
            rest->add(element);
    }
    VstSamplerPatch* target = options->resolveTarget();
    if (!target) return false;
    VstSampler* sampler = options->sampler;
    for (VstSampleNode* node : nodes) {
        VstSample* zone = node->getZone();
        VstSample* copy = zone ? zone->clone() : nullptr;
        if (!copy) continue;
        copy->setStatusBit(VstSample::kStatusPurged, false);
        // The copy goes last: with 5 zones in the target it gets position 5. If the count is still
        // 5 after addZone the zone was refused, while 6 means it was taken.
        copy->position = target->getZoneCount();
        const int32 before = target->getZoneCount();
        target->addZone(copy);
        // A full target refuses the zone: it goes back to its pool.
        if (target->getZoneCount() == before) {
            copy->getPool()->releaseSample(copy);
            continue;
        }
        if (sampler)
            sampler->selectSample(copy, true, true);
        else
            copy->setSelected(true);
    }
    // Loading waits until all copies are in, so it runs once for the whole import.
    target->loadSamples(false, false);
    if (sampler) sampler->patchChanged(target, true);
    return true;
}
