#pragma once

#include "framework/object/CmLinkedList.h"

class CmContainer;
class FMessage;
class ImportOptions;
class UDataPackage;
class VstSampler;

// A list of import items, told to import itself into the sampler with a set of options. Drops on
// the key-zone and program list views and the import page's button all end here.
class ImportItems : public CmObject {
    CM_DECLARE_CLASS(ImportItems, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(ImportItems)
public:
    // Empty and not owning.
    ImportItems() = default;
    // Owning: the elements that answer IImportItem, retained, and a path item for each folder
    // node.
    explicit ImportItems(CmContainer* source);
    ImportItems(const ImportItems& other);

    int32 getItemCount();
    // Elements of other are retained when other owns them; otherwise other's reference passes
    // here.
    void addItemsOf(ImportItems* other);
    void removeItemsWithout(const FUID& iid);
    CmLinkedList& getItems() { return items; }

    // The package's entries as one owning list, or null when none converts. The sampler becomes
    // the current sampler of the converters.
    static ImportItems* fromDataPackage(UDataPackage* package, VstSampler* sampler);
    // Imports in the messenger's dispatch after the next one, so that the drop handler returns
    // first; false without a messenger.
    static bool postImport(ImportItems* items, const ImportOptions* options);
    static VstSampler* getCurrentSampler();

    // "import": runs the import with the message's options and drops postImport's reference.
    int32 notify(FMessage* message) override;
    bool import(const ImportOptions* options);
    // A run inside another run neither deselects, maps nor tells the editor: the outer run does.
    bool importNested(const ImportOptions* options);

private:
    bool run(const ImportOptions* options, bool nested);

    CmLinkedList items;
};

// Registers the four converters into ImportItems with the application's converter, in order;
// false without a converter.
bool registerImportConverters();
