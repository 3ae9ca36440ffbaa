#pragma once

#include "sampler/editor/browser/FolderNode.h"

// A folder of the auto-browse page: its children come from the content database, not from the
// disk, and the page's filter decides about it from the database's folder masks, the answer kept
// for the filter's generation.
class AutoBrowseNode : public FolderNode {
    CM_DECLARE_CLASS(AutoBrowseNode, FolderNode)
    CM_DECLARE_CLONE(AutoBrowseNode)
public:
    enum : int32 { kRemoveTag = 100 };

    AutoBrowseNode(BrowserNode* parentNode, FPath* ownPath) : FolderNode(parentNode, ownPath) {}
    AutoBrowseNode(const AutoBrowseNode& other) = default;

    // Folders first, disk items before archive items, then names without regard to case.
    int32 compare(const CmObject* other) const override;
    int32 notify(FMessage* message) override;
    void getChildren(CmContainer& out) override;
    bool canHaveChildren() override { return true; }
    void addContextMenuItems(UContextMenu* menu) override;
    // Removes the folders from the database; the browser drops the highest row that held
    // nothing else.
    void deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining) override;
    bool passesFilter(BrowserNodeFilter* filter) override;
    // Rescans the folder through the scan dialog; true.
    bool refresh() override;

    int32 getFilterState() const { return filterState; }

    // The database's rows below the node's folder (the top-level disk rows without a path).
    static void listChildren(BrowserNode* node, CmContainer& out);
    // The rows below the folder as children of parent; the top-level disk rows without a folder.
    static void listFolder(const FPath* folder, BrowserNode* parent, CmContainer& out);

private:
    // The last generation the node passed at, or that generation + 1 when it failed.
    int32 filterState = -1;
};

// A folder, or an archive's root, inside a content archive, as the database lists it.
class AutoBrowseArchiveFolder : public AutoBrowseNode {
    CM_DECLARE_CLASS(AutoBrowseArchiveFolder, AutoBrowseNode)
    CM_DECLARE_CLONE(AutoBrowseArchiveFolder)
public:
    AutoBrowseArchiveFolder(BrowserNode* parentNode, FPath* ownPath) : AutoBrowseNode(parentNode, ownPath) {}
    AutoBrowseArchiveFolder(const AutoBrowseArchiveFolder& other) = default;

    void addContextMenuItems(UContextMenu*) override {}
    void deleteNodes(CmContainer*, CmContainer*, CmContainer*) override {}
    bool refresh() override { return false; }
};
