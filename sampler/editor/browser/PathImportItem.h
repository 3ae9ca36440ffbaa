#pragma once

#include "sampler/editor/browser/IImportItem.h"

#include "framework/object/CmObject.h"

class FPath;

// A file or folder path to import: the browser's node of each file imports it.
class PathImportItem : public CmObject, public IImportItem {
    CM_DECLARE_CLASS(PathImportItem, CmObject)
    CM_DECLARE_CLONE(PathImportItem)
public:
    // Adopts the caller's reference on the path.
    explicit PathImportItem(FPath* ownPath);
    PathImportItem(const PathImportItem& other);
    PathImportItem& operator=(const PathImportItem&) = delete;
    ~PathImportItem() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // Every path item of items in one nested run over the nodes of its files (a folder's files
    // one level down).
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;

    FPath* getPath() const { return path; }

private:
    FPath* path = nullptr;
};
