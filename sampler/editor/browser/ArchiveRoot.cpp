/*
 * Presents a content archive as a browsable folder and manages its mounting. ArchiveRoot mounts
 * its file on construction and keeps the returned token, which then identifies the archive for
 * URLs, listing, unmounting and change messages. Nested ArchiveFolder nodes hold only a path
 * inside the archive and reach the archive and token through their parents. Name, icon and
 * information text come from the archive cache, with fallbacks for an archive that is unknown or
 * not mounted. The root listens to the file system for changes and ignores those it causes itself.
 */
#include "sampler/editor/browser/ArchiveRoot.h"

#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseNode.h"

#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/ArchiveInfoController.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileType.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/menus/UMenuItem.h"

#include <cstdio>
#include <string>

namespace {

BrowserNode* createArchiveRoot(BrowserNode* parent, FPath* path) {
    return new ArchiveRoot(parent, path);
}

bool registerAtStartUp() {
    return ArchiveRoot::registerNodeType();
}

FInitializer archiveNodeInitializer(registerAtStartUp, "ArchiveNode", nullptr);

// The archive URL of an entry path inside the archive.
FUrl* entryUrl(const FString& token, const FPath& entry) {
    FTypes::String text;
    entry.getFullPath(text);
    const char* inside = text.str() ? text.str() : "";
    // Leading slashes are dropped because the token and the inner path are handed to the URL
    // separately: "/Pads/a.fxp" becomes "Pads/a.fxp".
    while (*inside == '/')
        ++inside;
    return new FUrl(FVstFileSystem::kScheme, token.str(), inside);
}

// Gives null for a missing cache or path, an unknown archive or an entry that is not valid, so
// callers need a single test. updateName and getIcon look up the cache directly and so also use
// entries that are not valid.
ArchiveInfo* validInfo(ArchiveInfoCache* cache, FPath* path) {
    ArchiveInfo* info = cache && path ? cache->findByPath(path) : nullptr;
    return info && info->isValid() ? info : nullptr;
}

} // namespace

FVstFileSystem* getVstFileSystem() {
    // Null when there is no global file system or it is of another class; callers have to check.
    return dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal());
}

// --- ArchiveFolder ---

FFileArchive* ArchiveFolder::getArchive() {
    // Climbs from parent to parent until an ArchiveRoot answers with its mounted archive. A parent
    // that is not an archive folder ends the climb with null. The token below is found the same
    // way and is empty in that case.
    return parent && parent->isKindOf("ArchiveFolder") ? static_cast<ArchiveFolder*>(parent)->getArchive() : nullptr;
}

void ArchiveFolder::getArchivePath(FPath& out) {
    // Without a path, out stays as the caller set it; getChildren presets it to "/" and so lists
    // the top of the archive.
    if (path) out = *path;
}

FString ArchiveFolder::getArchiveToken() {
    return parent && parent->isKindOf("ArchiveFolder") ? static_cast<ArchiveFolder*>(parent)->getArchiveToken()
                                                       : FString();
}

void ArchiveFolder::getChildren(CmContainer& out) {
    FFileArchive* archive = getArchive();
    if (!archive) return;
    const FString token = getArchiveToken();
    FPath inside("/", FPath::kFolder);
    getArchivePath(inside);
    FFileIterator* iterator = archive->newIterator(&inside, false);
    if (!iterator) return;
    CmLinkedList files;
    // The list owns the file nodes while the entries are read. Ownership is set to kNone before
    // they are passed to out, so that removeAll empties the list without releasing them.
    files.setOwnership(CmContainer::kOwning);
    while (FPath* entry = iterator->next()) {
        if (entry->isFolder()) {
            out.add(new ArchiveFolder(this, static_cast<FPath*>(entry->clone())));
        } else {
            FUrl* url = entryUrl(token, *entry);
            // An entry for which no node can be created is left out of the listing; its URL is
            // released either way.
            if (BrowserNode* node = FileNode::createNode(this, url)) files.add(node);
            url->release();
        }
    }
    iterator->release();
    // Files after every folder.
    files.setOwnership(CmContainer::kNone);
    for (CmLinkedListNode* each = files.getHead(); each; each = each->next)
        out.add(each->element);
    files.removeAll();
}

// --- ArchiveRoot ---

ArchiveRoot::ArchiveRoot(BrowserNode* parentNode, FPath* contentFile)
    : ArchiveFolder(parentNode, contentFile, nullptr), cache(ArchiveInfoCache::getInstance(true)) {
    // Mounting comes before naming because updateName chooses its text by whether the archive is
    // mounted.
    mount();
    updateName();
    if (FVstFileSystem* fileSystem = getVstFileSystem()) fileSystem->addReceiver(this);
}

ArchiveRoot::ArchiveRoot(const ArchiveRoot& other)
    : ArchiveFolder(other), IImportItem(), IProgramItem(), cache(other.cache), token(other.token) {
    // The copy takes over the token without mounting again, but needs its own cache reference and
    // its own registration as receiver, since the destructor gives up both.
    if (cache) cache->incRef();
    if (FVstFileSystem* fileSystem = getVstFileSystem()) fileSystem->addReceiver(this);
}

ArchiveRoot::~ArchiveRoot() {
    // Deregistering first keeps change messages from reaching a node that is being torn down.
    if (FVstFileSystem* fileSystem = getVstFileSystem()) fileSystem->removeReceiver(this);
    releaseObject(cache);
}

int32 ArchiveRoot::queryInterface(const TUID iid, void** obj) {
    if (obj) {
        CM_QUERY_INTERFACE(iid, obj, IImportItem)
        CM_QUERY_INTERFACE(iid, obj, IProgramItem)
    }
    return ArchiveFolder::queryInterface(iid, obj);
}

FFileType& ArchiveRoot::contentFileType() {
    // One static object serves every caller, so registering and unregistering pass the same
    // address.
    static FFileType type("KorvelPlayer Content File", "KSB", "ksb", "ksb", "", "");
    return type;
}

bool ArchiveRoot::registerNodeType() {
    // Removing an earlier registration first makes repeated calls leave just one.
    unregisterNodeType();
    FileNode::registerFileType(&contentFileType(), createArchiveRoot, nullptr);
    return true;
}

void ArchiveRoot::unregisterNodeType() {
    FileNode::unregisterFileType(&contentFileType());
}

UBitmap* ArchiveRoot::findSkinBitmap(const char* name) {
    UBitmap* bitmap = KorvelSkinBitmaps::get(name);
    // A bitmap that exists but is not valid counts as missing, so callers can test for null and
    // fall back.
    return bitmap && bitmap->isValid() ? bitmap : nullptr;
}

bool ArchiveRoot::mount() {
    FVstFileSystem* fileSystem = getVstFileSystem();
    if (!fileSystem || !path || !path->isTypeOf("FNPath")) return false;
    // The flag is set around the call so that notify ignores a change message for this archive
    // sent meanwhile; the callers of mount refresh the node themselves where needed.
    busy = true;
    FString mounted;
    const bool ok = fileSystem->mountArchive(*path, mounted, false);
    busy = false;
    // A failed mount leaves the previous token in place.
    if (ok) token = mounted;
    return ok;
}

bool ArchiveRoot::unmount() {
    FVstFileSystem* fileSystem = getVstFileSystem();
    if (token.isEmpty() || !fileSystem) return false;
    busy = true;
    const bool ok = fileSystem->unmountArchive(token.str());
    busy = false;
    if (ok) {
        // The token is cleared last because forgetArchive still needs it. If unmounting fails, the
        // token stays and the node still counts as mounted.
        AutoBrowseController::forgetArchive(token.str());
        token.assign("");
    }
    return ok;
}

void ArchiveRoot::updateName() {
    ArchiveInfo* info = cache && path ? cache->findByPath(path) : nullptr;
    std::string text = info && info->FriendlyName.str() ? info->FriendlyName.str() : "";
    if (isMounted()) {
        if (text.empty()) text = std::string(FVstFileSystem::kScheme) + "://" + token.str();
    } else {
        if (text.empty()) {
            FTypes::String base;
            text = path && path->getBaseName(base, true) && base.str() ? base.str() : (path ? "" : "???");
            if (text.empty() && path && path->getName().str()) text = path->getName().str();
        }
        // The mark is added only if the skin has no broken icon; otherwise getIcon already shows
        // that the archive is not mounted.
        if (!findSkinBitmap("icon.ksb.broken")) text += " (!)";
    }
    setName(text.c_str());
}

UBitmap* ArchiveRoot::getIcon() {
    // The broken state comes first, so it is not hidden by the archive's own icon. After that the
    // icon from the cached information is preferred to the general one.
    if (!isMounted())
        if (UBitmap* broken = findSkinBitmap("icon.ksb.broken")) return broken;
    ArchiveInfo* info = cache && path ? cache->findByPath(path) : nullptr;
    if (CmObject* own = info ? info->findBitmap(ArchiveInfo::kIconName) : nullptr)
        if (auto* bitmap = dynamic_cast<UBitmap*>(own)) return bitmap;
    return KorvelSkinBitmaps::get("icon.ksb");
}

const char* ArchiveRoot::getTypeName() {
    return contentFileType().getDescription().str();
}

bool ArchiveRoot::getInfo(FTypes::String& out) {
    // Text beyond 1023 characters is cut off. Without valid information the general file
    // description is used.
    if (ArchiveInfo* info = validInfo(cache, path)) {
        char text[1024];
        std::snprintf(text, sizeof text, "Name: %s (%s) Man.: %s", info->FriendlyName.str(), info->ShortName.str(),
                      info->Manufacturer.str() ? info->Manufacturer.str() : "");
        out.assign(text);
        return true;
    }
    return ArchiveFolder::FileNodeBase::getInfo(out);
}

void ArchiveRoot::addContextMenuItems(UContextMenu* menu) {
    // Removal is offered only below the list node, because that node carries it out.
    if (!menu || !parent || !parent->isKindOf("ArchiveListNode")) return;
    FVstFileSystem* fileSystem = getVstFileSystem();
    // A mounted archive can be removed only while the file system reports it as unused; one that
    // is not mounted can always be chosen.
    const bool free = !isMounted() || (fileSystem && fileSystem->isUnused(token.str()));
    if (UMenuItem* item = menu->addCommand("Remove from KorvelPlayer Content", kRemoveTag, this))
        item->setEnabled(free);
    menu->addCommand("~-~", 0, nullptr);
}

bool ArchiveRoot::addHeaderMenuItems(UContextMenu* menu) {
    ArchiveInfo* info = validInfo(cache, path);
    if (!info || !menu) return false;
    char title[512];
    std::snprintf(title, sizeof title, "About %s", info->FriendlyName.str());
    menu->addCommand(title, kAboutTag, this);
    menu->addCommand("~-~", 0, nullptr);
    return true;
}

void ArchiveRoot::refreshNode() {
    // The name is renewed first so that the refreshed row shows the new mount state.
    updateName();
    if (RootNode* root = getRoot()) root->refreshNode(this);
}

int32 ArchiveRoot::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(FVstFileSystem::kChangedMessage)) {
        const char* changed = message->getString("token");
        // Skips changes caused by this node's own mount or unmount, messages without a token, and
        // those about other archives. A node that is not mounted has no token and so never
        // matches.
        if (busy || !changed || !*changed || token.isEmpty() || std::string(changed) != token.str()) return 0;
        refreshNode();
        return 1;
    }
    if (!message->hasName("MenuSelect")) return 0;
    switch (message->getInt("Tag")) {
    case kAboutTag: {
        ArchiveInfo* info = validInfo(cache, path);
        if (!info) return 0;
        CmLinkedList infos;
        infos.setOwnership(CmContainer::kShared);
        // The cache needs no check here, since validInfo returns null without one. All entries are
        // copied into the list, and info marks the one this command was chosen for.
        cache->copyInto(infos);
        // Shown, not edited: the extended form when the file system asks for it.
        FVstFileSystem* fileSystem = getVstFileSystem();
        const int32 form = fileSystem && fileSystem->hasExtendedInfo() ? ArchiveInfoController::kExtended : 0;
        showArchiveInfoList(&infos, "About KorvelPlayer Content...", form, info);
        return 1;
    }
    case kUnmountTag:
        if (unmount()) refreshNode();
        return 1;
    case kMountTag:
        if (mount()) {
            // The scan comes before the refresh because, under the list node, the children are
            // read from the content database.
            AutoBrowseController::scanNewArchives();
            refreshNode();
        }
        return 1;
    case kRemoveTag:
        // The node does not remove itself: it posts a request to the list node, whose notify
        // unmounts the archive, drops the cache entry and refreshes the list.
        if (parent && parent->isKindOf("ArchiveListNode") && FMessenger::instance) {
            // The message holds the node until it is delivered: a refresh may drop the row first.
            auto* request = new FMessage(kRemoveMessage);
            request->setObject("ArchiveRoot", static_cast<CmObject*>(this), CmContainer::kShared);
            FMessenger::instance->post(parent, request);
        }
        return 1;
    default:
        return 0;
    }
}

void ArchiveRoot::getChildren(CmContainer& out) {
    // Under the list node the content database lists the archive; elsewhere its own folders.
    if (parent && parent->isTypeOf("ArchiveListNode")) {
        // Without a token there is no URL to list, so an unmounted archive shows no children here.
        if (token.isEmpty()) return;
        FUrl root(FVstFileSystem::kScheme, token.str(), "");
        AutoBrowseNode::listFolder(&root, this, out);
        return;
    }
    ArchiveFolder::getChildren(out);
}

FFileArchive* ArchiveRoot::getArchive() {
    FVstFileSystem* fileSystem = getVstFileSystem();
    return fileSystem && isMounted() ? fileSystem->getMountedArchive(token.str()) : nullptr;
}

void ArchiveRoot::getArchivePath(FPath& out) {
    // The root's own path names the content file on disk, so the listing must start at the top
    // folder inside the archive instead.
    out = FPath("/", FPath::kFolder);
}

// Imports the archive's bank entry "all.fxb" and nothing else. Every other item goes to rest
// beforehand, even if the import then fails. The result is false when the archive is not mounted
// or has no such entry.
bool ArchiveRoot::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (items && rest)
        for (int32 i = 0; i < items->getCount(); ++i)
            if (CmObject* item = items->at(i); item && item != this) rest->add(item);
    FFileArchive* archive = getArchive();
    FPath bankEntry("/all.fxb", FPath::kFile);
    if (!archive || !archive->exists(&bankEntry)) return false;
    FUrl url(FVstFileSystem::kScheme, token.str(), "all.fxb");
    BrowserNode* bank = FileNode::createNode(this, &url);
    IImportItem* item = bank ? asImportItem(bank) : nullptr;
    bool ok = false;
    if (item) {
        CmLinkedList only;
        only.setOwnership(CmContainer::kShared);
        only.add(bank);
        CmLinkedList ignored;
        ignored.setOwnership(CmContainer::kShared);
        // The bank is imported through a temporary node, as if it had been chosen alone. When the
        // caller gave no rest list, whatever the bank leaves over goes to a local list and is
        // dropped.
        ok = item->importItems(&only, rest ? rest : &ignored, options);
        only.removeAll();
        ignored.removeAll();
    }
    // The node is released on both paths, also when it turned out not to be an import item.
    releaseObject(bank);
    return ok;
}

bool ArchiveRoot::hasCategory(const VsPatchCategory& wanted) {
    ArchiveInfo* info = cache && path ? cache->findByPath(path) : nullptr;
    // An archive about which nothing is known matches every category, so filtering does not hide
    // it.
    if (!path || !info) return true;
    return info->hasCategory(wanted);
}
