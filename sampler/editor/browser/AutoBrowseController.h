#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UDialogController.h"
#include "framework/ui/values/UValueContainer.h"

#include <atomic>
#include <set>
#include <utility>

class AutoBrowseDB;
class FFileSystem;
class FPath;
class FNPath;
class FUrl;
class BrowserNode;
class CmContainer;
class GTree;
class GTreeEntry;
class UPathController;
class UStringListValue;
class UValue;

// The modal "Auto Browse" dialog that drives one scan into the content database: the user picks
// a start folder or "All Drives" and presses start, or the caller hands it folders and the scan
// starts at once. The walk runs on a worker thread; every text the dialog shows changes on the
// main thread. The walk never follows a link, never enters a folder twice, and passes over
// pseudo file systems, network mounts and the skip list.
class AutoBrowseController : public UDialogController {
    CM_DECLARE_CLASS(AutoBrowseController, UDialogController)
public:
    enum : int32 { kStartTag = 1, kCancelTag = -1 };
    static constexpr const char* kAllDrives = "All Drives";
    static constexpr const char* kDefaultsGroup = "autobrowse";

    explicit AutoBrowseController(GTree* tree = nullptr);
    AutoBrowseController(const AutoBrowseController&) = delete;
    AutoBrowseController& operator=(const AutoBrowseController&) = delete;
    ~AutoBrowseController() override;
    CmObject* clone() const override { return nullptr; }

    void addFolder(const FPath& path);
    // True unless the user cancelled a running scan.
    bool run();
    void storeStartFolder();
    // Scans the mounted archives the database does not list yet, once forgetting the gone ones.
    static void scanNewArchives();
    static void forgetArchive(const char* token);
    // The tree entry of the path's node, made with its missing ancestors when create is set;
    // null when there is none.
    static GTreeEntry* revealPath(GTree* tree, const FPath& path, bool create);
    // The tree's root lists the top-level disk rows of the database.
    void fillRoot();
    // The database's rows below the node's folder.
    static void listChildren(BrowserNode* node, CmContainer& out);

    // --- controller ---
    int32 notify(FMessage* message) override;
    CmObject* findValue(const char* name, int32 tag) override;
    CmObject* getValue(const char* name) override { return findValue(name, 0); }
    IController* getController(const char* name) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    void update(CmObject* sender, int32 message) override;
    void closeDialog() override;

    bool isRunning() const { return running; }
    bool isCancelRequested() const { return cancelRequested.load(); }
    const CmLinkedList& getScanList() const { return scanList; }
    UPathController* getStartFolder() const { return startFolder; }
    UValueContainer& getValues() { return values; }
    // The walk itself, on the calling thread (the worker's "threadEntry").
    void scanAll();

    // Tests: the folders the skip list names.
    static const CmLinkedList& getSkipList();

private:
    // On a worker thread, or here when there is no event loop.
    void start(bool onThread = true);
    void finish();
    void collectFolders();
    void scanFolder(FPath& folder, FFileSystem& files, bool recursive, void* stack, int32& mask);
    // A text for a value, set on the main thread.
    void showText(const char* name, const char* text);
    bool isSkipped(const FPath& folder) const;

    AutoBrowseDB* db;
    GTree* tree;
    UValueContainer values;
    CmLinkedList volumes;
    UStringListValue* drives = nullptr;
    UPathController* startFolder = nullptr;
    CmLinkedList scanList;
    UValueActivator activator;
    UValue* progress = nullptr;
    CmLinkedList progressBars;
    std::atomic<bool> cancelRequested{false};
    bool running = false;
    // (device, inode) of every folder entered in this walk.
    std::set<std::pair<unsigned long, unsigned long>> visited;
    // Files entered by the walk so far; the dialog hears of one in every batch of them.
    int64_t filesFound = 0;
    // Mount points whose file systems are never walked.
    std::set<std::string> pseudoMounts;
};
