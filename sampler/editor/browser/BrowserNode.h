#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class BrowserNodeFilter;
class CmContainer;
class FNPath;
class FPath;
class RootNode;
class UBitmap;
class UContextMenu;
class URect;

// One row of the content browser: a volume, folder, file, archive, program or command. Nodes
// are counted like every object; the tree model's rows hold them. The child state tells the
// viewers whether an expansion box is due before the node was listed.
class BrowserNode : public CmObject {
    CM_DECLARE_CLASS(BrowserNode, CmObject)
    CM_DECLARE_CLONE(BrowserNode)
public:
    enum : int32 { kChildrenUnknown = 2, kNoChildren = 0, kLeaf = -2 };

    BrowserNode(BrowserNode* parent, const char* name);
    BrowserNode(const BrowserNode& other);
    ~BrowserNode() override;

    // Folders before other rows, then names without regard to case.
    int32 compare(const CmObject* other) const override;

    virtual void getChildren(CmContainer& out) {}
    virtual bool hasChildren(bool foldersOnly) { return int32(foldersOnly ? 1 : 0) < childState; }
    virtual bool canHaveChildren() { return childState >= -1; }
    virtual FPath* getPath() const { return nullptr; }
    virtual RootNode* getRoot();
    virtual UBitmap* getIcon() { return nullptr; }
    virtual const char* getTypeName() { return nullptr; }
    virtual bool getInfo(FTypes::String& out) { return false; }
    virtual void addContextMenuItems(UContextMenu* menu) {}
    // True: the node's own items replace the standard "Properties" entry.
    virtual bool addHeaderMenuItems(UContextMenu* menu) { return false; }
    // Deletes what it can of nodes into deleted; the rest goes to remaining for the next class.
    virtual void deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining);
    virtual bool passesFilter(BrowserNodeFilter* filter);
    virtual bool canAcceptDrop(CmObject* dragged) { return false; }
    virtual bool acceptDrop(CmContainer* nodes) { return false; }
    virtual bool cellClicked(const URect& cell, int32 column, bool doubleClick) { return false; }
    // False: the page controller re-reads the row itself.
    virtual bool refresh() { return false; }
    virtual void reserved() {}
    virtual void selected(bool inFolderView) {}

    // The node's path when it is a native path, else null.
    static FNPath* getNativePath(CmObject* node);

    BrowserNode* getParent() const { return parent; }
    void setParent(BrowserNode* node) { parent = node; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }
    int32 getChildState() const { return childState; }
    void setChildState(int32 state) { childState = state; }

protected:
    BrowserNode* parent = nullptr;
    FString name;
    int32 childState = kChildrenUnknown;
};
