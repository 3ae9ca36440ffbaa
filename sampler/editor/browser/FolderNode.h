#pragma once

#include "sampler/editor/browser/FileNode.h"

// A folder row: lists its visible items (sub-folders and files of registered types) and takes
// rows dropped with Shift, copying or moving them on disk.
class FolderNode : public FileNode {
    CM_DECLARE_CLASS(FolderNode, FileNode)
    CM_DECLARE_CLONE(FolderNode)
public:
    FolderNode(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon);
    FolderNode(BrowserNode* parentNode, FPath* ownPath);
    FolderNode(const FolderNode& other) = default;

    void getChildren(CmContainer& out) override;
    bool canHaveChildren() override { return true; }
    const char* getTypeName() override { return "Folder"; }
    bool canAcceptDrop(CmObject* dragged) override;
    bool acceptDrop(CmContainer* nodes) override;
    void selected(bool inFolderView) override {}

    // A volume root is named after its volume (its folder text when the volume has no name).
    void updateName();
    // Folders never listed as rows.
    static bool isExcludedFolder(const FPath* path);
};

// A volume row.
class DriveNode : public FolderNode {
    CM_DECLARE_CLASS(DriveNode, FolderNode)
    CM_DECLARE_CLONE(DriveNode)
public:
    DriveNode(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon) : FolderNode(parentNode, ownPath, ownIcon) {}
    DriveNode(BrowserNode* parentNode, FPath* ownPath) : FolderNode(parentNode, ownPath) {}
    DriveNode(const DriveNode& other) = default;

    void getChildren(CmContainer& out) override;
    const char* getTypeName() override { return "Drive"; }

    // A row for every volume the native file system lists, appended to out.
    static void addVolumes(BrowserNode* parent, CmContainer& out);
};

// The path is the root of its volume (the file system's root or a mount point).
bool isVolumeRootPath(FPath* path);
