#pragma once

#include "framework/foundation/FUnknown.h"

class CmContainer;
class CmObject;
class ImportOptions;

// Anything that can be brought into a program from outside it: files, folders, zones, programs,
// banks, scripts, archive entries. The first item of a kind imports every item of its kind.
class IImportItem : public FUnknown {
public:
    // Imports the elements of items this kind handles (itself included) and appends the others to
    // rest.
    virtual bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) = 0;
    // How many things the item brings in.
    virtual int32 getItemCount() { return 1; }

    static constexpr FUID iid{0x04568C65, 0x73A34222, 0x978B22CB, 0x83A4B19F};

protected:
    ~IImportItem() = default;
};

// The item's import interface without a reference, or null.
IImportItem* asImportItem(CmObject* object);
