#pragma once

#include "sampler/editor/browser/BrowserNode.h"

#include <vector>

class ArchiveInfoCache;
class ArchiveRoot;

// Where the list node finds the categories of archive content and the programs of one
// category. The content database answers once it exists; until then the programs at the top of
// every mounted archive are read.
class ArchiveContentSource {
public:
    virtual ~ArchiveContentSource() = default;
    // Category codes (category << 16 | sub-category), ascending, each once.
    virtual void getArchiveCategories(std::vector<int32>& codes);
    // A file row for every archive program of that code, children of parent.
    virtual void getArchiveCategoryNodes(BrowserNode* parent, int32 code, CmContainer& out);

    // Null restores the archives' own listing.
    static void install(ArchiveContentSource* source);
    static ArchiveContentSource& get();
};

// "KorvelPlayer Content": every archive the archive-information cache knows, or the patch
// categories of their programs.
class ArchiveListNode : public BrowserNode {
    CM_DECLARE_CLASS(ArchiveListNode, BrowserNode)
public:
    enum : int32 { kLocateTag = 100, kShowCategoriesTag = 101, kAboutTag = 102 };

    ArchiveListNode(BrowserNode* parentNode, const char* settingsGroup);
    ArchiveListNode(const ArchiveListNode& other);
    ArchiveListNode& operator=(const ArchiveListNode&) = delete;
    ~ArchiveListNode() override;
    CmObject* clone() const override { return new ArchiveListNode(*this); }

    int32 notify(FMessage* message) override;
    void getChildren(CmContainer& out) override;
    UBitmap* getIcon() override;
    void addContextMenuItems(UContextMenu* menu) override;
    bool addHeaderMenuItems(UContextMenu* menu) override;

    bool isShowingCategories() const { return showCategories; }
    void setShowCategories(bool state) { showCategories = state; }

private:
    void refreshNode();

    ArchiveInfoCache* cache = nullptr;
    bool showCategories = true;
    FString groupName;
};

// One patch category of archive content: its programs.
class ArchiveCategoryNode : public BrowserNode {
    CM_DECLARE_CLASS(ArchiveCategoryNode, BrowserNode)
    CM_DECLARE_CLONE(ArchiveCategoryNode)
public:
    // code: category in the high 16 bits, sub-category in the low 16 bits; 0 is no category.
    ArchiveCategoryNode(BrowserNode* parentNode, int32 categoryCode);
    ArchiveCategoryNode(const ArchiveCategoryNode& other) = default;

    void getChildren(CmContainer& out) override;
    UBitmap* getIcon() override;
    bool passesFilter(BrowserNodeFilter* filter) override;

    int32 getCode() const { return code; }
    static FString nameOf(int32 code);

private:
    int32 code = 0;
};

// The archive content under parent: a node per category of the content source when byCategory,
// else a root per archive the cache knows that keep (when given) accepts.
void listArchiveContent(BrowserNode* parent, bool byCategory, ArchiveInfoCache* cache, bool (*keep)(ArchiveRoot& root),
                        CmContainer& out);

// Asks the user for content files and mounts each; with synchronise the content database takes
// them up. True when something was chosen.
bool locateContent(bool synchronise);
