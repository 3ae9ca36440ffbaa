#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/object/FString.h"

#include <map>
#include <string>

class BrowserController;
class BrowserNode;
class GTreeViewerBase;

// The informer of browser trees: asks each row's node for its text, icon, children, order,
// filtering, drops and deletion, applies the page's filter and a name filter, and reports the
// current row to the page controller.
class BrowserInformer : public GTreeInformer {
    CM_DECLARE_CLASS(BrowserInformer, GTreeInformer)
public:
    // A tree over the root (a reference is added) that adopts and sorts its rows' nodes.
    BrowserInformer(CmObject* root, BrowserController* controller);
    BrowserInformer(const BrowserInformer& other) = default;
    CmObject* clone() const override { return new BrowserInformer(*this); }

    const char* getText(CmObject* object) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    bool accept(GTreeEntry* entry) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    int32 hasChildren(CmObject* object, bool foldersOnly) override;
    bool insertObjects(CmContainer* objects, GTreeEntry* parent) override;
    bool moveObjects(CmContainer* objects, CmObject* from, CmObject* to) override;
    int32 deleteEntries(CmContainer* entries) override;
    bool moveEntries(CmContainer* entries, GTreeEntry* target) override;
    bool canDrop(CmObject* dragged, CmObject* target) override;
    bool expanderClicked(GTreeEntry* entry) override;
    int32 compareEntries(GTreeEntry* a, GTreeEntry* b) override;
    void selectionChanged(GViewer* viewer) override;

    // The drop lands on the node of the drop row itself, found from that row.
    bool dropObjects(CmContainer* objects, GTreeEntry* target);
    void setNameFilter(const char* text);
    const FString& getNameFilter() const { return nameFilter; }
    GTreeViewerBase* getTreeViewer() const;
    GTreeViewerBase* getFolderViewer() const;
    // Expands the row and every folder below it, depth first; linked folders are not entered
    // and a folder reached twice (a cycle) is opened once. withDialog shows "Expanding ..."
    // with each folder's path and stops at Cancel.
    void expandDeep(GTreeEntry* entry, bool withDialog);

private:
    static BrowserNode* nodeOf(CmObject* object);
    // The disk folder's change time as its rows were read; a folder shown again after a change
    // (files copied in while the program runs) is read again.
    static bool folderStamp(BrowserNode* node, std::string& path, int64& stamp);

    std::map<std::string, int64> readStamps;

    CmObject* root = nullptr;
    BrowserController* controller = nullptr;
    FString nameFilter;
    bool nameFilterActive = false;
};
