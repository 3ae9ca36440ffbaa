#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/values/UValueContainer.h"

#include <memory>
#include <string>
#include <vector>

class BrowserInformer;
class BrowserNode;
class BrowserNodeFilter;
class FFileType;
class GTree;
class GTreeEntry;
class GSelection;
class GTreeView;
class GFolderView;
class GViewer;
class UContextMenu;
class UView;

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
    // The "tree" view (made first) and the "folder" view that follows it.
    UView* createView(FViewNode* node, UIDescription* skin) override;
    // Restores the separator position stored under the page's name; reacts to the node named
    // "filetypeButtons".
    UView* viewCreated(UView* view, FViewNode* node) override;
    // Once the skin made the page's switches: types without a switch held by a control (and groups
    // none of whose switches is held) are switched on, quietly.
    void namedViewCreated(UView* view, FViewNode* node);
    virtual void buildContextMenu(UContextMenu* menu, UView* baseView, GSelection* selection, BrowserNode* node);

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
    // The viewer that has the keyboard focus, tree first; when neither has it (a button of the
    // page or an open context menu took it), the one the user chose rows in last; else null.
    GViewer* getFocusViewer() const;
    // The user chose rows in the viewer or opened its context menu.
    void viewerUsed(GViewer* viewer) { lastViewer = viewer; }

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
    void storeSeparatorPosition();
    void showProperties();

    BrowserInformer* informer = nullptr;
    BrowserNode* root = nullptr;
    GTreeView* treeView = nullptr;
    GViewer* treeViewer = nullptr;
    GFolderView* folderView = nullptr;
    GViewer* folderViewer = nullptr;
    GViewer* lastViewer = nullptr;
    UValueContainer fileTypeValues;
    std::vector<FFileType*> fileTypes;
    std::vector<std::vector<FFileType*>> typeGroups;
    BrowserNodeFilter* filter = nullptr;
    FString pageName;

    static BrowserController* current;
};

// The controller of a row's properties dialog: read-only texts of the node's name, type, path
// and information, its icon, and a button that shows the item in the desktop's file manager.
class BrowserNodeInfoController : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(BrowserNodeInfoController, CmObject)
public:
    enum : int32 { kShowTag = 100 };
    explicit BrowserNodeInfoController(BrowserNode* node);
    BrowserNodeInfoController(const BrowserNodeInfoController&) = delete;
    BrowserNodeInfoController& operator=(const BrowserNodeInfoController&) = delete;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    bool checkCondition(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;
    // The modal dialog of the template "BrowserNodeInfoDialog".
    bool run();

    // The text of a value ("" when it is missing).
    std::string getText(const char* name);

private:
    BrowserNode* node;
};
