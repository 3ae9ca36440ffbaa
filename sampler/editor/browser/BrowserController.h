#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/values/UValueContainer.h"

#include <memory>
#include <vector>

class BrowserInformer;
class BrowserNode;
class BrowserNodeFilter;
class FFileType;
class GTree;
class GTreeEntry;
class GViewer;

// The value container behind a browser page: owns the page's root node, its tree informer and
// its node filter; offers the page values (titles, name filter, buttons, one switch per file
// type), answers the "Browser" commands and inserts, re-reads, selects and removes rows.
class BrowserController : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(BrowserController, CmObject)
public:
    enum : int32 { kFilterTag = 10000, kUpTag, kRefreshTag, kExpandAllTag, kCollapseAllTag, kFirstTypeTag };

    // Adopts the caller's reference on the filter.
    BrowserController(BrowserNodeFilter* filter, const char* pageName);
    BrowserController(const BrowserController&) = delete;
    BrowserController& operator=(const BrowserController&) = delete;
    ~BrowserController() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    IController* getController(const char* name) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    virtual void nodeSelected(BrowserNode* node, GViewer* viewer, bool inFolderView) {}
    virtual void treeViewCreated() {}

    // Adopts the caller's reference on the root.
    void setRoot(BrowserNode* node);
    BrowserNode* getRoot() const { return root; }
    BrowserNodeFilter* getFilter() const { return filter; }
    BrowserInformer* getInformer();
    GTree* getTree();
    GViewer* getTreeViewer() const { return treeViewer; }
    GViewer* getFolderViewer() const { return folderViewer; }
    // The viewers the page shows; the skin's views hand them over.
    void setViewers(GViewer* tree, GViewer* folder);

    void fireCommand(const char* category, const char* name);
    // The list is a set of types switched together.
    void addFileTypeGroup(std::vector<FFileType*> types);
    const std::vector<FFileType*>* findTypeGroup(const FFileType* type) const;
    void setTypeEnabled(FFileType* type, bool on);
    void setTypesEnabled(const std::vector<FFileType*>& types, bool on);
    const std::vector<FFileType*>& getFileTypes() const { return fileTypes; }
    UValueContainer& getFileTypeValues() { return fileTypeValues; }

    bool hasLoadedChildren(BrowserNode* node);
    void insertNode(BrowserNode* parent, BrowserNode* node, bool sorted);
    void updateNode(BrowserNode* node);
    bool selectNode(BrowserNode* node);
    void removeNode(BrowserNode* node, bool deleteFromDisk);
    void filterChanged(bool resetCounts);
    void goUp();
    // Expands every row, or collapses every row but the root's; never through a linked folder.
    void expandAll(bool expand);

    const FString& getPageName() const { return pageName; }
    // The controller that answers the "Browser" commands, or null.
    static BrowserController* getCurrent() { return current; }

private:
    GTreeEntry* findEntry(BrowserNode* node);
    GTreeEntry* currentTreeEntry();
    void selectEntry(GTreeEntry* entry);
    void refreshCurrent();

    BrowserInformer* informer = nullptr;
    BrowserNode* root = nullptr;
    GViewer* treeViewer = nullptr;
    GViewer* folderViewer = nullptr;
    UValueContainer fileTypeValues;
    std::vector<FFileType*> fileTypes;
    std::vector<std::vector<FFileType*>> typeGroups;
    BrowserNodeFilter* filter = nullptr;
    FString pageName;

    static BrowserController* current;
};
