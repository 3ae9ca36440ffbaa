#pragma once

#include "sampler/editor/browser/RootNode.h"

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class GTree;
class GTreeEntry;
class GViewer;
class ImportController;

// One of the import page's browse trees while another is shown: its top-level rows, the selected
// rows and the scroll positions; trees 1 to 6 keep their state in the defaults group groupName.
class BrowseTree : public CmObject {
    CM_DECLARE_CLASS(BrowseTree, CmObject)
public:
    // Separates row names in browsePath.
    static constexpr char kPathSeparator = '\\';

    BrowseTree(int32 treeIndex, const char* pageName);
    BrowseTree(const BrowseTree& other);
    BrowseTree& operator=(const BrowseTree&) = delete;
    ~BrowseTree() override = default;
    CmObject* clone() const override { return new BrowseTree(*this); }

    // The root row's sub-rows become the saved rows.
    void saveRows(GTreeEntry* root);
    // The saved rows go under the tree model's root row again.
    void restoreRows(GTree* tree);
    void saveView(GTree* tree, GViewer* treeViewer, GViewer* folderViewer);
    void restoreView(GTree* tree, GViewer* treeViewer, GViewer* folderViewer);
    void reset();
    void store();
    void load();

    CmLinkedList entries;
    CmLinkedList rootNodes;
    FString browsePath;
    FString folderEntry;
    int32 treeScrollH = 0, treeScrollV = 0, folderScrollH = 0, folderScrollV = 0;
    bool showDrives = true;
    bool showArchives = true;
    bool built = false;
    bool isSorted = true;
    FString title;
    int32 index = 0;
    FString groupName;
};

// The import page's root: lists the shown tree's top level (its own nodes, or the home folder and
// the volumes, then the content-archive list).
class RootImportNode : public RootNode {
    CM_DECLARE_CLASS(RootImportNode, RootNode)
    CM_DECLARE_CLONE(RootImportNode)
public:
    explicit RootImportNode(ImportController* controller);
    RootImportNode(const RootImportNode& other) = default;

    void getChildren(CmContainer& out) override;
    void refreshNode(BrowserNode* node) override;

    BrowseTree* currentTree = nullptr;
};
