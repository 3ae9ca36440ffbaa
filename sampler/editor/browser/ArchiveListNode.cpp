/*
 * Builds the browser rows for archive content: either one row per patch category or one row per
 * mounted archive. ArchiveListNode holds that choice, loads it from the settings pool when
 * constructed and writes it back when destroyed; its menu commands change the choice or the set of
 * archives and then refresh the row. Both forms are produced by listArchiveContent, which asks the
 * installed ArchiveContentSource for categories or the archive cache for paths. Category rows pack
 * main and sub-category into one 32-bit code, from which name, icon and filter match are derived.
 */
#include "sampler/editor/browser/ArchiveListNode.h"

#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseDB.h"

#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/ArchiveInfoController.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstProgramFile.h"

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/menus/UMenuItem.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr const char* kShowCategoriesKey = "showCategories";

ArchiveContentSource defaultSource;
ArchiveContentSource* installedSource = &defaultSource;

// One bitmap per category, "category." and its short name; filled on first use, kept.
std::vector<UBitmap*>& categoryIcons() {
    static std::vector<UBitmap*> icons;
    // The loop has no fixed bound: it stops at the first main category without a short name, so
    // the names must be numbered from 0 without gaps.
    if (icons.empty())
        for (int16 main = 0;; ++main) {
            VsPatchCategory category;
            category.main = main;
            const char* shortName = getMainCategoryName(category, true);
            if (!shortName) break;
            // A missing bitmap is stored as null rather than skipped, which keeps the vector index
            // equal to the main category number.
            icons.push_back(ArchiveRoot::findSkinBitmap((std::string("category.") + shortName).c_str()));
        }
    return icons;
}

} // namespace

// --- ArchiveContentSource ---

void ArchiveContentSource::getArchiveCategories(std::vector<int32>& codes) {
    CmTArray<long> stored;
    AutoBrowseDB::instance()->getArchiveCategories(stored);
    for (int32 i = 0; i < stored.getCount(); ++i)
        codes.push_back(int32(stored.at(i)));
}

void ArchiveContentSource::getArchiveCategoryNodes(BrowserNode* parent, int32 code, CmContainer& out) {
    AutoBrowseDB::instance()->getArchiveCategoryNodes(out, code, parent);
}

void ArchiveContentSource::install(ArchiveContentSource* source) {
    // Only the pointer is kept, so an installed source must outlive its use here or be replaced
    // first, for example by installing null.
    installedSource = source ? source : &defaultSource;
}

ArchiveContentSource& ArchiveContentSource::get() {
    return *installedSource;
}

void listArchiveContent(BrowserNode* parent, bool byCategory, ArchiveInfoCache* cache, bool (*keep)(ArchiveRoot& root),
                        CmContainer& out) {
    // In this form neither the cache nor keep is consulted; the content source alone decides which
    // rows appear.
    if (byCategory) {
        std::vector<int32> codes;
        ArchiveContentSource::get().getArchiveCategories(codes);
        for (int32 code : codes)
            out.add(new ArchiveCategoryNode(parent, code));
        return;
    }
    if (!cache) return;
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kShared);
    cache->collectPaths(paths);
    for (CmLinkedListNode* each = paths.getHead(); each; each = each->next) {
        auto* path = static_cast<FPath*>(each->element);
        // The root gets its own clone of the path, so it does not depend on the list, which is
        // emptied at the end. Its constructor already tries to mount the archive, so keep can test
        // the outcome.
        auto* root = new ArchiveRoot(parent, static_cast<FPath*>(path->clone()));
        if (!keep || keep(*root))
            out.add(root);
        else
            root->release();
    }
    paths.removeAll();
}

// --- ArchiveListNode ---

ArchiveListNode::ArchiveListNode(BrowserNode* parentNode, const char* settingsGroup)
    : BrowserNode(parentNode, "KorvelPlayer Content"), cache(ArchiveInfoCache::getInstance(true)),
      groupName(settingsGroup ? settingsGroup : "") {
    // Archives stored from earlier are mounted before any children are asked for.
    if (FVstFileSystem* fileSystem = getVstFileSystem()) fileSystem->mountStoredArchives();
    int32 stored = 1;
    // Without a pool or a stored value, showCategories keeps its default of true.
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (pool->getInt(groupName.str(), kShowCategoriesKey, stored)) showCategories = stored != 0;
}

ArchiveListNode::ArchiveListNode(const ArchiveListNode& other)
    : BrowserNode(other), cache(other.cache), showCategories(other.showCategories), groupName(other.groupName) {
    // The copy shares the cache object and needs its own reference, because each destructor
    // releases one.
    if (cache) cache->incRef();
}

ArchiveListNode::~ArchiveListNode() {
    releaseObject(cache);
    // Messages still queued for this node are cancelled, as they would otherwise be delivered to a
    // destroyed object.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    // Clones write their state too, under the same group name, so the last one destroyed leaves
    // the value that the next constructor reads.
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setInt(groupName.str(), kShowCategoriesKey, showCategories ? 1 : 0);
}

UBitmap* ArchiveListNode::getIcon() {
    return KorvelSkinBitmaps::get("contentIcon");
}

void ArchiveListNode::getChildren(CmContainer& out) {
    // Newly known archives go into the content database first, so that their categories and
    // folders are listed at once.
    AutoBrowseController::scanNewArchives();
    // Archives that the cache knows but that could not be mounted are left out of the archive
    // form. The category form does not use this test.
    listArchiveContent(
        this, showCategories, cache, [](ArchiveRoot& root) { return root.isMounted(); }, out);
}

void ArchiveListNode::addContextMenuItems(UContextMenu* menu) {
    if (!menu) return;
    menu->addCommand("Locate KorvelPlayer Content...", kLocateTag, this);
    if (UMenuItem* item = menu->addCommand("Show Categories", kShowCategoriesTag, this))
        item->setChecked(showCategories);
    menu->addCommand("~-~", 0, nullptr);
}

bool ArchiveListNode::addHeaderMenuItems(UContextMenu* menu) {
    if (!menu) return false;
    menu->addCommand("About KorvelPlayer Content...", kAboutTag, this);
    menu->addCommand("~-~", 0, nullptr);
    return true;
}

void ArchiveListNode::refreshNode() {
    if (RootNode* root = getRoot()) root->refreshNode(this);
}

// Returns 1 for a message handled here, even when nothing changed, and 0 for one that is not meant
// for this node.
int32 ArchiveListNode::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(ArchiveRoot::kRemoveMessage)) {
        auto* root = dynamic_cast<ArchiveRoot*>(message->getObject("ArchiveRoot"));
        FPath* path = root ? root->getPath() : nullptr;
        // The cache entry goes only after a successful unmount, so an archive that cannot be
        // unmounted stays known and listed.
        if (path && path->isTypeOf("FNPath") && root->unmount()) {
            if (cache) cache->removeByPath(path);
            refreshNode();
        }
        return 1;
    }
    if (!message->hasName("MenuSelect")) return 0;
    switch (message->getInt("Tag")) {
    case kLocateTag:
        if (locateContent(false)) refreshNode();
        return 1;
    case kShowCategoriesTag: {
        auto* item = dynamic_cast<UMenuItem*>(message->getObject("MenuItem"));
        // The check mark shows the state before the click, so a checked item switches categories
        // off. Without an item the current state is flipped.
        showCategories = item ? !item->isChecked() : !showCategories;
        refreshNode();
        return 1;
    }
    case kAboutTag:
        if (cache) {
            CmLinkedList infos;
            infos.setOwnership(CmContainer::kShared);
            cache->copyInto(infos);
            showArchiveInfoList(&infos, "About KorvelPlayer Content...", 0, nullptr);
        }
        return 1;
    default:
        return 0;
    }
}

// --- ArchiveCategoryNode ---

ArchiveCategoryNode::ArchiveCategoryNode(BrowserNode* parentNode, int32 categoryCode)
    : BrowserNode(parentNode, ""), code(categoryCode) {
    setName(nameOf(code).str());
}

// Splits the code into its two halves: 131075 is 2 * 65536 + 3, so main 2 and sub 3. Code 0 is
// answered before the lookup and never reaches the name tables. If either name is missing, the
// text shows both numbers instead.
FString ArchiveCategoryNode::nameOf(int32 code) {
    if (code == 0) return FString("(No category)");
    VsPatchCategory category;
    category.main = int16(uint32(code) >> 16);
    category.sub = int16(uint32(code) & 0xFFFF);
    const char* main = getMainCategoryName(category, false);
    const char* sub = main ? getSubCategoryName(category, false) : nullptr;
    char text[256];
    if (main && sub)
        std::snprintf(text, sizeof text, "%s - %s", main, sub);
    else
        std::snprintf(text, sizeof text, "? Unknown Category: %d,%d", int(category.main), int(category.sub));
    return FString(text);
}

void ArchiveCategoryNode::getChildren(CmContainer& out) {
    ArchiveContentSource::get().getArchiveCategoryNodes(this, code, out);
}

UBitmap* ArchiveCategoryNode::getIcon() {
    // The unsigned shift gives 0 to 65535, so a code with the top bit set falls beyond the icons
    // and yields null instead of a negative index. Code 0 takes the icon of main category 0.
    const int32 main = int32(uint32(code) >> 16);
    std::vector<UBitmap*>& icons = categoryIcons();
    return main >= 0 && main < int32(icons.size()) ? icons[size_t(main)] : nullptr;
}

// An import filter with a negative category asks for no particular one, so the row depends on
// whether programs are enabled. With category 2 and sub-category 3 only code 131075 passes; with
// category 2 and a negative sub-category every code from 131072 to 196607 does. Other filters go
// to the base class.
bool ArchiveCategoryNode::passesFilter(BrowserNodeFilter* filter) {
    auto* importFilter = dynamic_cast<ImportNodeFilter*>(filter);
    if (!importFilter) return BrowserNode::passesFilter(filter);
    if (importFilter->getCategory() < 0) return importFilter->isTypeEnabled(&VstFileTypes::program());
    if (importFilter->getSubCategory() >= 0)
        return code == int32(importFilter->getCategory()) * 65536 + importFilter->getSubCategory();
    return int32(uint32(code) >> 16) == importFilter->getCategory();
}

// --- locating content ---

bool locateContent(bool synchronise) {
    auto* fileSystem = dynamic_cast<FNFileSystem*>(FNFileSystem::getGlobal());
    FVstFileSystem* vstFileSystem = getVstFileSystem();
    if (!fileSystem) return false;
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    // The list owns its elements, so it gets a clone and not the static type that contentFileType
    // returns.
    types.add(ArchiveRoot::contentFileType().clone());
    CmLinkedList chosen;
    const int32 count =
        fileSystem->selectFiles("Locate KorvelPlayer Content...", &chosen, &types, 0, nullptr, nullptr, 0, nullptr);
    for (int32 i = 0; i < chosen.getCount() && vstFileSystem; ++i)
        if (auto* path = dynamic_cast<FPath*>(chosen.at(i))) {
            FString token;
            vstFileSystem->mountArchive(*path, token, false);
        }
    // One scan after the loop covers all the archives mounted above. ArchiveListNode passes false
    // because its getChildren scans before listing.
    if (synchronise) AutoBrowseController::scanNewArchives();
    chosen.removeAll();
    // The result reflects the selection, not the mounting: a chosen file that fails to mount still
    // counts.
    return count > 0;
}
