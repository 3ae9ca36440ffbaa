#pragma once

#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/FavoritesController.h"
#include "sampler/editor/browser/SampleInfoController.h"

#include "framework/object/CmArray.h"

#include <string>
#include <vector>

class BrowseTree;
class BrowserNode;
class CmContainer;
class FNPath;
class FPath;
class GTreeEntry;
class ISampleNode;
class RootImportNode;
class AutoBrowseController;
class UMenu;
class VstPath;
class VstSampler;

// The import page: a browser over seven switchable browse trees (a disc, three file browsers,
// three auto-browse trees), with the audition of the selected sample, its information, the
// favourites, the import button and the import commands. The browser root keeps it as the
// attribute "ImportController", through which the nodes find the sampler.
class ImportController : public BrowserController {
    CM_DECLARE_CLASS(ImportController, BrowserController)
public:
    enum : int32 {
        kPlayTag = 100,
        kAutoPlayTag,
        kLoopPlayTag,
        kVolumeTag,
        kPositionTag,
        kImportTag,
        kBrowseDiscTag = 110,
        kBrowseFiles1Tag,
        kBrowseFiles2Tag,
        kBrowseFiles3Tag,
        kAutoBrowseTag,
        kAutoBrowseScanTag,
        kCategoryTag,
        kSubCategoryTag,
        kSortedTag
    };
    static constexpr int32 kTreeCount = 7;
    // Region XML files above this size are not read.
    static constexpr long long kMaxXmlFileSize = 32ll * 1024 * 1024;

    ImportController(VstSampler* owner, const char* pageName = "import");
    ImportController(const ImportController&) = delete;
    ImportController& operator=(const ImportController&) = delete;
    ~ImportController() override;

    VstSampler* getSampler() const { return sampler; }

    IController* getController(const char* name) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;
    bool checkCondition(const char* name) override { return conditionHolds(name); }
    void nodeSelected(BrowserNode* node, GViewer* viewer, bool inFolderView) override;
    // The row's information text in the editor's "tipDisplay" while the viewer has the focus.
    void showTip(BrowserNode* node, GViewer* viewer);
    void treeViewCreated() override;
    void buildContextMenu(UContextMenu* menu, UView* baseView, GSelection* selection, BrowserNode* node) override;
    virtual bool conditionHolds(const char* name) { return false; }

    void startAudition();
    void importSelection();
    // The page re-reads the information of its current sample.
    virtual void refreshSampleInfo();

    void switchTree(int32 index, bool reload, bool force);
    void selectTree(int32 number, bool autoBrowse);
    void revealPath(FPath* path);
    // A filter text that is a path ("/..." or "~/...") shows that folder, or the folder of the
    // file it names, and filters no names; false for a name filter.
    bool showTypedPath(UValue* filterValue);
    GTreeEntry* findRow(FPath* path, bool create);

    // "Repair FXP Files": each selected program file, and each one below a selected folder, is
    // saved again in the current format, after a backup copy when the user asks for one. A file
    // whose backup cannot be written, or that cannot be written itself, is left as it is and
    // named in an alert at the end. Answers the number of files repaired.
    int32 repairFxpFiles(CmContainer* selection);
    // "Convert XML Files to FXP Files": region XML files the user picks become program files
    // beside them; answers the number written.
    int32 convertXmlFiles();
    // "Assign to Category": pair is category and sub-category; answers the number of files and
    // rows written.
    int32 assignCategory(CmContainer* selection, const short pair[2]);

    // The rows the last bulk command re-read (tests).
    const std::vector<BrowserNode*>& getChangedRows() const { return changedRows; }
    BrowseTree* getBrowseTree(int32 index) const;
    int32 getCurrentTree() const { return currentTree; }
    ISampleNode* getCurrentSample() const { return currentSample; }
    RootImportNode* getRootImportNode() const;
    SampleInfoController& getSampleInfo() { return sampleInfo; }
    FavoritesController& getFavorites() { return *favorites; }

    // The program files below a folder in the order the bulk commands take them: breadth first,
    // each folder's files by name before its sub-folders by name, no link followed.
    static void listProgramFiles(FNPath* folder, std::vector<std::string>& out);
    // The backup path of a program file: "old" + its name (no second prefix), made unique beside
    // it. A new path for the caller.
    static FPath* backupPathFor(FPath* file);
    // Loads the program file into a scratch program and writes it back in place, in the current
    // format. False leaves the file as it was.
    static bool resaveProgramFile(VstSampler* sampler, const VstPath* file);

    // The content scan on the page's tree model; null until the content database exists.
    // A scan dialog over the page's tree (the caller releases it).
    static AutoBrowseController* newAutoBrowseController(BrowserController* page);

    // The controller of the node's root, or null.
    static ImportController* find(BrowserNode* node);
    // The controller that last received "On Activate".
    static ImportController* getCurrentImport() { return currentImport; }

private:
    void rereadChangedRows();
    void releaseCurrentSample();
    void refillSubCategories(int32 category);
    void followVolume(bool mount, FPath* volume);
    void addSelectedFolders(bool folderNodesOnly);
    void openDiscNodes(CmContainer* nodes, const char* treeTitle);
    UValue* value(int32 tag) { return findValue(tag); }

    SampleInfoController sampleInfo;
    VstSampler* sampler;
    ISampleNode* currentSample = nullptr;
    bool playPressed = false;
    CmArray trees;
    int32 currentTree = -1;
    FavoritesController* favorites = nullptr;
    UMenu* categoryMenu = nullptr;
    UMenu* subCategoryMenu = nullptr;
    std::vector<BrowserNode*> changedRows;

    static ImportController* currentImport;
};
