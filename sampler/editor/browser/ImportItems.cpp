/*
 * Converts the contents of a data package into one list of importable elements and imports that
 * list into a sampler patch. Converters registered at start-up turn selections, paths, sample
 * packs and XML text into small lists, which fromDataPackage merges into a single owning list. The
 * list is then imported directly, or through a posted message that notify handles. A run lets each
 * kind of element take its share of the list, then applies the mapping chosen in the options and
 * tells the editor. The sampler of the latest package sits in a shared variable, because a
 * converter is handed only the object to convert.
 */
#include "sampler/editor/browser/ImportItems.h"

#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/PathImportItem.h"
#include "sampler/editor/browser/VstSamplesPack.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/edit/GSelection.h"
#include "framework/files/FPath.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDataPackage.h"
#include "framework/ui/application/UObjectFilter.h"

#include <cstring>
#include <memory>

CM_IMPLEMENT_CLASS(ImportItems, CmObject, 1)

namespace {

// Set by fromDataPackage before it converts anything, and it keeps its value afterwards. No
// reference is taken, so the sampler has to outlive its use here.
VstSampler* currentSampler = nullptr;

// Every element of the container, in iteration order.
template <class F> void forEach(const CmContainer* container, F visit) {
    if (!container) return;
    std::unique_ptr<CmIterator> iterator(container->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (element) visit(element);
    }
}

// Adds an import element for the object to an owning list: the item itself or a path item for a
// folder node. False for anything else.
bool addImportElement(CmLinkedList& items, CmObject* element) {
    // An element that is itself importable wins over the folder test, so it is added as it is and
    // not wrapped in a path item.
    if (asImportItem(element)) {
        element->incRef();
        items.add(element);
        return true;
    }
    if (element->isKindOf("FolderNode")) {
        FPath* path = static_cast<BrowserNode*>(element)->getPath();
        if (!path) return false;
        path->incRef();
        items.add(new PathImportItem(path));
        return true;
    }
    return false;
}

// Tests the same two cases as addImportElement, but does not ask a folder node for its path. A
// folder node without one therefore passes here and still adds nothing to the list.
bool answersImport(CmObject* element) {
    return asImportItem(element) || element->isKindOf("FolderNode");
}

// One importable element is enough for a selection to be accepted; the ImportItems constructor
// drops the others during the conversion.
class PSelectionToImportItems : public UObjectFilter {
public:
    PSelectionToImportItems() : UObjectFilter("GTreeSelection", "ImportItems") {}
    bool canConvert(CmObject* object) override {
        if (!object || !object->isKindOf("GSelection")) return false;
        bool any = false;
        forEach(static_cast<CmContainer*>(object), [&any](CmObject* element) { any = any || answersImport(element); });
        return any;
    }
    CmObject* convert(CmObject* object) override {
        if (!object || !object->isKindOf("GSelection")) return nullptr;
        auto* list = new ImportItems(static_cast<CmContainer*>(object));
        if (list->getItems().isEmpty()) {
            list->release();
            return nullptr;
        }
        return list;
    }
};

class PathToImportItems : public UObjectFilter {
public:
    PathToImportItems() : UObjectFilter("FNPath", "ImportItems") {}
    bool canConvert(CmObject*) override { return true; }
    CmObject* convert(CmObject* object) override {
        if (!object || !object->isKindOf("FPath")) return nullptr;
        // This reference goes with the path into the new item, while the caller keeps its own.
        object->incRef();
        auto* list = new ImportItems;
        list->getItems().setOwnership(CmContainer::kOwning);
        list->getItems().add(new PathImportItem(static_cast<FPath*>(object)));
        return list;
    }
};

// The list keeps its default ownership here. The reference taken for the pack travels with the
// pointer, and addItemsOf moves it into the merged list.
class SamplesPackToImportItems : public UObjectFilter {
public:
    SamplesPackToImportItems() : UObjectFilter("VstSamplesPack", "ImportItems") {}
    bool canConvert(CmObject*) override { return true; }
    CmObject* convert(CmObject* object) override {
        if (!object || !object->isKindOf("VstSamplesPack")) return nullptr;
        object->incRef();
        auto* list = new ImportItems;
        list->getItems().add(object);
        return list;
    }
};

class XMLToImportItems : public UObjectFilter {
public:
    XMLToImportItems() : UObjectFilter("CmString", "ImportItems") {}
    bool canConvert(CmObject* object) override {
        // The text must begin with these five characters: "<?xml version" is accepted, while the
        // same text after a leading blank is not.
        return object && object->isKindOf("CmString") &&
               std::strncmp(static_cast<CmString*>(object)->str(), "<?xml", 5) == 0;
    }
    CmObject* convert(CmObject* object) override {
        // Building the pack needs the sampler, so XML text converts only after fromDataPackage has
        // been given one.
        if (!currentSampler || !object || !object->isKindOf("CmString")) return nullptr;
        VstSamplesPack* pack = samplesPackFromXml(*static_cast<CmString*>(object), currentSampler);
        if (!pack) return nullptr;
        auto* list = new ImportItems;
        list->getItems().add(pack);
        return list;
    }
};

bool registerAtStartUp() {
    registerImportConverters();
    return true;
}

FInitializer importConvertersInitializer(registerAtStartUp, "PSelectionToImportItems", nullptr);

} // namespace

// The reference gained from queryInterface is given back at once, so the answer is a borrowed
// pointer, valid only as long as the object itself lives. Callers must not release it.
IImportItem* asImportItem(CmObject* object) {
    IImportItem* item = nullptr;
    if (!object || object->queryInterface(IImportItem::iid.getData(), reinterpret_cast<void**>(&item)) != kResultOk)
        return nullptr;
    item->release();
    return item;
}

bool registerImportConverters() {
    UConverter* converter = UConverter::instance;
    if (!converter) return false;
    converter->addObjectFilter(new PSelectionToImportItems);
    converter->addObjectFilter(new PathToImportItems);
    converter->addObjectFilter(new SamplesPackToImportItems);
    converter->addObjectFilter(new XMLToImportItems);
    return true;
}

// The list owns its elements, so addImportElement supplies one reference for each. Elements that
// are neither importable nor folder nodes with a path are left out.
ImportItems::ImportItems(CmContainer* source) {
    items.setOwnership(CmContainer::kOwning);
    forEach(source, [this](CmObject* element) { addImportElement(items, element); });
}

// The copy shares the elements with the other list and takes a reference to each; the elements
// themselves are not duplicated.
ImportItems::ImportItems(const ImportItems& other) : CmObject(other) {
    items.setOwnership(CmContainer::kOwning);
    forEach(&other.items, [this](CmObject* element) {
        element->incRef();
        items.add(element);
    });
}

// One element can stand for several items, so this is a sum and not the length of the list:
// elements answering 1 and 12 give 13.
int32 ImportItems::getItemCount() {
    int32 count = 0;
    forEach(&items, [&count](CmObject* element) {
        if (IImportItem* item = asImportItem(element)) count += item->getItemCount();
    });
    return count;
}

void ImportItems::addItemsOf(ImportItems* other) {
    // Adding a list to itself would extend it while it is being walked.
    if (!other || other == this) return;
    const bool shared = other->items.getOwnership() == CmContainer::kOwning;
    forEach(&other->items, [this, shared](CmObject* element) {
        // An owning list will release its elements later, so this list needs references of its
        // own.
        if (shared) element->incRef();
        items.add(element);
    });
    // The references of a non-owning list have moved here.
    if (!shared) other->items.removeAll();
}

void ImportItems::removeItemsWithout(const FUID& iid) {
    // Elements are gathered first and removed afterwards, so the list does not change under its
    // own iterator.
    CmLinkedList drop;
    forEach(&items, [&drop, &iid](CmObject* element) {
        void* answer = nullptr;
        if (element->queryInterface(iid.getData(), &answer) == kResultOk)
            static_cast<FUnknown*>(answer)->release();
        else
            drop.add(element);
    });
    forEach(&drop, [this](CmObject* element) { items.remove(element); });
}

VstSampler* ImportItems::getCurrentSampler() {
    return currentSampler;
}

// Answers a new owning list that the caller releases, or null when nothing in the package could be
// converted.
ImportItems* ImportItems::fromDataPackage(UDataPackage* package, VstSampler* sampler) {
    currentSampler = sampler;
    if (!package) return nullptr;
    auto* list = new ImportItems;
    list->items.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < package->getCount(); i++) {
        CmObject* converted = package->getItemAs(i, "ImportItems");
        if (!converted) continue;
        if (converted->isKindOf("ImportItems")) list->addItemsOf(static_cast<ImportItems*>(converted));
        // Releasing the converted list is balanced in addItemsOf, which has by then either taken
        // extra references or emptied it.
        converted->release();
    }
    if (list->items.isEmpty()) {
        list->release();
        return nullptr;
    }
    return list;
}

bool ImportItems::postImport(ImportItems* items, const ImportOptions* options) {
    FMessenger* messenger = FMessenger::instance;
    if (!messenger || !items || !options) return false;
    // Keeps the list alive until the message arrives; the decRef in notify is the counterpart.
    items->incRef();
    auto* message = new FMessage("import");
    // The message carries its own copy of the options, so the caller's may go away before the
    // import runs.
    message->setObject("options", new ImportOptions(*options), 1);
    messenger->post(items, message, false);
    messenger->skipNextDispatch();
    return true;
}

int32 ImportItems::notify(FMessage* message) {
    if (!message || !message->hasName("import")) return 0;
    if (CmObject* options = message->getObject("options")) import(static_cast<ImportOptions*>(options));
    // Gives back the reference taken by postImport, even when the message has no options. This may
    // delete the list, so no member may be touched after it.
    decRef();
    return 1;
}

bool ImportItems::import(const ImportOptions* options) {
    return run(options, false);
}

bool ImportItems::importNested(const ImportOptions* options) {
    return run(options, true);
}

bool ImportItems::run(const ImportOptions* options, bool nested) {
    if (!options) return false;
    VstSamplerPatch* target = options->resolveTarget();
    // A nested run leaves the selection alone, since the outer run has already cleared it and may
    // have added to it.
    if (target && !nested) target->deselectAll();

    CmLinkedList remaining;
    // Holds the elements not yet dealt with, while the walk itself follows the unchanged item
    // list.
    forEach(&items, [&remaining](CmObject* element) { remaining.add(element); });
    CmLinkedList rest;
    bool imported = false;
    auto* mutableOptions = const_cast<ImportOptions*>(options);
    std::unique_ptr<CmIterator> iterator(items.newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        // Skips elements that an earlier one already took. With A1, B1, A2, where A1 handles both
        // A elements, rest is B1 alone; B1 is handled next, rest stays empty and the loop ends
        // before A2.
        if (!element || !remaining.contains(element)) continue;
        IImportItem* item = asImportItem(element);
        if (!item) continue;
        // The call stands before the "or", so later kinds are still imported after an earlier
        // success.
        imported = item->importItems(&remaining, &rest, mutableOptions) || imported;
        if (rest.isEmpty()) break;
        // What this kind handled is done with, imported or refused: the walk goes on with the rest.
        remaining.removeAll();
        forEach(&rest, [&remaining](CmObject* left) { remaining.add(left); });
        rest.removeAll();
    }
    // Mapping, root keys and the editor notice are left to the outer run, so they happen once for
    // the whole import.
    if (nested) return imported;

    if (imported && target) {
        switch (options->mappingMode) {
        case ImportOptions::kMapChromatic:
            target->mapChromatic(options->lowKey, options->keysPerSample, true);
            target->fillGaps(1, true);
            break;
        case ImportOptions::kMapWhiteKeys:
            target->mapOnWhiteKeys(options->lowKey, true);
            target->fillGaps(1, true);
            break;
        case ImportOptions::kMapBlackKeys:
            target->mapOnBlackKeys(options->lowKey, true);
            target->fillGaps(1, true);
            break;
        case ImportOptions::kMapOverlapping: {
            VstZoneRanges ranges;
            ranges.keyLow = options->lowKey;
            ranges.keyHigh = options->highKey;
            ranges.velocityLow = options->lowVelocity;
            ranges.velocityHigh = options->highVelocity;
            target->mapOverlapping(ranges, true);
            break;
        }
        case ImportOptions::kMapVelocity:
            target->mapVelocity(options->lowKey, options->highKey, true);
            break;
        default:
            break;
        }
        // Root keys come after the mapping because they are derived from the key ranges it sets.
        // With useKeyRoot on, only zones lacking a root get one, and only if a mapping mode of 0
        // or above was chosen.
        if (!options->useKeyRoot)
            target->setRootKeysFromRange(0, true);
        else if (options->mappingMode >= 0)
            target->setRootKeysOfUnrootedZones(true);
    }
    VstSampler* sampler = options->sampler;
    if (sampler && sampler->getSamplerEditor()) sampler->getSamplerEditor()->samplerChanged(1001);
    return true;
}
