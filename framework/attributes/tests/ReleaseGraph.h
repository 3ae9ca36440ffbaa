#pragma once

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/object/CmContainer.h"

#include <set>
#include <vector>

// For tests and fuzz targets that read graphs from damaged bytes.
namespace releasegraph {

// Empties every attribute set, container and entry reachable from root, so that a graph read
// from damaged data, whose back-references may lead into their own owners, is freed whole. Only
// for graphs fresh from an archive reader.
inline void breakCycles(CmObject* root) {
    std::vector<CmObject*> pending{root};
    std::set<CmObject*> seen;
    std::vector<CmObject*> reached;
    while (!pending.empty()) {
        CmObject* object = pending.back();
        pending.pop_back();
        if (!object || !seen.insert(object).second) continue;
        // Held: emptying one of them may free another.
        object->incRef();
        reached.push_back(object);
        if (object->isKindOf("FAttributes")) {
            auto* set = static_cast<FAttributes*>(object);
            for (int32 i = 0; i < set->getMemberCount(); i++)
                pending.push_back(FAttributes::objectOf(set->getMember(i)));
        } else if (object->isKindOf("FSubList")) {
            auto* list = static_cast<FSubList*>(object);
            for (int32 i = 0; i < list->getCount(); i++)
                pending.push_back(list->get(i));
        } else if (object->isKindOf("FObjectList")) {
            auto* list = static_cast<FObjectList*>(object);
            for (int32 i = 0; i < list->getCount(); i++)
                pending.push_back(list->get(i));
        } else if (object->isKindOf("FXmlReference")) {
            pending.push_back(static_cast<FXmlReference*>(object)->getTarget());
        } else if (object->isKindOf("FXmlInstance")) {
            auto* entry = static_cast<FXmlInstance*>(object);
            pending.push_back(entry->getAttributes());
            pending.push_back(entry->peekObject());
        } else if (object->isKindOf("CmContainer")) {
            auto* container = static_cast<CmContainer*>(object);
            for (int32 i = 0; i < container->getCount(); i++)
                pending.push_back(container->at(i));
        }
    }
    for (CmObject* object : reached) {
        if (object->isKindOf("FAttributes"))
            static_cast<FAttributes*>(object)->removeAll();
        else if (object->isKindOf("FXmlInstance"))
            static_cast<FXmlInstance*>(object)->setAttributes(nullptr);
        else if (object->isKindOf("CmContainer")) {
            // A container read from an archive holds one reference per element whatever the mode
            // it read, and releases them only when owning.
            auto* container = static_cast<CmContainer*>(object);
            container->setOwnership(CmContainer::kOwning);
            container->removeAll();
        }
    }
    for (CmObject* object : reached)
        object->release();
}

} // namespace releasegraph
