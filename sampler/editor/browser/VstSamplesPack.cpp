/*
 * Carries a group of zones as one object and brings them into a target program by copying or
 * moving. A pack either borrows its zones or holds a reference on each, and ownsSamples tells the
 * copy constructor and the destructor which of the two applies. samplesPackFromXml makes the
 * owning kind: it parses into a scratch program, then detaches the zones before that program is
 * released.
 */
#include "sampler/editor/browser/VstSamplesPack.h"

#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSampleIterator.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/object/CmContainer.h"
#include "framework/ui/windows/ObjectCount.h"

#include <cstring>
#include <memory>

VstSamplesPack::VstSamplesPack() {
    incrementObjectCount(nullptr);
}

VstSamplesPack::VstSamplesPack(const VstSamplesPack& other)
    : CmObject(other), IImportItem(), ownsSamples(other.ownsSamples) {
    for (int32 i = 0; i < other.samples.getCount(); i++) {
        VstSample* zone = const_cast<VstSamplesPack&>(other).samples.at(i);
        // A copy of an owning pack takes references of its own; otherwise both destructors would
        // drop the same one.
        if (ownsSamples && zone) zone->incRef();
        samples.add(zone);
    }
    incrementObjectCount(nullptr);
}

VstSamplesPack::~VstSamplesPack() {
    if (ownsSamples)
        for (int32 i = 0; i < samples.getCount(); i++)
            if (VstSample* zone = samples.at(i)) zone->decRef();
    decrementObjectCount();
}

int32 VstSamplesPack::queryInterface(const TUID iid, void** obj) {
    if (obj) CM_QUERY_INTERFACE(iid, obj, IImportItem)
    return CmObject::queryInterface(iid, obj);
}

bool VstSamplesPack::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    VstSamplerPatch* target = options ? options->resolveTarget() : nullptr;
    if (!target || !items) return false;
    VstSampler* sampler = options->sampler;
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (!element) continue;
        if (!element->isKindOf("VstSamplesPack")) {
            if (rest) rest->add(element);
            continue;
        }
        auto* pack = static_cast<VstSamplesPack*>(element);
        for (int32 i = 0; i < pack->samples.getCount(); i++) {
            VstSample* zone = pack->samples.at(i);
            if (!zone) continue;
            // A zone already in the target is just selected, so dropping a pack on its own program
            // makes no duplicates and, when moving, removes nothing.
            if (zone->getPatch() == target) {
                if (sampler)
                    sampler->selectSample(zone, true, true);
                else
                    zone->setSelected(true);
                continue;
            }
            VstSample* copy = zone->clone();
            if (!copy) continue;
            copy->setStatusBit(VstSample::kStatusPurged, false);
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
            // The original leaves its program only after the copy was accepted. A refused copy has
            // already gone on to the next zone, so moving into a full target loses nothing. Zones
            // from XML have no program to leave.
            if (!options->copy && zone->getPatch()) zone->getPatch()->removeZone(zone, true);
        }
    }
    if (sampler) sampler->patchChanged(target, true);
    return true;
}

VstSamplesPack* samplesPackFromXml(const FTypes::String& text, VstSampler* sampler) {
    // The text must begin with these five characters; even a leading space makes it fail.
    if (std::strncmp(text.str(), "<?xml", 5) != 0) return nullptr;
    auto* scratch = new VstSamplerPatch(sampler, nullptr, nullptr);
    // The parser works on the scratch program, so the block below ends its life before the zones
    // are taken out.
    bool parsed = false;
    {
        VstSamplerXMLParser parser(scratch, text.str(), text.length(), nullptr, false);
        parsed = parser.parseContent(nullptr);
    }
    VstSamplesPack* pack = nullptr;
    if (parsed) {
        scratch->sortByPitch();
        pack = new VstSamplesPack;
        VstSampleIterator walk(scratch);
        while (VstSample* zone = walk.next()) {
            pack->addSample(zone);
            // The reference comes before the detaching, so the zone outlives the release of the
            // scratch program. The pack is marked as owner only once all its zones have been given
            // one.
            zone->incRef();
            zone->setPatch(nullptr);
        }
        pack->setOwnsSamples(true);
    }
    scratch->release();
    return pack;
}
